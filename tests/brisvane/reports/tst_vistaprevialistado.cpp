// The listings' preview on real widgets, over a listing of twenty lots in memory (three pages). Each case
// keeps its settings file in a folder of its own; the e-mail program is a script that writes down the folder
// it ran in, and by default a program that does not exist, so that a start nobody asked for shows up as a
// notice.
#include "ModalDriver.h"
#include "Teclado.h"
#include "UiTestMain.h"
#include "db/MemoryData.h"
#include "report/Informe.h"
#include "reports/VistaPreviaListado.h"
#include "sys/ProgramFolder.h"
#include "ui/Notices.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <optional>

using namespace report;

namespace {

const QString kSinPermiso = QStringLiteral("No tiene permisos para guardar/enviar el informe.\n"
                                           "Consulte con su Administrador de Orsenta5 SQL");

// "Lotes de prueba" with "Página n de m" over each page, then one line per lot: eight lots a page.
Informe listado() {
    Informe inf;
    inf.titulo = QStringLiteral("Lotes de prueba");
    inf.tamanoPagina = {210, 100};
    inf.momento = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    inf.cabeceraPagina.alto = 15;
    inf.cabeceraPagina.elementos = {
        Etiqueta{{0, 0, 120, 7}, QStringLiteral("Lotes de prueba"), Estilo{fuente(12, true)}},
        Etiqueta{{130, 0, 15, 7}, QStringLiteral("Página")},
        DatoSistema{{145, 0, 10, 7}, DatoSistema::Tipo::NumeroPagina},
        Etiqueta{{155, 0, 8, 7}, QStringLiteral("de")},
        DatoSistema{{163, 0, 10, 7}, DatoSistema::Tipo::TotalPaginas}};
    inf.detalle.alto = 8;
    inf.detalle.elementos = {TextoDato{{0, 0, 40, 7}, QStringLiteral("NUMEROLOTE")},
                             TextoDato{{50, 0, 40, 7}, QStringLiteral("KILOS"), QStringLiteral("#,##0.00")}};
    return inf;
}

void llenar(db::MemoryData& m, int lotes) {
    m.fieldDefs = {{QStringLiteral("NUMEROLOTE"), db::FieldType::String, 10},
                   {QStringLiteral("KILOS"), db::FieldType::Float}};
    m.open();
    for (int i = 1; i <= lotes; ++i) {
        m.append();
        m.fieldByName(QStringLiteral("NUMEROLOTE"))
            .setValue(QStringLiteral("L-%1").arg(i, 2, 10, QLatin1Char('0')));
        m.fieldByName(QStringLiteral("KILOS")).setValue(i * 12.5);
        m.post();
    }
}

QByteArray leer(const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

void escribir(const QString& fichero, const QByteArray& bytes) {
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The page texts of a PDF, one string per page.
QStringList textoPdf(const QString& fichero) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext falló>")};
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

void pulsar(TVistaPreviaListado& v, QAction* accion) {
    auto* b = qobject_cast<QToolButton*>(v.barraHerramientas()->widgetForAction(accion));
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    b->click();
}

// Answers the next save dialog with a type entry (1 to 8) and a file, or with Cancelar when the file is
// empty.
void responderGuardar(int entrada, const QString& fichero) {
    alAbrirseModal<QFileDialog>(
        [=](QFileDialog* d) {
            if (fichero.isEmpty()) {
                d->reject();
                return;
            }
            d->selectNameFilter(d->nameFilters().at(entrada - 1));
            escribirFichero(d, fichero);
            QMetaObject::invokeMethod(d, "accept");
        },
        true);
}

// Counts the save dialogs that open while it lives and closes them unanswered: one that should not come
// shows up as a count, not as a test that hangs.
class SinDialogos : public QObject {
public:
    SinDialogos() { qApp->installEventFilter(this); }
    int abiertos = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (auto* d = qobject_cast<QFileDialog*>(o); d && e->type() == QEvent::Show) {
            ++abiertos;
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

QString canonica(const QString& carpeta) {
    return QDir(carpeta).canonicalPath();
}

} // namespace

class TestVistaPreviaListado : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void guardarPorTipo_data();
    void guardarPorTipo();
    void propuestaDelDialogo_data();
    void propuestaDelDialogo();
    void sinPermiso_data();
    void sinPermiso();
    void guardarYEnviarSinConfiguracion_data();
    void guardarYEnviarSinConfiguracion();
    void guardadoQueNoSePuedeEscribir_data();
    void guardadoQueNoSePuedeEscribir();
    void envioQueNoSeExporta_data();
    void envioQueNoSeExporta();
    void configuracionDefectuosa_data();
    void configuracionDefectuosa();
    void envioConConfiguracionIlegible();
    void exportacionDesatendida_data();
    void exportacionDesatendida();
    void listadoQueSeExportaYSeCierraSolo();
    void gestorEmails_data();
    void gestorEmails();
    void guardarSinNombre();
    void carpetaDelDialogo();
    void imprimirSinPermiso_data();
    void imprimirSinPermiso();

private:
    QString ruta(const QString& nombre) const { return QDir::toNativeSeparators(dir_->filePath(nombre)); }
    QString configuracion() const { return TVistaPreviaListado::RutaConfiguracion(); }
    QString marca() const { return comun_.filePath(QStringLiteral("marca")); }
    QString script() const { return comun_.filePath(QStringLiteral("gestor.sh")); }
    void abrir(TVistaPreviaListado& v);

    QTemporaryDir comun_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<db::MemoryData> datos_;
    Documento documento_;
    QStringList avisos_; // "Kind|text" of every notice shown
};

void TestVistaPreviaListado::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QVERIFY(comun_.isValid());
    // The machine's own suite settings stay out of the tests.
    qputenv("BRISVANE_SETTINGS", comun_.filePath(QStringLiteral("registro.ini")).toLocal8Bit());
    escribir(script(), "#!/bin/sh\npwd > '" + marca().toLocal8Bit() + "'\n");
    QFile::setPermissions(script(), QFile::permissions(script()) | QFile::ExeOwner | QFile::ExeUser);
}

void TestVistaPreviaListado::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    TVistaPreviaListado::CarpetaConfiguracion = dir_->path();
    TVistaPreviaListado::ProgramaGestorEmails = comun_.filePath(QStringLiteral("no-hay-gestor"));
    QFile::remove(marca());
    QFile::remove(comun_.filePath(QStringLiteral("registro.ini")));
    datos_ = std::make_unique<db::MemoryData>();
    llenar(*datos_, 20);
    documento_ = listado().generar(*datos_);
    avisos_.clear();
    ui::noticeHooks().show = [this](ui::NoticeKind k, const QString&, const QString& texto, const QString&) {
        const char* tipo = k == ui::NoticeKind::Error     ? "Error|"
                           : k == ui::NoticeKind::Warning ? "Aviso|"
                                                          : "Información|";
        avisos_ << QString::fromUtf8(tipo) + texto;
    };
}

void TestVistaPreviaListado::cleanup() {
    ui::restoreNoticeHooks();
}

void TestVistaPreviaListado::abrir(TVistaPreviaListado& v) {
    v.setDocumento(documento_);
    v.setWindowState(Qt::WindowNoState);
    v.resize(1280, 860);
    v.show();
    activar(&v);
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTRY_VERIFY(v.SendMail->isEnabled());
}

void TestVistaPreviaListado::guardarPorTipo_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("fichero");   // written; empty for none
    QTest::addColumn<int>("codigo");        // ExtensionIndicada afterwards, from 99
    QTest::addColumn<QByteArray>("inicio"); // how the file starts; empty: it holds the lots as text
    QTest::addColumn<bool>("exportado");    // told and remembered in FFichero (the native save is not)

