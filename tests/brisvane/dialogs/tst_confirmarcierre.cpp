// Mode 2, packaging runs and lot closing: every case runs the whole start-up in process on a copy of the demo
// company, opens the browser on article 1 (JAM-CEBO, double stock), works the confirmation dialog with keys
// on lot 3 (JC-2501, warehouse 2) and reads what was left in the database through a second attachment.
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
#include "dialogs/ActualizarCostos.h"
#include "dialogs/ActualizarCostosProductoVenta.h"
#include "dialogs/CierreLotes.h"
#include "dialogs/ConfirmarCierre.h"
#include "dialogs/SeleccionSeriePartes.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "ui/GroupBox.h"
#include "ui/Notices.h"
#include "ui/RadioGroup.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <deque>
#include <functional>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

constexpr int kLote = 3;

// Types into the focused edit, replacing what it shows, and leaves it with Enter as the user does.
void teclear(const QString& campo, const QString& texto) {
    QCOMPARE(enfocado(), campo);
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(e);
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

const QString kCerrarLote =
    QStringLiteral("Una vez cerrado el Lote no podrá ser modificado, ¿Desea Continuar?");
const QString kSalirDeLosCostes =
    QStringLiteral("El lote ya está cerrado. Si sale ahora no se actualizará el "
                   "coste ni se dará de baja la merma. ¿Desea salir?");

// The cost update that follows a closing is left with Salir (and Yes to its question): these cases are about
// the closing itself.
void salirDeLosCostes() {
    alAbrirseModal<TFormActualizarCostos>([](TFormActualizarCostos* f) { f->reject(); });
}

QVariantList lote(const QString& path) {
    return TestDb::committedRow(path,
                                QStringLiteral("SELECT KILOSMERMAENVASADO, PORCENTAJEMERMAENVASADO, "
                                               "KILOSFINALESMERMA, PORCENTAJEMERMAFINAL, LOTECERRADOSN, "
                                               "DISPONIBLE, USUARIOCIERRE, FECHACIERRELOTE "
                                               "FROM LOTES WHERE IDLOTES = ?"),
                                {kLote});
}

double numero(const QVariant& v) {
    return v.isValid() ? v.toDouble() : std::nan("");
}

} // namespace

class TestConfirmarCierre : public QObject, public EntornoDialogo {
    Q_OBJECT
    std::deque<bool> respuestas; // answers to the questions, in order; Yes when none is left
    QStringList preguntas;

    // The demo company with the module installed (a first run without a dialog) and lot 3 as the case needs
    // it: kf kilos manufactured, the given stock in warehouse 2, nothing packaged and nothing closed.
    QString preparar(double kf, double stock1, double stock2) {
        const QString path = suite.fresh();
        if (arrancar(path, es, 0, 5, {}) != 0) return {};
        TestDb::execute(
            path,
            QStringLiteral("UPDATE LOTES SET KILOSFABRICADOS = ?, KILOSFINALESMERMA = 0, LOTECERRADOSN = 0, "
                           "KILOSMERMAENVASADO = 0, PORCENTAJEMERMAENVASADO = 0, "
                           "FECHAFABRICACION = '2025-02-12' WHERE IDLOTES = ?"),
            {kf, kLote});
        TestDb::execute(path,
                        QStringLiteral("UPDATE LOTESALMACEN SET CANTIDADSTOCK1 = ?, CANTIDADSTOCK2 = ? "
                                       "WHERE LOTE = ? AND ALMACEN = 2"),
                        {stock1, stock2, kLote});
        return path;
    }

    // Runs the module in the given mode (2: the browser of article 1 from warehouse 2) with the browser
    // worked by accion.
    int arrancar(const QString& path, const QLocale& locale, int verKilosPesados, int modo,
                 std::function<void(TFormCierreLotes*)> accion) {
        QLocale::setDefault(locale);
        if (accion)
            alAbrirseModal<TFormCierreLotes>(
                [accion](TFormCierreLotes* b) {
                    activar(b);
                    accion(b);
                },
                true, 500);
        TFormPrincipal p;
        p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                          .ClaveBD = path.contains(QStringLiteral("localhost:"))
                                                         ? TestDb::serverParams().password
                                                         : QStringLiteral("x"),
                                          .IdArticulo = QStringLiteral("1"),
                                          .Modo = QString::number(modo),
                                          .VerKilosPesados = QString::number(verKilosPesados)}
                           .lista();
        return p.FormShow();
    }

    // From the browser, opens the confirmation on lot 3 with the button of tag (Alt+A adds, Alt+C closes) and
    // works it with accion; the dialog is closed afterwards if the action left it open.
    void enLote(TFormCierreLotes* b, int tag, std::function<void(TFormConfirmarCierre*)> accion) {
        QVERIFY(b->Componentes().tCierresLotes->locate(QStringLiteral("IDLOTES"), kLote));
        alAbrirseModal<TFormConfirmarCierre>(
            [accion](TFormConfirmarCierre* d) {
                activar(d);
                accion(d);
            },
            true, 500);
        alt(tag == 1 ? Qt::Key_A : Qt::Key_C);
        activar(b);
    }

