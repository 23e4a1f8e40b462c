// The Firebird client layer against real databases: the embedded engine for
// local files and, where a server listens, the same paths through localhost.
#include "TestDb.h"
#include "fb/Attachment.h"
#include "fb/Client.h"
#include "fb/Error.h"
#include "fb/NamedParams.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QScopeGuard>
#include <QtTest>
#include <ctime>
#include <ibase.h>
#include <memory>

using namespace fb;

namespace {
// The tests build on these three rows: IDs 1 to 3 have a V and leave the other columns NULL. The
// double-quoted values are string literals because the database speaks dialect 1, where DATE also
// carries a time of day.
QStringList schema() {
    return {
        QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, D DOUBLE PRECISION, "
            "F FLOAT, N NUMERIC(9,2), N4 NUMERIC(4,2), C CHAR(5), V VARCHAR(40), TS DATE, "
            "BT BLOB SUB_TYPE 1, BB BLOB SUB_TYPE 0)"),
        QStringLiteral("INSERT INTO T (ID, V) VALUES (1, \"one\")"),
        QStringLiteral("INSERT INTO T (ID, V) VALUES (2, \"two\")"),
        QStringLiteral("INSERT INTO T (ID, V) VALUES (3, \"three\")"),
    };
}

// Runs in a transaction of its own, so it sees what earlier calls have committed. An invalid
// QVariant comes back both for a NULL and for a query without rows, so a test that expects NULL
// must be sure the row exists.
QVariant scalar(Attachment& att, const QString& sql, const std::vector<QVariant>& params = {}) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute(tr, params);
    QVariant v;
    // The value is taken before the close and the commit, because reading a blob column needs the
    // transaction still active.
    if (st.fetch()) v = st.value(0);
    st.close();
    tr.commit();
    return v;
}

// Commits at once so that a later scalar() can see the change. When execute() throws, the commit
// is not reached and the error goes on to the caller.
void exec(Attachment& att, const QString& sql, const std::vector<QVariant>& params = {}) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute(tr, params);
    tr.commit();
}
} // namespace

// One TestDb serves the whole class, and the database tests ask it for a path of their own before
// connecting. Those that must hold on both routes take their rows from routes() and the path from
// databaseFor(); the others go straight to the embedded engine.
class TestFb : public QObject {
    Q_OBJECT
    TestDb db{schema()};

