/*
 * Matches field keys to access levels and holds the display settings of a single field, from which
 * it derives a numeric or date mask.
 */
#include "kxCampo.h"

#include "db/Field.h"

#include <QLocale>

TListaAccesoCampos* ListaAccesosCampos = nullptr;

void TListaAccesoCampos::Agregar(std::unique_ptr<TNivelAccesoCampo> AccesoCampo) {
    items_.push_back(std::move(AccesoCampo));
}

int TListaAccesoCampos::NivelAcceso(const QString& Campo) const {
    const QLocale locale;
    const QString clave = locale.toUpper(Campo);
    for (const auto& acceso : items_)
        if (locale.toUpper(acceso->FCampo) == clave) return acceso->FNivelAcceso;
    return 4;
}

void TListaAccesoCampos::DestruirLista() {
    // Popped one by one because the vector's own clear promises no order of destruction.
    while (!items_.empty())
        items_.pop_back();
}

// The name is copied now so that EsDe can compare it later without reading FField.
TkxCampo::TkxCampo(db::Field* campo) : FField(campo), nombreCampo_(campo ? campo->fieldName() : QString()) {}

void TkxCampo::SetNivelAcceso(const TListaAccesoCampos* ListaCampos, const QString& Campo) {
    if (ListaCampos) FAccesoVisualizacion = ListaCampos->NivelAcceso(Campo);
}

void TkxCampo::Asignar(int Tipo, int AccesoVisualizacion, const QString& TextoNoAccesoVisualizacion,
                       double CambioMoneda, int Decimales, bool SeparadorMiles,
                       const QString& TextoFijoAnterior, const QString& TextoFijoPosterior, bool GetText,
                       bool MascaraFecha) {
    FTipo = Tipo;
    if (AccesoVisualizacion != -1) FAccesoVisualizacion = AccesoVisualizacion;
    FTextoNoAccesoVisualizacion = TextoNoAccesoVisualizacion;
    FCambioMoneda = CambioMoneda;
    FDecimales = Decimales;
    FSeparadorMiles = SeparadorMiles;
    FTextoFijoAnterior = TextoFijoAnterior;
    FTextoFijoPosterior = TextoFijoPosterior;
    FGetText = GetText;
    // Tipo 2 with thousands separator and 2 decimals gives "#,##0.00"; without separator and with
    // 0 decimals it gives "#0". Other types keep whatever mask was there before.
    if (Tipo >= 1 && Tipo <= 3) {
        FMascaraVisualizacion = SeparadorMiles ? QStringLiteral("#,##0") : QStringLiteral("#0");
        if (Decimales > 0) FMascaraVisualizacion += u'.' + QString(Decimales, u'0');
    } else if (Tipo == 6 && MascaraFecha) {
        FMascaraVisualizacion = QStringLiteral("dd/mm/yyyy");
    }
}

// Only the field passed in is dereferenced, since FField may point to one already freed.
bool TkxCampo::EsDe(const db::Field* campo) const {
    return campo && FField == campo && campo->fieldName() == nombreCampo_;
}
