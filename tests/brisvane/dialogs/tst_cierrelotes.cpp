// Mode 2, the lot-closing browser. The selection and the figures of every row and of the totals are checked
// on the components alone over a fixture article whose every figure is chosen here; the browser itself is
// run the way the suite starts it (whole start-up in process) for what only its window does: the article
// search at start, the "Ver" and year controls, column titles and footer texts per locale, help and print
// entries, and Esc leaving the database as it was.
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
#include "dialogs/CierreLotes.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxScan.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

constexpr int kArticuloSimple = 9001;  // one stock unit, lots open and closed over three years
constexpr int kArticuloDoble = 9002;   // double stock: its stock is unit 2
constexpr int kArticuloCerrado = 9003; // only a closed lot

// The fixture, on top of the demo company once the module has installed its objects. Warehouse 1 is CEN,
// warehouse 2 is SEC. Per lot: kilos manufactured (KF), final waste kilos (KFM), packaging waste
// (KILOSMERMAENVASADO), manufacture date, closed flag; then its stock rows and its weighed packaging runs.
const QStringList kFixture = {
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9001, 'CIE-SIMPLE', 'Paleta curada de prueba', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9002, 'CIE-DOBLE', 'Lomo embuchado de prueba', 1, 1, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9003, 'CIE-CERRADO', 'Chorizo sin lotes abiertos', 1, 0, 1)",
    // IDLOTES, NUMEROLOTE, ARTICULO, KF, KFM, KILOSMERMAENVASADO, FECHAFABRICACION, LOTECERRADOSN
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9101, 'A1', 9001, 100, 0, 5, '2023-03-10 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9102, 'A2', 9001, 100, 0, 0, '2023-05-01 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9103, 'A3', 9001, 50, 10, 7.5, '2023-06-01 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9104, 'A4', 9001, 80, 6, 4, '2023-01-01 00:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9105, 'A5', 9001, 60, 3, 2, '2024-01-01 00:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9106, 'A6', 9001, 40, 2, 1, '2022-12-31 23:00:00', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9107, 'A7', 9001, 0, 0, 0, '2023-07-01 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9201, 'B1', 9002, 1200, 0, 0, '2023-02-01 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9202, 'B2', 9002, 100, 10, 0, '2023-02-02 08:00:00', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
    "KILOSMERMAENVASADO, "
    "FECHAFABRICACION, LOTECERRADOSN) VALUES (9301, 'C1', 9003, 10, 1, 0, '2023-04-01 08:00:00', 1)",
    // LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2; A3 lies in both warehouses.
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9101, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, ESTANTERIA) "
    "VALUES (9102, 1, 20, 7, 'Cámara 2')",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9103, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9103, 2, 5, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9104, 2, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9105, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9106, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9107, 1, 5, 0)",
    // Unit 1 must not count for the double-stock article.
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9201, 1, 999, 50)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9202, 1, 30, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9301, 1, 0, 0)",
    // Weighed packaging runs: A1 95, A3 30 + 12.5, A4 74, A5 57, A6 38, A7 10 (of a lot with KF 0).
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9501, 9101, '2023-04-01 10:00:00', 95, 5)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9502, 9103, '2023-07-01 10:00:00', 30, 4)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9503, 9103, '2023-07-15 10:00:00', 12.5, 3.5)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9504, 9104, '2023-02-01 10:00:00', 74, 4)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9505, 9105, '2024-02-01 10:00:00', 57, 2)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9506, 9106, '2023-01-20 10:00:00', 38, 1)",
    "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSPESADOS, KILOSMERMAENVASADO) "
    "VALUES (9507, 9107, '2023-07-20 10:00:00', 10, 0)",
};

