// Modes 3 and 4, the lots of a delivery-note line or of a warehouse-document line. The module runs the way
// the suite starts it (whole start-up in process) on a fixture of its own, the dialog is worked with keys
// (lots typed into the grid's lot cell, quantities typed into its editors, Esc and Alt+A to close) and every
// figure is read back through a second attachment after the run has committed.
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/DialogoConfirmarProceso.h"
#include "app/Principal.h"
#include "dialogs/LotesArticuloVenta.h"
#include "dialogs/ProponerLotes.h"
#include "dialogs/VerLotesAlmacen.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxScan.h"
#include "kx/data/kxAvisos.h"
#include "ui/Notices.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <deque>
#include <functional>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

// Warehouse 1 (CEN). Article 9501 keeps one stock unit, 9502 two (pieces and kilos), 9503 is sold in packs of
// six made from 9501. Lots of 9501: S-A 4 in stock, S-B 20, S-C none, S-D 50 but held back in this warehouse.
// Lots of 9502: D-A 2 pieces / 16 kg, D-B 10 / 80. Delivery note 9601 and warehouse document 9801 (outgoing)
// hold the lines below, none with lots yet.
constexpr int kNota = 9601, kParte = 9801;
constexpr int kLineaSimple = 9701, kLineaDevolucion = 9702, kLineaDerivado = 9703, kLineaDoble = 9704;
constexpr int kParteSimple = 9901, kParteDoble = 9902;

const QStringList kFixture = {
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, LOTES, "
    "TIPOIVA, "
    "DIAS_CONSUMO_PREFERENTE_VENTAS) VALUES (9501, 'LAV-SIMPLE', 'Salchichón de prueba', 1, 0, 1, 1, 2, 30)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, LOTES, "
    "TIPOIVA) "
    "VALUES (9502, 'LAV-DOBLE', 'Jamón de prueba', 1, 1, 1, 1, 2)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, LOTES, "
    "TIPOIVA, "
    "MATERIAPRIMA, UNIDADESPAQUETE) VALUES (9503, 'LAV-PACK6', 'Pack de seis', 1, 0, 1, 0, 2, 9501, 6)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9511, 'S-A', 11, 9501, '2027-01-31')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9512, 'S-B', 12, 9501, '2027-03-31')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9513, 'S-C', 13, 9501, '2027-04-30')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9514, 'S-D', 14, 9501, '2027-05-31')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9521, 'D-A', 21, 9502, '2027-06-30')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9522, 'D-B', 22, 9502, '2027-07-31')",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9511, 1, 4, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9512, 1, 20, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9513, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, DISPONIBLE) VALUES (9514, 1, "
    "50, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9521, 1, 2, 16)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9522, 1, 10, 80)",
    "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAALBARAN, CLIENTE, "
    "ALMACEN) "
    "VALUES (9601, 1, 1, 9601, '2026-12-01', 1, 1)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO, TIPOIVA) VALUES (9701, 9601, 1, 9501, 1, 10, 0, 3, 2)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO, TIPOIVA) VALUES (9702, 9601, 2, 9501, 1, -5, 0, 3, 2)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO, TIPOIVA) VALUES (9703, 9601, 3, 9503, 1, 3, 0, 12, 2)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO, TIPOIVA) VALUES (9704, 9601, 4, 9502, 1, 3, 24, 9, 2)",
    "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, FECHAPARTE, "
    "ALMACEN) "
    "VALUES (9801, 1, 1, 9801, 'S', '2026-12-01', 1)",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO) VALUES (9901, 9801, 1, 9501, 1, 10, 0, 3)",
    "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO) VALUES (9902, 9801, 2, 9502, 1, 3, 24, 9)",
};

// A line of either document: its mode, ids and the lots' article.
struct Linea {
    int modo, linea, documento, articulo;
    QString tablaLotes() const {
        return modo == 3 ? QStringLiteral("LOTESLINEAALBVENTA") : QStringLiteral("LOTESLINEAPARTEALMACEN");
    }
    QString columna() const {
        return modo == 3 ? QStringLiteral("LINEAALBVENTA") : QStringLiteral("LINEAPARTEALMACEN");
    }
    QString tablaLinea() const {
        return modo == 3 ? QStringLiteral("LINEASALBARANVENTA") : QStringLiteral("LINEASPARTEALMACEN");
    }
    QString idLinea() const {
        return modo == 3 ? QStringLiteral("IDLINEASALBARANVENTA") : QStringLiteral("IDLINEASPARTEALMACEN");
    }
};
const Linea kAlbSimple{3, kLineaSimple, kNota, 9501};
const Linea kAlbDevolucion{3, kLineaDevolucion, kNota, 9501};
const Linea kAlbDerivado{3, kLineaDerivado, kNota, 9501};
const Linea kAlbDoble{3, kLineaDoble, kNota, 9502};
const Linea kParSimple{4, kParteSimple, kParte, 9501};
const Linea kParDoble{4, kParteDoble, kParte, 9502};

} // namespace

Q_DECLARE_METATYPE(Linea)