    QTest::newRow("QRP sin extensión")
        << "INFORME" << 1 << "INFORME.QRP" << 0 << QByteArray("BVQRP") << false;
    // ".HTML" is not among the type codes: the code stays as it was.
    QTest::newRow("HTML sin extensión")
        << "INFORME" << 2 << "INFORME.HTML" << 99 << QByteArray("<!DOCTYPE html>") << true;
    QTest::newRow("PDF sin extensión") << "INFORME" << 3 << "INFORME.PDF" << 2 << QByteArray("%PDF") << true;
    QTest::newRow("RTF sin extensión")
        << "INFORME" << 4 << "INFORME.RTF" << 3 << QByteArray("{\\rtf1") << true;
    QTest::newRow("XLS sin extensión")
        << "INFORME" << 5 << "INFORME.XLS" << 4 << QByteArray("\xD0\xCF\x11\xE0") << true;
    QTest::newRow("TXT sin extensión") << "INFORME" << 6 << "INFORME.TXT" << 5 << QByteArray() << true;
    QTest::newRow("QRX sin extensión") << "INFORME" << 7 << "INFORME.QRX" << 6 << QByteArray("<?xml") << true;
    QTest::newRow("CSV sin extensión") << "INFORME" << 8 << "INFORME.CSV" << 7 << QByteArray() << true;
    QTest::newRow("la extensión escrita manda") << "x.pdf" << 1 << "x.pdf" << 2 << QByteArray("%PDF") << true;
    QTest::newRow("extensión en minúsculas") << "Lotes.txt" << 3 << "Lotes.txt" << 5 << QByteArray() << true;
    QTest::newRow("tipo sin exportación") << "INFORME.DOC" << 3 << "" << 99 << QByteArray() << false;
}