// Everything the browser could write: the lots, their stock rows and their packaging runs.
QVariantList estadoBase(const QString& path) {
    return TestDb::committedRow(
        path,
        QStringLiteral(
            "SELECT (SELECT LIST(T.X, ';') FROM (SELECT IDLOTES || '/' || NUMEROLOTE || '/' || "
            "COALESCE(KILOSFABRICADOS, '-') || '/' || COALESCE(KILOSFINALESMERMA, '-') || '/' || "
            "COALESCE(KILOSMERMAENVASADO, '-') || '/' || COALESCE(LOTECERRADOSN, '-') || '/' || "
            "COALESCE(FECHACIERRELOTE, '-') || '/' || COALESCE(PORCENTAJEMERMAFINAL, '-') || '/' || "
            "COALESCE(USUARIOCIERRE, '-') AS X FROM LOTES ORDER BY IDLOTES) T), "
            "(SELECT LIST(T.X, ';') FROM (SELECT LOTE || '/' || ALMACEN || '/' || CANTIDADSTOCK1 || '/' || "
            "CANTIDADSTOCK2 || '/' || COALESCE(ESTANTERIA, '-') AS X FROM LOTESALMACEN ORDER BY LOTE, "
            "ALMACEN) T), "
            "(SELECT COUNT(*) || '/' || COALESCE(SUM(KILOSPESADOS), 0) FROM LOTESENVASADOS) "
            "FROM RDB$DATABASE"));
}

QString numero(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toDouble());
}

// The rows of the selection as "lot@warehouse sold|stock without closing|waste %" (an empty % is NULL),
// walking the dataset the way the grid reads it.
QStringList filas(db::DataSet& t) {
    QStringList r;
    for (t.first(); !t.eof(); t.next()) {
        r << QStringLiteral("%1@%2 %3|%4|%5")
                 .arg(t.fieldByName(QStringLiteral("NUMEROLOTE")).asString(),
                      t.fieldByName(QStringLiteral("CODIGOALMACEN")).asString(),
                      numero(t.fieldByName(QStringLiteral("KilosVendidos")).value()),
                      numero(t.fieldByName(QStringLiteral("StockSinCierre")).value()),
                      numero(t.fieldByName(QStringLiteral("PorcentajeMerma")).value()));
        // Weighed, what was sold is what was weighed; a difference shows in the row.
        if (Parametros.VerKilosPesados != 0 && t.fieldByName(QStringLiteral("KilosPesados")).value() !=
                                                   t.fieldByName(QStringLiteral("KilosVendidos")).value())
            r.last() +=
                QStringLiteral(" pesados ") + numero(t.fieldByName(QStringLiteral("KilosPesados")).value());
    }
    t.first();
    return r;
}

// The shown columns as "FIELD=title".
QStringList columnas(const TkxDBGrid& g) {
    QStringList r;
    for (int i = 0; i < g.shownColumnCount(); ++i)
        r << g.column(i).fieldName.toUpper() + u'=' + g.column(i).title;
    return r;
}

QStringList columnasEsperadas(const QString& vendido, const QString& campoStock) {
    return {QStringLiteral("FECHAFABRICACION=F.~Fabricación"), QStringLiteral("NUMEROLOTE=Lote"),
            QStringLiteral("KILOSFABRICADOS=Fabricado"), QStringLiteral("KILOSVENDIDOS=") + vendido,
            campoStock + QStringLiteral("=Stock"), QStringLiteral("PORCENTAJEMERMA=%~Merma"),
            QStringLiteral("LOTECERRADOSN=Cerrado"),
            // Not in the first column list: a closing left half-done says what it misses.
            QStringLiteral("CIERREPENDIENTE=Cierre~pendiente"), QStringLiteral("ESTANTERIA=Estantería"),
            QStringLiteral("CODIGOALMACEN=Cód."), QStringLiteral("NOMBREALMACEN=Almacén")};
}

QStringList pies(const TkxDBGrid& g, const QString& campoStock) {
    return {g.footerCellText(QStringLiteral("KILOSFABRICADOS")),
            g.footerCellText(QStringLiteral("KilosVendidos")),
            g.footerCellText(QStringLiteral("PorcentajeMerma")), g.footerCellText(campoStock)};
}

