// The small dialogs of the cost update: the series of the write-off document, the new costs of the sale
// products and the help of both. Each case works the real dialog with keys on a copy of the demo company,
// through one connection as a run has it, and reads what was stored through a second attachment.
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "comun/AyudaRapida.h"
#include "comun/Parametros.h"
#include "comun/ServiciosModulo.h"
#include "dialogs/ActualizarCostos.h"
#include "dialogs/ActualizarCostosProductoVenta.h"
#include "dialogs/AyudaCostes.h"
#include "dialogs/SeleccionSeriePartes.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxRxMemoryData.h"
#include "ui/Notices.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

// Types into the focused control, each key where the focus is by then (the first key typed into a grid
// opens the cell's editor); a character without a key of its own (é, €) comes as the keyboard sends it, as
// text.
void escribir(const QString& texto) {
    for (const QChar c : texto) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
            continue;
        }
        QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsa);
        QApplication::sendEvent(w, &suelta);
    }
}

// Costs are compared exactly: the value stored must be the very double the user saw.
#define COMPARAR_EXACTO(valor, esperado)                                                                     \
    do {                                                                                                     \
        const double v_ = (valor);                                                                           \
        const double e_ = (esperado);                                                                        \
        QVERIFY2(v_ == e_, qPrintable(QStringLiteral("%1 != %2").arg(v_, 0, 'g', 17).arg(e_, 0, 'g', 17)));  \
    } while (false)

struct Producto {
    int id;
    double anterior, envase, nuevo, peso;
};

} // namespace

class TestCostesDialogos : public QObject {
    Q_OBJECT
    SustitucionServicios servicios;
    TestDb suite{TestDb::script(QStringLiteral("schema.sql")) + TestDb::script(QStringLiteral("demo.sql"))};
    QTemporaryDir cwd;
    QString path;
    std::unique_ptr<TestConn> conexion;
    ComponentesCierreLotes componentes;
    QStringList mensajes;
    QStringList detalles; // what the engine said, under the messages
    QStringList ayudas;   // the help windows shown, by their text

    void conectar() {
        conexion = std::make_unique<TestConn>(path);
        componentes.Modulo = ConexionModulo{nullptr, &conexion->db, &conexion->tr};
    }

    // The series selection on datos, worked by accion; the dialog is closed afterwards if left open.
    bool seleccionar(DatosParteMerma& datos, std::function<void(TFormSeleccionSeriePartes*)> accion) {
        alAbrirseModal<TFormSeleccionSeriePartes>(
            [accion](TFormSeleccionSeriePartes* d) {
                activar(d);
                accion(d);
            },
            true);
        return SeleccionarSerieParte(datos, componentes);
    }

    // The sale products as the cost update lists them, shown in the dialog and worked by accion.
    void productosVenta(const QList<Producto>& lista,
                        std::function<void(TFormActualizarCostosProductoVenta*)> accion) {
        TkxRxMemoryData rx;
        DefinirProductosVenta(rx);
        rx.open();
        for (const Producto& p : lista) {
            rx.append();
            rx.fieldByName(QStringLiteral("Codigo")).setAsString(QStringLiteral("P%1").arg(p.id));
            rx.fieldByName(QStringLiteral("Nombre")).setAsString(QStringLiteral("Producto %1").arg(p.id));
            rx.fieldByName(QStringLiteral("PMCAnterior")).setAsFloat(p.anterior);
            rx.fieldByName(QStringLiteral("PMCEnvase")).setAsFloat(p.envase);
            rx.fieldByName(QStringLiteral("PMCNuevo")).setAsFloat(p.nuevo);
            rx.fieldByName(QStringLiteral("IdArticulo")).setAsInteger(p.id);
            rx.fieldByName(QStringLiteral("Peso")).setAsFloat(p.peso);
            rx.post();
        }
        rx.first();
        db::DataSource fuente;
        fuente.setDataSet(&rx);
        TFormActualizarCostosProductoVenta dialogo(rx, &fuente, componentes);
        alAbrirseModal<TFormActualizarCostosProductoVenta>(
            [accion](TFormActualizarCostosProductoVenta* d) {
                activar(d);
                accion(d);
            },
            true);
        dialogo.exec();
    }

