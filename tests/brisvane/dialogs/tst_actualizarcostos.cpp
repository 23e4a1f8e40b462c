// The lot cost update and its confirmation. The load (which lots, their cost per packaged kilo, the averages
// and the packaging) is checked on the form over a fixture article whose every figure is chosen here; the
// confirmation (costs, the write-off document, the sale products) on the demo company's ham, whose stock
// comes from its documents, reading what was stored through a second attachment.
#include "Arranque.h"
#include "EntornoDialogo.h"
#include "Hijo.h"
#include "ModalDriver.h"
#include "Teclado.h"
#include "TestDb.h"
#include "UiTestMain.h"
#include "app/Principal.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "comun/ServiciosModulo.h"
#include "dialogs/ActualizarCostos.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/data/kxAvisos.h"
#include "schema/PartesAlmacen.h"
#include "ui/Notices.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

constexpr int kArticulo = 9200;    // double stock, packaging 9201 (12 a box of 100: 0.12 a unit)
constexpr int kSinCerrados = 9202; // only an open lot
constexpr int kSinEnvasado = 9203; // a lot whose waste is all it made

// Lots of 9200 (closing date, manufacture date, KF, KFM, cost of the production order):
//   C1 closed 10/01/2025, made 01/10/2024, 1000 - 500 = 500 packaged, order 1000 for 1000 kg -> 2.00/kg;
//      its stored raw-material cost 0.5 counts as none (half to even), so the order's 1.00 shows;
//   C2 closed 10/02/2025, made 01/11/2024, 400 - 100 = 300 packaged, order 900 -> 3.00/kg; stored 0.51
//   counts; C3 closed 10/03/2025, made 01/12/2024, 100 packaged, no production order -> 0.00/kg; C4 closed
//   10/04/2025 (after every date asked here); C5 open, made 01/09/2024, 200 packaged, no order.
const QStringList kFixture = {
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, TIPOARTICULO, DOBLESTOCK, LOTES, "
    "UNIDADESCAJA, PRECIOULTIMACOMPRA) VALUES (9201, 'ENV-PRUEBA', 'Envase de prueba', 1, 'E', 0, 0, 100, "
    "12)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES, ENVASEASOCIADO, "
    "PRECIOMEDIOCOSTE) VALUES (9200, 'COS-JAMON', 'Jamón de prueba', 1, 1, 1, 9201, 4.75)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (9202, 'COS-ABIERTO', 'Sin lotes cerrados', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES, PRECIOMEDIOCOSTE) "
    "VALUES (9203, 'COS-MERMA', 'Con un lote todo merma', 1, 0, 1, 4.75)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN, PRECIOMEDIOCOSTEARTICULO) "
    "VALUES (9301, 'C1', 9200, 1000, 500, '2024-10-01', '2025-01-10 10:00:00', 1, 0.5)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN, PRECIOMEDIOCOSTEARTICULO) "
    "VALUES (9302, 'C2', 9200, 400, 100, '2024-11-01', '2025-02-10 10:00:00', 1, 0.51)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN) VALUES (9303, 'C3', 9200, 100, 0, '2024-12-01', '2025-03-10 10:00:00', "
    "1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN) VALUES (9304, 'C4', 9200, 100, 0, '2025-01-05', '2025-04-10 10:00:00', "
    "1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9305, 'C5', 9200, 200, 0, '2024-09-01', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9306, 'O1', 9202, 200, 0, '2024-09-01', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN) VALUES (9307, 'D1', 9203, 100, 100, '2024-09-01', '2025-01-01', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "FECHACIERRELOTE, LOTECERRADOSN) VALUES (9308, 'D2', 9203, 100, 50, '2024-09-02', '2025-01-02', 1)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, CERRADO) VALUES (9401, 1, 3, 9401, '2024-10-01', 9200, 2, "
    "9301, "
    "50, 1000, 1000, 1)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, CERRADO) VALUES (9402, 1, 3, 9402, '2024-11-01', 9200, 2, "
    "9302, "
    "20, 400, 900, 1)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, CERRADO) VALUES (9404, 1, 3, 9404, '2025-01-05', 9200, 2, "
    "9304, "
    "5, 100, 800, 1)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, CERRADO) VALUES (9407, 1, 3, 9407, '2024-09-01', 9203, 2, "
    "9307, "
    "100, 0, 500, 1)",
    "INSERT INTO CABEPROD (IDCABEPROD, EMPRESA, SERIEDOCUMENTO, NUMERO, FECHAPARTE, ARTICULO, ALMACEN, LOTE, "
    "CANTIDAD1, CANTIDAD2, PRECIOCOSTOCERRADO, CERRADO) VALUES (9408, 1, 3, 9408, '2024-09-02', 9203, 2, "
    "9308, "
    "100, 0, 100, 1)",
};

