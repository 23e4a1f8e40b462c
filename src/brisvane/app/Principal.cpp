#include "Principal.h"

#include "Modos.h"
#include "Parametros.h"
#include "schema/ActualizacionBD.h"
#include "ui/Notices.h"
#include "ui/Termination.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

std::function<void(const QString&)> TFormPrincipal::mostrarMensaje = [](const QString& texto) {
    ui::showInformation(texto, QStringLiteral(" Brisvane"));
};

std::function<void(const QString&)> TFormPrincipal::mostrarError = [](const QString& texto) {
    ui::showError(texto);
};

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
    if (FormPrincipal == this) FormPrincipal = nullptr;
    ui::onTermination({});
}

void TFormPrincipal::Iniciar() {
    QTimer::singleShot(0, this, [this] {
        const int codigo = FormShow();
        close();
        QCoreApplication::exit(codigo);
    });
}

void TFormPrincipal::conectar() {
    // The connection's parameters are exactly these three, whatever was there before.
    IBDBRISVANE->params =
        QStringList{QStringLiteral("user_name=") + Parametros.UsuarioBD,
                    QStringLiteral("password=") + Parametros.ClaveBD, QStringLiteral("lc_ctype=ISO8859_1")};
    IBDBRISVANE->databaseName = Parametros.RutaBaseDatos;
    IBDBRISVANE->open();
    IBTBRISVANE->startTransaction();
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
        }
    });
}

void TFormPrincipal::terminar() {
    if (IBTBRISVANE->inTransaction()) IBTBRISVANE->commit();
    IBDBRISVANE->close();
}

int TFormPrincipal::FormShow() {
    if (argumentos.isEmpty()) {
        mostrarMensaje(QStringLiteral("Error, faltan parámetros de entrada"));
        return 1;
    }
    try {
        Parametros = LeerParametros(argumentos);
        CierreLotes.KilosFabricados = Parametros.KilosFabricados;
        conectar();
        brisvane::ActualizarBaseDatos(*IBDBRISVANE, *IBTBRISVANE, *qConsultaActualizacionBD,
                                      *IBSQLActualizarBD);
        if (const ModoDialogo* modo = BuscarModo(Parametros.Modo)) {
            modo->Crear(*this);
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
        // is what lets someone fix them, so it goes with the explanation.
        mostrarError(aviso.details.isEmpty() ? aviso.text
                                             : aviso.text + QStringLiteral("\n\n") + aviso.details);
    }
    // Whatever was not committed is undone; a dead connection has nothing left to undo.
    try {
        if (IBTBRISVANE->inTransaction()) IBTBRISVANE->rollback();
    } catch (...) {
    }
    try {
        IBDBRISVANE->close();
    } catch (...) {
    }
}