    QVariantList costes(int articulo) {
        return TestDb::committedRow(
            path,
            QStringLiteral(
                "SELECT PRECIOMEDIOCOSTE, PRECIOULTIMACOMPRA FROM ARTICULOS WHERE IDARTICULOS = ?"),
            {articulo});
    }

private slots:
    void initTestCase() {
        QDir::setCurrent(cwd.path());
        qputenv("BRISVANE_SETTINGS", cwd.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        kxAvisos().mensaje = [this](const QString& t) { mensajes << t; };
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text,
                                        const QString& details) {
            mensajes << text;
            detalles << details;
        };
        ui::noticeHooks().ask = [](const QString&, const QString&, bool) { return true; };
        servicios->mostrarVentanaAyudaCostes = [this](TFormAyudaRapida& a) {
            ayudas << hijo<QTextEdit>(&a, "TextoAyuda")->toPlainText();
        };
    }
    void init() {
        QLocale::setDefault(es);
        mensajes.clear();
        detalles.clear();
        ayudas.clear();
        Parametros.IdEmpresa = 1;
        path = suite.fresh();
        conectar();
    }
    void cleanup() {
        componentes.Modulo = {};
        conexion.reset();
    }
    void cleanupTestCase() {
        kxRestaurarAvisos();
        ui::restoreNoticeHooks();
    }

    void serieObligatoria();
    void serieTecleadaYAceptar();
    void serieDeLaEmpresa_data();
    void serieDeLaEmpresa();
    void cancelarTrasConfirmar_data();
    void cancelarTrasConfirmar();
    void codigoBorradoConservaLaSerie();
    void textoNoAlmacenable_data();
    void textoNoAlmacenable();

    void costesProductosVenta_data();
    void costesProductosVenta();
    void cancelarNoEscribe();
    void errorDeBaseDeDatosDetieneElRecorrido();
    void ayuda();
};

// Aceptar without a series tells the user and leaves them in the series.
void TestCostesDialogos::serieObligatoria() {
    DatosParteMerma datos;
    bool seguiaAbierto = false;
    const bool ok = seleccionar(datos, [&](TFormSeleccionSeriePartes* d) {
        QCOMPARE(enfocado(), QStringLiteral("kxDBEditLookupSerie"));
        alt(Qt::Key_A);
        seguiaAbierto = d->isVisible();
        QCOMPARE(enfocado(), QStringLiteral("kxDBEditLookupSerie"));
    });
    QVERIFY(seguiaAbierto);
    QCOMPARE(mensajes, QStringList{QStringLiteral("Debe de Seleccionar obligatoriamente una Serie")});
    QVERIFY(!ok);
    QCOMPARE(datos.IdSerie, 0);
}

// The series typed by its code and left, then every field reached by its label's key: Aceptar hands back
// the five values, the chosen date with the time of day the dialog was opened at.
void TestCostesDialogos::serieTecleadaYAceptar() {
    DatosParteMerma datos;
    const QDateTime antes = QDateTime::currentDateTime();
    const bool ok = seleccionar(datos, [&](TFormSeleccionSeriePartes* d) {
        escribir(QStringLiteral("MER"));
        tecla(Qt::Key_Tab);
        QCOMPARE(datos.IdSerie, 2);
        QCOMPARE(enfocado(), QStringLiteral("kxDBDateTimePickerFecha"));
        alt(Qt::Key_R);
        QCOMPARE(enfocado(), QStringLiteral("kxDBEditReferencia"));
        escribir(QStringLiteral("Lote JC-2501"));
        alt(Qt::Key_N);
        QCOMPARE(enfocado(), QStringLiteral("DBMemoNotasParte"));
        escribir(QStringLiteral("Merma de cierre"));
        tecla(Qt::Key_Return);
        escribir(QStringLiteral("segunda línea"));
        alt(Qt::Key_F);
        QCOMPARE(enfocado(), QStringLiteral("kxDBDateTimePickerFecha"));
        escribir(QStringLiteral("15/03/2025"));
        alt(Qt::Key_A);
        QVERIFY(!d->isVisible());
    });
    const QDateTime despues = QDateTime::currentDateTime();
    QCOMPARE(mensajes, QStringList());
    QVERIFY(ok);
    QCOMPARE(datos.IdSerie, 2);
    QCOMPARE(datos.CodigoSerie, QStringLiteral("MER"));
    QCOMPARE(datos.Referencia, QStringLiteral("Lote JC-2501"));
    QCOMPARE(datos.Notas, QStringLiteral("Merma de cierre\nsegunda línea"));
    QCOMPARE(datos.FechaParte.date(), QDate(2025, 3, 15));
    if (antes.date() == despues.date()) {
        QVERIFY(datos.FechaParte.time() >= antes.time().addMSecs(-antes.time().msec()));
        QVERIFY(datos.FechaParte.time() <= despues.time());
    }
}