QStringList lotes(db::DataSet& d) {
    QStringList l;
    for (d.first(); !d.eof(); d.next())
        l << d.fieldByName(QStringLiteral("Lote")).asString();
    d.first();
    return l;
}

} // namespace

class TestActualizarCostos : public QObject, public EntornoDialogo {
    Q_OBJECT
    QString preparada;

    int arrancar(const QString& path, int modo) {
        QLocale::setDefault(es);
        TFormPrincipal p;
        p.argumentos = ArgumentosArranque{.RutaBaseDatos = path,
                                          .IdArticulo = QStringLiteral("1"),
                                          .Modo = QString::number(modo)}
                           .lista();
        return p.FormShow();
    }

    // A copy of the prepared company for one case.
    QString copia(const QString& nombre) {
        const QString path = cwd.filePath(nombre);
        QFile::remove(path);
        return QFile::copy(preparada, path) ? path : QString();
    }
private slots:
    void initTestCase() {
        capturarAvisos();
        ui::noticeHooks().show = [this](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            mensajes << text;
        };
        // A run without a dialog installs the module's objects; the fixture goes in afterwards.
        const QString base = suite.fresh();
        QCOMPARE(arrancar(base, 5), 0);
        TestDb::execute(base, kFixture);
        preparada = cwd.filePath(QStringLiteral("preparada.fdb"));
        QVERIFY(QFile::copy(base, preparada));
    }
    void init() { mensajes.clear(); }
    void cleanupTestCase() {
        kxRestaurarAvisos();
        ui::restoreNoticeHooks();
    }

    void carga_data();
    void carga();
    void confirmacion_data();
    void confirmacion();
    void bajaRechazada();
    void bajaAMedias();
    void serieSinNumero();
    void mermaDelAlmacenDeLaFila();
    void mermaDadaDeBajaEnOtroPuesto();
};

void TestActualizarCostos::carga_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("articulo");
    QTest::addColumn<bool>("historial");
    QTest::addColumn<int>("tipo"); // 0 closing date, 1 manufacture date
    QTest::addColumn<int>("ultimos");
    QTest::addColumn<QDateTime>("fecha"); // closing or manufacture date of the lot being closed
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<double>("costeLote"); // Precio_Coste_Lote, the mean cost per packaged kilo
    QTest::addColumn<double>("envase");
    QTest::addColumn<QString>("nuevoConEnvase");
    QTest::addColumn<QString>("nuevoSinEnvase");
    QTest::addColumn<double>("pmcArticulo"); // mean raw-material cost shown

    const QDateTime cierreC2(QDate(2025, 2, 10), QTime(10, 0));
    const QDateTime cierreC3(QDate(2025, 3, 10), QTime(10, 0));
    for (const QLocale& l : {es, en}) {
        const QString n = l == es ? QStringLiteral("es ") : QStringLiteral("en ");
        const auto t = [&l](const char* s) { return QString::fromLatin1(s).replace(u'.', l.decimalPoint()); };
        QTest::newRow(qPrintable(n + "closing date, last 30"))
            << l << kArticulo << false << 0 << 30 << cierreC2 << QStringList{"C2", "C1"} << 2.5 << 0.12
            << t("2.62") << t("2.50") << (0.51 + 1.0) / 2;
    }
    QTest::newRow("closing date, last 1")
        << es << kArticulo << false << 0 << 1 << cierreC2 << QStringList{"C2"} << 3.0 << 0.12 << "3,12"
        << "3,00" << 0.51;
    // The history ignores the number of lots; a lot without a production order counts with cost 0.
    QTest::newRow("history, no order") << es << kArticulo << true << 0 << 1 << cierreC3
                                       << QStringList{"C3", "C2", "C1"} << 5.0 / 3 << 0.12 << "1,79"
                                       << "1,67" << (0.0 + 0.51 + 1.0) / 3;
    // By manufacture date an open lot made before counts too.
    QTest::newRow("manufacture date")
        << es << kArticulo << false << 1 << 30 << QDateTime(QDate(2024, 11, 1), QTime(0, 0))
        << QStringList{"C2", "C1", "C5"} << 5.0 / 3 << 0.12 << "1,79"
        << "1,67" << (0.51 + 1.0 + 0.0) / 3;
    QTest::newRow("no closed lot") << es << kSinCerrados << false << 0 << 30 << cierreC3 << QStringList{}
                                   << 0.0 << 0.0 << "0,00"
                                   << "0,00" << 0.0;
    // Deviation from the design, on purpose: a lot with nothing packaged has no cost per packaged kilo and is
    // left out of the average (its whole production cost, 500, would make the new cost 251).
    QTest::newRow("lot all waste left out of the mean")
        << es << kSinEnvasado << false << 0 << 30 << QDateTime(QDate(2025, 1, 2), QTime(0, 0))
        << QStringList{"D2", "D1"} << 2.0 << 0.0 << "2,00"
        << "2,00" << (1.0 + 5.0) / 2;
}