TFormCierreLotes* browserAbierto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TFormCierreLotes*>(w); b && b->isVisible()) return b;
    return nullptr;
}

// Acts on the browser once it is up, from inside its modal loop, and closes it if the action left it open (a
// failed check returns early) so that the run can end.
void conBrowser(std::function<void(TFormCierreLotes*)> accion) {
    alAbrirseModal<TFormCierreLotes>(
        [accion](TFormCierreLotes* d) {
            activar(d);
            accion(d);
        },
        true, 500);
}

// The totals as the selection leaves them.
struct Totales {
    double kf, vendidos, merma, stock, porcentaje;
};

} // namespace

Q_DECLARE_METATYPE(Totales)

class TestCierreLotes : public QObject, public EntornoDialogo {
    Q_OBJECT
    QString preparada; // the demo company after a first run, with the fixture
    QList<int> temasAyuda;
    QList<int> listados;
    QList<int> expedientes;
    QList<std::optional<int>> retiradas;
    // The run's lot closing components, through the browser that shows them.
    static ComponentesCierreLotes* componentesRun() {
        TFormCierreLotes* b = browserAbierto();
        return b ? &b->Componentes() : nullptr;
    }

    // Runs the module as the suite starts it; the browser, if the mode shows it, is worked by the action.
    int arrancar(const QString& path, const QLocale& locale, int modo, int articulo, int verKilosPesados,
                 std::function<void(TFormCierreLotes*)> accion = {}) {
        QLocale::setDefault(locale);
        if (accion) conBrowser(std::move(accion));
        TFormPrincipal p;
        p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                          .IdAlmacen = QStringLiteral("1"),
                                          .IdArticulo = QString::number(articulo),
                                          .Modo = QString::number(modo),
                                          .VerKilosPesados = QString::number(verKilosPesados)}
                           .lista();
        const int codigo = p.FormShow();
        return codigo;
    }

    QString copia() {
        static int n = 0;
        const QString path = cwd.filePath(QStringLiteral("cierre%1.fdb").arg(++n));
        if (!QFile::copy(preparada, path)) return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void initTestCase() {
        capturarAvisos();
        servicios->mostrarAyuda = [this](TemaAyuda tema) { temasAyuda << int(tema); };
        servicios->abrirListado = [this](int tag, const ConexionModulo&) { listados << tag; };
        servicios->abrirExpediente = [this](const ConexionModulo&, int lote) { expedientes << lote; };
        servicios->abrirRetirada = [this](const ConexionModulo&, std::optional<int> lote) {
            retiradas << lote;
        };

        // A run without a dialog installs the module's objects; the fixture goes in afterwards.
        const QString base = suite.fresh();
        QCOMPARE(arrancar(base, es, 5, 0, 0), 0);
        QCOMPARE(mensajes, QStringList());
        TestDb::execute(base, kFixture);
        preparada = cwd.filePath(QStringLiteral("preparada.fdb"));
        QVERIFY(QFile::copy(base, preparada));
    }
    void init() {
        mensajes.clear();
        temasAyuda.clear();
        listados.clear();
    }
    void cleanupTestCase() { kxRestaurarAvisos(); }

    void seleccion_data();
    void seleccion();
    void arranqueSinArticulo();
    void articuloSinPendientes();
    void verYEjercicio();
    void columnasYPies_data();
    void columnasYPies();
    void ayudaEImpresion();
};