private slots:
    void initTestCase() {
        capturarAvisos();
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            mensajes << text;
        };
        ui::noticeHooks().ask = [this](const QString&, const QString& text, bool) {
            preguntas << text;
            if (respuestas.empty()) return true;
            const bool r = respuestas.front();
            respuestas.pop_front();
            return r;
        };
        servicios->mostrarAyuda = [](TemaAyuda) {};
    }
    void init() {
        mensajes.clear();
        preguntas.clear();
        respuestas.clear();
    }
    void cleanupTestCase() {
        kxRestaurarAvisos();
        ui::restoreNoticeHooks();
    }

    void envasado_data();
    void envasado();
    void dosEnvasados();
    void cierre_data();
    void cierre();
    void cierreRechazadoYSalir();
    void loteCerradoSoloConsulta();
    void borrarEnvasadoAntesDeCerrar();
    void loteCerradoPorOtroUsuario();
    void envasadoConLoteBloqueado();
    void cadenaCompleta();
    void cierreTrasRechazo_data();
    void cierreTrasRechazo();
    void cierreSinTerminarSeCompleta();
    void listaTrasCadaConfirmacion();
    void envasadoMayorQueLoFabricado();
    // Last: a lost connection ends every event loop of the process.
    void conexionPerdidaEnElHistorico();
};

// One packaging run typed with keys: Enter in "% Merma" works out the kilos, Enter in "Merma" the percentage.
void TestConfirmarCierre::envasado_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("campo"); // where the waste is typed
    QTest::addColumn<QString>("valor");
    QTest::addColumn<double>("kilosFabricados");
    QTest::addColumn<double>("porcentaje"); // stored on the run
    QTest::addColumn<double>("merma");
    QTest::addColumn<QVariant>("porcentajeLote");
    for (const QLocale& l : {es, en}) {
        const QString n = l == es ? QStringLiteral("es") : QStringLiteral("en");
        QTest::newRow(qPrintable(n + QStringLiteral(" 2 %"))) << l << "kxDBEdit3"
                                                              << "2" << 1000.0 << 2.0 << 2.0 << QVariant(0.2);
        QTest::newRow(qPrintable(n + QStringLiteral(" 3 kg")))
            << l << "kxDBEdit4"
            << "3" << 1000.0 << 3.0 << 3.0 << QVariant(0.3);
        QTest::newRow(qPrintable(n + QStringLiteral(" 2.5 %")))
            << l << "kxDBEdit3"
            << "2.5" << 1000.0 << 2.5 << 2.5 << QVariant(0.25);
    }
    // Without kilos manufactured there is no percentage of them: nothing is divided by zero. The database's
    // own update rule stores an empty percentage as 0.
    QTest::newRow("no kilos manufactured") << es << "kxDBEdit3"
                                           << "2" << 0.0 << 2.0 << 2.0 << QVariant(0.0);
}

