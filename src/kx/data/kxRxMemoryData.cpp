#include "kxRxMemoryData.h"

#include "fb/Error.h"
#include "kxAvisos.h"
#include "kxXML.h"

TkxRxMemoryData::TkxRxMemoryData(QObject* parent) : db::MemoryData(parent) {}

TkxRxMemoryData::~TkxRxMemoryData() = default;

TkxCampo* TkxRxMemoryData::GetkxCampo(const db::Field* Campo) const {
    return FListaCampos ? FListaCampos->Buscar(Campo) : nullptr;
}

void TkxRxMemoryData::SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                                 const QString& TextoNoAccesoVisualizacion, double CambioMoneda,
                                 int Decimales, bool SeparadorMiles, const QString& TextoFijoAnterior,
                                 const QString& TextoFijoPosterior, bool GetText) {
    try {
        if (TkxCampo* campo = GetkxCampo(Campo))
            campo->Asignar(Tipo, AccesoVisualizacion, TextoNoAccesoVisualizacion, CambioMoneda, Decimales,
                           SeparadorMiles, TextoFijoAnterior, TextoFijoPosterior, GetText, true);
    } catch (...) {
    }
}

void TkxRxMemoryData::GuardarXML(const QString& NombreFichero) {
    kxGuardarXML(*this, NombreFichero, kxFormatoXML::Memoria);
}

void TkxRxMemoryData::copyStructure(const db::DataSet& source) {
    if (FListaCampos && !active()) FListaCampos->SoltarCampos();
    db::MemoryData::copyStructure(source);
}

void TkxRxMemoryData::clearFields() {
    if (FListaCampos && !active()) FListaCampos->SoltarCampos();
    db::MemoryData::clearFields();
}

void TkxRxMemoryData::doBeforeOpen() {
    try {
        if (PrimeraVez) {
            // The table's fields come from its definitions at the open; make them now so
            // that the settings list has one entry per field.
            createFieldsFromDefs();
            FListaAccesos = ListaAccesosCampos;
            FListaCampos = std::make_unique<TkxListaCampos>();
            FListaCampos->Construir(*this, FListaAccesos);
            PrimeraVez = false;
        }
        db::MemoryData::doBeforeOpen();
    } catch (const fb::Abort&) {
    } catch (const std::exception& e) {
        kxAvisos().mensaje(QStringLiteral("Error en DoBeforeOpen: ") + kxTextoError(e));
    }
}

void TkxRxMemoryData::doOnNewRecord() {
    db::MemoryData::doOnNewRecord();
    // After the form's handler on purpose: computed lists rely on every such column starting at 0.
    for (int i = 0; i < fieldCount(); ++i) {
        db::Field& f = field(i);
        if (f.dataType() == db::FieldType::Float || f.dataType() == db::FieldType::SmallInt) f.setValue(0);
    }
}

void TkxRxMemoryData::doBeforeDelete() {
    if (recNo() < 0) return;
    if (isEditing() || state() == db::DataSetState::SetKey) cancel();
    db::MemoryData::doBeforeDelete();
}