void TestVistaPreviaListado::guardarPorTipo() {
    QFETCH(QString, nombre);
    QFETCH(int, entrada);
    QFETCH(QString, fichero);
    QFETCH(int, codigo);
    QFETCH(QByteArray, inicio);
    QFETCH(bool, exportado);

    TVistaPreviaListado v;
    abrir(v);
    v.ExtensionIndicada = 99;
    responderGuardar(entrada, ruta(nombre));
    pulsar(v, v.SaveReport);

    if (fichero.isEmpty()) {
        QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    } else {
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{fichero});
        const QByteArray bytes = leer(ruta(fichero));
        if (inicio.isEmpty())
            QVERIFY(bytes.contains("L-01") && bytes.contains("L-20"));
        else
            QVERIFY2(bytes.startsWith(inicio), bytes.left(40).constData());
    }
    QCOMPARE(v.ExtensionIndicada, codigo);
    const QString escrito = exportado ? ruta(fichero) : QString();
    QCOMPARE(avisos_, exportado ? QStringList{QStringLiteral("Información|Informe guardado en: \n") + escrito}
                                : QStringList());
    QCOMPARE(v.estado(2), exportado ? QStringLiteral("Informe guardado: ") + escrito : QString());
    QCOMPARE(v.FFichero, escrito);
}

void TestVistaPreviaListado::propuestaDelDialogo_data() {
    QTest::addColumn<QString>("valor"); // IndiceFiltroQRDefecto; null: no settings file
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<int>("entrada");

    QTest::newRow("sin fichero de configuración") << QString() << "*.PDF" << 3;
    QTest::newRow("sin valor") << ""
                               << "*.PDF" << 3;
    QTest::newRow("0") << "0"
                       << "*.QRP" << 1;
    QTest::newRow("1") << "1"
                       << "*.HTML" << 2;
    QTest::newRow("2") << "2"
                       << "*.PDF" << 3;
    QTest::newRow("3") << "3"
                       << "*.RTF" << 4;
    QTest::newRow("4") << "4"
                       << "*.XLS" << 5;
    // A saved TXT (code 5) is proposed as CSV, and a QRX or CSV (6, 7) as PDF.
    QTest::newRow("5") << "5"
                       << "*.CSV" << 8;
    QTest::newRow("6") << "6"
                       << "*.PDF" << 3;
    QTest::newRow("7") << "7"
                       << "*.PDF" << 3;
    QTest::newRow("negativo") << "-1"
                              << "*.PDF" << 3;
    QTest::newRow("no es un número") << "PDF"
                                     << "*.PDF" << 3;
}

void TestVistaPreviaListado::propuestaDelDialogo() {
    QFETCH(QString, valor);
    QFETCH(QString, propuesto);
    QFETCH(int, entrada);

    if (!valor.isNull())
        escribir(configuracion(), "[Configuracion]\r\nIndiceFiltroQRDefecto=" + valor.toLatin1() + "\r\n");
    TVistaPreviaListado v;
    abrir(v);
    QString titulo, nombre, filtro;
    QStringList filtros;
    alAbrirseModal<QFileDialog>(
        [&](QFileDialog* d) {
            titulo = d->windowTitle();
            if (auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nombre = campo->text();
            filtro = d->selectedNameFilter();
            filtros = d->nameFilters();
            d->reject();
        },
        true);
    pulsar(v, v.SaveReport);

    QCOMPARE(titulo, QStringLiteral("Guardar informe"));
    QCOMPARE(filtros,
             (QStringList{"Fichero QuickReport(*.QRP)", "Documento HTML (*.HTM)", "Documento PDF (*.PDF)",
                          "Fichero RTF (*.RTF)", "Hoja de Excel (*.XLS)", "Fichero de texto (*.TXT)",
                          "Documento QRX (XML) (*.QRX)", "Delimitado por comas (*.CSV)"}));
    QCOMPARE(nombre, propuesto);
    QCOMPARE(filtro, filtros.value(entrada - 1));
    // Cancelled: nothing said, nothing remembered.
    QCOMPARE(avisos_, QStringList());
    QCOMPARE(v.FFichero, QString());
}

void TestVistaPreviaListado::sinPermiso_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QByteArray>("valor");
    for (const char* boton : {"Guardar", "Enviar email"}) {
        QTest::addRow("%s, 0", boton) << QString::fromUtf8(boton) << QByteArray("0");
        QTest::addRow("%s, 0 entre blancos", boton) << QString::fromUtf8(boton) << QByteArray(" 0 ");
    }
}

