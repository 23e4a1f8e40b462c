// The arithmetic of a lot's cost update on plain rows: no database, no widget.
#include "costes/CostesLotes.h"

#include <QtTest>

using namespace costes;

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);

// A closed lot of kf kilos made and kfm of final waste whose production order cost orden.
LoteListado lote(const char* numero, double kf, double kfm, double orden, double pucEnvase = 0,
                 double unidades = 0) {
    LoteListado l;
    l.numero = QString::fromLatin1(numero);
    l.kilosFabricados = kf;
    l.kilosFinalesMerma = kfm;
    l.costeOrden = orden;
    l.cantidad2 = kf;
    l.dobleStock = true;
    l.pucEnvase = pucEnvase;
    l.unidadesCajaEnvase = unidades;
    return l;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<LoteListado>)

class TestCostesLotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(es); }

    void calculo_data();
    void calculo();
    void costeMateriaPrima();
    void valoracion_data();
    void valoracion();
    void productosVenta_data();
    void productosVenta();
};

// The mean cost per packaged kilo over the lots listed, and the new cost with and without packaging.
void TestCostesLotes::calculo_data() {
    QTest::addColumn<std::vector<LoteListado>>("lotes");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("costeLote"); // mean cost per packaged kilo
    QTest::addColumn<double>("envase");    // as shown
    QTest::addColumn<double>("conEnvase"); // new cost, packaging included
    QTest::addColumn<double>("sinEnvase");
    QTest::addColumn<double>("kEnvasados"); // sum of the packaged kilos shown
    QTest::newRow("two lots: 2 and 3 a kilo, packaging 12 a box of 100")
        << std::vector<LoteListado>{lote("A", 1000, 500, 1000, 12, 100), lote("B", 400, 100, 900, 12, 100)}
        << 2 << 2.5 << 0.12 << 2.62 << 2.5 << 800.0;
    // Not in the first rules: a lot with nothing packaged has no cost per packaged kilo; its whole order
    // (500) made the new cost 251.
    QTest::newRow("a lot all waste is left out of the mean")
        << std::vector<LoteListado>{lote("D1", 100, 100, 500), lote("D2", 100, 50, 100)} << 2 << 2.0 << 0.0
        << 2.0 << 2.0 << 50.0;
    QTest::newRow("nothing listed") << std::vector<LoteListado>{} << 2 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // Costs keep cents whatever the run's decimals (with none, 0,12 of packaging became nothing and 6,32 a
    // cost of 6); kilos follow the run.
    QTest::newRow("no decimals: costs still in cents")
        << std::vector<LoteListado>{lote("A", 1000.4, 0.4, 6200, 12, 100)} << 0 << 6.2 << 0.12 << 6.32 << 6.2
        << 1000.0;
    QTest::newRow("three decimals") << std::vector<LoteListado>{lote("A", 1000, 0, 620, 3.6, 100)} << 3
                                    << 0.62 << 0.036 << 0.656 << 0.62 << 1000.0;
}

void TestCostesLotes::calculo() {
    QFETCH(std::vector<LoteListado>, lotes);
    QFETCH(int, decimales);
    QFETCH(double, costeLote);
    QFETCH(double, envase);
    QFETCH(double, conEnvase);
    QFETCH(double, sinEnvase);
    QFETCH(double, kEnvasados);
    const Calculo c = Calcular(lotes, decimales);
    QVERIFY2(std::fabs(c.precioCosteLote - costeLote) < 1e-9, qPrintable(QString::number(c.precioCosteLote)));
    QCOMPARE(c.envase, envase);
    QCOMPARE(NuevoPMC(c, true, decimales), conEnvase);
    QCOMPARE(NuevoPMC(c, false, decimales), sinEnvase);
    QCOMPARE(c.kEnvasados, kEnvasados);
    QCOMPARE(int(c.filas.size()), int(lotes.size()));
}

// The raw material's unit cost stored on a lot counts only from a whole number on (half to even: 0,5 is
// none, 0,51 is 1); else the order's cost over its quantity in the article's unit.
void TestCostesLotes::costeMateriaPrima() {
    LoteListado a = lote("A", 1000, 500, 1000);
    a.precioMedioCosteArticulo = 0.5;
    LoteListado b = lote("B", 400, 100, 900);
    b.precioMedioCosteArticulo = 0.51;
    LoteListado s = lote("S", 400, 100, 900);
    s.dobleStock = false;
    s.cantidad1 = 20;
    const Calculo c = Calcular({a, b, s}, 2);
    QCOMPARE(c.filas[0].pmcArtAnterior, 1.0);
    QCOMPARE(c.filas[1].pmcArtAnterior, 0.51);
    QCOMPARE(c.filas[2].pmcArtAnterior, 45.0);
    QVERIFY(!Calcular({lote("D", 100, 100, 500)}, 2).filas[0].precioCosteLote);
}

