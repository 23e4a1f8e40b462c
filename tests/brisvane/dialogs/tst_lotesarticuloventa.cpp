// Modes 3 and 4, the lots of a delivery-note line or of a warehouse-document line. The module runs the way
// the suite starts it (whole start-up in process) on a fixture of its own, the dialog is worked with keys
// (lots typed into the grid's lot cell, quantities typed into its editors, Esc and Alt+A to close) and every
// figure is read back through a second attachment after the run has committed.
#include "Arranque.h"
#include "ConexionPrueba.h"
#include "EntornoDialogo.h"
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/Principal.h"
#include "comun/DialogoConfirmarProceso.h"
#include "comun/ServiciosModulo.h"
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
#include "kx/data/kxIBQuery.h"
#include "reports/RetiradaLotes.h"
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

// The dialog's grid of the line's lots, and the lot lines it shows (the mode's own dataset).
TkxDBGrid* rejilla(const TFormLotesArticuloVenta* d) {
    return hijo<TkxDBGrid>(d, "kxDBGridLotesAlbaran");
}
db::DataSet* filas(const TFormLotesArticuloVenta* d) {
    return rejilla(d)->dataSet();
}
// The lot browser's current lot double-clicked, as its grid hands it on.
void elegirEnNavegador(TFormVerLotesAlmacen* v) {
    TkxDBGrid* g = hijo<TkxDBGrid>(v, "kxDBGridLotesAlmacen");
    g->onDblClick(*g);
}

// A line of either document: its mode, ids, the lots' article and the warehouse.
struct Linea {
    int modo, linea, documento, articulo, almacen = 1;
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
// 150 sachets of 0.1 kg made from the lots of 9502, sold by weight.
const Linea kAlbSobres{3, 9705, kNota, 9502};

// A sachet article, its line, and a lot of 9501 with stock that the tests add when they need them.
const QStringList kSobres = {
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, LOTES, "
    "TIPOIVA, MATERIAPRIMA, PESOUNIDAD) VALUES (9504, 'LAV-SOBRE', 'Loncheado 100 g', 1, 0, 1, 0, 2, 9502, "
    "0.1)",
    "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, ALMACEN, "
    "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO, TIPOIVA) VALUES (9705, 9601, 5, 9504, 1, 150, 0, 2, 2)",
};
const QStringList kLoteE = {
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, FECHACADUCIDAD) "
    "VALUES (9515, 'S-E', 15, 9501, '2027-06-30')",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9515, 1, 30, 0)",
};

} // namespace

Q_DECLARE_METATYPE(Linea)

class TestLotesArticuloVenta : public QObject, public EntornoDialogo {
    Q_OBJECT
    std::deque<bool> respuestas; // answers to "Confirmar Salida", in order
    QStringList preguntas;       // the yes/no questions asked, in order
    std::deque<bool> siNo;       // their answers; a question nobody expects fails the test
    QList<bool> siPorDefecto;    // whether each question had Yes as its default

