// The warehouse lot browser of the lot assignment, run on its own over a fixture article: which lots a
// warehouse lists and how, the stock of one lot in every warehouse when its row is expanded, the columns and
// colours each company and mode give, closing, and handing a picked lot over.
#include "Arranque.h"
#include "EntornoDialogo.h"
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/Principal.h"
#include "comun/ServiciosModulo.h"
#include "dialogs/LotesArticuloVenta.h"
#include "dialogs/VerLotesAlmacen.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxDBImage.h"
#include "kx/data/kxAvisos.h"
#include "ui/Colors.h"
#include "ui/Notices.h"

#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

constexpr int kArticulo = 9001;
constexpr int kCentral = 1; // CEN of the demo company
constexpr int kSecadero = 2;

// One article with three lots: P-01 in the three warehouses, P-02 in the central one but not available, P-03
// only in the drying rooms. X-01, in the central warehouse, belongs to another article. Company 9 names its
// units its own way and keeps no internal lot numbers.
const QStringList kFixture = {
    "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, NOMBRESTOCK1, NOMBRESTOCK2, DOBLESTOCK, "
    "LOTEINTERNO_SN, USAR_FECHACONSUMOPREFERENTE) VALUES (9, 1, 'Empresa de prueba', 'Piezas', 'Kg netos', "
    "1, "
    "0, 0)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES, "
    "DIAS_CONSUMO_PREFERENTE_VENTAS) VALUES (9001, 'VLA-PALETA', 'Paleta curada de prueba', 1, 1, 1, 15)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9002, 'VLA-OTRO', 'Otro artículo', 1, 1, 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, DISPONIBLE, FECHACADUCIDAD) "
    "VALUES (9101, 'P-01', 101, 9001, 1, '2026-03-31')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, DISPONIBLE, FECHACADUCIDAD) "
    "VALUES (9102, 'P-02', 102, 9001, 0, '2026-05-15')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, DISPONIBLE, FECHACADUCIDAD) "
    "VALUES (9103, 'P-03', 103, 9001, 1, '2026-06-30')",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, LOTE_INTERNO, ARTICULO, DISPONIBLE, FECHACADUCIDAD) "
    "VALUES (9201, 'X-01', 201, 9002, 1, '2026-01-31')",
    // LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE) "
    "VALUES (9101, 1, 12, 84.5, 'Cámara 1', 1)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE) "
    "VALUES (9101, 2, 3, 20.25, 'Bodega B', 1)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE) "
    "VALUES (9101, 3, 1, 7, NULL, 1)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE) "
    "VALUES (9102, 1, 4, 30, 'Cámara 2', 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE) "
    "VALUES (9103, 2, 6, 41, 'Bodega A', 1)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA, DISPONIBLE) "
    "VALUES (9201, 1, 9, 60, NULL, 1)",
};

QByteArray fotoPaleta() {
    QImage img(240, 180, QImage::Format_RGB32);
    img.fill(QColor(240, 232, 220));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 60, 50));
    p.drawEllipse(QRectF(30, 40, 180, 100));
    p.setBrush(QColor(245, 230, 210));
    p.drawEllipse(QRectF(180, 80, 24, 18));
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The browser on its own, over a copy of the prepared database, as its opener leaves it before showing it.
struct Visor {
    TestConn conn;
    QObject dueno;
    ComponentesLotesVenta p;
    std::unique_ptr<TFormVerLotesAlmacen> b;