void TestActualizarCostos::carga() {
    QFETCH(QLocale, locale);
    QFETCH(int, articulo);
    QFETCH(bool, historial);
    QFETCH(int, tipo);
    QFETCH(int, ultimos);
    QFETCH(QDateTime, fecha);
    QFETCH(QStringList, lista);
    QFETCH(double, costeLote);
    QFETCH(double, envase);
    QFETCH(QString, nuevoConEnvase);
    QFETCH(QString, nuevoSinEnvase);
    QFETCH(double, pmcArticulo);
    QLocale::setDefault(locale);
    Parametros.Decimales = 2;

    TestConn conn(preparada);
    QObject dueno;
    ComponentesCierreLotes p;
    p.Modulo = ConexionModulo{&dueno, &conn.db, &conn.tr};
    TFormActualizarCostos f(p);
    f.IdArticulo = articulo;
    f.FechaCierre = fecha;
    f.FechaFabricacion = fecha;
    hijo<ui::RadioGroup>(&f, "RadioGroupTipoSeleccion")->setItemIndex(tipo);
    hijo<ui::SpinEdit>(&f, "RxSpinEditUltimos")->setValue(ultimos);
    {
        const QSignalBlocker sinRecarga(hijo<QTabWidget>(&f, "PageControl1"));
        hijo<QTabWidget>(&f, "PageControl1")->setCurrentIndex(historial ? 1 : 0);
    }
    hijo<QPushButton>(&f, "ButtonNuevosValores")->click();

    QCOMPARE(lotes(*hijo<TkxRxMemoryData>(&f, "RxUltimosLotes")), lista);
    QVERIFY2(std::fabs(f.Precio_Coste_Lote - costeLote) < 1e-9,
             qPrintable(QString::number(f.Precio_Coste_Lote)));
    QVERIFY2(std::fabs(f.Pmc_Envase - envase) < 1e-9, qPrintable(QString::number(f.Pmc_Envase)));
    QVERIFY2(std::fabs(f.PMC_Articulo - pmcArticulo) < 1e-9, qPrintable(QString::number(f.PMC_Articulo)));
    QCOMPARE(hijo<TkxDBEdit>(&f, "NuevoPMC")->text(), nuevoConEnvase);
    QCOMPARE(f.PMC_Articulo_Antes, lista.isEmpty() ? 0.0 : 4.75);
    // The packaging box takes the packaging off and puts it back.
    hijo<QCheckBox>(&f, "AplicarCosteEnvase")->click();
    QCOMPARE(hijo<TkxDBEdit>(&f, "NuevoPMC")->text(), nuevoSinEnvase);
    hijo<QCheckBox>(&f, "AplicarCosteEnvase")->click();
    QCOMPARE(hijo<TkxDBEdit>(&f, "NuevoPMC")->text(), nuevoConEnvase);
    QCOMPARE(mensajes, QStringList());
}

namespace {

// The demo's ham, lot 3 (JC-2501, 1080 kg made, warehouse 2) closed on 01/10/2025 with the waste given, its
// production order at 8000 (so 8.00 a packaged kilo with 80 kg of waste), the packaging at 0.12 a unit and
// two sale products of the ham: one of 0.25 kg a unit and one without a weight.
QStringList loteCerrado(double merma) {
    return {
        QStringLiteral("UPDATE LOTES SET KILOSFABRICADOS = 1080, KILOSFINALESMERMA = %1, LOTECERRADOSN = 1, "
                       "FECHAFABRICACION = '2025-02-12', FECHACIERRELOTE = '2025-10-01 12:00:00' "
                       "WHERE IDLOTES = 3")
            .arg(merma),
        QStringLiteral("UPDATE CABEPROD SET PRECIOCOSTOCERRADO = 8000, CANTIDAD2 = 1080, CERRADO = 1 "
                       "WHERE LOTE = 3"),
        QStringLiteral(
            "UPDATE ARTICULOS SET PRECIOMEDIOCOSTE = 6.24, ENVASEASOCIADO = 20 WHERE IDARTICULOS = 1"),
        QStringLiteral(
            "UPDATE ARTICULOS SET PRECIOULTIMACOMPRA = 12, UNIDADESCAJA = 100 WHERE IDARTICULOS = 20"),
        QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = NULL WHERE MATERIAPRIMA = 1"),
        QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = 1, DOBLESTOCK = 0, PESOUNIDAD = 0.25, "
                       "ENVASEASOCIADO = 21, PRECIOMEDIOCOSTE = 1.5 WHERE IDARTICULOS = 10"),
        QStringLiteral("UPDATE ARTICULOS SET MATERIAPRIMA = 1, DOBLESTOCK = 0, PESOUNIDAD = 0, "
                       "ENVASEASOCIADO = NULL, PRECIOMEDIOCOSTE = 7 WHERE IDARTICULOS = 11")};
}

