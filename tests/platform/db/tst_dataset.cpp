// The dataset framework on a real database: step order, statements with OLD_
// parameters, generators, calculated fields, locate, transactions, procedures.
#include "TestDb.h"
#include "db/DataSource.h"
#include "db/IBDataSet.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "db/MemoryData.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtTest>

using namespace db;

namespace {
// The statements build on one another, so their order matters: tables before the rows, trigger and
// procedure that use them, the generator before it is set. The tests rely on the seeds, for
// example 10.5 × 3 for a calculated field and 100 as the base of generated keys, so changing a
// value here changes expected results below. Text stands in double quotes, which Firebird reads as
// string literals only in SQL dialect 1.
QStringList schema() {
    return {
        QStringLiteral(
            "CREATE TABLE ART (ID INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(20), NOMBRE VARCHAR(60), "
            "PRECIO DOUBLE PRECISION, CANT INTEGER, FECHA DATE, NOTAS BLOB SUB_TYPE 1)"),
        QStringLiteral("CREATE GENERATOR GENART"),
        QStringLiteral("SET GENERATOR GENART TO 100"),
        QStringLiteral("INSERT INTO ART VALUES (1, \"JAM01\", \"Jamón serrano\", 10.5, 3, \"1/15/2024\", "
                       "\"Curado 18 meses\")"),
        QStringLiteral("INSERT INTO ART VALUES (2, \"PAL01\", \"Paleta ibérica\", 8.25, 5, NULL, NULL)"),
        QStringLiteral("INSERT INTO ART VALUES (3, \"CHO01\", \"Chorizo\", 4, 10, NULL, NULL)"),
        QStringLiteral("CREATE PROCEDURE PRSUMA (A INTEGER, B INTEGER) RETURNS (S INTEGER, P INTEGER) AS "
                       "BEGIN S = A + B; P = A * B; END"),
        // A table whose trigger rewrites what is stored, with a time kept finer than milliseconds.
        QStringLiteral("CREATE TABLE ETQ (ID INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(20), "
                       "MOMENTO TIMESTAMP, PESO NUMERIC(9,3))"),
        QStringLiteral(
            "CREATE TRIGGER TRETQ FOR ETQ BEFORE UPDATE AS BEGIN NEW.CODIGO = UPPER(NEW.CODIGO); END"),
        QStringLiteral("INSERT INTO ETQ VALUES (1, \"A1\", \"1/15/2024 10:20:30.1234\", 1.234)"),
    };
}

using Conn = TestConn;

// Gives a dataset what it needs to read and write ART, but does not open it, so a test can still
// add handlers, a generator or a calculated field first. The database must be set up in the
// connection passed in, which has to outlive the dataset's use of it.
void setupArt(IBDataSet& ds, Conn& c) {
    ds.setObjectName(QStringLiteral("tArt"));
    ds.setDatabase(&c.db);
    ds.setSelectSQL(QStringLiteral("SELECT * FROM ART ORDER BY ID"));
    // FECHA and NOTAS are absent from the insert and the update, so a row added through the
    // dataset has NULL in both and an edit never writes them back.
    ds.insertSQL = QStringLiteral(
        "INSERT INTO ART (ID, CODIGO, NOMBRE, PRECIO, CANT) VALUES (:ID, :CODIGO, :NOMBRE, :PRECIO, :CANT)");
    // :ID carries the value after the edit and :OLD_ID the one before it. With a key changed from
    // 2 to 20 the row is still found by 2; with :ID in the condition the update would match
    // nothing. The statement writes all five columns, also those the user did not touch, which is
    // why a stale copy could undo another user's change.
    ds.modifySQL =
        QStringLiteral("UPDATE ART SET ID = :ID, CODIGO = :CODIGO, NOMBRE = :NOMBRE, PRECIO = :PRECIO, "
                       "CANT = :CANT WHERE ID = :OLD_ID");
    ds.deleteSQL = QStringLiteral("DELETE FROM ART WHERE ID = :OLD_ID");
    // The row is read again by its current key, not the old one, because after a stored key change
    // it exists only under the new value.
    ds.refreshSQL = QStringLiteral("SELECT * FROM ART WHERE ID = :ID");
}

// Two users of one row, each with a connection and a dataset of their own.
struct DosUsuarios {
    // The connections are declared before the datasets, so C++ destroys them after the datasets
    // that point to them.
    Conn a, b;
    IBDataSet da, db_;
    // Both datasets are open when the constructor ends and stand on row 1 with the same values, so
    // each test decides only the order in which they edit, post and commit.
    explicit DosUsuarios(const QString& path) : a(path), b(path) {
        setupArt(da, a);
        setupArt(db_, b);
        da.open();
        db_.open();
    }
};

} // namespace