    Visor(const QString& path, int empresa, int almacen, bool dobleStock, bool albaran,
          bool desdeAsignacion = false)
        : conn(path) {
        CrearComponentesLotesVenta(p, ConexionModulo{&dueno, &conn.db, &conn.tr});
        p.qEmpresas->paramByName(QStringLiteral("IDEMPRESA")).setValue(empresa);
        p.qEmpresas->open();
        b = std::make_unique<TFormVerLotesAlmacen>(p.Modulo, *p.qEmpresas);
        b->AbrirLotes(kArticulo, almacen);
        b->Modo(dobleStock, albaran, desdeAsignacion);
    }
    ~Visor() {
        b.reset();
        p.qEmpresas->close();
        if (conn.tr.inTransaction()) conn.tr.commit();
    }
    TkxDBGrid& lotes() const { return *hijo<TkxDBGrid>(b.get(), "kxDBGridLotesAlmacen"); }
    TkxDBGrid& otros() const { return *hijo<TkxDBGrid>(b.get(), "kxDBGridOtrosAlmacenes"); }
    TkxIBQuery& consulta() const { return *hijo<TkxIBQuery>(b.get(), "qLotesAlmacen"); }
    void mostrar() const {
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
    }
    // The centre of a cell of the lot grid, or of its expand button.
    QPoint celda(int fila, int columna) const {
        return lotes().visualRect(lotes().model()->index(fila, columna)).center();
    }
    QPoint botonExpandir(int fila) const {
        QRect c = lotes().visualRect(lotes().model()->index(fila, 0));
        c.setHeight(lotes().defaultRowHeight());
        return {c.right() - 4, c.center().y()};
    }
    // A double click as a desktop delivers it, at a point of the lot grid's viewport.
    void dobleClic(const QPoint& enRejilla) const {
        QTest::mouseDClick(b->windowHandle(), Qt::LeftButton, {},
                           lotes().viewport()->mapTo(b.get(), enRejilla));
    }
    int filaDe(const QString& lote) const {
        for (int r = 0; r < lotes().model()->rowCount(); ++r)
            if (lotes().model()->index(r, 0).data().toString() == lote) return r;
        return -1;
    }
};

// The rows of a grid as it shows them, one text per row with its cells joined by "|", sorted (no order is
// imposed on the lists).
QStringList filas(const ui::DataGrid& g) {
    QStringList r;
    const QAbstractItemModel* m = g.model();
    for (int f = 0; f < m->rowCount(); ++f) {
        QStringList celdas;
        for (int c = 0; c < m->columnCount(); ++c)
            celdas << m->index(f, c).data().toString();
        r << celdas.join(u'|');
    }
    r.sort();
    return r;
}

QStringList columnas(const ui::DataGrid& g) {
    QStringList r;
    for (int i = 0; i < g.shownColumnCount(); ++i)
        r << g.column(i).fieldName + u'=' + g.column(i).title;
    return r;
}

// The columns the lot grid draws bold.
QStringList negritas(ui::DataGrid& g) {
    QStringList r;
    for (int i = 0; i < g.shownColumnCount(); ++i) {
        QFont fuente = g.font();
        QColor fondo, texto;
        if (g.onCalcCellColors) g.onCalcCellColors(g, *g.columnField(i), 0, false, fuente, fondo, texto);
        if (fuente.bold()) r << g.column(i).fieldName;
    }
    return r;
}

} // namespace

Q_DECLARE_METATYPE(LoteElegido)

class TestVerLotesAlmacen : public QObject, public EntornoDialogo {
    Q_OBJECT
    QString preparada; // the demo company after a first run, with the fixture

    QString copia() {
        static int n = 0;
        const QString path = cwd.filePath(QStringLiteral("lotes%1.fdb").arg(++n));
        if (!QFile::copy(preparada, path)) return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void initTestCase() {
        capturarAvisos();
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            mensajes << text;
        };

        // A run without a dialog installs the module's objects (the lots' own columns among them); the
        // fixture goes in afterwards.
        const QString base = suite.fresh();
        {
            QLocale::setDefault(es);
            TFormPrincipal principal;
            principal.argumentos = ArgumentosArranque{.RutaBaseDatos = base,
                                                      .IdAlmacen = QStringLiteral("1"),
                                                      .Modo = QStringLiteral("5")}
                                       .lista();
            QCOMPARE(principal.FormShow(), 0);
        }
        QCOMPARE(mensajes, QStringList());
        TestDb::execute(base, kFixture);
        TestDb::execute(base, QStringLiteral("UPDATE ARTICULOS SET FOTO = ? WHERE IDARTICULOS = 9001"),
                        {fotoPaleta()});
        preparada = cwd.filePath(QStringLiteral("preparada.fdb"));
        QVERIFY(QFile::copy(base, preparada));
    }
    void init() { mensajes.clear(); }
    void cleanupTestCase() {
        kxRestaurarAvisos();
        ui::restoreNoticeHooks();
    }

