#include "VistaPreviaListado.h"

#include "comun/Funciones.h"
#include "report/FiltroExportacion.h"
#include "report/FormatoQRP.h"
#include "report/Informe.h"
#include "report/Maquetacion.h"
#include "sys/IniFile.h"
#include "sys/ProgramFolder.h"
#include "ui/Notices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <exception>

namespace {

const QString kFicheroConfiguracion = QStringLiteral("ListaDireccionesEMail.ini");
const QString kSeccion = QStringLiteral("Configuracion");
#ifdef Q_OS_WIN
const QString kGestorEmails = QStringLiteral("Orsenta5_GestorEmails.exe");
#else
const QString kGestorEmails = QStringLiteral("Orsenta5_GestorEmails");
#endif
// The suite setting that may place the e-mail program somewhere else than beside this one.
const QString kAjusteGestorEmails = QStringLiteral("GestorEmails");

// The eight save types, in the order of the save dialog's entries (1 to 8). A type's code in the settings
// file (IndiceFiltroQRDefecto) is its position from 0.
struct TipoGuardado {
    QString filtro;    // the save dialog's entry
    QString extension; // what a bare name gets with this entry chosen
    QString codigo;    // the extension the code stands for (an ".HTML" file counts as ".HTM")
    // The entry the dialog proposes when this code is remembered. It does not read the codes back one to
    // one: from 5 on they point elsewhere, and the suite's files carry those values.
    int propuesta;
};
const TipoGuardado kTiposGuardado[] = {
    {QStringLiteral("Fichero QuickReport(*.QRP)"), QStringLiteral(".QRP"), QStringLiteral(".QRP"), 1},
    {QStringLiteral("Documento HTML (*.HTM)"), QStringLiteral(".HTML"), QStringLiteral(".HTM"), 2},
    {QStringLiteral("Documento PDF (*.PDF)"), QStringLiteral(".PDF"), QStringLiteral(".PDF"), 3},
    {QStringLiteral("Fichero RTF (*.RTF)"), QStringLiteral(".RTF"), QStringLiteral(".RTF"), 4},
    {QStringLiteral("Hoja de Excel (*.XLS)"), QStringLiteral(".XLS"), QStringLiteral(".XLS"), 5},
    {QStringLiteral("Fichero de texto (*.TXT)"), QStringLiteral(".TXT"), QStringLiteral(".TXT"), 8},
    {QStringLiteral("Documento QRX (XML) (*.QRX)"), QStringLiteral(".QRX"), QStringLiteral(".QRX"), 3},
    {QStringLiteral("Delimitado por comas (*.CSV)"), QStringLiteral(".CSV"), QStringLiteral(".CSV"), 3},
};
// The entry of a PDF, proposed for an unknown code and taken for a bare name with no entry chosen.
constexpr int kEntradaPDF = 3;

const TipoGuardado& tipoDeEntrada(int entrada) {
    return kTiposGuardado[entrada - 1];
}

// The entry the save dialog proposes for the type remembered in IndiceFiltroQRDefecto.
int propuesta(int indice) {
    return indice >= 0 && indice < int(std::size(kTiposGuardado)) ? kTiposGuardado[indice].propuesta
                                                                  : kEntradaPDF;
}

// The export type of a file: its extension without the dot, cut to three letters as the filters are
// registered (an ".HTML" file is written by the HTM filter).
QString tipoExportacion(const QString& fichero) {
    return QFileInfo(fichero).suffix().left(3);
}

const QString kSinPermiso = QStringLiteral("No tiene permisos para guardar/enviar el informe.\n"
                                           "Consulte con su Administrador de Orsenta5 SQL");

// The wait cursor for as long as an export runs, whatever way it ends.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

QString textoError(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Feeds the preview while the report is laid out: every page as soon as it is finished, one page per turn of
// the event loop. The preview keeps each page packed; the layout lets it go.
class Alimentador {
public:
    Alimentador(report::Maquetacion& maquetacion, report::VistaPrevia& vista)
        : maquetacion_(maquetacion), vista_(vista) {
        const report::Documento& d = maquetacion_.documento();
        report::Documento formato;
        formato.title = d.title;
        formato.pageSize = d.pageSize;
        formato.margins = d.margins;
        vista_.setDocumento(std::move(formato), false);
        maquetacion_.siguientePagina();
        entregar();
        if (maquetacion_.terminada()) return;
        turno_ = new QTimer(&vista_);
        QObject::connect(turno_, &QTimer::timeout, &vista_, [this] { siguiente(); });
        // A window closed before the end leaves the rest of the data unread.
        QObject::connect(&vista_, &report::VistaPrevia::cancelado, turno_, &QTimer::stop);
        turno_->start(0);
    }

private:
    void siguiente() {
        try {
            maquetacion_.siguientePagina();
            entregar();
        } catch (...) {
            // What was read stays on view; the report is not complete, so it cannot be saved or sent.
            turno_->stop();
            ui::showException(std::current_exception());
            return;
        }
        if (maquetacion_.terminada()) turno_->stop();
    }

    void entregar() {
        maquetacion_.entregarPaginas(
            [this](const report::Pagina& pagina, std::vector<report::FilaDocumento> filas) {
                vista_.anadirPagina(pagina, std::move(filas));
            });
        if (!maquetacion_.terminada()) return;
        // The page count is known only now: it is written into the pages shown.
        for (const report::Maquetacion::TextoTardio& t : maquetacion_.textosTardios())
            vista_.cambiarTexto(t.pagina, t.elemento, t.texto);
        vista_.terminar();
    }

    report::Maquetacion& maquetacion_;
    report::VistaPrevia& vista_;
    QTimer* turno_ = nullptr;
};

} // namespace

void MostrarVistaPrevia(const report::Informe& informe, db::DataSet& datos, QWidget* parent) {
    report::Maquetacion maquetacion(informe, datos);
    TVistaPreviaListado vista(parent);
    Alimentador alimentador(maquetacion, vista);
    vista.exec();
}

TVistaPreviaListado::TVistaPreviaListado(QWidget* parent) : report::VistaPrevia(parent) {
    setObjectName(QStringLiteral("VistaPreviaListado"));
    for (QAction* a : barraHerramientas()->actions())
        if (a->text() == QStringLiteral("Guardar")) SaveReport = a;
    alGuardar = [this] { SaveClick(); };
    // Printing to a file would save the report where saving is forbidden.
    motivoSinFichero = [this] {
        PuedeGuardar =
            sysx::IniFile(RutaConfiguracion()).readBool(kSeccion, QStringLiteral("PuedeGuardar"), true);
        return PuedeGuardar ? QString() : kSinPermiso;
    };
    SendMail = anadirAccion(
        QStringLiteral("Enviar email"), [this] { SendMailClick(); },
        QIcon::fromTheme(QStringLiteral("mail-send")));
    SendMail->setObjectName(QStringLiteral("SendMail"));
    // Sending exports the report, and only a complete one is exported.
    SendMail->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TVistaPreviaListado::Timer1Timer);
    connect(this, &report::VistaPrevia::informeTerminado, this, [this] {
        SendMail->setEnabled(numeroPaginas() > 0);
        Timer1->start();
    });
    alActivarse = [this] { FormActivate(); };
}