    // Both routes to a database: the embedded engine, and the server when one listens. Without a server the
    // row is marked skipped and the path is empty: the caller returns at once.
    QString databaseFor(const QString& route) {
        if (route == u"embedded") return db.fresh();
        const QString s = db.freshOnServer();
        // The function is called directly because the QSKIP macro contains a bare return, which
        // does not compile in a function returning QString. qSkip itself just records the skip and
        // comes back, hence the empty path for the caller.
        if (s.isEmpty()) QTest::qSkip("no Firebird server on localhost:3050", __FILE__, __LINE__);
        return s;
    }
    // Declared outside the slots section so that Qt Test does not run it as a test. The _data
    // slots call it to give their test one row per route.
    void routes() {
        QTest::addColumn<QString>("route");
        QTest::newRow("embedded") << QStringLiteral("embedded");
        QTest::newRow("server") << QStringLiteral("server");
    }

private slots:
    void namedParams_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        // One name is kept per placeholder, in order of appearance and with its own spelling, so
        // :X and :x give two entries and need two values.
        QTest::newRow("repeated") << "WHERE A = :X OR B = :x"
                                  << "WHERE A = ? OR B = ?" << QStringList{"X", "x"};
        QTest::newRow("in single quotes") << "SELECT ':A' FROM T WHERE B = :B"
                                          << "SELECT ':A' FROM T WHERE B = ?" << QStringList{"B"};
        // In dialect 1 double quotes enclose text, so a colon inside them is not a parameter.
        QTest::newRow("in double quotes") << "WHERE C = \":NOT\" AND D=:D"
                                          << "WHERE C = \":NOT\" AND D=?" << QStringList{"D"};
        // The doubled quote must not end the literal: if it did, :x would be taken as a parameter
        // and the names would be x and Y.
        QTest::newRow("doubled quote") << "WHERE C = 'it''s :x' AND D = :Y"
                                       << "WHERE C = 'it''s :x' AND D = ?" << QStringList{"Y"};
        // The newline ends the comment, so :A stays as written while :B on the next line is
        // replaced.
        QTest::newRow("line comment") << "SELECT 1 -- :A\nFROM T WHERE :B = 1"
                                      << "SELECT 1 -- :A\nFROM T WHERE ? = 1" << QStringList{"B"};
        QTest::newRow("block comment") << "/* :A */ SELECT :OLD_ID"
                                       << "/* :A */ SELECT ?" << QStringList{"OLD_ID"};
        // A second colon right after the first cancels the parameter; otherwise INTEGER would be
        // taken for a name.
        QTest::newRow("double colon") << "SELECT A::INTEGER, :P"
                                      << "SELECT A::INTEGER, ?" << QStringList{"P"};
        // The quotes are dropped from the name, while its space and capitals are kept.
        QTest::newRow("quoted name") << "WHERE A = :\"Mixed Name\""
                                     << "WHERE A = ?" << QStringList{"Mixed Name"};
        // Without a closing quote the rest of the text counts as literal: the SQL comes back
        // unchanged and with no names.
        QTest::newRow("unterminated literal") << "WHERE A = ':X"
                                              << "WHERE A = ':X" << QStringList{};
    }
    void namedParams() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const ParsedSql p = parseNamedParams(sql);
        QCOMPARE(p.sql, expected);
        QCOMPARE(p.names, names);
    }

    void dialectOneStringLiterals_data() { routes(); }
    void dialectOneStringLiterals() {
        QFETCH(QString, route);
        const QString path = databaseFor(route);
        if (path.isEmpty()) return; // skipped: no server
        Attachment att = TestDb::connect(path);
        // In dialect 3 "two" would be a column name and the query would fail, so finding the row
        // shows that the connection uses dialect 1.
        QCOMPARE(scalar(att, QStringLiteral("SELECT V FROM T WHERE V = \"two\"")).toString(),
                 QStringLiteral("two"));
        // A date written as text in double quotes is a date in dialect 1 (month/day/year).
        exec(att, QStringLiteral("UPDATE T SET TS = \"12/1/2022 10:30:00\" WHERE ID = 1"));
        // Read day first, the same text would be 12 January instead of 1 December.
        QCOMPARE(scalar(att, QStringLiteral("SELECT TS FROM T WHERE ID = 1")).toDateTime(),
                 QDateTime(QDate(2022, 12, 1), QTime(10, 30)));
    }

    void typesRoundTrip_data() { routes(); }
    void typesRoundTrip() {
        QFETCH(QString, route);
        const QString path = databaseFor(route);
        if (path.isEmpty()) return; // skipped: no server
        Attachment att = TestDb::connect(path);
        // The last millisecond of the day: any rounding up on the way would show as 6 March.
        const QDateTime ts(QDate(2021, 3, 5), QTime(23, 59, 59, 999));
        // Values are matched to the names by position, so -12 goes to :S and the final 1 to :ID.
        // 0.5 has an exact binary form and survives the single-precision F column unchanged.
        exec(att,
             QStringLiteral("UPDATE T SET S = :S, I = :I, D = :D, F = :F, N = :N, N4 = :N4, C = :C, TS = :TS "
                            "WHERE ID = :ID"),
             {-12, 2000000000, 1234.5678, 0.5, 12345.67, -12.34, QStringLiteral("ab"), ts, 1});
        Transaction tr(att);
        Statement st(tr, QStringLiteral("SELECT S, I, D, F, N, N4, C, TS FROM T WHERE ID = 1"));
        st.execute(tr);
        QVERIFY(st.fetch());
        QCOMPARE(st.value(0), QVariant(-12));
        QCOMPARE(st.value(1), QVariant(2000000000));
        QCOMPARE(st.value(2).toDouble(), 1234.5678);
        QCOMPARE(st.value(3).toDouble(), 0.5);
        QCOMPARE(st.value(4).toDouble(), 12345.67); // NUMERIC(9,2) arrives as a double in dialect 1
        QCOMPARE(st.value(5).toDouble(), -12.34);   // a scaled SMALLINT
        QCOMPARE(st.value(6).toString(), QStringLiteral("ab")); // CHAR without its padding
        QCOMPARE(st.value(7).toDateTime(), ts);
        QCOMPARE(st.outputs()[6].kind, SqlKind::Text);
        QCOMPARE(st.outputs()[7].kind, SqlKind::Timestamp); // DATE is a timestamp in dialect 1
    }

    // Timestamps on the days the clocks change, read back as the same local values they were written as,
    // in a zone that has those days (the machine's may not); and the zone the user set is kept.
    void timestampsOnClockChanges() {
        const QByteArray antes = qgetenv("TZ");
        // An unset TZ and an empty one both read as empty, so the difference is noted here to put
        // back the right one.
        const bool habia = qEnvironmentVariableIsSet("TZ");
        // A failing QCOMPARE returns from the middle of the test, so the zone is restored by a
        // guard that runs on any way out, and later tests keep the machine's zone.
        const auto restaurar = qScopeGuard([&] {
            if (habia)
                qputenv("TZ", antes);
            else
                qunsetenv("TZ");
            // The C library keeps the zone it has already worked out until tzset() makes it read
            // TZ again.
            tzset();
        });
        qputenv("TZ", "Europe/Madrid");
        tzset();
        const QString path = db.fresh();
        Attachment att = TestDb::connect(path);
        // In Madrid 29 March 2026 jumps from 02:00 to 03:00, so no value falls in that missing
        // hour. On 25 October 03:00 goes back to 02:00, so 02:30 happens twice.
        const std::vector<QDateTime> valores = {
            {QDate(2026, 3, 28), QTime(23, 30)}, {QDate(2026, 3, 29), QTime(1, 59, 59)},
            {QDate(2026, 3, 29), QTime(3, 0)},   {QDate(2026, 3, 29), QTime(12, 0)},
            {QDate(2026, 10, 25), QTime(1, 30)}, {QDate(2026, 10, 25), QTime(2, 30)},
            {QDate(2026, 10, 25), QTime(3, 30)}, {QDate(2026, 12, 31), QTime(23, 59, 59, 999)}};
        // IDs from 100 to 107 stay clear of the three initial rows, and ordering by ID returns the
        // values in the order of the list.
        for (size_t i = 0; i < valores.size(); ++i)
            exec(att, QStringLiteral("INSERT INTO T (ID, TS) VALUES (:ID, :TS)"), {int(100 + i), valores[i]});
        Transaction tr(att);
        Statement st(tr, QStringLiteral("SELECT TS FROM T WHERE ID >= 100 ORDER BY ID"));
        st.execute(tr);
        for (const QDateTime& v : valores) {
            QVERIFY(st.fetch());
            const QDateTime leido = st.value(0).toDateTime();
            QCOMPARE(leido.date(), v.date());
            QCOMPARE(leido.time(), v.time());
            QCOMPARE(leido.timeSpec(), Qt::LocalTime);
            // The offset tells apart local times that look right but sit on the wrong side of a
            // change: one hour for 28 March 23:30, two for 29 March 03:00.
            QCOMPARE(leido.offsetFromUtc(), v.offsetFromUtc());
        }
        QVERIFY(!st.fetch());
        st.close();
        tr.commit();
        // Compared before the guard puts the old zone back, so it shows that the database work
        // left TZ alone.
        QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Madrid"));
    }

    void nullVersusEmptyAndLatin1() {
        Attachment att = TestDb::connect(db.fresh());
        const QString latin = QStringLiteral("Jamón ibérico nº 1 Ñandú º ª Ç ç");
        // The null QString for C must be stored as empty text. That is why the count below is 2:
        // row 2 is set to NULL and row 3 was never given a C. Treating QString() as NULL would
        // make it 3.
        exec(att, QStringLiteral("UPDATE T SET V = :V, C = :C WHERE ID = 1"), {latin, QString()});
        exec(att, QStringLiteral("UPDATE T SET V = :V, C = NULL WHERE ID = 2"), {QStringLiteral("")});
        exec(att, QStringLiteral("UPDATE T SET V = NULL WHERE ID = 3"));
        QCOMPARE(scalar(att, QStringLiteral("SELECT V FROM T WHERE ID = 1")).toString(), latin);
        // Only an invalid QVariant is NULL: an empty QString is an empty text.
        QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM T WHERE C IS NULL")).toInt(), 2);
        const QVariant empty = scalar(att, QStringLiteral("SELECT V FROM T WHERE ID = 2"));
        // Validity is checked apart from the text because toString() on an invalid QVariant is
        // empty too.
        QVERIFY(empty.isValid());
        QCOMPARE(empty.toString(), QString());
        QVERIFY(!scalar(att, QStringLiteral("SELECT V FROM T WHERE ID = 3")).isValid());
        // A text longer than the column fits in the message and the server reports the truncation.
        QVERIFY_THROWS_EXCEPTION(fb::Error, exec(att, QStringLiteral("UPDATE T SET C = :C WHERE ID = 1"),
                                                 {QStringLiteral("too long for five")}));
    }

    void largeBlobs_data() { routes(); }
    void largeBlobs() {
        QFETCH(QString, route);
        const QString path = databaseFor(route);
        if (path.isEmpty()) return; // skipped: no server
        Attachment att = TestDb::connect(path);
        QString text;
        // A blob segment holds at most 65535 bytes, so both values have to travel in several
        // pieces. The text grows 18 characters at a time and stops at 200016.
        while (text.size() < 200000)
            text += QStringLiteral("Paleta curada ñ º ");
        QByteArray binary(150000, '\0');
        // As 7 and 256 share no factor, each run of 256 bytes holds all byte values, zero
        // included; a conversion to text or a stop at a zero byte would show.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 7 % 256);
        exec(att, QStringLiteral("UPDATE T SET BT = :BT, BB = :BB WHERE ID = 1"), {text, binary});
        QCOMPARE(scalar(att, QStringLiteral("SELECT BT FROM T WHERE ID = 1")).toString(), text);
        QCOMPARE(scalar(att, QStringLiteral("SELECT BB FROM T WHERE ID = 1")).toByteArray(), binary);
    }

    // The cursor opened first is read across both retaining calls: row 1 before the commit, row 2
    // after it, row 3 after the rollback.
    void retainingKeepsCursorsOpen() {
        Attachment att = TestDb::connect(db.fresh());
        Transaction tr(att);
        Statement sel(tr, QStringLiteral("SELECT ID FROM T ORDER BY ID"));
        sel.execute(tr);
        QVERIFY(sel.fetch());
        Statement upd(tr, QStringLiteral("UPDATE T SET V = \"changed\" WHERE ID = 3"));
        upd.execute(tr);
        tr.commitRetaining();
        QVERIFY(sel.fetch());
        QCOMPARE(sel.value(0).toInt(), 2);
        Statement undo(tr, QStringLiteral("UPDATE T SET V = \"undone\" WHERE ID = 2"));
        undo.execute(tr);
        // Undoes just the work done since commitRetaining(), so row 2 returns to "two" while
        // "changed" in row 3 is already permanent.
        tr.rollbackRetaining();
        QVERIFY(sel.fetch());
        QCOMPARE(sel.value(0).toInt(), 3);
        sel.close();
        tr.commit();

        QCOMPARE(scalar(att, QStringLiteral("SELECT V FROM T WHERE ID = 3")).toString(),
                 QStringLiteral("changed"));
        QCOMPARE(scalar(att, QStringLiteral("SELECT V FROM T WHERE ID = 2")).toString(),
                 QStringLiteral("two"));
    }

    void concurrentUpdateIsAConflict_data() { routes(); }
    void concurrentUpdateIsAConflict() {
        QFETCH(QString, route);
        const QString path = databaseFor(route);
        if (path.isEmpty()) return; // skipped: no server
        Attachment a = TestDb::connect(path), b = TestDb::connect(path);
        Transaction ta(a), tb(b);
        // The transaction stays open with row 1 changed, which is what the second update runs
        // into.
        Statement(ta, QStringLiteral("UPDATE T SET V = \"a\" WHERE ID = 1")).execute(ta);
        Statement sb(tb, QStringLiteral("UPDATE T SET V = \"b\" WHERE ID = 1"));
        // Both transactions live in this one thread, so a second update that waited for the first
        // would hang the test: ta is not committed until after the attempt.
        try {
            sb.execute(tb);
            QFAIL("the second update should not wait or succeed");
        } catch (const LockConflict& e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY(e.code() != 0);
            QVERIFY(!e.sqlState().isEmpty());
        }
        ta.commit();
        tb.rollback();
    }

    // One prepared statement run again with values that travel differently each time (lengths, NULLs,
    // numbers as text): the input layout it keeps between runs must never bend a value.
    void reusedStatementFollowsEachValue_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("expected");
        const QString full(40, u'z');
        // V holds 40 characters, so the full text fills it exactly, and the short values around it
        // would reveal leftovers of a longer one. The integer 12 must come back as the text "12".
        QTest::newRow("text: lengths grow and shrink, NULL between")
            << "V" << QVariantList{"a", "rather longer text", QVariant(), "x", full, 12}
            << QVariantList{"a", "rather longer text", QVariant(), "x", full, "12"};
        QTest::newRow("number: integer, double, texts growing, NULL")
            << "D" << QVariantList{3, 2.5, "7", "-17.25", QVariant(), 4, -1.5}
            << QVariantList{3.0, 2.5, 7.0, -17.25, QVariant(), 4.0, -1.5};
        const QDateTime ts(QDate(2024, 2, 29), QTime(8, 15));
        // A date without a time is stored as midnight.
        QTest::newRow("date: datetime, NULL, date")
            << "TS" << QVariantList{ts, QVariant(), QDate(2023, 1, 2)}
            << QVariantList{ts, QVariant(), QDateTime(QDate(2023, 1, 2), QTime(0, 0))};
        const QString longText(5000, u'k');
        QTest::newRow("text blob: short, NULL, long") << "BT" << QVariantList{"short", QVariant(), longText}
                                                      << QVariantList{"short", QVariant(), longText};
    }
    void reusedStatementFollowsEachValue() {
        QFETCH(QString, column);
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, expected);
        Attachment att = TestDb::connect(db.fresh());
        Transaction tr(att);
        // A column name cannot be a parameter, so it is put into the SQL text and the statements
        // are prepared once per data row.
        Statement upd(tr, QStringLiteral("UPDATE T SET %1 = :VALUE WHERE ID = :ID").arg(column));
        Statement sel(tr, QStringLiteral("SELECT %1 FROM T WHERE ID = :ID").arg(column));
        for (int i = 0; i < values.size(); ++i) {
            // The ID cycles through 1, 2, 3, so the fourth value (i = 3) overwrites row 1. In the
            // V row the NULL at i = 2 lands on "three", so reading it back shows it was really
            // written.
            upd.execute(tr, {values[i], i % 3 + 1});
            sel.execute(tr, {i % 3 + 1});
            QVERIFY(sel.fetch());
            QCOMPARE(sel.value(0), expected[i]);
            // The cursor is closed so that the same SELECT can be executed again on the next turn.
            sel.close();
        }
        // Both statements share this transaction, so the reads saw the updates without a commit
        // and nothing needs to be kept.
        tr.rollback();
    }

    // A statement does not start its caller's transaction: one that has ended is a clear error, never a
    // call into the client with no transaction.
    void endedTransactionIsAClearError() {
        Attachment att = TestDb::connect(db.fresh());
        Transaction tr(att);
        QVERIFY(tr.isActive());
        // Gives row 2 a blob, so that reading column 1 after the commit has to go back to the
        // database.
        Statement(tr, QStringLiteral("UPDATE T SET BT = \"notes\" WHERE ID = 2")).execute(tr);
        Statement st(tr, QStringLiteral("SELECT V, BT FROM T WHERE ID = :ID"));
        st.execute(tr, {2});
        QVERIFY(st.fetch());
        tr.commit();
        // True just when an Error is thrown whose text says "not active"; a call that succeeds, or
        // fails for another reason, gives false.
        const auto notActive = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const Error& e) {
                return e.message().contains(QStringLiteral("not active"));
            }
            return false;
        };
        QVERIFY(notActive([&] { st.value(1); })); // the blob of a row read before the commit
        QVERIFY(notActive([&] { st.execute(tr, {1}); }));
        QVERIFY(notActive([&] { Statement(tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE")); }));
        // The same Transaction object is started again, and the statement prepared before the
        // commit must work in it without being rebuilt.
        tr.start();
        st.execute(tr, {2});
        QVERIFY(st.fetch());
        QCOMPARE(st.value(0).toString(), QStringLiteral("two"));
        st.close();
        tr.commit();
    }

    // A status longer than any fixed buffer (a long exception text under a deep call stack) reaches the
    // user whole.
    void longStatusTextArrivesWhole() {
        const QList<QByteArray> lines{QByteArray(1500, 'a'), QByteArray(1500, 'b'), QByteArray(1500, 'c')};
        std::vector<ISC_STATUS> vector;
        // Each entry is an error code followed by its string argument; the message of isc_random
        // is just that argument. The vector stores raw addresses, so lines must outlive its use.
        for (const QByteArray& line : lines)
            vector.insert(vector.end(), {isc_arg_gds, isc_random, isc_arg_string,
                                         reinterpret_cast<ISC_STATUS>(line.constData())});
        vector.push_back(isc_arg_end);
        // Firebird's interface objects are released through dispose(), not delete, so the smart
        // pointer needs this deleter.
        const auto dispose = [](Firebird::IStatus* s) { s->dispose(); };
        std::unique_ptr<Firebird::IStatus, decltype(dispose)> status(master()->getStatus(), dispose);
        status->setErrors(vector.data());
        try {
            throwStatus(status.get());
        } catch (const Error& e) {
            // Three texts of 1500 characters and two separators of two make 4504, compared whole
            // so that a cut at any point fails.
            QCOMPARE(e.message(), QString::fromLatin1(lines.join("\n-")));
            return;
        }
        QFAIL("expected an error");
    }

    void errorsCarryTextCodeAndState() {
        Attachment att = TestDb::connect(db.fresh());
        try {
            exec(att, QStringLiteral("SELECT NOPE FROM T"));
            QFAIL("expected an error");
        } catch (const LockConflict&) {
            QFAIL("not a conflict");
        } catch (const Error& e) {
            QVERIFY(e.message().contains(QStringLiteral("NOPE")));
            // 42S22 is the SQLSTATE for an unknown column.
            QCOMPARE(e.sqlState(), QStringLiteral("42S22"));
        }
        // Attaching to a file that does not exist must throw rather than create it.
        QVERIFY_THROWS_EXCEPTION(
            Error, Attachment::attach(db.folder() + QStringLiteral("/missing.fdb"), TestDb::params()));
    }
};

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFb)
#include "tst_fb.moc"