    void lotesDelAlmacen_data();
    void lotesDelAlmacen();
    void columnasYColores_data();
    void columnasYColores();
    void otrosAlmacenes();
    void cerrar_data();
    void cerrar();
    void elegirLote_data();
    void elegirLote();
};

// A warehouse lists every lot of the article with a stock row there, available or not, and nothing else.
void TestVerLotesAlmacen::lotesDelAlmacen_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("almacen");
    QTest::addColumn<QStringList>("esperadas");

    // Lot | internal lot | units | kilos | expiry | available | shelf; stock with the run's decimals
    QTest::newRow("central, es: P-02 not available, P-03 stocked elsewhere")
        << es << kCentral
        << QStringList{"P-01|101|12,00|84,50|31/03/2026|1|Cámara 1",
                       "P-02|102|4,00|30,00|15/05/2026|0|Cámara 2"};
    QTest::newRow("central, en") << en << kCentral
                                 << QStringList{"P-01|101|12.00|84.50|31/03/2026|1|Cámara 1",
                                                "P-02|102|4.00|30.00|15/05/2026|0|Cámara 2"};
    QTest::newRow("drying rooms") << es << kSecadero
                                  << QStringList{"P-01|101|3,00|20,25|31/03/2026|1|Bodega B",
                                                 "P-03|103|6,00|41,00|30/06/2026|1|Bodega A"};
    QTest::newRow("no lot of the article") << es << 99 << QStringList();
}

void TestVerLotesAlmacen::lotesDelAlmacen() {
    QFETCH(QLocale, locale);
    QFETCH(int, almacen);
    QFETCH(QStringList, esperadas);
    QLocale::setDefault(locale);
    Visor v(copia(), 1, almacen, true, true);
    v.mostrar();
    QCOMPARE(filas(v.lotes()), esperadas);
    // "Disponible" is a box: ticked for 1, clear for 0.
    const int disponible = v.lotes().columnByName(QStringLiteral("DISPONIBLE"));
    QString marcado, vacio;
    QVERIFY(v.lotes().isCheckBoxColumn(disponible, &marcado, &vacio));
    QCOMPARE(marcado + vacio, QStringLiteral("10"));
    QCOMPARE(v.consulta().paramByName(QStringLiteral("CaracteristicaArticulo")).value().toInt(), kArticulo);
    QCOMPARE(v.consulta().paramByName(QStringLiteral("ParAlmacen")).value().toInt(), almacen);
    QCOMPARE(mensajes, QStringList());
}

