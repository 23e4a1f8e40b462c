// Mode 1, the waste control of a freshly manufactured lot: every case runs the whole start-up in process on a
// copy of the demo company, works the real dialog with keys and reads what was left in the database through
// a second attachment after the final commit.
#include "Arranque.h"
#include "EntornoDialogo.h"
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/Principal.h"
#include "comun/Parametros.h"
#include "comun/ServiciosModulo.h"
#include "dialogs/ControlMermas.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBImage.h"
#include "kx/data/kxAvisos.h"
#include "ui/Notices.h"

#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>
#include <functional>

namespace {

// Spanish writes the decimal comma and English the point, so running cases under both shows
// whether figures are read and shown by the locale in force. The tables below keep their figures
// with a point, and numeroLocal turns them into the locale's form.
const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

// Lot 3 (JC-2501, jamón) lies in warehouse 2 on this shelf; warehouse 1 holds no row of it.
const QString kEstanteriaDemo = QStringLiteral("Secadero 3 - Calle C");

// Draws a small ham on a shelf and returns it as PNG bytes, so that aspectoYAyuda can store a
// picture in the database without needing an image file on disk.
QByteArray fotoJamon() {
    QImage img(240, 180, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fondo(0, 0, 0, 180);
    fondo.setColorAt(0, QColor(246, 241, 232));
    fondo.setColorAt(1, QColor(214, 200, 180));
    // A QImage made from a size starts with undefined pixels, so the background has to cover the
    // whole rectangle.
    p.fillRect(img.rect(), fondo);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 110, 70));
    p.drawRoundedRect(QRectF(14, 130, 212, 22), 6, 6);
    QPainterPath jamon;
    jamon.moveTo(36, 124);
    jamon.cubicTo(20, 50, 150, 30, 200, 58);
    jamon.lineTo(214, 70);
    jamon.cubicTo(196, 110, 120, 128, 36, 124);
    p.setBrush(QColor(178, 52, 48));
    p.drawPath(jamon);
    p.setBrush(QColor(246, 232, 214));
    p.drawEllipse(QPointF(206, 64), 9, 7);
    // The painter must be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Acts on the waste-control dialog once it is up, from inside its modal loop, and closes it if the action
// left it open (a failed check returns early) so that the run can end.
void conDialogo(std::function<void(TFormControlMermas*)> accion) {
    // This only registers the action. It has to be called before the run starts, because the run
    // enters the modal loop and does not come back until the dialog is closed.
    alAbrirseModal<TFormControlMermas>(
        [accion](TFormControlMermas* d) {
            // Keys go to the focused control of the active window, as they do on a desktop.
            activar(d);
            accion(d);
        },
        true, 500);
}

// Leaves the control the way a row says: "intro" (Enter), "clic" (a click on Aceptar), "altA" or "esc".
void salir(TFormControlMermas* d, const QString& salida) {
    if (salida == u"intro")
        tecla(Qt::Key_Return);
    else if (salida == u"clic")
        QTest::mouseClick(hijo<TkxButton>(d, "kxButtonAceptar"), Qt::LeftButton);
    else if (salida == u"altA")
        tecla(Qt::Key_A, Qt::AltModifier);
    else
        tecla(Qt::Key_Escape);
}

// A refused value: told, and only once; the dialog stays open with the user in the control, where
// comprobar looks at what it holds; Esc then closes the dialog.
void rechazadoEn(TFormControlMermas* d, QWidget* control, const ContestadorDeCajas& cajas,
                 const std::function<void()>& comprobar) {
    QTRY_VERIFY(!cajas.textos.isEmpty());
    // Time for a second box, if the fault came back.
    QTest::qWait(300);
    QVERIFY(d->isVisible());
    QTRY_COMPARE(d->focusWidget(), control);
    comprobar();
    QApplication::setActiveWindow(d);
    tecla(Qt::Key_Escape);
    QTRY_VERIFY(!d->isVisible());
}

// Replaces the text of an edit by typing. The edit must already have the focus, and the first
// check stops the typing if it has not. A failed check leaves only this helper, not the action
// that called it, though Qt Test still counts the failure.
void escribir(TkxDBEdit* e, const QString& texto) {
    QCOMPARE(enfocado(), e->objectName());
    e->selectAll();
    // keyClicks with an empty string sends no key and would leave the old text selected, so
    // emptying the edit takes a Backspace on the selection.
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, texto);
}

// Puts text into an edit as a paste does: the keys that the edit filters out never get in by typing.
void pegar(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QApplication::clipboard()->setText(texto);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    // Makes sure that the edit took the text whole. Otherwise a case about a wrong value could go
    // on with a value that had been cut or filtered.
    QCOMPARE(e->text(), texto);
}

