// The lot-closing browser's selection (SeleccionarCierresLotes: open the article's pending lots, calculate
// every row, add up the totals) on one article with 10 000 lots, in both ways the module shows what left a
// lot: the kilos weighed at packaging (VerKilosPesados 1) and the stock (VerKilosPesados 0). The baseline,
// in the same run, is one statement that brings the same figures per lot (lots, their warehouse row and
// their packaging sums grouped by lot) fetched whole by the bare client, with the totals worked out from
// its rows. Before timing, the totals of both variants are checked against the baseline's; the ratios are
// printed at the end. The browser's own statement fetched by the bare client is timed too: it tells the
// engine's share (all the browser's columns, sorted) from the dataset's and the calculation's.
#include "BaseSuite.h"
#include "ConexionPrueba.h"
#include "Medianas.h"
#include "TestDb.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "dialogs/CierreLotes.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"
#include "kx/data/kxIBQuery.h"
#include "schema/ActualizacionBD.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <map>

namespace {

using banco::database;

const int kLotes = medianas::escala(10000); // BENCH_N sets it
constexpr int kArticulo = 1;
constexpr int kAlmacen = 1;

// The browser's statement as the selection leaves it, taken once the totals are checked.
QString& sqlSeleccion() {
    static QString sql;
    return sql;
}

using Conexion = ConexionPrueba;

// The company database with the module installed as its start-up does, and one article with kLotes pending
// lots: each with its stock in one warehouse (entered through the schema's lot-stock procedure, as the
// documents' lot lines do; every fifth lot sold out, so its row holds no stock) and three packaging runs.
void construirBase(const QString& path) {
    InstalarModulo(path);
    fb::Attachment att = TestDb::connect(path);
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo')"));
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) "
                             "VALUES (%1, 'CEN', 'Almacén Central', 1)")
                  .arg(kAlmacen));
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, "
                             "TIPOARTICULO, DOBLESTOCK, LOTES) VALUES (%1, 'JAM-01', 'Jamón curado', 1, "
                             "'V', 0, 1)")
                  .arg(kArticulo));
    TestDb::executeUnparsed(
        path,
        QStringLiteral(
            "EXECUTE BLOCK AS "
            "DECLARE I INTEGER = 1; DECLARE KF DOUBLE PRECISION; DECLARE M1 DOUBLE PRECISION; "
            "DECLARE M2 DOUBLE PRECISION; DECLARE M3 DOUBLE PRECISION; "
            "BEGIN WHILE (I <= %1) DO BEGIN "
            "  KF = 800 + MOD(I, 37) * 12.5; M1 = 1.25 + MOD(I, 3); M2 = 0.5 * MOD(I, 5); "
            "  M3 = 0.75 + MOD(I, 7) * 0.1; "
            "  INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, DISPONIBLE, KILOSFABRICADOS, "
            "    KILOSFINALESMERMA, KILOSMERMAENVASADO, FECHAFABRICACION, LOTECERRADOSN, PERCHASFABRICADAS) "
            "  VALUES (:I, 'JC-' || :I, %2, 1, :KF, MOD(:I, 4) * 2.5, :M1 + :M2 + :M3, "
            "    CAST('2023-01-01' AS DATE) + MOD(:I, 700), 0, 80); "
            "  EXECUTE PROCEDURE PRSUMARSTOCKLOTE(:I, %3, :KF * 0.35 + MOD(:I, 11), 20 + MOD(:I, 9)); "
            "  IF (MOD(I, 5) = 0) THEN "
            "    EXECUTE PROCEDURE PRSUMARSTOCKLOTE(:I, %3, -(:KF * 0.35 + MOD(:I, 11)), -(20 + MOD(:I, "
            "9))); "
            "  INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS, "
            "    PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, SECADERO) "
            "  VALUES (3 * :I - 2, :I, CAST('2024-03-01' AS DATE) + MOD(:I, 300), 20, :KF * 0.2 + 0.13, 1, "
            ":M1, 'S1'); "
            "  INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS, "
            "    PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, SECADERO) "
            "  VALUES (3 * :I - 1, :I, CAST('2024-04-01' AS DATE) + MOD(:I, 300), 15, :KF * 0.15 + MOD(:I, "
            "13) * 0.01, 1, :M2, 'S2'); "
            "  INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS, "
            "    PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, SECADERO) "
            "  VALUES (3 * :I, :I, CAST('2024-05-01' AS DATE) + MOD(:I, 300), 10, :KF * 0.1 + 0.07, 1, :M3, "
            "'S3'); "
            "  I = I + 1; "
            "END END")
            .arg(kLotes)
            .arg(kArticulo)
            .arg(kAlmacen));
    TestDb::executeUnparsed(
        path, QStringLiteral("UPDATE LOTESALMACEN SET ESTANTERIA = 'Secadero ' || MOD(LOTE, 9)"));
    TestDb::executeUnparsed(path, QStringLiteral("SET GENERATOR GENIDLOTES TO %1").arg(kLotes));
    TestDb::executeUnparsed(path, QStringLiteral("SET GENERATOR GENIDLOTESENVASADOS TO %1").arg(3 * kLotes));
    // Index statistics as a database in use has them, not those of the empty tables.
    QStringList indices;
    {
        fb::Transaction tr(att);
        fb::Statement st(
            tr,
            QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                           "('LOTES', 'LOTESALMACEN', 'LOTESENVASADOS', 'ARTICULOS', 'ALMACENES')"),
            false);
        st.execute(tr);
        while (st.fetch())
            indices << st.value(0).toString().trimmed();
        st.close();
        tr.commit();
    }
    for (const QString& i : indices)
        TestDb::executeUnparsed(path, QStringLiteral("SET STATISTICS INDEX %1").arg(i));
}

