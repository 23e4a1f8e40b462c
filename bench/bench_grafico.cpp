// The browser's waste chart on one article with 1 000 closed lots (BENCH_N sets the number): from the click
// to the window painted (its statement, the figures and limits, the chart built, shown and drawn once), and
// its printed page (the chart drawn at print resolution and the page composed). The baseline, in the same
// run, is the least that shows those points: the same statement fetched by the bare client and one scatter
// series of its final waste in a bare chart view, shown and drawn once. The goal is under 0.3 s for the
// window; the ratio to the baseline is printed last.
#include "BaseSuite.h"
#include "ConexionPrueba.h"
#include "Medianas.h"
#include "TestDb.h"
#include "dialogs/GraficoMermas.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"
#include "schema/ActualizacionBD.h"

#include <QApplication>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

namespace {

using banco::database;

const int kLotes = medianas::escala(1000);
constexpr int kArticulo = 1;

// The module installed, and one article with kLotes closed lots made in 2024, a waste of 2 to 3.4 % (every
// 97th lot at 9 %), closed one after another.
void construirBase(const QString& path) {
    InstalarModulo(path);
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo')"));
    TestDb::executeUnparsed(path, QStringLiteral("INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, "
                                                 "GRUPOEMPRESAS, DOBLESTOCK, LOTES) VALUES (%1, 'JAM-01', "
                                                 "'Jamón curado', 1, 0, 1)")
                                      .arg(kArticulo));
    TestDb::executeUnparsed(
        path,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE P DOUBLE PRECISION; BEGIN WHILE (I <= %1) DO "
            "BEGIN P = IIF(MOD(I, 97) = 0, 9, 2 + MOD(I, 8) * 0.2); "
            "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
            "KILOSMERMAENVASADO, PORCENTAJEMERMAFINAL, PORCENTAJEMERMAENVASADO, FECHAFABRICACION, "
            "FECHACIERRELOTE, LOTECERRADOSN) VALUES (:I, 'JC-' || :I, %2, 1000, 10 * :P, 8 + MOD(:I, 5), :P, "
            "0.8 + MOD(:I, 5) * 0.1, CAST('2024-01-01' AS TIMESTAMP) + MOD(:I, 360), "
            "CAST('2024-06-01' AS TIMESTAMP) + :I / 3.0, 1); I = I + 1; END END")
            .arg(kLotes)
            .arg(kArticulo));
}

const SeleccionMermas kSeleccion{kArticulo, 1, 2024};

// The window as the browser's button opens it, shown and drawn once, then closed.
void abrirVentana(const ConexionModulo& modulo) {
    TFormGraficoMermas w;
    w.setDatos(DatosMermas(LeerLotesMerma(modulo, kSeleccion), QStringLiteral("JAM-01 - Jamón curado"),
                           PeriodoMermas(kSeleccion), 2));
    w.show();
    w.repaint();
    QCoreApplication::processEvents();
    w.findChild<QChartView*>(QStringLiteral("Vista"))->viewport()->repaint();
    w.close();
}

const QString kSqlBase = QStringLiteral(
    "SELECT FIRST (?) L.IDLOTES, L.NUMEROLOTE, L.FECHAFABRICACION, L.FECHACIERRELOTE, L.KILOSFABRICADOS, "
    "L.KILOSFINALESMERMA, L.KILOSMERMAENVASADO, L.PORCENTAJEMERMAFINAL, L.PORCENTAJEMERMAENVASADO "
    "FROM LOTES L WHERE (L.ARTICULO = ?) AND (L.LOTECERRADOSN = 1) AND (L.FECHAFABRICACION >= ?) "
    "AND (L.FECHAFABRICACION < ?) ORDER BY L.FECHACIERRELOTE DESC NULLS LAST, L.IDLOTES DESC");

int puntosBase(fb::Attachment& att) {
    fb::Transaction tr(att);
    fb::Statement st(tr, kSqlBase);
    st.execute(tr, {kLotes, kArticulo, QDateTime(QDate(2024, 1, 1), {}), QDateTime(QDate(2025, 1, 1), {})});
    auto* serie = new QScatterSeries;
    const auto& c = st.outputs();
    double x = 0;
    while (st.fetch())
        serie->append(++x, fb::decode(c[7], st.row()).toDouble());
    st.close();
    tr.commit();
    QChartView v;
    v.chart()->addSeries(serie);
    v.chart()->createDefaultAxes();
    v.resize(1040, 520);
    v.show();
    QCoreApplication::processEvents();
    v.viewport()->repaint();
    return int(serie->count());
}

void BM_VentanaGrafico(benchmark::State& state) {
    ConexionPrueba c(database());
    for (auto _ : state)
        abrirVentana(c.modulo());
    state.counters["lots"] = kLotes;
}

void BM_PaginaImpresa(benchmark::State& state) {
    ConexionPrueba c(database());
    TGraficoControl g;
    g.setDatos(DatosMermas(LeerLotesMerma(c.modulo(), kSeleccion), QStringLiteral("JAM-01 - Jamón curado"),
                           PeriodoMermas(kSeleccion), 2));
    for (auto _ : state) {
        const report::Documento d = g.documento(QDateTime::currentDateTime());
        benchmark::DoNotOptimize(d.pages.data());
    }
    state.counters["lots"] = kLotes;
}

void BM_BaseClienteYGrafico(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    for (auto _ : state)
        benchmark::DoNotOptimize(puntosBase(att));
    state.counters["lots"] = kLotes;
}

} // namespace

BENCHMARK(BM_BaseClienteYGrafico)->Apply(medianas::medianas);
BENCHMARK(BM_VentanaGrafico)->Apply(medianas::medianas);
BENCHMARK(BM_PaginaImpresa)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    banco::sinPantalla();
    QApplication app(argc, argv);
    banco::prepararBase(construirBase, "closed lots", false);
    {
        // Both sides chart every lot, and the one at 9 % every 97 lots stands outside the limits.
        ConexionPrueba c(database());
        TGraficoControl g;
        g.setDatos(DatosMermas(LeerLotesMerma(c.modulo(), kSeleccion), {}, {}, 2));
        fb::Attachment att = TestDb::connect(database());
        const int base = puntosBase(att);
        std::cout << "lots charted: module " << g.datos().puntos.size() << ", baseline " << base
                  << "; outside the limits: " << g.analisis().fuera.size() << "\n";
        if (int(g.datos().puntos.size()) != kLotes || base != kLotes || g.analisis().fuera.empty()) {
            std::cerr << "The chart does not show what the data holds: nothing to measure.\n";
            return 1;
        }
    }
    auto& t = medianas::correr(argc, argv);
    const double base = t["BM_BaseClienteYGrafico"], ventana = t["BM_VentanaGrafico"],
                 pagina = t["BM_PaginaImpresa"];
    std::cout << "\n(medians of 5 repetitions, " << kLotes << " closed lots)\n"
              << "baseline, the statement by the bare client and a bare scatter chart: " << base << " ms\n"
              << "waste chart window, read, built and painted: " << ventana << " ms (goal: under 300 ms)\n"
              << "its printed page, chart at 300 dpi: " << pagina << " ms\n"
              << "ratio window / baseline: " << (base > 0 ? ventana / base : 0.0) << "\n";
    benchmark::Shutdown();
    return 0;
}