// Lot 3 as the module's first run leaves it: none of the waste-control data stored, the shelf as it was.
void loteSinTocar(const QString& path) {
    // Read through another attachment, so only committed data counts. COALESCE makes NULL and 0
    // racks the same, while the other five columns must really be NULL.
    const QVariantList lote = TestDb::committedRow(
        path, QStringLiteral("SELECT KILOSFABRICADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, "
                             "FECHAFABRICACION, USUARIOCREACION, COALESCE(PERCHASFABRICADAS, 0) FROM LOTES "
                             "WHERE IDLOTES = 3"));
    QCOMPARE(lote, (QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0.0}));
    // The shelf lives in another table than the lot, so it is checked apart: a run that stored
    // only one of the two would show up here.
    QCOMPARE(TestDb::committedRow(
                 path, QStringLiteral("SELECT ESTANTERIA FROM LOTESALMACEN WHERE LOTE = 3 AND ALMACEN = 2")),
             QVariantList{kEstanteriaDemo});
}

// The attachment of the run under test, seen from another one (the only other user attachment).
QVariant otraConexion(const QString& path) {
    // CURRENT_CONNECTION leaves out the attachment that asks, and the system flag leaves out
    // Firebird's own. FIRST 1 names the right one only while no third attachment is open, so call
    // this before connecting again.
    return TestDb::committed(path, QStringLiteral("SELECT FIRST 1 MON$ATTACHMENT_ID FROM MON$ATTACHMENTS "
                                                  "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                                  "AND MON$SYSTEM_FLAG = 0"));
}

} // namespace

class TestControlMermas : public QObject, public EntornoDialogo {
    Q_OBJECT
    QList<int> temasAyuda;
    bool conectadoAlTerminar = false;

    // Runs the module as the suite starts it in mode 1; the dialog is worked by the action given.
    int arrancar(const QString& path, const QLocale& locale, int almacen, int lote, const QString& porcentaje,
                 const QString& coste, std::function<void(TFormControlMermas*)> accion) {
        // Set before the main form exists, because a default QLocale takes the value in force when
        // it is made. The setting is process-wide and outlives the run, so every run sets its own.
        QLocale::setDefault(locale);
        // Has to come before FormShow, which returns only when the dialog has been dealt with.
        conDialogo(std::move(accion));
        TFormPrincipal p;
        // The arguments go by position: database, user, password, warehouse and lot first, and
        // later the kilos made (1000 in every run), the waste percentage and the cost. Figures are
        // passed in the notation of the locale. Only a path through localhost needs the real
        // password, as embedded Firebird does not check it.
        p.argumentos =
            QStringList{path,
                        QStringLiteral("SYSDBA"),
                        path.contains(QStringLiteral("localhost:")) ? TestDb::serverParams().password
                                                                    : QStringLiteral("x"),
                        QString::number(almacen),
                        QString::number(lote),
                        QStringLiteral("0"),
                        numeroLocal(QStringLiteral("1000"), locale),
                        numeroLocal(porcentaje, locale),
                        numeroLocal(coste, locale),
                        QStringLiteral("3"),
                        QStringLiteral("2"),
                        QStringLiteral("1"),
                        QStringLiteral("1"),
                        QStringLiteral("1"),
                        QStringLiteral("0")};
        // Runs the module from start to end, modal dialog included, and gives the exit code of the
        // run.
        const int codigo = p.FormShow();
        // A run that ends well closes its connection: everything read afterwards was committed by it.
        conectadoAlTerminar = p.IBDBRISVANE->connected();
        return codigo;
    }

private slots:
    void initTestCase() {
        capturarAvisos();
        servicios->mostrarAyuda = [this](TemaAyuda tema) { temasAyuda << int(tema); };
    }
    void init() {
        mensajes.clear();
        temasAyuda.clear();
    }
    void cleanupTestCase() { kxRestaurarAvisos(); }

    void entradaDeMermas_data();
    void entradaDeMermas();
    void loteInexistente_data();
    void loteInexistente();
    void loteSinNumero();
    void fechaTecleada_data();
    void fechaTecleada();
    void entradaIncorrecta_data();
    void entradaIncorrecta();
    void otroUsuarioCambiaElLote_data();
    void otroUsuarioCambiaElLote();
    void conexionPerdida_data();
    void conexionPerdida();
    void aspectoYAyuda();
};

// The figures follow from 1000 kg made and a cost of 2500. Waste kilos are 1000 x percentage / 100
// and waste cost is 2500 x percentage / 100, both to two decimals: 12.3456 % gives 123.456, shown
// as 123.46, and 308.64. With 12.35 % they are 123.5 and 308.75, and with 5 % they are 50 and 125.
void TestControlMermas::entradaDeMermas_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("almacen");
    QTest::addColumn<QString>("porcentaje");
    QTest::addColumn<QString>("coste");
    QTest::addColumn<QString>("estanteriaInicial");
    QTest::addColumn<QString>("kilosMermaInicial");
    QTest::addColumn<QString>("costeMermaInicial");
    // The final figures are what the edits show once the dialog has closed. With guardado set, the
    // kilos must also be what the lot stores.
    QTest::addColumn<QString>("kilosMermaFinal");
    QTest::addColumn<QString>("costeMermaFinal");
    QTest::addColumn<bool>("guardado");
    QTest::addColumn<double>("porcentajeGuardado");
    QTest::addColumn<QString>("estanteriaFinal"); // "-" when the lot has no row in the warehouse

    // Every case runs once per locale, and the prefix keeps the row names apart.
    for (const QLocale& l : {es, en}) {
        const QString n = l == es ? QStringLiteral("es_ES ") : QStringLiteral("en_US ");
        // Starts a row with its locale already in the first column and returns it, so the values
        // that follow must keep the order of the remaining columns.
        auto caso = [&](const char* nombre) -> QTestData& {
            return QTest::newRow(qPrintable(n + QLatin1String(nombre))) << l;
        };
        // The first figures come from the raw percentage; the lot keeps it rounded.
        caso("accepted untouched") << "aceptar" << 2 << "12.3456"
                                   << "2500" << kEstanteriaDemo << "123.46"
                                   << "308.64"
                                   << "123.46"
                                   << "308.64" << true << 12.35 << kEstanteriaDemo;
        // Leaving the percentage edit recomputes from the rounded 12.35.
        caso("Enter through the form") << "recorrer" << 2 << "12.3456"
                                       << "2500" << kEstanteriaDemo << "123.46"
                                       << "308.64"
                                       << "123.5"
                                       << "308.75" << true << 12.35 << "Bodega 2";
        // The new percentage is confirmed with Enter, which leaves the edit and recomputes both
        // figures before the button is pressed.
        caso("percentage typed as 5") << "porcentaje5" << 2 << "12.3456"
                                      << "2500" << kEstanteriaDemo << "123.46"
                                      << "308.64"
                                      << "50"
                                      << "125" << true << 5.0 << kEstanteriaDemo;
        // Same figures as the case before, but the focus never leaves the edit before accepting,
        // so the recomputation has to come from accepting itself.
        caso("percentage typed, Alt+A") << "altA" << 2 << "12.3456"
                                        << "2500" << kEstanteriaDemo << "123.46"
                                        << "308.64"
                                        << "50"
                                        << "125" << true << 5.0 << kEstanteriaDemo;
        // A percentage that needs no rounding: 10 % of 1000 and of 2500 give 100 and 250, the same
        // before and after.
        caso("waste cost of 250") << "aceptar" << 2 << "10"
                                  << "2500" << kEstanteriaDemo << "100"
                                  << "250"
                                  << "100"
                                  << "250" << true << 10.0 << kEstanteriaDemo;
        // An emptied shelf does not wipe the stored one: the row keeps its old text although the
        // dialog was accepted.
        caso("shelf cleared") << "vaciarEstanteria" << 2 << "12.3456"
                              << "2500" << kEstanteriaDemo << "123.46"
                              << "308.64"
                              << "123.46"
                              << "308.64" << true << 12.35 << kEstanteriaDemo;
        // Warehouse 1 has no row for this lot, so the shelf opens empty. The text typed there must
        // neither create a row nor touch the one in warehouse 2, while the lot itself is still
        // saved.
        caso("no warehouse row") << "escribirEstanteria" << 1 << "12.3456"
                                 << "2500" << QString() << "123.46"
                                 << "308.64"
                                 << "123.46"
                                 << "308.64" << true << 12.35 << "-";
        // The edits do show the figures for 5 % when the dialog closes, yet none of it may reach
        // the database. The stored percentage of 0.0 is not looked at, since guardado is false.
        caso("Cancelar") << "cancelar" << 2 << "12.3456"
                         << "2500" << kEstanteriaDemo << "123.46"
                         << "308.64"
                         << "50"
                         << "125" << false << 0.0 << kEstanteriaDemo;
        caso("Esc") << "esc" << 2 << "12.3456"
                    << "2500" << kEstanteriaDemo << "123.46"
                    << "308.64"
                    << "50"
                    << "125" << false << 0.0 << kEstanteriaDemo;
    }
}

