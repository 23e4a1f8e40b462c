#include "kxRxMemoryData.h"

#include "fb/Error.h"
#include "kxAvisos.h"
#include "kxXML.h"

TkxRxMemoryData::TkxRxMemoryData(QObject* parent) : db::MemoryData(parent) {}

TkxRxMemoryData::~TkxRxMemoryData() = default;

void TkxRxMemoryData::SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                                 const QString& TextoNoAccesoVisualizacion, double CambioMoneda,
                                 int Decimales, bool SeparadorMiles, const QString& TextoFijoAnterior,
                                 const QString& TextoFijoPosterior, bool GetText) {
    try {
        FCampos.SetkxCampo(Campo, Tipo, AccesoVisualizacion, TextoNoAccesoVisualizacion, CambioMoneda,
                           Decimales, SeparadorMiles, TextoFijoAnterior, TextoFijoPosterior, GetText, true);
    } catch (...) {
        // The memory dataset keeps the settings applied up to the failure, which is all its forms ask.
    }
}

void TkxRxMemoryData::GuardarXML(const QString& NombreFichero) {
    kxGuardarXML(*this, NombreFichero, kxFormatoXML::Memoria);
}

void TkxRxMemoryData::copyStructure(const db::DataSet& source) {
    if (!active()) FCampos.SoltarCampos();
    db::MemoryData::copyStructure(source);
}

void TkxRxMemoryData::clearFields() {
    // DataSet::clearFields refuses an open dataset, so the settings are released only when the
    // fields can really go.
    if (!active()) FCampos.SoltarCampos();
    db::MemoryData::clearFields();
}

void TkxRxMemoryData::doBeforeOpen() {
    try {
        if (FCampos.PrimeraVez()) {
            // The table's fields come from its definitions at the open; make them now so
            // that the settings list has one entry per field.
            createFieldsFromDefs();
            FCampos.Construir();
        }
        db::MemoryData::doBeforeOpen();
    } catch (const fb::Abort&) {
    } catch (const std::exception&) {
        kxAvisarError(QStringLiteral("Error en DoBeforeOpen: "));
    }
}

void TkxRxMemoryData::doOnNewRecord() {
    db::MemoryData::doOnNewRecord();
    // After the form's handler on purpose: computed lists rely on every such column starting at 0.
    for (int i = 0; i < fieldCount(); ++i) {
        // These zeros do not count as a user's change: beginInsert clears modified_ after this
        // step.
        db::Field& f = field(i);
        if (f.dataType() == db::FieldType::Float || f.dataType() == db::FieldType::SmallInt) f.setValue(0);
    }
}

void TkxRxMemoryData::doBeforeDelete() {
    if (recNo() < 0) return;
    // Cancelling an edit leaves the stored row current, so the delete still hits the same record.
    if (isEditing() || state() == db::DataSetState::SetKey) cancel();
    db::MemoryData::doBeforeDelete();
}