void TestConfirmarCierre::envasado() {
    QFETCH(QLocale, locale);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(double, kilosFabricados);
    QFETCH(double, porcentaje);
    QFETCH(double, merma);
    QFETCH(QVariant, porcentajeLote);
    const QString path = preparar(kilosFabricados, 10, 500);
    const int codigo = arrancar(path, locale, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 1, [&](TFormConfirmarCierre* d) {
            QVERIFY(hijo<ui::GroupBox>(d, "GroupBoxEnvasado")->isEnabled());
            QVERIFY(!hijo<ui::GroupBox>(d, "GroupBoxCierre")->isEnabled());
            QCOMPARE(enfocado(), QStringLiteral("kxDBDateTimePickerFechaEnvasado"));
            tecla(Qt::Key_Return);
            teclear(QStringLiteral("kxDBEditPerchas"), QStringLiteral("12"));
            // Enter in "Merma" before anything was weighed changes nothing.
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            teclear(QStringLiteral("kxDBEdit4"), QStringLiteral("3"));
            QCOMPARE(hijo<TkxIBDataSet>(d, "tLotesEnvasados")
                         ->fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO"))
                         .asFloat(),
                     0.0);
            tecla(Qt::Key_Up, Qt::NoModifier);
            tecla(Qt::Key_Up, Qt::NoModifier);
            tecla(Qt::Key_Up, Qt::NoModifier);
            teclear(QStringLiteral("kxDBEdit1"), QStringLiteral("100"));
            if (campo == u"kxDBEdit4") tecla(Qt::Key_Return);
            teclear(campo, numeroLocal(valor, locale));
            alt(Qt::Key_D); // Secadero
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Secadero 2"));
            alt(Qt::Key_C);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(mensajes, QStringList());
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    const QVariantList run = TestDb::committedRow(
        path,
        QStringLiteral("SELECT PERCHAS, KILOSPESADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, SECADERO "
                       "FROM LOTESENVASADOS WHERE LOTE = ?"),
        {kLote});
    QCOMPARE(run, (QVariantList{12.0, 100.0, porcentaje, merma, QStringLiteral("Secadero 2")}));
    const QVariantList l = lote(path);
    QCOMPARE(l.at(0).toDouble(), merma);
    QCOMPARE(l.at(1), porcentajeLote);
    QCOMPARE(l.at(4).toInt(), 0); // still open
}

// Two runs with 2 and 3 kilos of waste on a lot of 200 kilos leave 5 kilos and 2.5 % on the lot.
void TestConfirmarCierre::dosEnvasados() {
    const QString path = preparar(200, 10, 200);
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        for (const QString& merma : {QStringLiteral("2"), QStringLiteral("3")}) {
            enLote(b, 1, [&](TFormConfirmarCierre*) {
                alt(Qt::Key_K);
                teclear(QStringLiteral("kxDBEdit1"), QStringLiteral("90"));
                tecla(Qt::Key_Return);
                teclear(QStringLiteral("kxDBEdit4"), merma);
                alt(Qt::Key_C);
            });
        }
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(
        TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LOTESENVASADOS WHERE LOTE = 3")).toInt(),
        2);
    const QVariantList l = lote(path);
    QCOMPARE(l.at(0).toDouble(), 5.0);
    QCOMPARE(l.at(1).toDouble(), 2.5);
}

// What a closing stores, by the lot's progress: weighed at packaging, stock left, stock used up, stock below
// zero; and the availability from the run's warehouse.
void TestConfirmarCierre::cierre_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("verKilosPesados");
    QTest::addColumn<double>("stock1");
    QTest::addColumn<double>("stock2");
    QTest::addColumn<double>("pesado");
    QTest::addColumn<double>("mermaFinal");
    QTest::addColumn<double>("porcentajeFinal");
    QTest::addColumn<int>("disponible");
    for (const QLocale& l : {es, en}) {
        const QString n = l == es ? QStringLiteral("es ") : QStringLiteral("en ");
        QTest::newRow(qPrintable(n + QStringLiteral("weighed 95")))
            << l << 1 << 3.0 << 20.0 << 95.0 << 5.0 << 5.0 << 1;
        QTest::newRow(qPrintable(n + QStringLiteral("stock 20 left")))
            << l << 0 << 3.0 << 20.0 << 0.0 << 20.0 << 20.0 << 1;
        QTest::newRow(qPrintable(n + QStringLiteral("stock 0")))
            << l << 0 << 0.0 << 0.0 << 0.0 << 100.0 << 0.0 << 0;
        QTest::newRow(qPrintable(n + QStringLiteral("stock below 0")))
            << l << 0 << 0.0 << -5.0 << 0.0 << 100.0 << 0.0 << 1;
    }
    QTest::newRow("pieces left, no kilos") << es << 0 << 5.0 << 0.0 << 0.0 << 100.0 << 0.0 << 1;
}

void TestConfirmarCierre::cierre() {
    QFETCH(QLocale, locale);
    QFETCH(int, verKilosPesados);
    QFETCH(double, stock1);
    QFETCH(double, stock2);
    QFETCH(double, pesado);
    QFETCH(double, mermaFinal);
    QFETCH(double, porcentajeFinal);
    QFETCH(int, disponible);
    const QString path = preparar(100, stock1, stock2);
    if (pesado > 0)
        TestDb::execute(
            path,
            QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, "
                           "KILOSPESADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO) "
                           "VALUES (GEN_ID(GENIDLOTESENVASADOS, 1), ?, '2025-06-01', 10, ?, 0, 0)"),
            {kLote, pesado});
    const QDate hoy = QDate::currentDate();
    const int codigo = arrancar(path, locale, verKilosPesados, 2, [&](TFormCierreLotes* b) {
        enLote(b, 2, [&](TFormConfirmarCierre* d) {
            QVERIFY(hijo<ui::GroupBox>(d, "GroupBoxCierre")->isEnabled());
            QVERIFY(!hijo<ui::GroupBox>(d, "GroupBoxEnvasado")->isEnabled());
            QCOMPARE(enfocado(), QStringLiteral("kxDBDateTimePickerFechaCierre"));
            QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditKilosMerma")->text(),
                     QLocale().toString(mermaFinal, 'f', 2));
            salirDeLosCostes();
            alt(Qt::Key_C);
            QVERIFY(!d->isVisible());
        });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(preguntas, (QStringList{kCerrarLote, kSalirDeLosCostes}));
    const QVariantList l = lote(path);
    QCOMPARE(numero(l.at(2)), mermaFinal);
    QCOMPARE(numero(l.at(3)), porcentajeFinal);
    QCOMPARE(l.at(4).toInt(), 1);
    QCOMPARE(l.at(5).toInt(), disponible);
    QCOMPARE(l.at(6).toInt(), 3);
    QCOMPARE(l.at(7).toDateTime().date(), hoy);
}

// Declining the closing question writes nothing and keeps the dialog; Salir then leaves no closing date.
void TestConfirmarCierre::cierreRechazadoYSalir() {
    const QString path = preparar(100, 1, 20);
    respuestas = {false};
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 2, [&](TFormConfirmarCierre* d) {
            alt(Qt::Key_C);
            QVERIFY(d->isVisible());
            alt(Qt::Key_S);
            QVERIFY(!d->isVisible());
        });
        QVERIFY(!b->Componentes().tCierresLotes->isEditing());
        // The close box does the same as Salir.
        enLote(b, 2, [&](TFormConfirmarCierre* d) { d->close(); });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(preguntas.size(), 1);
    const QVariantList l = lote(path);
    QCOMPARE(l.at(4).toInt(), 0);
    QVERIFY(!l.at(7).isValid());
}