struct Totales {
    int filas = 0;
    double fabricados = 0, vendidos = 0, porcentaje = 0, merma = 0, stock = 0;
};

std::ostream& operator<<(std::ostream& o, const Totales& t) {
    return o << "rows " << t.filas << ", manufactured " << t.fabricados << ", sold " << t.vendidos
             << ", waste % " << t.porcentaje << ", packaging waste " << t.merma << ", stock " << t.stock;
}

// The baseline: every pending lot of the article in its warehouses with its packaging sum, in the browser's
// order. The sums join as an inner join: the engine evaluates a grouped table on the right of an outer join
// again for every row (LOTESENVASADOS has no index on LOTE), which takes minutes here. Every lot of this
// data has packaging runs, so no row is lost; the row count is checked with the totals.
const QString kSqlBase = QStringLiteral(
    "SELECT L.KILOSFABRICADOS, L.KILOSFINALESMERMA, L.KILOSMERMAENVASADO, L.LOTECERRADOSN, A.DOBLESTOCK, "
    "LA.CANTIDADSTOCK1, LA.CANTIDADSTOCK2, E.KILOSPESADOS "
    "FROM LOTESALMACEN LA JOIN LOTES L ON (LA.LOTE = L.IDLOTES) "
    "JOIN ARTICULOS A ON (L.ARTICULO = A.IDARTICULOS) "
    "JOIN (SELECT LOTE, SUM(KILOSPESADOS) AS KILOSPESADOS FROM LOTESENVASADOS GROUP BY LOTE) E "
    "ON (E.LOTE = L.IDLOTES) "
    "WHERE (L.ARTICULO = ?) AND (L.LOTECERRADOSN = 0) "
    "ORDER BY L.FECHAFABRICACION, L.NUMEROLOTE");

