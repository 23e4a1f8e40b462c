// Opening and walking 100 000 rows through IBQuery against the bare client
// fetching the same statement into a vector, in one run; the ratios are printed
// at the end. Memory is the heap growth while the rows are held.
// Also one prepared statement run many times with parameters, once with the same
// parameter types on every run and once with a type that changes on every run,
// which gives the cost of building the input message layout.
#include "Medianas.h"
#include "TestDb.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"

#include <QCoreApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <map>

namespace {

// testDb() fills the table with this many rows and the vectors reserve the same number, so data
// and buffers agree. A BENCH_N that is unset, zero or not a number leaves 100 000.
const int kRows = medianas::escala(100000); // BENCH_N sets it
// The two bare-client loops read these columns by position, c[0] to c[7], so a change of order
// here has to be made in both of them. The dataset reads them by name.
const QString kSql =
    QStringLiteral("SELECT ID, CANT, PRECIO, KILOS, CODIGO, NOMBRE, ALTA, CADUCIDAD FROM FILAS ORDER BY ID");

struct Row {
    int id, cant;
    double precio, kilos;
    QString codigo, nombre;
    QDateTime alta, caducidad;
};

QString& database() {
    static QString path;
    return path;
}

TestDb& testDb() {
    // Built on the first call, with IDs from 0 to kRows - 1. Row 100, for instance, has CANT 3
    // (100 mod 97), PRECIO 125, CODIGO 'L100' and ALTA 2024-04-10.
    static TestDb db{{
        QStringLiteral(
            "CREATE TABLE FILAS (ID INTEGER NOT NULL PRIMARY KEY, CANT INTEGER, PRECIO DOUBLE PRECISION, "
            "KILOS DOUBLE PRECISION, CODIGO VARCHAR(20), NOMBRE VARCHAR(40), ALTA DATE, CADUCIDAD DATE)"),
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "INSERT INTO FILAS VALUES (:I, MOD(:I, 97), :I * 1.25, :I / 7.0, 'L' || :I, "
                       "'Jamón serrano reserva lote ' || :I, CAST('2024-01-01' AS TIMESTAMP) + MOD(:I, 365), "
                       "CAST('2025-06-30 12:30:00' AS TIMESTAMP) + MOD(:I, 200)); I = I + 1; END END")
            .arg(kRows),
    }};
    return db;
}

// One reading says little by itself: callers take one before the rows exist and subtract it from
// another taken while they are still held.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Keyed by function name. main looks the names up with operator[], so a benchmark the command line
// left out reads as 0, which the ratios test for.
std::map<std::string, double>& timings() {
    static std::map<std::string, double> t;
    return t;
}
// Bytes, under "raw" and "dataset". Each iteration overwrites its entry, so main prints the last
// one.
std::map<std::string, double>& memory() {
    static std::map<std::string, double> m;
    return m;
}

void BM_RawClient(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    for (auto _ : state) {
        // Read before the transaction and the statement exist, so that what they allocate counts
        // too, as the query's own allocations do in the dataset variant.
        const size_t before = heapInUse();
        fb::Transaction tr(att);
        fb::Statement st(tr, kSql);
        st.execute(tr);
        std::vector<Row> rows;
        // Reserved whole, so that no regrowth moves rows about inside the timed loop.
        rows.reserve(kRows);
        const auto& c = st.outputs();
        while (st.fetch()) {
            const unsigned char* m = st.row();
            rows.push_back(Row{fb::decode(c[0], m).toInt(), fb::decode(c[1], m).toInt(),
                               fb::decode(c[2], m).toDouble(), fb::decode(c[3], m).toDouble(),
                               fb::decode(c[4], m).toString(), fb::decode(c[5], m).toString(),
                               fb::decode(c[6], m).toDateTime(), fb::decode(c[7], m).toDateTime()});
        }
        // Has to be read inside the iteration, while the rows and the open statement are still
        // alive.
        memory()["raw"] = double(heapInUse() - before);
        benchmark::DoNotOptimize(rows.data());
        st.close();
        tr.commit();
    }
    state.counters["rows"] = kRows;
}

// The honest floor: the same fetch with every column read straight from the message into a plain struct
// (the numbers as they lie, the texts as Latin-1, the dates as a day and a time, no QVariant, no zone).
struct FilaPlana {
    int id, cant;
    double precio, kilos;
    QString codigo, nombre;
    QDate alta, caducidad;
    QTime altaHora, caducidadHora;
};