    QString preparar(const QStringList& extra = {}, bool servidor = false) {
        const QString path = servidor ? suite.freshOnServer() : suite.fresh();
        if (path.isEmpty()) return {};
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
        p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                          .ClaveBD = path.contains(QStringLiteral("localhost:"))
                                                         ? TestDb::serverParams().password
                                                         : QStringLiteral("x"),
                                          .IdAlmacen = QString::number(l.almacen),
                                          .IdLote = QString::number(l.linea),
                                          .IdArticulo = QString::number(l.articulo),
                                          .KilosFabricados = QString::number(l.documento),
                                          .Modo = QString::number(modo ? modo : l.modo)}
                           .lista();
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
        TkxDBGrid* g = rejilla(d);
        g->setFocus();
        if (!filas(d)->isEmpty()) {
            filas(d)->last();
            tecla(Qt::Key_Down); // a new row
        }
        g->setSelectedIndex(g->columnByName(QStringLiteral("NOMBRELOTE")));
        for (const QChar c : lote)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The answers of a user who closes with less (or more) assigned than the line asks: keep the line as it
    // is, then leave.
    static void responderDejandoLaLinea() {
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->reject(); });
        alAbrirseModal<TFormConfirmarProceso>([](TFormConfirmarProceso* c) { c->accept(); });
    }
    // Types text key by key at the focused control of the active window, as the user does: no focus set by
    // the test, so a dialog that does not have the keyboard fails here.
    static void teclear(const QString& texto) {
        for (const QChar c : texto) {
            QWidget* w = QApplication::focusWidget();
            QVERIFY2(w, "no control has the keyboard");
            QTest::keyClicks(w, QString(c));
        }
    }
    // Types a lot number over the lot cell of row fila.
    static void teclearLoteEnFila(TFormLotesArticuloVenta* d, int fila, const QString& lote) {
        TkxDBGrid* g = rejilla(d);
        g->setFocus();
        filas(d)->setRecNo(fila);
        g->setSelectedIndex(g->columnByName(QStringLiteral("NOMBRELOTE")));
        teclear(lote);
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Types a quantity into the cell of campo on the current row and leaves it with Enter.
    static void teclearCantidad(TFormLotesArticuloVenta* d, const QString& campo, const QString& texto) {
        TkxDBGrid* g = rejilla(d);
        g->setFocus();
        g->setSelectedIndex(g->columnByName(campo));
        g->startEdit();
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        editor->selectAll();
        teclear(texto);
        tecla(Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        qRegisterMetaType<Linea>();
        capturarAvisos();
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            mensajes << text;
        };
        ui::noticeHooks().ask = [this](const QString&, const QString& text, bool yesByDefault) {
            preguntas << text;
            siPorDefecto << yesByDefault;
            if (siNo.empty()) {
                QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
                return false;
            }
            const bool r = siNo.front();
            siNo.pop_front();
            return r;
        };
        servicios->mostrarAyuda = [](TemaAyuda) {};
        // The fixture's lots expire in 2027: the proposals are judged on a day before.
        servicios->hoy = [] { return QDate(2026, 12, 1); };
    }
    void init() {
        mensajes.clear();
        preguntas.clear();
        respuestas.clear();
        siNo.clear();
        siPorDefecto.clear();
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
    void confirmarSalidaEnLaUnidadDeLaLinea_data();
    void confirmarSalidaEnLaUnidadDeLaLinea();
    void tecleoTrasProponerCancelado();
    void loteQueNoAportaNada();
    void filaSinCantidadNoSeGuarda();
    void lineaQueNoEsLaDelDocumento_data();
    void lineaQueNoEsLaDelDocumento();
    void loteRetenidoOCaducado_data();
    void loteRetenidoOCaducado();
    void loteBloqueadoPorRetirada();
    void loteTecleadoSobreUnaFila_data();
    void loteTecleadoSobreUnaFila();
    void piezasTrasPesar_data();
    void piezasTrasPesar();
    void letraEnLaCantidadDeUnaFilaGuardada();
    void conexionPerdidaSeDiceUnaVez_data();
    void conexionPerdidaSeDiceUnaVez();
    void dosUsuariosYElUltimoStock();
    void parteMuestraLasCifrasConSusDecimales();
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
    // A line of the lots' own article in pieces and kilos takes both units from each lot (as first written,
    // mode 3 put the kilos only and the pieces were left at 0).
    QTest::newRow("mode 3, two units") << kAlbDoble << es << "D-A"
                                       << "D-B"
                                       << "8,00" << QStringList{"D-A 2/16", "D-B 1/8"};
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
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditDiferencia")->text(), pendiente);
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
        QCOMPARE(hijo<TkxDBEditLookup>(d, "kxDBEditLookupLotes")->text(), QString());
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
        QCOMPARE(filas(d)->fieldByName(campo).asFloat(), 0.0);
        QVERIFY(rejilla(d)->isEditorOpen());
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
        kilos = filas(d)->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK2")).asFloat();
        tecla(Qt::Key_Return); // the kilos as they are now
        activar(d);
        // 8 of 24 kg: keep the line as it is, then leave.
        responderDejandoLaLinea();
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
        QCOMPARE(hijo<QLabel>(d, "kxDBEditMateriaPrima")->text(), materiaPrima);
        QCOMPARE(d->CantidadACubrir(), paquetes * 6);
        QCOMPARE(hijo<TkxDBEdit>(d, "kxDBEditDiferencia")->text(), pendiente);
        elegirLote(d, QStringLiteral("S-A"));
        QCOMPARE(filas(d)->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK1")).asFloat(), 4.0);
        activar(d);
        responderDejandoLaLinea();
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
            responderDejandoLaLinea();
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
            QCOMPARE(filas(d)->recordCount(), 2);
            hijo<TkxBoton>(d, "kxBotonBorrarLote")->Click();
            hijo<TkxBoton>(d, "kxBotonBorrarLote")->Click();
            QVERIFY(filas(d)->isEmpty());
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
        hijo<TkxBoton>(d, "kxBotonModificar")->Click();
        QCalendarWidget* cal = hijo<TkxDBDateTimePicker>(d, "kxDBDTPCaducidadLote")->calendarWidget();
        QTRY_VERIFY(cal->isVisible());
        cal->setSelectedDate(QDate(2027, 9, 15));
        QTest::keyClick(cal->focusWidget() ? cal->focusWidget() : cal, Qt::Key_Return);
        QTRY_VERIFY(!cal->isVisible());
        QTRY_COMPARE(filas(d)->fieldByName(QStringLiteral("FECHALOTE")).asDateTime().date(),
                     QDate(2027, 9, 15));
        activar(d);
        // S-B covers the 10: the dialog closes without a question.
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT FECHACADUCIDAD FROM LOTES WHERE IDLOTES = 9512"))
                 .toDateTime(),
             QDateTime(QDate(2027, 9, 15), QTime(0, 0)));
}

// The lot browser lists the lot held back in this warehouse; picking a lot without stock there is refused by
// the same rule as the lookup, picking the held-back one asks first (No by default) and stores it only on
// Yes.
void TestLotesArticuloVenta::navegadorDeLotes() {
    const QString path = preparar();
    siNo = {false, true};
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        const auto elegir = [&](const QString& lote) {
            alAbrirseModal<TFormVerLotesAlmacen>([lote](TFormVerLotesAlmacen* v) {
                QVERIFY(hijo<TkxIBQuery>(v, "qLotesAlmacen")->locate(QStringLiteral("NUMEROLOTE"), lote));
                elegirEnNavegador(v);
            });
            hijo<TkxBoton>(d, "kxBotonVerLotesAlmacen")->Click();
            activar(d);
        };
        elegirLote(d, QStringLiteral("S-A"));
        // A stored row whose date is being changed is not the place for the next lot: it keeps its lot and
        // the date typed, and the browser's lot gets a row of its own. A refused lot leaves that new row
        // waiting for the next one.
        db::DataSet& lineas = *filas(d);
        QVERIFY(lineas.locate(QStringLiteral("NOMBRELOTE"), QStringLiteral("S-A")));
        lineas.edit();
        lineas.fieldByName(QStringLiteral("FECHA_CONSUMO_PREFERENTE"))
            .setValue(QDateTime(QDate(2027, 1, 20), {}));
        elegir(QStringLiteral("S-C"));
        QCOMPARE(mensajes, QStringList{"El Lote seleccionado no se encuentra dispone: Stock =  0"});
        elegir(QStringLiteral("S-D"));
        QCOMPARE(lotes(path, kAlbSimple), QStringList{"S-A 4/0"});
        elegir(QStringLiteral("S-D"));
        QCOMPARE(mensajes.size(), 1);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    const QString retenido =
        QStringLiteral("El lote S-D está retenido (no disponible).\n¿Desea asignarlo de todas formas?");
    QCOMPARE(preguntas, (QStringList{retenido, retenido}));
    QCOMPARE(siPorDefecto, (QList<bool>{false, false}));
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
        TkxDBGrid* g = rejilla(d);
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
        TkxDBGrid* g = rejilla(d);
        g->setFocus();
        g->setSelectedIndex(g->columnByName(QStringLiteral("CANTIDADPEDIDASTOCK1")));
        tecla(u'5');
        TestDb::execute(path, QStringLiteral("UPDATE LOTESLINEAALBVENTA SET CANTIDADPEDIDASTOCK1 = 6 "
                                             "WHERE LOTE = 9512 AND LINEAALBVENTA = 9701"));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        fila = filas(d)->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK1")).asFloat();
        pendiente = hijo<TkxDBEdit>(d, "kxDBEditDiferencia")->text();
        pie = g->footerCellText(QStringLiteral("CANTIDADPEDIDASTOCK1"));
        activar(d);
        responderDejandoLaLinea();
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
    // Both modes propose the kilos and the pieces still to cover (3) of a two-unit line (as first written,
    // mode 3 proposed 0 pieces).
    QTest::newRow("two units, mode 3")
        << kAlbDoble << QStringList{} << "a"
        << QStringList{"D-A 30/06/2027 2,00 16,00", "D-B 31/07/2027 1,00 8,00"} << cubre << QStringList{}
        << false << QStringList{"D-A 2/16", "D-B 1/8"};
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
                for (int r = 0; r < hijo<QTableWidget>(p, "TablaLotes")->rowCount(); ++r) {
                    QStringList celdas;
                    for (int c = 0; c < hijo<QTableWidget>(p, "TablaLotes")->columnCount(); ++c)
                        if (!hijo<QTableWidget>(p, "TablaLotes")->item(r, c)->text().isEmpty())
                            celdas << hijo<QTableWidget>(p, "TablaLotes")->item(r, c)->text();
                    vistos << celdas.join(u' ');
                }
                restoVisto = hijo<QLabel>(p, "LabelResto")->text();
                tecla(respuesta == u"a" ? Qt::Key_A : Qt::Key_C, Qt::AltModifier);
            });
        rejilla(d)->setFocus();
        tecla(Qt::Key_F7);
        QTest::qWait(50);
        mensajesTrasF7 = std::exchange(this->mensajes, {});
        activar(d);
        if (preguntaAlSalir) {
            responderDejandoLaLinea();
        }
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajesTrasF7, mensajes);
    QCOMPARE(vistos, propuestos);
    QCOMPARE(restoVisto, resto);
    QCOMPARE(lotes(path, linea), guardados);
}

