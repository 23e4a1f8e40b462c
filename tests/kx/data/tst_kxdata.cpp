// The maker's data components on a real database: when the shared transaction is
// committed or rolled back, audit columns, empty texts and floats, per-field settings,
// the memory table, the XML data packets and the stored-procedure call.
#include "TestDb.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxCampo.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxIBStoredProc.h"
#include "kx/data/kxRxMemoryData.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The rows and numbers here are fixed points for the tests. ART holds IDs 1 to 3, so a count of 3
// means nothing was added. GENART stands at 100, so its next value is 101. AUD row 1 starts with
// its audit columns NULL. XMLT mixes quotes, markup characters, a CRLF, accents, an empty text and
// NULLs for the export. PRSUMA inserts a row keyed 1000 + S, so a call leaves a trace and
// repeating it with the same arguments breaks the primary key.
QStringList schema() {
    // Texts in double quotes are string literals only in SQL dialect 1, where DATE also carries a
    // time of day. The audit checks and the XMLT dates rely on that. XMLT uses single quotes
    // because its own texts contain double ones.
    return {
        QStringLiteral(
            "CREATE TABLE ART (ID INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(20), NOMBRE VARCHAR(60), "
            "PRECIO DOUBLE PRECISION, CANT INTEGER)"),
        QStringLiteral("CREATE GENERATOR GENART"),
        QStringLiteral("SET GENERATOR GENART TO 100"),
        QStringLiteral("INSERT INTO ART VALUES (1, \"JAM01\", \"Jamón serrano\", 10.5, 3)"),
        QStringLiteral("INSERT INTO ART VALUES (2, \"PAL01\", \"Paleta ibérica\", 8.25, 5)"),
        QStringLiteral("INSERT INTO ART VALUES (3, \"CHO01\", \"Chorizo\", 4, 10)"),
        QStringLiteral(
            "CREATE TABLE AUD (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20), USUARIOALTA INTEGER, "
            "FECHAALTA DATE, USUARIOMODIFICACION INTEGER, FECHAMODIFICACION DATE)"),
        QStringLiteral("INSERT INTO AUD (ID, NOMBRE) VALUES (1, \"uno\")"),
        QStringLiteral("CREATE TABLE XMLT (ID INTEGER NOT NULL, NOMBRE VARCHAR(40), NOTAS VARCHAR(40), "
                       "PRECIO DOUBLE PRECISION, ALTA DATE)"),
        QStringLiteral(
            "INSERT INTO XMLT VALUES (1, 'Añejo \"Gran\" nº 1 & <b>', 'línea uno\r\nlínea dos', 10.5, "
            "'2024-01-15 00:00:00')"),
        QStringLiteral("INSERT INTO XMLT VALUES (2, '', NULL, NULL, '2024-01-15 00:00:01')"),
        QString::fromUtf8("INSERT INTO XMLT VALUES (3, 'Çedilla ç ´acute `grave ä ü Ñ É ª', 'x', 0, NULL)"),
        QStringLiteral(
            "CREATE PROCEDURE PRSUMA (A INTEGER, B INTEGER) RETURNS (S INTEGER) AS BEGIN S = A + B; "
            "INSERT INTO ART (ID, CODIGO) VALUES (1000 + :S, \"PROC\"); END"),
    };
}

// Pairs with TestDb::committed, which is given the path and not this connection. Work found by
// propio but not by committed is still pending, and work found by neither has been rolled back.
// Many tests need both views to tell those two states apart.
struct Conn : TestConn {
    using TestConn::TestConn;
    // Work in the shared transaction that no dataset knows about.
    void pendiente(const QString& sql) {
        // The statement goes straight to the connection, so no dataset's pending flag is raised. A
        // test that needs the flag calls EstadoModificado itself.
        db::IBQuery q;
        q.setDatabase(&db);
        q.setSQL(sql);
        q.execSQL();
    }
    // What this program itself sees, committed or not.
    QVariant propio(const QString& sql) {
        db::IBQuery q;
        q.setDatabase(&db);
        q.setSQL(sql);
        q.open();
        // Reads the first field of the first row, so callers pass a query that yields one value,
        // such as a COUNT or a lookup by key.
        return q.field(0).value();
    }
};

// The object name matters: the access list is searched by object name plus field name, as in
// "tArtCODIGO". The select is ordered by ID so that the record after open() is ID 1 and next()
// leads to ID 2, which the tests assume when they edit or delete without locating first.
void setupArt(db::IBDataSet& ds, Conn& c) {
    ds.setObjectName(QStringLiteral("tArt"));
    ds.setDatabase(&c.db);
    ds.setSelectSQL(QStringLiteral("SELECT * FROM ART ORDER BY ID"));
    ds.insertSQL =
        QStringLiteral("INSERT INTO ART (ID, CODIGO, NOMBRE, PRECIO, CANT) VALUES (:ID, :CODIGO, :NOMBRE, "
                       ":PRECIO, :CANT)");
    ds.modifySQL =
        QStringLiteral("UPDATE ART SET CODIGO = :CODIGO, NOMBRE = :NOMBRE, PRECIO = :PRECIO, CANT = :CANT "
                       "WHERE ID = :OLD_ID");
    ds.deleteSQL = QStringLiteral("DELETE FROM ART WHERE ID = :OLD_ID");
}

// Builds select, insert and update from one column list, so a column left out of it disappears
// from all three at once. The tests for missing audit columns depend on this. The separator must
// be exactly a comma and one space, because the same text is split on it.
void setupAud(TkxIBDataSet& ds, Conn& c, const QString& columns) {
    ds.setObjectName(QStringLiteral("tAud"));
    ds.setDatabase(&c.db);
    ds.setSelectSQL(QStringLiteral("SELECT %1 FROM AUD ORDER BY ID").arg(columns));
    const QStringList cols = columns.split(QStringLiteral(", "));
    QStringList params, sets;
    // For "ID, NOMBRE" this gives the parameters ":ID, :NOMBRE" and the assignments "ID = :ID,
    // NOMBRE = :NOMBRE".
    for (const QString& col : cols) {
        params << u':' + col;
        sets << col + QStringLiteral(" = :") + col;
    }
    ds.insertSQL =
        QStringLiteral("INSERT INTO AUD (%1) VALUES (%2)").arg(columns, params.join(QStringLiteral(", ")));
    ds.modifySQL =
        QStringLiteral("UPDATE AUD SET %1 WHERE ID = :OLD_ID").arg(sets.join(QStringLiteral(", ")));
}

// The file is read without text mode, so line endings are compared byte for byte. A file that
// can't be opened gives an empty array, the same as an empty file, so a caller comparing two files
// must first check that the expected one isn't empty.
QByteArray leer(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The source directory is a string macro joined to the literal when compiling, so fixtures are
// read from the source tree whatever the working directory is.
QString fixture(const QString& name) {
    return QStringLiteral(BRISVANE_SOURCE_DIR "/tests/kx/data/fixtures/") + name;
}

} // namespace