// Only the series of the run's company are taken: series 4 ("A" of company 2) shares its code with series 1.
void TestCostesDialogos::serieDeLaEmpresa_data() {
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("serie"); // 0: refused
    QTest::newRow("A of company 1") << 1 << "A" << 1;
    QTest::newRow("A of company 2") << 2 << "A" << 4;
    QTest::newRow("MER from company 2") << 2 << "MER" << 0;
    QTest::newRow("unknown code") << 1 << "ZZZ" << 0;
}

void TestCostesDialogos::serieDeLaEmpresa() {
    QFETCH(int, empresa);
    QFETCH(QString, codigo);
    QFETCH(int, serie);
    Parametros.IdEmpresa = empresa;
    DatosParteMerma datos;
    const bool ok = seleccionar(datos, [&](TFormSeleccionSeriePartes*) {
        escribir(codigo);
        tecla(Qt::Key_Tab);
        alt(Qt::Key_A);
    });
    QCOMPARE(ok, serie != 0);
    QCOMPARE(datos.IdSerie, serie);
    QCOMPARE(mensajes, serie != 0
                           ? QStringList()
                           : QStringList{QStringLiteral("Debe de Seleccionar obligatoriamente una Serie")});
}

// Cancelar, Esc and the close box forget the series, the reference and the notes, and keep the code given.
void TestCostesDialogos::cancelarTrasConfirmar_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("Cancelar") << "boton";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "cierre";
}

void TestCostesDialogos::cancelarTrasConfirmar() {
    QFETCH(QString, como);
    DatosParteMerma datos;
    datos.CodigoSerie = QStringLiteral("FAB");
    datos.Referencia = QStringLiteral("Ref. anterior");
    datos.Notas = QStringLiteral("Notas anteriores");
    const bool ok = seleccionar(datos, [&](TFormSeleccionSeriePartes* d) {
        QCOMPARE(hijo<TkxDBEditLookup>(d, "kxDBEditLookupSerie")->text(), QStringLiteral("FAB"));
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditReferencia")->text(), QStringLiteral("Ref. anterior"));
        QCOMPARE(hijo<QPlainTextEdit>(d, "DBMemoNotasParte")->toPlainText(),
                 QStringLiteral("Notas anteriores"));
        hijo<TkxDBEditLookup>(d, "kxDBEditLookupSerie")->selectAll();
        escribir(QStringLiteral("MER"));
        tecla(Qt::Key_Tab);
        QCOMPARE(datos.IdSerie, 2);
        if (como == u"boton")
            alt(Qt::Key_C);
        else if (como == u"esc")
            tecla(Qt::Key_Escape);
        else
            d->close();
        QVERIFY(!d->isVisible());
    });
    QVERIFY(!ok);
    QCOMPARE(datos.IdSerie, 0);
    QCOMPARE(datos.Referencia, QString());
    QCOMPARE(datos.Notas, QString());
    QCOMPARE(datos.CodigoSerie, QStringLiteral("FAB"));
    QVERIFY(datos.FechaParte.isValid());
}

// As the design has it: a series confirmed and its code then erased is still the series, and Aceptar hands
// it back with an empty code.
void TestCostesDialogos::codigoBorradoConservaLaSerie() {
    DatosParteMerma datos;
    const bool ok = seleccionar(datos, [&](TFormSeleccionSeriePartes*) {
        escribir(QStringLiteral("MER"));
        tecla(Qt::Key_Tab);
        alt(Qt::Key_S);
        QCOMPARE(enfocado(), QStringLiteral("kxDBEditLookupSerie"));
        tecla(Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            tecla(Qt::Key_Backspace);
        tecla(Qt::Key_Tab);
        alt(Qt::Key_A);
    });
    QVERIFY(ok);
    QCOMPARE(datos.IdSerie, 2);
    QCOMPARE(datos.CodigoSerie, QString());
}

// A character the Latin-1 database cannot hold is refused in its field, which keeps the text; nothing is
// handed back.
void TestCostesDialogos::textoNoAlmacenable_data() {
    QTest::addColumn<int>("atajo");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("etiqueta");
    QTest::newRow("reference") << int(Qt::Key_R) << "kxDBEditReferencia"
                               << "Referencia";
    QTest::newRow("notes") << int(Qt::Key_N) << "DBMemoNotasParte"
                           << "Notas";
}

void TestCostesDialogos::textoNoAlmacenable() {
    QFETCH(int, atajo);
    QFETCH(QString, campo);
    QFETCH(QString, etiqueta);
    DatosParteMerma datos;
    const QString texto = QStringLiteral("Coste 5 € el kilo");
    bool seguiaAbierto = false;
    const bool ok = seleccionar(datos, [&](TFormSeleccionSeriePartes* d) {
        escribir(QStringLiteral("MER"));
        tecla(Qt::Key_Tab);
        alt(atajo);
        escribir(texto);
        alt(Qt::Key_A);
        seguiaAbierto = d->isVisible();
        QCOMPARE(enfocado(), campo);
        const QWidget* w = QApplication::focusWidget();
        if (auto* e = qobject_cast<const QLineEdit*>(w)) QCOMPARE(e->text(), texto);
        if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) QCOMPARE(m->toPlainText(), texto);
    });
    QVERIFY(seguiaAbierto);
    QCOMPARE(mensajes,
             QStringList{QStringLiteral("El campo \"%1\" contiene el carácter \"€\", que la base de "
                                        "datos no puede guardar. Escríbalo de otra forma.")
                             .arg(etiqueta)});
    QVERIFY(!ok);
    QCOMPARE(datos.Referencia, QString());
    QCOMPARE(datos.Notas, QString());
}

