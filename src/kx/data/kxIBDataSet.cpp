#include "kxIBDataSet.h"

#include "db/IBTransaction.h"
#include "kxAvisos.h"
#include "kxCursor.h"
#include "kxMemoria.h"
#include "kxXML.h"

TkxIBDataSet::TkxIBDataSet(QObject* parent) : db::IBDataSet(parent) {
    bufferChunks = 100;
}

TkxIBDataSet::~TkxIBDataSet() = default;

bool TkxIBDataSet::transaccionActiva() const {
    return transaction() && transaction()->inTransaction();
}

// ---- transaction control ------------------------------------------------------

bool TkxIBDataSet::Commit(bool Aviso) {
    if (!transaccionActiva() || !FModificado || !ControlTransacciones) return true;
    if (Aviso && !TextoAvisoCommit.isEmpty() && !kxAvisos().pregunta(TextoAvisoCommit)) {
        Rollback(false);
        return false;
    }
    try {
        transaction()->commitRetaining();
    } catch (const std::exception&) {
        // Callers that must know look at the result; the work stays pending for the next commit.
        return false;
    }
    kxReducirMemoria();
    kxCursorNormal();
    FModificado = false;
    // The inserted record is committed now: a later rollback must not take it out again.
    EstadoAnterior = 0;
    return true;
}

bool TkxIBDataSet::Rollback(bool Aviso) {
    if (!transaccionActiva() || !FModificado || !ControlTransacciones) return false;
    if (Aviso && !TextoAvisoRollback.isEmpty() && !kxAvisos().pregunta(TextoAvisoRollback)) return false;
    try {
        transaction()->rollbackRetaining();
        kxReducirMemoria();
        kxCursorNormal();
        FModificado = false;
        // The record just inserted no longer exists in the database; take it out of the
        // buffer too (its delete statement finds nothing).
        // Only that very record: the user may have moved on since, and deleting whatever
        // record is current would delete another user's committed row.
        if (EstadoAnterior == 1) {
            const int indice = indexOfSerial(RegistroInsertado);
            if (indice >= 0 && indice != recNo()) setRecNo(indice);
            if (indice >= 0 && currentSerial() == RegistroInsertado) remove();
        }
    } catch (...) {
        // The answer says the rollback ran; what failed while tidying after it is the maker's to ignore.
    }
    return true;
}

void TkxIBDataSet::Borrado() {
    EstadoModificado();
    if (CommitOnDelete && ControlTransacciones) Commit(false);
}

bool TkxIBDataSet::ExistenCamposAuditoria() const {
    for (int i = 0; i < fieldCount(); ++i) {
        const QString& n = field(i).fieldName();
        if (n == QLatin1String("USUARIOALTA") || n == QLatin1String("USUARIOMODIFICACION")) return true;
    }
    return false;
}

void TkxIBDataSet::rellenarAuditoria() {
    if (!ExistenCamposAuditoria()) return;
    // All four are looked up first: a table with auditing carries all of them, and a
    // missing one must stop the post rather than leave half an audit trail.
    db::Field& usuarioAlta = fieldByName(QStringLiteral("UsuarioAlta"));
    db::Field& fechaAlta = fieldByName(QStringLiteral("FechaAlta"));
    db::Field& usuarioModificacion = fieldByName(QStringLiteral("UsuarioModificacion"));
    db::Field& fechaModificacion = fieldByName(QStringLiteral("FechaModificacion"));
    if (state() == db::DataSetState::Insert) {
        usuarioAlta.setAsInteger(IdUsuarioActivo);
        fechaAlta.setAsDateTime(QDateTime::currentDateTime());
    } else if (state() == db::DataSetState::Edit) {
        usuarioModificacion.setAsInteger(IdUsuarioActivo);
        fechaModificacion.setAsDateTime(QDateTime::currentDateTime());
    }
}

// ---- per-field settings and export -----------------------------------------------

void TkxIBDataSet::SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                              const QString& TextoNoAccesoVisualizacion, double CambioMoneda, int Decimales,
                              bool SeparadorMiles, const QString& TextoFijoAnterior,
                              const QString& TextoFijoPosterior, bool GetText) {
    FCampos.SetkxCampo(Campo, Tipo, AccesoVisualizacion, TextoNoAccesoVisualizacion, CambioMoneda, Decimales,
                       SeparadorMiles, TextoFijoAnterior, TextoFijoPosterior, GetText, false);
}

void TkxIBDataSet::GuardarXML(const QString& NombreFichero) {
    kxGuardarXML(*this, NombreFichero, kxFormatoXML::DataSet);
}

// ---- steps ------------------------------------------------------------------------