// "Confirmar Salida" corrects the line in its own unit: the lots' velas back into boxes, their kilos into
// sachets. As first written the lots' total went into the line as it was (12 velas became 12 boxes).
void TestLotesArticuloVenta::confirmarSalidaEnLaUnidadDeLaLinea_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("fila");         // the lot row stored before the run
    QTest::addColumn<QStringList>("textos");   // the messages and questions, in order
    QTest::addColumn<int>("preguntas");        // how many of them are questions
    QTest::addColumn<double>("cantidadLinea"); // the line's quantity afterwards, in its own unit
    const QString inicio = QStringLiteral("La cantidad a la venta y la seleccionada son diferentes.\n");
    QTest::newRow("12 velas on 3 boxes of 6")
        << kAlbDerivado << es << "(9512, 9703, 12, 0)"
        << QStringList{inicio + "Se asignan 12,00 unidades = 2 paquetes.\nLa línea tenía 3 paquetes.\n"
                                "¿Desea modificar la cantidad a vender a 2 paquetes?"}
        << 1 << 2.0;
    QTest::newRow("12 velas, en") << kAlbDerivado << en << "(9512, 9703, 12, 0)"
                                  << QStringList{inicio + "Se asignan 12.00 unidades = 2 paquetes.\nLa línea "
                                                          "tenía 3 paquetes.\n¿Desea modificar la cantidad a "
                                                          "vender a 2 paquetes?"}
                                  << 1 << 2.0;
    // No fraction of a box is written: the user is told and may leave the line as it is.
    QTest::newRow("14 velas are no whole box")
        << kAlbDerivado << es << "(9512, 9703, 14, 0)"
        << QStringList{inicio + "Se asignan 14,00 unidades = 2,33 paquetes, que no son un número entero de "
                                "paquetes.\nLa cantidad de la línea (3 paquetes) no se cambia.",
                       "¿Desea Salir de la Ventana de Lotes?"}
        << 1 << 3.0;
    QTest::newRow("12 kg of sliced ham are 120 sachets")
        << kAlbSobres << es << "(9522, 9705, 0, 12)"
        << QStringList{inicio + "Se asignan 12,00 kilos = 120 unidades.\nLa línea tenía 150 unidades.\n"
                                "¿Desea modificar la cantidad a vender a 120 unidades?"}
        << 1 << 120.0;
}