// A closed lot opens for a look only, with either button; its packaging history still takes F8.
void TestConfirmarCierre::loteCerradoSoloConsulta() {
    const QString path = preparar(100, 1, 20);
    TestDb::execute(
        path, QStringLiteral("UPDATE LOTES SET LOTECERRADOSN = 1, KILOSFINALESMERMA = 20, "
                             "PORCENTAJEMERMAFINAL = 20, FECHACIERRELOTE = '2025-10-01' WHERE IDLOTES = 3"));
    for (const int kilos : {4, 6})
        TestDb::execute(
            path,
            QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, "
                           "KILOSPESADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO) "
                           "VALUES (GEN_ID(GENIDLOTESENVASADOS, 1), 3, '2025-06-01', 10, 80, 0, ?)"),
            {kilos});
    // The closing has no cost nor write-off: " &Cerrar Lote" offers to complete it first; not now.
    respuestas = {false};
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        // Closed lots are listed under "Todos".
        QTest::mouseClick(hijo<ui::RadioGroup>(b, "RadioGroupVer")->button(2), Qt::LeftButton);
        for (const int tag : {1, 2}) {
            enLote(b, tag, [&](TFormConfirmarCierre* d) {
                QVERIFY(d->SoloConsulta());
                QVERIFY(!hijo<ui::GroupBox>(d, "GroupBoxCierre")->isEnabled());
                QVERIFY(!hijo<ui::GroupBox>(d, "GroupBoxEnvasado")->isEnabled());
                QVERIFY(!hijo<QFrame>(d, "PanelTitulo")->isEnabled());
                QVERIFY(!hijo<TkxIBDataSet>(d, "tLotesEnvasados")->isEditing());
                QVERIFY(!b->Componentes().tCierresLotes->isEditing());
                // Neither confirmation can be reached.
                alt(Qt::Key_C);
                QVERIFY(d->isVisible());
                if (tag == 2) {
                    hijo<TkxDBGrid>(d, "kxDBGridHistorico")->setFocus();
                    QCOMPARE(hijo<TkxIBQuery>(d, "qLotesEnvasados")->recordCount(), 2);
                    tecla(Qt::Key_F8);
                    QCOMPARE(hijo<TkxIBQuery>(d, "qLotesEnvasados")->recordCount(), 1);
                }
                tecla(Qt::Key_Escape);
            });
        }
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, (QStringList{QStringLiteral("¡¡ El Lote ya ha sido Cerrado !!"),
                                    QStringLiteral("¡¡ El Lote ya ha sido Cerrado !!")}));
    QCOMPARE(
        preguntas,
        (QStringList{QStringLiteral("El cierre del lote JC-2501 no se terminó: faltan el coste y "
                                    "la baja de la merma.\nLa merma de 20,00 kilos saldrá del almacén SEC - "
                                    "Secaderos y Bodegas.\n¿Desea completarlo ahora?"),
                     QStringLiteral("¿Deseas Eliminar la Línea Seleccionada?")}));
    QCOMPARE(
        TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LOTESENVASADOS WHERE LOTE = 3")).toInt(),
        1);
    const QVariantList l = lote(path);
    QCOMPARE(l.at(2).toDouble(), 20.0);
    QCOMPARE(l.at(4).toInt(), 1);
    QCOMPARE(l.at(7).toDateTime().date(), QDate(2025, 10, 1));
}

// F8 in the closing dialog: the database recomputes the lot's packaging waste, and the closing that follows
// keeps what it computed instead of writing the row's old figures back.
void TestConfirmarCierre::borrarEnvasadoAntesDeCerrar() {
    const QString path = preparar(100, 1, 20);
    for (const int kilos : {4, 6})
        TestDb::execute(
            path,
            QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, "
                           "KILOSPESADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO) "
                           "VALUES (GEN_ID(GENIDLOTESENVASADOS, 1), 3, '2025-06-01', 10, 80, 0, ?)"),
            {kilos});
    TestDb::execute(path,
                    QStringLiteral("UPDATE LOTES SET KILOSMERMAENVASADO = 10, PORCENTAJEMERMAENVASADO = 10 "
                                   "WHERE IDLOTES = 3"));
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 2, [&](TFormConfirmarCierre* d) {
            // The closing date typed first survives the re-reading.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20/11/2026"));
            hijo<TkxDBGrid>(d, "kxDBGridHistorico")->setFocus();
            tecla(Qt::Key_F8);
            QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditMermaEnvasado")->text(), QStringLiteral("6,00"));
            salirDeLosCostes();
            alt(Qt::Key_C);
            QVERIFY(!d->isVisible());
        });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    // No conflict with the row's own recomputed figures.
    QCOMPARE(mensajes, QStringList());
    const QVariantList l = lote(path);
    QCOMPARE(l.at(0).toDouble(), 6.0);
    QCOMPARE(l.at(1).toDouble(), 6.0);
    QCOMPARE(l.at(4).toInt(), 1);
    QCOMPARE(l.at(7).toDateTime().date(), QDate(2026, 11, 20));
}