// The module's components over one connection, positioned on lot 3 as the closing leaves them.
struct Cierre {
    TestConn conn;
    QObject dueno;
    ComponentesCierreLotes p;
    ComponentesPartesAlmacen pa;
    explicit Cierre(const QString& path) : conn(path) {
        const ConexionModulo m{&dueno, &conn.db, &conn.tr};
        CrearComponentesPartesAlmacen(pa, m);
        CrearComponentesCierreLotes(p, m);
        p.PartesAlmacen = &pa;
        pa.tCierresLotes = p.tCierresLotes;
        SeleccionarCierresLotes(p, 1, 2, 0);
        p.tCierresLotes->locate(QStringLiteral("IDLOTES"), 3);
    }
};

QVariant valor(const QString& path, const QString& sql) {
    return TestDb::committed(path, sql);
}

// The cost update of lot idLote of article 1, closed on 01/10/2025, confirmed on the row of the
// warehouse given (0: the row the selection stands on); antes works the form before the confirmation.
void confirmar(const QString& path, int idLote, int almacen = 0,
               const std::function<void(TFormActualizarCostos&)>& antes = {}) {
    Cierre c(path);
    if (almacen != 0)
        QVERIFY(c.p.tCierresLotes->locate(QStringLiteral("IDLOTES;ALMACEN"), QVariantList{idLote, almacen}));
    TFormActualizarCostos f(c.p);
    f.IdArticulo = 1;
    f.IdLote = idLote;
    f.FechaCierre = QDateTime(QDate(2025, 10, 1), QTime(12, 0));
    hijo<QPushButton>(&f, "ButtonNuevosValores")->click();
    if (antes) antes(f);
    hijo<TkxButton>(&f, "kxButtonConfirmarLote")->click();
    c.conn.tr.commit();
}

} // namespace

// What the confirmation stores: the article's and the lot's costs, one whole write-off document with its
// line, lot line and movement text, and the sale products' new costs offered for update.
void TestActualizarCostos::confirmacion_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("conEnvase");
    QTest::addColumn<double>("merma");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("notas");
    QTest::addColumn<double>("pmcArticulo");
    QTest::addColumn<double>("costeLote");
    QTest::addColumn<QString>("notasParte"); // empty: the valuation text
    QTest::addColumn<QString>("referenciaLinea");
    QTest::addColumn<QString>("textoValoracion");
    QTest::addColumn<double>("precioLinea"); // the write-off line's price: what the notes value a kilo at
    QTest::addColumn<int>("decimales");
    QTest::addColumn<QString>("envaseProducto"); // a sale product's packaging as offered
    // The waste at the closed lot's own cost per kilo, 8000 over its 1000 kg packaged, plus its packaging
    // when the cost takes it; the formula gives its own result. (As first written: "(1080 * 7,40740740740741
    // / 1000) + 0,12 = 8", which is 8,12, and a price from the oldest listed lot.)
    const QString es80 = QStringLiteral("Cierre Merma Valorada en: PMC [ (8000 / 1000) + 0,12 = 8,12 ]");
    const QString en80 = QStringLiteral("Cierre Merma Valorada en: PMC [ (8000 / 1000) + 0.12 = 8.12 ]");
    const QString sin80 = QStringLiteral("Cierre Merma Valorada en: PMC [ (8000 / 1000) + 0 = 8 ]");
    QTest::newRow("es with packaging") << es << true << 80.0 << QString() << QString() << 8.12 << 8.12 << es80
                                       << "Baja por Merma" << es80 << 8.12 << 2 << "0.04";
    // What is stored is what the screen shows, and costs keep their cents whatever the run's decimals (with
    // three, 0,04 + 0,62 was shown and 0,656 stored; with none, 0,12 of packaging became nothing).
    QTest::newRow("three decimals") << es << true << 80.0 << QString() << QString() << 8.12 << 8.12 << es80
                                    << "Baja por Merma" << es80 << 8.12 << 3 << "0.036";
    QTest::newRow("no decimals") << es << true << 80.0 << QString() << QString() << 8.12 << 8.12 << es80
                                 << "Baja por Merma" << es80 << 8.12 << 0 << "0.04";
    QTest::newRow("en with packaging") << en << true << 80.0 << QString() << QString() << 8.12 << 8.12 << en80
                                       << "Baja por Merma" << en80 << 8.12 << 2 << "0.04";
    QTest::newRow("es without packaging, notes and reference")
        << es << false << 80.0 << "MER-OCT"
        << "Merma del lote JC-2501" << 8.0 << 8.0 << "Merma del lote JC-2501"
        << "MER-OCT" << sin80 << 8.0 << 2 << "0.04";
    const QString sinMerma = QStringLiteral("Cierre Merma Valorada en: PMC [ (8000 / 1080) + 0,12 = 7,53 ]");
    QTest::newRow("no waste: a line of 0")
        << es << true << 0.0 << QString() << QString() << Redondear(8000.0 / 1080 + 0.12)
        << 8000.0 / 1080 + 0.12 << sinMerma << "Baja por Merma" << sinMerma << 7.53 << 2 << "0.04";
}