// One selection after the earlier ones given ("article:ver:year" each): its rows, its figures and its totals
// must be those of the selection alone, and its statement the one a first selection builds.
void TestCierreLotes::seleccion_data() {
    QTest::addColumn<int>("verKilosPesados");
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<int>("articulo");
    QTest::addColumn<int>("ver");
    QTest::addColumn<int>("ejercicio");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<Totales>("totales");

    const QStringList pendientesVendido = {"A1@CEN 100|100|0", "A2@CEN 80|20|20", "A3@CEN 40|40|80",
                                           "A3@SEC 45|5|10", "A7@CEN 0|5|0"};
    const QStringList pendientesPesado = {"A1@CEN 95|5|5", "A2@CEN 0|100|100", "A3@CEN 42.5|7.5|15",
                                          "A3@SEC 42.5|7.5|15", "A7@CEN 10|-10|"};
    // A3 lies in two warehouses: its kilos count twice.
    const Totales totPendVendido{300, 265, 20, 30, 100 - 265.0 * 100 / 300};
    const Totales totPendPesado{300, 190, 20, 30, 100 - 190.0 * 100 / 300};

    QTest::newRow("pending, sold") << 0 << QStringList() << kArticuloSimple << 0 << 2010 << pendientesVendido
                                   << totPendVendido;
    QTest::newRow("pending, weighed")
        << 1 << QStringList() << kArticuloSimple << 0 << 2010 << pendientesPesado << totPendPesado;
    // A4 was made at 00:00 of 01/01/2023; A5 at 00:00 of 01/01/2024 belongs to the next year and A6, made
    // in the last hour of 2022, to the year before.
    QTest::newRow("closed 2023, sold") << 0 << QStringList() << kArticuloSimple << 1 << 2023
                                       << QStringList{"A4@SEC 6|6|7.5"} << Totales{80, 6, 4, 0, 92.5};
    QTest::newRow("closed 2023, weighed") << 1 << QStringList() << kArticuloSimple << 1 << 2023
                                          << QStringList{"A4@SEC 74|6|7.5"} << Totales{80, 74, 4, 0, 7.5};
    QTest::newRow("closed 2024") << 0 << QStringList() << kArticuloSimple << 1 << 2024
                                 << QStringList{"A5@CEN 3|3|5"} << Totales{60, 3, 2, 0, 95};
    QTest::newRow("closed 2022, weighed") << 1 << QStringList() << kArticuloSimple << 1 << 2022
                                          << QStringList{"A6@CEN 38|2|5"} << Totales{40, 38, 1, 0, 5};
    QTest::newRow("all, sold") << 0 << QStringList() << kArticuloSimple << 2 << 2010
                               << QStringList{"A6@CEN 2|2|5", "A4@SEC 6|6|7.5"} + pendientesVendido +
                                      QStringList{"A5@CEN 3|3|5"}
                               << Totales{480, 276, 27, 30, 100 - 276.0 * 100 / 480};
    QTest::newRow("all, weighed") << 1 << QStringList() << kArticuloSimple << 2 << 2010
                                  << QStringList{"A6@CEN 38|2|5", "A4@SEC 74|6|7.5"} + pendientesPesado +
                                         QStringList{"A5@CEN 57|3|5"}
                                  << Totales{480, 359, 27, 30, 100 - 359.0 * 100 / 480};
    // Stock is unit 2 for a double-stock article: B1's 999 in unit 1 never counts, B2 has none.
    QTest::newRow("double stock, sold") << 0 << QStringList() << kArticuloDoble << 0 << 2010
                                        << QStringList{"B1@CEN 1150|50|4.17", "B2@CEN 90|90|90"}
                                        << Totales{1300, 1240, 0, 50, 100 - 1240.0 * 100 / 1300};
    QTest::newRow("double stock, weighed")
        << 1 << QStringList() << kArticuloDoble << 0 << 2010
        << QStringList{"B1@CEN 0|1200|100", "B2@CEN 0|100|100"} << Totales{1300, 0, 0, 50, 100};
    QTest::newRow("no pending lot") << 0 << QStringList() << kArticuloCerrado << 0 << 2010 << QStringList()
                                    << Totales{0, 0, 0, 0, 0};

    // Refreshes: nothing of an earlier selection stays, neither its conditions nor its totals.
    QTest::newRow("closed, then pending") << 0 << QStringList{"9001:1:2023"} << kArticuloSimple << 0 << 2023
                                          << pendientesVendido << totPendVendido;
    QTest::newRow("back and forth, then closed")
        << 1 << QStringList{"9001:1:2023", "9001:0:2023", "9001:2:2010", "9001:1:2024", "9001:0:2024"}
        << kArticuloSimple << 1 << 2023 << QStringList{"A4@SEC 74|6|7.5"} << Totales{80, 74, 4, 0, 7.5};
    QTest::newRow("an empty year after figures") << 0 << QStringList{"9001:0:2010"} << kArticuloSimple << 1
                                                 << 2021 << QStringList() << Totales{0, 0, 0, 0, 0};
    QTest::newRow("another article, weighed")
        << 1 << QStringList{"9001:2:2010"} << kArticuloDoble << 0 << 2010
        << QStringList{"B1@CEN 0|1200|100", "B2@CEN 0|100|100"} << Totales{1300, 0, 0, 50, 100};
}