// The columns of both grids follow the company (unit names, internal lots) and the double stock, the main
// unit's column is bold in the lot grid, and the titles take the mode's colours.
void TestVerLotesAlmacen::columnasYColores_data() {
    QTest::addColumn<int>("empresa");
    QTest::addColumn<bool>("dobleStock");
    QTest::addColumn<bool>("albaran");
    QTest::addColumn<QStringList>("lotes");
    QTest::addColumn<QStringList>("otros");
    QTest::addColumn<QString>("negrita");
    QTest::addColumn<QList<unsigned>>("colores"); // titles, rows, nested titles (0x00BBGGRR)

    const QString lote = QStringLiteral("NUMEROLOTE=Lote");
    const QString interno = QStringLiteral("LOTE_INTERNO=Lote Interno");
    const QStringList finLotes = {"FECHACADUCIDAD=Caducidad", "DISPONIBLE=Disponible",
                                  "ESTANTERIA=Estantería"};
    const QStringList inicioOtros = {"CODIGO=Cód.", "NOMBRE=Almacén"};
    const QString estanteria = QStringLiteral("ESTANTERIA=Estantería");
    const QList<unsigned> albaran = {10511171, 16775905, 14598816};
    const QList<unsigned> parte = {7843069, 14675965, 10930926};

    QTest::newRow("delivery note, one unit, internal lots")
        << 1 << false << true << QStringList{lote, interno, "CANTIDADSTOCK1=Unidades"} + finLotes
        << inicioOtros + QStringList{"CANTIDADSTOCK1=Unidades", estanteria} << "CANTIDADSTOCK1" << albaran;
    QTest::newRow("delivery note, two units, internal lots")
        << 1 << true << true
        << QStringList{lote, interno, "CANTIDADSTOCK1=Unidades", "CANTIDADSTOCK2=Kilos"} + finLotes
        << inicioOtros + QStringList{"CANTIDADSTOCK1=Unidades", "CANTIDADSTOCK2=Kilos", estanteria}
        << "CANTIDADSTOCK2" << albaran;
    QTest::newRow("warehouse document, one unit, company's own units")
        << 9 << false << false << QStringList{lote, "CANTIDADSTOCK1=Piezas"} + finLotes
        << inicioOtros + QStringList{"CANTIDADSTOCK1=Piezas", estanteria} << "CANTIDADSTOCK1" << parte;
    QTest::newRow("warehouse document, two units, company's own units")
        << 9 << true << false
        << QStringList{lote, "CANTIDADSTOCK1=Piezas", "CANTIDADSTOCK2=Kg netos"} + finLotes
        << inicioOtros + QStringList{"CANTIDADSTOCK1=Piezas", "CANTIDADSTOCK2=Kg netos", estanteria}
        << "CANTIDADSTOCK2" << parte;
}

void TestVerLotesAlmacen::columnasYColores() {
    QFETCH(int, empresa);
    QFETCH(bool, dobleStock);
    QFETCH(bool, albaran);
    QFETCH(QStringList, lotes);
    QFETCH(QStringList, otros);
    QFETCH(QString, negrita);
    QFETCH(QList<unsigned>, colores);
    QLocale::setDefault(es);
    Visor v(copia(), empresa, kCentral, dobleStock, albaran);
    v.mostrar();
    QCOMPARE(v.b->windowTitle(), QStringLiteral("  Ver Stock por Lotes"));
    QCOMPARE(columnas(v.lotes()), lotes);
    QCOMPARE(columnas(v.otros()), otros);
    QCOMPARE(negritas(v.lotes()), QStringList{negrita});
    QCOMPARE(v.lotes().expandFieldName(), QStringLiteral("NUMEROLOTE"));
    QCOMPARE(v.lotes().titleColor(), ui::colorFromBGR(colores[0]));
    QCOMPARE(v.lotes().alternatingRowColor(), ui::colorFromBGR(colores[1]));
    QCOMPARE(v.otros().titleColor(), ui::colorFromBGR(colores[2]));
    QCOMPARE(v.otros().alternatingRowColor(), ui::colorFromBGR(colores[1]));
    QCOMPARE(v.lotes().titleFontColor(), QColor(Qt::white));
    QCOMPARE(v.otros().titleFontColor(), QColor(Qt::black));
    QCOMPARE(v.lotes().toolTip(), QStringLiteral("Pulsando doble Click Selecciona el Lote Indicado"));
    // Nothing in the list can be edited, not even the availability box.
    v.lotes().setSelectedIndex(v.lotes().columnByName(QStringLiteral("DISPONIBLE")));
    QTest::keyClick(&v.lotes(), Qt::Key_Space);
    QTest::keyClick(&v.lotes(), Qt::Key_Insert);
    QCOMPARE(v.consulta().state(), db::DataSetState::Browse);
    QCOMPARE(v.consulta().recordCount(), 2);
}