void TestVistaPreviaListado::sinPermiso() {
    QFETCH(QString, boton);
    QFETCH(QByteArray, valor);

    // A file to export to is named, so a send that skipped the check would write it without a dialog.
    const QByteArray ajustes =
        "[Configuracion]\r\nNombreArchivo=" + ruta(QStringLiteral("L.PDF")).toLocal8Bit() +
        "\r\nPuedeGuardar=" + valor + "\r\nGenerarPDF=0\r\n";
    escribir(configuracion(), ajustes);
    TVistaPreviaListado v;
    abrir(v);
    SinDialogos dialogos;
    pulsar(v, boton == QStringLiteral("Guardar") ? v.SaveReport : v.SendMail);

    QCOMPARE(avisos_, QStringList{QStringLiteral("Aviso|") + kSinPermiso});
    QCOMPARE(dialogos.abiertos, 0);
    QCOMPARE(leer(configuracion()), ajustes);
    QVERIFY(!QFile::exists(ruta(QStringLiteral("L.PDF"))));
    QCOMPARE(v.estado(2), QString());
}

void TestVistaPreviaListado::guardarYEnviarSinConfiguracion_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("guardado"); // the file the save writes
    QTest::addColumn<bool>("informado");   // "Informe guardado en" and FFichero (not for the native save)
    QTest::addColumn<int>("indice");       // IndiceFiltroQRDefecto the send writes

    QTest::newRow("PDF") << "INFORME" << 3 << "INFORME.PDF" << true << 2;
    // Written by the HTM filter; the type code stays as it was (0, as created). The send exports it again
    // by the same three letters.
    QTest::newRow("HTML") << "INFORME" << 2 << "INFORME.HTML" << true << 0;
    // Saved, but not an export: nothing to attach, so the send asks again; cancelled, it hands over no file.
    QTest::newRow("QRP") << "X.QRP" << 3 << "X.QRP" << false << 0;
}

void TestVistaPreviaListado::guardarYEnviarSinConfiguracion() {
    QFETCH(QString, nombre);
    QFETCH(int, entrada);
    QFETCH(QString, guardado);
    QFETCH(bool, informado);
    QFETCH(int, indice);

    TVistaPreviaListado::ProgramaGestorEmails = script();
    TVistaPreviaListado v;
    abrir(v);

    // Without the settings file the permission has not been read yet: the first send is refused.
    {
        SinDialogos dialogos;
        pulsar(v, v.SendMail);
        QCOMPARE(dialogos.abiertos, 0);
    }
    QCOMPARE(avisos_, QStringList{QStringLiteral("Aviso|") + kSinPermiso});
    QVERIFY(!QFile::exists(configuracion()));
    avisos_.clear();

    // The save reads the defaults, and may.
    responderGuardar(entrada, ruta(nombre));
    pulsar(v, v.SaveReport);
    QVERIFY(QFile::exists(ruta(guardado)));
    const QString adjunto = informado ? ruta(guardado) : QString();
    QCOMPARE(avisos_, informado ? QStringList{QStringLiteral("Información|Informe guardado en: \n") + adjunto}
                                : QStringList());
    QCOMPARE(v.estado(2), informado ? QStringLiteral("Informe guardado: ") + adjunto : QString());
    QCOMPARE(v.FFichero, adjunto);
    avisos_.clear();

    QVERIFY(QFile::remove(ruta(guardado)));
    if (!informado) responderGuardar(0, {});
    pulsar(v, v.SendMail);
    // An export is written anew for the e-mail.
    QCOMPARE(QFile::exists(ruta(guardado)), informado);
    QCOMPARE(QString::fromLatin1(leer(configuracion())),
             QStringLiteral("[Configuracion]\r\nRutaAdjunto=%1\r\nIndiceFiltroQRDefecto=%2\r\n")
                 .arg(adjunto)
                 .arg(indice));
    QTRY_VERIFY(QFile::exists(marca()));
    QCOMPARE(canonica(QString::fromLocal8Bit(leer(marca())).trimmed()), canonica(sysx::programFolder()));
    QCOMPARE(avisos_, QStringList());
}

void TestVistaPreviaListado::guardadoQueNoSePuedeEscribir_data() {
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("destino"); // a folder stands where the file should go
    QTest::newRow("QRP") << 1 << "INFORME.QRP";
    QTest::newRow("HTML") << 2 << "INFORME.HTML";
    QTest::newRow("PDF") << 3 << "INFORME.PDF";
    QTest::newRow("CSV") << 8 << "INFORME.CSV";
}