void TestCierreLotes::seleccion() {
    QFETCH(int, verKilosPesados);
    QFETCH(QStringList, antes);
    QFETCH(int, articulo);
    QFETCH(int, ver);
    QFETCH(int, ejercicio);
    QFETCH(QStringList, esperadas);
    QFETCH(Totales, totales);

    const QString path = copia();
    QVERIFY(!path.isEmpty());
    Parametros = ParametrosModulo{};
    Parametros.VerKilosPesados = verKilosPesados;
    TestConn conn(path);
    QObject dueno;
    ComponentesCierreLotes p;
    CrearComponentesCierreLotes(p, ConexionModulo{&dueno, &conn.db, &conn.tr});
    const QString sqlInicial = p.tCierresLotes->selectSQL();

    for (const QString& a : antes) {
        const QStringList partes = a.split(u':');
        SeleccionarCierresLotes(p, partes[0].toInt(), partes[1].toInt(), partes[2].toInt());
    }
    SeleccionarCierresLotes(p, articulo, ver, ejercicio);
    TkxIBDataSet& t = *p.tCierresLotes;
    // Which rows and with what figures; their order is not what this table checks.
    QStringList obtenidas = filas(t);
    QStringList previstas = esperadas;
    obtenidas.sort();
    previstas.sort();
    QCOMPARE(obtenidas, previstas);
    QCOMPARE(p.KilosFabricados, totales.kf);
    QCOMPARE(p.KilosVendidos, totales.vendidos);
    QCOMPARE(p.KilosMerma, totales.merma);
    QCOMPARE(p.Stock, totales.stock);
    QVERIFY2(qAbs(p.PorcentajeMerma - totales.porcentaje) < 1e-9,
             qPrintable(QString::number(p.PorcentajeMerma)));

    // Recalculated row by row (the weighed kilos then come from one query per lot) the figures are the same.
    t.refresh();
    obtenidas = filas(t);
    obtenidas.sort();
    QCOMPARE(obtenidas, previstas);

    // The statement is the one this selection builds on fresh components.
    const QString sql = t.selectSQL();
    ComponentesCierreLotes q;
    CrearComponentesCierreLotes(q, ConexionModulo{&dueno, &conn.db, &conn.tr});
    QCOMPARE(q.tCierresLotes->selectSQL(), sqlInicial);
    SeleccionarCierresLotes(q, articulo, ver, ejercicio);
    QCOMPARE(sql, q.tCierresLotes->selectSQL());
    t.close();
    q.tCierresLotes->close();
    conn.tr.commit();
}