// Another user closes the lot while this browser still lists it open: neither button can change it any more.
// Through the server, as two users work.
void TestConfirmarCierre::loteCerradoPorOtroUsuario() {
    const QString base = suite.freshOnServer();
    if (base.isEmpty()) QSKIP("no server on localhost");
    QCOMPARE(arrancar(base, es, 0, 5, {}), 0);
    TestDb::execute(
        base, QStringLiteral("UPDATE LOTES SET KILOSFABRICADOS = 100, LOTECERRADOSN = 0 WHERE IDLOTES = 3"));
    const int codigo = arrancar(base, es, 0, 2, [&](TFormCierreLotes* b) {
        TestDb::execute(base, QStringLiteral("UPDATE LOTES SET LOTECERRADOSN = 1, KILOSFINALESMERMA = 7, "
                                             "FECHACIERRELOTE = '2025-10-01' WHERE IDLOTES = 3"));
        const auto soloConsulta = [&](TFormConfirmarCierre* d) {
            QVERIFY(d->SoloConsulta());
            QVERIFY(!b->Componentes().tCierresLotes->isEditing());
            tecla(Qt::Key_Escape);
        };
        enLote(b, 2, soloConsulta);
        // The list is read again afterwards: a closed lot is no longer among the pending ones.
        QVERIFY(!b->Componentes().tCierresLotes->locate(QStringLiteral("IDLOTES"), kLote));
        QTest::mouseClick(hijo<ui::RadioGroup>(b, "RadioGroupVer")->button(2), Qt::LeftButton);
        enLote(b, 1, soloConsulta);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes.count(QStringLiteral("¡¡ El Lote ya ha sido Cerrado !!")), 2);
    const QVariantList l = lote(base);
    QCOMPARE(l.at(2).toDouble(), 7.0);
    QCOMPARE(l.at(7).toDateTime().date(), QDate(2025, 10, 1));
}

// Another user holds the lot row (an update not yet committed) while a packaging run is confirmed: the user
// is told that someone else is changing the lot, the dialog stays open, and confirming again once the other
// user is done stores the run and the lot's totals without undoing what the other user stored.
void TestConfirmarCierre::envasadoConLoteBloqueado() {
    const QString path = preparar(200, 10, 200);
    QVERIFY(!path.isEmpty());
    fb::Attachment otro = TestDb::connect(path);
    auto tr = std::make_unique<fb::Transaction>(otro);
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 1, [&](TFormConfirmarCierre* d) {
            alt(Qt::Key_K);
            teclear(QStringLiteral("kxDBEdit1"), QStringLiteral("90"));
            tecla(Qt::Key_Return);
            teclear(QStringLiteral("kxDBEdit4"), QStringLiteral("2"));
            fb::Statement st(*tr, QStringLiteral("UPDATE LOTES SET OBSERVACIONES = 'Revisado por calidad' "
                                                 "WHERE IDLOTES = 3"));
            st.execute(*tr, {});
            st.close();
            activar(d);
            alt(Qt::Key_C);
            QVERIFY(d->isVisible());
            QCOMPARE(mensajes.size(), 1);
            QVERIFY2(mensajes.front().contains(QStringLiteral("Otro usuario está modificando")),
                     qPrintable(mensajes.front()));
            tr->commit();
            activar(d);
            alt(Qt::Key_C);
            QVERIFY(!d->isVisible());
        });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(
        TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LOTESENVASADOS WHERE LOTE = 3")).toInt(),
        1);
    const QVariantList l = lote(path);
    QCOMPARE(l.at(0).toDouble(), 2.0);
    QCOMPARE(l.at(1).toDouble(), 1.0);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT OBSERVACIONES FROM LOTES WHERE IDLOTES = 3")),
             QVariant(QStringLiteral("Revisado por calidad")));
}