void TestLotesArticuloVenta::confirmarSalidaEnLaUnidadDeLaLinea() {
    QFETCH(Linea, linea);
    QFETCH(QLocale, locale);
    QFETCH(QString, fila);
    QFETCH(QStringList, textos);
    QFETCH(int, preguntas);
    QFETCH(double, cantidadLinea);
    const QString path =
        preparar(kSobres + QStringList{QStringLiteral("INSERT INTO %1 (LOTE, %2, "
                                                      "CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) "
                                                      "VALUES %3")
                                           .arg(linea.tablaLotes(), linea.columna(), fila)});
    QStringList vistos;
    const int codigo = arrancar(path, locale, linea, [&](TFormLotesArticuloVenta* d) {
        for (int i = 0; i < preguntas; ++i)
            alAbrirseModal<TFormConfirmarProceso>([&vistos](TFormConfirmarProceso* c) {
                vistos << hijo<QLabel>(c, "LabelMensaje")->text();
                c->accept();
            });
        activar(d);
        alt(Qt::Key_A);
        QTest::qWait(50);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes + vistos, textos);
    QCOMPARE(TestDb::committed(path,
                               QStringLiteral("SELECT CANTIDADSTOCK1 FROM LINEASALBARANVENTA WHERE "
                                              "IDLINEASALBARANVENTA = ?"),
                               {linea.linea})
                 .toDouble(),
             cantidadLinea);
}

// Proponer Lotes cancelled and then a lot typed into the grid: the lot is taken as without the detour. (The
// dialog stayed inactive once the proposal had closed: the keys reached the grid, the lot cell never saw the
// focus come and go, and the typed lot was dropped without a word.)
void TestLotesArticuloVenta::tecleoTrasProponerCancelado() {
    const QString path = preparar();
    bool propuesto = false;
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        alAbrirseModal<TFormProponerLotes>([&propuesto](TFormProponerLotes*) {
            propuesto = true;
            tecla(Qt::Key_Escape);
        });
        rejilla(d)->setFocus();
        tecla(Qt::Key_F7);
        QTest::qWait(50);
        QVERIFY(propuesto);
        // No window activated by the test: the dialog takes the keys back by itself.
        teclear(QStringLiteral("S-B"));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(lotes(path, kAlbSimple), QStringList{"S-B 10/0"});
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(lotes(path, kAlbSimple), QStringList{"S-B 10/0"});
}

// On a covered line another lot is refused as Proponer Lotes refuses it, typed or from the browser; a lot
// that supplied nothing (a row left by another program) is not listed among the line's lots. As first written
// such a lot was stored as a 0/0 row and named in LOTESASOCIADOS.
void TestLotesArticuloVenta::loteQueNoAportaNada() {
    const QString path = preparar(
        kLoteE + QStringList{"INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1) "
                             "VALUES (9511, 9701, 4)",
                             "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1) "
                             "VALUES (9512, 9701, 6)",
                             "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA) VALUES (9513, 9701)"});
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, QStringLiteral("S-E"));
        alAbrirseModal<TFormVerLotesAlmacen>([](TFormVerLotesAlmacen* v) {
            QVERIFY(hijo<TkxIBQuery>(v, "qLotesAlmacen")
                        ->locate(QStringLiteral("NUMEROLOTE"), QStringLiteral("S-E")));
            elegirEnNavegador(v);
        });
        hijo<TkxBoton>(d, "kxBotonVerLotesAlmacen")->Click();
        activar(d);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    const QString nada = QStringLiteral("No queda cantidad pendiente de seleccionar.");
    QCOMPARE(mensajes, (QStringList{nada, nada}));
    QCOMPARE(lotes(path, kAlbSimple), (QStringList{"S-A 4/0", "S-B 6/0", "S-C 0/0"}));
    QCOMPARE(lotesAsociados(path, kAlbSimple), QVariant(QStringLiteral("S-A S-B")));
}