void TestActualizarCostos::confirmacion() {
    QFETCH(QLocale, locale);
    QFETCH(bool, conEnvase);
    QFETCH(double, merma);
    QFETCH(QString, referencia);
    QFETCH(QString, notas);
    QFETCH(double, pmcArticulo);
    QFETCH(double, costeLote);
    QFETCH(QString, notasParte);
    QFETCH(QString, referenciaLinea);
    QFETCH(QString, textoValoracion);
    QFETCH(double, precioLinea);
    QFETCH(int, decimales);
    QFETCH(QString, envaseProducto);
    QLocale::setDefault(locale);
    Parametros.Decimales = decimales;
    const auto dos = qScopeGuard([] { Parametros.Decimales = 2; });
    Parametros.IdAlmacen = 2;
    Parametros.IdEmpresa = 1;
    Parametros.GrupoEmpresas = 1;
    Parametros.IdUsuario = 3;

    const QString path = copia(QStringLiteral("confirmacion.fdb"));
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, loteCerrado(merma));
    const int partes = valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt();

    int series = 0;
    SustitucionServicios caso;
    caso->seleccionarSerie = [&](DatosParteMerma& d, ComponentesCierreLotes&) {
        // The first time the user leaves without a series: the selection is offered again.
        if (++series == 1) return false;
        d = DatosParteMerma{2, QStringLiteral("MER"), referencia, notas,
                            QDateTime(QDate(2025, 10, 1), QTime(12, 30))};
        return true;
    };
    QStringList productos;
    caso->actualizarProductosVenta = [&](TFormActualizarCostos& f) {
        db::DataSet& r = *hijo<TkxRxMemoryData>(&f, "RxProductosVenta");
        for (r.first(); !r.eof(); r.next())
            productos << r.fieldByName(QStringLiteral("Codigo")).asString() + u' ' +
                             QString::number(r.fieldByName(QStringLiteral("PMCNuevo")).asFloat()) + u' ' +
                             QString::number(r.fieldByName(QStringLiteral("PMCEnvase")).asFloat());
    };
    confirmar(path, 3, 0, [&](TFormActualizarCostos& f) {
        if (!conEnvase) hijo<QCheckBox>(&f, "AplicarCosteEnvase")->click();
        QCOMPARE(f.TextoValoracion(), textoValoracion);
    });
    QCOMPARE(series, 2);
    QCOMPARE(mensajes, QStringList{QStringLiteral(
                           "Debe de Seleccionar la Serie y Fecha para generar el Parte de Almacén.")});
    QCOMPARE(valor(path, QStringLiteral("SELECT PRECIOMEDIOCOSTE FROM ARTICULOS WHERE IDARTICULOS = 1"))
                 .toDouble(),
             pmcArticulo);
    const QVariantList lote = TestDb::committedRow(
        path,
        QStringLiteral("SELECT PRECIOCOSTELOTE, PRECIOMEDIOCOSTEARTICULO FROM LOTES WHERE IDLOTES = 3"));
    QVERIFY2(std::fabs(lote.at(0).toDouble() - costeLote) < 1e-9, qPrintable(lote.at(0).toString()));
    QCOMPARE(lote.at(1).toDouble(), 6.24);

    QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt(), partes + 1);
    const QVariantList parte = TestDb::committedRow(
        path, QStringLiteral(
                  "SELECT P.SERIEDOCUMENTO, P.TIPOMOVIMIENTO, P.ALMACEN, P.NOTASPARTE, P.REFERENCIAPARTE, "
                  "L.NUMEROLINEA, L.CANTIDADSTOCK2, L.REFERENCIALINEAS, L.ARTICULO, LL.LOTE, "
                  "LL.CANTIDADPEDIDASTOCK2, M.DESCRIPCIONMOVIMIENTO, M.LOTE, P.FECHAPARTE, L.PRECIO "
                  "FROM PARTEALMACEN P JOIN LINEASPARTEALMACEN L ON L.PARTEALMACEN = P.IDPARTEALMACEN "
                  "JOIN LOTESLINEAPARTEALMACEN LL ON LL.LINEAPARTEALMACEN = L.IDLINEASPARTEALMACEN "
                  "JOIN MOVIMIENTOSALMACEN M ON M.IDMOVIMIENTOSALMACEN = L.MOVIMIENTOALMACEN "
                  "ORDER BY P.IDPARTEALMACEN DESC"));
    QCOMPARE(parte.size(), 15);
    QCOMPARE(parte.at(0).toInt(), 2);
    QCOMPARE(parte.at(1).toString().trimmed(), QStringLiteral("S"));
    QCOMPARE(parte.at(2).toInt(), 2);
    QCOMPARE(parte.at(3).toString(), notasParte);
    QCOMPARE(parte.at(4).toString(), referencia);
    QCOMPARE(parte.at(5).toInt(), 1);
    QCOMPARE(parte.at(6).toDouble(), merma);
    QCOMPARE(parte.at(7).toString(), referenciaLinea);
    QCOMPARE(parte.at(8).toInt(), 1);
    QCOMPARE(parte.at(9).toInt(), 3);
    QCOMPARE(parte.at(10).toDouble(), merma);
    QVERIFY2(parte.at(11).toString().endsWith(QStringLiteral(" - ") + textoValoracion),
             qPrintable(parte.at(11).toString()));
    QCOMPARE(parte.at(12).toInt(), 3);
    QCOMPARE(parte.at(13).toDateTime(), QDateTime(QDate(2025, 10, 1), QTime(12, 30)));
    QCOMPARE(parte.at(14).toDouble(), precioLinea);

    // Sale products: 0.25 kg a unit of a double-stock ham costs a quarter; without a weight, the kilo's cost.
    // Their own packaging (21: 0.036) is offered apart. The raw material's cost goes without packaging.
    const double base = conEnvase ? (merma > 0 ? 8.0 : 8000.0 / 1080) : 8.0;
    QCOMPARE(
        productos,
        (QStringList{QStringLiteral("JAM-DESH ") + QString::number(Redondear(base, 2)) + QStringLiteral(" 0"),
                     QStringLiteral("JAM-LON100 ") + QString::number(Redondear(base * 0.25, 2)) + u' ' +
                         envaseProducto}));
}