// Started without an article: the list is empty and the search window is up at once; the article chosen
// there names itself, takes its columns (double stock: unit 2) and shows its pending lots.
void TestCierreLotes::arranqueSinArticulo() {
    const QString path = copia();
    const QVariantList antes = estadoBase(path);
    bool buscado = false;
    bool visto = false;
    alAbrirseModal<TkxScan>(
        [&](TkxScan* scan) {
            TFormCierreLotes* b = browserAbierto();
            QVERIFY(b);
            QVERIFY(componentesRun());
            QVERIFY(componentesRun()->tCierresLotes->isEmpty());
            QVERIFY(hijo<QLabel>(b, "LabelNombreArticulo")->text().isEmpty());
            QCOMPARE(scan->TipoOrdenacionActual(), 0);
            QTRY_VERIFY(scan->kxQueryScan->active());
            QVERIFY(scan->kxQueryScan->locate(QStringLiteral("CODIGO"), QStringLiteral("CIE-DOBLE")));
            buscado = true;
            scan->BitBtnAceptar->click();
        },
        true, 500);
    const int codigo = arrancar(path, es, 2, 0, 0, [&](TFormCierreLotes* d) {
        QTRY_VERIFY(buscado);
        QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == d);
        visto = true;
        QCOMPARE(hijo<TkxDBEditLookup>(d, "kxDBEditLookupArticulo")->text(), QStringLiteral("CIE-DOBLE"));
        QCOMPARE(hijo<QLabel>(d, "LabelNombreArticulo")->text(), QStringLiteral("Lomo embuchado de prueba"));
        // The list is the chosen article's.
        QCOMPARE(componentesRun()->tCierresLotes->paramByName(QStringLiteral("IDARTICULOS")).value().toInt(),
                 kArticuloDoble);
        QCOMPARE(filas(*componentesRun()->tCierresLotes),
                 (QStringList{"B1@CEN 1150|50|4.17", "B2@CEN 90|90|90"}));
        QCOMPARE(columnas(*hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")),
                 columnasEsperadas(QStringLiteral("Vendido"), QStringLiteral("CANTIDADSTOCK2")));
        QCOMPARE(pies(*hijo<TkxDBGrid>(d, "kxDBGridCierreLotes"), QStringLiteral("CANTIDADSTOCK2")),
                 (QStringList{"1.300,00", "1.240,00", "4,62", "50,00"}));
        d->activateWindow();
        QApplication::setActiveWindow(d);
        hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
    });
    QVERIFY(buscado);
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(estadoBase(path), antes);
}

// Started on an article whose lots are all closed: nothing names it, the list and the totals are empty, and
// Esc ends the run well.
void TestCierreLotes::articuloSinPendientes() {
    const QString path = copia();
    bool visto = false;
    const int codigo = arrancar(path, en, 2, kArticuloCerrado, 0, [&](TFormCierreLotes* d) {
        visto = true;
        QVERIFY(hijo<TkxDBEditLookup>(d, "kxDBEditLookupArticulo")->text().isEmpty());
        QVERIFY(hijo<QLabel>(d, "LabelNombreArticulo")->text().isEmpty());
        QVERIFY(componentesRun()->tCierresLotes->isEmpty());
        QCOMPARE(pies(*hijo<TkxDBGrid>(d, "kxDBGridCierreLotes"), QStringLiteral("CANTIDADSTOCK1")),
                 (QStringList{"0.00", "0.00", "0.00", "0.00"}));
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
    });
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
}