TVistaPreviaListado::~TVistaPreviaListado() = default;

QString TVistaPreviaListado::RutaConfiguracion() {
    const QString carpeta = CarpetaConfiguracion.isEmpty() ? sysx::programFolder() : CarpetaConfiguracion;
    return QDir(carpeta).filePath(kFicheroConfiguracion);
}

QString TVistaPreviaListado::RutaGestorEmails() {
    if (!ProgramaGestorEmails.isEmpty()) return ProgramaGestorEmails;
    const QDir carpeta(sysx::programFolder());
    const QVariant ajuste = LeerRegistro(ClaveRegistroSuite, kAjusteGestorEmails);
    if (ajuste.typeId() == QMetaType::QString && !ajuste.toString().trimmed().isEmpty())
        return carpeta.absoluteFilePath(ajuste.toString().trimmed());
    return carpeta.filePath(kGestorEmails);
}

const QStringList& TVistaPreviaListado::FiltrosGuardar() {
    static const QStringList filtros = [] {
        QStringList l;
        for (const TipoGuardado& t : kTiposGuardado)
            l << t.filtro;
        return l;
    }();
    return filtros;
}

int TVistaPreviaListado::CodigoTipo(const QString& extension, int codigoActual) {
    const QString tipo = extension.toUpper();
    for (int codigo = 0; codigo < int(std::size(kTiposGuardado)); ++codigo)
        if (kTiposGuardado[codigo].codigo == tipo) return codigo;
    return codigoActual;
}