// Confirms the cost update of lot 3 with the series MER chosen; whether the sale products were offered.
static bool confirmarConSerieMER(const QString& path) {
    SustitucionServicios caso;
    caso->seleccionarSerie = [](DatosParteMerma& d, ComponentesCierreLotes&) {
        d = DatosParteMerma{2, QStringLiteral("MER"), {}, {}, QDateTime::currentDateTime()};
        return true;
    };
    bool productos = false;
    caso->actualizarProductosVenta = [&](TFormActualizarCostos&) { productos = true; };
    confirmar(path, 3);
    return productos;
}

// The stock cannot cover the waste: no document at all is left behind, the user is told why and that the
// costs were stored, and no sale product is offered.
void TestActualizarCostos::bajaRechazada() {
    QLocale::setDefault(es);
    const QString path = copia(QStringLiteral("rechazada.fdb"));
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, loteCerrado(5000));
    const QVariantList antes = TestDb::committedRow(
        path, QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM PARTEALMACEN), (SELECT COUNT(*) FROM LINEASPARTEALMACEN), "
                  "(SELECT COUNT(*) FROM MOVIMIENTOSALMACEN), (SELECT STOCKACTUAL2 FROM ARTICULOSALMACEN "
                  "WHERE ARTICULOCARACTERISTICA = 1 AND ALMACEN = 2) FROM RDB$DATABASE"));
    QVERIFY(!confirmarConSerieMER(path));
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.front().startsWith(QStringLiteral("No se ha dado de baja la merma del lote")) &&
                 mensajes.front().contains(QStringLiteral("No existe Stock suficiente")) &&
                 mensajes.front().contains(QStringLiteral("sí se han guardado")),
             qPrintable(mensajes.front()));
    const QVariantList despues = TestDb::committedRow(
        path, QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM PARTEALMACEN), (SELECT COUNT(*) FROM LINEASPARTEALMACEN), "
                  "(SELECT COUNT(*) FROM MOVIMIENTOSALMACEN), (SELECT STOCKACTUAL2 FROM ARTICULOSALMACEN "
                  "WHERE ARTICULOCARACTERISTICA = 1 AND ALMACEN = 2) FROM RDB$DATABASE"));
    QCOMPARE(despues, antes);
    QCOMPARE(valor(path, QStringLiteral("SELECT PRECIOMEDIOCOSTE FROM ARTICULOS WHERE IDARTICULOS = 1"))
                 .toDouble(),
             0.12); // nothing packaged: no lot gives a cost per kilo, only the packaging is left
}