void TestVistaPreviaListado::guardadoQueNoSePuedeEscribir() {
    QFETCH(int, entrada);
    QFETCH(QString, destino);

    QVERIFY(QDir(dir_->path()).mkdir(destino));
    TVistaPreviaListado v;
    abrir(v);
    responderGuardar(entrada, ruta(QStringLiteral("INFORME")));
    pulsar(v, v.SaveReport);

    QCOMPARE(avisos_.size(), 1);
    QVERIFY2(avisos_[0].startsWith(QStringLiteral("Error|")) && avisos_[0].contains(ruta(destino)),
             qPrintable(avisos_[0]));
    QCOMPARE(v.estado(2), QString());
    QCOMPARE(v.FFichero, QString());
    QVERIFY(QFileInfo(ruta(destino)).isDir());
}

void TestVistaPreviaListado::envioQueNoSeExporta_data() {
    QTest::addColumn<QString>("nombreArchivo");
    QTest::addColumn<QString>("aviso"); // %1: the file
    QTest::newRow("no se puede escribir") << "D.PDF"
                                          << "Error|No se puede escribir el fichero %1";
    QTest::newRow("tipo sin exportación")
        << "L.DOC"
        << "Error|No se puede exportar el informe a %1: no hay exportación para ese tipo de fichero.";
    QTest::newRow("sin extensión")
        << "L"
        << "Error|No se puede exportar el informe a %1: no hay exportación para ese tipo de fichero.";
}

// The e-mail program is never handed a file that was not written: the send stops at the failed export, with
// the settings file as it was.
void TestVistaPreviaListado::envioQueNoSeExporta() {
    QFETCH(QString, nombreArchivo);
    QFETCH(QString, aviso);

    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("D.PDF")));
    const QByteArray ajustes =
        "[Configuracion]\r\nNombreArchivo=" + ruta(nombreArchivo).toLocal8Bit() + "\r\nGenerarPDF=0\r\n";
    escribir(configuracion(), ajustes);
    TVistaPreviaListado v;
    abrir(v);
    QCOMPARE(v.FFichero, ruta(nombreArchivo));
    pulsar(v, v.SendMail);

    QCOMPARE(avisos_.size(), 1);
    QVERIFY2(avisos_[0].startsWith(aviso.arg(ruta(nombreArchivo))), qPrintable(avisos_[0]));
    QCOMPARE(leer(configuracion()), ajustes);
    QVERIFY(!QFile::exists(ruta(QStringLiteral("L.DOC"))));
    QVERIFY(!QFile::exists(ruta(QStringLiteral("L"))));
}

void TestVistaPreviaListado::configuracionDefectuosa_data() {
    QTest::addColumn<QByteArray>("contenido"); // null: a folder stands in the file's place
    QTest::newRow("ilegible") << QByteArray();
    QTest::newRow("binario") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10PuedeGuardar=0", 30);
    QTest::newRow("claves sin sección")
        << QByteArray("PuedeGuardar=0\r\nGenerarPDF=0\r\nIndiceFiltroQRDefecto=0\r\n");
    QTest::newRow("sección sin cerrar")
        << QByteArray("[Configuracion\r\nPuedeGuardar=0\r\nIndiceFiltroQRDefecto=0\r\n");
    QTest::newRow("otra sección") << QByteArray("[Otra]\r\nPuedeGuardar=0\r\nNombreArchivo=X.PDF\r\n");
    QTest::newRow("valores que no son números")
        << QByteArray("[Configuracion]\r\nPuedeGuardar=no\r\nGenerarPDF=si\r\nIndiceFiltroQRDefecto=0x1\r\n");
    QTest::newRow("valores vacíos") << QByteArray(
        "[Configuracion]\r\nNombreArchivo=\r\nPuedeGuardar=\r\nGenerarPDF=\r\nIndiceFiltroQRDefecto=\r\n");
}