void TestControlMermas::entradaDeMermas() {
    QFETCH(QLocale, locale);
    QFETCH(QString, accion);
    QFETCH(int, almacen);
    QFETCH(QString, porcentaje);
    QFETCH(QString, coste);
    QFETCH(QString, estanteriaInicial);
    QFETCH(QString, kilosMermaInicial);
    QFETCH(QString, costeMermaInicial);
    QFETCH(QString, kilosMermaFinal);
    QFETCH(QString, costeMermaFinal);
    QFETCH(bool, guardado);
    QFETCH(double, porcentajeGuardado);
    QFETCH(QString, estanteriaFinal);

    const QString path = suite.fresh();
    const QString sqlLote =
        QStringLiteral("SELECT KILOSFABRICADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, "
                       "FECHAFABRICACION, USUARIOCREACION, PERCHASFABRICADAS, "
                       "PRECIOCOSTELOTE, NUMEROLOTE FROM LOTES WHERE IDLOTES = 3");
    const QString sqlEstanterias =
        QStringLiteral("SELECT LIST(LOTE || ':' || ALMACEN || '=' || COALESCE(ESTANTERIA, '')) FROM "
                       "(SELECT * FROM LOTESALMACEN ORDER BY LOTE, ALMACEN)");
    const QVariantList estanteriasAntes = TestDb::committedRow(path, sqlEstanterias);

    QStringList recorrido;
    bool visto = false;
    const int codigo = arrancar(path, locale, almacen, 3, porcentaje, coste, [&](TFormControlMermas* d) {
        visto = true;
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditLote")->text(), QStringLiteral("JC-2501"));
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditKilosFabricados")->text(), QStringLiteral("1000"));
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditEstanteria")->text(), estanteriaInicial);
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditKilosMerma")->text(), numeroLocal(kilosMermaInicial, locale));
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditCosteMerma")->text(), numeroLocal(costeMermaInicial, locale));
        QCOMPARE(enfocado(), QStringLiteral("kxDBDateTimePicker2"));
        auto hasta = [&](QWidget* destino) {
            for (int i = 0; i < 12 && enfocado() != destino->objectName(); ++i)
                tecla(Qt::Key_Return);
            QCOMPARE(enfocado(), destino->objectName());
        };

        if (accion == u"recorrer") {
            // Enter walks the whole tab order once, skipping the display-only edits, and comes round again.
            for (int i = 0; i < 8; ++i) {
                recorrido << enfocado();
                if (enfocado() == u"kxDBEditEstanteria")
                    escribir(hijo<TkxDBEdit>(d, "kxDBEditEstanteria"), QStringLiteral("Bodega 2"));
                tecla(Qt::Key_Return);
            }
            recorrido << enfocado();
            hasta(hijo<TkxButton>(d, "kxButtonAceptar"));
            tecla(Qt::Key_Space);
        } else if (accion == u"altA") {
            // The mnemonic clicks without leaving the edit: the typed percentage must still count.
            hasta(hijo<TkxDBEdit>(d, "kxDBEditPorMerma"));
            escribir(hijo<TkxDBEdit>(d, "kxDBEditPorMerma"), QStringLiteral("5"));
            tecla(Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(!d->isVisible());
        } else if (accion == u"porcentaje5" || accion == u"cancelar" || accion == u"esc") {
            hasta(hijo<TkxDBEdit>(d, "kxDBEditPorMerma"));
            escribir(hijo<TkxDBEdit>(d, "kxDBEditPorMerma"), QStringLiteral("5"));
            tecla(Qt::Key_Return);
            QCOMPARE(enfocado(), QStringLiteral("kxButtonAceptar"));
            if (accion == u"esc") {
                // Esc works from any control, the edits included.
                tecla(Qt::Key_Up);
                QCOMPARE(enfocado(), QStringLiteral("kxDBEditPorMerma"));
                tecla(Qt::Key_Escape);
            } else if (accion == u"cancelar") {
                QTest::mouseClick(hijo<TkxButton>(d, "kxButtonCancelar"), Qt::LeftButton);
            } else {
                tecla(Qt::Key_Space);
            }
        } else if (accion == u"vaciarEstanteria" || accion == u"escribirEstanteria") {
            hasta(hijo<TkxDBEdit>(d, "kxDBEditEstanteria"));
            escribir(hijo<TkxDBEdit>(d, "kxDBEditEstanteria"),
                     accion == u"vaciarEstanteria" ? QString() : QStringLiteral("Nueva"));
            QCOMPARE(Parametros.EstanteriaLote, hijo<TkxDBEdit>(d, "kxDBEditEstanteria")->text());
            QTest::mouseClick(hijo<TkxButton>(d, "kxButtonAceptar"), Qt::LeftButton);
        } else {
            QTest::mouseClick(hijo<TkxButton>(d, "kxButtonAceptar"), Qt::LeftButton);
        }
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditKilosMerma")->text(), numeroLocal(kilosMermaFinal, locale));
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditCosteMerma")->text(), numeroLocal(costeMermaFinal, locale));
        QVERIFY(!d->isVisible());
    });
    QVERIFY(visto);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(codigo, 0);
    QVERIFY(!conectadoAlTerminar);

    if (accion == u"recorrer")
        QCOMPARE(recorrido, (QStringList{"kxDBDateTimePicker2", "kxDBDateTimePicker1", "kxDBEditPerchas",
                                         "kxDBEditEstanteria", "kxDBEditPorMerma", "kxButtonAceptar",
                                         "kxButtonCancelar", "kxDBEditLote", "kxDBDateTimePicker2"}));

    const QVariantList lote = TestDb::committedRow(path, sqlLote);
    QCOMPARE(lote.size(), 8);
    QCOMPARE(lote[7].toString(), QStringLiteral("JC-2501"));
    QVERIFY(lote[6].isNull()); // the waste cost is only shown
    if (guardado) {
        QCOMPARE(lote[0].toDouble(), 1000.0);
        QCOMPARE(lote[1].toDouble(), porcentajeGuardado);
        QCOMPARE(lote[2].toDouble(), kilosMermaFinal.toDouble());
        QVERIFY(qAbs(lote[3].toDateTime().secsTo(Parametros.FechaInicio)) <= 1);
        QCOMPARE(lote[4].toInt(), 3);
    } else {
        // Not even the pre-filled manufacture date and user survive a cancelled dialog.
        for (int i : {0, 1, 2, 3, 4})
            QVERIFY2(lote[i].isNull(), qPrintable(QString::number(i)));
    }

    const QVariantList estanteria = TestDb::committedRow(
        path, QStringLiteral("SELECT ESTANTERIA FROM LOTESALMACEN WHERE LOTE = 3 AND ALMACEN = ?"),
        {almacen});
    QCOMPARE(estanteria.isEmpty() ? QStringLiteral("-") : estanteria[0].toString(), estanteriaFinal);
    if (estanteriaFinal == kEstanteriaDemo || estanteriaFinal == u"-")
        QCOMPARE(TestDb::committedRow(path, sqlEstanterias), estanteriasAntes);
}

void TestControlMermas::loteInexistente_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("es_ES") << es;
    QTest::newRow("en_US") << en;
}

