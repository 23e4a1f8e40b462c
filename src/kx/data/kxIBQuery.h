#pragma once

#include "db/IBQuery.h"
#include "kxListaCampos.h"

// The read-only query of the house. Opening it commits (retaining) the shared
// transaction first, whatever the editable datasets' switches say, so that the query
// reads what the dialogs have posted and that work is never lost.
class TkxIBQuery : public db::IBQuery {
    Q_OBJECT
public:
    explicit TkxIBQuery(QObject* parent = nullptr);
    ~TkxIBQuery() override;

    // Prepares the statement unless it already is.
    void PrepararQuery();
    bool EsCampoValido(const QString& NombreCampo) const { return FCampos.EsCampoValido(NombreCampo); }
    bool EsParametroValido(const QString& NombreParametro) const;

    TkxCampo* GetkxCampo(const db::Field* Campo) const { return FCampos.GetkxCampo(Campo); }
    void SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                    const QString& TextoNoAccesoVisualizacion, double CambioMoneda, int Decimales,
                    bool SeparadorMiles, const QString& TextoFijoAnterior, const QString& TextoFijoPosterior,
                    bool GetText);
    void GuardarXML(const QString& NombreFichero);

protected:
    void doBeforeOpen() override;
    void doAfterOpen() override;
    void doAfterClose() override;
    void internalOpen() override;

private:
    TkxCamposDataSet FCampos{*this};
};
