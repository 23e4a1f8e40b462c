// The suite's company database built by db/schema.sql and db/demo.sql, held
// against what the lot module relies on: its first-start update applies
// cleanly, its statements find every table and column, and the suite's
// numbering, double-stock answer, delivery-note procedures, functions and
// stock bookkeeping behave as the module expects.
#include "TestDb.h"
#include "fb/Attachment.h"
#include "fb/Error.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "reports/ListadosImpresion.h"
#include "schema/ActualizacionBD.h"
#include "schema/CierreLotesSQL.h"
#include "schema/ControlMermasSQL.h"
#include "schema/LotesVentaSQL.h"
#include "schema/PartesAlmacenSQL.h"
#include "schema/SeleccionImpresionSQL.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace fb;

namespace {

// A statement the module keeps as lines, as its datasets send it.
QString texto(const QStringList& lineas) {
    // The line break keeps the last word of one line apart from the first word of the next, so the
    // stored lines need no trailing spaces of their own.
    return lineas.join(u'\n');
}

// The folder comes from a macro set at build time, so the tests find the scripts whatever
// directory they are started from. The macro has to be a string literal, because it is joined to
// "/db/" at compile time.
QString dbScript(const char* name) {
    return QStringLiteral(BRISVANE_SOURCE_DIR "/db/") + QLatin1String(name);
}

// First row of a select, or the outputs of a procedure call; empty when there is none.
QVariantList row(Attachment& att, const QString& sql, const std::vector<QVariant>& params = {}) {
    // The call runs in a transaction of its own and commits it, so a procedure that writes, such
    // as the one that hands out document numbers, leaves its change in the database for the next
    // call. Parameters are bound by position: the names in the SQL play no part, and their order
    // of appearance must match the vector.
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute(tr, params);
    QVariantList out;
    // A select has to be fetched before a value can be read, while a procedure call has its
    // outputs ready after execute. A statement without outputs, or a select without rows, leaves
    // the list empty, which callers can tell apart from a row holding NULL.
    if (st.isSelect() ? st.fetch() : !st.outputs().empty())
        for (int i = 0; i < int(st.outputs().size()); ++i)
            out << st.value(i);
    // Rows after the first may still be waiting, so the cursor is closed before its transaction
    // ends.
    st.close();
    tr.commit();
    return out;
}

// Every row of a select, each keyed by its column names in upper case.
QList<QVariantMap> records(Attachment& att, const QString& sql, const std::vector<QVariant>& params = {}) {
    // Takes the place of row() where a test needs the whole result or looks columns up by name, as
    // the module's own statements are read here. Like row(), it opens and commits its own
    // transaction.
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute(tr, params);
    QList<QVariantMap> out;
    while (st.fetch()) {
        QVariantMap r;
        // Upper-case keys let callers use one spelling however the statement writes its aliases.
        // Two columns of the same name would share one key, and the later one would replace the
        // earlier, so a joined select has to give distinct names to the columns a test reads.
        for (int i = 0; i < int(st.outputs().size()); ++i)
            r.insert(st.outputs()[size_t(i)].name.toUpper(), st.value(i));
        out << r;
    }
    st.close();
    tr.commit();
    return out;
}

// Sorting takes the statement's ORDER BY out of the comparison, so the expected lists in the tests
// must be written in sorted order too. A repeated value stays in the list and shows up as a
// difference.
QStringList texts(const QList<QVariantMap>& rs, const QString& column) {
    QStringList out;
    for (const QVariantMap& r : rs)
        out << r.value(column).toString();
    out.sort();
    return out;
}

QVariant scalar(Attachment& att, const QString& sql, const std::vector<QVariant>& params = {}) {
    const QVariantList r = row(att, sql, params);
    return r.isEmpty() ? QVariant() : r.first();
}

// Commits at once, because the reading helpers open transactions of their own and would not see
// uncommitted work. When execute throws, the commit is skipped and the exception reaches the test,
// which is what the check on editing a deleted line waits for.
void exec(Attachment& att, const QString& sql, const std::vector<QVariant>& params = {}) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute(tr, params);
    tr.commit();
}

// An invalid value converts to 0, so a quantity without a value counts as zero stock. Article ids
// pass through here as well when a test compares an id and a quantity in one list.
QList<double> amounts(const QVariantList& r) {
    QList<double> out;
    for (const QVariant& v : r)
        out << v.toDouble();
    return out;
}

// Stock of an article in a warehouse in both units; nothing when it has no stock row.
QList<double> articleStock(Attachment& att, int article, int warehouse) {
    // A missing row gives two zeros rather than an empty list. That lets a test subtract the stock
    // before from the stock after even when the tested line creates the row, as with article 22 in
    // warehouse 2.
    const QVariantList r = row(att,
                               QStringLiteral("SELECT STOCKACTUAL1, STOCKACTUAL2 FROM ARTICULOSALMACEN "
                                              "WHERE ARTICULOCARACTERISTICA = :A AND ALMACEN = :W"),
                               {article, warehouse});
    return r.isEmpty() ? QList<double>{0, 0} : amounts(r);
}

// Works like articleStock for a single lot, with the same two zeros for a missing row. Lot 6,
// which has no stock in warehouse 2 until a test books some there, depends on it.
QList<double> lotStock(Attachment& att, int lot, int warehouse) {
    const QVariantList r =
        row(att,
            QStringLiteral(
                "SELECT CANTIDADSTOCK1, CANTIDADSTOCK2 FROM LOTESALMACEN WHERE LOTE = :L AND ALMACEN = :W"),
            {lot, warehouse});
    return r.isEmpty() ? QList<double>{0, 0} : amounts(r);
}

// Subtracts position by position: {-27, 3} - {3, 3} gives {-30, 0}. The result is as long as the
// left list, and a position missing on the right counts as 0. QList's own + appends instead of
// adding, so a + b puts two stocks side by side while a - b takes the difference.
QList<double> operator-(const QList<double>& a, const QList<double>& b) {
    QList<double> out;
    for (qsizetype i = 0; i < a.size(); ++i)
        out << a[i] - b.value(i);
    return out;
}

// Quantities are doubles that went through sums and differences, so 0.1-like fractions rarely
// match bit for bit. A gap of up to 0.000001 counts as equal, far below the three decimals the
// demo figures need. Lists of different length are unequal whatever they hold.
bool sameAmounts(const QList<double>& a, const QList<double>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-6) return false;
    return true;
}

// Twelve significant digits show a difference just above the comparison's tolerance for the sizes
// used here, while an amount such as 268.5 still prints without a tail of rounding digits.
QString describe(const QList<double>& a) {
    QStringList parts;
    for (double d : a)
        parts << QString::number(d, 'g', 12);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// Each argument is evaluated once, which matters because most callers pass database reads. A
// braced list must be wrapped in parentheses, or the preprocessor splits it at its commas.
// QVERIFY2 returns from the enclosing function on failure, so the macro belongs in void test
// functions. The do-while makes it a single statement, as the unbraced if in fixedPoint needs.
#define COMPARE_AMOUNTS(actual, expected)                                                                    \
    do {                                                                                                     \
        const QList<double> a_ = (actual), e_ = (expected);                                                  \
        QVERIFY2(sameAmounts(a_, e_),                                                                        \
                 qPrintable(describe(a_) + QStringLiteral(" instead of ") + describe(e_)));                  \
    } while (false)

// Runs the module's update the way the module does (each statement on its own,
// failures collected, the rest still run) and returns the failures.
QStringList applyModuleUpdate(Attachment& att) {
    // An empty result means that the whole update went in. Each entry joins the server's message
    // to the first line of the failing statement, enough to find it without printing a whole
    // trigger or procedure body.
    QStringList errors;
    for (const QString& sql : brisvane::SentenciasActualizacion()) {
        try {
            att.executeImmediate(sql);
        } catch (const Error& e) {
            errors << e.message() + QStringLiteral("\n") + sql.section(u'\n', 0, 0);
        }
    }
    return errors;
}

// A warehouse document of company 1, series "A", and one line of it (both with id 100).
void addDocumentLine(Attachment& att, const QString& type, int warehouse, int article, double q1, double q2) {
    // The document is committed before its line, which refers to it. Its number and the line's
    // movement are left out on purpose of the call: the tests read them back to see what the
    // database filled in. With the fixed id 100 the helper can run once per database copy.
    exec(att,
         QStringLiteral(
             "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, TIPOMOVIMIENTO, FECHAPARTE, "
             "ALMACEN) VALUES (100, 1, 1, :T, :F, :W)"),
         {type, QDateTime(QDate(2025, 10, 6), QTime(9, 30)), warehouse});
    // The warehouse is written on the line as well as on the document. Stock follows the line's
    // warehouse, which is why a test can move the line alone to another one.
    exec(att,
         QStringLiteral(
             "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, ARTICULO, ALMACEN, "
             "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO) VALUES (100, 100, :A, :W, :Q1, :Q2, 6.1)"),
         {article, warehouse, q1, q2});
}

// A delivery note of company 1 to customer 1 out of warehouse 2, and one line of it (both with id 100).
void addDeliveryNoteLine(Attachment& att, int article, double q1, double q2) {
    // The counterpart of addDocumentLine for sales, with the same fixed id 100 for note and line
    // so that a test can aim one parameter at either. A negative quantity makes the line a return.
    exec(att, QStringLiteral(
                  "INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, FECHAALBARAN, "
                  "CLIENTE, ALMACEN) VALUES (100, 1, 1, '2025-10-06 10:00', 1, 2)"));
    exec(att,
         QStringLiteral(
             "INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, ARTICULO, ALMACEN, "
             "CANTIDADSTOCK1, CANTIDADSTOCK2, PRECIO) VALUES (100, 100, :A, 2, :Q1, :Q2, 11.9)"),
         {article, q1, q2});
}

} // namespace

// Tests start from closed master files and work on numbered copies, so what one commits cannot
// reach another. initTestCase builds demo_ and then withModule_ from it; a third master with the
// lot demo is made on first use and shared by tests that just read. A test that writes must take a
// copy, through demo() or copyOf(), because the helpers commit their work.
class TestSuiteSchema : public QObject {
    Q_OBJECT
    TestDb db;           // empty databases in dialect 1 and ISO8859_1
    QString demo_;       // schema and demo loaded, kept closed as the master of every test's copy
    QString withModule_; // the same after the lot module's first-start update
    // Numbers the copies, so that two tests, or two data rows of one test, get different files:
    // case1.fdb, case2.fdb and so on.
    int copies_ = 0;