// The "Ver" buttons and the year edit, clicked and typed: the year shows only with "Cerrados" and starts at
// 2010; going back to "Pendientes" leaves no year condition behind. Nothing is written.
void TestCierreLotes::verYEjercicio() {
    const QString path = copia();
    const QVariantList antes = estadoBase(path);
    bool visto = false;
    const int codigo = arrancar(path, es, 2, kArticuloSimple, 0, [&](TFormCierreLotes* d) {
        visto = true;
        TkxIBDataSet& t = *componentesRun()->tCierresLotes;
        TkxDBGrid& g = *hijo<TkxDBGrid>(d, "kxDBGridCierreLotes");
        const QString sqlPendientes = componentesRun()->tCierresLotes->selectSQL();
        QCOMPARE(hijo<TkxDBEditLookup>(d, "kxDBEditLookupArticulo")->text(), QStringLiteral("CIE-SIMPLE"));
        QCOMPARE(hijo<QLabel>(d, "LabelNombreArticulo")->text(), QStringLiteral("Paleta curada de prueba"));
        QCOMPARE(hijo<ui::RadioGroup>(d, "RadioGroupVer")->itemIndex(), 0);
        QVERIFY(!hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->isVisible());
        QCOMPARE(filas(t).size(), 5);

        QTest::mouseClick(hijo<ui::RadioGroup>(d, "RadioGroupVer")->button(1), Qt::LeftButton);
        QCOMPARE(hijo<ui::RadioGroup>(d, "RadioGroupVer")->itemIndex(), 1);
        QVERIFY(hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->isVisible());
        QCOMPARE(hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->value(), 2010);
        QVERIFY(t.isEmpty());
        QCOMPARE(pies(g, QStringLiteral("CANTIDADSTOCK1")), (QStringList{"0,00", "0,00", "0,00", "0,00"}));

        hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->setFocus();
        hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->selectAll();
        QTest::keyClicks(hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio"), QStringLiteral("2023"));
        QTest::keyClick(hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio"), Qt::Key_Return);
        QCOMPARE(hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->value(), 2023);
        QCOMPARE(filas(t), QStringList{"A4@SEC 6|6|7.5"});
        QCOMPARE(pies(g, QStringLiteral("CANTIDADSTOCK1")), (QStringList{"80,00", "6,00", "92,50", "0,00"}));

        QTest::mouseClick(hijo<ui::RadioGroup>(d, "RadioGroupVer")->button(0), Qt::LeftButton);
        QVERIFY(!hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->isVisible());
        QCOMPARE(t.selectSQL(), sqlPendientes);
        QCOMPARE(filas(t), (QStringList{"A1@CEN 100|100|0", "A2@CEN 80|20|20", "A3@CEN 40|40|80",
                                        "A3@SEC 45|5|10", "A7@CEN 0|5|0"}));
        QCOMPARE(pies(g, QStringLiteral("CANTIDADSTOCK1")),
                 (QStringList{"300,00", "265,00", "11,67", "30,00"}));

        QTest::mouseClick(hijo<ui::RadioGroup>(d, "RadioGroupVer")->button(2), Qt::LeftButton);
        QVERIFY(!hijo<ui::SpinEdit>(d, "RxSpinEditEjercicio")->isVisible());
        QCOMPARE(filas(t).size(), 8);
        QCOMPARE(pies(g, QStringLiteral("CANTIDADSTOCK1")),
                 (QStringList{"480,00", "276,00", "42,50", "30,00"}));

        d->activateWindow();
        QApplication::setActiveWindow(d);
        g.setFocus();
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
    });
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(estadoBase(path), antes);
}

// Titles of the sold column and of the stock column by variant and article, and the totals under the list in
// the locale's own format.
void TestCierreLotes::columnasYPies_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("verKilosPesados");
    QTest::addColumn<int>("articulo");
    QTest::addColumn<QString>("vendido");
    QTest::addColumn<QString>("campoStock");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("es_ES, sold, double stock")
        << es << 0 << kArticuloDoble << "Vendido"
        << "CANTIDADSTOCK2" << QStringList{"1.300,00", "1.240,00", "4,62", "50,00"};
    QTest::newRow("en_US, sold, double stock")
        << en << 0 << kArticuloDoble << "Vendido"
        << "CANTIDADSTOCK2" << QStringList{"1,300.00", "1,240.00", "4.62", "50.00"};
    QTest::newRow("es_ES, weighed") << es << 1 << kArticuloSimple << "Envasado"
                                    << "CANTIDADSTOCK1" << QStringList{"300,00", "190,00", "36,67", "30,00"};
    QTest::newRow("en_US, weighed, double stock")
        << en << 1 << kArticuloDoble << "Envasado"
        << "CANTIDADSTOCK2" << QStringList{"1,300.00", "0.00", "100.00", "50.00"};
}

void TestCierreLotes::columnasYPies() {
    QFETCH(QLocale, locale);
    QFETCH(int, verKilosPesados);
    QFETCH(int, articulo);
    QFETCH(QString, vendido);
    QFETCH(QString, campoStock);
    QFETCH(QStringList, textos);
    const QString path = copia();
    bool visto = false;
    const int codigo = arrancar(path, locale, 2, articulo, verKilosPesados, [&](TFormCierreLotes* d) {
        visto = true;
        const TkxDBGrid& g = *hijo<TkxDBGrid>(d, "kxDBGridCierreLotes");
        QCOMPARE(columnas(g), columnasEsperadas(vendido, campoStock));
        QString marcado, desmarcado;
        QVERIFY(g.isCheckBoxColumn(g.columnByName(QStringLiteral("LOTECERRADOSN")), &marcado, &desmarcado));
        QCOMPARE(marcado, QStringLiteral("1"));
        QCOMPARE(desmarcado, QStringLiteral("0"));
        QCOMPARE(pies(g, campoStock), textos);
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
    });
    QVERIFY(visto);
    QCOMPARE(codigo, 0);
    QCOMPARE(mensajes, QStringList());
}

// F1 anywhere and the help button open help topic 1; the two entries of the print menu open listings 1 and 2;
// its last entry, after a separator, and Ctrl+E in the grid open the current lot's dossier.
void TestCierreLotes::ayudaEImpresion() {
    const QString path = copia();
    bool visto = false;
    arrancar(path, es, 2, kArticuloSimple, 0, [&](TFormCierreLotes* d) {
        visto = true;
        hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
        tecla(Qt::Key_F1);
        hijo<TkxDBEditLookup>(d, "kxDBEditLookupArticulo")->setFocus();
        tecla(Qt::Key_F1);
        QTest::mouseClick(hijo<TkxBoton>(d, "kxBoton1"), Qt::LeftButton);
        QCOMPARE(temasAyuda, (QList<int>{1, 1, 1}));
        hijo<QAction>(d, "SeguimientodeLotes")->trigger();
        hijo<QAction>(d, "EnvasadosdeLote")->trigger();
        QCOMPARE(listados, (QList<int>{1, 2}));
        const QList<QAction*> menu = hijo<QMenu>(d, "PopupMenuImpresion")->actions();
        QCOMPARE(menu.size(), 6);
        QVERIFY(menu[3]->isSeparator());
        QCOMPARE(menu[4]->text(), QStringLiteral("&Expediente del Lote"));
        QCOMPARE(menu[5]->text(), QStringLiteral("&Retirada de Lotes"));
        QCOMPARE(menu[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
        tecla(Qt::Key_Down);
        const int lote = hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")
                             ->dataSource()
                             ->dataSet()
                             ->fieldByName(QStringLiteral("IDLOTES"))
                             .asInteger();
        tecla(Qt::Key_E, Qt::ControlModifier);
        menu[4]->trigger();
        QCOMPARE(expedientes, (QList<int>{lote, lote}));
        // The recall of the current row's lot, from the menu and with Ctrl+R in the browser.
        tecla(Qt::Key_R, Qt::ControlModifier);
        menu[5]->trigger();
        QCOMPARE(retiradas, (QList<std::optional<int>>{lote, lote}));
        QVERIFY(d->isVisible());
        hijo<TkxDBGrid>(d, "kxDBGridCierreLotes")->setFocus();
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
    });
    QVERIFY(visto);
    QCOMPARE(mensajes, QStringList());
}

BRISVANE_UI_TEST_MAIN(TestCierreLotes)
#include "tst_cierrelotes.moc"