// A stored row typed down to nothing in both units is not stored: the user is told how to take the lot off
// the line, and Esc gives the row back its quantity. (As first written the row was stored as 0/0 and the lot
// kept on the line's list.)
void TestLotesArticuloVenta::filaSinCantidadNoSeGuarda() {
    const QString path = preparar({QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, "
                                                  "CANTIDADPEDIDASTOCK1) VALUES (9512, 9701, 6)")});
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK1"), QStringLiteral("0"));
        QCoreApplication::processEvents();
        activar(d);
        tecla(Qt::Key_Escape); // the row, back to its 6
        responderDejandoLaLinea();
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes,
             QStringList{"El lote S-B no aporta cantidad a la línea: escriba su cantidad o quítelo con "
                         "\"Borrar Línea\"."});
    QCOMPARE(lotes(path, kAlbSimple), QStringList{"S-B 6/0"});
    QCOMPARE(lotesAsociados(path, kAlbSimple), QVariant(QStringLiteral("S-B")));
}

// Parameters that do not name the line are refused before anything is shown or stored, with what was not
// found and exit code 1. As first written the dialog opened on whatever line the search left current, and
// even closing it rewrote that line's lots.
void TestLotesArticuloVenta::lineaQueNoEsLaDelDocumento_data() {
    QTest::addColumn<Linea>("linea");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("a line of another document")
        << Linea{3, kParteSimple, kNota, 9501} << "La línea 9901 no pertenece al albarán 9601.";
    QTest::newRow("a line that does not exist")
        << Linea{3, 9999, kNota, 9501} << "La línea 9999 no pertenece al albarán 9601.";
    QTest::newRow("a note that does not exist")
        << Linea{3, kLineaSimple, 9999, 9501} << "El albarán 9999 no existe.";
    QTest::newRow("mode 4, a delivery-note line")
        << Linea{4, kLineaSimple, kParte, 9501} << "La línea 9701 no pertenece al parte de almacén 9801.";
    QTest::newRow("an article that is not the line's")
        << Linea{3, kLineaSimple, kNota, 9502}
        << "El artículo 9502 (LAV-DOBLE) no es el de la línea 9701 ni su "
           "materia prima.";
    QTest::newRow("mode 4, an article that is not the line's")
        << Linea{4, kParteSimple, kParte, 9502}
        << "El artículo 9502 (LAV-DOBLE) no es el de la línea 9901 ni su "
           "materia prima.";
    QTest::newRow("an article that does not exist")
        << Linea{3, kLineaSimple, kNota, 9999} << "El artículo 9999 no existe.";
    QTest::newRow("a warehouse that does not exist")
        << Linea{3, kLineaSimple, kNota, 9501, 99} << "El almacén 99 no existe.";
}

void TestLotesArticuloVenta::lineaQueNoEsLaDelDocumento() {
    QFETCH(Linea, linea);
    QFETCH(QString, mensaje);
    const QString path = preparar({"UPDATE LINEASALBARANVENTA SET LOTESASOCIADOS = 'X'",
                                   "UPDATE LINEASPARTEALMACEN SET LOTESASOCIADOS = 'X'"});
    bool abierto = false;
    alAbrirseModal<TFormLotesArticuloVenta>(
        [&abierto](TFormLotesArticuloVenta* d) {
            abierto = true;
            d->reject();
        },
        true, 30);
    QCOMPARE(arrancar(path, es, linea, {}), 1);
    QTest::qWait(350);
    QVERIFY(!abierto);
    QCOMPARE(mensajes, QStringList{mensaje});
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LINEASALBARANVENTA WHERE "
                                                    "CAST(LOTESASOCIADOS AS VARCHAR(10)) <> 'X'"))
                 .toInt(),
             0);
    QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM LINEASPARTEALMACEN WHERE "
                                                    "CAST(LOTESASOCIADOS AS VARCHAR(10)) <> 'X'"))
                 .toInt(),
             0);
    QCOMPARE(lotes(path, kAlbSimple), QStringList());
}