    // Copies the database as a plain file, so the master must have no open connection that could
    // still hold changes. For that reason the code that builds a master commits and detaches
    // before its path is used here.
    QString copyOf(const QString& master) {
        const QString path = db.folder() + QStringLiteral("/case%1.fdb").arg(++copies_);
        // QFile::copy refuses to overwrite an existing file, so a leftover of the same name has to
        // go first.
        QFile::remove(path);
        // There is no database to go on with and no failure value for callers to check, so the
        // whole run is aborted here.
        if (!QFile::copy(master, path)) qFatal("cannot copy %s", qPrintable(master));
        // QFile::copy carries the master's permissions over, and the tests need to write to their
        // copy, so read and write for the owner are set explicitly.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Each call makes a new copy, so two calls within one test would give two unrelated databases.
    // The module's update is not in this one.
    Attachment demo() { return TestDb::connect(copyOf(demo_)); }

    // The lot module's demo data on a copy of withModule_, loaded once for the checks that only read it.
    QString withLots_, withLotsError_;
    // Loads the script at most once, whether it works or not: a stored path or a stored error
    // message both end further attempts. Callers wrap the result in QVERIFY2 with withLotsError_,
    // so the original cause is shown in each test that needs the data. They then connect to
    // withLots_ itself and not to a copy, and so must not change anything there.
    bool loadLotDemo() {
        if (withLots_.isEmpty() && withLotsError_.isEmpty()) {
            const QString path = copyOf(withModule_);
            try {
                Attachment att = TestDb::connect(path);
                runScriptFile(att, dbScript("demo_lotes.sql"));
                // Detached before the path is published, so later tests open a file that nobody
                // else holds. If the script throws, withLots_ stays empty and the half-loaded copy
                // is not used.
                att.detach();
                withLots_ = path;
            } catch (const Error& e) {
                withLotsError_ = e.message();
            }
        }
        return !withLots_.isEmpty();
    }

private slots:
    // Qt Test runs this slot before the others and skips them all when it fails. The order inside
    // is fixed: schema, demo data, commit and detach, and then the copy for the module's update.
    void initTestCase() {
        demo_ = db.fresh();
        Attachment att = TestDb::connect(demo_);
        runScriptFile(att, dbScript("schema.sql"));
        // The demo is plain data: one transaction instead of a commit per statement.
        QFile demo(dbScript("demo.sql"));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        // All inserts share this transaction, so the data goes in as a whole or not at all: a
        // failing statement leaves through QFAIL before the commit.
        Transaction tr(att);
        for (const QString& sql : splitScript(QString::fromUtf8(demo.readAll()))) {
            try {
                Statement(tr, sql, false).execute(tr);
            } catch (const Error& e) {
                // Three hundred characters of the statement are enough to recognise the row that
                // failed without flooding the log.
                QFAIL(qPrintable(e.message() + QStringLiteral("\nin: ") + sql.left(300)));
            }
        }
        tr.commit();
        // The file is about to be copied, so the connection has to be gone by now and the data
        // committed.
        att.detach();

        // The update runs on a copy, so demo_ stays as the suite alone leaves it. Tests of the
        // suite's behaviour and of the update itself start from there.
        withModule_ = copyOf(demo_);
        Attachment mod = TestDb::connect(withModule_);
        applyModuleUpdate(mod); // its failures are the business of moduleUpdateApplies
        mod.detach();
    }

    // Every line owns one movement, and the stock tables hold exactly what the
    // documents booked, through transfers, write-offs, derived products and returns.
    void demoStockFollowsItsDocuments() {
        // The number of different movements named by the lines must equal the number of movements
        // stored. COUNT(DISTINCT) leaves out NULL and counts a shared movement once, so this
        // figure by itself says nothing yet about lines without a movement; the next comparison
        // closes that gap.
        Attachment att = demo();
        QCOMPARE(scalar(att, QStringLiteral(
                                 "SELECT (SELECT COUNT(DISTINCT MOVIMIENTOALMACEN) FROM LINEASPARTEALMACEN) "
                                 "+ (SELECT COUNT(DISTINCT MOVIMIENTOALMACEN) FROM LINEASALBARANVENTA) "
                                 "FROM RDB$DATABASE"))
                     .toInt(),
                 scalar(att, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOSALMACEN")).toInt());
        // Movements must also equal lines. The two figures together leave no room for a line
        // without a movement, or for two lines of one table sharing one: either would make the
        // distinct count smaller than the number of lines.
        QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOSALMACEN")).toInt(),
                 scalar(att, QStringLiteral(
                                 "SELECT (SELECT COUNT(*) FROM LINEASPARTEALMACEN) + (SELECT COUNT(*) FROM "
                                 "LINEASALBARANVENTA) FROM RDB$DATABASE"))
                     .toInt());

        // Recomputes stock from the movements, each multiplied by the sign of its type, and counts
        // the places where the stored stock differs. The full join keeps rows found on one side
        // only, and COALESCE reads the absent side as 0, so a stock row of 0 without movements
        // passes while 5 pieces without a movement do not. Articles that do not affect stock are
        // left out, because they book movements but hold no stock.
        const QString articleMismatches = QStringLiteral(
            "SELECT COUNT(*) FROM ARTICULOSALMACEN AA "
            "FULL JOIN (SELECT M.ARTICULO, M.ALMACEN, SUM(T.SIGNO * M.CANTIDADSTOCK1) AS S1, "
            "                  SUM(T.SIGNO * M.CANTIDADSTOCK2) AS S2 "
            "             FROM MOVIMIENTOSALMACEN M "
            "             JOIN TIPOSMOVIMIENTOSALMACEN T ON (T.IDTIPOSMOVIMIENTOSALMACEN = M.TIPOMOVIMIENTO) "
            "             JOIN CARACTERISTICASARTICULO CA ON (CA.IDCARACTERISTICASARTICULO = M.ARTICULO) "
            "             JOIN ARTICULOS A ON (A.IDARTICULOS = CA.ARTICULO) "
            "            WHERE A.AFECTASTOCK = 1 GROUP BY M.ARTICULO, M.ALMACEN) X "
            "  ON (X.ARTICULO = AA.ARTICULOCARACTERISTICA AND X.ALMACEN = AA.ALMACEN) "
            "WHERE ABS(COALESCE(AA.STOCKACTUAL1, 0) - COALESCE(X.S1, 0)) > 0.000001 "
            "   OR ABS(COALESCE(AA.STOCKACTUAL2, 0) - COALESCE(X.S2, 0)) > 0.000001");
        QCOMPARE(scalar(att, articleMismatches).toInt(), 0);

        // Does the same for lots. The quantity comes from the lot rows, the warehouse from the
        // document line and the sign from that line's movement. UNION ALL matters: two lines that
        // each take 8.5 kilos of one lot from one warehouse give identical rows, and a plain UNION
        // would merge them and lose one withdrawal.
        const QString lotMismatches = QStringLiteral(
            "SELECT COUNT(*) FROM LOTESALMACEN LA "
            "FULL JOIN (SELECT LOTE, ALMACEN, SUM(Q1) AS S1, SUM(Q2) AS S2 FROM ("
            "    SELECT X.LOTE, L.ALMACEN, T.SIGNO * X.CANTIDADPEDIDASTOCK1 AS Q1, T.SIGNO * "
            "X.CANTIDADPEDIDASTOCK2 AS Q2 "
            "      FROM LOTESLINEAPARTEALMACEN X "
            "      JOIN LINEASPARTEALMACEN L ON (L.IDLINEASPARTEALMACEN = X.LINEAPARTEALMACEN) "
            "      JOIN MOVIMIENTOSALMACEN M ON (M.IDMOVIMIENTOSALMACEN = L.MOVIMIENTOALMACEN) "
            "      JOIN TIPOSMOVIMIENTOSALMACEN T ON (T.IDTIPOSMOVIMIENTOSALMACEN = M.TIPOMOVIMIENTO) "
            "    UNION ALL "
            "    SELECT X.LOTE, L.ALMACEN, T.SIGNO * X.CANTIDADPEDIDASTOCK1, T.SIGNO * "
            "X.CANTIDADPEDIDASTOCK2 "
            "      FROM LOTESLINEAALBVENTA X "
            "      JOIN LINEASALBARANVENTA L ON (L.IDLINEASALBARANVENTA = X.LINEAALBVENTA) "
            "      JOIN MOVIMIENTOSALMACEN M ON (M.IDMOVIMIENTOSALMACEN = L.MOVIMIENTOALMACEN) "
            "      JOIN TIPOSMOVIMIENTOSALMACEN T ON (T.IDTIPOSMOVIMIENTOSALMACEN = M.TIPOMOVIMIENTO)"
            "  ) Q GROUP BY LOTE, ALMACEN) S ON (S.LOTE = LA.LOTE AND S.ALMACEN = LA.ALMACEN) "
            "WHERE ABS(COALESCE(LA.CANTIDADSTOCK1, 0) - COALESCE(S.S1, 0)) > 0.000001 "
            "   OR ABS(COALESCE(LA.CANTIDADSTOCK2, 0) - COALESCE(S.S2, 0)) > 0.000001");
        QCOMPARE(scalar(att, lotMismatches).toInt(), 0);

        // A plant never sells what it does not have.
        QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM ARTICULOSALMACEN "
                                            "WHERE STOCKACTUAL1 < -0.000001 OR STOCKACTUAL2 < -0.000001"))
                     .toInt(),
                 0);
        // The small negative limit lets through what is left when decimal quantities are added and
        // subtracted as doubles. A true shortage, even of a gram, lies well beyond it.
        QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM LOTESALMACEN "
                                            "WHERE CANTIDADSTOCK1 < -0.000001 OR CANTIDADSTOCK2 < -0.000001"))
                     .toInt(),
                 0);
        // The written-off lots are empty; lot 2 went 40 pieces to dispatch, sold 6 (344 - 51.9 - 12 - 20 kg)
        // and got one back.
        COMPARE_AMOUNTS(lotStock(att, 1, 2), (QList<double>{0, 0}));
        COMPARE_AMOUNTS(lotStock(att, 4, 2), (QList<double>{0, 0}));
        // In pieces, 40 - 6 + 1 = 35. In kilos, 344 - 51.9 - 12 - 20 = 260.1, and the returned
        // piece accounts for the 8.4 that bring it to 268.5.
        COMPARE_AMOUNTS(lotStock(att, 2, 3), (QList<double>{35, 268.5}));
    }

    // Starts from demo() and not from withModule_, because initTestCase discards the list of
    // failures when it prepares that master. Comparing with an empty list puts the first failing
    // statement into the test's message.
    void moduleUpdateApplies() {
        Attachment att = demo();
        QCOMPARE(applyModuleUpdate(att), QStringList());
        QCOMPARE(
            scalar(att, QStringLiteral("SELECT COALESCE(OBJID, 0) as OBJID FROM BDO5 WHERE (OBJID = 81)"))
                .toInt(),
            81);

        // A lot inserted without id takes one past the demo's lots and the module's defaults.
        exec(att,
             QStringLiteral("INSERT INTO LOTES (NUMEROLOTE, ARTICULO, DISPONIBLE) VALUES ('JC-2502', 1, 1)"));
        // Neither the id nor the closed flag was given in the insert, so both values show what the
        // database supplies: the next free id, 10, and 0 for a lot that is still open.
        QCOMPARE(
            row(att, QStringLiteral("SELECT IDLOTES, LOTECERRADOSN FROM LOTES WHERE NUMEROLOTE = 'JC-2502'")),
            (QVariantList{10, 0}));

        // The packaging trigger rounds through f_fixedPoint: 10 of 300 kilos is 3.33 %.
        exec(att, QStringLiteral("UPDATE LOTES SET KILOSFABRICADOS = 300 WHERE IDLOTES = 3"));
        // The kilos manufactured had to be set first, since they are the divisor of the waste
        // percentage.
        exec(att,
             QStringLiteral(
                 "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSMERMAENVASADO) "
                 "VALUES (1, 3, 'NOW', 10)"));
        exec(att,
             QStringLiteral(
                 "INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, KILOSMERMAENVASADO) "
                 "VALUES (2, 3, 'NOW', 5)"));
        // With both runs stored the waste is 15 kilos, or 5 % of 300. Removing the second must
        // bring it back to 10 kilos and 10 * 100 / 300 = 3.33 %, so the final figures cover a
        // deletion as well as the inserts.
        exec(att, QStringLiteral("DELETE FROM LOTESENVASADOS WHERE IDLOTESENVASADOS = 2"));
        COMPARE_AMOUNTS(
            amounts(row(att, QStringLiteral("SELECT KILOSMERMAENVASADO, PORCENTAJEMERMAENVASADO FROM LOTES "
                                            "WHERE IDLOTES = 3"))),
            (QList<double>{10, 3.33}));

        // Re-pointing a sale's movement to the raw material corrects the stock once,
        // by the module's procedure alone, and the line's later rewrite of its lot
        // list leaves the movement where the procedure put it.
        const int movement = scalar(att, QStringLiteral("SELECT MOVIMIENTOALMACEN FROM LINEASALBARANVENTA "
                                                        "WHERE IDLINEASALBARANVENTA = 7"))
                                 .toInt();
        // Both stocks are read before the procedure runs: the article the movement goes to, and
        // the sliced product of the sale, which must come out unchanged.
        const QList<double> ham = articleStock(att, 1, 3), sliced = articleStock(att, 10, 3);
        // The stock of article 1 in warehouse 3 is expected to rise by 120 - 12 = 108, and the
        // movement to end up with article 1 and quantity 12. The check on the differences would
        // catch a second correction by a trigger, which would change the stock by more or touch
        // the sliced product.
        exec(att, QStringLiteral("EXECUTE PROCEDURE PRAJUSTARSTOCKMATERIAPRIMA(1, 120, 12, 1, 3, :M)"),
             {movement});
        // Writing the lot list updates the same sale line whose movement was just re-pointed. If
        // that update rebuilt the movement from the line, article and quantity would go back to
        // those of the sale, and the last comparison below would fail.
        exec(att,
             QStringLiteral("UPDATE LineasAlbaranVenta SET LOTESASOCIADOS = f_StrBlob(:Lotes) "
                            "WHERE IdLineasAlbaranVenta = :Linea"),
             {QStringLiteral("JC-2402"), 7});
        COMPARE_AMOUNTS(articleStock(att, 1, 3) - ham, (QList<double>{0, 108}));
        // The sliced product's stock stays put although its movement now names another article;
        // just the raw material is corrected.
        COMPARE_AMOUNTS(articleStock(att, 10, 3) - sliced, (QList<double>{0, 0}));
        COMPARE_AMOUNTS(amounts(row(att,
                                    QStringLiteral("SELECT ARTICULO, CANTIDADSTOCK2 FROM MOVIMIENTOSALMACEN "
                                                   "WHERE IDMOVIMIENTOSALMACEN = :M"),
                                    {movement})),
                        (QList<double>{1, 12}));
    }

    // The lot module's demo data loads once the module's update is in, and reads
    // as the module keeps its figures; article 1 offers the lot browser open and
    // closed lots of more than one year.
    void lotDemoDataReadsAsTheModuleKeepsIt() {
        // Loads the script on its own copy instead of through loadLotDemo, so that a script that
        // does not load is reported here as this test's own failure.
        Attachment att = TestDb::connect(copyOf(withModule_));
        try {
            runScriptFile(att, dbScript("demo_lotes.sql"));
        } catch (const Error& e) {
            QFAIL(qPrintable(e.message()));
        }
        // Each statement counts the rows that break a rule, so 0 passes, and the text beside it
        // becomes the message. In SQL a comparison with NULL is not true, so a row with a missing
        // value would slip past the arithmetic; columns that have to be filled are therefore
        // tested with IS NULL as well. The margin of 0.001 is a tenth of the last decimal that
        // ROUND keeps.
        const struct {
            const char* what;
            const char* offending;
        } rules[] = {
            {"a run's waste is its weighed kilos by its percentage",
             "SELECT COUNT(*) FROM LOTESENVASADOS "
             "WHERE ABS(KILOSMERMAENVASADO - ROUND(KILOSPESADOS * PORCENTAJEMERMAENVASADO / 100, 2)) > "
             "0.001"},
            {"a lot holds the sum of its runs and its share of the kilos manufactured",
             "SELECT COUNT(*) FROM LOTES L WHERE L.LOTECERRADOSN IS NULL OR L.KILOSFABRICADOS IS NULL "
             "OR ABS(L.KILOSMERMAENVASADO - COALESCE((SELECT SUM(E.KILOSMERMAENVASADO) FROM LOTESENVASADOS E "
             "WHERE E.LOTE = L.IDLOTES), 0)) > 0.001 "
             "OR ABS(L.PORCENTAJEMERMAENVASADO - ROUND(L.KILOSMERMAENVASADO * 100 / L.KILOSFABRICADOS, 2)) > "
             "0.001"},
            {"a lot's kilos and date of manufacture are its order's",
             "SELECT COUNT(*) FROM LOTES L JOIN CABEPROD C ON C.LOTE = L.IDLOTES "
             "WHERE L.KILOSFABRICADOS <> C.CANTIDAD2 OR L.FECHAFABRICACION <> C.FECHAPARTE"},
            {"a closed lot is sold out and its closing complete",
             "SELECT COUNT(*) FROM LOTES L WHERE L.LOTECERRADOSN = 1 AND (L.FECHACIERRELOTE IS NULL "
             "OR L.USUARIOCIERRE IS NULL OR L.DISPONIBLE <> 0 "
             "OR ABS(L.PORCENTAJEMERMAFINAL - ROUND(L.KILOSFINALESMERMA * 100 / L.KILOSFABRICADOS, 2)) > "
             "0.001 "
             "OR EXISTS (SELECT 1 FROM LOTESALMACEN LA WHERE LA.LOTE = L.IDLOTES "
             "AND (LA.CANTIDADSTOCK1 <> 0 OR LA.CANTIDADSTOCK2 <> 0)))"},
        };
        for (const auto& rule : rules)
            QVERIFY2(scalar(att, QString::fromLatin1(rule.offending)).toInt() == 0, rule.what);

        // Counts the years of manufacture, not the lots: three lots of one year give 1. The join
        // through LOTESALMACEN keeps lots that have a row in some warehouse, even with nothing
        // left, which is how sold-out closed lots are still counted.
        const QString lotsOfArticle1 = QStringLiteral(
            "SELECT COUNT(DISTINCT EXTRACT(YEAR FROM L.FECHAFABRICACION)) FROM LOTESALMACEN LA "
            "JOIN LOTES L ON L.IDLOTES = LA.LOTE WHERE L.ARTICULO = 1 AND L.LOTECERRADOSN = :C");
        QVERIFY(scalar(att, lotsOfArticle1, {0}).toInt() >= 1);
        // Closed lots must span at least two years, so that a choice by year has something to tell
        // apart; for open lots one year is enough.
        QVERIFY(scalar(att, lotsOfArticle1, {1}).toInt() >= 2);
    }

    // The cost update of a closed ham lot finds its figures in the demo: the costed production orders of
    // the ham's lots, the ham's mesh, the sale products made from it with their weights and packaging, and
    // lot JC-2402 ready to close in the drying rooms with only its packaging waste left there.
    void lotCostChainHasItsFigures() {
        // Works on its own copy with the lot demo loaded, like the test above, and then treats
        // each needed figure as a query that must return one number within a range.
        Attachment att = TestDb::connect(copyOf(withModule_));
        try {
            runScriptFile(att, dbScript("demo_lotes.sql"));
        } catch (const Error& e) {
            QFAIL(qPrintable(e.message()));
        }
        // The lot id takes the place of %1. Orders that are not closed, or have no pieces or
        // kilos, are filtered out, so the division cannot meet a zero and a missing order shows up
        // as no row instead of a strange price.
        const QString orderCost =
            QStringLiteral("SELECT C.PRECIOCOSTOCERRADO / C.CANTIDAD2 FROM CABEPROD C "
                           "WHERE C.LOTE = %1 AND C.CERRADO = 1 AND C.CANTIDAD1 > 0 AND C.CANTIDAD2 > 0");
        // Both limits belong to the range. Equal limits ask for an exact value, as in 0.12 a piece
        // for the mesh or 0 for a count of incomplete products, and 1e9 stands for no upper limit.
        // The write-off number is asked for with a last argument of 0, which looks without using
        // it up; the plain demo stands at 3 there, and the lot demo brings it to 4.
        const struct {
            QString what;
            QString sql;
            double low, high;
        } cases[] = {
            {QStringLiteral("order of JC-2401, EUR a kilo manufactured"), orderCost.arg(1), 5.5, 6.5},
            {QStringLiteral("order of JC-2402, EUR a kilo manufactured"), orderCost.arg(2), 5.5, 6.5},
            {QStringLiteral("order of JC-2501, EUR a kilo manufactured"), orderCost.arg(3), 5.5, 6.5},
            {QStringLiteral("order of JC-2503, EUR a kilo manufactured"), orderCost.arg(10), 5.5, 6.5},
            {QStringLiteral("the ham's closed lots, mean EUR a packaged kilo"),
             QStringLiteral("SELECT AVG(C.PRECIOCOSTOCERRADO / (L.KILOSFABRICADOS - L.KILOSFINALESMERMA)) "
                            "FROM LOTES L JOIN CABEPROD C ON C.LOTE = L.IDLOTES "
                            "WHERE L.ARTICULO = 1 AND L.LOTECERRADOSN = 1"),
             5.5, 6.5},
            {QStringLiteral("the ham's mesh, EUR a piece"),
             QStringLiteral("SELECT AE.PRECIOULTIMACOMPRA / AE.UNIDADESCAJA FROM ARTICULOS A "
                            "JOIN ARTICULOS AE ON AE.IDARTICULOS = A.ENVASEASOCIADO WHERE A.IDARTICULOS = 1"),
             0.12, 0.12},
            {QStringLiteral("sale products of the ham without weight or packaging"),
             QStringLiteral("SELECT COUNT(*) FROM ARTICULOS A LEFT JOIN ARTICULOS AE "
                            "ON AE.IDARTICULOS = A.ENVASEASOCIADO WHERE A.MATERIAPRIMA = 1 "
                            "AND (COALESCE(A.PESOUNIDAD, 0) <= 0 OR AE.UNIDADESCAJA IS NULL "
                            "OR AE.UNIDADESCAJA <= 0 OR AE.PRECIOULTIMACOMPRA IS NULL)"),
             0, 0},
            {QStringLiteral("single-stock sale product of the ham, kilos a unit"),
             QStringLiteral(
                 "SELECT MAX(PESOUNIDAD) FROM ARTICULOS WHERE MATERIAPRIMA = 1 AND DOBLESTOCK = 0"),
             0.05, 10},
            {QStringLiteral("double-stock sale product of the ham, kilos a unit"),
             QStringLiteral(
                 "SELECT MAX(PESOUNIDAD) FROM ARTICULOS WHERE MATERIAPRIMA = 1 AND DOBLESTOCK = 1"),
             0.05, 10},
            {QStringLiteral("JC-2402 in the drying rooms: pieces left"),
             QStringLiteral("SELECT CANTIDADSTOCK1 FROM LOTESALMACEN WHERE LOTE = 2 AND ALMACEN = 2"), 0, 0},
            {QStringLiteral("JC-2402 in the drying rooms: kilos left, % of those manufactured"),
             QStringLiteral("SELECT LA.CANTIDADSTOCK2 * 100 / L.KILOSFABRICADOS FROM LOTESALMACEN LA "
                            "JOIN LOTES L ON L.IDLOTES = LA.LOTE WHERE LA.LOTE = 2 AND LA.ALMACEN = 2"),
             1, 4},
            {QStringLiteral("JC-2402 closed on its kilos left, EUR a packaged kilo"),
             QStringLiteral(
                 "SELECT C.PRECIOCOSTOCERRADO / (L.KILOSFABRICADOS - LA.CANTIDADSTOCK2) FROM LOTES L "
                 "JOIN CABEPROD C ON C.LOTE = L.IDLOTES "
                 "JOIN LOTESALMACEN LA ON LA.LOTE = L.IDLOTES AND LA.ALMACEN = 2 "
                 "WHERE L.IDLOTES = 2"),
             5.5, 6.5},
            {QStringLiteral("drying rooms' ham free beyond the whole of JC-2501, kilos"),
             QStringLiteral("SELECT AA.STOCKACTUAL2 - AA.STOCKASIGNADO2 - LA.CANTIDADSTOCK2 "
                            "FROM ARTICULOSALMACEN AA JOIN LOTESALMACEN LA ON LA.ALMACEN = AA.ALMACEN "
                            "WHERE AA.ARTICULOCARACTERISTICA = 1 AND AA.ALMACEN = 2 AND LA.LOTE = 3"),
             0, 1e9},
            {QStringLiteral("next write-off number of series MER"),
             QStringLiteral("EXECUTE PROCEDURE PROBTENERNUMEROEPARTEALMACEN(1, 2, 0)"), 4, 4},
        };
        for (const auto& c : cases) {
            const QVariant v = scalar(att, c.sql);
            QVERIFY2(v.isValid() && !v.isNull(), qPrintable(c.what + QStringLiteral(": nothing found")));
            const double x = v.toDouble();
            // The slack of 1e-9 allows for a quotient such as the mesh price, which as a double
            // need not equal 0.12 to the last bit.
            QVERIFY2(x >= c.low - 1e-9 && x <= c.high + 1e-9,
                     qPrintable(c.what + QStringLiteral(": ") + QString::number(x, 'g', 12)));
        }
    }

    // The lines that scripts/demo opens in modes 3 and 4 (all in warehouse 3, the warehouse it passes) are
    // found by the launcher's line datasets, have no lot yet, and give the amount to cover that the lot
    // assignment works out: the line's own quantity in the main unit when it sells the lots' article, else
    // its quantity by the sale product's units a package or, without them, by its weight a unit. The
    // available lots of the dispatch warehouse cover that amount, but not its smallest one alone.
    void demoLinesWaitForTheirLots_data() {
        // Each row names a stored line and what it should yield. The quantities are the line's own
        // in both units, and toCover is given in the main unit of the lots' article, which is
        // kilos for article 1 and pieces for article 5.
        QTest::addColumn<bool>("deliveryNote"); // mode 3, else a warehouse document (mode 4)
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("lotsArticle");
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<double>("toCover");
        QTest::newRow("mode 3, the lots' own article in pieces and kilos")
            << true << 11 << 17 << 1 << QList<double>{3, 25.6} << 25.6;
        // Three boxes of six make 18 pieces of article 5.
        QTest::newRow("mode 3, boxes of six velas") << true << 11 << 18 << 5 << QList<double>{3, 0} << 18.0;
        // Here 150 packs at 0.1 kilos each make 15 kilos of article 1. The line itself has no
        // kilos, so the amount can come from the product's weight alone.
        QTest::newRow("mode 3, sliced ham by its weight")
            << true << 11 << 19 << 1 << QList<double>{150, 0} << 15.0;
        // A return keeps its sign in both the quantities and the amount, and the check on
        // available lots is left out for it.
        QTest::newRow("mode 3, a return") << true << 11 << 20 << 1 << QList<double>{-1, -8.2} << -8.2;
        QTest::newRow("mode 4, double stock") << false << 31 << 57 << 1 << QList<double>{4, 34.6} << 34.6;
        QTest::newRow("mode 4, single stock") << false << 31 << 58 << 5 << QList<double>{30, 0} << 30.0;
    }
    void demoLinesWaitForTheirLots() {
        QFETCH(bool, deliveryNote);
        QFETCH(int, document);
        QFETCH(int, line);
        QFETCH(int, lotsArticle);
        QFETCH(QList<double>, quantities);
        QFETCH(double, toCover);
        QVERIFY2(loadLotDemo(), qPrintable(withLotsError_));
        // Opens the shared database directly and not a copy, so the statements below must stay
        // limited to reading.
        Attachment att = TestDb::connect(withLots_);

        const QString key =
            deliveryNote ? QStringLiteral("IDLINEASALBARANVENTA") : QStringLiteral("IDLINEASPARTEALMACEN");
        // Runs the same line dataset that the module uses, with the document as its parameter, and
        // picks the row by its key. A line that the dataset's joins or filters drop would leave
        // the map empty and fail the next check.
        QVariantMap found;
        for (const QVariantMap& r :
             records(att, deliveryNote ? SQLLineasAlbaranVenta::select : SQLLineasPartesAlmacen::select,
                     {document}))
            if (r.value(key).toInt() == line) found = r;
        QVERIFY2(!found.isEmpty(), "the launcher's locate finds the line");
        QCOMPARE(found.value(QStringLiteral("ALMACEN")).toInt(), 3);
        COMPARE_AMOUNTS((QList<double>{found.value(QStringLiteral("CANTIDADSTOCK1")).toDouble(),
                                       found.value(QStringLiteral("CANTIDADSTOCK2")).toDouble()}),
                        quantities);
        // Two places record a line's lots: the text list on the line and the rows that hold the
        // quantities. Both must be empty for the line to count as waiting.
        QVERIFY(found.value(QStringLiteral("LOTESASOCIADOS")).isNull());
        QCOMPARE(
            scalar(att,
                   deliveryNote
                       ? QStringLiteral("SELECT COUNT(*) FROM LOTESLINEAALBVENTA WHERE LINEAALBVENTA = :L")
                       : QStringLiteral(
                             "SELECT COUNT(*) FROM LOTESLINEAPARTEALMACEN WHERE LINEAPARTEALMACEN = :L"),
                   {line})
                .toInt(),
            0);
        // Checks company and document label together. A delivery note is labelled AV, while a
        // warehouse document joins its type and series code, here S/A.
        QCOMPARE(row(att,
                     deliveryNote ? QStringLiteral("SELECT EMPRESA, 'AV' FROM ALBARANESVENTA "
                                                   "WHERE IDALBARANESVENTA = :D")
                                  : QStringLiteral("SELECT PA.EMPRESA, PA.TIPOMOVIMIENTO || '/' || S.CODIGO "
                                                   "FROM PARTEALMACEN PA JOIN SERIESDOCUMENTOS S "
                                                   "ON S.IDSERIESDOCUMENTOS = PA.SERIEDOCUMENTO "
                                                   "WHERE PA.IDPARTEALMACEN = :D"),
                     {document}),
                 (QVariantList{1, deliveryNote ? QStringLiteral("AV") : QStringLiteral("S/A")}));

        // The line sells the lots' article or a product made from it, and the lots' article goes by lots.
        const int sold =
            found.value(deliveryNote ? QStringLiteral("IDARTICULO") : QStringLiteral("ARTICULO")).toInt();
        // The flags come from the lots' article and not from the article sold, since it is the
        // lots' unit in which the amount has to be covered.
        const QVariantList lots = row(att,
                                      QStringLiteral("SELECT LOTES, DOBLESTOCK FROM ARTICULOS "
                                                     "WHERE IDARTICULOS = :A"),
                                      {lotsArticle});
        QCOMPARE(lots.value(0).toInt(), 1);
        // Decides which quantity counts: kilos in the second column for a double-stock article,
        // otherwise the first column. The same choice is made again below when the lots' stocks
        // are added up, so both sides are in one unit.
        const bool doubleStock = lots.value(1).toInt() == 1;
        const double q1 = quantities[0];
        double amount = doubleStock ? quantities[1] : q1;
        // A product made from the lots' article has to be converted into that article's unit. That
        // occurs on delivery notes alone in these rows, and its raw material must be the article
        // whose lots are offered.
        if (sold != lotsArticle) {
            QVERIFY(deliveryNote);
            QCOMPARE(scalar(att, QStringLiteral("SELECT MATERIAPRIMA FROM ARTICULOS WHERE IDARTICULOS = :A"),
                            {sold})
                         .toInt(),
                     lotsArticle);
            const double perPackage = found.value(QStringLiteral("UNIDADESPAQUETE")).toDouble();
            const double weight = found.value(QStringLiteral("PESOUNIDAD")).toDouble();
            // Units a package come first, then the weight of a unit, and without either the
            // quantity stands as it is: 3 * 6 = 18 for the boxes, 150 * 0.1 = 15 for the sliced
            // packs. The order matters for a product that has both figures.
            amount = perPackage > 0 ? q1 * perPackage : weight > 0 ? q1 * weight : q1;
        }
        COMPARE_AMOUNTS((QList<double>{amount}), (QList<double>{toCover}));

        if (toCover > 0) {
            QList<double> offered;
            // The lot search takes the warehouse first and the article second.
            for (const QVariantMap& r : records(att, texto(SQLLotesVenta::busquedaLotes), {3, lotsArticle}))
                offered << r.value(doubleStock ? QStringLiteral("CANTIDADSTOCK2")
                                               : QStringLiteral("CANTIDADSTOCK1"))
                               .toDouble();
            // Also guards the min_element call below, whose result could not be read for an empty
            // list.
            QVERIFY(offered.size() >= 3);
            // The start value 0.0 makes the sum a double; an integer 0 would cut the decimals off
            // at each step.
            QVERIFY2(std::accumulate(offered.begin(), offered.end(), 0.0) >= toCover,
                     "the lots cover the line");
            // Makes sure that the demo shows a split over several lots. The available ham in
            // warehouse 3 includes a lot of 8.4 kilos, less than the 15, 25.6 and 34.6 kilos asked
            // for, so starting with that one cannot finish a line.
            QVERIFY2(*std::min_element(offered.begin(), offered.end()) < toCover,
                     "the smallest lot leaves part of the line for a second one");
        }
    }

    // The dispatch warehouse's lots as the lot assignment and its browser meet them: stock that documents
    // booked, different expiry dates, a shelf and an internal number each, a lot held back (the browser
    // lists it, the lot search does not) and a lot whose expansion shows three warehouses.
    void demoDispatchLots() {
        QVERIFY2(loadLotDemo(), qPrintable(withLotsError_));
        Attachment att = TestDb::connect(withLots_);
        // Availability belongs to the lot's row in one warehouse and is compared there, together
        // with both quantities. Lot 12 appears three times because its stock is spread over three
        // warehouses, which the expansion check further down relies on.
        const struct {
            int lot, warehouse;
            double q1, q2;
            int available;
        } stocks[] = {
            {2, 3, 35, 268.5, 1},  {12, 3, 30, 258.6, 1}, {13, 3, 1, 8.4, 1},    {14, 3, 6, 50.4, 0},
            {12, 2, 68, 583.7, 1}, {12, 1, 12, 103.7, 1}, {14, 2, 90, 770.4, 0}, {11, 3, 300, 0, 1},
            {15, 3, 12, 0, 1},     {16, 3, 240, 0, 1},
        };
        for (const auto& st : stocks) {
            const QString what = QStringLiteral("lot %1 in warehouse %2").arg(st.lot).arg(st.warehouse);
            // TRIM and COALESCE turn a shelf that is NULL or just blanks into an empty string, so
            // one test afterwards covers both.
            const QVariantList r = row(
                att,
                QStringLiteral("SELECT LA.CANTIDADSTOCK1, LA.CANTIDADSTOCK2, LA.DISPONIBLE, "
                               "COALESCE(TRIM(LA.ESTANTERIA), ''), L.LOTE_INTERNO FROM LOTESALMACEN LA "
                               "JOIN LOTES L ON L.IDLOTES = LA.LOTE WHERE LA.LOTE = :L AND LA.ALMACEN = :W"),
                {st.lot, st.warehouse});
            // Must come before the indexed reads below, since a lot without a row in that
            // warehouse returns an empty list.
            QVERIFY2(r.size() == 5, qPrintable(what + QStringLiteral(": no stock row")));
            QVERIFY2(
                sameAmounts(QList<double>{r[0].toDouble(), r[1].toDouble()}, QList<double>{st.q1, st.q2}),
                qPrintable(what + QStringLiteral(": ") + describe({r[0].toDouble(), r[1].toDouble()})));
            QVERIFY2(r[2].toInt() == st.available, qPrintable(what + QStringLiteral(": availability")));
            QVERIFY2(!r[3].toString().isEmpty() && !r[4].isNull(),
                     qPrintable(what + QStringLiteral(": shelf or internal number missing")));
        }

        const QStringList hams{QStringLiteral("JC-2402"), QStringLiteral("JC-2504"),
                               QStringLiteral("JC-2505")};
        // The lot search binds warehouse and then article, {3, 1}, and leaves out the lot held
        // back.
        QCOMPARE(
            texts(records(att, texto(SQLLotesVenta::busquedaLotes), {3, 1}), QStringLiteral("NUMEROLOTE")),
            hams);
        // The browser's statement binds the same two values the other way round, article and then
        // warehouse: {1, 3}. Swapping them would not raise an error, just list the lots of another
        // article and warehouse.
        const QList<QVariantMap> listed = records(att, texto(SQLVerLotesAlmacen::lotesAlmacen), {1, 3});
        // The held-back lot can be appended at the end because JC-2506 sorts after the other
        // three, which matches the sorted result of texts().
        QCOMPARE(texts(listed, QStringLiteral("NUMEROLOTE")), hams + QStringList{QStringLiteral("JC-2506")});
        QStringList expiries, heldBack;
        for (const QVariantMap& r : listed) {
            expiries << r.value(QStringLiteral("FECHACADUCIDAD")).toDateTime().toString(Qt::ISODate);
            if (r.value(QStringLiteral("DISPONIBLE")).toInt() == 0)
                heldBack << r.value(QStringLiteral("NUMEROLOTE")).toString();
        }
        // Two lots with the same expiry date would shorten this list, so equal sizes mean that the
        // dates all differ and an order by expiry has one possible result.
        expiries.removeDuplicates();
        QCOMPARE(expiries.size(), listed.size());
        QCOMPARE(heldBack, QStringList{QStringLiteral("JC-2506")}); // the browser's box is clear for it
        QCOMPARE(
            texts(records(att, texto(SQLLotesVenta::busquedaLotes), {3, 5}), QStringLiteral("NUMEROLOTE")),
            (QStringList{QStringLiteral("SV-2509"), QStringLiteral("SV-2510"), QStringLiteral("SV-2511")}));

        // Bound as article 1 and lot 12. The three codes are those of the warehouses where the
        // stock table above places that lot.
        QCOMPARE(
            texts(records(att, texto(SQLVerLotesAlmacen::almacenesTodos), {1, 12}), QStringLiteral("CODIGO")),
            (QStringList{QStringLiteral("CEN"), QStringLiteral("EXP"), QStringLiteral("SEC")}));
        QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE IDARTICULOS IN (1, 5) "
                                            "AND DIAS_CONSUMO_PREFERENTE_VENTAS > 0"))
                     .toInt(),
                 2);
    }

    // The suite and the module connect as the suite's own users, not as the
    // database's owner: documents, their lots and the procedures work for them.
    void suiteUserWorksTheDocuments() {
        // Takes the test connection's parameters and changes the user alone, so a failure here and
        // not elsewhere points to missing rights. The database is the suite's own, without the
        // module's update.
        ConnectParams params = TestDb::params();
        params.user = QStringLiteral("MJRUIZ");
        Attachment att = Attachment::attach(copyOf(demo_), params);
        addDocumentLine(att, QStringLiteral("S"), 2, 1, 1, 8.5);
        // Leaves out the lot's first quantity, so just the kilos of the lot are expected to change
        // and its pieces stay at 125.
        exec(att, QStringLiteral(
                      "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK2) "
                      "VALUES (3, 100, 8.5)"));
        exec(att, QStringLiteral("EXECUTE PROCEDURE PRBORRARLINEAALBARANVENTA (11)"));
        // The demo's last number in this company and series is 9, so the trigger that numbers
        // documents worked for this user too.
        QCOMPARE(
            scalar(att, QStringLiteral("SELECT NUMERO FROM PARTEALMACEN WHERE IDPARTEALMACEN = 100")).toInt(),
            10);
        // The lot line took 8.5 kilos, which means 1080 before it and 1071.5 now.
        COMPARE_AMOUNTS(lotStock(att, 3, 2), (QList<double>{125, 1071.5}));
    }

    // The module's statements, as its datasets, queries and lookups send them,
    // all prepare against the suite's tables once the module's update is in.
    void moduleStatementsPrepare_data() {
        // Most texts come from the module's headers, so a statement changed there is tested in its
        // new form without touching this list. Statements that are built by a function are taken
        // once for each variant of its arguments that matters.
        QTest::addColumn<QString>("sql");
        const auto add = [](const QString& name, const QString& sql) {
            QTest::newRow(qPrintable(name)) << sql;
        };
        // Joins a statement kept as lines in the same way as its dataset would, and then adds it
        // as a row like the others.
        const auto lines = [&](const QString& name, const QStringList& sql) { add(name, texto(sql)); };

        // Warehouse documents, their lines and movements, delivery-note lines, and the lots of a line.
        add("warehouse document", SQLPartesAlmacen::select);
        add("warehouse document insert", SQLPartesAlmacen::insert);
        add("warehouse document modify", SQLPartesAlmacen::modify);
        add("warehouse document delete", SQLPartesAlmacen::remove);
        add("warehouse document lines", SQLLineasPartesAlmacen::select);
        add("warehouse document line insert", SQLLineasPartesAlmacen::insert);
        add("warehouse document line modify", SQLLineasPartesAlmacen::modify);
        add("warehouse document line delete", SQLLineasPartesAlmacen::remove);
        add("movement", SQLMovimientosAlmacen::select);
        add("movement insert", SQLMovimientosAlmacen::insert);
        add("movement modify", SQLMovimientosAlmacen::modify);
        add("movement delete", SQLMovimientosAlmacen::remove);
        add("delivery-note lines", SQLLineasAlbaranVenta::select);
        add("delivery-note line insert", SQLLineasAlbaranVenta::insert);
        add("delivery-note line modify", SQLLineasAlbaranVenta::modify);
        add("delivery-note line delete", SQLLineasAlbaranVenta::remove);
        // The two kinds of document have parallel lot tables with their own statements. Running
        // one list over both keeps them covered alike: a statement added here is tested for the
        // warehouse document and for the delivery note.
        for (const auto& [de, sql] :
             {std::pair{QStringLiteral("warehouse-document line"), &SQLLotesLineaParteAlmacen},
              std::pair{QStringLiteral("delivery-note line"), &SQLLotesLineaAlbVenta}}) {
            add(QStringLiteral("lots of a %1").arg(de), sql->select);
            add(QStringLiteral("lots of a %1, insert").arg(de), sql->insert);
            add(QStringLiteral("lots of a %1, modify").arg(de), sql->modify);
            add(QStringLiteral("lots of a %1, delete").arg(de), sql->remove);
            add(QStringLiteral("lots of a %1, refresh").arg(de), sql->refresh);
        }
        // The ids given to these builders end up in a text that is prepared and not run, so they
        // need not exist in the demo.
        add("stock check", TextoStockArticulo(1, 2));
        add("lot already on the line", TextoContarLoteLinea(2, 29));
        add("lot already on the delivery-note line",
            TextoContarLoteLinea(2, 29, QStringLiteral("LotesLineaAlbVenta"),
                                 QStringLiteral("LineaAlbVenta")));
        add("document type and warehouse", TextoDatosParte(100));
        add("stored document line", TextoLineaGuardada(29));

        // The lot assignment of a document line and its lot browser.
        lines("company", SQLLotesVenta::empresa);
        lines("article code", SQLLotesVenta::codigoArticulo);
        lines("delivery note there", SQLLotesVenta::existeAlbaran);
        lines("warehouse document there", SQLLotesVenta::existeParte);
        lines("raw material", SQLLotesVenta::materiaPrima);
        lines("article and raw material", SQLLotesVenta::articulo);
        lines("lot stock", SQLLotesVenta::stockLote);
        lines("expiry update", SQLLotesVenta::actualizarCaducidad);
        lines("lot lookup", SQLLotesVenta::busquedaLotes);
        lines("lot state", SQLLotesVenta::estadoLote);
        lines("warehouse name", SQLLotesVenta::almacen);
        lines("lot by number", SQLLotesVenta::lotePorNumero);
        // The assignment's statements are built from a description of the line table. Both
        // descriptions go through every builder, and where a builder has a flag, both of its
        // values do, because each combination is a different SQL text.
        for (const auto& [de, t] : {std::pair{QStringLiteral("delivery note"), &kLotesAlbaran},
                                    std::pair{QStringLiteral("warehouse document"), &kLotesParte}}) {
            add(QStringLiteral("assigned total, %1").arg(de),
                SQLLotesVenta::sumaGuardada(*t, QStringLiteral("CANTIDADPEDIDASTOCK2")));
            lines(QStringLiteral("lot on the line, %1").arg(de), SQLLotesVenta::contarLote(*t));
            lines(QStringLiteral("proposal candidates, %1").arg(de), SQLLotesVenta::candidatos(*t, false));
            lines(QStringLiteral("proposal candidates in the second unit, %1").arg(de),
                  SQLLotesVenta::candidatos(*t, true));
            lines(QStringLiteral("selected lots, %1").arg(de), SQLLotesVenta::seleccionados(*t));
            lines(QStringLiteral("associated lots, %1").arg(de), SQLLotesVenta::lotesAsociados(*t, false));
            lines(QStringLiteral("no associated lots, %1").arg(de), SQLLotesVenta::lotesAsociados(*t, true));
        }
        lines("lots in a warehouse", SQLVerLotesAlmacen::lotesAlmacen);
        lines("a lot in every warehouse", SQLVerLotesAlmacen::almacenesTodos);

        // The listings' base statements, as the selection completes them, and the selection's own.
        for (const ListadoImpresion& l : ListadosImpresion())
            lines(QStringLiteral("listing ") + l.accion, l.sqlBase());
        lines("selection, articles", SQLSeleccionImpresion::articulos);
        lines("selection, warehouses", SQLSeleccionImpresion::almacenes);
        lines("selection, lots", SQLSeleccionImpresion::lotes);
        lines("selection, the recall's lot", SQLSeleccionImpresion::loteElegido);
        lines("selection, letterhead", SQLSeleccionImpresion::empresa);

        // The packaging waste of a lot after manufacture.
        add("lot", SQLControlMermas::selectLote);
        add("lot insert", SQLControlMermas::insertLote);
        add("lot modify", SQLControlMermas::modifyLote);
        add("lot delete", SQLControlMermas::deleteLote);
        lines("article photo", SQLControlMermas::articuloLogo);
        lines("shelf", SQLControlMermas::estanteriaLote);
        lines("shelf update", SQLControlMermas::actualizarEstanteria);

        // The lot closing: its browser, the packaging runs, the confirmation, the cost update and its
        // write-off document, the sale products, the series and the waste chart.
        add("lot closing", SQLCierreLotes::select);
        add("lot closing refresh", SQLCierreLotes::refresh);
        add("lot closing insert", SQLCierreLotes::insert);
        add("lot closing modify", SQLCierreLotes::modify);
        add("lot closing delete", SQLCierreLotes::remove);
        // The selection value changes the text of the statement, so 0, 1 and 2 are prepared
        // separately; 2024 is the year passed along with them.
        for (int ver : {0, 1, 2})
            add(QStringLiteral("lot closing, selection %1").arg(ver), SQLCierreLotes::Seleccion(ver, 2024));
        lines("packaging totals", SQLCierreLotes::sumaLotesEnvasados);
        lines("weighed kilos of an article", SQLCierreLotes::kilosPesadosArticulo);
        lines("closings not finished", SQLCierreLotes::cierresSinTerminar);
        lines("browser article lookup", SQLCierreLotes::buscarArticulos);
        lines("packaging runs", SQLLotesEnvasados::select);
        add("packaging run insert", SQLLotesEnvasados::insert);
        add("packaging run modify", SQLLotesEnvasados::modify);
        add("packaging run delete", SQLLotesEnvasados::remove);
        lines("lot left in a warehouse", SQLConfirmarCierre::cantidadLoteAlmacen);
        lines("packaging run removed from the history", SQLConfirmarCierre::borrarEnvasado);
        // Any fixed moment will do, because the limit affects the text being prepared and no rows
        // are read.
        const QDateTime hasta(QDate(2025, 10, 1), QTime(12, 0));
        // Two flags give different statements: history or last closed lots, and a limit by closing
        // or by manufacture. The loop covers all four combinations as well as the load without a
        // limit.
        for (bool historial : {false, true}) {
            const QString de = historial ? QStringLiteral("history") : QStringLiteral("last closed lots");
            lines(de, SQLActualizarCostos::Carga(historial, 30));
            lines(de + QStringLiteral(" up to a closing"),
                  SQLActualizarCostos::CargaHasta(historial, 30, false, hasta));
            lines(de + QStringLiteral(" up to a manufacture"),
                  SQLActualizarCostos::CargaHasta(historial, 30, true, hasta));
        }
        lines("closed lot", SQLActualizarCostos::loteCerrado);
        lines("article cost", SQLActualizarCostos::actualizarPMCArticulo);
        lines("lot cost", SQLActualizarCostos::actualizarCosteLote);
        lines("sale products", SQLActualizarCostos::productosVenta);
        lines("half-written write-off removed", SQLActualizarCostos::borrarParte);
        lines("sale product cost", SQLActualizarCostosProductoVenta::actualizarArticulo);
        lines("series lookup base", SQLSeleccionSeriePartes::buscarSeries);
        lines("waste chart", SQLGraficoMermas::lotesMerma);
        lines("waste chart article", SQLGraficoMermas::articulo);

        // What the components build for their lookups and the suite's procedures.
        add("series lookup", "SELECT DISTINCT CODIGO, NOMBRE, IDSERIESDOCUMENTOS FROM SERIESDOCUMENTOS "
                             "WHERE (CODIGO LIKE :P1) AND SERIESDOCUMENTOS.Empresa = :V ORDER BY CODIGO");

        // These last texts are written out here instead of being taken from a header, so a change
        // in how a lookup or a procedure call is built has to be repeated by hand.
        add("article lookup",
            "SELECT DISTINCT A.CODIGO, A.NOMBRE, A.DOBLESTOCK, A.IDARTICULOS FROM ARTICULOS A "
            "WHERE (A.CODIGO LIKE :P1) AND A.GrupoEmpresas = :V AND A.DESCATALOGADO = 0");
        add("warehouse lookup",
            "SELECT CODIGO, NOMBRE, IDALMACENES FROM ALMACENES WHERE ALMACENES.GrupoEmpresas = :V");
        add("listing lot lookup",
            "SELECT L.NumeroLote, L.FechaCaducidad, L.IdLotes, L.ARTICULO, A.CODIGO FROM LOTES L "
            "LEFT OUTER JOIN ARTICULOS A ON (L.ARTICULO = A.IDARTICULOS) "
            "WHERE A.CODIGO >= :Desde AND A.CODIGO <= :Hasta");
        add("document number",
            "EXECUTE PROCEDURE PROBTENERNUMEROEPARTEALMACEN(:ParEmpresa, :ParSerieDocumento, "
            ":ParActualizar)");
        add("double stock", "EXECUTE PROCEDURE PRDOBLESTOCK(:PARIDEMPRESA, :PARIDARTICULO)");
    }
    // Constructing the statement is the entire check: the server resolves tables, columns and
    // procedure parameters when it prepares. Nothing is executed, so no parameter needs a value
    // and the inserts and deletes in the list change nothing. That is also why the test can open
    // withModule_ directly, though it is the master for other tests' copies.
    void moduleStatementsPrepare() {
        QFETCH(QString, sql);
        Attachment att = TestDb::connect(withModule_);
        Transaction tr(att);
        try {
            Statement st(tr, sql);
        } catch (const Error& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // Numbers are handed out one after the other per company and series,
    // following the documents already there; looking does not use one up.
    void documentNumbersFollowPerCompanyAndSeries() {
        // The last argument decides whether a number is used up. Each call commits, so the
        // sequence below is cumulative: two looks and the first taking call all give 10, and the
        // next one gives 11.
        Attachment att = demo();
        const QString next = QStringLiteral("EXECUTE PROCEDURE PROBTENERNUMEROEPARTEALMACEN(:E, :S, :A)");
        QCOMPARE(scalar(att, next, {1, 1, 0}).toInt(), 10); // series A of company 1 reached 9 in the demo
        QCOMPARE(scalar(att, next, {1, 1, 0}).toInt(), 10);
        QCOMPARE(scalar(att, next, {1, 1, 1}).toInt(), 10);
        QCOMPARE(scalar(att, next, {1, 1, 1}).toInt(), 11);
        QCOMPARE(scalar(att, next, {1, 2, 1}).toInt(), 3); // MER has its own count
        QCOMPARE(scalar(att, next, {2, 4, 1}).toInt(), 1); // so has company 2
        QCOMPARE(scalar(att, next, {2, 4, 1}).toInt(), 2);
        // The numbers drawn for the other series and for company 2 left this count alone, so it
        // goes on from 11 to 12.
        QCOMPARE(scalar(att, next, {1, 1, 1}).toInt(), 12);

        // A document stored without number takes the next one; one stored with
        // a number of its own moves the count past it.
        exec(att, QStringLiteral(
                      "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, TIPOMOVIMIENTO, "
                      "FECHAPARTE, ALMACEN) VALUES (100, 1, 1, 'E', 'NOW', 1)"));
        QCOMPARE(
            scalar(att, QStringLiteral("SELECT NUMERO FROM PARTEALMACEN WHERE IDPARTEALMACEN = 100")).toInt(),
            13);
        // The count stood at 13. Storing a document with number 50 must lift it, or the numbers
        // from 14 on would run into 50 later.
        exec(att,
             QStringLiteral("INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, "
                            "TIPOMOVIMIENTO, FECHAPARTE, ALMACEN) VALUES (101, 1, 1, 50, 'E', 'NOW', 1)"));
        // The first number after the stored 50, not the 14 that the earlier count would give.
        QCOMPARE(scalar(att, next, {1, 1, 1}).toInt(), 51);
    }

    // Series 1 belongs to company 1 and series 4 to company 2, so the first two rows pair each
    // with the wrong company. The columns are QVariant because the last row has to pass NULL.
    void noNumberOutsideTheCompanysSeries_data() {
        QTest::addColumn<QVariant>("company");
        QTest::addColumn<QVariant>("series");
        QTest::newRow("series of another company") << QVariant(1) << QVariant(4);
        QTest::newRow("company without that series") << QVariant(2) << QVariant(1);
        QTest::newRow("unknown series") << QVariant(1) << QVariant(999);
        QTest::newRow("no series") << QVariant(1) << QVariant();
    }
    void noNumberOutsideTheCompanysSeries() {
        QFETCH(QVariant, company);
        QFETCH(QVariant, series);
        Attachment att = demo();
        // Asks with 1 as the last argument, so that a number would really be taken if the pair
        // were accepted.
        const QVariantList r =
            row(att, QStringLiteral("EXECUTE PROCEDURE PROBTENERNUMEROEPARTEALMACEN(:E, :S, 1)"),
                {company, series});
        // The procedure still returns its one output, with NULL in it. Checking the size first
        // separates that answer from no answer at all.
        QCOMPARE(r.size(), 1);
        QVERIFY(!r.first().isValid());
        // A refused request must not leave a counter row behind. The demo's documents have created
        // none either, since the table is expected to be completely empty.
        QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM CONTADORESPARTEALMACEN")).toInt(), 0);
    }

    // A new line books its movement and moves the stock of its warehouse in the
    // direction of its document's type, by its quantity in each unit.
    void newLineBooksMovementAndStock_data() {
        // The change is the signed effect on stock, while q1 and q2 are entered as positive
        // numbers: the document type alone gives the direction. The three incoming types book
        // movement types 1 to 3, the three outgoing ones 11 to 13.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("article");
        QTest::addColumn<int>("warehouse");
        QTest::addColumn<double>("q1");
        QTest::addColumn<double>("q2");
        QTest::addColumn<int>("movementType");
        QTest::addColumn<QList<double>>("change");
        QTest::newRow("incoming, single stock") << "E" << 43 << 1 << 10.0 << 0.0 << 1 << QList<double>{10, 0};
        QTest::newRow("incoming, double stock")
            << "EF" << 1 << 2 << 3.0 << 25.5 << 2 << QList<double>{3, 25.5};
        QTest::newRow("incoming transfer") << "ET" << 1 << 3 << 2.0 << 17.0 << 3 << QList<double>{2, 17};
        QTest::newRow("outgoing, single stock") << "S" << 43 << 1 << 5.0 << 0.0 << 11 << QList<double>{-5, 0};
        QTest::newRow("outgoing, double stock")
            << "SC" << 40 << 1 << 2.0 << 23.0 << 12 << QList<double>{-2, -23};
        QTest::newRow("outgoing transfer") << "ST" << 1 << 2 << 4.0 << 34.0 << 13 << QList<double>{-4, -34};
        // A movement is still booked for this article, and only its stock stays as it was.
        QTest::newRow("article without stock") << "S" << 30 << 1 << 1.0 << 0.0 << 11 << QList<double>{0, 0};
        // There is no stock row for this pair at first, so articleStock reads zeros before the
        // line and the new row afterwards.
        QTest::newRow("first stock in the warehouse")
            << "E" << 22 << 2 << 50.0 << 0.0 << 1 << QList<double>{50, 0};
    }
    void newLineBooksMovementAndStock() {
        QFETCH(QString, type);
        QFETCH(int, article);
        QFETCH(int, warehouse);
        QFETCH(double, q1);
        QFETCH(double, q2);
        QFETCH(int, movementType);
        QFETCH(QList<double>, change);
        Attachment att = demo();
        // Read before the line is added, so the test depends on the change and not on the demo's
        // absolute stock.
        const QList<double> before = articleStock(att, article, warehouse);
        addDocumentLine(att, type, warehouse, article, q1, q2);

        const QVariant movement = scalar(
            att, QStringLiteral(
                     "SELECT MOVIMIENTOALMACEN FROM LINEASPARTEALMACEN WHERE IDLINEASPARTEALMACEN = 100"));
        QVERIFY(movement.isValid());
        const QVariantList m =
            row(att,
                QStringLiteral("SELECT ARTICULO, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, "
                               "TIPOMOVIMIENTO, EMPRESA, FECHAMOVIMIENTO FROM MOVIMIENTOSALMACEN "
                               "WHERE IDMOVIMIENTOSALMACEN = :M"),
                {movement});
        // Seven columns must be there before the indexed reads below; a line pointing to a
        // movement that does not exist would give an empty list.
        QCOMPARE(m.size(), 7);
        QCOMPARE(m[0].toInt(), article);
        QCOMPARE(m[1].toInt(), warehouse);
        // The movement keeps the quantities unsigned, as entered on the line. The minus of an
        // outgoing line appears in the stock and not here.
        COMPARE_AMOUNTS((QList<double>{m[2].toDouble(), m[3].toDouble()}), (QList<double>{q1, q2}));
        QCOMPARE(m[4].toInt(), movementType);
        QCOMPARE(m[5].toInt(), 1);
        // The movement carries the date of the document and not the moment of the insert, so a
        // document entered late still falls on its own day.
        QCOMPARE(m[6].toDateTime(), QDateTime(QDate(2025, 10, 6), QTime(9, 30)));
        COMPARE_AMOUNTS(articleStock(att, article, warehouse) - before, change);
    }

    // After the changes a client makes to a stored outgoing line of 2 pieces and
    // 17 kilos of ham in warehouse 2, the stock of ham in warehouses 2 and 3 and
    // of shoulder in warehouse 2 differs from before the line by exactly what the
    // line now says.
    void lineChangesKeepStockInStep_data() {
        // The expected values are differences from before the line existed, not from before the
        // change. Raising the line from 2 to 3 pieces therefore expects -3, and a trigger that
        // booked the new quantity without taking back the old one would show -5.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<double>>("expected"); // ham in 2, ham in 3, shoulder in 2; both units each
        QTest::addColumn<bool>("movementKept");
        const QString line = QStringLiteral(" WHERE IDLINEASPARTEALMACEN = :LINE");
        QTest::newRow("remarks edited") << "UPDATE LINEASPARTEALMACEN SET OBSERVACIONES = 'Revisado'" + line
                                        << QList<double>{-2, -17, 0, 0, 0, 0} << true;
        // Imitates a client that writes the line back with its movement field empty. The line has
        // to find its way back to the same movement instead of losing it or booking a second one.
        QTest::newRow("written back without its movement")
            << "UPDATE LINEASPARTEALMACEN SET MOVIMIENTOALMACEN = NULL, CANTIDADSTOCK2 = 17" + line
            << QList<double>{-2, -17, 0, 0, 0, 0} << true;
        QTest::newRow("quantity raised")
            << "UPDATE LINEASPARTEALMACEN SET CANTIDADSTOCK1 = 3, CANTIDADSTOCK2 = 25.5" + line
            << QList<double>{-3, -25.5, 0, 0, 0, 0} << true;
        QTest::newRow("quantity cleared")
            << "UPDATE LINEASPARTEALMACEN SET CANTIDADSTOCK1 = 0, CANTIDADSTOCK2 = 0" + line
            << QList<double>{0, 0, 0, 0, 0, 0} << true;
        // Warehouse 2 gets its 2 pieces and 17 kilos back, and warehouse 3 gives them up instead.
        QTest::newRow("moved to another warehouse") << "UPDATE LINEASPARTEALMACEN SET ALMACEN = 3" + line
                                                    << QList<double>{0, 0, -2, -17, 0, 0} << true;
        // Article 2 takes over the whole withdrawal, and the ham is back where it was before the
        // line.
        QTest::newRow("article changed") << "UPDATE LINEASPARTEALMACEN SET ARTICULO = 2" + line
                                         << QList<double>{0, 0, 0, 0, -2, -17} << true;
        QTest::newRow("line deleted")
            << "DELETE FROM LINEASPARTEALMACEN" + line << QList<double>{0, 0, 0, 0, 0, 0} << false;
        // Deletes the parent, so the line, its movement and the stock must follow without a
        // statement of their own.
        QTest::newRow("document deleted")
            << QStringLiteral("DELETE FROM PARTEALMACEN WHERE IDPARTEALMACEN = (SELECT PARTEALMACEN FROM "
                              "LINEASPARTEALMACEN WHERE IDLINEASPARTEALMACEN = :LINE)")
            << QList<double>{0, 0, 0, 0, 0, 0} << false;
    }
    void lineChangesKeepStockInStep() {
        QFETCH(QString, change);
        QFETCH(QList<double>, expected);
        QFETCH(bool, movementKept);
        Attachment att = demo();
        // The + here appends lists, giving six numbers in the order of the expected column. The
        // subtraction below then works position by position.
        const auto stock = [&] {
            return articleStock(att, 1, 2) + articleStock(att, 1, 3) + articleStock(att, 2, 2);
        };
        const QList<double> before = stock();
        addDocumentLine(att, QStringLiteral("S"), 2, 1, 2, 17);
        // Remembered before the change, because after a deletion there is no line left to read it
        // from.
        const QVariant movement = scalar(
            att, QStringLiteral(
                     "SELECT MOVIMIENTOALMACEN FROM LINEASPARTEALMACEN WHERE IDLINEASPARTEALMACEN = 100"));

        exec(att, change, {100});
        COMPARE_AMOUNTS(stock() - before, expected);
        // One joined query covers three points: the line still has the remembered movement, that
        // movement exists, and article, warehouse and both quantities agree. Any mismatch,
        // including a NULL on either side, makes the count 0.
        if (movementKept) {
            // Still the same movement, and it says what the line says.
            QCOMPARE(scalar(att,
                            QStringLiteral(
                                "SELECT COUNT(*) FROM LINEASPARTEALMACEN L "
                                "JOIN MOVIMIENTOSALMACEN M ON (M.IDMOVIMIENTOSALMACEN = L.MOVIMIENTOALMACEN) "
                                "WHERE L.IDLINEASPARTEALMACEN = 100 AND M.IDMOVIMIENTOSALMACEN = :M "
                                "AND M.ARTICULO = L.ARTICULO AND M.ALMACEN = L.ALMACEN "
                                "AND M.CANTIDADSTOCK1 = L.CANTIDADSTOCK1 "
                                "AND M.CANTIDADSTOCK2 = L.CANTIDADSTOCK2"),
                            {movement})
                         .toInt(),
                     1);
        } else {
            // After a deletion the movement itself must be gone and not merely unlinked, or it
            // would still count in the sums that demoStockFollowsItsDocuments compares.
            QCOMPARE(scalar(att,
                            QStringLiteral(
                                "SELECT COUNT(*) FROM MOVIMIENTOSALMACEN WHERE IDMOVIMIENTOSALMACEN = :M"),
                            {movement})
                         .toInt(),
                     0);
        }
    }

    // A lot line moves the stock of its lot in its line's warehouse, in the
    // line's direction, and follows the line's changes. Lot 2 has stock in
    // warehouses 2 and 3, lot 6 only in 3; the line is in warehouse 2.
    void lotLinesMoveLotStock_data() {
        // Expected amounts cover two warehouses, so that a move shows on both sides: pieces and
        // kilos in warehouse 2, then the same in warehouse 3. As above, they are differences from
        // before the document.
        QTest::addColumn<QString>("document"); // a warehouse-document type, or "AV" for a delivery note
        QTest::addColumn<int>("lot");
        QTest::addColumn<double>("q1");
        QTest::addColumn<double>("q2");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QList<double>>("expected"); // the lot in warehouse 2, then in 3
        QTest::newRow("outgoing line takes from its lot")
            << "S" << 2 << 1.0 << 8.6 << "" << QList<double>{-1, -8.6, 0, 0};
        QTest::newRow("incoming line adds to its lot")
            << "EF" << 2 << 4.0 << 30.0 << "" << QList<double>{4, 30, 0, 0};
        // Lot 6 has no row in warehouse 2, so the incoming line has to create it; lotStock reads
        // zeros for the time before.
        QTest::newRow("incoming lot new to the warehouse")
            << "E" << 6 << 10.0 << 16.0 << "" << QList<double>{10, 16, 0, 0};
        // From 1 to 2 pieces the stock must end 2 below the start. Adding the new quantity to the
        // old effect would give -3.
        QTest::newRow("lot quantity changed")
            << "S" << 2 << 1.0 << 8.6
            << "UPDATE LOTESLINEAPARTEALMACEN SET CANTIDADPEDIDASTOCK1 = 2, CANTIDADPEDIDASTOCK2 = 17.2 "
               "WHERE LINEAPARTEALMACEN = :LINE"
            << QList<double>{-2, -17.2, 0, 0};
        QTest::newRow("lot line removed")
            << "S" << 2 << 1.0 << 8.6 << "DELETE FROM LOTESLINEAPARTEALMACEN WHERE LINEAPARTEALMACEN = :LINE"
            << QList<double>{0, 0, 0, 0};
        QTest::newRow("line deleted with its lots")
            << "S" << 2 << 1.0 << 8.6 << "DELETE FROM LINEASPARTEALMACEN WHERE IDLINEASPARTEALMACEN = :LINE"
            << QList<double>{0, 0, 0, 0};
        QTest::newRow("document deleted with its lots")
            << "S" << 2 << 1.0 << 8.6 << "DELETE FROM PARTEALMACEN WHERE IDPARTEALMACEN = :LINE"
            << QList<double>{0, 0, 0, 0};
        // Just the document line is updated, and the rows with its lots stay untouched. The lot's
        // stock still has to move along, because its warehouse is taken from the line.
        QTest::newRow("line moved to another warehouse")
            << "S" << 2 << 1.0 << 8.6
            << "UPDATE LINEASPARTEALMACEN SET ALMACEN = 3 WHERE IDLINEASPARTEALMACEN = :LINE"
            << QList<double>{0, 0, -1, -8.6};
        QTest::newRow("sold on a delivery note")
            << "AV" << 2 << 1.0 << 8.6 << "" << QList<double>{-1, -8.6, 0, 0};
        // Delivery notes book sales as outgoing, so a negative quantity comes back as an increase:
        // -1 sold is +1 in stock.
        QTest::newRow("returned on a delivery note")
            << "AV" << 2 << -1.0 << -8.6 << "" << QList<double>{1, 8.6, 0, 0};
        QTest::newRow("delivery-note line deleted")
            << "AV" << 2 << 1.0 << 8.6 << "DELETE FROM LINEASALBARANVENTA WHERE IDLINEASALBARANVENTA = :LINE"
            << QList<double>{0, 0, 0, 0};
        QTest::newRow("delivery note deleted")
            << "AV" << 2 << 1.0 << 8.6 << "DELETE FROM ALBARANESVENTA WHERE IDALBARANESVENTA = :LINE"
            << QList<double>{0, 0, 0, 0};
    }
    // Stock before, document with its lot, the optional change and then the difference: both kinds
    // of document pass through the same steps, and only the tables differ.
    void lotLinesMoveLotStock() {
        QFETCH(QString, document);
        QFETCH(int, lot);
        QFETCH(double, q1);
        QFETCH(double, q2);
        QFETCH(QString, then);
        QFETCH(QList<double>, expected);
        Attachment att = demo();
        const auto stock = [&] { return lotStock(att, lot, 2) + lotStock(att, lot, 3); };
        const QList<double> before = stock();
        // The line is booked for the article that the lot belongs to, so line and lot agree
        // whichever lot a row names.
        const int article =
            scalar(att, QStringLiteral("SELECT ARTICULO FROM LOTES WHERE IDLOTES = :L"), {lot}).toInt();
        // Document and line both get id 100, so ":LINE" names either.
        if (document == u"AV") {
            // The line comes first and its lot row second, since the lot row refers to the line
            // and takes warehouse and direction from it.
            addDeliveryNoteLine(att, article, q1, q2);
            exec(att,
                 QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, "
                                "CANTIDADPEDIDASTOCK2) VALUES (:L, 100, :Q1, :Q2)"),
                 {lot, q1, q2});
        } else {
            addDocumentLine(att, document, 2, article, q1, q2);
            exec(att,
                 QStringLiteral(
                     "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
                     "CANTIDADPEDIDASTOCK2) VALUES (:L, 100, :Q1, :Q2)"),
                 {lot, q1, q2});
        }
        // An empty text stands for a row that checks the insert alone.
        if (!then.isEmpty()) exec(att, then, {100});
        COMPARE_AMOUNTS(stock() - before, expected);
    }

    // Company and article are answered separately, so the rows cover all four combinations. An
    // unknown id answers 0 on its own side and leaves the other answer as it is.
    void doubleStock_data() {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("article");
        QTest::addColumn<int>("forCompany");
        QTest::addColumn<int>("forArticle");
        QTest::newRow("double-stock company and article") << 1 << 1 << 1 << 1;
        QTest::newRow("single-stock article") << 1 << 10 << 1 << 0;
        QTest::newRow("single-stock company") << 2 << 1 << 0 << 1;
        QTest::newRow("neither") << 2 << 43 << 0 << 0;
        QTest::newRow("unknown article") << 1 << 999 << 1 << 0;
        QTest::newRow("unknown company") << 99 << 11 << 0 << 1;
    }
    void doubleStock() {
        QFETCH(int, company);
        QFETCH(int, article);
        QFETCH(int, forCompany);
        QFETCH(int, forArticle);
        Attachment att = demo();
        const QVariantList r =
            row(att, QStringLiteral("EXECUTE PROCEDURE PRDOBLESTOCK(:PARIDEMPRESA, :PARIDARTICULO)"),
                {company, article});
        // Two outputs are needed before the reads by index. The first is the company's answer and
        // the second the article's.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].toInt(), forCompany);
        QCOMPARE(r[1].toInt(), forArticle);
    }

    // A delivery-note line through the three procedures the module's dataset
    // calls: stock, lot stock, movement and the note's totals follow each step.
    void deliveryNoteLineProcedures() {
        Attachment att = demo();
        // There are 23 parameters bound by position, so the long value lists below must keep
        // exactly this order. The last one puts off the recalculation of the note's totals.
        const QString insert = QStringLiteral("EXECUTE PROCEDURE PRINSERTARLINEAALBARANVENTA(:ID, :ALBARAN, "
                                              ":NUMERO, :ARTICULO, :NOMBRE, :ALMACEN, "
                                              ":FORMATO, :C1, :C2, :S1, :S2, :PRECIO, :D1, :D2, :IMPORTEDTO, "
                                              ":IVA, :PIVA, :PRECARGO, :IMPORTE, :LOTES, "
                                              ":SERIES, :OBS, :SINRECALCULAR)");
        // Differs from the insert in two places: it has neither the lot list nor the switch for
        // the totals, which leaves 21 parameters. A value list copied from the insert would shift
        // everything after the amount.
        const QString edit = QStringLiteral("EXECUTE PROCEDURE PREDITARLINEAALBARANVENTA(:ID, :ALBARAN, "
                                            ":NUMERO, :ARTICULO, :NOMBRE, :ALMACEN, "
                                            ":FORMATO, :C1, :C2, :S1, :S2, :PRECIO, :D1, :D2, :IMPORTEDTO, "
                                            ":IVA, :PIVA, :PRECARGO, :IMPORTE, :SERIES, "
                                            ":OBS)");
        const QString base =
            QStringLiteral("SELECT BASEIMPONIBLE FROM ALBARANESVENTA WHERE IDALBARANESVENTA = 4");
        // An invalid QVariant is sent as NULL, the way a caller leaves a value for the procedure
        // to work out.
        const QVariant null;
        // These starting figures stay untouched to the end of the test. The later checks measure
        // against them and not against the previous step, and the deletion has to bring both
        // stocks back to them.
        const QList<double> sliced = articleStock(att, 10, 3), lot = lotStock(att, 2, 3);
        const double baseBefore = scalar(att, base).toDouble();

        // The id a client reads from the generator without incrementing it is taken: a new one is drawn.
        const int stale =
            scalar(att, QStringLiteral("SELECT GEN_ID(GENIDLINEASALBARANVENTA, 0) FROM RDB$DATABASE"))
                .toInt();
        const int id =
            scalar(att, insert, {stale, 4,    null, 10,  null, 3, 2,    30,   0,    30,
                                 0,     2.0,  10.0, 0.0, null, 2, null, null, null, QStringLiteral("JC-2402"),
                                 null,  null, 0})
                .toInt();
        // The procedure returns the id it really used, and all later steps need that one instead
        // of the id passed in.
        QVERIFY(id > stale);
        const QVariantList line =
            row(att,
                QStringLiteral("SELECT NUMEROLINEA, NOMBREARTICULO, PORCENTAJEIVA, IMPORTEDESCUENTOS, "
                               "IMPORTE, LOTESASOCIADOS, MOVIMIENTOALMACEN FROM LINEASALBARANVENTA "
                               "WHERE IDLINEASALBARANVENTA = :ID"),
                {id});
        QCOMPARE(line.size(), 7);
        // The line number and the name were passed as NULL. The procedure numbers the line within
        // note 4 and takes the name from the article.
        QCOMPARE(line[0].toInt(), 4);
        QCOMPARE(line[1].toString(), QStringLiteral("Jamón de cebo loncheado, sobre 100 g"));
        // The tax rate is 10 %. Thirty units at 2.0 make 60, the 10 % discount takes 6 off, and 54
        // remain as the line's amount, which is also what the note's tax base has to grow by.
        COMPARE_AMOUNTS((QList<double>{line[2].toDouble(), line[3].toDouble(), line[4].toDouble()}),
                        (QList<double>{10, 6, 54}));
        QCOMPARE(line[5].toString(), QStringLiteral("JC-2402"));
        // Kept to show later that editing reuses this movement and that deleting removes it.
        const QVariant movement = line[6];
        QCOMPARE(scalar(att,
                        QStringLiteral(
                            "SELECT TIPOMOVIMIENTO FROM MOVIMIENTOSALMACEN WHERE IDMOVIMIENTOSALMACEN = :M"),
                        {movement})
                     .toInt(),
                 20);
        COMPARE_AMOUNTS(articleStock(att, 10, 3) - sliced, (QList<double>{-30, 0}));
        COMPARE_AMOUNTS((QList<double>{scalar(att, base).toDouble() - baseBefore}), (QList<double>{54}));

        // Editing recomputes what is passed empty and keeps the lot list, which
        // the module writes on its own.
        exec(att, edit,
             {id,
              4,
              4,
              10,
              QStringLiteral("Jamón loncheado, oferta"),
              3,
              2,
              50,
              0,
              50,
              0,
              2.0,
              10.0,
              0.0,
              null,
              2,
              null,
              null,
              null,
              null,
              QStringLiteral("Oferta de lanzamiento")});
        QCOMPARE(
            row(att,
                QStringLiteral(
                    "SELECT NOMBREARTICULO, LOTESASOCIADOS, MOVIMIENTOALMACEN FROM LINEASALBARANVENTA "
                    "WHERE IDLINEASALBARANVENTA = :ID"),
                {id}),
            (QVariantList{QStringLiteral("Jamón loncheado, oferta"), QStringLiteral("JC-2402"), movement}));
        // Measured from the start, so -50 shows that the edit replaced the earlier withdrawal of
        // 30; booking it on top would give -80.
        COMPARE_AMOUNTS(articleStock(att, 10, 3) - sliced, (QList<double>{-50, 0}));
        COMPARE_AMOUNTS((QList<double>{scalar(att, base).toDouble() - baseBefore}), (QList<double>{90}));

        // Deleting takes the line's lots, movement and stock with it.
        exec(att,
             QStringLiteral("INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK2) "
                            "VALUES (2, :ID, 5)"),
             {id});
        // The lot's stock falls by the 5 kilos of this row alone. Storing and editing the line
        // with JC-2402 in its text list had not touched it, since the text is separate from the
        // rows that move lot stock.
        COMPARE_AMOUNTS(lotStock(att, 2, 3) - lot, (QList<double>{0, -5}));
        exec(att, QStringLiteral("EXECUTE PROCEDURE PRBORRARLINEAALBARANVENTA (:ID)"), {id});
        QCOMPARE(
            scalar(att,
                   QStringLiteral("SELECT COUNT(*) FROM LINEASALBARANVENTA WHERE IDLINEASALBARANVENTA = :ID"),
                   {id})
                .toInt(),
            0);
        QCOMPARE(
            scalar(att,
                   QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOSALMACEN WHERE IDMOVIMIENTOSALMACEN = :M"),
                   {movement})
                .toInt(),
            0);
        // Compared with the starting figures themselves, so nothing of the insert, the edit or the
        // lot row may remain.
        COMPARE_AMOUNTS(articleStock(att, 10, 3), sliced);
        COMPARE_AMOUNTS(lotStock(att, 2, 3), lot);
        COMPARE_AMOUNTS((QList<double>{scalar(att, base).toDouble()}), (QList<double>{baseBefore}));
        // There is no check after this call because an exception would fail the test by itself.
        exec(att, QStringLiteral("EXECUTE PROCEDURE PRBORRARLINEAALBARANVENTA (:ID)"),
             {id}); // already gone: nothing to do

        // A line that is no longer there cannot be edited, and a caller may put
        // off the totals until its last line.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 exec(att, edit, {id,  4,   4,   10,   null, 3,    2,    1,    0,    1,   0,
                                                  2.0, 0.0, 0.0, null, 2,    null, null, null, null, null}));
        // The last argument, 1, holds the totals back. The line is worth 10 * 2.0 = 20, yet the
        // note's base must still be the one from the start.
        scalar(att, insert, {null, 4,   null, 10, null, 3,    2,    10,   0,    10,   0, 2.0,
                             0.0,  0.0, null, 2,  null, null, null, null, null, null, 1});
        COMPARE_AMOUNTS((QList<double>{scalar(att, base).toDouble()}), (QList<double>{baseBefore}));
    }

    // The halves are chosen with care: 0.125 and 1234.5 are exact in binary, so they test the
    // rounding rule and not a representation error. Rounding to the even digit would give 0.12 and
    // 1234, and adding a half and rounding down would turn -0.125 into -0.12.
    void fixedPoint_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("a third of waste") << QVariant(10.0 * 100 / 300) << 2 << QVariant(3.33);
        QTest::newRow("half up") << QVariant(0.125) << 2 << QVariant(0.13);
        QTest::newRow("half away from zero below it") << QVariant(-0.125) << 2 << QVariant(-0.13);
        QTest::newRow("to whole units") << QVariant(1234.5) << 0 << QVariant(1235.0);
        QTest::newRow("fewer places than asked") << QVariant(2.5) << 4 << QVariant(2.5);
        QTest::newRow("no value") << QVariant() << 2 << QVariant();
    }
    void fixedPoint() {
        QFETCH(QVariant, value);
        QFETCH(int, places);
        QFETCH(QVariant, expected);
        Attachment att = demo();
        const QVariant v =
            scalar(att, QStringLiteral("SELECT F_FIXEDPOINT(:V, :N) FROM RDB$DATABASE"), {value, places});
        QCOMPARE(v.isValid(), expected.isValid());
        if (expected.isValid())
            COMPARE_AMOUNTS((QList<double>{v.toDouble()}), (QList<double>{expected.toDouble()}));
    }

    // What f_StrBlob makes of the lot numbers is what the line's LOTESASOCIADOS then holds.
    void strBlobStoresLotList_data() {
        QTest::addColumn<QVariant>("lots");
        QStringList many;
        // Seven hundred numbers of seven characters with a blank between them make 700 * 7 + 699 =
        // 5599 characters, which shows whether a long list arrives without being cut.
        for (int i = 1; i <= 700; ++i)
            many << QStringLiteral("JC-%1").arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("two lots") << QVariant(QStringLiteral("JC-2402 JC-2501"));
        QTest::newRow("a long list") << QVariant(many.join(u' '));
        // Accented letters take one byte each in the database's ISO8859_1 and two in UTF-8, so a
        // missing conversion or a length counted in the wrong encoding would show here.
        QTest::newRow("accented") << QVariant(QStringLiteral("Añada-2024 Señorío-7"));
        QTest::newRow("none") << QVariant();
    }
    void strBlobStoresLotList() {
        QFETCH(QVariant, lots);
        Attachment att = demo();
        exec(att,
             QStringLiteral("UPDATE LineasParteAlmacen SET LOTESASOCIADOS = f_StrBlob(:Lotes) "
                            "WHERE IdLineasParteAlmacen = :Linea"),
             {lots, 29});
        // Compares the QVariants themselves, so the row without lots expects a value that is
        // absent and not an empty string.
        QCOMPARE(
            scalar(att, QStringLiteral(
                            "SELECT LOTESASOCIADOS FROM LINEASPARTEALMACEN WHERE IDLINEASPARTEALMACEN = 29")),
            lots);
    }
};

// Starts the tests with a core application and no display, so they also run on a machine without a
// screen. The moc include after it is needed because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestSuiteSchema)
#include "tst_suite_schema.moc"