// The document fails after its header and line are stored, and taking it out again fails too: the user is
// told which document was left half-written instead of reading that none was made.
void TestActualizarCostos::bajaAMedias() {
    QLocale::setDefault(es);
    const QString path = copia(QStringLiteral("amedias.fdb"));
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, loteCerrado(80));
    TestDb::execute(path,
                    QStringLiteral("CREATE EXCEPTION LOTE_DE_LINEA_RECHAZADO 'Lote de linea rechazado'"));
    TestDb::execute(path, QStringLiteral("CREATE EXCEPTION PARTE_NO_SE_BORRA 'Parte bloqueado'"));
    TestDb::execute(path, QStringLiteral("CREATE TRIGGER LOTES_LINEA_RECHAZADO FOR LOTESLINEAPARTEALMACEN "
                                         "BEFORE INSERT AS BEGIN EXCEPTION LOTE_DE_LINEA_RECHAZADO; END"));
    TestDb::execute(path, QStringLiteral("CREATE TRIGGER PARTE_NO_SE_BORRA FOR PARTEALMACEN BEFORE DELETE AS "
                                         "BEGIN EXCEPTION PARTE_NO_SE_BORRA; END"));
    const int partes = valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt();
    QVERIFY(!confirmarConSerieMER(path));
    QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt(), partes + 1);
    const QString numero =
        QStringLiteral("MER/") +
        valor(path, QStringLiteral("SELECT NUMERO FROM PARTEALMACEN ORDER BY IDPARTEALMACEN DESC ROWS 1"))
            .toString();
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(
        mensajes.front().startsWith(QStringLiteral("No se ha dado de baja la merma del lote. El Parte de "
                                                   "Almacén ") +
                                    numero + QStringLiteral(" ha quedado a medias")) &&
            mensajes.front().contains(QStringLiteral("sí se han guardado")) &&
            !mensajes.front().contains(QStringLiteral("ningún Parte")),
        qPrintable(mensajes.front()));
}

// A series that gives no number (here another company's) leaves no document behind: the user is told and
// chooses again, and the write-off goes out once, numbered. (A header without a number was stored as first
// written.)
void TestActualizarCostos::serieSinNumero() {
    QLocale::setDefault(es);
    const QString path = copia(QStringLiteral("sinnumero.fdb"));
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, loteCerrado(80));
    const int partes = valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt();
    QStringList elegidas;
    SustitucionServicios caso;
    caso->seleccionarSerie = [&](DatosParteMerma& d, ComponentesCierreLotes&) {
        d = elegidas.isEmpty()
                ? DatosParteMerma{4, QStringLiteral("A"), {}, {}, QDateTime::currentDateTime()}
                : DatosParteMerma{2, QStringLiteral("MER"), {}, {}, QDateTime::currentDateTime()};
        elegidas << d.CodigoSerie;
        return true;
    };
    caso->actualizarProductosVenta = [](TFormActualizarCostos&) {};
    confirmar(path, 3);
    QCOMPARE(elegidas, (QStringList{QStringLiteral("A"), QStringLiteral("MER")}));
    QCOMPARE(mensajes, (QStringList{QStringLiteral("La serie A no ha dado número para el Parte de Almacén: "
                                                   "elija otra serie o inténtelo de nuevo.")}));
    QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt(), partes + 1);
    QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN WHERE NUMERO IS NULL")).toInt(),
             0);
    QCOMPARE(
        valor(path, QStringLiteral("SELECT S.CODIGO FROM PARTEALMACEN P JOIN SERIESDOCUMENTOS S ON "
                                   "S.IDSERIESDOCUMENTOS = P.SERIEDOCUMENTO ORDER BY P.IDPARTEALMACEN DESC "
                                   "ROWS 1")),
        QVariant(QStringLiteral("MER")));
}