// A held-back or expired lot leaves only after a question that names why, No by default, however it was
// picked; a typed lot that is not there is told. The preferred-consumption date never passes the lot's
// expiry date (as first written it was today + the article's days, months after an expired lot's date).
void TestLotesArticuloVenta::loteRetenidoOCaducado_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("lote");
    QTest::addColumn<QString>("respuesta"); // s, n, or none
    QTest::addColumn<QStringList>("preguntasEsperadas");
    QTest::addColumn<QStringList>("avisos");
    QTest::addColumn<QStringList>("guardados");
    QTest::addColumn<QDate>("consumo"); // of the stored lot; null: none stored
    const QString retenidoSD =
        QStringLiteral("El lote S-D está retenido (no disponible).\nRetenido: pendiente del análisis\n¿Desea "
                       "asignarlo de todas formas?");
    const QStringList nota{
        "UPDATE LOTES SET OBSERVACIONES = 'Retenido: pendiente del análisis' WHERE IDLOTES = 9514"};
    // S-D is held back in the warehouse: the lookup does not offer it, but the typed number is recognised.
    QTest::newRow("held back in the warehouse, typed, No")
        << nota << "S-D"
        << "n" << QStringList{retenidoSD} << QStringList{} << QStringList{} << QDate();
    QTest::newRow("held back in the warehouse, typed, Yes")
        << nota << "S-D"
        << "s" << QStringList{retenidoSD} << QStringList{} << QStringList{"S-D 10/0"} << QDate();
    // Held back in the lots only: the lookup finds it, the question comes all the same.
    QTest::newRow("held back in the lots, typed, No")
        << QStringList{"UPDATE LOTES SET DISPONIBLE = 0 WHERE IDLOTES = 9512"} << "S-B"
        << "n" << QStringList{"El lote S-B está retenido (no disponible).\n¿Desea asignarlo de todas formas?"}
        << QStringList{} << QStringList{} << QDate();
    QTest::newRow("expired, typed, Yes")
        << QStringList{"UPDATE LOTES SET FECHACADUCIDAD = '2026-11-15' WHERE IDLOTES = 9512"} << "S-B"
        << "s" << QStringList{"El lote S-B caducó el 15/11/2026.\n¿Desea asignarlo de todas formas?"}
        << QStringList{} << QStringList{"S-B 10/0"} << QDate(2026, 11, 15);
    QTest::newRow("within its date, consumption before the expiry")
        << QStringList{"UPDATE LOTES SET FECHACADUCIDAD = '2026-12-10' WHERE IDLOTES = 9512"} << "S-B"
        << "" << QStringList{} << QStringList{} << QStringList{"S-B 10/0"} << QDate(2026, 12, 10);
    QTest::newRow("a lot that does not exist")
        << QStringList{} << "S-Z"
        << "" << QStringList{} << QStringList{"No existe el lote S-Z."} << QStringList{} << QDate();
    // Esc in the middle of the lot cell takes the row back: nothing is looked up, nothing told.
    QTest::newRow("a lot half typed, Esc")
        << QStringList{} << "S-Z\x1b"
        << "" << QStringList{} << QStringList{} << QStringList{} << QDate();
    QTest::newRow("a lot of another article")
        << QStringList{} << "D-A"
        << "" << QStringList{} << QStringList{"El lote D-A es del artículo LAV-DOBLE, no de LAV-SIMPLE."}
        << QStringList{} << QDate();
}

void TestLotesArticuloVenta::loteRetenidoOCaducado() {
    QFETCH(QStringList, extra);
    QFETCH(QString, lote);
    QFETCH(QString, respuesta);
    QFETCH(QStringList, preguntasEsperadas);
    QFETCH(QStringList, avisos);
    QFETCH(QStringList, guardados);
    QFETCH(QDate, consumo);
    const QString path = preparar(extra);
    if (!respuesta.isEmpty()) siNo = {respuesta == u"s"};
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        if (lote.endsWith(u'\x1b')) {
            TkxDBGrid* g = rejilla(d);
            g->setFocus();
            g->setSelectedIndex(g->columnByName(QStringLiteral("NOMBRELOTE")));
            teclear(lote.chopped(1));
            tecla(Qt::Key_Escape);
            QTest::qWait(20);
        } else {
            elegirLote(d, lote);
        }
        activar(d);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(preguntas, preguntasEsperadas);
    QVERIFY(!siPorDefecto.contains(true));
    QCOMPARE(mensajes, avisos);
    QCOMPARE(lotes(path, kAlbSimple), guardados);
    if (consumo.isValid())
        QCOMPARE(
            TestDb::committed(path, QStringLiteral("SELECT FECHA_CONSUMO_PREFERENTE FROM LOTESLINEAALBVENTA "
                                                   "WHERE LINEAALBVENTA = 9701"))
                .toDate(),
            consumo);
}

// A lot blocked by a recall (through the recall's own routine, committed) is held back everywhere: the line
// asks before taking it, naming the blocking mark, and on No stores nothing.
void TestLotesArticuloVenta::loteBloqueadoPorRetirada() {
    const QString path = preparar();
    {
        ConexionPrueba c(path);
        BloquearLotes(c.bd, {9512},
                      MarcaBloqueo(QDateTime(QDate(2026, 3, 2), QTime(9, 30)), QStringLiteral("Ana Ruiz")));
    }
    siNo = {false};
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        elegirLote(d, QStringLiteral("S-B"));
        activar(d);
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(preguntas, QStringList{"El lote S-B está retenido (no disponible).\nBloqueado por retirada el "
                                    "02/03/2026 09:30 por Ana Ruiz\n¿Desea asignarlo de todas formas?"});
    QCOMPARE(lotes(path, kAlbSimple), QStringList());
}

// A lot typed over a stored row replaces it only after a question that names both lots and what the old one
// supplied; on No the row is as it was. Typing a lot the line has, then Esc, Down, Home and another lot,
// gives the other lot a row of its own. (As first written, the stored row's lot was swapped and its
// quantity dropped without a word.)
void TestLotesArticuloVenta::loteTecleadoSobreUnaFila_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QStringList>("preguntasEsperadas");
    QTest::addColumn<QStringList>("avisos");
    QTest::addColumn<QStringList>("guardados");
    const QString sustituir = QStringLiteral("¿Sustituir el lote S-B (6,00 unidades) por S-A?");
    QTest::newRow("over the row, No")
        << "encima"
        << "n" << QStringList{sustituir} << QStringList{} << QStringList{"S-B 6/0"};
    QTest::newRow("over the row, Yes")
        << "encima"
        << "s" << QStringList{sustituir} << QStringList{} << QStringList{"S-A 4/0"};
    QTest::newRow("a lot already there, Esc, Down, Home, another lot")
        << "repetido"
        << "" << QStringList{} << QStringList{"El Lote Seleccionado ya existe, Seleccione otro."}
        << QStringList{"S-A 4/0", "S-B 6/0"};
}