// A lot that does not exist is told and the run ends with exit code 1 before any dialog; nothing is stored.
// (The dialog came up empty, saying "no existe", and the run ended with 0 as if the lot had been reviewed.)
void TestControlMermas::loteInexistente() {
    QFETCH(QLocale, locale);
    const QString path = suite.fresh();
    const QString sqlLotes = QStringLiteral("SELECT COUNT(*), MAX(IDLOTES) FROM LOTES");
    const QString sqlAlmacen =
        QStringLiteral("SELECT COUNT(*), LIST(COALESCE(ESTANTERIA, '')) FROM LOTESALMACEN");
    const QVariantList lotesAntes = TestDb::committedRow(path, sqlLotes);
    const QVariantList almacenAntes = TestDb::committedRow(path, sqlAlmacen);

    bool visto = false;
    alAbrirseModal<TFormControlMermas>(
        [&](TFormControlMermas* d) {
            visto = true;
            d->reject();
        },
        true, 20);
    QLocale::setDefault(locale);
    TFormPrincipal p;
    p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                      .IdLote = QStringLiteral("999"),
                                      .KilosFabricados = QStringLiteral("1000"),
                                      .PorcentajeMermaEnvasado = numeroLocal(QStringLiteral("12.5"), locale),
                                      .CosteGeneral = QStringLiteral("2500"),
                                      .Modo = QStringLiteral("1")}
                       .lista();
    const int codigo = p.FormShow();
    QTest::qWait(300); // the driver gives up on the dialog that did not come
    QVERIFY(!visto);
    QCOMPARE(codigo, 1);
    QCOMPARE(mensajes, QStringList{QStringLiteral("El lote 999 no existe.")});
    QCOMPARE(TestDb::committedRow(path, sqlLotes), lotesAntes);
    QCOMPARE(TestDb::committedRow(path, sqlAlmacen), almacenAntes);
}