// The whole chain from the browser, with keys on every real dialog: the lot closed with 80 kg of stock left,
// its cost update, the series of the write-off, the sale products; everything read back after the final
// commit.
void TestConfirmarCierre::cadenaCompleta() {
    const QString path = preparar(1080, 3, 80);
    QVERIFY(!path.isEmpty());
    TestDb::execute(
        path, QStringLiteral("UPDATE CABEPROD SET PRECIOCOSTOCERRADO = 8000, CANTIDAD2 = 1080, CERRADO = 1 "
                             "WHERE LOTE = 3"));
    TestDb::execute(path, QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = NULL WHERE MATERIAPRIMA = 1"));
    TestDb::execute(
        path, QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = 1, DOBLESTOCK = 0, PESOUNIDAD = 0.25, "
                             "ENVASEASOCIADO = NULL WHERE IDARTICULOS = 10"));
    TestDb::execute(
        path, QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = 1, DOBLESTOCK = 1, ENVASEASOCIADO = NULL "
                             "WHERE IDARTICULOS = 11"));
    TestDb::execute(path, QStringLiteral("UPDATE ARTICULOS SET ENVASEASOCIADO = 20 WHERE IDARTICULOS = 1"));
    TestDb::execute(path, QStringLiteral("UPDATE ARTICULOS SET PRECIOULTIMACOMPRA = 12, UNIDADESCAJA = 100 "
                                         "WHERE IDARTICULOS = 20"));
    const int partes = TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt();
    bool costes = false, serie = false, productos = false;
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 2, [&](TFormConfirmarCierre*) {
            alAbrirseModal<TFormActualizarCostos>(
                [&](TFormActualizarCostos* f) {
                    costes = true;
                    activar(f);
                    QCOMPARE(hijo<TkxDBEdit>(f, "NuevoPMC")->text(), QStringLiteral("8,12"));
                    alAbrirseModal<TFormSeleccionSeriePartes>(
                        [&](TFormSeleccionSeriePartes* s) {
                            serie = true;
                            activar(s);
                            alt(Qt::Key_S);
                            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("MER"));
                            tecla(Qt::Key_Tab);
                            alt(Qt::Key_R);
                            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("MER-JC2501"));
                            alt(Qt::Key_A);
                            QVERIFY(!s->isVisible());
                        },
                        true, 500);
                    alAbrirseModal<TFormActualizarCostosProductoVenta>(
                        [&](TFormActualizarCostosProductoVenta* v) {
                            productos = true;
                            activar(v);
                            alt(Qt::Key_A);
                            QVERIFY(!v->isVisible());
                        },
                        true, 1000);
                    alt(Qt::Key_C);
                    QVERIFY(!f->isVisible());
                },
                true, 500);
            alt(Qt::Key_C);
        });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QVERIFY(costes && serie && productos);
    QCOMPARE(mensajes, QStringList());
    const QVariantList l = lote(path);
    QCOMPARE(l.at(2).toDouble(), 80.0);
    QCOMPARE(l.at(4).toInt(), 1);
    QCOMPARE(TestDb::committed(path,
                               QStringLiteral("SELECT PRECIOMEDIOCOSTE FROM ARTICULOS WHERE IDARTICULOS = 1"))
                 .toDouble(),
             8.12);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT PRECIOCOSTELOTE FROM LOTES WHERE IDLOTES = 3"))
                 .toDouble(),
             8.12);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt(),
             partes + 1);
    const QVariantList parte = TestDb::committedRow(
        path,
        QStringLiteral("SELECT S.CODIGO, P.REFERENCIAPARTE, L.CANTIDADSTOCK2, L.REFERENCIALINEAS, LL.LOTE, "
                       "M.LOTE, P.NUMERO FROM PARTEALMACEN P "
                       "JOIN SERIESDOCUMENTOS S ON S.IDSERIESDOCUMENTOS = P.SERIEDOCUMENTO "
                       "JOIN LINEASPARTEALMACEN L ON L.PARTEALMACEN = P.IDPARTEALMACEN "
                       "JOIN LOTESLINEAPARTEALMACEN LL ON LL.LINEAPARTEALMACEN = L.IDLINEASPARTEALMACEN "
                       "JOIN MOVIMIENTOSALMACEN M ON M.IDMOVIMIENTOSALMACEN = L.MOVIMIENTOALMACEN "
                       "ORDER BY P.IDPARTEALMACEN DESC"));
    QCOMPARE(parte.mid(0, 6), (QVariantList{QStringLiteral("MER"), QStringLiteral("MER-JC2501"), 80.0,
                                            QStringLiteral("MER-JC2501"), 3, 3}));
    QVERIFY(parte.at(6).toInt() > 0);
    // Sale products: 0.25 kg a unit of the 8.00 kilo, and the double-stock one at the kilo's cost.
    QCOMPARE(TestDb::committedRow(path,
                                  QStringLiteral("SELECT PRECIOMEDIOCOSTE, PRECIOULTIMACOMPRA FROM ARTICULOS "
                                                 "WHERE IDARTICULOS = 10")),
             (QVariantList{2.0, 2.0}));
    QCOMPARE(TestDb::committedRow(path,
                                  QStringLiteral("SELECT PRECIOMEDIOCOSTE, PRECIOULTIMACOMPRA FROM ARTICULOS "
                                                 "WHERE IDARTICULOS = 11")),
             (QVariantList{8.0, 8.0}));
}

// The connection dies while a closed lot's history is open: deleting a run tells the loss once, in Spanish,
// and the run ends with an error instead of crashing while the dialog is taken down.
void TestConfirmarCierre::conexionPerdidaEnElHistorico() {
    const QString path = preparar(100, 1, 20);
    QVERIFY(!path.isEmpty());
    TestDb::execute(
        path, QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, "
                             "KILOSPESADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO) "
                             "VALUES (GEN_ID(GENIDLOTESENVASADOS, 1), 3, '2025-06-01', 10, 80, 0, 4)"));
    ui::resetConnectionLoss();
    bool visto = false;
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 1, [&](TFormConfirmarCierre* d) {
            visto = true;
            const QVariant id = TestDb::committed(
                path, QStringLiteral("SELECT FIRST 1 MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE "
                                     "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
            QVERIFY(id.isValid());
            TestDb::execute(path, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
                            {id});
            hijo<TkxDBGrid>(d, "kxDBGridHistorico")->setFocus();
            tecla(Qt::Key_F8);
        });
    });
    QVERIFY(visto);
    QCOMPARE(codigo, 1);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.front().startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos")),
             qPrintable(mensajes.join(u'|')));
    QCOMPARE(
        TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LOTESENVASADOS WHERE LOTE = 3")).toInt(),
        1);
    ui::resetConnectionLoss();
}

// After a refused save the next confirmation works on the row as stored and closes the lot. As first
// written the refused row kept its "closed" flag in the edit, and confirming again said "¡¡ El Lote ya ha
// sido Cerrado !!", turned view-only and stored nothing.
void TestConfirmarCierre::cierreTrasRechazo_data() {
    QTest::addColumn<QString>("rechazo");
    QTest::addColumn<QString>("aviso"); // how the refusal begins
    QTest::newRow("a character the database cannot hold") << "texto"
                                                          << "El texto";
    QTest::newRow("another user's change") << "cambio"
                                           << "Otro usuario ha modificado este registro";
    QTest::newRow("another user holding the row") << "bloqueo"
                                                  << "Otro usuario está modificando este registro";
}