// Copies sizeof(T) bytes with no conversion, so T has to be the column's wire type: ISC_LONG for
// the integers, ISC_TIMESTAMP for these dates. memcpy makes no demand on the alignment of the
// offset. A null gives the zeroed value.
template <class T> T leer(const fb::Column& c, const unsigned char* m) {
    T v{};
    if (!fb::isNull(c, m)) std::memcpy(&v, m + c.offset, sizeof v);
    return v;
}
QString leerTexto(const fb::Column& c, const unsigned char* m) {
    return fb::isNull(c, m) ? QString() : fb::decodeVarying(m + c.offset);
}

void BM_PlainFetch(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    for (auto _ : state) {
        fb::Transaction tr(att);
        fb::Statement st(tr, kSql);
        st.execute(tr);
        std::vector<FilaPlana> rows;
        rows.reserve(kRows);
        const auto& c = st.outputs();
        while (st.fetch()) {
            const unsigned char* m = st.row();
            // Each timestamp is copied once and then split into its day and its time, which fill
            // four members of the struct.
            const auto alta = leer<ISC_TIMESTAMP>(c[6], m), cad = leer<ISC_TIMESTAMP>(c[7], m);
            rows.push_back(FilaPlana{leer<ISC_LONG>(c[0], m), leer<ISC_LONG>(c[1], m), leer<double>(c[2], m),
                                     leer<double>(c[3], m), leerTexto(c[4], m), leerTexto(c[5], m),
                                     fb::toQDate(alta.timestamp_date), fb::toQDate(cad.timestamp_date),
                                     fb::toQTime(alta.timestamp_time), fb::toQTime(cad.timestamp_time)});
        }
        benchmark::DoNotOptimize(rows.data());
        st.close();
        tr.commit();
    }
    state.counters["rows"] = kRows;
}

void BM_IBQueryOpenWalkRead(benchmark::State& state) {
    db::IBDatabase dbc;
    db::IBTransaction tr;
    dbc.databaseName = database();
    dbc.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
    // The query below is given just the database; it works in this default transaction, which each
    // iteration commits after closing the query.
    dbc.setDefaultTransaction(&tr);
    dbc.open();
    for (auto _ : state) {
        const size_t before = heapInUse();
        db::IBQuery q;
        q.setDatabase(&dbc);
        q.setSQL(kSql);
        q.open();
        // Looked up once, ahead of the walk; the references follow the current row as next()
        // moves. Eight lookups by name on each of 100 000 rows would add 800 000 searches to the
        // time.
        db::Field &id = q.fieldByName(QStringLiteral("ID")), &cant = q.fieldByName(QStringLiteral("CANT")),
                  &precio = q.fieldByName(QStringLiteral("PRECIO")),
                  &kilos = q.fieldByName(QStringLiteral("KILOS")),
                  &codigo = q.fieldByName(QStringLiteral("CODIGO")),
                  &nombre = q.fieldByName(QStringLiteral("NOMBRE")),
                  &alta = q.fieldByName(QStringLiteral("ALTA")),
                  &cad = q.fieldByName(QStringLiteral("CADUCIDAD"));
        double sum = 0;
        qsizetype chars = 0;
        qint64 days = 0;
        while (!q.eof()) {
            // Each of the eight fields is read once per row and goes into a total, so that the
            // conversions cannot be dropped as unused.
            sum += id.asInteger() + cant.asInteger() + precio.asFloat() + kilos.asFloat();
            chars += codigo.asString().size() + nombre.asString().size();
            days += alta.asDateTime().date().day() + cad.asDateTime().date().day();
            q.next();
        }
        // Taken after the last row and before close(), while the dataset still holds what it read.
        memory()["dataset"] = double(heapInUse() - before);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(days);
        q.close();
        tr.commit();
    }
    state.counters["rows"] = kRows;
}

// The same walk with no field read: the gap between this and BM_IBQueryOpenWalkRead is what
// reading the values costs.
void BM_IBQueryOpenWalk(benchmark::State& state) {
    db::IBDatabase dbc;
    db::IBTransaction tr;
    dbc.databaseName = database();
    dbc.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
    dbc.setDefaultTransaction(&tr);
    dbc.open();
    for (auto _ : state) {
        db::IBQuery q;
        q.setDatabase(&dbc);
        q.setSQL(kSql);
        q.open();
        int n = 0;
        while (!q.eof()) {
            ++n;
            q.next();
        }
        benchmark::DoNotOptimize(n);
        q.close();
        tr.commit();
    }
}