void TkxIBDataSet::doBeforeOpen() {
    kxCursorEspera();
    // The settings list is made once the open has created the fields (internalOpen):
    // fields taken from the statement do not exist before.
    ComenzarTransaccion();
    db::IBDataSet::doBeforeOpen();
}

void TkxIBDataSet::internalOpen() {
    try {
        db::IBDataSet::internalOpen();
    } catch (...) {
        kxCursorNormal();
        throw;
    }
    // A list that could not be made leaves the open going; the wait cursor still has to go.
    if (FCampos.PrimeraVez() && !FCampos.ConstruirAvisando()) kxCursorNormal();
}

void TkxIBDataSet::doAfterOpen() {
    try {
        db::IBDataSet::doAfterOpen();
    } catch (...) {
        kxCursorNormal();
        throw;
    }
    kxCursorNormal();
    ComenzarTransaccion();
    FModificado = false;
    kxReducirMemoria();
}

void TkxIBDataSet::doAfterClose() {
    unprepare();
    db::IBDataSet::doAfterClose();
    // Closing ends the dataset's part of the work: it is made permanent even when
    // nothing was flagged as pending. A close is also cleanup (scope guards, destructors, an error
    // unwinding), so a failed commit must not throw from here: the work stays pending in the
    // transaction, and the commit that ends the run reports it.
    if (transaccionActiva() && ControlTransacciones) {
        try {
            transaction()->commitRetaining();
            FModificado = false;
        } catch (...) {
        }
    }
    kxReducirMemoria();
}

void TkxIBDataSet::doBeforeScroll() {
    db::IBDataSet::doBeforeScroll();
    if (CommitOnScroll && ControlTransacciones && !EstoyEnBorrado) Commit(AvisoCommit);
}

void TkxIBDataSet::doBeforeInsert() {
    if (ControlTransacciones && CommitOnPost) EstadoModificado();
    db::IBDataSet::doBeforeInsert();
}

void TkxIBDataSet::doOnNewRecord() {
    // Before the generator and the form's handler, so that both see 0 and never NULL.
    for (int i = 0; i < fieldCount(); ++i) {
        db::Field& f = field(i);
        if (f.dataType() == db::FieldType::Float && f.isNull()) f.setAsFloat(0);
    }
    db::IBDataSet::doOnNewRecord();
}

void TkxIBDataSet::doAfterInsert() {
    EstadoAnterior = 1;
    db::IBDataSet::doAfterInsert();
}

void TkxIBDataSet::doAfterEdit() {
    EstadoAnterior = 2;
    db::IBDataSet::doAfterEdit();
}

void TkxIBDataSet::doBeforeEdit() {
    // Flagged first so that the commit always reaches the transaction: the work of the
    // records posted before is made permanent before this one is touched.
    EstadoModificado();
    if (ControlTransacciones && CommitOnPost) Commit(false);
    db::IBDataSet::doBeforeEdit();
}

void TkxIBDataSet::doBeforePost() {
    EstadoModificado();
    ComenzarTransaccion();
    for (int i = 0; i < fieldCount(); ++i) {
        db::Field& f = field(i);
        if (f.isData() && f.isText() && !f.isNull() && f.asString().isEmpty()) f.clear();
    }
    EstadoAnterior = state() == db::DataSetState::Insert ? 1 : state() == db::DataSetState::Edit ? 2 : 0;
    if (EstadoAnterior == 1) RegistroInsertado = currentSerial();
    if (ControlAuditoria) rellenarAuditoria();
    db::IBDataSet::doBeforePost();
}

void TkxIBDataSet::doAfterPost() {
    kxCursorNormal();
    if (ControlTransacciones && CommitOnPost) Commit(AvisoCommit);
    db::IBDataSet::doAfterPost();
}

void TkxIBDataSet::doBeforeCancel() {
    FModificado = false;
    db::IBDataSet::doBeforeCancel();
}

void TkxIBDataSet::doBeforeDelete() {
    if (isEditing() || state() == db::DataSetState::SetKey) cancel();
    EstoyEnBorrado = true;
    EstadoModificado();
    try {
        if (ControlTransacciones) Commit(false);
        db::IBDataSet::doBeforeDelete();
    } catch (...) {
        // A handler that refuses the delete ends it: scrolling must commit again.
        EstoyEnBorrado = false;
        throw;
    }
}

void TkxIBDataSet::internalDelete(db::Record& rec) {
    try {
        db::IBDataSet::internalDelete(rec);
    } catch (...) {
        EstoyEnBorrado = false;
        throw;
    }
}

void TkxIBDataSet::doAfterDelete() {
    kxCursorNormal();
    Borrado();
    EstoyEnBorrado = false;
    db::IBDataSet::doAfterDelete();
}