// A lot in two warehouses closed from the row of the one that is not the run's: its waste leaves that
// warehouse, where it is. (It was taken from the run's warehouse, whose stock of the lot was not waste.)
void TestActualizarCostos::mermaDelAlmacenDeLaFila() {
    QLocale::setDefault(es);
    const QString path = copia(QStringLiteral("otroalmacen.fdb"));
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, QStringLiteral("UPDATE LOTES SET KILOSFINALESMERMA = 100, LOTECERRADOSN = 1, "
                                         "FECHACIERRELOTE = '2025-10-01 12:00:00' WHERE IDLOTES = 2"));
    const QString sqlStock = QStringLiteral(
        "SELECT CANTIDADSTOCK2 FROM LOTESALMACEN WHERE LOTE = 2 AND ALMACEN = ?"); // kilos of a double stock
    const double enEste = TestDb::committed(path, sqlStock, {2}).toDouble();
    const double enOtro = TestDb::committed(path, sqlStock, {3}).toDouble();
    QVERIFY(enOtro >= 100);
    SustitucionServicios caso;
    caso->seleccionarSerie = [](DatosParteMerma& d, ComponentesCierreLotes&) {
        d = DatosParteMerma{2, QStringLiteral("MER"), {}, {}, QDateTime::currentDateTime()};
        return true;
    };
    caso->actualizarProductosVenta = [](TFormActualizarCostos&) {};
    confirmar(path, 2, 3);
    QCOMPARE(mensajes, QStringList());
    QCOMPARE(
        valor(path, QStringLiteral("SELECT ALMACEN FROM PARTEALMACEN ORDER BY IDPARTEALMACEN DESC ROWS 1"))
            .toInt(),
        3);
    QCOMPARE(TestDb::committed(path, sqlStock, {3}).toDouble(), enOtro - 100);
    QCOMPARE(TestDb::committed(path, sqlStock, {2}).toDouble(), enEste);
}

// Two runs completing one closing: the one that confirms the series second finds the waste written off by the
// other and writes nothing. (Both wrote the waste off, the second taking kilos that were not waste.)
void TestActualizarCostos::mermaDadaDeBajaEnOtroPuesto() {
    QLocale::setDefault(es);
    const QString path = copia(QStringLiteral("otropuesto.fdb"));
    QVERIFY(!path.isEmpty());
    TestDb::execute(path, loteCerrado(80));
    const QString partes = QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN");
    const int antes = valor(path, partes).toInt();
    SustitucionServicios caso;
    caso->seleccionarSerie = [&path](DatosParteMerma& d, ComponentesCierreLotes&) {
        // While this user chooses the series, the other run's write-off is stored.
        TestDb::execute(
            path, QStringLiteral("INSERT INTO MOVIMIENTOSALMACEN (IDMOVIMIENTOSALMACEN, FECHAMOVIMIENTO, "
                                 "DESCRIPCIONMOVIMIENTO, EMPRESA, TIPOMOVIMIENTO, ALMACEN, ARTICULO, LOTE) "
                                 "SELECT 999999, CURRENT_TIMESTAMP, 'Parte MER/99 - Salida - Cierre Merma "
                                 "Valorada en: PMC [ (8000 / 1000) + 0,12 = 8,12 ]', 1, "
                                 "MIN(IDTIPOSMOVIMIENTOSALMACEN), 2, 1, 3 FROM TIPOSMOVIMIENTOSALMACEN"));
        d = DatosParteMerma{2, QStringLiteral("MER"), {}, {}, QDateTime::currentDateTime()};
        return true;
    };
    caso->actualizarProductosVenta = [](TFormActualizarCostos&) {};
    confirmar(path, 3);
    QCOMPARE(mensajes,
             (QStringList{QStringLiteral("La merma del lote JC-2501 ya se ha dado de baja desde otro "
                                         "puesto: no se da de baja otra vez.")}));
    QCOMPARE(valor(path, partes).toInt(), antes);
}

BRISVANE_UI_TEST_MAIN(TestActualizarCostos)
#include "tst_actualizarcostos.moc"