void TestLotesArticuloVenta::loteTecleadoSobreUnaFila() {
    QFETCH(QString, como);
    QFETCH(QString, respuesta);
    QFETCH(QStringList, preguntasEsperadas);
    QFETCH(QStringList, avisos);
    QFETCH(QStringList, guardados);
    const QString path = preparar({QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, "
                                                  "CANTIDADPEDIDASTOCK1) VALUES (9512, 9701, 6)")});
    if (!respuesta.isEmpty()) siNo = {respuesta == u"s"};
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        if (como == u"encima") {
            teclearLoteEnFila(d, 0, QStringLiteral("S-A"));
        } else {
            elegirLote(d, QStringLiteral("S-B"));
            activar(d);
            tecla(Qt::Key_Escape);
            tecla(Qt::Key_Down);
            tecla(Qt::Key_Home);
            teclear(QStringLiteral("S-A"));
            tecla(Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        activar(d);
        if (lotes(path, kAlbSimple).size() == 1) {
            // Part of the 10: leave the line as it is.
            responderDejandoLaLinea();
        }
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(preguntas, preguntasEsperadas);
    QVERIFY(!siPorDefecto.contains(true));
    QCOMPARE(mensajes, avisos);
    QCOMPARE(lotes(path, kAlbSimple), guardados);
}

// Pieces typed on a row of hams: kilos weighed stay, kilos proposed with the lot follow the pieces at the
// article's weight per piece. (As first written, 2 pieces turned a weighed 8,60 kg into 17,00.)
void TestLotesArticuloVenta::piezasTrasPesar_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("lote"); // typed first; empty: the stored row
    QTest::addColumn<QString>("piezas");
    QTest::addColumn<QStringList>("guardados");
    const QString peso = QStringLiteral("UPDATE ARTICULOS SET PESOUNIDAD = 8.5 WHERE IDARTICULOS = 9502");
    QTest::newRow("weighed kilos stay")
        << QStringList{peso, "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, "
                             "CANTIDADPEDIDASTOCK2) VALUES (9522, 9704, 1, 8.6)"}
        << ""
        << "2" << QStringList{"D-B 2/8.6"};
    QTest::newRow("proposed kilos follow the pieces") << QStringList{peso} << "D-A"
                                                      << "1" << QStringList{"D-A 1/8.5"};
}

