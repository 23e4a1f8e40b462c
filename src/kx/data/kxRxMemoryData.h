#pragma once

#include "db/MemoryData.h"
#include "kxListaCampos.h"

// The in-memory table of the house: the memory dataset with the per-field settings,
// zero start values for float and small-integer fields, and a delete that first ends
// any edit in progress. It never touches the database.
class TkxRxMemoryData : public db::MemoryData {
    Q_OBJECT
public:
    explicit TkxRxMemoryData(QObject* parent = nullptr);
    ~TkxRxMemoryData() override;

    bool EsCampoValido(const QString& NombreCampo) const { return FCampos.EsCampoValido(NombreCampo); }
    TkxCampo* GetkxCampo(const db::Field* Campo) const { return FCampos.GetkxCampo(Campo); }
    // Also gives Tipo 6 the date mask; a failure leaves the settings as far as they were changed.
    void SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                    const QString& TextoNoAccesoVisualizacion, double CambioMoneda, int Decimales,
                    bool SeparadorMiles, const QString& TextoFijoAnterior, const QString& TextoFijoPosterior,
                    bool GetText);
    void GuardarXML(const QString& NombreFichero);

    // The fields these replace lose their settings: the new ones have none.
    void copyStructure(const db::DataSet& source);
    void clearFields();

protected:
    void doBeforeOpen() override;
    void doOnNewRecord() override;
    void doBeforeDelete() override;

private:
    TkxCamposDataSet FCampos{*this};
};
