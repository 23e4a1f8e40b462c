// The large search window on 100 000 articles: building the statements, counting, opening the first page
// and painting it, against the same two statements run directly through fb::Statement in the same run
// (count read, first page of 100 rows fetched and decoded). The ratio is printed at the end.
#include "Medianas.h"
#include "TestDb.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxScan.h"
#include "kx/data/kxIBQuery.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <memory>

namespace {

const int kRows = medianas::escala(100000); // BENCH_N sets it
constexpr int kPagina = 100;                // rows the window's query buffers at a time

TestDb& testDb() {
    static TestDb db{{
        QStringLiteral(
            "CREATE TABLE ARTICULOS (IDARTICULOS INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(18) NOT NULL, "
            "NOMBRE VARCHAR(50) NOT NULL, GRUPOEMPRESAS INTEGER NOT NULL, DESCATALOGADO SMALLINT DEFAULT 0 "
            "NOT NULL, DOBLESTOCK SMALLINT DEFAULT 0 NOT NULL, PRECIOVENTA DOUBLE PRECISION)"),
        QStringLiteral("CREATE INDEX IXARTICULOS_CODIGO ON ARTICULOS (CODIGO)"),
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO ARTICULOS VALUES (:I, 'A' || LPAD(:I, 6, '0'), 'Jamon serrano pieza ' || :I, "
            "MOD(:I, 2) + 1, IIF(MOD(:I, 50) = 0, 1, 0), MOD(:I, 3), :I * 0.75); I = I + 1; END END")
            .arg(kRows),
    }};
    return db;
}

// Database and transaction point at each other before open() is called. As tr is declared after
// db, it is destroyed first.
struct Conexion {
    db::IBDatabase db;
    db::IBTransaction tr;
    Conexion() {
        // Being static, the path is taken from fresh() only once, so the connections of both
        // benchmarks open the same database.
        static const QString path = testDb().fresh();
        db.databaseName = path;
        db.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
        db.setDefaultTransaction(&tr);
        tr.setDefaultDatabase(&db);
        db.open();
    }
};

// DOBLESTOCK and IDARTICULOS are selected although ventana gives them no entry in FormatoCampos.
const QStringList kSql{QStringLiteral("SELECT A.CODIGO,"), QStringLiteral("A.NOMBRE,"),
                       QStringLiteral("A.DOBLESTOCK,"),    QStringLiteral("A.PRECIOVENTA,"),
                       QStringLiteral("A.IDARTICULOS"),    QStringLiteral("FROM ARTICULOS A")};

// The window is handed a pointer to c.db, so c has to outlive it; both benchmarks declare c first
// for that reason.
std::unique_ptr<TkxScan> ventana(Conexion& c) {
    auto s = std::make_unique<TkxScan>();
    s->Inicializar({.Articulos = true,
                    .UsarGrupoEmpresas = true,
                    .GrupoEmpresas = 1,
                    .TextoSQL = kSql,
                    .FormatoCampos = {QStringLiteral("CODIGO@18@Código"), QStringLiteral("NOMBRE@50@Nombre"),
                                      QStringLiteral("PRECIOVENTA@12@Precio")},
                    .TextoScan = QStringLiteral("A01"),
                    .CaptionVentana = QStringLiteral("Artículos"),
                    .DataBase = &c.db,
                    .VerGrande = true,
                    .ContarRegistros = true});
    s->resize(1000, 600);
    return s;
}

// The window is built and shown outside the timed loop, but must stay alive through it, because
// each iteration reads the parameter values from its two queries.
void BM_Directo(benchmark::State& state) {
    Conexion c;
    // The very statements and values the window sends, taken from one window built beforehand.
    auto s = ventana(c);
    s->MostrarDatos();
    const QString sqlCuenta = s->kxQueryScanCount->sql();
    const QString sqlDatos = s->kxQueryScan->sql();
    // Returns one value per name, in the order given. A name the query lacks yields an invalid
    // QVariant instead of being left out, so the values after it keep their positions.
    auto valores = [](db::Params& p, const QStringList& nombres) {
        std::vector<QVariant> v;
        for (const QString& n : nombres)
            v.push_back(p.find(n) ? p.find(n)->value() : QVariant());
        return v;
    };
    // One transaction serves all iterations, so starting it is not part of the measured time,
    // while constructing both statements is.
    fb::Transaction& tr = c.tr.ensureStarted();
    for (auto _ : state) {
        fb::Statement cuenta(tr, sqlCuenta);
        cuenta.execute(tr, valores(s->kxQueryScanCount->params(), cuenta.paramNames()));
        cuenta.fetch();
        benchmark::DoNotOptimize(cuenta.value(0));
        cuenta.close();
        fb::Statement datos(tr, sqlDatos);
        datos.execute(tr, valores(s->kxQueryScan->params(), datos.paramNames()));
        const auto& cols = datos.outputs();
        int n = 0;
        qsizetype chars = 0;
        const int pagina = std::min(kPagina, kRows);
        // The row count is tested before fetch(), so with a page of 100 no 101st row is fetched.
        while (n < pagina && datos.fetch()) {
            // Adding up the text lengths gives the decoded values a use, so the compiler cannot
            // drop the decoding.
            for (const fb::Column& col : cols)
                chars += fb::decode(col, datos.row()).toString().size();
            ++n;
        }
        // With fewer rows this side would do less work than a full page, which would distort the
        // ratio.
        if (n != pagina) state.SkipWithError("the first page is short");
        benchmark::DoNotOptimize(chars);
        datos.close();
    }
}

// The same window is shown again in each iteration, so its construction is not timed, only
// MostrarDatos and the painting.
void BM_VentanaGrande(benchmark::State& state) {
    Conexion c;
    auto s = ventana(c);
    for (auto _ : state) {
        s->MostrarDatos();
        // The grid reads the rows it shows while painting.
        QPixmap p = s->kxDBGridScan->viewport()->grab();
        benchmark::DoNotOptimize(p.cacheKey());
        // The same work as the direct side: the first page of rows read.
        if (s->kxQueryScan->recordCount() < std::min(kPagina, kRows))
            state.SkipWithError("the first page is short");
    }
}

} // namespace

BENCHMARK(BM_Directo)->Apply(medianas::medianas);
BENCHMARK(BM_VentanaGrande)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is constructed, so this has to come first.
    // A value already set is kept, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto& t = medianas::correr(argc, argv);
    // The keys must match the function names registered with BENCHMARK. The local ventana hides
    // the function of that name. Medians of 4 and 12 print a ratio of 3, and a zero on either side
    // prints 0 instead of dividing.
    const double directo = t["BM_Directo"], ventana = t["BM_VentanaGrande"];
    std::cout << "\n(medians of 5 repetitions, " << kRows << " articles)\n"
              << "ratio search window (count + first page + paint) / direct statements: "
              << (directo > 0 && ventana > 0 ? ventana / directo : 0.0) << "\n";
    benchmark::Shutdown();
    return 0;
}