// What cannot be read gives the defaults: saving and sending allowed, the unattended export on (with no
// file named it has nothing to do), PDF proposed.
void TestVistaPreviaListado::configuracionDefectuosa() {
    QFETCH(QByteArray, contenido);

    if (contenido.isNull())
        QVERIFY(QDir(dir_->path()).mkdir(QFileInfo(configuracion()).fileName()));
    else
        escribir(configuracion(), contenido);
    TVistaPreviaListado v;
    abrir(v);
    QVERIFY(v.PuedeGuardar);
    QVERIFY(v.GenerarPDF);
    QCOMPARE(v.FFichero, QString());

    QString nombre;
    alAbrirseModal<QFileDialog>(
        [&](QFileDialog* d) {
            if (auto* campo = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nombre = campo->text();
            d->reject();
        },
        true);
    pulsar(v, v.SaveReport);
    QCOMPARE(nombre, QStringLiteral("*.PDF"));
    QCOMPARE(avisos_, QStringList());
}

// A settings file that cannot be read is not replaced by one holding only the send's two keys.
void TestVistaPreviaListado::envioConConfiguracionIlegible() {
    QVERIFY(QDir(dir_->path()).mkdir(QFileInfo(configuracion()).fileName()));
    TVistaPreviaListado v;
    abrir(v);
    responderGuardar(3, ruta(QStringLiteral("INFORME")));
    pulsar(v, v.SendMail);

    const QString pdf = ruta(QStringLiteral("INFORME.PDF"));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(avisos_,
             (QStringList{QStringLiteral("Información|Informe guardado en: \n") + pdf,
                          QStringLiteral("Error|No se puede leer el fichero de configuración %1; no se "
                                         "envía el informe.")
                              .arg(QDir::toNativeSeparators(configuracion()))}));
    // No start either: the program that is not there would have been told.
    QVERIFY(QFileInfo(configuracion()).isDir());
}

void TestVistaPreviaListado::exportacionDesatendida_data() {
    QTest::addColumn<QString>("ajustes"); // %1: the case's folder; null: no settings file
    QTest::addColumn<QString>("fichero"); // written; empty for none
    QTest::addColumn<bool>("cerrada");
    QTest::addColumn<QString>("aviso"); // %1: the case's folder

    const QString nombre = QStringLiteral("[Configuracion]\r\nNombreArchivo=%1/L.PDF\r\n");
    QTest::newRow("GenerarPDF 1") << nombre + "GenerarPDF=1\r\n"
                                  << "L.PDF" << true << "";
    QTest::newRow("GenerarPDF ausente") << nombre << "L.PDF" << true << "";
    QTest::newRow("GenerarPDF no numérico") << nombre + "GenerarPDF=sí\r\n"
                                            << "L.PDF" << true << "";
    QTest::newRow("GenerarPDF 0") << nombre + "GenerarPDF=0\r\n"
                                  << "" << false << "";
    // Exported by the HTM filter, the three letters the type is registered under.
    QTest::newRow("HTML") << "[Configuracion]\r\nNombreArchivo=%1/L.HTML\r\n"
                          << "L.HTML" << true << "";
    QTest::newRow("sin fichero de configuración") << QString() << "" << false << "";
    // Deviations, so that the preview never closes as if it had exported when it has not: with no file named
    // it stays open, and an export that fails is told and leaves the report on view.
    QTest::newRow("sin NombreArchivo") << "[Configuracion]\r\nGenerarPDF=1\r\n"
                                       << "" << false << "";
    QTest::newRow("tipo sin exportación")
        << "[Configuracion]\r\nNombreArchivo=%1/L.DOC\r\n"
        << "" << false
        << "Error|No se puede exportar el informe a %1/L.DOC: no hay exportación para ese tipo de fichero.";
    QTest::newRow("sin extensión")
        << "[Configuracion]\r\nNombreArchivo=%1/Lotes\r\n"
        << "" << false
        << "Error|No se puede exportar el informe a %1/Lotes: no hay exportación para ese tipo de fichero.";
    QTest::newRow("no se puede escribir") << "[Configuracion]\r\nNombreArchivo=%1/D.PDF\r\n"
                                          << "" << false << "Error|No se puede escribir el fichero %1/D.PDF";
}

void TestVistaPreviaListado::exportacionDesatendida() {
    QFETCH(QString, ajustes);
    QFETCH(QString, fichero);
    QFETCH(bool, cerrada);
    QFETCH(QString, aviso);

    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("D.PDF")));
    if (!ajustes.isNull())
        escribir(configuracion(), QString(ajustes).replace(QStringLiteral("%1"), dir_->path()).toLatin1());
    TVistaPreviaListado v;
    v.setDocumento(documento_);
    QSignalSpy reloj(v.Timer1, &QTimer::timeout);
    v.show();
    activar(&v);
    // The report is complete from the start, so the timer runs once the window is up.
    QVERIFY(reloj.wait(20000));

    QCOMPARE(!v.isVisible(), cerrada);
    QStringList esperados{QStringLiteral("D.PDF")};
    if (!fichero.isEmpty()) esperados << fichero;
    if (!ajustes.isNull()) esperados << QFileInfo(configuracion()).fileName();
    esperados.sort();
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), esperados);
    if (aviso.isEmpty()) {
        QCOMPARE(avisos_, QStringList());
    } else {
        QCOMPARE(avisos_.size(), 1);
        QVERIFY2(avisos_[0].startsWith(aviso.arg(dir_->path())), qPrintable(avisos_[0]));
    }
    // An unknown type is also told where whoever set up the export looks: the status bar.
    if (aviso.contains(QStringLiteral("no hay exportación")))
        QVERIFY2(v.estado(2).startsWith(QStringLiteral("Tipo de fichero desconocido: ")),
                 qPrintable(v.estado(2)));
}