// Qt Test runs the private slots as tests and repeats a test for the rows of the slot with the
// same name plus _data. The tests start from a path given by testDb, act through a dataset, end or
// keep the transaction, and then read through TestDb::committed, which shows what another reader
// would find rather than what the dataset believes.
class TestDataSet : public QObject {
    Q_OBJECT
    TestDb testDb{schema()};

private slots:
    // An operation is a list of words carried out from left to right, and the expected list holds
    // the events in the order they must fire. Except for the open row, the events of opening are
    // not part of the list.
    void stepOrder_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("open") << "open" << QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"};
        QTest::newRow("next") << "next" << QStringList{"BeforeScroll", "AfterScroll"};
        // Appending moves to the new record, so the scroll events fall inside the insert pair, and
        // OnNewRecord comes before AfterInsert so that defaults are in place when AfterInsert
        // runs. The post itself does not scroll.
        QTest::newRow("append post") << "append post"
                                     << QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord",
                                                    "AfterInsert",  "AfterScroll",  "BeforePost",
                                                    "AfterPost"};
        QTest::newRow("edit post") << "edit post"
                                   << QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"};
        // Moving away from a record with changes stores it first, and the scroll events start only
        // after AfterPost. A failing post therefore has its chance to stop before the move begins.
        QTest::newRow("edited, then next posts first")
            << "edit next" << QStringList{"BeforeEdit", "AfterEdit",    "BeforePost",
                                          "AfterPost",  "BeforeScroll", "AfterScroll"};
        // Nothing was typed into the new record, so leaving it drops it instead of storing an
        // empty row. The cancel pair comes before the scroll pair of the move.
        QTest::newRow("untouched new record, then next cancels it")
            << "append next"
            << QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord",  "AfterInsert", "AfterScroll",
                           "BeforeCancel", "AfterCancel",  "BeforeScroll", "AfterScroll"};
        // BeforeScroll comes between the delete events because the record under the cursor goes
        // away and another takes its place.
        QTest::newRow("delete") << "delete"
                                << QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"};
        // A record that was never stored has no row to delete, so remove() ends the insert with
        // the cancel events and neither delete event fires.
        QTest::newRow("delete while inserting cancels")
            << "append delete" << QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                              "AfterScroll",  "BeforeCancel", "AfterCancel"};
        QTest::newRow("close") << "close" << QStringList{"BeforeClose", "AfterClose"};
    }
    // Hooks every event to a shared log, replays the words of the operation and compares the whole
    // list, so an extra, missing or swapped event fails the test.
    void stepOrder() {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        Conn c(testDb.fresh());
        IBDataSet ds;
        setupArt(ds, c);
        // No operation types an ID, and ID is a NOT NULL primary key, so the append and post case
        // can be stored only because the generator supplies one.
        ds.generatorField = {QStringLiteral("ID"), QStringLiteral("GENART")};
        QStringList log;
        // Makes a handler that logs a fixed name. The log is captured by reference and must
        // outlive the handlers' use; the name is a copied pointer, valid because the callers pass
        // string literals.
        auto h = [&log](const char* n) { return [&log, n](DataSet&) { log << QString::fromLatin1(n); }; };
        ds.beforeOpen = h("BeforeOpen"), ds.afterOpen = h("AfterOpen"), ds.beforeClose = h("BeforeClose");
        ds.afterClose = h("AfterClose"), ds.beforeInsert = h("BeforeInsert"),
        ds.afterInsert = h("AfterInsert");
        ds.beforeEdit = h("BeforeEdit"), ds.afterEdit = h("AfterEdit"), ds.beforePost = h("BeforePost");
        ds.afterPost = h("AfterPost"), ds.beforeCancel = h("BeforeCancel"), ds.afterCancel = h("AfterCancel");
        ds.beforeDelete = h("BeforeDelete"), ds.afterDelete = h("AfterDelete"),
        ds.beforeScroll = h("BeforeScroll");
        ds.afterScroll = h("AfterScroll"), ds.onNewRecord = h("OnNewRecord");
        // For the other operations opening is only preparation, and clearing the log removes its
        // three events. The open case skips this, since its own step in the loop must do the
        // opening.
        if (operation != u"open") {
            ds.open();
            log.clear();
        }
        for (const QString& op : operation.split(u' ')) {
            if (op == u"open") ds.open();
            if (op == u"next") ds.next();
            if (op == u"append") ds.append();
            // CANT goes from 3 to 7, so the record counts as changed. Without a changed field the
            // case that moves on after an edit would not show that the move posts.
            if (op == u"edit") {
                ds.edit();
                ds.fieldByName(QStringLiteral("CANT")).setAsInteger(7);
            }
            if (op == u"post") {
                // A new record gets one typed field before it is stored. In the edit case CANT has
                // been changed already, so nothing more is set.
                if (ds.state() == DataSetState::Insert)
                    ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("X"));
                ds.post();
            }
            if (op == u"delete") ds.remove();
            if (op == u"close") ds.close();
        }
        QCOMPARE(log, expected);
    }

    // Changes the key of a stored row and then deletes the same row, which shows that the old
    // values are right both during the edit and after it.
    void oldValuesAfterKeyChange() {
        const QString path = testDb.fresh();
        Conn c(path);
        IBDataSet ds;
        setupArt(ds, c);
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("ID"), 2));
        ds.edit();
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(20);
        ds.fieldByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Paleta cebo"));
        // The update runs with ID 20 and OLD_ID 2, so one statement both finds the row by its
        // stored key and replaces that key.
        ds.post();
        // A retaining commit makes the change visible to other connections while the dataset stays
        // open on its record, which the steps below still need.
        c.tr.commitRetaining();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT NOMBRE FROM ART WHERE ID = 20")).toString(),
                 QStringLiteral("Paleta cebo"));
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 2")).toInt(), 0);
        // The record keeps its new values and deletes by them.
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 20);
        // By now OLD_ID must have become 20. If it were still 2, the DELETE would match no row and
        // the count below would stay at 3 instead of 2.
        ds.remove();
        c.tr.commitRetaining();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART")).toInt(), 2);
    }

    // The event travels as an int and is cast back in the test. The second column says whether the
    // key is already there when the new record is shown, or appears only when it is posted.
    void generator_data() {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("valueBeforePost");
        QTest::newRow("on new record") << int(GeneratorApplyEvent::OnNewRecord) << true;
        QTest::newRow("on post") << int(GeneratorApplyEvent::OnPost) << false;
    }
    void generator() {
        QFETCH(int, event);
        QFETCH(bool, valueBeforePost);
        const QString path = testDb.fresh();
        Conn c(path);
        IBDataSet ds;
        setupArt(ds, c);
        // The generator starts at 100 and the step is 5, so its first value is 105, whichever
        // event asks for it.
        ds.generatorField = {QStringLiteral("ID"), QStringLiteral("GENART"), 5, GeneratorApplyEvent(event)};
        QVariant seenByHandler;
        ds.onNewRecord = [&](DataSet& d) { seenByHandler = d.fieldByName(QStringLiteral("ID")).value(); };
        ds.open();
        ds.append();
        // The handler must find the key already filled when the generator applies on a new record,
        // so the generator has to run before onNewRecord is called. With the post event the
        // handler sees an invalid QVariant and the field stays null until the post.
        QCOMPARE(seenByHandler.isValid(), valueBeforePost);
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).isNull(), !valueBeforePost);
        ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("SAL01"));
        ds.post();
        // The key can be read from the dataset straight after the post in both cases, without
        // reading the row again.
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 105);
        c.tr.commitRetaining();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT CODIGO FROM ART WHERE ID = 105")).toString(),
                 QStringLiteral("SAL01"));
    }

    // Follows a calculated field through moving, editing, cancelling, setting by hand and a
    // refused value. The field has to be added before the dataset opens, and its name is in none
    // of the SQL statements, so it is never sent to the database.
    void calculatedFieldsFollowEdits() {
        Conn c(testDb.fresh());
        IBDataSet ds;
        setupArt(ds, c);
        ds.addField(QStringLiteral("TOTAL"), FieldType::Float, 0, FieldKind::Calculated);
        int calls = 0;
        // Runs whenever the dataset needs the value anew. It may set TOTAL outside edit state,
        // whereas setting a data field there throws, as checked further down.
        ds.onCalcFields = [&](DataSet& d) {
            ++calls;
            d.fieldByName(QStringLiteral("TOTAL"))
                .setAsFloat(d.fieldByName(QStringLiteral("PRECIO")).asFloat() *
                            d.fieldByName(QStringLiteral("CANT")).asInteger());
        };
        ds.open();
        // Row 1 gives 10.5 × 3 = 31.5, row 2 gives 8.25 × 5 = 41.25, and row 2 with CANT edited to
        // 2 gives 8.25 × 2 = 16.5 before anything is posted.
        QCOMPARE(ds.fieldByName(QStringLiteral("TOTAL")).asFloat(), 31.5);
        ds.next();
        QCOMPARE(ds.fieldByName(QStringLiteral("TOTAL")).asFloat(), 41.25);
        ds.edit();
        ds.fieldByName(QStringLiteral("CANT")).setAsInteger(2);
        QCOMPARE(ds.fieldByName(QStringLiteral("TOTAL")).asFloat(), 16.5);
        // Cancelling restores CANT to 5, and the calculated value must follow it back to 41.25
        // rather than stay at 16.5.
        ds.cancel();
        QCOMPARE(ds.fieldByName(QStringLiteral("TOTAL")).asFloat(), 41.25);
        // Outside edit state a field cannot be set.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.fieldByName(QStringLiteral("CANT")).setAsInteger(1));
        QVERIFY(calls >= 3);
        // A calculated field set by hand while editing holds the value; one its check refuses keeps the
        // value before; a data field changed afterwards calculates it again.
        ds.edit();
        Field& total = ds.fieldByName(QStringLiteral("TOTAL"));
        total.setAsFloat(7);
        QCOMPARE(total.asFloat(), 7.0);
        // The check reads the new value through the field itself, so the value is already in place
        // while the check runs. When it throws, the field has to go back to the 7 it held before.
        total.onValidate = [](Field& f) {
            if (f.asFloat() < 0) throw DatabaseError(QStringLiteral("negativo"));
        };
        QVERIFY_THROWS_EXCEPTION(DatabaseError, total.setAsFloat(-1));
        QCOMPARE(total.asFloat(), 7.0);
        // Setting CANT to 4 calculates 8.25 × 4 = 33, which replaces the 7 set by hand. The result
        // is not negative, so the check that is still attached lets it through.
        ds.fieldByName(QStringLiteral("CANT")).setAsInteger(4);
        QCOMPARE(total.asFloat(), 33.0);
        ds.cancel();
        QCOMPARE(total.asFloat(), 41.25);
    }

    // An expected ID of -1 means that nothing matches. Case and partial matching are separate
    // switches: CHO finds CHO01 only with partial, and cho needs both.
    void locate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("expectedId");
        QTest::newRow("exact") << "PAL01" << false << false << 2;
        QTest::newRow("case differs") << "pal01" << false << false << -1;
        QTest::newRow("case-insensitive") << "pal01" << true << false << 2;
        QTest::newRow("prefix not partial") << "CHO" << false << false << -1;
        QTest::newRow("partial") << "CHO" << false << true << 3;
        QTest::newRow("partial case-insensitive") << "cho" << true << true << 3;
    }
    void locate() {
        QFETCH(QString, text);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, partial);
        QFETCH(int, expectedId);
        Conn c(testDb.fresh());
        IBQuery q;
        q.setDatabase(&c.db);
        q.setSQL(QStringLiteral("SELECT ID, CODIGO FROM ART ORDER BY ID"));
        q.open();
        const bool found = q.locate(QStringLiteral("CODIGO"), text, {caseInsensitive, partial});
        QCOMPARE(found, expectedId > 0);
        // A search that fails must leave the cursor where it was, here on row 1, the first after
        // opening.
        QCOMPARE(q.fieldByName(QStringLiteral("ID")).asInteger(), found ? expectedId : 1);
        // Several fields are searched together by joining their names with a semicolon and giving
        // the values in the same order. The row is found wherever the search before left the
        // cursor.
        QVERIFY(q.locate(QStringLiteral("ID;CODIGO"), QVariantList{3, QStringLiteral("CHO01")}));
    }

    // Read once forward, a query walks every row in order through next() holding only the row it is on and
    // the one after, with its buffers reused; as first written it ran to the end on the first next().
    void unidirectionalWalksEveryRow() {
        Conn c(testDb.fresh());
        IBQuery q;
        q.setDatabase(&c.db);
        // The mode and the buffer size are set before the query opens.
        q.unidirectional = true;
        q.bufferChunks = 4;
        // 2 500 rows from 50 × 50 (a recursion goes no deeper than 1 024).
        q.setSQL(QStringLiteral(
            "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL "
            "SELECT I + 1 FROM N WHERE I < 50), M AS (SELECT CAST((A.I - 1) * 50 + B.I AS INTEGER) AS I "
            "FROM N A CROSS JOIN N B) SELECT I, 'fila ' || CAST(I AS VARCHAR(10)) AS T FROM M ORDER BY I"));
        q.open();
        // The rows are numbered by (A.I - 1) * 50 + B.I, so A = 3 and B = 7 give 107 and no number
        // occurs twice. Comparing each row with a running counter catches a row that is skipped,
        // repeated or out of order.
        int esperado = 1;
        for (; !q.eof(); q.next()) {
            QCOMPARE(q.fieldByName(QStringLiteral("I")).asInteger(), esperado);
            QCOMPARE(q.fieldByName(QStringLiteral("T")).asString(), QStringLiteral("fila %1").arg(esperado));
            // The limit is checked on every row and not just at the end, so rows piling up part of
            // the way through would be noticed.
            QVERIFY(q.loadedRecordCount() <= 2);
            ++esperado;
        }
        // The checks in the loop also pass if it ends early, so the counter must show that 2 500
        // rows went by.
        QCOMPARE(esperado, 2501);
        q.close();
        // Opened again, it starts over.
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("I")).asInteger(), 1);
        q.next();
        q.next();
        QCOMPARE(q.fieldByName(QStringLiteral("I")).asInteger(), 3);
    }

    // Fields are found by name in any case, and after the statement changes its columns the names find the
    // new fields, never the ones of the statement before.
    void fieldsByNameFollowTheStatement() {
        Conn c(testDb.fresh());
        IBQuery q;
        q.setDatabase(&c.db);
        q.setSQL(QStringLiteral("SELECT ID, CODIGO FROM ART ORDER BY ID"));
        q.open();
        // A first lookup before the statement changes gives the dataset the chance to remember the
        // name, which is what could go wrong later.
        QCOMPARE(q.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("JAM01"));
        QCOMPARE(q.fieldByName(QStringLiteral("codigo")).index(), 1);
        // findField answers an unknown name with a null result, while fieldByName throws, as the
        // end of this test shows.
        QVERIFY(!q.findField(QStringLiteral("NOMBRE")));
        q.close();
        // CODIGO moves from index 1 to index 0 and the descending order puts CHO01 first, so a
        // field left over from the earlier statement would show in both the index and the value.
        q.setSQL(QStringLiteral("SELECT CODIGO, NOMBRE FROM ART ORDER BY ID DESC"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("CODIGO")).index(), 0);
        QCOMPARE(q.fieldByName(QStringLiteral("codigo")).asString(), QStringLiteral("CHO01"));
        QCOMPARE(q.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Chorizo"));
        QVERIFY(!q.findField(QStringLiteral("ID")));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.fieldByName(QStringLiteral("ID")));
    }

    // Rows with wide VARCHARs are kept at what they hold: every column around the texts reads as stored,
    // an empty text stays empty (not NULL), a NULL stays NULL, a text filling its width is whole, and rows
    // spread over many blocks; read once forward (kept whole, two rows reused) the values are the same.
    void wideTextsKeepEveryValue() {
        Conn c(testDb.fresh());
        const QString sql =
            QStringLiteral("WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT CAST(I + 1 "
                           "AS INTEGER) FROM N "
                           "WHERE I < 900) "
                           "SELECT CAST(I AS SMALLINT) AS S, "
                           "CAST(CASE MOD(I, 4) WHEN 0 THEN '' WHEN 1 THEN NULL WHEN 2 THEN 'nota ' || I "
                           "ELSE LPAD('', 1024, 'x') END AS VARCHAR(1024)) AS MENSAJE, "
                           "CAST(I * 1.5 AS NUMERIC(15,3)) AS KG, CAST('2024-03-31' AS DATE) + I AS DIA, "
                           "CAST('L' || I AS VARCHAR(40)) AS LOTE, CAST('A' AS CHAR(3)) AS T, "
                           "CAST(IIF(MOD(I, 2) = 0, 'par', NULL) AS VARCHAR(200)) AS OTRO, CAST(I * 1000 AS "
                           "INTEGER) AS G FROM N");
        // The same statement and checks run with rows kept and with rows read once forward, so
        // both ways of holding a record must give the same values.
        for (const bool unaVez : {false, true}) {
            IBQuery q;
            q.setDatabase(&c.db);
            q.unidirectional = unaVez;
            q.bufferChunks = 3;
            q.setSQL(sql);
            q.open();
            int i = 1;
            for (; !q.eof(); q.next(), ++i) {
                // QVERIFY2 prints this text on failure; without it a failure among 900 rows in two
                // modes could not be traced to its row.
                const QString donde = QStringLiteral("fila %1 %2").arg(i).arg(unaVez);
                QVERIFY2(q.fieldByName(QStringLiteral("S")).asInteger() == i, qPrintable(donde));
                const Field& m = q.fieldByName(QStringLiteral("MENSAJE"));
                // The remainder mirrors MOD(I, 4) in the statement, so the two must be changed
                // together. An empty text and a NULL both read as an empty string, so isNull() has
                // to tell them apart.
                switch (i % 4) {
                case 0:
                    QVERIFY2(!m.isNull() && m.asString().isEmpty(), qPrintable(donde));
                    break;
                case 1:
                    QVERIFY2(m.isNull(), qPrintable(donde));
                    break;
                case 2:
                    QCOMPARE(m.asString(), QStringLiteral("nota %1").arg(i));
                    break;
                default:
                    QCOMPARE(m.asString(), QString(1024, u'x'));
                }
                // The number and the date are computed from the row number as the server does: row
                // 3 has 4.5 and row 1 has 1 April 2024.
                QCOMPARE(q.fieldByName(QStringLiteral("KG")).asFloat(), i * 1.5);
                QCOMPARE(q.fieldByName(QStringLiteral("DIA")).asDateTime().date(),
                         QDate(2024, 3, 31).addDays(i));
                QCOMPARE(q.fieldByName(QStringLiteral("LOTE")).asString(), QStringLiteral("L%1").arg(i));
                // A CHAR(3) holding A is padded with blanks by the database, and the field must
                // give it back without them.
                QCOMPARE(q.fieldByName(QStringLiteral("T")).asString(), QStringLiteral("A"));
                QCOMPARE(q.fieldByName(QStringLiteral("OTRO")).isNull(), i % 2 != 0);
                QCOMPARE(q.fieldByName(QStringLiteral("G")).asInteger(), i * 1000);
            }
            QCOMPARE(i, 901);
            // Only the pass that keeps its rows can go back, so first() and locate() are tried
            // there and not on the forward-only query.
            if (!unaVez) {
                // Back over rows read long ago.
                q.first();
                // The first row has a NULL text. The comparison with an empty string would also
                // hold for an empty text, hence the isNull() check after it.
                QCOMPARE(q.fieldByName(QStringLiteral("MENSAJE")).asString(), QString());
                QVERIFY(q.fieldByName(QStringLiteral("MENSAJE")).isNull());
                // 899 leaves remainder 3, so this late row must again show a text that fills its
                // full width, now reached by a search and not by walking.
                QVERIFY(q.locate(QStringLiteral("S"), 899));
                QCOMPARE(q.fieldByName(QStringLiteral("MENSAJE")).asString(), QString(1024, u'x'));
                QCOMPARE(q.fieldByName(QStringLiteral("LOTE")).asString(), QStringLiteral("L899"));
            }
        }
    }

    // Reads text, blob, date and column details from row 1, then stores an empty text and a NULL
    // in row 2 to show that they stay different on the way back.
    void textsBlobsAndEmptyStrings() {
        const QString path = testDb.fresh();
        Conn c(path);
        IBDataSet ds;
        setupArt(ds, c);
        ds.open();
        QCOMPARE(ds.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Jamón serrano"));
        QCOMPARE(ds.fieldByName(QStringLiteral("NOTAS")).asString(), QStringLiteral("Curado 18 meses"));
        // The date column reads as a date and time at midnight.
        QCOMPARE(ds.fieldByName(QStringLiteral("FECHA")).asDateTime(),
                 QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
        QCOMPARE(ds.fieldByName(QStringLiteral("NOMBRE")).origin, QStringLiteral("ART.NOMBRE"));
        QCOMPARE(ds.fieldByName(QStringLiteral("CODIGO")).size(), 20);
        ds.next();
        QVERIFY(ds.fieldByName(QStringLiteral("NOTAS")).isNull());
        ds.edit();
        // Setting a null QString stores an empty text, not NULL. To store NULL a field has to be
        // emptied with clear(), as the next line does.
        ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QString());
        ds.fieldByName(QStringLiteral("NOMBRE")).clear();
        ds.post();
        c.tr.commitRetaining();
        // The condition needs both the empty CODIGO and the NULL NOMBRE, so a mix-up of the two in
        // either column would give 0.
        QCOMPARE(TestDb::committed(
                     path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE CODIGO = \"\" AND NOMBRE IS NULL"))
                     .toInt(),
                 1);
    }

    void conflictKeepsTheEdit() {
        const QString path = testDb.fresh();
        Conn a(path), b(path);
        IBDataSet da, dbs;
        setupArt(da, a);
        setupArt(dbs, b);
        da.open();
        dbs.open();
        // The first user posts without committing, so the row stays locked by that transaction and
        // the second user's post runs into it.
        da.edit();
        da.fieldByName(QStringLiteral("CANT")).setAsInteger(1);
        da.post();
        dbs.edit();
        dbs.fieldByName(QStringLiteral("CANT")).setAsInteger(2);
        QVERIFY_THROWS_EXCEPTION(fb::LockConflict, dbs.post());
        // Nothing typed is lost: the record is still being edited with its value.
        QCOMPARE(dbs.state(), DataSetState::Edit);
        QCOMPARE(dbs.fieldByName(QStringLiteral("CANT")).asInteger(), 2);
        // The first transaction is ended only after the checks, because the conflict exists just
        // as long as it is open.
        a.tr.commit();
        dbs.cancel();
    }

    // A required field the user emptied stops the post before anything is sent: the error names the field,
    // the record stays in edit with what was typed, and the stored row is as it was. A field that was already
    // empty when read is not the edit's to fill.
    void requiredFieldsStopThePost_data() {
        // The first field named is the one marked required and the second is the one changed.
        // Where they are the same the change empties it and the post is refused; the other rows
        // change CANT and must go through.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("requerido");
        QTest::addColumn<QString>("cambiado");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("rechazado");
        QTest::newRow("text emptied") << 1 << "CODIGO"
                                      << "CODIGO" << QVariant(QString()) << true;
        QTest::newRow("number cleared") << 1 << "PRECIO"
                                        << "PRECIO" << QVariant() << true;
        // FECHA is already NULL in row 2 as seeded, so the post must not demand it. Otherwise old
        // rows with gaps could not be edited at all.
        QTest::newRow("empty when read") << 2 << "FECHA"
                                         << "CANT" << QVariant(7) << false;
        QTest::newRow("another field changed") << 1 << "CODIGO"
                                               << "CANT" << QVariant(7) << false;
    }
    void requiredFieldsStopThePost() {
        QFETCH(int, id);
        QFETCH(QString, requerido);
        QFETCH(QString, cambiado);
        QFETCH(QVariant, valor);
        QFETCH(bool, rechazado);
        const QString path = testDb.fresh();
        Conn c(path);
        IBDataSet ds;
        setupArt(ds, c);
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("ID"), id));
        Field& campo = ds.fieldByName(requerido);
        campo.required = true;
        campo.setDisplayLabel(QStringLiteral("Campo obligatorio"));
        const QString sql = QStringLiteral("SELECT %1 FROM ART WHERE ID = %2").arg(cambiado).arg(id);
        // The stored value is read before the edit, so that a refused post can be compared with
        // what was there and an accepted one with the new value.
        const QVariant guardado = TestDb::committed(path, sql);
        ds.edit();
        // For a text field the value is an empty string, which the column itself would accept, yet
        // a required field treats it as missing.
        ds.fieldByName(cambiado).setValue(valor);
        if (rechazado) {
            // The exception is caught by hand because its kind, label and field name are checked,
            // which a plain test for the type would not reach.
            try {
                ds.post();
                QFAIL("the post went through");
            } catch (const FieldError& e) {
                QCOMPARE(e.kind(), FieldError::Kind::Required);
                QCOMPARE(e.label(), QStringLiteral("Campo obligatorio"));
                QCOMPARE(e.fieldName(), requerido);
            }
            // After the refusal the user is still in the edit with the emptied value in place, and
            // only the explicit cancel gives it up.
            QCOMPARE(ds.state(), DataSetState::Edit);
            QCOMPARE(ds.fieldByName(cambiado).value(), valor);
            ds.cancel();
        } else {
            ds.post();
            QCOMPARE(ds.state(), DataSetState::Browse);
        }
        c.tr.commit();
        QCOMPARE(TestDb::committed(path, sql), rechazado ? guardado : valor);
    }

    // Another user holds the row (updated, not committed) while this dataset stores or deletes it: the error
    // hook sees the conflict, and what it answers decides the outcome. No hook reports the error as before.
    void errorHooksDecideAfterALock_data() {
        // Post and delete are each combined with no hook and with three answers, which gives eight
        // cases.
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<int>("answer"); // a DataAction, or -1 for no hook
        for (bool deleting : {false, true}) {
            const QByteArray op = deleting ? "delete, " : "post, ";
            QTest::newRow(op + "no hook") << deleting << -1;
            QTest::newRow(op + "fail") << deleting << int(DataAction::Fail);
            QTest::newRow(op + "abort") << deleting << int(DataAction::Abort);
            QTest::newRow(op + "retry after the other user commits") << deleting << int(DataAction::Retry);
        }
    }
    void errorHooksDecideAfterALock() {
        QFETCH(bool, deleting);
        QFETCH(int, answer);
        const QString path = testDb.fresh();
        Conn c(path);
        IBDataSet ds;
        setupArt(ds, c);
        ds.open();
        // The lock comes from a separate connection and transaction, outside the dataset
        // framework, so the test controls exactly when it is released.
        fb::Attachment otra = TestDb::connect(path);
        fb::Transaction bloqueo(otra);
        // Setting CANT to itself locks the row without changing a value, so a refused operation
        // must leave the seeded 3 behind.
        fb::Statement(bloqueo, QStringLiteral("UPDATE ART SET CANT = CANT WHERE ID = 1")).execute(bloqueo);

        int calls = 0;
        bool sawConflict = false;
        DataSet* told = nullptr;
        // The hook gets the error as an exception pointer and has to rethrow it to learn its type.
        // Catching everything afterwards keeps any exception from leaving the hook, so only the
        // returned answer counts.
        const DataSet::ErrorHandler hook = [&](DataSet& d, std::exception_ptr e) {
            ++calls;
            told = &d;
            try {
                std::rethrow_exception(e);
            } catch (const fb::LockConflict&) {
                sawConflict = true;
            } catch (...) {
            }
            // The other transaction has to end before Retry is returned, or the second attempt
            // would meet the same lock.
            if (DataAction(answer) == DataAction::Retry) bloqueo.commit();
            return DataAction(answer);
        };
        // The conditional picks one of two members and assigns to it, so just the hook for the
        // operation under test is set. A call count of 1 then also shows that the right one was
        // used.
        if (answer >= 0) (deleting ? ds.onDeleteError : ds.onPostError) = hook;

        // The operation is wrapped so that the three outcomes below run the same steps and differ
        // only in the exception expected.
        const auto act = [&] {
            if (deleting) {
                ds.remove();
            } else {
                ds.edit();
                ds.fieldByName(QStringLiteral("CANT")).setAsInteger(9);
                ds.post();
            }
        };
        // No hook and Fail both let the original conflict reach the caller. Abort replaces it with
        // fb::Abort, and Retry must finish without an exception.
        if (answer < 0 || DataAction(answer) == DataAction::Fail)
            QVERIFY_THROWS_EXCEPTION(fb::LockConflict, act());
        else if (DataAction(answer) == DataAction::Abort)
            QVERIFY_THROWS_EXCEPTION(fb::Abort, act());
        else
            act();
        // One call is expected even for Retry, because the second attempt succeeds and has nothing
        // to report.
        QCOMPARE(calls, answer < 0 ? 0 : 1);
        QCOMPARE(sawConflict, answer >= 0);
        QCOMPARE(told, answer < 0 ? nullptr : static_cast<DataSet*>(&ds));
        const bool stored = DataAction(answer) == DataAction::Retry;
        // A refused post keeps what the user typed, whether the error was reported or ended silently.
        if (!deleting) QCOMPARE(ds.state(), stored ? DataSetState::Browse : DataSetState::Edit);
        if (ds.isEditing()) ds.cancel();
        // With Retry the hook has already committed this transaction, so it is rolled back only if
        // it is still active.
        if (bloqueo.isActive()) bloqueo.rollback();
        c.tr.commit();

        // The result is read after both sides have ended: a retried delete leaves 0 rows and a
        // retried post leaves 9, while a refused operation leaves the row with its 3.
        if (deleting)
            QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 1")).toInt(),
                     stored ? 0 : 1);
        else
            QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT CANT FROM ART WHERE ID = 1")).toInt(),
                     stored ? 9 : 3);
    }

    // A row changed elsewhere and refused at post is still cancelled and shown as it is now when the hook
    // leaves the error to the caller.
    void recordChangedThroughTheHook() {
        const QString path = testDb.fresh();
        DosUsuarios u(path);
        int calls = 0;
        u.db_.onPostError = [&](DataSet&, std::exception_ptr) {
            ++calls;
            return DataAction::Fail;
        };
        // The second user's edit begins before the first user stores, so it works from a copy with
        // CANT 3. Started after the commit it would read 7 and there would be nothing to refuse.
        u.db_.edit();
        u.da.edit();
        u.da.fieldByName(QStringLiteral("CANT")).setAsInteger(7);
        u.da.post();
        // The commit releases the row. Without it the post below would meet a lock conflict and
        // not a changed record.
        u.a.tr.commitRetaining();
        // The two users change different columns, and the post is refused all the same, because
        // the update would write CANT 3 back over the 7.
        u.db_.fieldByName(QStringLiteral("PRECIO")).setAsFloat(1);
        QVERIFY_THROWS_EXCEPTION(db::RecordChanged, u.db_.post());
        QCOMPARE(calls, 1);
        // Unlike a lock conflict, which leaves the record in edit, a changed record ends the edit,
        // and the dataset then shows the 7 the other user stored.
        QCOMPARE(u.db_.state(), DataSetState::Browse);
        QCOMPARE(u.db_.fieldByName(QStringLiteral("CANT")).asInteger(), 7);
    }

    // Two users edit the same row at once; the second one's post would write back the first one's columns
    // from its copy. It is refused instead, the edit is cancelled and the record shows the row as it is now.
    void changedRowIsNotOverwritten_data() {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void changedRowIsNotOverwritten() {
        QFETCH(bool, server);
        // The embedded case uses a new database file. The server case gets an empty path when no
        // server can be used, and the test is then skipped, not failed.
        const QString path = server ? testDb.freshOnServer() : testDb.fresh();
        if (path.isEmpty()) QSKIP("no Firebird server on localhost");
        DosUsuarios u(path);
        // Both edits are open before either user posts. The first post and its commit then make
        // the second user's copy out of date.
        u.db_.edit();
        u.da.edit();
        u.da.fieldByName(QStringLiteral("CANT")).setAsInteger(7);
        u.da.post();
        u.a.tr.commitRetaining();

        u.db_.fieldByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Jamón de cebo"));
        QVERIFY_THROWS_EXCEPTION(db::RecordChanged, u.db_.post());
        QCOMPARE(u.db_.state(), DataSetState::Browse);
        QCOMPARE(u.db_.fieldByName(QStringLiteral("CANT")).asInteger(), 7);
        QCOMPARE(u.db_.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Jamón serrano"));
        // Committing the second user's transaction after the refusal shows that the failed post
        // left nothing behind in it that could still be stored.
        u.b.tr.commitRetaining();
        QCOMPARE(TestDb::committedRow(path, QStringLiteral("SELECT CANT, NOMBRE FROM ART WHERE ID = 1")),
                 (QVariantList{7, QStringLiteral("Jamón serrano")}));

        // Told and shown the row as it is, the second user can change it.
        u.db_.edit();
        u.db_.fieldByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Jamón de cebo"));
        u.db_.post();
        u.b.tr.commitRetaining();
        QCOMPARE(TestDb::committedRow(path, QStringLiteral("SELECT CANT, NOMBRE FROM ART WHERE ID = 1")),
                 (QVariantList{7, QStringLiteral("Jamón de cebo")}));

        // An edit begun after the other user stored starts from what they stored: nothing to refuse, and
        // nothing of theirs written back.
        u.da.edit();
        // This dataset last showed the name Jamón serrano, and its update writes NOMBRE too. The
        // name stored by the second user survives only because edit() starts from the row as it is
        // in the database.
        u.da.fieldByName(QStringLiteral("PRECIO")).setAsFloat(11);
        u.da.post();
        u.a.tr.commitRetaining();
        QCOMPARE(
            TestDb::committedRow(path, QStringLiteral("SELECT CANT, NOMBRE, PRECIO FROM ART WHERE ID = 1")),
            (QVariantList{7, QStringLiteral("Jamón de cebo"), 11.0}));

        // A row deleted while it is edited is refused the same way.
        QVERIFY(u.db_.locate(QStringLiteral("ID"), 2));
        // The second user is already editing row 2 when the first one deletes it. The first user's
        // dataset is refreshed and placed on that row before removing it.
        u.db_.edit();
        u.da.refresh();
        QVERIFY(u.da.locate(QStringLiteral("ID"), 2));
        u.da.remove();
        u.a.tr.commitRetaining();
        u.db_.fieldByName(QStringLiteral("CANT")).setAsInteger(1);
        QVERIFY_THROWS_EXCEPTION(db::RecordChanged, u.db_.post());
        // The count must be 0: the refused post may not bring the deleted row back.
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 2")).toInt(), 0);
    }

    // The guard must never refuse a user's own row: not after a trigger rewrote a column, not for a time the
    // database keeps finer than the program reads it, not for a scaled number.
    void ownChangesAreNotConflicts() {
        const QString path = testDb.fresh();
        Conn c(path);
        IBDataSet ds;
        // ETQ has its own statements, and no refreshSQL is set, so the trigger's result has to
        // reach the record without one.
        ds.setDatabase(&c.db);
        ds.setSelectSQL(QStringLiteral("SELECT * FROM ETQ"));
        // MOMENTO is written back although it is never edited. Its seeded time has four decimals
        // of a second, 20.1234, one more than a QDateTime can hold, so a plain comparison of the
        // value read with the value stored would see a difference.
        ds.modifySQL = QStringLiteral("update ETQ\nset\n  CODIGO = :CODIGO,\n  MOMENTO = :MOMENTO,\n  PESO = "
                                      ":PESO\nwhere\n  ID = :OLD_ID");
        ds.open();
        // The record is edited again after each post without a commit between. In the second round
        // the row holds B2 where b2 was typed, so a guard that remembered the typed text would
        // take the user's own row for someone else's change.
        for (const char* codigo : {"b2", "c3", "d4"}) {
            ds.edit();
            ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QString::fromLatin1(codigo));
            ds.fieldByName(QStringLiteral("PESO"))
                .setAsFloat(ds.fieldByName(QStringLiteral("PESO")).asFloat() + 0.1);
            ds.post();
            // What the database stored, trigger included.
            QCOMPARE(ds.fieldByName(QStringLiteral("CODIGO")).asString(),
                     QString::fromLatin1(codigo).toUpper());
        }
        c.tr.commitRetaining();
        // Three additions of 0.1 turn 1.234 into 1.534, and the last code typed, d4, is stored in
        // capitals by the trigger.
        QCOMPARE(TestDb::committedRow(path, QStringLiteral("SELECT CODIGO, PESO FROM ETQ WHERE ID = 1")),
                 (QVariantList{QStringLiteral("D4"), 1.534}));
    }

    // Shows what the end of a transaction does to its datasets: closing the last one commits, a
    // full commit closes them, and a retaining rollback keeps them open.
    void transactionEnds() {
        const QString path = testDb.fresh();
        Conn c(path);
        // With this action the transaction is committed when its last open dataset closes, but it
        // stays active.
        c.tr.autoStopAction = AutoStopAction::CommitRetaining;
        IBDataSet ds;
        setupArt(ds, c);
        IBQuery q;
        q.setDatabase(&c.db);
        q.setSQL(QStringLiteral("SELECT COUNT(*) FROM ART"));
        ds.open();
        q.open();
        ds.edit();
        ds.fieldByName(QStringLiteral("PRECIO")).setAsFloat(11);
        ds.post();
        ds.close();
        // Closing ds alone commits nothing, since the second query still uses the transaction; the
        // other reader still finds 10.5, and 11 appears only once q is closed.
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT PRECIO FROM ART WHERE ID = 1")).toDouble(),
                 10.5); // q still open
        q.close();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT PRECIO FROM ART WHERE ID = 1")).toDouble(),
                 11.0);
        QVERIFY(c.tr.inTransaction());
        // Ending the transaction for good closes its datasets: their cursors die with it.
        ds.open();
        // A commit that does not retain the transaction closes the dataset without a call to
        // close(), so code that goes on using it has to open it again.
        c.tr.commit();
        QVERIFY(!ds.active());
        ds.open(); // starts the transaction again
        QVERIFY(c.tr.inTransaction());
        ds.edit();
        ds.fieldByName(QStringLiteral("PRECIO")).setAsFloat(12);
        ds.post();
        // The 12 was posted but not committed, so the rollback discards it and the stored price is
        // still the 11 from before.
        c.tr.rollbackRetaining();
        QVERIFY(ds.active());
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT PRECIO FROM ART WHERE ID = 1")).toDouble(),
                 11.0);
    }

    void storedProcedure() {
        Conn c(testDb.fresh());
        IBStoredProc sp;
        sp.setDatabase(&c.db);
        sp.setStoredProcName(QStringLiteral("PRSUMA"));
        // The parameters come from the database once the name is set, before prepare(): A and B as
        // inputs first, then S and P as outputs.
        QCOMPARE(sp.params().count(), 4);
        QCOMPARE(sp.params()[0].paramType(), ParamType::Input);
        QCOMPARE(sp.params()[3].paramType(), ParamType::Output);
        // The parameter was declared as A and is found as a, so names are looked up without regard
        // to case.
        sp.paramByName(QStringLiteral("a")).setAsInteger(6);
        sp.paramByName(QStringLiteral("B")).setAsInteger(7);
        sp.prepare();
        sp.execProc();
        // The results must remain readable after unprepare(), so they are held by the parameters
        // and not by the statement: 6 + 7 = 13 and 6 × 7 = 42.
        sp.unprepare();
        QCOMPARE(sp.paramByName(QStringLiteral("S")).asInteger(), 13);
        QCOMPARE(sp.paramByName(QStringLiteral("P")).asInteger(), 42);
    }

    void plainStatementsAndProcedureBodies() {
        const QString path = testDb.fresh();
        Conn c(path);
        IBSQL sql;
        sql.setDatabase(&c.db);
        // In the body of a procedure :X is a variable of the procedure, not a parameter of the
        // statement. With the check on, it would be taken for a parameter to fill in.
        sql.paramCheck = false;
        sql.sql = QStringLiteral(
            "CREATE PROCEDURE PRDOBLE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X * 2; SUSPEND; END");
        sql.execQuery();
        // The new procedure is committed before it is used in the next statement, which then runs
        // in a new transaction.
        c.tr.commit();
        // Here :X is a real parameter, so the check is turned on before the text is set and the
        // parameter can be found by name.
        sql.paramCheck = true;
        sql.sql = QStringLiteral("SELECT Y FROM PRDOBLE(:X)");
        sql.paramByName(QStringLiteral("X")).setAsInteger(21);
        sql.execQuery();
        QVERIFY(!sql.eof());
        QCOMPARE(sql.fieldByName(QStringLiteral("Y")).toInt(), 42);
        sql.close();
    }

    // The detail takes the value of :ID from the master's field of the same name, through the data
    // source. The test never sets it, so the detail following next() and last() proves that it is
    // read again at each move.
    void masterDetail() {
        Conn c(testDb.fresh());
        IBQuery master, detail;
        master.setDatabase(&c.db);
        master.setSQL(QStringLiteral("SELECT ID FROM ART ORDER BY ID"));
        DataSource src;
        src.setDataSet(&master);
        detail.setDatabase(&c.db);
        detail.setSQL(QStringLiteral("SELECT CODIGO FROM ART WHERE ID = :ID"));
        detail.setDataSource(&src);
        master.open();
        detail.open();
        QCOMPARE(detail.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("JAM01"));
        master.next();
        QCOMPARE(detail.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("PAL01"));
        master.last();
        QCOMPARE(detail.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("CHO01"));
    }

    // Checks the dataset that lives in memory: cutting texts to their size, emptying, losing its
    // rows on close, and copying the structure of a query.
    void memoryData() {
        MemoryData m;
        // The fields are defined before opening, since there is no statement to take them from.
        // The 10 is the limit to which the longer text below is cut.
        m.fieldDefs = {{QStringLiteral("CODIGO"), FieldType::String, 10},
                       {QStringLiteral("KILOS"), FieldType::Float}};
        m.open();
        m.append();
        m.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("JAMON-SERRANO-LARGO"));
        m.fieldByName(QStringLiteral("KILOS")).setAsFloat(12.5);
        m.post();
        m.append();
        m.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("PAL"));
        m.post();
        QCOMPARE(m.recordCount(), 2);
        m.first();
        QCOMPARE(m.fieldByName(QStringLiteral("CODIGO")).asString(),
                 QStringLiteral("JAMON-SERR")); // cut to the size
        // At this point m is open and is also its own source, and the call must throw.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m.copyStructure(m));
        // Emptying removes the rows but leaves the dataset open, so a record can be appended at
        // once. Closing it discards the rows as well, as the check after the reopening shows.
        m.emptyTable();
        QVERIFY(m.isEmpty() && m.eof());
        m.append();
        m.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("X"));
        m.post();
        m.close();
        m.open();
        QVERIFY(m.isEmpty());

        Conn c(testDb.fresh());
        IBQuery q;
        q.setDatabase(&c.db);
        q.setSQL(QStringLiteral("SELECT ID, CODIGO, PRECIO FROM ART"));
        q.open();
        MemoryData copy;
        m.close();
        // The structure is taken from the open query before the copy is opened; the field sizes
        // and types come with it, such as 20 for CODIGO and Float for PRECIO.
        copy.copyStructure(q);
        copy.open();
        QCOMPARE(copy.fieldCount(), 3);
        QCOMPARE(copy.fieldByName(QStringLiteral("CODIGO")).size(), 20);
        QCOMPARE(copy.fieldByName(QStringLiteral("PRECIO")).dataType(), FieldType::Float);
    }

    // Stands in for a control with a bare data link and counts its notifications, which needs no
    // window.
    void controlsFollowTheData() {
        MemoryData m;
        m.fieldDefs = {{QStringLiteral("N"), FieldType::Integer}};
        DataSource src;
        src.setDataSet(&m);
        FieldDataLink link;
        link.fieldName = QStringLiteral("N");
        int changes = 0, flushes = 0;
        link.onDataChange = [&] { ++changes; };
        // Called when the dataset wants the pending input of the control. It writes 99, a value
        // different from the 1 set directly, so the result shows which of the two was stored.
        link.onUpdateData = [&] {
            ++flushes;
            link.field()->setAsInteger(99);
        };
        link.setDataSource(&src);
        m.open();
        m.append();
        // Opening and appending may already have notified the link, so the count is taken here and
        // only the increase caused by setting the field is tested.
        const int before = changes;
        m.fieldByName(QStringLiteral("N")).setAsInteger(1);
        QVERIFY(changes > before);
        // Marks the link as holding input that has not been written yet, which is what makes the
        // post ask for it.
        link.modified();
        m.post(); // the control writes its pending text before the post
        QCOMPARE(flushes, 1);
        QCOMPARE(m.fieldByName(QStringLiteral("N")).asInteger(), 99);
        m.disableControls();
        // While controls are disabled an append, a field change and a post must not notify the
        // link. Enabling them again has to notify it at least once, or the control would go on
        // showing the old record.
        const int quiet = changes;
        m.append();
        m.fieldByName(QStringLiteral("N")).setAsInteger(2);
        m.post();
        QCOMPARE(changes, quiet);
        m.enableControls();
        QVERIFY(changes > quiet);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