void TestConfirmarCierre::cierreTrasRechazo() {
    QFETCH(QString, rechazo);
    QFETCH(QString, aviso);
    const QString path = preparar(100, 3, 20);
    QVERIFY(!path.isEmpty());
    fb::Attachment otro = TestDb::connect(path);
    auto tr = std::make_unique<fb::Transaction>(otro);
    std::unique_ptr<fb::Statement> retener;
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 2, [&](TFormConfirmarCierre* d) {
            if (rechazo == u"texto") {
                hijo<QPlainTextEdit>(d, "MemoObservaciones")
                    ->setPlainText(QStringLiteral("Merma de 20 € en secadero"));
            } else if (rechazo == u"cambio") {
                TestDb::execute(path,
                                QStringLiteral("UPDATE LOTES SET PERCHASFABRICADAS = 44 WHERE IDLOTES = 3"));
            } else {
                retener = std::make_unique<fb::Statement>(
                    *tr, QStringLiteral("UPDATE LOTES SET PERCHASFABRICADAS = 44 WHERE IDLOTES = 3"));
                retener->execute(*tr, {});
            }
            activar(d);
            alt(Qt::Key_C);
            QVERIFY(d->isVisible());
            QCOMPARE(mensajes.size(), 1);
            QVERIFY2(mensajes.front().startsWith(aviso), qPrintable(mensajes.front()));
            QCOMPARE(lote(path).at(4).toInt(), 0);
            // Mended: the text put right, the other user gone without saving.
            hijo<QPlainTextEdit>(d, "MemoObservaciones")
                ->setPlainText(QStringLiteral("Merma de 20 kg en secadero"));
            if (retener) {
                retener->close();
                tr->rollback();
            }
            salirDeLosCostes();
            activar(d);
            alt(Qt::Key_C);
            QVERIFY(!d->isVisible());
        });
        tecla(Qt::Key_Escape);
    });
    if (tr->isActive()) tr->rollback();
    QCOMPARE(codigo, 0);
    QVERIFY2(mensajes.size() == 1, qPrintable(mensajes.join(u'|')));
    QCOMPARE(preguntas, (QStringList{kCerrarLote, kCerrarLote, kSalirDeLosCostes}));
    const QVariantList l = lote(path);
    QCOMPARE(l.at(2).toDouble(), 20.0);
    QCOMPARE(l.at(4).toInt(), 1);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT OBSERVACIONES FROM LOTES WHERE IDLOTES = 3")),
             QVariant(QStringLiteral("Merma de 20 kg en secadero")));
}

// Leaving the cost update of a lot just closed asks first, No by default; said yes, the browser shows the
// closing as half-done and " &Cerrar Lote" on it completes what is missing: the cost and the write-off, once.
// (As first written, Esc left the lot closed without cost and without write-off, and nothing in mode 2 could
// finish it.)
void TestConfirmarCierre::cierreSinTerminarSeCompleta() {
    const QString path = preparar(1080, 3, 80);
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, QStringLiteral("UPDATE CABEPROD SET PRECIOCOSTOCERRADO = 8000, CANTIDAD2 = 1080, "
                                         "CERRADO = 1 WHERE LOTE = 3"));
    TestDb::execute(path, QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = NULL WHERE MATERIAPRIMA = 1"));
    const auto partes = [&path] {
        return TestDb::committed(
                   path, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOSALMACEN WHERE LOTE = 3 AND "
                                        "DESCRIPCIONMOVIMIENTO CONTAINING 'Cierre Merma Valorada en:'"))
            .toInt();
    };
    const auto elegirSerie = [] {
        alAbrirseModal<TFormSeleccionSeriePartes>(
            [](TFormSeleccionSeriePartes* s) {
                activar(s);
                alt(Qt::Key_S);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("MER"));
                tecla(Qt::Key_Tab);
                alt(Qt::Key_A);
            },
            true, 500);
    };
    QStringList pendientes;
    respuestas = {true, false, true}; // close it; stay in the costs; then leave them
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 2, [&](TFormConfirmarCierre*) {
            alAbrirseModal<TFormActualizarCostos>(
                [&](TFormActualizarCostos* f) {
                    activar(f);
                    tecla(Qt::Key_Escape);
                    QVERIFY2(f->isVisible(), qPrintable(preguntas.join(u'|') + mensajes.join(u'|')));
                    tecla(Qt::Key_Escape);
                    QVERIFY(!f->isVisible());
                },
                true, 500);
            alt(Qt::Key_C);
        });
        QTest::mouseClick(hijo<ui::RadioGroup>(b, "RadioGroupVer")->button(2), Qt::LeftButton);
        db::DataSet& t = *b->Componentes().tCierresLotes;
        QVERIFY(t.locate(QStringLiteral("IDLOTES"), kLote));
        pendientes << t.fieldByName(QStringLiteral("CierrePendiente")).asString();
        // Its cell is written in red on its own row, whichever row is current (it was read from the current
        // one, so every row got the first row's colour).
        t.first();
        const auto rojos = [b](int fila) {
            TkxDBGrid* g = hijo<TkxDBGrid>(b, "kxDBGridCierreLotes");
            int col = 0;
            while (col < g->shownColumnCount() && g->columnField(col)->fieldName() != u"CierrePendiente")
                ++col;
            const QRect r = g->visualRect(g->model()->index(fila, col));
            const QImage img = g->viewport()->grab(r).toImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
                }
            return n;
        };
        int filaLote = -1;
        for (int i = 0; t.hasRecord(i); ++i)
            if (t.valueAt(i, t.fieldByName(QStringLiteral("IDLOTES"))).toInt() == kLote) filaLote = i;
        QVERIFY(filaLote > 0);
        QVERIFY(rojos(filaLote) > 0);
        QCOMPARE(rojos(0), 0);
        QVERIFY(t.locate(QStringLiteral("IDLOTES"), kLote));
        // Completed from the browser: the cost update opens on the lot, and its confirmation does the rest.
        respuestas = {true};
        alAbrirseModal<TFormActualizarCostos>(
            [&](TFormActualizarCostos* f) {
                activar(f);
                elegirSerie();
                alt(Qt::Key_C);
                QVERIFY(!f->isVisible());
            },
            true, 500);
        alt(Qt::Key_C);
        activar(b);
        QVERIFY(t.locate(QStringLiteral("IDLOTES"), kLote));
        pendientes << t.fieldByName(QStringLiteral("CierrePendiente")).asString();
        // Nothing left: the closed lot is only shown, and no second write-off is offered.
        enLote(b, 2, [&](TFormConfirmarCierre* d) {
            QVERIFY(d->SoloConsulta());
            tecla(Qt::Key_Escape);
        });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(pendientes, (QStringList{QStringLiteral("Sin coste ni baja"), QString()}));
    QCOMPARE(
        preguntas,
        (QStringList{kCerrarLote, kSalirDeLosCostes, kSalirDeLosCostes,
                     QStringLiteral("El cierre del lote JC-2501 no se terminó: faltan el coste y "
                                    "la baja de la merma.\nLa merma de 80,00 kilos saldrá del almacén SEC - "
                                    "Secaderos y Bodegas.\n¿Desea completarlo ahora?")}));
    QCOMPARE(partes(), 1);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT PRECIOCOSTELOTE FROM LOTES WHERE IDLOTES = 3"))
                 .toDouble(),
             8.12); // 8 000 over 1 000 kg packaged, plus 0.12 of packaging
}

