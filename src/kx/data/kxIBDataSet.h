#pragma once

#include "db/IBDataSet.h"
#include "kxListaCampos.h"

// The editable dataset of the house: on top of the platform dataset it commits or
// rolls back the shared transaction as its switches say (commit-retaining and
// rollback-retaining, so open cursors survive), fills the audit columns, stores
// empty texts as NULL, starts NULL floats at 0 and keeps the per-field settings.
class TkxIBDataSet : public db::IBDataSet {
    Q_OBJECT
public:
    explicit TkxIBDataSet(QObject* parent = nullptr);
    ~TkxIBDataSet() override;

    // Question asked before a commit made with the warning flag; empty asks nothing.
    QString TextoAvisoCommit;
    // Commits after a post or on scroll ask TextoAvisoCommit first.
    bool AvisoCommit = false;
    // Commit before moving to another record.
    bool CommitOnScroll = false;
    // Question asked before a rollback made with the warning flag; empty asks nothing.
    QString TextoAvisoRollback;
    // Without it the dataset never commits or rolls back by itself.
    bool ControlTransacciones = false;
    bool CommitOnDelete = false;
    // Commit after a post and before an edit starts.
    bool CommitOnPost = false;
    // Fill USUARIOALTA/FECHAALTA on insert and USUARIOMODIFICACION/FECHAMODIFICACION on edit.
    bool ControlAuditoria = false;
    int IdUsuarioActivo = -1;

    // True when there was nothing to commit or the commit worked; False when the user
    // declined (the pending work is then rolled back) or the commit failed (the work
    // stays pending).
    bool Commit(bool Aviso);
    // False when nothing was rolled back (nothing pending, no transaction control, or
    // the user declined).
    bool Rollback(bool Aviso);
    void EstadoModificado() { FModificado = true; }
    void SetEstadoModificado(bool Estado) { FModificado = Estado; }
    bool GetEstadoModificado() const { return FModificado; }
    // The after-delete rule: pending work, committed at once with CommitOnDelete.
    void Borrado();
    // Hook around opens and posts; the module's start-up owns the transaction, so it does nothing here.
    virtual void ComenzarTransaccion() {}
    // A field named exactly USUARIOALTA or USUARIOMODIFICACION exists.
    bool ExistenCamposAuditoria() const;
    bool EsCampoValido(const QString& NombreCampo) const { return FCampos.EsCampoValido(NombreCampo); }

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
    void doBeforeScroll() override;
    void doBeforeInsert() override;
    void doOnNewRecord() override;
    void doAfterInsert() override;
    void doAfterEdit() override;
    void doBeforeEdit() override;
    void doBeforePost() override;
    void doAfterPost() override;
    void doBeforeCancel() override;
    void doBeforeDelete() override;
    void doAfterDelete() override;
    void internalOpen() override;
    void internalDelete(db::Record& rec) override;

private:
    bool transaccionActiva() const;
    void rellenarAuditoria();

    bool FModificado = false;
    TkxCamposDataSet FCampos{*this};
    bool EstoyEnBorrado = false;
    int EstadoAnterior = 0;        // kind of the last record change: 0 none, 1 insert, 2 edit
    quint32 RegistroInsertado = 0; // the record of the last insert, which a rollback takes out again
};