// The waste is valued at the closed lot's own cost per kilo (plus packaging when the cost takes it), and the
// formula gives the figure it prints. As first written the note read "(1032 * 6,24 / 1507) + 0,12 = 6,54",
// which is 4,39, and the line took the oldest listed lot's cost.
void TestCostesLotes::valoracion_data() {
    QTest::addColumn<LoteListado>("lote");
    QTest::addColumn<bool>("conEnvase");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("precio");
    QTest::addColumn<QString>("texto");
    const QString inicio = QStringLiteral("Cierre Merma Valorada en: PMC [ ");
    QTest::newRow("the demo's JC-2402, with packaging")
        << lote("JC-2402", 1032, 26.5, 6243.6, 12, 100) << true << 2 << 6.33
        << inicio + "(6243,6 / 1005,5) + 0,12 = 6,33 ]";
    QTest::newRow("without packaging") << lote("JC-2402", 1032, 26.5, 6243.6, 12, 100) << false << 2 << 6.21
                                       << inicio + "(6243,6 / 1005,5) + 0 = 6,21 ]";
    QTest::newRow("nothing packaged: the kilos made")
        << lote("D1", 100, 100, 500) << true << 2 << 5.0 << inicio + "(500 / 100) + 0 = 5 ]";
    QTest::newRow("no production order")
        << lote("C3", 100, 0, 0, 12, 100) << true << 2 << 0.12 << inicio + "(0 / 100) + 0,12 = 0,12 ]";
}

void TestCostesLotes::valoracion() {
    QFETCH(LoteListado, lote);
    QFETCH(bool, conEnvase);
    QFETCH(int, decimales);
    QFETCH(double, precio);
    QFETCH(QString, texto);
    const Valoracion v = ValorarMerma(lote, conEnvase, decimales);
    QCOMPARE(v.precio, precio);
    QCOMPARE(v.texto, texto);
}

// The sale products' new costs: by the unit's weight when the raw material keeps two units and the product
// one, else the raw material's cost; their packaging apart; what is stored is what the grid shows.
void TestCostesLotes::productosVenta_data() {
    QTest::addColumn<double>("peso");
    QTest::addColumn<bool>("productoDoble");
    QTest::addColumn<bool>("materiaDoble");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("nuevo");
    QTest::addColumn<double>("envase");
    QTest::addColumn<double>("pmcConEnvase");
    QTest::newRow("0,25 kg a unit") << 0.25 << false << true << 2 << 2.0 << 0.04 << 2.04;
    QTest::newRow("no weight: the kilo's cost") << 0.0 << false << true << 2 << 8.0 << 0.04 << 8.04;
    QTest::newRow("a double-stock product keeps the kilo")
        << 0.25 << true << true << 2 << 8.0 << 0.04 << 8.04;
    QTest::newRow("a single-stock raw material") << 0.25 << false << false << 2 << 8.0 << 0.04 << 8.04;
    // As first written the grid showed 0,04 + 0,62 and stored 0,656.
    QTest::newRow("three decimals") << 0.0775 << false << true << 3 << 0.62 << 0.036 << 0.656;
}

void TestCostesLotes::productosVenta() {
    QFETCH(double, peso);
    QFETCH(bool, productoDoble);
    QFETCH(bool, materiaDoble);
    QFETCH(int, decimales);
    QFETCH(double, nuevo);
    QFETCH(double, envase);
    QFETCH(double, pmcConEnvase);
    ProductoVenta p;
    p.pesoUnidad = peso;
    p.dobleStock = productoDoble;
    p.precioMedioCoste = 1.5;
    p.pucEnvase = 3.6;
    p.unidadesCajaEnvase = 100;
    const CosteProducto c = CosteProductoVenta(p, 8.0, materiaDoble, decimales);
    QCOMPARE(c.nuevo, nuevo);
    QCOMPARE(c.envase, envase);
    QCOMPARE(c.anterior, 1.5);
    QCOMPARE(PMCProducto(c.nuevo, c.envase, true, decimales), pmcConEnvase);
    QCOMPARE(PMCProducto(c.nuevo, c.envase, false, decimales), nuevo);
}

QTEST_APPLESS_MAIN(TestCostesLotes)
#include "tst_costeslotes.moc"