// Fetches the baseline statement whole and works out the totals the browser shows, row by row as it does.
Totales totalesBase(fb::Attachment& att, bool kilosPesados) {
    Totales t;
    fb::Transaction tr(att);
    fb::Statement st(tr, kSqlBase);
    st.execute(tr, {kArticulo});
    const auto& c = st.outputs();
    while (st.fetch()) {
        const unsigned char* m = st.row();
        const double kf = fb::decode(c[0], m).toDouble();
        const double finales = fb::decode(c[1], m).toDouble();
        const double mermaEnv = fb::decode(c[2], m).toDouble();
        const bool cerrado = fb::decode(c[3], m).toInt() != 0;
        const double stock = fb::decode(c[4], m).toInt() != 0 ? fb::decode(c[6], m).toDouble()
                                                              : fb::decode(c[5], m).toDouble();
        const double pesados = fb::decode(c[7], m).toDouble();
        double vendidos = 0, porcentaje = 0;
        if (kilosPesados) {
            vendidos = pesados;
            if (kf != 0) porcentaje = Redondear(100 - pesados * 100 / kf);
        } else {
            const double sc = stock > 0 ? stock : cerrado ? finales : kf - finales;
            if (kf > 0) vendidos = stock != 0 ? kf - sc : sc;
            if (kf != vendidos && kf != 0) porcentaje = Redondear(sc * 100 / kf);
        }
        benchmark::DoNotOptimize(porcentaje);
        ++t.filas;
        t.fabricados += kf;
        t.vendidos += vendidos;
        t.merma += mermaEnv;
        t.stock += stock;
        if (t.fabricados > 0) t.porcentaje = 100 - t.vendidos * 100 / t.fabricados;
    }
    st.close();
    tr.commit();
    return t;
}

Totales totalesModulo(ComponentesCierreLotes& p) {
    SeleccionarCierresLotes(p, kArticulo, 0, 2024);
    return Totales{p.tCierresLotes->recordCount(),
                   p.KilosFabricados,
                   p.KilosVendidos,
                   p.PorcentajeMerma,
                   p.KilosMerma,
                   p.Stock};
}

bool iguales(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Heap held by the browser's selection and by its statement's rows as delivered, measured once.
double memoriaModulo = 0, memoriaCruda = 0;

// The module's totals against the baseline's, in both variants; a run that would time wrong figures stops
// here.
void comprobar() {
    Conexion c(database());
    ComponentesCierreLotes p;
    CrearComponentesCierreLotes(p, c.modulo());
    fb::Attachment att = TestDb::connect(database());
    for (int ver : {1, 0}) {
        Parametros.VerKilosPesados = ver;
        const Totales m = totalesModulo(p), b = totalesBase(att, ver != 0);
        const bool ok = m.filas == b.filas && m.filas == kLotes && iguales(m.fabricados, b.fabricados) &&
                        iguales(m.vendidos, b.vendidos) && iguales(m.porcentaje, b.porcentaje) &&
                        iguales(m.merma, b.merma) && iguales(m.stock, b.stock);
        std::cout << (ver ? "weighed kilos" : "stock") << " variant\n  module:   " << m
                  << "\n  baseline: " << b << "\n";
        if (!ok) {
            std::cerr << "The module's totals differ from the baseline's: nothing to measure.\n";
            std::exit(1);
        }
    }
    sqlSeleccion() = p.tCierresLotes->selectSQL();
    p.tCierresLotes->close();
    // What the browser holds per lot once its selection (weighed kilos) is read and calculated.
    Parametros.VerKilosPesados = 1;
    const size_t antes = mallinfo2().uordblks;
    SeleccionarCierresLotes(p, kArticulo, 0, 2024);
    memoriaModulo = double(mallinfo2().uordblks - antes);
    p.tCierresLotes->close();
    // The same statement's rows as the client delivers them, each message kept.
    {
        const size_t antesCruda = mallinfo2().uordblks;
        fb::Transaction tr(att);
        fb::Statement st(tr, sqlSeleccion());
        st.execute(tr, {kArticulo});
        std::vector<QByteArray> filas;
        while (st.fetch())
            filas.emplace_back(reinterpret_cast<const char*>(st.row()), qsizetype(st.rowLength()));
        memoriaCruda = double(mallinfo2().uordblks - antesCruda);
        st.close();
        tr.commit();
    }
    std::cout << "heap held by the browser's selection: " << memoriaModulo / kLotes << " bytes a lot; "
              << "its statement's rows as delivered: " << memoriaCruda / kLotes << " bytes a lot\n";
}

void medirModulo(benchmark::State& state, int verKilosPesados) {
    Parametros.VerKilosPesados = verKilosPesados;
    Conexion c(database());
    ComponentesCierreLotes p;
    CrearComponentesCierreLotes(p, c.modulo());
    for (auto _ : state) {
        SeleccionarCierresLotes(p, kArticulo, 0, 2024);
        benchmark::DoNotOptimize(p.KilosVendidos);
    }
    p.tCierresLotes->close();
    state.counters["rows"] = kLotes;
}

void BM_SeleccionKilosPesados(benchmark::State& state) {
    medirModulo(state, 1);
}

void BM_SeleccionStock(benchmark::State& state) {
    medirModulo(state, 0);
}

void BM_ConsultaBase(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    for (auto _ : state) {
        const Totales t = totalesBase(att, true);
        benchmark::DoNotOptimize(t.vendidos);
    }
    state.counters["rows"] = kLotes;
}

// The browser's own statement (all its columns, its order) fetched whole by the bare client and decoded,
// with no calculation: what the engine and the wire cost for the selection, apart from the dataset.
void BM_SentenciaSeleccionCruda(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    for (auto _ : state) {
        fb::Transaction tr(att);
        fb::Statement st(tr, sqlSeleccion());
        st.execute(tr, {kArticulo});
        const auto& c = st.outputs();
        std::vector<QVariantList> filas;
        filas.reserve(kLotes);
        while (st.fetch()) {
            QVariantList f;
            f.reserve(qsizetype(c.size()));
            for (const auto& col : c)
                f << fb::decode(col, st.row());
            filas.push_back(std::move(f));
        }
        benchmark::DoNotOptimize(filas.data());
        st.close();
        tr.commit();
    }
    state.counters["rows"] = kLotes;
}

} // namespace