// The whole road from the listing: laid out page by page into the preview, exported with the page count
// filled in, and the preview gone by itself.
void TestVistaPreviaListado::listadoQueSeExportaYSeCierraSolo() {
    escribir(configuracion(), "[Configuracion]\r\nNombreArchivo=" +
                                  ruta(QStringLiteral("L.PDF")).toLocal8Bit() + "\r\nGenerarPDF=1\r\n");
    bool forzada = false;
    QTimer salvaguarda; // only so that a fault fails the case instead of hanging it
    salvaguarda.setSingleShot(true);
    connect(&salvaguarda, &QTimer::timeout, this, [&] {
        if (auto* v = qobject_cast<TVistaPreviaListado*>(QApplication::activeModalWidget())) {
            forzada = true;
            v->cerrar();
        }
    });
    salvaguarda.start(60000);
    const Informe informe = listado();
    datos_->last();
    alAbrirseModal<TVistaPreviaListado>([](TVistaPreviaListado*) {});
    MostrarVistaPrevia(informe, *datos_);
    QVERIFY(!forzada);

    const QStringList paginas = textoPdf(ruta(QStringLiteral("L.PDF")));
    QCOMPARE(paginas.size(), 3);
    const QRegularExpression pie(QStringLiteral("Página\\s+(\\d+)\\s+de\\s+(\\d+)"));
    for (int p = 0; p < 3; ++p) {
        const auto m = pie.match(paginas[p]);
        QCOMPARE(m.captured(1) + u'/' + m.captured(2), QStringLiteral("%1/3").arg(p + 1));
    }
    QVERIFY(paginas[0].contains(QStringLiteral("L-01")));
    QVERIFY(paginas[0].contains(QStringLiteral("12,50")));
    QVERIFY(paginas[2].contains(QStringLiteral("L-20")));
    QCOMPARE(avisos_, QStringList());
}

void TestVistaPreviaListado::gestorEmails_data() {
    QTest::addColumn<QString>("donde");
    QTest::addColumn<QString>("aviso"); // %1: the program; empty when it starts
    QTest::newRow("indicado") << "indicado"
                              << "";
    QTest::newRow("ajuste de la suite") << "ajuste"
                                        << "";
    QTest::newRow("junto al programa") << "junto"
                                       << "";
    QTest::newRow("no existe") << "no existe"
                               << "Error|No se encuentra el programa de correo electrónico %1.";
    QTest::newRow("no se puede ejecutar")
        << "no ejecutable"
        << "Error|No se puede iniciar el programa de correo electrónico %1.";
}

// The send with NombreArchivo set: exported there without a dialog, recorded, and the e-mail program started
// from the program's folder, wherever it is found.
void TestVistaPreviaListado::gestorEmails() {
    QFETCH(QString, donde);
    QFETCH(QString, aviso);

    QString programa = script();
    TVistaPreviaListado::ProgramaGestorEmails = programa;
    const QString junto = QDir(sysx::programFolder()).filePath(QStringLiteral("Orsenta5_GestorEmails"));
    const auto limpiar = qScopeGuard([&] { QFile::remove(junto); });
    if (donde == QStringLiteral("ajuste")) {
        TVistaPreviaListado::ProgramaGestorEmails.clear();
        escribir(comun_.filePath(QStringLiteral("registro.ini")),
                 "[\\Software\\Kelmora\\Orsenta5 SQL]\r\nGestorEmails=str:" + programa.toLocal8Bit() +
                     "\r\n");
    } else if (donde == QStringLiteral("junto")) {
        TVistaPreviaListado::ProgramaGestorEmails.clear();
        QVERIFY(QFile::copy(script(), junto));
        programa = junto;
    } else if (donde == QStringLiteral("no existe")) {
        programa = ruta(QStringLiteral("no-existe"));
        TVistaPreviaListado::ProgramaGestorEmails = programa;
    } else if (donde == QStringLiteral("no ejecutable")) {
        programa = ruta(QStringLiteral("gestor.txt"));
        escribir(programa, "no es un programa\n");
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner);
        TVistaPreviaListado::ProgramaGestorEmails = programa;
    }
    QCOMPARE(QDir::toNativeSeparators(TVistaPreviaListado::RutaGestorEmails()),
             QDir::toNativeSeparators(programa));

    const QString pdf = ruta(QStringLiteral("L.PDF"));
    const QByteArray ajustes =
        "[Configuracion]\r\nNombreArchivo=" + pdf.toLocal8Bit() + "\r\nGenerarPDF=0\r\n";
    escribir(configuracion(), ajustes);
    TVistaPreviaListado v;
    abrir(v);
    {
        SinDialogos dialogos;
        pulsar(v, v.SendMail);
        QCOMPARE(dialogos.abiertos, 0);
    }

    QCOMPARE(textoPdf(pdf).size(), 3);
    QCOMPARE(leer(configuracion()),
             ajustes + "RutaAdjunto=" + pdf.toLocal8Bit() + "\r\nIndiceFiltroQRDefecto=0\r\n");
    if (aviso.isEmpty()) {
        QTRY_VERIFY(QFile::exists(marca()));
        QCOMPARE(canonica(QString::fromLocal8Bit(leer(marca())).trimmed()), canonica(sysx::programFolder()));
        QCOMPARE(avisos_, QStringList());
    } else {
        QCOMPARE(avisos_, QStringList{aviso.arg(QDir::toNativeSeparators(programa))});
    }
}