void TVistaPreviaListado::FormActivate() {
    const QString ruta = RutaConfiguracion();
    if (!QFileInfo::exists(ruta)) return;
    // A file that cannot be read, or keys that are missing or not numbers, give the defaults.
    const sysx::IniFile configuracion(ruta);
    FFichero = configuracion.readString(kSeccion, QStringLiteral("NombreArchivo"));
    PuedeGuardar = configuracion.readBool(kSeccion, QStringLiteral("PuedeGuardar"), true);
    GenerarPDF = configuracion.readBool(kSeccion, QStringLiteral("GenerarPDF"), true);
}

void TVistaPreviaListado::SaveClick() {
    guardarConDialogo();
}

TVistaPreviaListado::Guardado TVistaPreviaListado::guardarConDialogo() {
    FFichero.clear();
    // Only the send writes the settings file: the suite and the e-mail program read it too.
    const sysx::IniFile configuracion(RutaConfiguracion());
    PuedeGuardar = configuracion.readBool(kSeccion, QStringLiteral("PuedeGuardar"), true);
    if (!PuedeGuardar) {
        ui::showWarning(kSinPermiso);
        return Guardado::SinPermiso;
    }

    const TipoGuardado& propuesto = tipoDeEntrada(
        propuesta(configuracion.readInteger(kSeccion, QStringLiteral("IndiceFiltroQRDefecto"), 2)));
    report::DialogoFichero dialogo(this, QStringLiteral("Guardar informe"), QFileDialog::AcceptSave);
    dialogo.setNameFilters(FiltrosGuardar());
    dialogo.selectNameFilter(propuesto.filtro);
    dialogo.selectFile(QStringLiteral("*") + propuesto.extension);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return Guardado::Cancelado;

    QString fichero = QDir::toNativeSeparators(dialogo.selectedFiles().constFirst());
    QString tipo;
    if (QFileInfo(fichero).suffix().isEmpty()) {
        const int entrada = int(FiltrosGuardar().indexOf(dialogo.selectedNameFilter())) + 1;
        tipo = tipoDeEntrada(entrada >= 1 ? entrada : kEntradaPDF).extension;
        fichero += tipo;
    } else {
        tipo = QLatin1Char('.') + QFileInfo(fichero).suffix().toUpper();
    }
    ExtensionIndicada = CodigoTipo(tipo, ExtensionIndicada);
    tipo = tipo.mid(1, 3);

    try {
        CursorEspera espera;
        if (tipo == QStringLiteral("QRP")) {
            report::escribirQRP(documento().completo(), fichero);
            return Guardado::Nativo;
        }
        const report::FiltroExportacion* filtro = report::buscarFiltro(tipo);
        if (!filtro) return Guardado::SinFiltro;
        filtro->exportarPaginas(documento(), fichero);
    } catch (const std::exception& e) {
        ui::showError(textoError(e));
        return Guardado::Fallido;
    }
    report::DialogoFichero::recordarCarpeta(fichero);
    mostrarEstado(2, QStringLiteral("Informe guardado: ") + fichero);
    ui::showInformation(QStringLiteral("Informe guardado en: \n") + fichero);
    FFichero = fichero;
    return Guardado::Exportado;
}