// What Aceptar stores on product 10 (2 new, 0.15 packaging) and product 12 (1 new, 0.15 packaging): the new
// cost, plus the packaging while the box is checked, as the very double shown (the design handed it over in
// single precision: 2.15 became 2.1500000953674316); the last purchase price is the new cost. A cost typed in
// the grid's cell follows the user's locale and is stored even when Aceptar comes before leaving the cell.
void TestCostesDialogos::costesProductosVenta_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("conEnvase");
    QTest::addColumn<QString>("tecleado"); // typed into product 12's new cost; empty: nothing typed
    QTest::addColumn<double>("nuevo12");
    QTest::addColumn<double>("conEnvase12"); // what product 12 stores with its packaging
    for (const QLocale& l : {es, en}) {
        const QString n = l == es ? QStringLiteral("es ") : QStringLiteral("en ");
        const QString dosCuatro = l == es ? QStringLiteral("2,4") : QStringLiteral("2.4");
        for (const bool envase : {true, false}) {
            const QString e = envase ? QStringLiteral("with packaging") : QStringLiteral("without packaging");
            QTest::newRow(qPrintable(n + e)) << l << envase << QString() << 1.0 << 1.15;
            QTest::newRow(qPrintable(n + e + QStringLiteral(", typed ") + dosCuatro))
                << l << envase << dosCuatro << 2.4 << 2.55;
        }
    }
    // 6.20 + 0.15 is 6.3500000000000005 in binary: the cost stored is the 6.35 the user reads.
    for (const QLocale& l : {es, en}) {
        const QString seisDos = l == es ? QStringLiteral("6,2") : QStringLiteral("6.2");
        {
            QTest::newRow(qPrintable((l == es ? QStringLiteral("es") : QStringLiteral("en")) +
                                     QStringLiteral(" typed 6.2, sum as read")))
                << l << true << seisDos << 6.2 << 6.35;
        }
    }
}

void TestCostesDialogos::costesProductosVenta() {
    QFETCH(QLocale, locale);
    QFETCH(bool, conEnvase);
    QFETCH(QString, tecleado);
    QFETCH(double, nuevo12);
    QFETCH(double, conEnvase12);
    QLocale::setDefault(locale);
    productosVenta({{10, 0.95, 0.15, 2, 0.1}, {12, 0.70, 0.15, 1, 0.1}},
                   [&](TFormActualizarCostosProductoVenta* d) {
                       QVERIFY(hijo<QCheckBox>(d, "EnvaseAsociado")->isChecked());
                       QCOMPARE(enfocado(), QStringLiteral("kxDBGridUltimos"));
                       if (!conEnvase) {
                           alt(Qt::Key_E);
                           QVERIFY(!hijo<QCheckBox>(d, "EnvaseAsociado")->isChecked());
                           hijo<TkxDBGrid>(d, "kxDBGridUltimos")->setFocus();
                       }
                       if (!tecleado.isEmpty()) {
                           tecla(Qt::Key_Down);
                           escribir(tecleado);
                           QVERIFY(hijo<TkxDBGrid>(d, "kxDBGridUltimos")->isEditorOpen());
                       }
                       alt(Qt::Key_A);
                       QVERIFY(!d->isVisible());
                   });
    QCOMPARE(mensajes, QStringList());
    const QVariantList p10 = costes(10), p12 = costes(12);
    COMPARAR_EXACTO(p10.at(0).toDouble(), conEnvase ? 2.15 : 2.0);
    COMPARAR_EXACTO(p10.at(1).toDouble(), 2.0);
    COMPARAR_EXACTO(p12.at(0).toDouble(), conEnvase ? conEnvase12 : nuevo12);
    COMPARAR_EXACTO(p12.at(1).toDouble(), nuevo12);
}