// Enter on the proposed name ("*.PDF") saves nothing: the dialog stays for a real name, and nothing is
// left for a later send to attach.
void TestVistaPreviaListado::guardarSinNombre() {
    TVistaPreviaListado v;
    abrir(v);
    bool seQuedo = false;
    alAbrirseModal<QFileDialog>(
        [&](QFileDialog* d) {
            d->setDirectory(dir_->path());
            auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nombre);
            QVERIFY2(nombre->text().startsWith(u'*'), qPrintable(nombre->text()));
            QMetaObject::invokeMethod(d, "accept");
            seQuedo = d->isVisible() && d->result() != QDialog::Accepted;
            d->reject();
        },
        true);
    pulsar(v, v.SaveReport);
    QVERIFY(seQuedo);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(v.FFichero, QString());
    QCOMPARE(avisos_, QStringList());
}

// The save dialog opens in the user's documents folder the first time, then where the user last saved.
void TestVistaPreviaListado::carpetaDelDialogo() {
    report::DialogoFichero::olvidarCarpeta();
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString primera = QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
    TVistaPreviaListado v;
    abrir(v);
    QStringList carpetas;
    for (int vez = 0; vez < 2; ++vez) {
        alAbrirseModal<QFileDialog>(
            [&](QFileDialog* d) {
                carpetas << canonica(d->directory().absolutePath());
                d->selectNameFilter(d->nameFilters().at(2));
                escribirFichero(d, ruta(QStringLiteral("Lotes%1.PDF").arg(vez)));
                QMetaObject::invokeMethod(d, "accept");
            },
            true);
        pulsar(v, v.SaveReport);
    }
    QCOMPARE(carpetas, (QStringList{canonica(primera), canonica(dir_->path())}));
}

// Without permission to save, printing cannot save either: the print dialog offers no file (and a printer
// that makes files is refused with the save's own message); with permission it does.
void TestVistaPreviaListado::imprimirSinPermiso_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<bool>("permitido");
    QTest::newRow("PuedeGuardar=0") << QByteArray("0") << false;
    QTest::newRow("PuedeGuardar=1") << QByteArray("1") << true;
}

void TestVistaPreviaListado::imprimirSinPermiso() {
    QFETCH(QByteArray, valor);
    QFETCH(bool, permitido);
    escribir(configuracion(), "[Configuracion]\r\nPuedeGuardar=" + valor + "\r\nGenerarPDF=0\r\n");
    TVistaPreviaListado v;
    abrir(v);
    QAction* imprimir = nullptr;
    for (QAction* a : v.barraHerramientas()->actions())
        if (a->text() == QStringLiteral("Imprimir")) imprimir = a;
    QVERIFY(imprimir);
    // A file chosen at an earlier print must not carry over to one without permission.
    v.impresora().setOutputFileName(ruta(QStringLiteral("antes.pdf")));
    std::optional<bool> ofreceFichero;
    QString ficheroEnDialogo;
    alAbrirseModal<QPrintDialog>(
        [&](QPrintDialog* d) {
            ofreceFichero = d->testOption(QAbstractPrintDialog::PrintToFile);
            ficheroEnDialogo = d->printer()->outputFileName();
            d->reject();
        },
        true);
    pulsar(v, imprimir);
    QTRY_VERIFY(ofreceFichero.has_value());
    QCOMPARE(*ofreceFichero, permitido);
    QCOMPARE(ficheroEnDialogo.isEmpty(), !permitido);
    QCOMPARE(avisos_, QStringList());

    // What the print is checked against once the dialog is accepted (on a machine with no printer, every
    // printer is Qt's PDF writer, and so refused).
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    QVERIFY(report::impresoraDeFichero(pdf));
    QPrinter fichero;
    fichero.setOutputFileName(ruta(QStringLiteral("x.pdf")));
    QVERIFY(report::impresoraDeFichero(fichero));
}

BRISVANE_UI_TEST_MAIN(TestVistaPreviaListado)
#include "tst_vistaprevialistado.moc"