bool TVistaPreviaListado::GuardarFichero() {
    const QString tipo = tipoExportacion(FFichero);
    if (!report::buscarFiltro(tipo)) return false;
    bool escrito = false;
    for (const report::FiltroExportacion* filtro : report::filtrosExportacion()) {
        if (filtro->extension().toUpper() != tipo.toUpper()) continue;
        filtro->exportarPaginas(documento(), FFichero);
        escrito = true;
    }
    return escrito;
}

bool TVistaPreviaListado::exportarSinPreguntar() {
    try {
        CursorEspera espera;
        if (GuardarFichero()) return true;
    } catch (const std::exception& e) {
        ui::showError(textoError(e));
        return false;
    }
    // Whoever set up the unattended export reads the status bar or the run's standard error, the box
    // (which goes to standard error too) is for whoever sits at the screen.
    const QString tipo = QFileInfo(FFichero).suffix();
    mostrarEstado(2, tipo.isEmpty()
                         ? QStringLiteral("Tipo de fichero desconocido: %1 no tiene extensión.").arg(FFichero)
                         : QStringLiteral("Tipo de fichero desconocido: .%1 (%2).").arg(tipo, FFichero));
    ui::showError(QStringLiteral("No se puede exportar el informe a %1: no hay exportación para ese tipo de "
                                 "fichero.")
                      .arg(FFichero));
    return false;
}

void TVistaPreviaListado::SendMailClick() {
    if (!terminado()) return;
    const QString ruta = RutaConfiguracion();
    // Without the settings file the permission stays as last read: none, until a save has read the defaults.
    if (QFileInfo::exists(ruta))
        PuedeGuardar = sysx::IniFile(ruta).readBool(kSeccion, QStringLiteral("PuedeGuardar"), true);
    if (!PuedeGuardar) {
        ui::showWarning(kSinPermiso);
        return;
    }
    // The e-mail program is never handed a file that was not written just now: a failed export stops here.
    if (!FFichero.isEmpty()) {
        if (!exportarSinPreguntar()) return;
    } else {
        const Guardado g = guardarConDialogo();
        if (g == Guardado::SinPermiso || g == Guardado::Fallido) return;
    }

    // A file that is there but cannot be read would be rewritten with only these two keys.
    if (QFile f(ruta); f.exists() && !f.open(QIODevice::ReadOnly)) {
        ui::showError(
            QStringLiteral("No se puede leer el fichero de configuración %1; no se envía el informe.")
                .arg(QDir::toNativeSeparators(ruta)));
        return;
    }
    sysx::IniFile configuracion(ruta);
    configuracion.writeString(kSeccion, QStringLiteral("RutaAdjunto"), FFichero);
    configuracion.writeInteger(kSeccion, QStringLiteral("IndiceFiltroQRDefecto"), ExtensionIndicada);
    if (!configuracion.updateFile()) {
        ui::showError(
            QStringLiteral("No se puede escribir el fichero de configuración %1; no se envía el informe.")
                .arg(QDir::toNativeSeparators(ruta)));
        return;
    }
    iniciarGestorEmails();
}

void TVistaPreviaListado::iniciarGestorEmails() {
    const QString programa = QDir::toNativeSeparators(RutaGestorEmails());
    if (!QFileInfo(programa).isFile()) {
        ui::showError(QStringLiteral("No se encuentra el programa de correo electrónico %1.").arg(programa));
        return;
    }
    if (!sysx::startProgram(programa, {}, sysx::programFolder()))
        ui::showError(
            QStringLiteral("No se puede iniciar el programa de correo electrónico %1.").arg(programa));
}

void TVistaPreviaListado::Timer1Timer() {
    Timer1->stop();
    // With no file named there is nothing to export: the preview stays for the user.
    if (!GenerarPDF || FFichero.isEmpty()) return;
    // A failed export leaves the report on view, so it can still be saved elsewhere.
    if (!exportarSinPreguntar()) return;
    cerrar();
}