// Cancelar writes nothing, not even a cost typed in the grid.
void TestCostesDialogos::cancelarNoEscribe() {
    productosVenta({{10, 0.95, 0.15, 2, 0.1}}, [&](TFormActualizarCostosProductoVenta* d) {
        escribir(QStringLiteral("3"));
        tecla(Qt::Key_Return);
        alt(Qt::Key_C);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(costes(10), (QVariantList{0.95, 0.62}));
}

// The database refusing one product stops there: the products before it keep their new costs, the rest are
// not touched, the user is told and stays in the dialog.
void TestCostesDialogos::errorDeBaseDeDatosDetieneElRecorrido() {
    conexion.reset();
    TestDb::execute(path, QStringLiteral("CREATE EXCEPTION COSTE_BLOQUEADO 'Coste bloqueado'"));
    TestDb::execute(path,
                    QStringLiteral("CREATE TRIGGER ARTICULOS_COSTE_BLOQUEADO FOR ARTICULOS BEFORE UPDATE AS "
                                   "BEGIN IF (NEW.IDARTICULOS = 12) THEN EXCEPTION COSTE_BLOQUEADO; END"));
    conectar();
    bool seguiaAbierto = false;
    productosVenta({{10, 0.95, 0.15, 2, 0.1}, {12, 0.70, 0.15, 1, 0.1}, {13, 1.35, 0.15, 3, 0.08}},
                   [&](TFormActualizarCostosProductoVenta* d) {
                       alt(Qt::Key_A);
                       seguiaAbierto = d->isVisible();
                   });
    QVERIFY(seguiaAbierto);
    QVERIFY2(detalles.join(u' ').contains(QStringLiteral("Coste bloqueado")),
             qPrintable(detalles.join(u' ')));
    COMPARAR_EXACTO(costes(10).at(0).toDouble(), 2.15);
    QCOMPARE(costes(12), (QVariantList{0.70, 0.46}));
    QCOMPARE(costes(13), (QVariantList{1.35, 0.90}));
}

// The help button and F1 show the cost help: its three headings emphasised, the text in its order.
void TestCostesDialogos::ayuda() {
    productosVenta({{10, 0.95, 0.15, 2, 0.1}}, [&](TFormActualizarCostosProductoVenta* d) {
        QTest::mouseClick(hijo<TkxBoton>(d, "kxBotonAyudaDireccion"), Qt::LeftButton);
        QVERIFY(!ayudas.isEmpty());
        const QString porBoton = ayudas.takeFirst();
        tecla(Qt::Key_F1);
        QCOMPARE(ayudas, QStringList{porBoton});
        QVERIFY(d->isVisible());
    });

    TFormAyudaRapida ventana;
    EscribirAyudaCostes(ventana);
    QStringList enfatizadas;
    const QTextEdit* cuadro = hijo<QTextEdit>(&ventana, "TextoAyuda");
    for (QTextBlock b = cuadro->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty()) continue;
        const QTextCharFormat f = b.begin().fragment().charFormat();
        if (f.fontWeight() == QFont::Bold) {
            QVERIFY(f.foreground().color() != cuadro->palette().color(QPalette::Text));
            enfatizadas << b.text();
        }
    }
    QCOMPARE(enfatizadas,
             (QStringList{QStringLiteral("INTRODUCCIÓN"),
                          QStringLiteral("Sobre el Cálculo del Nuevo P.M.C. de la Materia Prima."),
                          QStringLiteral("Sobre el Cálculo del Nuevo P.M.C. del Producto de Venta.")}));
    QVERIFY(!ayudas.isEmpty());
    const QString texto = ayudas.at(0);
    QVERIFY(texto.startsWith(QStringLiteral("INTRODUCCIÓN\n\n     Este proceso calcula")));
    QVERIFY(
        texto.contains(QStringLiteral("de la Materia Prima.\n\n     Nuevo P.M.C. =  S  Coste Lote / nº de "
                                      "líneas cargadas.\n\n     Si se incluye")));
    QVERIFY(texto.contains(
        QStringLiteral("     Nuevo P.M.C. =  (S  Coste Lote / nº de líneas cargadas) * Peso.")));
    QVERIFY(texto.trimmed().endsWith(QStringLiteral("en cuestión.")));
}

BRISVANE_UI_TEST_MAIN(TestCostesDialogos)
#include "tst_costesdialogos.moc"
