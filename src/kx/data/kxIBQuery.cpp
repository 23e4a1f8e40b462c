#include "kxIBQuery.h"

#include "db/IBTransaction.h"
#include "fb/Error.h"
#include "kxAvisos.h"
#include "kxCursor.h"
#include "kxMemoria.h"
#include "kxXML.h"

TkxIBQuery::TkxIBQuery(QObject* parent) : db::IBQuery(parent) {
    bufferChunks = 100;
}

TkxIBQuery::~TkxIBQuery() = default;

void TkxIBQuery::PrepararQuery() {
    if (!prepared()) prepare();
}

bool TkxIBQuery::EsParametroValido(const QString& NombreParametro) const {
    return const_cast<TkxIBQuery*>(this)->params().find(NombreParametro) != nullptr;
}

void TkxIBQuery::SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                            const QString& TextoNoAccesoVisualizacion, double CambioMoneda, int Decimales,
                            bool SeparadorMiles, const QString& TextoFijoAnterior,
                            const QString& TextoFijoPosterior, bool GetText) {
    FCampos.SetkxCampo(Campo, Tipo, AccesoVisualizacion, TextoNoAccesoVisualizacion, CambioMoneda, Decimales,
                       SeparadorMiles, TextoFijoAnterior, TextoFijoPosterior, GetText, false);
}

void TkxIBQuery::GuardarXML(const QString& NombreFichero) {
    kxGuardarXML(*this, NombreFichero, kxFormatoXML::Query);
}

void TkxIBQuery::doBeforeOpen() {
    kxCursorEspera();
    // A failure here is reported and the open still runs: the server's own error, if
    // any, then reaches the caller.
    try {
        if (transaction() && transaction()->inTransaction()) transaction()->commitRetaining();
        PrepararQuery();
        db::IBQuery::doBeforeOpen();
    } catch (const fb::Abort&) {
    } catch (const fb::ConnectionLost&) {
        // Nothing can be read any more: the loss is told once, where it is handled, not here as well.
        throw;
    } catch (const std::exception&) {
        kxAvisarError();
    }
}

void TkxIBQuery::internalOpen() {
    try {
        db::IBQuery::internalOpen();
    } catch (...) {
        kxCursorNormal();
        throw;
    }
    // Made here rather than before the open: fields taken from the statement exist only now.
    if (FCampos.PrimeraVez()) FCampos.ConstruirAvisando();
}

void TkxIBQuery::doAfterOpen() {
    kxCursorNormal();
    kxReducirMemoria();
    db::IBQuery::doAfterOpen();
}

void TkxIBQuery::doAfterClose() {
    unprepare();
    db::IBQuery::doAfterClose();
}