// An emptied lot number is refused at Aceptar with the dialog still open, in Spanish and naming the field;
// once written again the lot is stored.
void TestControlMermas::loteSinNumero() {
    const QString path = suite.fresh();
    bool visto = false;
    ContestadorDeCajas cajas;
    const int codigo =
        arrancar(path, es, 2, 3, QStringLiteral("12.5"), QStringLiteral("2500"), [&](TFormControlMermas* d) {
            visto = true;
            hijo<TkxDBEdit>(d, "kxDBEditEstanteria")->setFocus();
            escribir(hijo<TkxDBEdit>(d, "kxDBEditEstanteria"), QStringLiteral("Nueva"));
            hijo<TkxDBEdit>(d, "kxDBEditLote")->setFocus();
            escribir(hijo<TkxDBEdit>(d, "kxDBEditLote"), QString());
            QTest::mouseClick(hijo<TkxButton>(d, "kxButtonAceptar"), Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(cajas.textos,
                     QStringList{QStringLiteral("El campo \"Lote\" es obligatorio: escriba un valor.")});
            QTRY_COMPARE(d->focusWidget(), static_cast<QWidget*>(hijo<TkxDBEdit>(d, "kxDBEditLote")));
            QApplication::setActiveWindow(d);
            escribir(hijo<TkxDBEdit>(d, "kxDBEditLote"), QStringLiteral("JC-2501B"));
            tecla(Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(!d->isVisible());
        });
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(cajas.textos.size(), 1);
    QCOMPARE(TestDb::committedRow(path, QStringLiteral("SELECT NUMEROLOTE FROM LOTES WHERE IDLOTES = 3")),
             QVariantList{QStringLiteral("JC-2501B")});
    QCOMPARE(TestDb::committedRow(
                 path, QStringLiteral("SELECT ESTANTERIA FROM LOTESALMACEN WHERE LOTE = 3 AND ALMACEN = 2")),
             QVariantList{QStringLiteral("Nueva")});
}

// A value the lot cannot hold: one box naming the field, the user back in it, the dialog open, whether they
// leave the field, click Aceptar or press Alt+A; Esc closes without a word. Nothing is stored either way.
// The expiry date typed over the one shown, as a clerk gets into it (Ctrl+A, Home, End, a click on the
// year) and leaves it (Enter, a click on Aceptar, Alt+A): the date typed is the one stored. A text that is
// no date is told once with the field's name, the user stays in the date and nothing is stored.
void TestControlMermas::fechaTecleada_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso");
    for (const QLocale& l : {es, en})
        for (const char* entrada : {"ctrl+a", "home", "end", "clic"})
            QTest::addRow("%s %s, Enter", l == es ? "es" : "en", entrada) << l << entrada << "intro"
                                                                          << "15/06/2028" << QString();
    QTest::newRow("es ctrl+a, clic Aceptar") << es << "ctrl+a"
                                             << "clic"
                                             << "15/06/2028" << QString();
    QTest::newRow("en ctrl+a, Alt+A") << en << "ctrl+a"
                                      << "altA"
                                      << "15062028" << QString();
    const QString aviso =
        QStringLiteral("\"31/02/2028\" no es una fecha válida para el campo \"Fecha Caducidad\"; "
                       "escriba una fecha como 15/06/2028.");
    for (const char* salida : {"intro", "clic", "altA"})
        QTest::addRow("not a date, %s", salida) << es << "ctrl+a" << salida << "31/02/2028" << aviso;
    QTest::newRow("not a date, Esc") << en << "home"
                                     << "esc"
                                     << "31/02/2028" << QString();
}

void TestControlMermas::fechaTecleada() {
    QFETCH(QLocale, locale);
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QFETCH(QString, texto);
    QFETCH(QString, aviso);
    const QString path = suite.fresh();
    const QVariant antes =
        TestDb::committed(path, QStringLiteral("SELECT FECHACADUCIDAD FROM LOTES WHERE IDLOTES = 3"));
    bool visto = false;
    ContestadorDeCajas cajas;
    const int codigo = arrancar(
        path, locale, 2, 3, QStringLiteral("10"), QStringLiteral("2500"), [&](TFormControlMermas* d) {
            visto = true;
            TkxDBDateTimePicker* fecha = hijo<TkxDBDateTimePicker>(d, "kxDBDateTimePicker2");
            QCOMPARE(enfocado(), fecha->objectName());
            if (entrada == u"ctrl+a")
                tecla(Qt::Key_A, Qt::ControlModifier);
            else if (entrada == u"home")
                tecla(Qt::Key_Home);
            else if (entrada == u"end")
                tecla(Qt::Key_End);
            else {
                auto* texto = fecha->findChild<QLineEdit*>();
                QTest::mouseClick(texto, Qt::LeftButton, {},
                                  QPoint(texto->width() * 3 / 4, texto->height() / 2));
            }
            for (const QChar c : texto)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            salir(d, salida);
            if (!aviso.isEmpty()) {
                rechazadoEn(d, fecha, cajas, [&] { QCOMPARE(fecha->date(), antes.toDate()); });
                return;
            }
            if (salida == u"intro") QTest::mouseClick(hijo<TkxButton>(d, "kxButtonAceptar"), Qt::LeftButton);
            QTRY_VERIFY(!d->isVisible());
        });
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(cajas.textos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    QCOMPARE(mensajes, QStringList());
    const QVariant despues =
        TestDb::committed(path, QStringLiteral("SELECT FECHACADUCIDAD FROM LOTES WHERE IDLOTES = 3"));
    if (aviso.isEmpty() && salida != u"esc")
        QCOMPARE(despues.toDate(), QDate(2028, 6, 15));
    else
        QCOMPARE(despues, antes);
}

// A value the lot cannot hold: one box naming the field, the user back in it, the dialog open, whether they
// leave the field, click Aceptar or press Alt+A; Esc closes without a word. Nothing is stored either way.
void TestControlMermas::entradaIncorrecta_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("salida"); // "intro", "clic", "altA", "esc"
    QTest::addColumn<QString>("aviso");
    const QString letras = QStringLiteral("\"abc\" no es un valor válido para el campo \"% Merma\".");
    const QString rango = QStringLiteral("El valor del campo \"% Merma\" debe estar entre 0 y 100.");
    const QString perchas = QStringLiteral("El campo \"Perchas Fabricadas\" no admite valores negativos.");
    const QString euro = QStringLiteral("El campo \"Estantería\" contiene el carácter \"€\", que la base de "
                                        "datos no puede guardar. Escríbalo de otra forma.");
    // Five wrong values by three ways out give fifteen rows, and the way out must make no
    // difference to the text of the box.
    for (const QString& salida : {QStringLiteral("intro"), QStringLiteral("clic"), QStringLiteral("altA")}) {
        const QByteArray s = salida.toLatin1();
        QTest::newRow("letters in % " + s) << es << "kxDBEditPorMerma"
                                           << "abc" << salida << letras;
        // This text does read as a number, so the complaint is about the range from 0 to 100 and
        // not about an invalid value.
        QTest::newRow("1e20 % " + s) << en << "kxDBEditPorMerma"
                                     << "1e20" << salida << rango;
        QTest::newRow("150 % " + s) << es << "kxDBEditPorMerma"
                                    << "150" << salida << rango;
        QTest::newRow("negative racks " + s) << en << "kxDBEditPerchas"
                                             << "-3" << salida << perchas;
        QTest::newRow("euro in the shelf " + s) << es << "kxDBEditEstanteria"
                                                << "Bodega €" << salida << euro;
    }
    // An empty aviso means that no box at all is expected.
    QTest::newRow("letters in %, Esc") << es << "kxDBEditPorMerma"
                                       << "abc"
                                       << "esc" << QString();
    QTest::newRow("euro in the shelf, Esc") << es << "kxDBEditEstanteria"
                                            << "Bodega €"
                                            << "esc" << QString();
}

void TestControlMermas::entradaIncorrecta() {
    QFETCH(QLocale, locale);
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(QString, salida);
    QFETCH(QString, aviso);
    const QString path = suite.fresh();
    bool visto = false;
    ContestadorDeCajas cajas;
    const int codigo = arrancar(path, locale, 2, 3, QStringLiteral("10"), QStringLiteral("2500"),
                                [&](TFormControlMermas* d) {
                                    visto = true;
                                    auto* e = hijo<TkxDBEdit>(d, control);
                                    QVERIFY(e);
                                    e->setFocus();
                                    pegar(e, texto);
                                    salir(d, salida);
                                    if (salida == u"esc") {
                                        QTRY_VERIFY(!d->isVisible());
                                        return;
                                    }
                                    // Still there to be mended.
                                    rechazadoEn(d, e, cajas, [&] { QCOMPARE(e->text(), texto); });
                                });
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(cajas.textos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    QCOMPARE(mensajes, QStringList());
    loteSinTocar(path);
}

// Two runs on the same lot: the other one accepted first (committed), or is storing it right now
// (uncommitted). Accepting here must not undo the other's work: the run ends with one Spanish message and
// the lot as the other left it.
void TestControlMermas::otroUsuarioCambiaElLote_data() {
    QTest::addColumn<bool>("pendiente");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("committed meanwhile")
        << false << QStringLiteral("Otro usuario ha modificado este registro");
    QTest::newRow("being stored now")
        << true << QStringLiteral("Otro usuario está modificando este registro");
}

void TestControlMermas::otroUsuarioCambiaElLote() {
    QFETCH(bool, pendiente);
    QFETCH(QString, aviso);
    const QString path = suite.fresh();
    fb::Attachment otro = TestDb::connect(path);
    fb::Transaction tr(otro);
    bool visto = false;
    const int codigo =
        arrancar(path, es, 2, 3, QStringLiteral("10"), QStringLiteral("2500"), [&](TFormControlMermas* d) {
            visto = true;
            fb::Statement st(tr,
                             QStringLiteral("UPDATE LOTES SET PERCHASFABRICADAS = 9, KILOSFABRICADOS = 800 "
                                            "WHERE IDLOTES = 3"));
            st.execute(tr);
            if (!pendiente) tr.commit();
            hijo<TkxDBEdit>(d, "kxDBEditPerchas")->setFocus();
            escribir(hijo<TkxDBEdit>(d, "kxDBEditPerchas"), QStringLiteral("4"));
            hijo<TkxDBEdit>(d, "kxDBEditEstanteria")->setFocus();
            escribir(hijo<TkxDBEdit>(d, "kxDBEditEstanteria"), QStringLiteral("Nueva"));
            QTest::mouseClick(hijo<TkxButton>(d, "kxButtonAceptar"), Qt::LeftButton);
        });
    if (pendiente) tr.commit();
    QVERIFY(visto);
    QCOMPARE(codigo, 1);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.front().startsWith(aviso), qPrintable(mensajes.front()));
    QCOMPARE(TestDb::committedRow(path, QStringLiteral("SELECT PERCHASFABRICADAS, KILOSFABRICADOS, "
                                                       "USUARIOCREACION FROM LOTES WHERE IDLOTES = 3")),
             (QVariantList{9, 800.0, QVariant()}));
    QCOMPARE(TestDb::committedRow(
                 path, QStringLiteral("SELECT ESTANTERIA FROM LOTESALMACEN WHERE LOTE = 3 AND ALMACEN = 2")),
             QVariantList{kEstanteriaDemo});
}

// The connection dies with the dialog open (the attachment is shut down from another one, as a server
// restart or a cut network would): Aceptar and Cancelar alike end the run with exit code 1 and one Spanish
// message, and nothing is half-written.
void TestControlMermas::conexionPerdida_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("aceptar");
    // Both kinds of connection are tried with both buttons, which gives four rows.
    for (bool server : {false, true}) {
        const QByteArray n = server ? "server, " : "embedded, ";
        QTest::newRow(n + "Aceptar") << server << true;
        QTest::newRow(n + "Cancelar") << server << false;
    }
}