class TestLotesArticuloVenta : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::script(QStringLiteral("schema.sql")) + TestDb::script(QStringLiteral("demo.sql"))};
    QTemporaryDir cwd;
    QStringList mensajes;
    std::deque<bool> respuestas; // answers to "Confirmar Salida", in order
    QStringList preguntas;

    QString preparar(const QStringList& extra = {}) {
        const QString path = suite.fresh();
        if (arrancar(path, es, kAlbSimple, {}, 5) != 0) return {};
        TestDb::execute(path, kFixture + extra);
        return path;
    }

    // Runs the module on linea with the dialog worked by accion.
    int arrancar(const QString& path, const QLocale& locale, const Linea& l,
                 std::function<void(TFormLotesArticuloVenta*)> accion, int modo = 0) {
        QLocale::setDefault(locale);
        if (accion)
            alAbrirseModal<TFormLotesArticuloVenta>(
                [accion](TFormLotesArticuloVenta* d) {
                    activar(d);
                    accion(d);
                },
                true, 500);
        TFormPrincipal p;
        p.argumentos = QStringList{path,
                                   QStringLiteral("SYSDBA"),
                                   QStringLiteral("x"),
                                   QStringLiteral("1"),
                                   QString::number(l.linea),
                                   QString::number(l.articulo),
                                   QString::number(l.documento),
                                   QStringLiteral("0"),
                                   QStringLiteral("0"),
                                   QStringLiteral("3"),
                                   QStringLiteral("2"),
                                   QString::number(modo ? modo : l.modo),
                                   QStringLiteral("1"),
                                   QStringLiteral("1"),
                                   QStringLiteral("0")};
        return p.FormShow();
    }

    // The quantities stored for the line, lot by lot ("S-A 4/0").
    static QStringList lotes(const QString& path, const Linea& l) {
        QStringList r;
        fb::Attachment a = TestDb::connect(path);
        fb::Transaction tr(a);
        fb::Statement st(tr,
                         QStringLiteral("SELECT L.NUMEROLOTE, X.CANTIDADPEDIDASTOCK1, X.CANTIDADPEDIDASTOCK2 "
                                        "FROM %1 X JOIN LOTES L ON L.IDLOTES = X.LOTE WHERE X.%2 = ? "
                                        "ORDER BY L.NUMEROLOTE")
                             .arg(l.tablaLotes(), l.columna()));
        st.execute(tr, {l.linea});
        while (st.fetch())
            r << QStringLiteral("%1 %2/%3")
                     .arg(st.value(0).toString())
                     .arg(st.value(1).toDouble())
                     .arg(st.value(2).toDouble());
        st.close();
        tr.commit();
        return r;
    }
    static QVariant lotesAsociados(const QString& path, const Linea& l) {
        return TestDb::committed(
            path,
            QStringLiteral("SELECT CAST(LOTESASOCIADOS AS VARCHAR(200)) FROM %1 WHERE %2 = ?")
                .arg(l.tablaLinea(), l.idLinea()),
            {l.linea});
    }

    // Types a lot number into a new row of the grid and confirms it with Enter.
    static void elegirLote(TFormLotesArticuloVenta* d, const QString& lote) {
        TkxDBGrid* g = d->kxDBGridLotesAlbaran;
        g->setFocus();
        if (!d->AuxDataSetLotes->isEmpty()) {
            d->AuxDataSetLotes->last();
            tecla(Qt::Key_Down); // a new row
        }
        g->setSelectedIndex(g->columnByName(QStringLiteral("NOMBRELOTE")));
        for (const QChar c : lote)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Types a quantity into the cell of campo on the current row and leaves it with Enter.
    static void teclearCantidad(TFormLotesArticuloVenta* d, const QString& campo, const QString& texto) {
        TkxDBGrid* g = d->kxDBGridLotesAlbaran;
        g->setFocus();
        g->setSelectedIndex(g->columnByName(campo));
        g->startEdit();
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        editor->selectAll();
        for (const QChar c : texto)
            tecla(c.unicode());
        tecla(Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        qRegisterMetaType<Linea>();
        QDir::setCurrent(cwd.path());
        qputenv("BRISVANE_SETTINGS", cwd.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        TFormPrincipal::mostrarMensaje = [this](const QString& t) { mensajes << t; };
        TFormPrincipal::mostrarError = [this](const QString& t) { mensajes << t; };
        kxAvisos().mensaje = [this](const QString& t) { mensajes << t; };
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            mensajes << text;
        };
        TFormLotesArticuloVenta::mostrarAyuda = [](int) {};
        // The fixture's lots expire in 2027: the proposals are judged on a day before.
        HoyPropuesta = [] { return QDate(2026, 12, 1); };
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

    void reparto_data();
    void reparto();
    void loteRepetidoYSinStock_data();
    void loteRepetidoYSinStock();
    void devolucionEnNegativo();
    void cantidadRechazada_data();
    void cantidadRechazada();
    void segundaUnidadTrasLaPrimera();
    void derivado_data();
    void derivado();
    void cierre_data();
    void cierre();
    void borrarTodoDejaLotesAsociadosNulo();
    void cambiarCaducidad();
    void navegadorDeLotes();
    void busquedaDesdeLaRejilla_data();
    void busquedaDesdeLaRejilla();
    void reescrituraFallidaSeDice();
    void otroUsuarioCambiaLaFila();
    void propuesta_data();
    void propuesta();
};

// A remaining quantity covered from two lots typed into the grid; the line closes without a question and its
// list of lots holds both numbers. A single-stock line of mode 4 proposes what is still to cover, like mode 3
// (the first unit is its main unit), not the whole line again.
void TestLotesArticuloVenta::reparto_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("primero");
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<QString>("pendiente"); // after the first lot
    QTest::addColumn<QStringList>("guardados");
    QTest::newRow("mode 3, one unit, es") << kAlbSimple << es << "S-A"
                                          << "S-B"
                                          << "6,00" << QStringList{"S-A 4/0", "S-B 6/0"};
    QTest::newRow("mode 3, one unit, en") << kAlbSimple << en << "S-A"
                                          << "S-B"
                                          << "6.00" << QStringList{"S-A 4/0", "S-B 6/0"};
    QTest::newRow("mode 4, one unit") << kParSimple << es << "S-A"
                                      << "S-B"
                                      << "6,00" << QStringList{"S-A 4/0", "S-B 6/0"};
    QTest::newRow("mode 3, two units") << kAlbDoble << es << "D-A"
                                       << "D-B"
                                       << "8,00" << QStringList{"D-A 0/16", "D-B 0/8"};
    // Mode 4 proposes both units, each from what is left of the line in that unit (3 pieces, 24 kg). Taken
    // as first written, the pieces were compared with the line's kilos: 2 + 10 pieces on a line of 3.
    QTest::newRow("mode 4, two units") << kParDoble << en << "D-A"
                                       << "D-B"
                                       << "8.00" << QStringList{"D-A 2/16", "D-B 1/8"};
}

void TestLotesArticuloVenta::reparto() {
    QFETCH(Linea, linea);
    QFETCH(QLocale, locale);
    QFETCH(QString, primero);
    QFETCH(QString, segundo);
    QFETCH(QString, pendiente);
    QFETCH(QStringList, guardados);
    const QString path = preparar();
    QVERIFY(!path.isEmpty());
    bool cerrado = false;
    const int codigo = arrancar(path, locale, linea, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, primero);
        QCOMPARE(mensajes, QStringList());
        QCOMPARE(lotes(path, linea).size(), 1);
        QCOMPARE(d->kxDBEditDiferencia->text(), pendiente);
        elegirLote(d, segundo);
        QCOMPARE(mensajes, QStringList());
        activar(d);
        alt(Qt::Key_A);
        cerrado = !d->isVisible();
    });
    QCOMPARE(codigo, 0);
    QVERIFY(cerrado);
    QCOMPARE(lotes(path, linea), guardados);
    QCOMPARE(lotesAsociados(path, linea), QVariant(primero + u' ' + segundo));
}