// After a packaging every row of the lot (one per warehouse) and the footer show it; after a closing a lot
// that no longer matches "Pendientes" leaves the list. (They kept their old figures, and the closed lot its
// place among the pending ones.)
void TestConfirmarCierre::listaTrasCadaConfirmacion() {
    const QString path = preparar(200, 10, 150);
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, QStringLiteral("UPDATE OR INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, "
                                         "CANTIDADSTOCK2) VALUES (3, 1, 1, 10) MATCHING (LOTE, ALMACEN)"));
    QStringList vendidos, pies;
    bool sigue = true;
    const int codigo = arrancar(path, es, 1, 2, [&](TFormCierreLotes* b) {
        const auto leer = [&] {
            db::DataSet& t = *b->Componentes().tCierresLotes;
            QStringList filas;
            for (t.first(); !t.eof(); t.next())
                if (t.fieldByName(QStringLiteral("IDLOTES")).asInteger() == kLote)
                    filas << t.fieldByName(QStringLiteral("KilosVendidos")).displayText();
            vendidos << filas.join(u'|');
            pies
                << hijo<TkxDBGrid>(b, "kxDBGridCierreLotes")->footerCellText(QStringLiteral("KilosVendidos"));
        };
        leer();
        enLote(b, 1, [&](TFormConfirmarCierre*) {
            alt(Qt::Key_K);
            teclear(QStringLiteral("kxDBEdit1"), QStringLiteral("90"));
            alt(Qt::Key_C);
        });
        leer();
        enLote(b, 2, [&](TFormConfirmarCierre*) {
            salirDeLosCostes();
            alt(Qt::Key_C);
        });
        sigue = b->Componentes().tCierresLotes->locate(QStringLiteral("IDLOTES"), kLote);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(vendidos, (QStringList{QStringLiteral("0,00|0,00"), QStringLiteral("90,00|90,00")}));
    QCOMPARE(pies.size(), 2);
    QVERIFY2(pies.at(1) != pies.at(0), qPrintable(pies.join(u'|')));
    QVERIFY(!sigue);
}

// Packaged kilos beyond the kilos made are stored only after a question, No by default. (5 000 kg from a
// 946 kg lot went in without a word.)
void TestConfirmarCierre::envasadoMayorQueLoFabricado() {
    const QString path = preparar(946, 10, 900);
    QVERIFY(!path.isEmpty());
    respuestas = {false, true};
    const int codigo = arrancar(path, es, 0, 2, [&](TFormCierreLotes* b) {
        enLote(b, 1, [&](TFormConfirmarCierre* d) {
            alt(Qt::Key_K);
            teclear(QStringLiteral("kxDBEdit1"), QStringLiteral("5000"));
            alt(Qt::Key_C);
            QVERIFY(d->isVisible());
            QCOMPARE(
                TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LOTESENVASADOS WHERE LOTE = 3"))
                    .toInt(),
                0);
            alt(Qt::Key_C);
            QVERIFY(!d->isVisible());
        });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    const QString pregunta =
        QStringLiteral("Con este envasado el lote tendría 5.000,00 kilos envasados, más de los "
                       "946,00 fabricados.\n¿Desea guardarlo de todas formas?");
    QCOMPARE(preguntas, (QStringList{pregunta, pregunta}));
    QCOMPARE(
        TestDb::committed(path, QStringLiteral("SELECT SUM(KILOSPESADOS) FROM LOTESENVASADOS WHERE LOTE = 3"))
            .toDouble(),
        5000.0);
}

BRISVANE_UI_TEST_MAIN(TestConfirmarCierre)
#include "tst_confirmarcierre.moc"