void TestControlMermas::conexionPerdida() {
    QFETCH(bool, server);
    QFETCH(bool, aceptar);
    const QString path = server ? suite.freshOnServer() : suite.fresh();
    if (path.isEmpty()) QSKIP("no Firebird server on localhost");
    ui::resetConnectionLoss();
    bool visto = false;
    const int codigo =
        arrancar(path, es, 2, 3, QStringLiteral("10"), QStringLiteral("2500"), [&](TFormControlMermas* d) {
            visto = true;
            const QVariant id = otraConexion(path);
            QVERIFY(id.isValid());
            fb::Attachment otro = TestDb::connect(path);
            fb::Transaction tr(otro);
            fb::Statement st(tr, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"));
            st.execute(tr, {id});
            tr.commit();
            hijo<TkxDBEdit>(d, "kxDBEditPerchas")->setFocus();
            escribir(hijo<TkxDBEdit>(d, "kxDBEditPerchas"), QStringLiteral("4"));
            QTest::mouseClick(aceptar ? static_cast<QWidget*>(hijo<TkxButton>(d, "kxButtonAceptar"))
                                      : hijo<TkxButton>(d, "kxButtonCancelar"),
                              Qt::LeftButton);
        });
    QVERIFY(visto);
    QCOMPARE(codigo, 1);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.front().startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos")),
             qPrintable(mensajes.front()));
    loteSinTocar(path);
    ui::resetConnectionLoss();
}