// A lot the line already has, and a lot without stock on a normal line: refused with the message, nothing
// more stored.
void TestLotesArticuloVenta::loteRepetidoYSinStock_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QString>("lote");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("same lot twice, mode 3") << kAlbSimple << "S-B"
                                            << "El Lote Seleccionado ya existe, Seleccione otro.";
    QTest::newRow("same lot twice, mode 4") << kParSimple << "S-B"
                                            << "El Lote Seleccionado ya existe, Seleccione otro.";
    QTest::newRow("no stock, mode 3") << kAlbSimple << "S-C"
                                      << "El Lote seleccionado no se encuentra dispone: Stock =  0";
    QTest::newRow("no stock, mode 4") << kParSimple << "S-C"
                                      << "El Lote seleccionado no se encuentra dispone: Stock =  0";
}

void TestLotesArticuloVenta::loteRepetidoYSinStock() {
    QFETCH(Linea, linea);
    QFETCH(QString, lote);
    QFETCH(QString, mensaje);
    const QString path = preparar();
    respuestas = {false, true}; // 2 of 10 assigned: leave without changing the line
    alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
    const int codigo = arrancar(path, es, linea, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, QStringLiteral("S-B"));
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK1"), QStringLiteral("2"));
        QCOMPARE(mensajes, QStringList());
        elegirLote(d, lote);
        QCOMPARE(mensajes, QStringList{mensaje});
        QCOMPARE(d->kxDBEditLookupLotes->text(), QString());
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
        activar(d);
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(lotes(path, linea), QStringList{"S-B 2/0"});
    QCOMPARE(lotesAsociados(path, linea), QVariant(QStringLiteral("S-B")));
}