// One prepared lookup by key with parameters of every wire type, run kExecutes times.
constexpr int kExecutes = 2000;
// ID picks the row; the other conditions hold for all the data, since CANT runs from 0 to 96,
// PRECIO and KILOS start at 0 and ALTA lies in 2024. An ID below kRows therefore finds one row.
// Values are bound in the order the names appear.
const QString kLookupSql = QStringLiteral(
    "SELECT ID FROM FILAS WHERE ID = :ID AND CANT <> :CANT AND PRECIO <> :PRECIO AND KILOS <> :KILOS "
    "AND CODIGO <> :CODIGO AND NOMBRE <> :NOMBRE AND ALTA <> :ALTA AND CADUCIDAD IS NOT NULL");

// Connecting, starting the transaction and preparing stay outside the timed loop, so an iteration
// is kExecutes rounds of execute, fetch and close on one statement.
void runLookups(benchmark::State& state, bool varyTypes) {
    fb::Attachment att = TestDb::connect(database());
    fb::Transaction tr(att);
    fb::Statement st(tr, kLookupSql);
    const QDateTime alta(QDate(1999, 1, 1), QTime(0, 0));
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kExecutes; ++i) {
            // The quantity travels as a number, or as text on every other run when the types vary.
            const QVariant cant = varyTypes && i % 2 ? QVariant(QStringLiteral("-1")) : QVariant(-1);
            // With varying types, run 0 sends the number -1, run 1 the text "-1" and run 2 the
            // number again. The last run, 1999, sends text, so the type also changes from one
            // iteration to the next.
            st.execute(tr, {i, cant, -1.5, -2.5, QStringLiteral("X"), QStringLiteral("Y"), alta});
            found += st.fetch();
            st.close();
        }
    }
    benchmark::DoNotOptimize(found);
    tr.commit();
    state.counters["executes"] = kExecutes;
}

void BM_ExecuteSameTypes(benchmark::State& state) {
    runLookups(state, false);
}

void BM_ExecuteVaryingTypes(benchmark::State& state) {
    runLookups(state, true);
}

// Collects the mean time per iteration of each benchmark for the ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The repetitions yield several aggregates, of which the median is kept. function_name
        // carries no suffix for repetitions or minimum time, so main finds it by the plain name.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                timings()[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// Medians of several repetitions: single runs on a shared two-core machine vary by a third.
void medians(benchmark::internal::Benchmark* b) {
    // Each repetition lasts at least a second, and their odd number makes the median one of the
    // measured values. The unit set here is also the one Collector stores.
    b->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_PlainFetch)->Apply(medians);
BENCHMARK(BM_RawClient)->Apply(medians);
BENCHMARK(BM_IBQueryOpenWalkRead)->Apply(medians);
BENCHMARK(BM_IBQueryOpenWalk)->Apply(medians);
BENCHMARK(BM_ExecuteSameTypes)->Apply(medians);
BENCHMARK(BM_ExecuteVaryingTypes)->Apply(medians);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Has to come before the run, since the benchmarks connect to this path.
    database() = testDb().fresh();
    // It may point argv at an array of its own, so it goes before Initialize, which reads the
    // flags from there.
    medianas::intercalar(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = timings();
    const double raw = t["BM_RawClient"];
    auto ratio = [&](const char* name) {
        // A raw median of 200 ms and a dataset one of 300 ms give 1.5. If either did not run, its
        // time is 0 and so is the ratio, with no division.
        const double v = t[name];
        return raw > 0 && v > 0 ? v / raw : 0.0;
    };
    const double plano = t["BM_PlainFetch"];
    std::cout << "\n(medians of 7 repetitions)\nratio dataset open+walk+read / raw fetch+decode: "
              << ratio("BM_IBQueryOpenWalkRead") << "\n"
              << "ratio dataset open+walk / raw fetch+decode:      " << ratio("BM_IBQueryOpenWalk") << "\n"
              << "heap held, raw vector of decoded rows: " << memory()["raw"] / 1e6 << " MB\n"
              << "heap held, dataset with all rows:      " << memory()["dataset"] / 1e6 << " MB\n"
              << "memory ratio dataset / raw:            "
              << (memory()["raw"] > 0 ? memory()["dataset"] / memory()["raw"] : 0.0) << "\n";
    // Both medians cover kExecutes runs, so a ratio of 1.2 would mean that changing types adds a
    // fifth to the time.
    const double same = t["BM_ExecuteSameTypes"], varying = t["BM_ExecuteVaryingTypes"];
    std::cout << "ratio executes with changing / same parameter types: " << (same > 0 ? varying / same : 0.0)
              << "\n";
    // Last, on its own line: against the plain fetch (goal: within 1.5).
    std::cout << "ratio dataset open+walk+read / plain fetch into a struct: "
              << (plano > 0 ? t["BM_IBQueryOpenWalkRead"] / plano : 0.0) << "\n";
    benchmark::Shutdown();
    return 0;
}