void TestLotesArticuloVenta::piezasTrasPesar() {
    QFETCH(QStringList, extra);
    QFETCH(QString, lote);
    QFETCH(QString, piezas);
    QFETCH(QStringList, guardados);
    const QString path = preparar(extra);
    const int codigo = arrancar(path, es, kAlbDoble, [&](TFormLotesArticuloVenta* d) {
        if (!lote.isEmpty()) elegirLote(d, lote);
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK1"), piezas);
        tecla(Qt::Key_Return);
        activar(d);
        responderDejandoLaLinea();
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(lotes(path, kAlbDoble), guardados);
}

// A letter in the quantity cell of a stored row is refused in place and nothing else is said, also on a line
// the suite lowered below its lots (as first written: "Dataset not in edit or insert mode", from a rule that
// turned the row's quantity negative as if the line were a return).
void TestLotesArticuloVenta::letraEnLaCantidadDeUnaFilaGuardada() {
    const QString path = preparar(
        {"INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1) VALUES (9511, 9701, 4)",
         "INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1) VALUES (9512, 9701, 6)",
         "UPDATE LINEASALBARANVENTA SET CANTIDADSTOCK1 = 8 WHERE IDLINEASALBARANVENTA = 9701"});
    QString texto;
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        filas(d)->first();
        teclearCantidad(d, QStringLiteral("CANTIDADPEDIDASTOCK1"), QStringLiteral("x"));
        QCoreApplication::processEvents();
        QVERIFY(filas(d)->locate(QStringLiteral("NOMBRELOTE"), QStringLiteral("S-A")));
        texto = filas(d)->fieldByName(QStringLiteral("CANTIDADPEDIDASTOCK1")).displayText();
        activar(d);
        // 10 of 8 assigned: keep the line, leave.
        responderDejandoLaLinea();
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(texto, QStringLiteral("4,00"));
    QCOMPARE(lotes(path, kAlbSimple), (QStringList{"S-A 4/0", "S-B 6/0"}));
}

// The attachment cut with the dialog open: the first action says that the connection is lost, once, and the
// run ends with exit code 1 (as first written, F7 showed "Attempt to reopen an open cursor", and a typed lot
// the lookup's own "Error al Cargar el DataSet Resultado").
void TestLotesArticuloVenta::conexionPerdidaSeDiceUnaVez_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<bool>("servidor");
    for (const bool servidor : {false, true}) {
        const QByteArray por = servidor ? ", server" : ", embedded";
        QTest::newRow("Proponer Lotes" + por) << "F7" << servidor;
        QTest::newRow("a lot typed" + por) << "lote" << servidor;
        QTest::newRow("Aceptar" + por) << "aceptar" << servidor;
    }
}

void TestLotesArticuloVenta::conexionPerdidaSeDiceUnaVez() {
    QFETCH(QString, accion);
    QFETCH(bool, servidor);
    const QString path = preparar({}, servidor);
    if (path.isEmpty()) QSKIP("no Firebird server on localhost");
    ui::resetConnectionLoss();
    const auto olvidar = qScopeGuard([] { reanudarTrasConexionPerdida(); });
    bool visto = false;
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        visto = true;
        const QVariant id =
            TestDb::committed(path, QStringLiteral("SELECT FIRST 1 MON$ATTACHMENT_ID FROM "
                                                   "MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                                   "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
        QVERIFY(id.isValid());
        TestDb::execute(path, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
                        {id});
        rejilla(d)->setFocus();
        if (accion == u"F7")
            tecla(Qt::Key_F7);
        else if (accion == u"lote")
            elegirLote(d, QStringLiteral("S-B"));
        else
            alt(Qt::Key_A);
        QTest::qWait(50);
    });
    QVERIFY(visto);
    QCOMPARE(codigo, 1);
    QVERIFY2(mensajes.size() == 1, qPrintable(mensajes.join(QStringLiteral("\n---\n"))));
    QVERIFY2(mensajes.front().startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos")),
             qPrintable(mensajes.front()));
    QCOMPARE(lotes(path, kAlbSimple), QStringList());
}

// Two users through the server and the last stock of a lot: the proposal accepted by one can no longer be
// stored as shown once the other has taken some of it. The user is told which lot and what changed, and the
// proposal is shown again with what there is now; nothing differs from what they accepted in the end.
void TestLotesArticuloVenta::dosUsuariosYElUltimoStock() {
    const QString path = preparar({}, true);
    if (path.isEmpty()) QSKIP("no Firebird server on localhost");
    QList<QStringList> vistas;
    const int codigo = arrancar(path, es, kAlbSimple, [&](TFormLotesArticuloVenta* d) {
        const auto ver = [&vistas](TFormProponerLotes* p) {
            QStringList filas;
            for (int r = 0; r < hijo<QTableWidget>(p, "TablaLotes")->rowCount(); ++r) {
                QStringList celdas;
                for (int c = 0; c < hijo<QTableWidget>(p, "TablaLotes")->columnCount(); ++c)
                    celdas << hijo<QTableWidget>(p, "TablaLotes")->item(r, c)->text();
                filas << celdas.join(u' ');
            }
            vistas << filas;
        };
        alAbrirseModal<TFormProponerLotes>([&](TFormProponerLotes* p) {
            ver(p);
            // Meanwhile the other user sends 3 of S-A's 4 out on their warehouse document.
            TestDb::execute(path,
                            QStringLiteral("INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, "
                                           "CANTIDADPEDIDASTOCK1) VALUES (9511, 9901, 3)"));
            // The proposal shown again is another window (it may even reuse this one's address).
            p->setProperty("primera", true);
            esperarModal(
                [](QWidget* w) {
                    return qobject_cast<TFormProponerLotes*>(w) && !w->property("primera").toBool();
                },
                [&](QWidget* otra) {
                    ver(static_cast<TFormProponerLotes*>(otra));
                    activar(otra);
                    tecla(Qt::Key_A, Qt::AltModifier);
                },
                false, 300);
            tecla(Qt::Key_A, Qt::AltModifier);
        });
        rejilla(d)->setFocus();
        tecla(Qt::Key_F7);
        QTest::qWait(100);
        activar(d);
        alt(Qt::Key_A);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(vistas, (QList<QStringList>{{"S-A 31/01/2027 4,00", "S-B 31/03/2027 6,00"},
                                         {"S-A 31/01/2027 1,00", "S-B 31/03/2027 9,00"}}));
    QCOMPARE(mensajes,
             QStringList{"El lote S-A ya no tiene stock suficiente (otro usuario lo ha asignado). La "
                         "propuesta se ha recalculado: S-A pasa de 4,00 a 1,00 unidades."});
    QCOMPARE(lotes(path, kAlbSimple), (QStringList{"S-A 1/0", "S-B 9/0"}));
}

// Mode 4 shows every quantity with the run's decimals, never a double's last digits.
void TestLotesArticuloVenta::parteMuestraLasCifrasConSusDecimales() {
    const QString path =
        preparar({"INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
                  "CANTIDADPEDIDASTOCK2) VALUES (9521, 9902, 1, 8.399999999999991)"});
    QString celda, pie;
    const int codigo = arrancar(path, en, kParDoble, [&](TFormLotesArticuloVenta* d) {
        TkxDBGrid* g = rejilla(d);
        celda =
            g->model()->index(0, g->columnByName(QStringLiteral("CANTIDADPEDIDASTOCK2"))).data().toString();
        pie = g->footerCellText(QStringLiteral("CANTIDADPEDIDASTOCK2"));
        responderDejandoLaLinea();
        tecla(Qt::Key_Escape);
    });
    QCOMPARE(codigo, 0);
    QCOMPARE(celda, QStringLiteral("8.40"));
    QCOMPARE(pie, QStringLiteral("8.40"));
}

BRISVANE_UI_TEST_MAIN(TestLotesArticuloVenta)
#include "tst_lotesarticuloventa.moc"