// A return line takes a lot without stock (the whole quantity, negative), and a quantity typed there turns
// negative.
void TestLotesArticuloVenta::devolucionEnNegativo() {
    const QString path = preparar();
    int codigo = arrancar(path, es, kAlbDevolucion, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, QStringLiteral("S-C"));
        QCOMPARE(mensajes, QStringList());
        activar(d);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(lotes(path, kAlbDevolucion), QStringList{"S-C -5/0"});

    // On a row that had nothing, 5 typed is stored as -5.
    TestDb::execute(
        path, {QStringLiteral("DELETE FROM LOTESLINEAALBVENTA WHERE LINEAALBVENTA = 9702"),
               QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA) VALUES (9512, 9702)")});
    codigo = arrancar(path, es, kAlbDevolucion, [&](TFormLotesArticuloVenta* d) {
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK1"), QStringLiteral("5"));
        QCOMPARE(mensajes, QStringList());
        activar(d);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(lotes(path, kAlbDevolucion), QStringList{"S-B -5/0"});
}

// Leaving the quantity with more than remains (or a negative quantity on a normal line) is refused: the
// message, the previous quantity back, the user still in the editor.
void TestLotesArticuloVenta::cantidadRechazada_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("12 over 10, mode 3") << kAlbSimple << "CANTIDADPEDIDASTOCK1"
                                        << "12";
    QTest::newRow("-3, mode 3") << kAlbSimple << "CANTIDADPEDIDASTOCK1"
                                << "-3";
    QTest::newRow("12 over 10, mode 4") << kParSimple << "CANTIDADPEDIDASTOCK1"
                                        << "12";
    QTest::newRow("kilos over 24, mode 3") << kAlbDoble << "CANTIDADPEDIDASTOCK2"
                                           << "30";
}

void TestLotesArticuloVenta::cantidadRechazada() {
    QFETCH(Linea, linea);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    // The row is there with nothing assigned yet.
    const QString path = preparar({QStringLiteral("INSERT INTO %1 (LOTE, %2) VALUES (%3, %4)")
                                       .arg(linea.tablaLotes(), linea.columna())
                                       .arg(linea.articulo == 9501 ? 9512 : 9522)
                                       .arg(linea.linea)});
    const int codigo = arrancar(path, es, linea, [&](TFormLotesArticuloVenta* d) {
        teclearCantidad(d, campo, texto);
        QCOMPARE(mensajes,
                 QStringList{"No se puede introducir una cantidad superior ni negativa a la Diferencia"});
        QCOMPARE(d->AuxDataSetLotes->fieldByName(campo).asFloat(), 0.0);
        QVERIFY(d->kxDBGridLotesAlbaran->isEditorOpen());
        QCOMPARE(enfocado(), campo == u"CANTIDADPEDIDASTOCK1" ? QStringLiteral("kxDBEditCantidad")
                                                              : QStringLiteral("kxDBEditCantidadStock2"));
        tecla(Qt::Key_Escape); // the edit
        activar(d);
        tecla(Qt::Key_Escape); // the dialog: nothing assigned, no question
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(lotes(path, linea).size(), 1);
    QVERIFY(lotes(path, linea).front().endsWith(QStringLiteral(" 0/0")));
}

// Pieces and then kilos typed on one row: a refused kilo figure goes back to the kilos the row had. (The rule
// as first written restored whatever quantity the first-unit editor had remembered, so the row kept its
// pieces as its kilos.)
void TestLotesArticuloVenta::segundaUnidadTrasLaPrimera() {
    const QString path = preparar({QStringLiteral("INSERT INTO %1 (LOTE, %2, CANTIDADPEDIDASTOCK1, "
                                                  "CANTIDADPEDIDASTOCK2) VALUES (9522, %3, 1, 8)")
                                       .arg(kAlbDoble.tablaLotes(), kAlbDoble.columna())
                                       .arg(kAlbDoble.linea)});
    QStringList trasPiezas, trasKilos;
    double kilos = -1;
    const int codigo = arrancar(path, es, kAlbDoble, [&](TFormLotesArticuloVenta* d) {
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK1"), QStringLiteral("2"));
        trasPiezas = std::exchange(mensajes, {});
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK2"), QStringLiteral("50"));
        trasKilos = std::exchange(mensajes, {});
        kilos = d->AuxDataSetLotes->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK2")).asFloat();
        tecla(Qt::Key_Return); // the kilos as they are now
        activar(d);
        // 8 of 24 kg: keep the line as it is, then leave.
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(trasPiezas, QStringList());
    QCOMPARE(trasKilos,
             QStringList{"No se puede introducir una cantidad superior ni negativa a la Diferencia"});
    QCOMPARE(kilos, 8.0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(lotes(path, kAlbDoble), QStringList{"D-B 2/8"});
}

// A product made from the lots' article: its quantity in packs becomes the raw material to cover, read from
// the line's value in every locale (a text read back with the wrong separators made 1.50 into 150).
void TestLotesArticuloVenta::derivado_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("paquetes");
    QTest::addColumn<QString>("materiaPrima");
    QTest::addColumn<QString>("pendiente");
    QTest::newRow("3 packs, es") << es << 3.0 << "18"
                                 << "18,00";
    QTest::newRow("1.5 packs, es") << es << 1.5 << "9"
                                   << "9,00";
    QTest::newRow("1.5 packs, en") << en << 1.5 << "9"
                                   << "9.00";
    QTest::newRow("1234.5 packs, en") << en << 1234.5 << "7,407"
                                      << "7,407.00";
}

void TestLotesArticuloVenta::derivado() {
    QFETCH(QLocale, locale);
    QFETCH(double, paquetes);
    QFETCH(QString, materiaPrima);
    QFETCH(QString, pendiente);
    const QString path = preparar();
    TestDb::execute(
        path,
        QStringLiteral("UPDATE LINEASALBARANVENTA SET CANTIDADSTOCK1 = ? WHERE IDLINEASALBARANVENTA = ?"),
        {paquetes, kLineaDerivado});
    const int codigo = arrancar(path, locale, kAlbDerivado, [&](TFormLotesArticuloVenta* d) {
        QCOMPARE(d->kxDBEditMateriaPrima->text(), materiaPrima);
        QCOMPARE(d->Cantidad_Venta, paquetes * 6);
        QCOMPARE(d->kxDBEditDiferencia->text(), pendiente);
        elegirLote(d, QStringLiteral("S-A"));
        QCOMPARE(d->AuxDataSetLotes->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK1")).asFloat(), 4.0);
        activar(d);
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
}

// Closing: nothing assigned closes at once; a total that differs asks, and either corrects the line's
// main-unit quantity or, declined twice, keeps the dialog open; an exact total closes without a question.
void TestLotesArticuloVenta::cierre_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<double>("asignado");    // stored before the run; 0: none
    QTest::addColumn<QString>("respuestas"); // a: Aceptar, c: Cancelar, in order
    QTest::addColumn<bool>("abierto");       // the dialog was still open after the first Esc
    QTest::addColumn<double>("cantidadLinea");
    QTest::newRow("nothing assigned") << kAlbSimple << 0.0 << "" << false << 10.0;
    QTest::newRow("8 of 10, accepted") << kAlbSimple << 8.0 << "a" << false << 8.0;
    QTest::newRow("8 of 10, declined twice") << kAlbSimple << 8.0 << "cc" << true << 10.0;
    QTest::newRow("8 of 10, declined then leave") << kAlbSimple << 8.0 << "ca" << false << 10.0;
    QTest::newRow("mode 4, 8 of 10, accepted") << kParSimple << 8.0 << "a" << false << 8.0;
    QTest::newRow("mode 4, exact") << kParSimple << 10.0 << "" << false << 10.0;
    QTest::newRow("two units, 20 of 24 kg, accepted") << kAlbDoble << 20.0 << "a" << false << 20.0;
}

void TestLotesArticuloVenta::cierre() {
    QFETCH(Linea, linea);
    QFETCH(double, asignado);
    QFETCH(QString, respuestas);
    QFETCH(bool, abierto);
    QFETCH(double, cantidadLinea);
    const bool doble = linea.articulo == 9502;
    QStringList extra;
    if (asignado > 0)
        extra << QStringLiteral("INSERT INTO %1 (LOTE, %2, CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) "
                                "VALUES (%3, %4, %5, %6)")
                     .arg(linea.tablaLotes(), linea.columna())
                     .arg(doble ? 9522 : 9512)
                     .arg(linea.linea)
                     .arg(doble ? 0 : asignado)
                     .arg(doble ? asignado : 0);
    const QString path = preparar(extra);
    int preguntas = 0;
    bool sigueAbierto = false;
    const int codigo = arrancar(path, es, linea, [&](TFormLotesArticuloVenta* d) {
        for (const QChar r : respuestas)
            alAbrirseModal<TFormConfirmarProceso>([&preguntas, r](TFormConfirmarProceso* c) {
                ++preguntas;
                QCOMPARE(c->windowTitle(), QStringLiteral("Confirmar Salida"));
                r == u'a' ? c->accept() : c->reject();
            });
        tecla(Qt::Key_Escape);
        QTest::qWait(50);
        sigueAbierto = d->isVisible();
        if (sigueAbierto) {
            alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
            alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
            activar(d);
            tecla(Qt::Key_Escape);
        }
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(preguntas, int(respuestas.size()));
    QCOMPARE(sigueAbierto, abierto);
    QCOMPARE(mensajes, QStringList());
    const QString columna = doble ? QStringLiteral("CANTIDADSTOCK2") : QStringLiteral("CANTIDADSTOCK1");
    QCOMPARE(TestDb::committed(path,
                               QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(columna, linea.tablaLinea(), linea.idLinea()),
                               {linea.linea})
                 .toDouble(),
             cantidadLinea);
}

// Deleting every lot with "Borrar Línea" leaves the line without a list of lots.
void TestLotesArticuloVenta::borrarTodoDejaLotesAsociadosNulo() {
    for (const Linea& linea : {kAlbSimple, kParSimple}) {
        const QString path = preparar();
        TestDb::execute(path,
                        QStringLiteral("UPDATE %1 SET LOTESASOCIADOS = 'X' WHERE %2 = ?")
                            .arg(linea.tablaLinea(), linea.idLinea()),
                        {linea.linea});
        const int codigo = arrancar(path, es, linea, [&](TFormLotesArticuloVenta* d) {
            elegirLote(d, QStringLiteral("S-A"));
            elegirLote(d, QStringLiteral("S-B"));
            QCOMPARE(d->AuxDataSetLotes->recordCount(), 2);
            d->kxBotonBorrarLote->Click();
            d->kxBotonBorrarLote->Click();
            QVERIFY(d->AuxDataSetLotes->isEmpty());
            activar(d);
            tecla(Qt::Key_Escape);
        });
        QCOMPARE(codigo, 0);
        QCOMPARE(mensajes, QStringList());
        QCOMPARE(lotes(path, linea), QStringList());
        QVERIFY(lotesAsociados(path, linea).isNull());
    }
}

// "Cambiar  Caducidad": the date chosen in the calendar becomes the lot's expiry date, for every document.
void TestLotesArticuloVenta::cambiarCaducidad() {
    const QString path = preparar();
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, QStringLiteral("S-B"));
        d->kxBotonModificar->Click();
        QCalendarWidget* cal = d->kxDBDTPCaducidadLote->calendarWidget();
        QTRY_VERIFY(cal->isVisible());
        cal->setSelectedDate(QDate(2027, 9, 15));
        QTest::keyClick(cal->focusWidget() ? cal->focusWidget() : cal, Qt::Key_Return);
        QTRY_VERIFY(!cal->isVisible());
        QTRY_COMPARE(d->AuxDataSetLotes->fieldByName(QStringLiteral("FECHALOTE")).asDateTime().date(),
                     QDate(2027, 9, 15));
        activar(d);
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT FECHACADUCIDAD FROM LOTES WHERE IDLOTES = 9512"))
                 .toDateTime(),
             QDateTime(QDate(2027, 9, 15), QTime(0, 0)));
}

// The lot browser lists the lot held back in this warehouse; picking a lot without stock there is refused by
// the same rule as the lookup, picking one with stock stores it.
void TestLotesArticuloVenta::navegadorDeLotes() {
    const QString path = preparar();
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        const auto elegir = [&](const QString& lote) {
            alAbrirseModal<TFormVerLotesAlmacen>([lote](TFormVerLotesAlmacen* v) {
                QVERIFY(v->qLotesAlmacen->locate(QStringLiteral("NUMEROLOTE"), lote));
                v->kxDBGridLotesAlmacenDblClick();
            });
            d->kxBotonVerLotesAlmacen->Click();
            activar(d);
        };
        elegirLote(d, QStringLiteral("S-A"));
        // A stored row whose date is being changed is not the place for the next lot: it keeps its lot and
        // the date typed, and the browser's lot gets a row of its own. A refused lot leaves that new row
        // waiting for the next one.
        db::DataSet& filas = *d->AuxDataSetLotes;
        QVERIFY(filas.locate(QStringLiteral("NOMBRELOTE"), QStringLiteral("S-A")));
        filas.edit();
        filas.fieldByName(QStringLiteral("FECHA_CONSUMO_PREFERENTE"))
            .setValue(QDateTime(QDate(2027, 1, 20), {}));
        elegir(QStringLiteral("S-C"));
        QCOMPARE(mensajes, QStringList{"El Lote seleccionado no se encuentra dispone: Stock =  0"});
        elegir(QStringLiteral("S-D"));
        QCOMPARE(mensajes.size(), 1);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(lotes(path, kAlbSimple), (QStringList{"S-A 4/0", "S-D 6/0"}));
    QCOMPARE(TestDb::committed(path,
                               QStringLiteral("SELECT X.FECHA_CONSUMO_PREFERENTE FROM LOTESLINEAALBVENTA X "
                                              "WHERE X.LINEAALBVENTA = ? AND X.LOTE = 9511"),
                               {kAlbSimple.linea})
                 .toDate(),
             QDate(2027, 1, 20));
}

// F2 on a line without lots starts its first row with the lot cell open, F2 again opens the lot search; the
// lot chosen there is stored like a typed one.
void TestLotesArticuloVenta::busquedaDesdeLaRejilla_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("mode 3, es") << kAlbSimple << es;
    QTest::newRow("mode 4, en") << kParSimple << en;
}

void TestLotesArticuloVenta::busquedaDesdeLaRejilla() {
    QFETCH(Linea, linea);
    QFETCH(QLocale, locale);
    const QString path = preparar();
    bool abierta = false;
    const int codigo = arrancar(path, locale, linea, [&](TFormLotesArticuloVenta* d) {
        TkxDBGrid* g = d->kxDBGridLotesAlbaran;
        g->setFocus();
        g->setSelectedIndex(g->columnByName(QStringLiteral("NOMBRELOTE")));
        tecla(Qt::Key_F2);
        QVERIFY(qobject_cast<TkxDBEditLookup*>(QApplication::focusWidget()));
        alAbrirseModal<TkxScan>([&](TkxScan* scan) {
            abierta = true;
            QVERIFY(scan->kxQueryScan->locate(QStringLiteral("NUMEROLOTE"), QStringLiteral("S-B")));
            scan->BitBtnAceptar->click();
        });
        tecla(Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(mensajes, QStringList());
        activar(d);
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QVERIFY(abierta);
    QCOMPARE(lotes(path, linea), QStringList{"S-B 10/0"});
}

// A list of lots that cannot be stored (another user holds the line) is told to the user, never passed over.
void TestLotesArticuloVenta::reescrituraFallidaSeDice() {
    const QString path = preparar();
    fb::Attachment otro = TestDb::connect(path);
    auto tr = std::make_unique<fb::Transaction>(otro);
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, QStringLiteral("S-B"));
        fb::Statement st(*tr, QStringLiteral("UPDATE LINEASALBARANVENTA SET OBSERVACIONES = 'Revisar' "
                                             "WHERE IDLINEASALBARANVENTA = 9701"));
        st.execute(*tr, {});
        st.close();
        activar(d);
        tecla(Qt::Key_Escape);
    });
    tr->commit();
    QCOMPARE(codigo, 0);
    QVERIFY2(mensajes.join(u'\n').contains(QStringLiteral("No se ha podido guardar la lista de lotes")),
             qPrintable(mensajes.join(u'\n')));
    QCOMPARE(lotes(path, kAlbSimple), QStringList{"S-B 10/0"});
}

// Another user stores the row while this one types into it: the post is refused with the message, and the
// row, its footer and "Pendiente Selección" show what is stored now.
void TestLotesArticuloVenta::otroUsuarioCambiaLaFila() {
    const QString path = preparar({QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, "
                                                  "CANTIDADPEDIDASTOCK1) VALUES (9512, 9701, 4)")});
    QString pendiente, pie;
    double fila = -1;
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        TkxDBGrid* g = d->kxDBGridLotesAlbaran;
        g->setFocus();
        g->setSelectedIndex(g->columnByName(QStringLiteral("CANTIDADPEDIDASTOCK1")));
        tecla(u'5');
        TestDb::execute(path, QStringLiteral("UPDATE LOTESLINEAALBVENTA SET CANTIDADPEDIDASTOCK1 = 6 "
                                             "WHERE LOTE = 9512 AND LINEAALBVENTA = 9701"));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        fila = d->AuxDataSetLotes->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK1")).asFloat();
        pendiente = d->kxDBEditDiferencia->text();
        pie = g->footerCellText(QStringLiteral("CANTIDADPEDIDASTOCK1"));
        activar(d);
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.front().startsWith(QStringLiteral("Otro usuario ha modificado este registro")),
             qPrintable(mensajes.front()));
    QCOMPARE(fila, 6.0);
    QCOMPARE(pendiente, QStringLiteral("4,00"));
    QCOMPARE(pie, QStringLiteral("6,00"));
    QCOMPARE(lotes(path, kAlbSimple), QStringList{"S-B 6/0"});
}

// "Proponer Lotes" (F7): what remains covered from the lots that expire first, shown before anything is
// stored, then stored as lots picked by hand.
void TestLotesArticuloVenta::propuesta_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("respuesta");      // a: Aceptar, c: Cancelar, empty: no proposal shown
    QTest::addColumn<QStringList>("propuestos"); // lot, expiry, quantities as the proposal shows them
    QTest::addColumn<QString>("resto");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<bool>("preguntaAlSalir");
    QTest::addColumn<QStringList>("guardados");
    const QString cubre = QStringLiteral("La propuesta cubre todo lo pendiente.");
    QTest::newRow("10 from 4 (first to expire) and 20")
        << kAlbSimple << QStringList{} << "a" << QStringList{"S-A 31/01/2027 4,00", "S-B 31/03/2027 6,00"}
        << cubre << QStringList{} << false << QStringList{"S-A 4/0", "S-B 6/0"};
    QTest::newRow("mode 4") << kParSimple << QStringList{} << "a"
                            << QStringList{"S-A 31/01/2027 4,00", "S-B 31/03/2027 6,00"} << cubre
                            << QStringList{} << false << QStringList{"S-A 4/0", "S-B 6/0"};
    QTest::newRow("a lot already on the line is skipped")
        << kAlbSimple
        << QStringList{"INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1) VALUES "
                       "(9511, 9701, 2)"}
        << "a" << QStringList{"S-B 31/03/2027 8,00"} << cubre << QStringList{} << false
        << QStringList{"S-A 2/0", "S-B 8/0"};
    QTest::newRow("a lot held back is skipped, even expiring first")
        << kAlbSimple << QStringList{"UPDATE LOTES SET FECHACADUCIDAD = '2026-12-31' WHERE IDLOTES = 9514"}
        << "a" << QStringList{"S-A 31/01/2027 4,00", "S-B 31/03/2027 6,00"} << cubre << QStringList{} << false
        << QStringList{"S-A 4/0", "S-B 6/0"};
    // Not asked for, but no plant ships a lot past its date: it stays for the user to pick by hand.
    QTest::newRow("a lot past its expiry is not proposed")
        << kAlbSimple << QStringList{"UPDATE LOTES SET FECHACADUCIDAD = '2020-01-31' WHERE IDLOTES = 9511"}
        << "a" << QStringList{"S-B 31/03/2027 10,00"}
        << cubre + QStringLiteral("\nSe ha dejado fuera un lote caducado.") << QStringList{} << false
        << QStringList{"S-B 10/0"};
    QTest::newRow("only lots past their expiry")
        << kAlbSimple << QStringList{"UPDATE LOTES SET FECHACADUCIDAD = '2020-01-31' WHERE ARTICULO = 9501"}
        << "" << QStringList{} << ""
        << QStringList{"Los lotes disponibles con stock en el almacén están caducados: elíjalos a mano si "
                       "debe "
                       "servirlos."}
        << false << QStringList{};
    QTest::newRow("a lot without expiry comes last")
        << kAlbSimple
        << QStringList{"INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO) VALUES (9515, 'S-0', 9501)",
                       "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1) VALUES (9515, 1, 30)",
                       "UPDATE LINEASALBARANVENTA SET CANTIDADSTOCK1 = 30 WHERE IDLINEASALBARANVENTA = 9701"}
        << "a" << QStringList{"S-A 31/01/2027 4,00", "S-B 31/03/2027 20,00", "S-0 6,00"} << cubre
        << QStringList{} << false << QStringList{"S-0 6/0", "S-A 4/0", "S-B 20/0"};
    const QStringList siete{"UPDATE LOTESALMACEN SET CANTIDADSTOCK1 = 3 WHERE LOTE = 9512 AND ALMACEN = 1"};
    const QString tres =
        QStringLiteral("Quedan 3,00 sin cubrir: no hay más lotes disponibles con stock en el almacén.");
    QTest::newRow("lots for 7 of 10, accepted")
        << kAlbSimple << siete << "a" << QStringList{"S-A 31/01/2027 4,00", "S-B 31/03/2027 3,00"} << tres
        << QStringList{} << true << QStringList{"S-A 4/0", "S-B 3/0"};
    QTest::newRow("lots for 7 of 10, cancelled")
        << kAlbSimple << siete << "c" << QStringList{"S-A 31/01/2027 4,00", "S-B 31/03/2027 3,00"} << tres
        << QStringList{} << false << QStringList{};
    // Mode 3 proposes the kilos of a two-unit line, mode 4 the kilos and the pieces still to cover (3).
    QTest::newRow("two units, mode 3")
        << kAlbDoble << QStringList{} << "a"
        << QStringList{"D-A 30/06/2027 0,00 16,00", "D-B 31/07/2027 0,00 8,00"} << cubre << QStringList{}
        << false << QStringList{"D-A 0/16", "D-B 0/8"};
    QTest::newRow("two units, mode 4")
        << kParDoble << QStringList{} << "a"
        << QStringList{"D-A 30/06/2027 2,00 16,00", "D-B 31/07/2027 1,00 8,00"} << cubre << QStringList{}
        << false << QStringList{"D-A 2/16", "D-B 1/8"};
    QTest::newRow("a return line is left to the user")
        << kAlbDevolucion << QStringList{} << "" << QStringList{} << ""
        << QStringList{"Las devoluciones se asignan a mano, lote a lote."} << false << QStringList{};
    QTest::newRow("no lot with stock")
        << kAlbSimple << QStringList{"UPDATE LOTESALMACEN SET CANTIDADSTOCK1 = 0 WHERE ALMACEN = 1"} << ""
        << QStringList{} << ""
        << QStringList{"No hay lotes disponibles con stock en el almacén para cubrir lo pendiente."} << false
        << QStringList{};
}

void TestLotesArticuloVenta::propuesta() {
    QFETCH(Linea, linea);
    QFETCH(QStringList, extra);
    QFETCH(QString, respuesta);
    QFETCH(QStringList, propuestos);
    QFETCH(QString, resto);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, preguntaAlSalir);
    QFETCH(QStringList, guardados);
    const QString path = preparar(extra);
    QStringList vistos;
    QString restoVisto;
    QStringList mensajesTrasF7;
    const int codigo = arrancar(path, es, linea, [&](TFormLotesArticuloVenta* d) {
        if (!respuesta.isEmpty())
            alAbrirseModal<TFormProponerLotes>([&](TFormProponerLotes* p) {
                for (int r = 0; r < p->TablaLotes->rowCount(); ++r) {
                    QStringList celdas;
                    for (int c = 0; c < p->TablaLotes->columnCount(); ++c)
                        if (!p->TablaLotes->item(r, c)->text().isEmpty())
                            celdas << p->TablaLotes->item(r, c)->text();
                    vistos << celdas.join(u' ');
                }
                restoVisto = p->LabelResto->text();
                tecla(respuesta == u"a" ? Qt::Key_A : Qt::Key_C, Qt::AltModifier);
            });
        d->kxDBGridLotesAlbaran->setFocus();
        tecla(Qt::Key_F7);
        QTest::qWait(50);
        mensajesTrasF7 = std::exchange(this->mensajes, {});
        activar(d);
        if (preguntaAlSalir) {
            alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
            alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
        }
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajesTrasF7, mensajes);
    QCOMPARE(vistos, propuestos);
    QCOMPARE(restoVisto, resto);
    QCOMPARE(lotes(path, linea), guardados);
}

BRISVANE_UI_TEST_MAIN(TestLotesArticuloVenta)
#include "tst_lotesarticuloventa.moc"