// Expanding a lot lists its stock in every warehouse, under its own row; another lot's button lists that
// lot's, and a second press folds the list away.
void TestVerLotesAlmacen::otrosAlmacenes() {
    QLocale::setDefault(es);
    Visor v(copia(), 1, kCentral, true, true);
    // As the opener leaves it: the article's name and photo, the warehouse.
    auto q = std::unique_ptr<TkxIBQuery>(v.p.Modulo.Crear<TkxIBQuery>(QStringLiteral("qArticuloLogo")));
    q->setSQL({QStringLiteral("SELECT FOTO, CODIGO, NOMBRE FROM ARTICULOS WHERE IDARTICULOS = :ID")});
    q->paramByName(QStringLiteral("ID")).setValue(kArticulo);
    q->open();
    db::DataSource foto;
    foto.setDataSet(q.get());
    v.b->Cabecera(q->fieldByName(QStringLiteral("CODIGO")).asString(),
                  q->fieldByName(QStringLiteral("NOMBRE")).asString(), &foto, QStringLiteral("CEN"),
                  QStringLiteral("Almacén Central - Cámaras"));
    v.mostrar();
    QVERIFY(!hijo<TkxDBImage>(v.b.get(), "kxDBImageFoto")->picture().isNull());
    QVERIFY(!v.otros().isVisible());

    const int p01 = v.filaDe(QStringLiteral("P-01"));
    const int p02 = v.filaDe(QStringLiteral("P-02"));
    QVERIFY(p01 >= 0 && p02 >= 0);
    QTest::mouseClick(v.lotes().viewport(), Qt::LeftButton, {}, v.botonExpandir(p01));
    QCOMPARE(v.lotes().expandedRow(), p01);
    QVERIFY(v.otros().isVisible());
    // The nested grid takes the rows it has room for once it is shown at its size.
    QTRY_COMPARE(filas(v.otros()),
                 (QStringList{"CEN|Almacén Central - Cámaras|12,00|84,50|Cámara 1",
                              "EXP|Expediciones|1,00|7,00|", "SEC|Secaderos y Bodegas|3,00|20,25|Bodega B"}));
    // Under its row, inside the list, clear of the rows below.
    const QRect fila = v.lotes().visualRect(v.lotes().model()->index(p01, 0));
    QVERIFY(v.otros().geometry().top() >= fila.top() + v.lotes().defaultRowHeight());
    QVERIFY(v.otros().geometry().bottom() < fila.top() + v.lotes().rowHeight(p01));
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    v.b->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/verlotesalmacen.png"));

    QTest::mouseClick(v.lotes().viewport(), Qt::LeftButton, {}, v.botonExpandir(p02));
    QCOMPARE(v.lotes().expandedRow(), p02);
    QTRY_COMPARE(filas(v.otros()), QStringList{"CEN|Almacén Central - Cámaras|4,00|30,00|Cámara 2"});
    QTest::mouseClick(v.lotes().viewport(), Qt::LeftButton, {}, v.botonExpandir(p02));
    QCOMPARE(v.lotes().expandedRow(), -1);
    QVERIFY(!v.otros().isVisible());

    // A quick second press on the button works it again; it does not pick the lot.
    v.dobleClic(v.botonExpandir(p01));
    QCOMPARE(v.lotes().expandedRow(), -1);
    QVERIFY(v.b->isVisible());
    QCOMPARE(v.b->result(), 0);
    QCOMPARE(mensajes, QStringList());
    hijo<TkxDBImage>(v.b.get(), "kxDBImageFoto")->setDataSource(nullptr);
}

// Esc and "&Aceptar" (click or Alt+A) close the browser having picked nothing; a double click closes it
// too, and picks its lot only when the lot assignment opened it. The browser itself stores nothing.
void TestVerLotesAlmacen::cerrar_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<bool>("desdeAsignacion"); // AuxVieneDeAlbaranVenta
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("elegido");
    QTest::newRow("Esc") << "esc" << true << int(QDialog::Rejected) << false;
    QTest::newRow("Aceptar") << "click" << true << int(QDialog::Rejected) << false;
    QTest::newRow("Alt+A") << "alt" << true << int(QDialog::Rejected) << false;
    QTest::newRow("double click, not from the lot assignment")
        << "doble" << false << int(QDialog::Accepted) << false;
    QTest::newRow("double click, from the lot assignment")
        << "doble" << true << int(QDialog::Accepted) << true;
}

