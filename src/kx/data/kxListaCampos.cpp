/*
 * Keeps one settings entry per dataset field and finds it again by field pointer. TkxCamposDataSet
 * builds the list through TkxListaCampos::Construir, normally at the first open, and later lookups
 * and changes go through GetkxCampo, which answers nullptr while no list exists. PrimeraVez_ ties
 * the two together: it stays true until a build has run to its end.
 */
#include "kxListaCampos.h"

#include "db/DataSet.h"
#include "fb/Error.h"
#include "kxAvisos.h"

TkxListaCampos::~TkxListaCampos() {
    // Entries go in the order they were made.
    for (auto& campo : items_)
        campo.reset();
}

void TkxListaCampos::Construir(db::DataSet& DataSet, const TListaAccesoCampos* Accesos) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field& field = DataSet.field(i);
        auto campo = std::make_unique<TkxCampo>(&field);
        TkxCampo& nuevo = *campo;
        // The list takes the entry before the access level and the lookup open, either of which
        // may throw. The reference stays good because only the owning pointer moves.
        Agregar(std::move(campo));
        // The key has no separator: dataset "Clientes" with field "Nombre" gives "CLIENTESNOMBRE".
        if (Accesos) nuevo.SetNivelAcceso(Accesos, (DataSet.name() + field.fieldName()).toUpper());
        if (field.kind() == db::FieldKind::Lookup && field.lookupDataSet && !field.lookupDataSet->active()) {
            field.lookupDataSet->close();
            field.lookupDataSet->open();
        }
    }
}

TkxCampo* TkxListaCampos::Buscar(const db::Field* Campo) const {
    if (!Campo) return nullptr;
    for (const auto& campo : items_)
        if (campo->EsDe(Campo)) return campo.get();
    return nullptr;
}

void TkxListaCampos::SoltarCampos() {
    for (auto& campo : items_)
        campo->Soltar();
}

void TkxCamposDataSet::Construir() {
    FListaCampos = std::make_unique<TkxListaCampos>();
    FListaCampos->Construir(dataSet_, ListaAccesosCampos);
    // Cleared last, so an error thrown above leaves it true.
    PrimeraVez_ = false;
}

bool TkxCamposDataSet::ConstruirAvisando() {
    try {
        Construir();
        return true;
    } catch (const fb::Abort&) {
    } catch (const std::exception&) {
        kxAvisarError();
    }
    return false;
}

bool TkxCamposDataSet::EsCampoValido(const QString& NombreCampo) const {
    return dataSet_.findField(NombreCampo) != nullptr;
}

TkxCampo* TkxCamposDataSet::GetkxCampo(const db::Field* Campo) const {
    return FListaCampos ? FListaCampos->Buscar(Campo) : nullptr;
}

void TkxCamposDataSet::SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                                  const QString& TextoNoAccesoVisualizacion, double CambioMoneda,
                                  int Decimales, bool SeparadorMiles, const QString& TextoFijoAnterior,
                                  const QString& TextoFijoPosterior, bool GetText, bool MascaraFecha) {
    // A field without an entry, or a call before the first build, is ignored without an error.
    if (TkxCampo* campo = GetkxCampo(Campo))
        campo->Asignar(Tipo, AccesoVisualizacion, TextoNoAccesoVisualizacion, CambioMoneda, Decimales,
                       SeparadorMiles, TextoFijoAnterior, TextoFijoPosterior, GetText, MascaraFecha);
}

void TkxCamposDataSet::SoltarCampos() {
    if (FListaCampos) FListaCampos->SoltarCampos();
}