BENCHMARK(BM_ConsultaBase)->Apply(medianas::medianas);
BENCHMARK(BM_SeleccionKilosPesados)->Apply(medianas::medianas);
BENCHMARK(BM_SeleccionStock)->Apply(medianas::medianas);
BENCHMARK(BM_SentenciaSeleccionCruda)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    banco::sinPantalla();
    QApplication app(argc, argv);
    banco::prepararBase(construirBase, "lots", false);
    QElapsedTimer reloj;
    reloj.start();
    comprobar();
    std::cout << "totals checked: " << reloj.elapsed() << " ms\n";
    auto& t = medianas::correr(argc, argv);
    const double base = t["BM_ConsultaBase"], pesados = t["BM_SeleccionKilosPesados"],
                 stock = t["BM_SeleccionStock"];
    auto ratio = [&](double v) { return base > 0 && v > 0 ? v / base : 0.0; };
    const double cruda = t["BM_SentenciaSeleccionCruda"];
    std::cout << "\n(medians of 5 repetitions, " << kLotes << " lots)\n"
              << "baseline, one statement fetched by the bare client: " << base << " ms\n"
              << "selection, weighed-kilos variant: " << pesados << " ms (goal: under 1000 ms)\n"
              << "selection, stock variant:         " << stock << " ms\n"
              << "ratio stock variant / baseline:         " << ratio(stock) << "\n"
              << "the browser's statement fetched by the bare client: " << cruda << " ms (ratio to baseline "
              << ratio(cruda) << ")\n"
              << "memory held, browser selection / its rows as delivered: "
              << (memoriaCruda > 0 ? memoriaModulo / memoriaCruda : 0.0) << "\n"
              << "ratio weighed-kilos variant / baseline: " << ratio(pesados) << "\n";
    benchmark::Shutdown();
    return 0;
}
