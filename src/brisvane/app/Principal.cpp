#include "Principal.h"

#include "Parametros.h"
#include "dialogs/ControlMermas.h"
#include "schema/ActualizacionBD.h"
#include "schema/PartesAlmacen.h"
#include "ui/Notices.h"

#include <QApplication>
#include <QTimer>

std::function<void(const QString&)> TFormPrincipal::mostrarMensaje = [](const QString& texto) {
    ui::showInformation(texto, QStringLiteral(" Brisvane"));
};

std::function<void(const QString&)> TFormPrincipal::mostrarError = [](const QString& texto) {
    ui::showError(texto);
};

std::map<int, TFormPrincipal::Lanzador>& TFormPrincipal::Lanzadores() {
    static std::map<int, Lanzador> l;
    return l;
}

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
    // Each subsystem creates its own components on this module and registers its dialog's launcher.
    CrearComponentesControlMermas(*this);
    CrearComponentesPartesAlmacen(*this);
}

db::DataSource* TFormPrincipal::CrearFuente(const QString& nombre, db::DataSet* ds) {
    auto* f = new db::DataSource(this);
    f->setObjectName(nombre);
    f->setDataSet(ds);
    return f;
}

TFormPrincipal::~TFormPrincipal() {
    if (FormPrincipal == this) FormPrincipal = nullptr;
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
        QStringList{QStringLiteral("user_name=") + UsuarioBD, QStringLiteral("password=") + ClaveBD,
                    QStringLiteral("lc_ctype=ISO8859_1")};
    IBDBRISVANE->databaseName = RutaBaseDatos;
    IBDBRISVANE->open();
    IBTBRISVANE->startTransaction();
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
        LeerParametros(argumentos);
        KilosFabricados = ::KilosFabricados;
        const bool conDialogo = Modo >= 1 && Modo <= 4;
        if (conDialogo && !Lanzadores().count(Modo)) {
            mostrarMensaje(
                QStringLiteral("El modo %1 todavía no está disponible en esta versión de Brisvane; "
                               "no se ha modificado ningún dato.")
                    .arg(Modo));
            return 2;
        }
        conectar();
        brisvane::ActualizarBaseDatos(*IBDBRISVANE, *IBTBRISVANE, *qConsultaActualizacionBD,
                                      *IBSQLActualizarBD);
        if (conDialogo) Lanzadores()[Modo](*this);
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
