#include "Principal.h"

#include "Modos.h"
#include "comun/Parametros.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "schema/ActualizacionBD.h"
#include "ui/Notices.h"
#include "ui/Termination.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

TFormPrincipal::TFormPrincipal(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral(" Brisvane"));
    resize(401, 214);
    IBDBRISVANE = new db::IBDatabase(this);
    IBDBRISVANE->setObjectName(QStringLiteral("IBDBRISVANE"));
    IBTBRISVANE = new db::IBTransaction(this);
    IBTBRISVANE->setObjectName(QStringLiteral("IBTBRISVANE"));
    IBDBRISVANE->sqlDialect = 1;
    IBDBRISVANE->loginPrompt = false;
    IBDBRISVANE->setDefaultTransaction(IBTBRISVANE);
    IBTBRISVANE->setDefaultDatabase(IBDBRISVANE);
    // When no dataset of the transaction is open any more it commits, keeping its context.
    IBTBRISVANE->autoStopAction = db::AutoStopAction::CommitRetaining;

    qConsultaActualizacionBD = new TkxIBQuery(this);
    qConsultaActualizacionBD->setObjectName(QStringLiteral("qConsultaActualizacionBD"));
    IBSQLActualizarBD = new db::IBSQL(this);
    IBSQLActualizarBD->setObjectName(QStringLiteral("IBSQLActualizarBD"));
    brisvane::PrepararComponentesActualizacion(*IBDBRISVANE, *IBTBRISVANE, *qConsultaActualizacionBD,
                                               *IBSQLActualizarBD);
    CrearComponentesPartesAlmacen(PartesAlmacen, Conexion());
}

TFormPrincipal::~TFormPrincipal() {
    ui::onTermination({});
}

void TFormPrincipal::Iniciar() {
    QTimer::singleShot(0, this, [this] {
        const int codigo = FormShow();
        close();
        QCoreApplication::exit(codigo);
    });
}

namespace {

// The server part of a database name ("servidor:ruta", "servidor/puerto:ruta"); a drive letter ("C:") or a
// local path has none, and the name itself is shown.
QString ServidorDe(const QString& base) {
    const qsizetype dosPuntos = base.indexOf(u':');
    return dosPuntos > 1 ? base.left(dosPuntos) : base;
}

} // namespace

void TFormPrincipal::conectar() {
    // The connection's parameters are exactly these three, whatever was there before.
    IBDBRISVANE->params =
        QStringList{QStringLiteral("user_name=") + Parametros.UsuarioBD,
                    QStringLiteral("password=") + Parametros.ClaveBD, QStringLiteral("lc_ctype=ISO8859_1")};
    IBDBRISVANE->databaseName = Parametros.RutaBaseDatos;
    try {
        IBDBRISVANE->open();
    } catch (const fb::ConnectionLost&) {
        // No connection ever existed, so nothing was lost: the server could not be reached.
        throw ui::UserError(
            QStringLiteral("No se ha podido conectar con el servidor \"%1\" de la base de datos \"%2\". "
                           "Compruebe que el servidor está en marcha y que su nombre y puerto son correctos.")
                .arg(ServidorDe(Parametros.RutaBaseDatos), Parametros.RutaBaseDatos));
    }
    IBTBRISVANE->startTransaction();
    // Every mode writes: a database set read-only would refuse the user's work only at Aceptar.
    if (IBDBRISVANE->attachment().readOnly())
        throw ui::UserError(
            QStringLiteral("La base de datos \"%1\" es de solo lectura; el módulo de lotes necesita "
                           "escribir en ella. Pida al administrador que la ponga en lectura y escritura.")
                .arg(Parametros.RutaBaseDatos));
    // Asked to end by the system (a logout, kill): as a lost connection ends, what was not committed is
    // undone, one line says so and the exit code is 1. After the attachment: the engine is loaded by then.
    ui::onTermination([this](const char* senal) {
        std::fprintf(
            stderr,
            "brisvane: Terminado por el sistema (%s): lo que no estaba confirmado no se ha guardado.\n",
            senal);
        // Not a detach: the embedded engine's last detach can take seconds, and the process ending releases
        // the attachment as surely.
        try {
            if (IBTBRISVANE->inTransaction()) IBTBRISVANE->rollback();
        } catch (...) {
            // The process is ending on a signal: nobody is left to tell, and the engine undoes it anyway.
        }
    });
}