void TestVerLotesAlmacen::cerrar() {
    QFETCH(QString, como);
    QFETCH(bool, desdeAsignacion);
    QFETCH(int, resultado);
    QFETCH(bool, elegido);
    QLocale::setDefault(en);
    const QString path = copia();
    const auto estado = [&path] {
        return TestDb::committedRow(
            path,
            QStringLiteral("SELECT (SELECT LIST(LOTE || '/' || ALMACEN || '/' || CANTIDADSTOCK1 || '/' || "
                           "CANTIDADSTOCK2) FROM LOTESALMACEN), (SELECT LIST(IDLOTES || '/' || DISPONIBLE) "
                           "FROM LOTES) FROM RDB$DATABASE"));
    };
    const QVariantList antes = estado();
    Visor v(path, 1, kCentral, false, false, desdeAsignacion);
    bool visto = false;
    alAbrirseModal<TFormVerLotesAlmacen>(
        [&](TFormVerLotesAlmacen* d) {
            visto = true;
            activar(d);
            QCOMPARE(enfocado(), QStringLiteral("kxDBGridLotesAlmacen"));
            if (como == QLatin1String("esc"))
                tecla(Qt::Key_Escape);
            else if (como == QLatin1String("click"))
                QTest::mouseClick(hijo<TkxButton>(d, "BitBtnAceptar"), Qt::LeftButton);
            else if (como == QLatin1String("alt"))
                alt(Qt::Key_A);
            else
                v.dobleClic(v.celda(1, 2));
        },
        true, 500);
    const int r = v.b->exec();
    QVERIFY(visto);
    QCOMPARE(r, resultado);
    QCOMPARE(v.b->LoteSeleccionado().has_value(), elegido);
    QCOMPARE(mensajes, QStringList());
    v.b.reset();
    if (v.conn.tr.inTransaction()) v.conn.tr.commit();
    QCOMPARE(estado(), antes);
}

// A double click hands the clicked lot back, available or not, and closes the browser.
void TestVerLotesAlmacen::elegirLote_data() {
    QTest::addColumn<QString>("lote");
    QTest::addColumn<LoteElegido>("esperado");
    const LoteElegido p01{9101, QDateTime(QDate(2026, 3, 31), QTime(0, 0)), QStringLiteral("P-01"), 101, 15};
    const LoteElegido p02{9102, QDateTime(QDate(2026, 5, 15), QTime(0, 0)), QStringLiteral("P-02"), 102, 15};
    QTest::newRow("P-01") << "P-01" << p01;
    QTest::newRow("P-02, not available") << "P-02" << p02;
}

void TestVerLotesAlmacen::elegirLote() {
    QFETCH(QString, lote);
    QFETCH(LoteElegido, esperado);
    QLocale::setDefault(es);
    Visor v(copia(), 1, kCentral, true, true, true);
    alAbrirseModal<TFormVerLotesAlmacen>(
        [&](TFormVerLotesAlmacen* d) {
            activar(d);
            const int fila = v.filaDe(lote);
            QVERIFY(fila >= 0);
            v.dobleClic(v.celda(fila, 3));
        },
        true, 500);
    QCOMPARE(v.b->exec(), int(QDialog::Accepted));
    QVERIFY(v.b->LoteSeleccionado().has_value());
    const LoteElegido& l = *v.b->LoteSeleccionado();
    QCOMPARE(l.IdLotes, esperado.IdLotes);
    QCOMPARE(l.FechaCaducidad, esperado.FechaCaducidad);
    QCOMPARE(l.NombreLote, esperado.NombreLote);
    QCOMPARE(l.LoteInterno, esperado.LoteInterno);
    QCOMPARE(l.Dias_Consumo_Preferente_Ventas, esperado.Dias_Consumo_Preferente_Ventas);
    QCOMPARE(mensajes, QStringList());
}

BRISVANE_UI_TEST_MAIN(TestVerLotesAlmacen)

#include "tst_verlotesalmacen.moc"