// The notice handlers installed by init() write into the lists below, and the tests compare these
// lists with what the user should have been asked or told. The application object, the database
// template and the lists are shared by all tests, so init() and cleanup() bring the shared state
// back to a known start around each data row.
class TestKxData : public QObject {
    Q_OBJECT
    TestDb testDb{schema()};
    // Texts of the questions asked, in order. Its size is how the tests count questions.
    QStringList preguntas;
    // Receives plain messages and also the user's text of errors, so an empty list means neither
    // was shown.
    QStringList mensajes;
    // Filled by errors alone, so its entries don't line up with those of mensajes once a plain
    // message has been shown.
    QStringList detalles;
    QList<bool> respuestas; // answers given in turn; No once they run out

private slots:
    // Numbers and dates are formatted the same way on each machine, whatever its regional
    // settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Qt Test calls this before each test function and again before each data row, so answers left
    // unused by one row don't reach the next.
    void init() {
        preguntas.clear();
        mensajes.clear();
        detalles.clear();
        respuestas.clear();
        // kxAvisos() gives access to process-wide handlers, and replacing them keeps the tests
        // from waiting on a dialog. The lambdas hold this, so they are valid as long as the test
        // object lives.
        kxAvisos().mensaje = [this](const QString& t) { mensajes << t; };
        // Errors: the Spanish text the user reads, and the technical text apart as its details.
        kxAvisos().error = [this](const QString& t, const QString& d) {
            mensajes << t;
            detalles << d;
        };
        // The question is recorded before it is answered. A question nobody expected is therefore
        // declined and still shows up in the count.
        kxAvisos().pregunta = [this](const QString& t) {
            preguntas << t;
            return respuestas.isEmpty() ? false : respuestas.takeFirst();
        };
        ListaAccesosCampos = nullptr;
    }

    void cleanup() {
        // Whatever a test did, the wait cursor must be gone again.
        QVERIFY(!QGuiApplication::overrideCursor());
        // fieldSettings points this global at a local list. A failed check returns from the test
        // early and skips its own reset, so without this line the pointer could outlive the list.
        ListaAccesosCampos = nullptr;
    }