void TestControlMermas::aspectoYAyuda() {
    const QString path = suite.fresh();
    TestDb::execute(path, QStringLiteral("UPDATE ARTICULOS SET FOTO = ? WHERE IDARTICULOS = 1"),
                    {fotoJamon()});
    bool visto = false;
    arrancar(path, es, 2, 3, QStringLiteral("12.5"), QStringLiteral("2500"), [&](TFormControlMermas* d) {
        visto = true;
        QCOMPARE(d->windowTitle(), QStringLiteral(" Inserción de datos para el Control de Mermas"));
        QCOMPARE(d->size(), QSize(673, 421));
        QVERIFY(!hijo<TkxDBImage>(d, "kxDBImageFoto")->picture().isNull());
        QCOMPARE(hijo<TkxDBDateTimePicker>(d, "kxDBDateTimePicker2")->text(), QStringLiteral(" 31/03/2027"));
        QVERIFY(hijo<QLabel>(d, "LabelArticulo")->text().contains(QStringLiteral("JAM-CEBO")));
        // The focused edit names itself: its label turns bold.
        QVERIFY(hijo<QLabel>(d, "LabelFechaCaducidad")->font().bold());
        QVERIFY(!hijo<QLabel>(d, "LabelPerchas")->font().bold());
        QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
        d->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/controlmermas.png"));
        // F1 is seen by the form wherever the focus is; the help button does the same.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_F1);
        QTest::mouseClick(hijo<TkxBoton>(d, "kxBoton1"), Qt::LeftButton);
        QCOMPARE(enfocado(), QStringLiteral("kxDBDateTimePicker1"));
        tecla(Qt::Key_Escape);
    });
    QVERIFY(visto);
    QCOMPARE(temasAyuda, (QList<int>{3, 3}));
}

// The class is declared in this source and not in a header, so the moc output has to be included
// after it.
BRISVANE_UI_TEST_MAIN(TestControlMermas)
#include "tst_controlmermas.moc"