// What modes 1 and 2 work on must be there: they showed an empty dialog and ended with exit code 0. (Modes 3
// and 4 check their document and line with them.)
void TFormPrincipal::comprobarParametros() {
    if (Parametros.Modo != 1 && Parametros.Modo != 2) return;
    const ConexionModulo m = Conexion();
    if (!m.Existe(QStringLiteral("ALMACENES"), QStringLiteral("IDALMACENES"), Parametros.IdAlmacen))
        throw ui::UserError(QStringLiteral("El almacén %1 no existe.").arg(Parametros.IdAlmacen));
    if (Parametros.Modo == 1 &&
        !m.Existe(QStringLiteral("LOTES"), QStringLiteral("IDLOTES"), Parametros.IdLote))
        throw ui::UserError(QStringLiteral("El lote %1 no existe.").arg(Parametros.IdLote));
    // Article 0 names none: the browser starts on its search window.
    if (Parametros.Modo == 2 && Parametros.IdArticulo != 0 &&
        !m.Existe(QStringLiteral("ARTICULOS"), QStringLiteral("IDARTICULOS"), Parametros.IdArticulo))
        throw ui::UserError(QStringLiteral("El artículo %1 no existe.").arg(Parametros.IdArticulo));
}

void TFormPrincipal::terminar() {
    if (IBTBRISVANE->inTransaction()) IBTBRISVANE->commit();
    IBDBRISVANE->close();
}

int TFormPrincipal::FormShow() {
    if (argumentos.isEmpty()) {
        const QString texto = QStringLiteral("Error, faltan parámetros de entrada");
        if (const auto& mostrar = Conexion().Servicios->mostrarMensaje)
            mostrar(texto);
        else
            ui::showInformation(texto, QStringLiteral(" Brisvane"));
        return 1;
    }
    try {
        Parametros = LeerParametros(argumentos);
        conectar();
        // Before the schema update: a refused start leaves the database as it was.
        comprobarParametros();
        brisvane::ActualizarBaseDatos(*IBDBRISVANE, *IBTBRISVANE, *qConsultaActualizacionBD,
                                      *IBSQLActualizarBD);
        if (const ModoDialogo* modo = BuscarModo(Parametros.Modo)) {
            modo->Lanzar(*this);
        }
        terminar();
        // A lost connection told from inside the dialog ends the run as an error even when nothing failed
        // on the way out.
        if (ui::connectionLossReported()) return 1;
    } catch (...) {
        terminarTrasError(std::current_exception());
        return 1;
    }
    return 0;
}

void TFormPrincipal::terminarTrasError(std::exception_ptr error) {
    const ui::ErrorNotice aviso = ui::describeError(error);
    const bool yaDicho = aviso.kind == ui::ErrorNotice::Kind::ConnectionLost && ui::connectionLossReported();
    if (aviso.kind != ui::ErrorNotice::Kind::Silent && !yaDicho) {
        // Errors that end the run are mostly about the connection or the parameters: the engine's own text
        // is what lets someone fix them, so it goes with the explanation, as its details.
        if (const auto& mostrar = Conexion().Servicios->mostrarError)
            mostrar(aviso.text, aviso.details);
        else
            ui::showError(aviso.text, aviso.details);
    }
    // Whatever was not committed is undone; a dead connection has nothing left to undo.
    try {
        if (IBTBRISVANE->inTransaction()) IBTBRISVANE->rollback();
    } catch (...) {
        // The error that ends the run has been told; a second one about undoing would hide it.
    }
    try {
        IBDBRISVANE->close();
    } catch (...) {
        // Likewise: the process ending releases the attachment.
    }
}