    // Switches of the dataset x what happens -> is the change visible to another user afterwards.
    void commitContract_data() {
        // The columns are declared in the order in which the rows below stream their values, and
        // commitContract fetches them by these names.
        QTest::addColumn<QString>("evento");
        // ct, cop, cod and cos are ControlTransacciones, CommitOnPost, CommitOnDelete and
        // CommitOnScroll.
        QTest::addColumn<bool>("ct");
        QTest::addColumn<bool>("cop");
        QTest::addColumn<bool>("cod");
        QTest::addColumn<bool>("cos");
        QTest::addColumn<QString>("aviso"); // "": no AvisoCommit; "sin texto"; "si"/"no": text and the answer
        QTest::addColumn<bool>("visible");
        // Counts questions put to the user, so a commit made silently can be told from one that
        // was confirmed.
        QTest::addColumn<int>("preguntasHechas");

        const QStringList eventos{"post alta", "post modificacion", "comienzo edicion", "borrado", "scroll",
                                  "cierre",    "apertura query"};
        // With ControlTransacciones off, the other three switches are on and a Yes is waiting, yet
        // nothing is committed and nothing is asked. The exception is opening a TkxIBQuery, which
        // commits the shared transaction whatever this dataset's switches say.
        for (const QString& e : eventos)
            QTest::addRow("sin ControlTransacciones: %s", qPrintable(e))
                << e << false << true << true << true << "si" << (e == u"apertura query") << 0;

        QTest::newRow("post alta, CommitOnPost")
            << "post alta" << true << true << false << false << "" << true << 0;
        // The delete and scroll switches are on to show that they don't stand in for CommitOnPost
        // when a record is posted.
        QTest::newRow("post alta, sin CommitOnPost")
            << "post alta" << true << false << true << true << "" << false << 0;
        QTest::newRow("post alta, aviso aceptado")
            << "post alta" << true << true << false << false << "si" << true << 1;
        // A No rolls back, so the row isn't visible although CommitOnPost is on.
        // declinedCommitRollsBack follows this case in detail.
        QTest::newRow("post alta, aviso rechazado")
            << "post alta" << true << true << false << false << "no" << false << 1;
        // With the notice on but no text to show, there is no question and the commit goes ahead.
        QTest::newRow("post alta, aviso sin texto")
            << "post alta" << true << true << false << false << "sin texto" << true << 0;
        QTest::newRow("post modificacion, CommitOnPost")
            << "post modificacion" << true << true << false << false << "" << true << 0;
        QTest::newRow("post modificacion, sin CommitOnPost")
            << "post modificacion" << true << false << false << false << "" << false << 0;
        QTest::newRow("post modificacion, aviso rechazado")
            << "post modificacion" << true << true << false << false << "no" << false << 1;
        // Starting an edit commits earlier work without asking. A No is queued and a text is set,
        // but the expected number of questions is 0 and the work is visible.
        QTest::newRow("comienzo edicion, CommitOnPost sin preguntar")
            << "comienzo edicion" << true << true << false << false << "no" << true << 0;
        QTest::newRow("comienzo edicion, sin CommitOnPost")
            << "comienzo edicion" << true << false << true << true << "" << false << 0;
        QTest::newRow("borrado, CommitOnDelete sin preguntar")
            << "borrado" << true << false << true << false << "no" << true << 0;
        QTest::newRow("borrado, sin CommitOnDelete")
            << "borrado" << true << true << false << false << "" << false << 0;
        // Removing a record also moves the cursor, which could pass for a scroll. The delete must
        // stay uncommitted here, with no question asked.
        QTest::newRow("borrado, CommitOnScroll no cuenta durante el borrado")
            << "borrado" << true << false << false << true << "si" << false << 0;
        QTest::newRow("scroll, CommitOnScroll")
            << "scroll" << true << false << false << true << "" << true << 0;
        QTest::newRow("scroll, sin CommitOnScroll")
            << "scroll" << true << false << true << false << "" << false << 0;
        QTest::newRow("scroll, aviso aceptado")
            << "scroll" << true << false << false << true << "si" << true << 1;
        QTest::newRow("scroll, aviso rechazado")
            << "scroll" << true << false << false << true << "no" << false << 1;
        // Closing commits with all three CommitOn switches off, without asking, and even though
        // the dataset doesn't know of the pending work.
        QTest::newRow("cierre, aunque nada esté pendiente")
            << "cierre" << true << false << false << false << "no" << true << 0;
        QTest::newRow("apertura query, con ControlTransacciones")
            << "apertura query" << true << false << false << false << "" << true << 0;
    }
    void commitContract() {
        QFETCH(QString, evento);
        QFETCH(bool, ct);
        QFETCH(bool, cop);
        QFETCH(bool, cod);
        QFETCH(bool, cos);
        QFETCH(QString, aviso);
        QFETCH(bool, visible);
        QFETCH(int, preguntasHechas);

        // Each row works on its own database path, so a commit in one row can't change the counts
        // of another.
        const QString path = testDb.fresh();
        Conn c(path);
        // Declared after the connection, so it is destroyed before it. The other tests keep the
        // same order.
        TkxIBDataSet ds;
        setupArt(ds, c);
        ds.ControlTransacciones = ct;
        ds.CommitOnPost = cop;
        ds.CommitOnDelete = cod;
        ds.CommitOnScroll = cos;
        // An empty aviso leaves the notice off, "sin texto" turns it on without a text, and "si"
        // or "no" add the text and queue the answer.
        ds.AvisoCommit = !aviso.isEmpty();
        if (aviso == u"si" || aviso == u"no") {
            ds.TextoAvisoCommit = QStringLiteral("¿Guardar los cambios?");
            respuestas << (aviso == u"si");
        }
        ds.open();

        QString consulta;
        // The check counts rows, and for a delete the change shows as a count of 0. With n = 0
        // after "borrado" the change is visible, while with n = 0 after "post alta" it is not.
        bool visibleSiCero = false;
        const QString pendiente = QStringLiteral("UPDATE ART SET NOMBRE = \"pendiente\" WHERE ID = 3");
        const QString verPendiente = QStringLiteral("SELECT COUNT(*) FROM ART WHERE NOMBRE = \"pendiente\"");
        // ID 50 isn't among the seeded rows, so finding it from outside proves the insert was
        // committed.
        if (evento == u"post alta") {
            ds.append();
            ds.fieldByName(QStringLiteral("ID")).setAsInteger(50);
            ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("NUEVO"));
            ds.post();
            consulta = QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 50");
        } else if (evento == u"post modificacion" || evento == u"scroll") {
            // The dataset has just been opened, so this edits ID 1. For "scroll" the commit is
            // expected from the move and not from the post inside it, since CommitOnPost is off in
            // those rows.
            ds.edit();
            ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("EDITADO"));
            evento == u"scroll" ? ds.next() : ds.post(); // moving posts the edit first
            consulta = QStringLiteral("SELECT COUNT(*) FROM ART WHERE CODIGO = \"EDITADO\"");
        } else if (evento == u"comienzo edicion") {
            // The work to commit is made before edit() and on another row. The edit is cancelled
            // at once, so what is visible afterwards can only come from the commit at the start of
            // the edit.
            c.pendiente(pendiente);
            ds.edit();
            ds.cancel();
            consulta = verPendiente;
        } else if (evento == u"borrado") {
            ds.remove();
            consulta = QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 1");
            visibleSiCero = true;
        } else if (evento == u"cierre") {
            c.pendiente(pendiente);
            ds.close();
            consulta = verPendiente;
        } else if (evento == u"apertura query") {
            c.pendiente(pendiente);
            // A query separate from the dataset under test: opening it is the event. It reads a
            // plain count, so it adds no work of its own to the transaction.
            TkxIBQuery q;
            q.setDatabase(&c.db);
            q.setSQL(QStringLiteral("SELECT COUNT(*) FROM ART"));
            q.open();
            consulta = verPendiente;
        }
        const int n = TestDb::committed(path, consulta).toInt();
        // Reduces both kinds of check to one question: whether the other user sees the change.
        QCOMPARE(visibleSiCero ? n == 0 : n > 0, visible);
        QCOMPARE(preguntas.size(), preguntasHechas);
        QVERIFY(mensajes.isEmpty());
    }

    void declinedCommitRollsBack() {
        const QString path = testDb.fresh();
        Conn c(path);
        TkxIBDataSet ds;
        setupArt(ds, c);
        // CommitOnDelete is on as well, so taking the refused record out of the dataset is tested
        // while deletes are set to commit.
        ds.ControlTransacciones = ds.CommitOnPost = ds.CommitOnDelete = true;
        ds.AvisoCommit = true;
        ds.TextoAvisoCommit = QStringLiteral("¿Guardar?");
        // -1 is no possible record count, so a handler that didn't run would fail the check as
        // well.
        int filasVistasPorAfterPost = -1;
        ds.afterPost = [&](db::DataSet& d) { filasVistasPorAfterPost = d.recordCount(); };
        ds.open();
        // Earlier work of the shared transaction goes too, not only this dataset's record.
        c.pendiente(QStringLiteral("UPDATE ART SET NOMBRE = \"pendiente\" WHERE ID = 3"));
        // The answer must be queued before post(), because the question is asked inside it.
        respuestas << false;
        ds.append();
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(50);
        ds.post();
        QCOMPARE(preguntas, QStringList{QStringLiteral("¿Guardar?")});
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(filasVistasPorAfterPost, 3); // the handler runs after the decision
        QVERIFY(!ds.locate(QStringLiteral("ID"), 50));
        // Asked through the program's own connection: a count of 0 shows that both changes were
        // rolled back. The outside view would also miss them if they were merely uncommitted.
        QCOMPARE(c.propio(QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 50 OR NOMBRE = \"pendiente\""))
                     .toInt(),
                 0);
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART")).toInt(), 3);
        // The rollback must not close the dataset, since the rest of the test goes on using it.
        QVERIFY(ds.active());

        // An explicit commit declined: the edit goes back in the database (the buffer keeps
        // what was typed: only inserted records are taken out).
        ds.CommitOnPost = false;
        // With CommitOnPost off, the post below leaves the edit pending without a question, so the
        // queued No is used by the explicit Commit(true).
        ds.first();
        ds.edit();
        ds.fieldByName(QStringLiteral("PRECIO")).setAsFloat(99);
        ds.post();
        respuestas << false;
        // Commit returns false when the user declines, and the rollback it makes also clears the
        // pending flag, as the next check shows.
        QVERIFY(!ds.Commit(true));
        QVERIFY(!ds.GetEstadoModificado());
        QCOMPARE(c.propio(QStringLiteral("SELECT PRECIO FROM ART WHERE ID = 1")).toDouble(), 10.5);
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(!ds.Rollback(false)); // nothing pending any more

        // A declined rollback question keeps the work.
        ds.TextoAvisoRollback = QStringLiteral("¿Deshacer?");
        // The database again holds 10.5 after the declined commit, so this edit starts a new piece
        // of pending work and raises the flag that Rollback looks at.
        ds.edit();
        ds.fieldByName(QStringLiteral("PRECIO")).setAsFloat(77);
        ds.post();
        respuestas << false;
        // The argument asks for the question, here with the rollback text. A No returns false and
        // the price of 77 stays pending.
        QVERIFY(!ds.Rollback(true));
        QCOMPARE(c.propio(QStringLiteral("SELECT PRECIO FROM ART WHERE ID = 1")).toDouble(), 77.0);
        respuestas << true;
        // The same call with a Yes does the rollback and returns true, taking the price in the
        // database from 77 back to 10.5.
        QVERIFY(ds.Rollback(true));
        QCOMPARE(c.propio(QStringLiteral("SELECT PRECIO FROM ART WHERE ID = 1")).toDouble(), 10.5);
    }

    // Declining the question after moving on from a new record takes out that record,
    // never the one the user is on (which exists in the database).
    void declinedCommitAfterMovingOn() {
        const QString path = testDb.fresh();
        Conn c(path);
        TkxIBDataSet ds;
        setupArt(ds, c);
        // CommitOnPost and CommitOnScroll aren't set, and the test relies on that: the post and
        // the move to the first record must leave the insert pending.
        ds.ControlTransacciones = ds.CommitOnDelete = true;
        ds.AvisoCommit = true;
        ds.TextoAvisoCommit = QStringLiteral("¿Guardar?");
        ds.open();
        ds.append();
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(50);
        ds.post();
        // Leaves the new record, so the current record is ID 1 when the question is declined. Code
        // that removed the current record would take out the wrong one.
        ds.first();
        respuestas << false;
        QVERIFY(!ds.Commit(true));
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(!ds.locate(QStringLiteral("ID"), 50));
        QVERIFY(ds.locate(QStringLiteral("ID"), 1));
        // Of the two IDs exactly one must remain. Together with the locate calls above, that is ID
        // 1, with 50 gone from both the dataset and the database.
        QCOMPARE(c.propio(QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID IN (1, 50)")).toInt(), 1);
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART")).toInt(), 3);
    }

    // Once the insert is committed the record belongs to the database: a later declined question on other
    // work must not take it out again (nor delete it there).
    void declinedCommitAfterTheInsertWasCommitted() {
        const QString path = testDb.fresh();
        Conn c(path);
        TkxIBDataSet ds;
        setupArt(ds, c);
        ds.ControlTransacciones = ds.CommitOnPost = true;
        ds.AvisoCommit = true;
        ds.TextoAvisoCommit = QStringLiteral("¿Guardar?");
        ds.open();
        ds.append();
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(50);
        // This Yes is used up by the question inside the post, which commits record 50.
        respuestas << true;
        ds.post();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 50")).toInt(),
                 1);
        // Turned on so that, if record 50 were wrongly deleted below, the delete could be
        // committed and noticed from outside.
        ds.CommitOnDelete = true;
        // Other work of the shared transaction, then the question declined.
        c.pendiente(QStringLiteral("UPDATE ART SET NOMBRE = \"pendiente\" WHERE ID = 3"));
        // The update above went around the dataset, so its flag is raised by hand. With nothing
        // marked as pending there would be no question to decline.
        ds.EstadoModificado();
        respuestas << false;
        QVERIFY(!ds.Commit(true));
        // One question came from the post and one from Commit(true).
        QCOMPARE(preguntas.size(), 2);
        // The cursor is still on record 50, so the dataset must have forgotten that this record
        // was once a pending insert.
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 50);
        // The three seeded records plus the committed one.
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 50")).toInt(),
                 1);
        QCOMPARE(c.propio(QStringLiteral("SELECT COUNT(*) FROM ART WHERE NOMBRE = \"pendiente\"")).toInt(),
                 0);
    }

    // Scroll commits are held back while a delete is running. That state must end even when the
    // delete is left by an exception, or later scrolls would stop committing.
    void scrollingResumesAfterARefusedDelete() {
        const QString path = testDb.fresh();
        Conn c(path);
        TkxIBDataSet ds;
        setupArt(ds, c);
        ds.ControlTransacciones = ds.CommitOnScroll = true;
        ds.beforeDelete = [](db::DataSet&) { throw fb::Abort(); };
        ds.open();
        // The Abort thrown by the handler must reach the caller, and the record stays, so the edit
        // below still works on ID 1.
        QVERIFY_THROWS_EXCEPTION(fb::Abort, ds.remove());
        ds.beforeDelete = nullptr;
        ds.edit();
        ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("EDITADO"));
        // Posts the edit, and the move then commits it. It also leaves the cursor on ID 2, the
        // record removed further down.
        ds.next();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT CODIGO FROM ART WHERE ID = 1")).toString(),
                 QStringLiteral("EDITADO"));
        // A scroll inside the delete commits nothing, even work the handler flagged as pending;
        // the next scroll outside it does.
        ds.beforeDelete = [&](db::DataSet&) {
            c.pendiente(QStringLiteral("UPDATE ART SET NOMBRE = \"pendiente\" WHERE ID = 3"));
            ds.EstadoModificado();
        };
        const QString borrado = QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 2");
        const QString pendiente = QStringLiteral("SELECT COUNT(*) FROM ART WHERE NOMBRE = \"pendiente\"");
        // Deletes ID 2. The handler has just added other pending work, so both changes are waiting
        // when the delete moves the cursor.
        ds.remove();
        QCOMPARE(TestDb::committed(path, borrado).toInt(), 1);
        QCOMPARE(TestDb::committed(path, pendiente).toInt(), 0);
        // An ordinary scroll outside the delete commits both together: the outside count for ID 2
        // goes from 1 to 0 and the count of the flagged update from 0 to 1.
        ds.first();
        QCOMPARE(TestDb::committed(path, borrado).toInt(), 0);
        QCOMPARE(TestDb::committed(path, pendiente).toInt(), 1);
    }

    void auditColumns() {
        const QString path = testDb.fresh();
        Conn c(path);
        TkxIBDataSet ds;
        setupAud(
            ds, c,
            QStringLiteral("ID, NOMBRE, USUARIOALTA, FECHAALTA, USUARIOMODIFICACION, FECHAMODIFICACION"));
        ds.ControlTransacciones = ds.CommitOnPost = ds.ControlAuditoria = true;
        // The user whose number goes into the audit columns. An insert fills USUARIOALTA and
        // FECHAALTA, and an edit fills USUARIOMODIFICACION and FECHAMODIFICACION.
        ds.IdUsuarioActivo = 7;
        ds.open();
        QVERIFY(ds.ExistenCamposAuditoria());
        // The second of slack here, and the one added to the upper limit below, allow for a stored
        // time with less precision than the clock.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        ds.append();
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(2);
        ds.post();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT USUARIOALTA FROM AUD WHERE ID = 2")).toInt(),
                 7);
        const QDateTime alta =
            TestDb::committed(path, QStringLiteral("SELECT FECHAALTA FROM AUD WHERE ID = 2")).toDateTime();
        QVERIFY2(alta >= antes && alta <= QDateTime::currentDateTime().addSecs(1),
                 qPrintable(alta.toString()));
        // An insert must not look like a modification, so the other pair of columns stays NULL.
        QVERIFY(TestDb::committed(path, QStringLiteral("SELECT USUARIOMODIFICACION FROM AUD WHERE ID = 2"))
                    .isNull());

        ds.first();
        // The user changes while the dataset is open, and the edit must be signed with 9 and not
        // 7. The number is therefore read when the record is worked on, not at open().
        ds.IdUsuarioActivo = 9;
        ds.edit();
        ds.fieldByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("otro"));
        ds.post();
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT USUARIOMODIFICACION FROM AUD WHERE ID = 1"))
                     .toInt(),
                 9);
        QVERIFY(TestDb::committed(path, QStringLiteral("SELECT FECHAMODIFICACION FROM AUD WHERE ID = 1"))
                    .toDateTime() >= antes);
        // The seeded row had no creator, and editing it must not invent one.
        QVERIFY(TestDb::committed(path, QStringLiteral("SELECT USUARIOALTA FROM AUD WHERE ID = 1")).isNull());

        // Auditing needs all four columns: a missing one stops the post.
        TkxIBDataSet falta;
        // FECHAMODIFICACION is the column left out.
        setupAud(falta, c, QStringLiteral("ID, NOMBRE, USUARIOALTA, FECHAALTA, USUARIOMODIFICACION"));
        falta.ControlAuditoria = true;
        falta.open();
        falta.append();
        falta.fieldByName(QStringLiteral("ID")).setAsInteger(3);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, falta.post());
        // Checked on the own connection, because this dataset doesn't have CommitOnPost set and an
        // insert would otherwise be pending and go unnoticed from outside.
        QCOMPARE(c.propio(QStringLiteral("SELECT COUNT(*) FROM AUD WHERE ID = 3")).toInt(), 0);

        // The user columns are recognised by their exact upper-case names only: a field named
        // "UsuarioAlta" does not turn auditing on, so the missing date columns are not looked for.
        TkxIBDataSet minusculas;
        setupAud(minusculas, c, QStringLiteral("ID, NOMBRE, USUARIOALTA"));
        // Fields added before open() keep the names given here, which is how a field can be called
        // "UsuarioAlta" over a column named USUARIOALTA.
        minusculas.addField(QStringLiteral("ID"), db::FieldType::Integer);
        minusculas.addField(QStringLiteral("NOMBRE"), db::FieldType::String, 20);
        minusculas.addField(QStringLiteral("UsuarioAlta"), db::FieldType::Integer);
        minusculas.ControlAuditoria = true;
        minusculas.open();
        QVERIFY(!minusculas.ExistenCamposAuditoria());
        minusculas.append();
        minusculas.fieldByName(QStringLiteral("ID")).setAsInteger(4);
        // Goes through although both date columns are missing, which made the post of the dataset
        // above throw.
        minusculas.post();
        QVERIFY(minusculas.fieldByName(QStringLiteral("UsuarioAlta")).isNull());
        // EsCampoValido ignores case, unlike the search for the audit columns, but it needs the
        // whole name: a leading part such as "USUARIO" isn't enough.
        QVERIFY(minusculas.EsCampoValido(QStringLiteral("usuarioalta")));
        QVERIFY(!minusculas.EsCampoValido(QStringLiteral("USUARIO")));
    }

    void emptyTextsAndNullFloats() {
        const QString path = testDb.fresh();
        Conn c(path);
        TkxIBDataSet ds;
        setupArt(ds, c);
        ds.ControlTransacciones = ds.CommitOnPost = true;
        // Names the field to fill and the generator that supplies its value for a new record.
        ds.generatorField = {QStringLiteral("ID"), QStringLiteral("GENART")};
        QVariant precioEnHandler, idEnHandler, cantEnHandler;
        // The values are copied inside the handler, since looking after append() couldn't tell
        // what was set before the handler from what was set after it.
        ds.onNewRecord = [&](db::DataSet& d) {
            precioEnHandler = d.fieldByName(QStringLiteral("PRECIO")).value();
            idEnHandler = d.fieldByName(QStringLiteral("ID")).value();
            cantEnHandler = d.fieldByName(QStringLiteral("CANT")).value();
        };
        ds.open();
        ds.append();
        // Float fields are already 0 when the handler runs, so a handler may replace the 0 with a
        // value of its own.
        QCOMPARE(precioEnHandler, QVariant(0.0));
        QCOMPARE(idEnHandler.toInt(), 101); // the generator ran before the handler too
        QVERIFY(!cantEnHandler.isValid());  // integers are left alone
        // An empty text is turned into NULL on posting. The buffer shows it right after the post,
        // and the database row is checked as well.
        ds.fieldByName(QStringLiteral("CODIGO")).setAsString(QString());
        ds.fieldByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Lomo"));
        ds.post();
        QVERIFY(ds.fieldByName(QStringLiteral("CODIGO")).isNull());
        QCOMPARE(TestDb::committed(
                     path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 101 AND CODIGO IS NULL AND "
                                          "PRECIO = 0 AND CANT IS NULL"))
                     .toInt(),
                 1);

        // The same rule for an update: emptying the name of ID 1 must store NULL over the existing
        // text.
        ds.first();
        ds.edit();
        ds.fieldByName(QStringLiteral("NOMBRE")).setAsString(QString());
        ds.post();
        QVERIFY(TestDb::committed(path, QStringLiteral("SELECT NOMBRE FROM ART WHERE ID = 1")).isNull());
    }

    // Access levels from the process-wide list and the display masks.
    void fieldSettings_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QStringList>("accesos"); // "key=level", in order; empty: no list at all
        QTest::addColumn<int>("tipo");
        // -1 takes the level from the process-wide list, or 4 if the list has no entry. Another
        // value is used as it is and overrides the list.
        QTest::addColumn<int>("acceso");
        QTest::addColumn<bool>("separador");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<QString>("mascara");

        // The three classes must give the same results for these cases, so the rows are repeated
        // for each. The differing cases come after the loop.
        for (const char* clase : {"dataset", "query", "memoria"}) {
            QTest::addRow("%s: sin lista, nivel 4", clase)
                << clase << QStringList() << 0 << -1 << true << 2 << 4 << "";
            // The key is object name plus field name, compared without case. "tartcodigo" matches
            // tArt and CODIGO and gives level 2, while "tOtroCODIGO" belongs to another object and
            // is passed over.
            QTest::addRow("%s: nivel de la lista, sin distinguir mayúsculas", clase)
                << clase << QStringList{"tOtroCODIGO=1", "tartcodigo=2"} << 0 << -1 << true << 2 << 2 << "";
            QTest::addRow("%s: la primera entrada gana", clase)
                << clase << QStringList{"TARTCODIGO=3", "tArtCodigo=1"} << 0 << -1 << true << 2 << 3 << "";
            QTest::addRow("%s: lista sin la clave", clase)
                << clase << QStringList{"tArtNOMBRE=0"} << 0 << -1 << true << 2 << 4 << "";
            // The level 0 given in the call wins over the 2 in the list, so 0 counts as a real
            // level and not as "not set".
            QTest::addRow("%s: nivel dado", clase)
                << clase << QStringList{"tArtCODIGO=2"} << 0 << 0 << true << 2 << 0 << "";
            // The thousands switch adds "#," in front and the decimals become zeros after the
            // point: 3 decimals give "#,##0.000", and the next row, with neither, gives "#0".
            QTest::addRow("%s: tipo 2 con miles y 3 decimales", clase)
                << clase << QStringList() << 2 << -1 << true << 3 << 4 << "#,##0.000";
            QTest::addRow("%s: tipo 1 sin miles ni decimales", clase)
                << clase << QStringList() << 1 << -1 << false << 0 << 4 << "#0";
            QTest::addRow("%s: tipo 3", clase)
                << clase << QStringList() << 3 << 5 << false << 2 << 5 << "#0.00";
            QTest::addRow("%s: tipo sin máscara", clase)
                << clase << QStringList() << 4 << -1 << true << 2 << 4 << "";
        }
        QTest::newRow("dataset: tipo 6 no es fecha")
            << "dataset" << QStringList() << 6 << -1 << true << 2 << 4 << "";
        QTest::newRow("query: tipo 6 no es fecha")
            << "query" << QStringList() << 6 << -1 << true << 2 << 4 << "";
        // The memory table is the one class of the three that gives type 6 a date mask. In the
        // other two it leaves the mask empty.
        QTest::newRow("memoria: tipo 6 es fecha")
            << "memoria" << QStringList() << 6 << -1 << true << 2 << 4 << "dd/mm/yyyy";
    }
    void fieldSettings() {
        QFETCH(QString, clase);
        QFETCH(QStringList, accesos);
        QFETCH(int, tipo);
        QFETCH(int, acceso);
        QFETCH(bool, separador);
        QFETCH(int, decimales);
        QFETCH(int, nivel);
        QFETCH(QString, mascara);

        TListaAccesoCampos lista;
        // Each entry is split at the equals sign: "tartcodigo=2" becomes the key "tartcodigo" and
        // the level 2. The list takes ownership of the entry, and the order is kept because the
        // first match wins.
        for (const QString& a : accesos) {
            auto e = std::make_unique<TNivelAccesoCampo>();
            e->FCampo = a.section(u'=', 0, 0);
            e->FNivelAcceso = a.section(u'=', 1).toInt();
            lista.Agregar(std::move(e));
        }
        // Set before open(), since that is when the settings are made. No entries means a null
        // pointer, so those rows test the absence of a list and not an empty one.
        ListaAccesosCampos = accesos.isEmpty() ? nullptr : &lista;

        Conn c(testDb.fresh());
        TkxIBDataSet ds;
        TkxIBQuery q;
        TkxRxMemoryData m;
        db::DataSet* d = nullptr;
        std::function<TkxCampo*(const db::Field*)> get;
        std::function<void(const db::Field*)> set;
        // The settings calls are made on the concrete class, so this generic lambda wraps them for
        // whichever object is chosen and the checks below are written once. The object is captured
        // by reference and must stay alive as long as get and set are used.
        const auto setter = [&](auto& x) {
            get = [&x](const db::Field* f) { return x.GetkxCampo(f); };
            set = [&x, tipo, acceso, separador, decimales](const db::Field* f) {
                x.SetkxCampo(f, tipo, acceso, QStringLiteral("#"), 1.5, decimales, separador,
                             QStringLiteral("<"), QStringLiteral(">"), true);
            };
            d = &x;
        };
        if (clase == u"dataset") {
            setupArt(ds, c);
            setter(ds);
        } else if (clase == u"query") {
            q.setObjectName(QStringLiteral("tArt"));
            q.setDatabase(&c.db);
            q.setSQL(QStringLiteral("SELECT ID, CODIGO FROM ART"));
            setter(q);
        } else {
            // The same object name as the other two, so that the keys in the test data match this
            // table too.
            m.setObjectName(QStringLiteral("tArt"));
            m.fieldDefs = {{QStringLiteral("ID"), db::FieldType::Integer},
                           {QStringLiteral("CODIGO"), db::FieldType::String, 20}};
            setter(m);
        }
        d->open();
        const db::Field* codigo = &d->fieldByName(QStringLiteral("CODIGO"));
        // Kept to compare with the pointer found after the reopen.
        TkxCampo* campo = get(codigo);
        QVERIFY(campo);
        QCOMPARE(campo->FField, codigo);
        set(codigo);
        QCOMPARE(campo->FAccesoVisualizacion, nivel);
        QCOMPARE(campo->FMascaraVisualizacion, mascara);
        QCOMPARE(campo->FTipo, tipo);
        // ID was not changed through SetkxCampo and has no entry in any of the lists, so it must
        // keep the default level in each row.
        QCOMPARE(get(&d->fieldByName(QStringLiteral("ID")))->FAccesoVisualizacion, 4);

        // The list is made once: a reopen keeps it, whatever the process-wide list says now.
        ListaAccesosCampos = nullptr;
        d->close();
        d->open();
        // The same object and not an equal copy: a pointer to the settings stays usable across
        // close() and open().
        QCOMPARE(get(&d->fieldByName(QStringLiteral("CODIGO"))), campo);
        QCOMPARE(campo->FAccesoVisualizacion, nivel);
        QVERIFY(mensajes.isEmpty());
    }

    void fieldSettingsMissing() {
        Conn c(testDb.fresh());
        TkxIBDataSet ds;
        setupArt(ds, c);
        TkxIBDataSet otro;
        // Both datasets have the same object name and the same field names, so the check further
        // down can't be met by comparing names.
        setupArt(otro, c);
        // Adding fields by hand makes a field object available before the first open, and the same
        // object is still in use after it.
        ds.addField(QStringLiteral("ID"), db::FieldType::Integer);
        ds.addField(QStringLiteral("CODIGO"), db::FieldType::String, 20);
        // Never opened: no settings, and changing them does nothing.
        const db::Field* id = &ds.fieldByName(QStringLiteral("ID"));
        QVERIFY(!ds.GetkxCampo(id));
        ds.SetkxCampo(id, 1, 0, QString(), 0, 0, false, QString(), QString(), false);
        ds.open();
        otro.open();
        QVERIFY(ds.GetkxCampo(id));
        QVERIFY(!ds.GetkxCampo(nullptr));
        // Settings are found by the identity of the field object, so the ID field of another
        // dataset has none here.
        QVERIFY(!ds.GetkxCampo(&otro.fieldByName(QStringLiteral("ID"))));
        // The earlier call would have produced the mask "#0" (type 1, no decimals). The empty mask
        // shows that it wasn't remembered for later.
        QCOMPARE(ds.GetkxCampo(id)->FMascaraVisualizacion, QString());
    }

    void memoryData() {
        TkxRxMemoryData m;
        m.setObjectName(QStringLiteral("mLotes"));
        m.fieldDefs = {{QStringLiteral("LOTE"), db::FieldType::String, 10},
                       {QStringLiteral("KILOS"), db::FieldType::Float},
                       {QStringLiteral("CAJAS"), db::FieldType::SmallInt},
                       {QStringLiteral("PIEZAS"), db::FieldType::Integer},
                       {QStringLiteral("RESTO"), db::FieldType::Integer}};
        // The values differ from 0 on purpose, so it can be seen which of them survive append().
        m.onNewRecord = [](db::DataSet& d) {
            d.fieldByName(QStringLiteral("KILOS")).setAsFloat(5);
            d.fieldByName(QStringLiteral("CAJAS")).setAsInteger(3);
            d.fieldByName(QStringLiteral("PIEZAS")).setAsInteger(4);
        };
        m.open();
        QVERIFY(m.GetkxCampo(&m.fieldByName(QStringLiteral("LOTE"))));
        m.append();
        // Here the zeros are set after the handler: KILOS goes from 5 to 0 and CAJAS from 3 to 0.
        // PIEZAS keeps its 4 and RESTO stays NULL, because plain integers are not touched. In
        // TkxIBDataSet the handler has the last word instead.
        QCOMPARE(m.fieldByName(QStringLiteral("KILOS")).value(), QVariant(0.0));
        QCOMPARE(m.fieldByName(QStringLiteral("CAJAS")).value(), QVariant(0));
        QCOMPARE(m.fieldByName(QStringLiteral("PIEZAS")).value(), QVariant(4));
        QVERIFY(m.fieldByName(QStringLiteral("RESTO")).isNull());
        m.fieldByName(QStringLiteral("LOTE")).setAsString(QStringLiteral("L1"));
        m.post();
        m.append();
        m.post();
        QCOMPARE(m.recordCount(), 2);

        // Deleting a record being edited drops the edit first.
        int cancelados = 0;
        // Counts the cancels, to show that remove() drops the edit by the normal way, event
        // included.
        m.beforeCancel = [&](db::DataSet&) { ++cancelados; };
        m.first();
        m.edit();
        m.fieldByName(QStringLiteral("LOTE")).setAsString(QStringLiteral("L9"));
        m.remove();
        QCOMPARE(cancelados, 1);
        QCOMPARE(m.recordCount(), 1);

        m.close();
        m.open();
        // Closing discards the records, so reopening gives an empty table.
        QVERIFY(m.isEmpty());
        // The table is open here and is also its own source, and the call must throw. Below it is
        // closed before a structure is copied into it.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, m.copyStructure(m));

        // Fields made after the first open have no settings.
        TkxRxMemoryData fuente;
        fuente.fieldDefs = {{QStringLiteral("LOTE"), db::FieldType::String, 10},
                            {QStringLiteral("OTRO"), db::FieldType::Float}};
        fuente.open();
        m.close();
        // Replaces the fields with new objects. LOTE has the same name as before, but it isn't the
        // field whose settings were made at the first open, so the lookup finds none.
        m.copyStructure(fuente);
        m.open();
        QCOMPARE(m.fieldCount(), 2);
        QVERIFY(!m.GetkxCampo(&m.fieldByName(QStringLiteral("LOTE"))));
        QVERIFY(!m.GetkxCampo(&m.fieldByName(QStringLiteral("OTRO"))));
        // The search by field name works on the current fields and doesn't depend on the settings.
        QVERIFY(m.EsCampoValido(QStringLiteral("otro")));
        QVERIFY(mensajes.isEmpty());
    }

    void memoryDataBeforeOpenErrorIsReported() {
        TkxRxMemoryData m;
        m.fieldDefs = {{QStringLiteral("A"), db::FieldType::Integer}};
        // The table catches this error and reports it, so open() goes on: the table ends up active
        // and its field settings are made as usual.
        m.beforeOpen = [](db::DataSet&) { throw db::DatabaseError(QStringLiteral("sin datos")); };
        m.open();
        QVERIFY(m.active());
        // The data layer's own words are the details; the user reads Spanish.
        QCOMPARE(mensajes,
                 QStringList{QStringLiteral("Error en DoBeforeOpen: El programa no ha podido realizar la "
                                            "operación con los datos. Los detalles son para el servicio "
                                            "técnico.")});
        QCOMPARE(detalles, QStringList{QStringLiteral("sin datos")});
        QVERIFY(m.GetkxCampo(&m.fieldByName(QStringLiteral("A"))));
    }

    void failedOpenRestoresTheCursor() {
        Conn c(testDb.fresh());
        TkxIBQuery q;
        q.setDatabase(&c.db);
        // ART has no column NADA, so the server refuses the statement when it is prepared.
        q.setSQL(QStringLiteral("SELECT NADA FROM ART"));
        QVERIFY_THROWS_EXCEPTION(fb::Error, q.open());
        QCOMPARE(mensajes.size(), 1); // reported while preparing, then the open's own error
        QVERIFY(!q.active());
        QVERIFY(!QGuiApplication::overrideCursor());

        TkxIBDataSet ds;
        setupArt(ds, c);
        ds.setSelectSQL(QStringLiteral("SELECT NADA FROM ART"));
        QVERIFY_THROWS_EXCEPTION(fb::Error, ds.open());
        // Still 1: the dataset lets its error reach the caller without also showing a message,
        // unlike the query above.
        QCOMPARE(mensajes.size(), 1);
        QVERIFY(!QGuiApplication::overrideCursor());
        // The current SQL has no parameters. After the change below "id" is found regardless of
        // case, while "I", only the start of the name, is not.
        QVERIFY(!q.EsParametroValido(QStringLiteral("id")));
        q.setSQL(QStringLiteral("SELECT * FROM ART WHERE ID = :ID"));
        QVERIFY(q.EsParametroValido(QStringLiteral("id")));
        QVERIFY(!q.EsParametroValido(QStringLiteral("I")));
    }

    void xmlExport_data() {
        QTest::addColumn<QString>("clase");
        QTest::newRow("dataset") << "dataset";
        QTest::newRow("query") << "query";
        QTest::newRow("memoria") << "memoria";
    }
    void xmlExport() {
        QFETCH(QString, clase);
        Conn c(testDb.fresh());
        QTemporaryDir dir;
        const QString salida = dir.filePath(QStringLiteral("salida.xml"));
        // The order is fixed because the result is compared byte for byte with a stored file.
        const QString select = QStringLiteral("SELECT * FROM XMLT ORDER BY ID");
        TkxIBDataSet ds;
        TkxIBQuery q;
        TkxRxMemoryData m;
        db::DataSet* d = nullptr;
        std::function<void(const QString&)> guardar;
        if (clase == u"dataset") {
            ds.setDatabase(&c.db);
            ds.setSelectSQL(select);
            guardar = [&](const QString& f) { ds.GuardarXML(f); };
            d = &ds;
        } else if (clase == u"query") {
            q.setDatabase(&c.db);
            q.setSQL(select);
            guardar = [&](const QString& f) { q.GuardarXML(f); };
            d = &q;
        } else {
            // The memory table covers field types that XMLT doesn't have, such as Time, Boolean,
            // SmallInt and LargeInt.
            m.fieldDefs = {{QStringLiteral("ID"), db::FieldType::Integer, 0, true},
                           {QStringLiteral("NOMBRE"), db::FieldType::String, 20},
                           {QStringLiteral("DIA"), db::FieldType::Date},
                           {QStringLiteral("HORA"), db::FieldType::Time},
                           {QStringLiteral("ACTIVO"), db::FieldType::Boolean},
                           {QStringLiteral("PRECIO"), db::FieldType::Float},
                           {QStringLiteral("CANT"), db::FieldType::SmallInt},
                           {QStringLiteral("GRANDE"), db::FieldType::LargeInt},
                           {QStringLiteral("NOTAS"), db::FieldType::Memo}};
            m.open();
            m.append();
            m.fieldByName(QStringLiteral("ID")).setAsInteger(1);
            m.fieldByName(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Añejo \"Gran\" nº 1"));
            m.fieldByName(QStringLiteral("DIA")).setValue(QDate(2024, 2, 29));
            m.fieldByName(QStringLiteral("HORA")).setValue(QTime(7, 5, 9));
            m.fieldByName(QStringLiteral("ACTIVO")).setAsBoolean(true);
            m.fieldByName(QStringLiteral("PRECIO")).setAsFloat(2.25);
            m.fieldByName(QStringLiteral("CANT")).setAsInteger(3);
            // This value doesn't fit in 32 bits, so a loss of width on the way to the file would
            // show.
            m.fieldByName(QStringLiteral("GRANDE")).setAsLargeInt(12345678901LL);
            m.fieldByName(QStringLiteral("NOTAS")).setAsString(QStringLiteral("a\nb"));
            m.post();
            // The second record sets only three fields, so it shows how NULLs of the other types
            // are written, next to an empty text and a false value.
            m.append();
            m.fieldByName(QStringLiteral("ID")).setAsInteger(2);
            m.fieldByName(QStringLiteral("NOMBRE")).setAsString(QString());
            m.fieldByName(QStringLiteral("ACTIVO")).setAsBoolean(false);
            m.post();
            guardar = [&](const QString& f) { m.GuardarXML(f); };
            d = &m;
        }
        // The memory table is open already and must keep its two records through this call.
        d->open();
        // Writing the file goes through all the records, so the position is noted here and must be
        // the same afterwards.
        d->setRecNo(1);
        guardar(salida);
        QCOMPARE(d->recNo(), 1);
        const QByteArray esperado = leer(fixture(clase + QStringLiteral(".xml")));
        // leer() gives an empty array for a missing file, and two missing files would otherwise
        // compare as equal.
        QVERIFY(!esperado.isEmpty());
        QCOMPARE(leer(salida), esperado);

        // No records: the whole description and an empty ROWDATA.
        if (clase == u"memoria")
            m.emptyTable();
        else {
            // The select is replaced while the dataset is closed. The new condition matches no row
            // but leaves the columns as they were.
            d->close();
            clase == u"query" ? q.setSQL(QStringLiteral("SELECT * FROM XMLT WHERE ID < 0"))
                              : ds.setSelectSQL(QStringLiteral("SELECT * FROM XMLT WHERE ID < 0"));
            d->open();
        }
        guardar(salida);
        // 9 is the length of "<ROWDATA>", so the tag itself is kept. The expected text is the full
        // file without what lies between the two tags, which means the column description must not
        // depend on the records present.
        const qsizetype filas = esperado.indexOf("<ROWDATA>") + 9;
        QCOMPARE(leer(salida), esperado.left(filas) + esperado.mid(esperado.indexOf("</ROWDATA>")));
    }

    void storedProcedure() {
        const QString path = testDb.fresh();
        Conn c(path);
        // Earlier pending work, used to see when the call commits the shared transaction.
        c.pendiente(QStringLiteral("UPDATE ART SET NOMBRE = \"pendiente\" WHERE ID = 3"));
        TkxIBStoredProc sp;
        sp.setDatabase(&c.db);
        sp.setStoredProcName(QStringLiteral("PRSUMA"));
        sp.paramByName(QStringLiteral("A")).setAsInteger(6);
        sp.paramByName(QStringLiteral("B")).setAsInteger(7);
        // Preparing commits what was pending before, so the update is visible outside before the
        // procedure has run.
        sp.Preparar();
        QCOMPARE(
            TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE NOMBRE = \"pendiente\""))
                .toInt(),
            1);
        QVERIFY(sp.prepared());
        // Runs the procedure, commits its work and unprepares it: S is 6 + 7 = 13, and the row
        // 1000 + 13 = 1013 can be read from outside without further calls. The output parameter is
        // still readable afterwards.
        sp.Ejecutar();
        QVERIFY(!sp.prepared());
        QCOMPARE(sp.paramByName(QStringLiteral("S")).asInteger(), 13);
        QCOMPARE(TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM ART WHERE ID = 1013")).toInt(),
                 1);

        // A failing call is unprepared too and its error reaches the caller.
        sp.paramByName(QStringLiteral("A")).setAsInteger(6);
        // Ejecutar left the procedure unprepared, so it is prepared again before the second call.
        sp.Preparar();
        QVERIFY_THROWS_EXCEPTION(fb::Error, sp.Ejecutar()); // the same key again
        QVERIFY(!sp.prepared());
    }
};

// Creates the application object the override-cursor checks need, then runs the tests. The moc
// file is included after it because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestKxData)
#include "tst_kxdata.moc"
