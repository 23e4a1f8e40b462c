// The start-up schema update against small suite databases in its three
// states, and what the installed triggers and procedure do.
#include "TestDb.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "schema/ActualizacionBD.h"

#include <QtTest>
#include <cstdio>
#include <memory>
#if __has_include(<unistd.h>)
#include <unistd.h>
#else
#include <io.h> // dup, dup2 and close under their POSIX names
#endif

using namespace brisvane;

namespace {

// The part of the suite's company database that the statements lean on.
QStringList suite() {
    // The order matters: the domains come first, tables come before rows, and the generator exists
    // before it is set. GENIDLOTES stands at 500, so the first lot inserted without a key must
    // become 501, a number that lotDefaults checks. The strings in double quotes and the DATE
    // columns that take "NOW" rely on SQL dialect 1, where such quotes mark literals and DATE
    // carries a time.
    return {
        QStringLiteral("CREATE DOMAIN TKXID AS INTEGER"),
        QStringLiteral("CREATE DOMAIN TKXCANTIDAD AS DOUBLE PRECISION"),
        QStringLiteral("CREATE DOMAIN TKXPORCENTAJE100 AS DOUBLE PRECISION"),
        QStringLiteral("CREATE DOMAIN TKXFECHA AS DATE"),
        QStringLiteral("CREATE DOMAIN TKXLOGICO AS SMALLINT"),
        QStringLiteral("CREATE DOMAIN TKXREFERENCIA AS VARCHAR(25)"),
        QStringLiteral(
            "CREATE TABLE BDO5 (OBJID INTEGER NOT NULL PRIMARY KEY, VERSION INTEGER, NAME VARCHAR(40), "
            "LASTUPDATE DATE)"),
        // Another module's row: the version query must look for object 81 only.
        QStringLiteral("INSERT INTO BDO5 VALUES (5, 300, \"Contabilidad\", \"NOW\")"),
        QStringLiteral(
            "CREATE TABLE ARTICULOS (IDARTICULOS INTEGER NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60))"),
        QStringLiteral(
            "CREATE TABLE LOTES (IDLOTES INTEGER NOT NULL PRIMARY KEY, NUMEROLOTE VARCHAR(25) NOT NULL, "
            "OBSERVACIONES VARCHAR(1024), DISPONIBLE SMALLINT NOT NULL, FECHACADUCIDAD DATE, "
            "ARTICULO INTEGER NOT NULL, CODIGOBARRAS BLOB SUB_TYPE 0, LOTE_INTERNO INTEGER)"),
        QStringLiteral("CREATE GENERATOR GENIDLOTES"),
        QStringLiteral("SET GENERATOR GENIDLOTES TO 500"),
        QStringLiteral("CREATE TABLE LOTESALMACEN (LOTE INTEGER NOT NULL, ALMACEN INTEGER NOT NULL, "
                       "CANTIDADSTOCK1 DOUBLE PRECISION NOT NULL, CANTIDADSTOCK2 DOUBLE PRECISION NOT NULL, "
                       "ESTANTERIA VARCHAR(25))"),
        QStringLiteral("CREATE TABLE MOVIMIENTOSALMACEN (IDMOVIMIENTOSALMACEN INTEGER NOT NULL PRIMARY KEY, "
                       "ARTICULO INTEGER, ALMACEN INTEGER, CANTIDADSTOCK1 DOUBLE PRECISION, "
                       "CANTIDADSTOCK2 DOUBLE PRECISION)"),
        QStringLiteral(
            "CREATE TABLE ARTICULOSALMACEN (ARTICULOCARACTERISTICA INTEGER NOT NULL, "
            "ALMACEN INTEGER NOT NULL, STOCKACTUAL1 DOUBLE PRECISION, STOCKACTUAL2 DOUBLE PRECISION)"),
        QStringLiteral("CREATE FUNCTION F_FIXEDPOINT (VALOR DOUBLE PRECISION, DECIMALES INTEGER) "
                       "RETURNS DOUBLE PRECISION AS BEGIN RETURN ROUND(VALOR, DECIMALES); END"),
        QStringLiteral("INSERT INTO ARTICULOS VALUES (10, \"Jamón curado\")"),
    };
}

// These are the columns of LOTES that the first eleven update statements add, one for each. The
// tests use s.mid(0, 11) for the same group, so a column added to or dropped from the module means
// changing this list and the statement numbers used below.
const QStringList kColumnasModulo{
    QStringLiteral("KILOSFABRICADOS"),      QStringLiteral("KILOSFINALESMERMA"),
    QStringLiteral("KILOSMERMAENVASADO"),   QStringLiteral("FECHAFABRICACION"),
    QStringLiteral("FECHACIERRELOTE"),      QStringLiteral("PORCENTAJEMERMAENVASADO"),
    QStringLiteral("PORCENTAJEMERMAFINAL"), QStringLiteral("USUARIOCREACION"),
    QStringLiteral("USUARIOCIERRE"),        QStringLiteral("LOTECERRADOSN"),
    QStringLiteral("PERCHASFABRICADAS"),
};

// The main data module's connection, transaction and the two update
// components, as start-up leaves them before the update runs.
struct Modulo {
    // The order of these members also sets the order of destruction, which runs backwards: the
    // statement and the query go first, then the transaction, and the connection they all work on
    // goes last.
    db::IBDatabase bd;
    db::IBTransaction tr;
    db::IBQuery consulta;
    db::IBSQL sentencia;
    explicit Modulo(const QString& path) {
        bd.databaseName = path;
        bd.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
        // The connection and the transaction are tied to each other in both directions before the
        // components are prepared, and the database is opened only after that. A Modulo therefore
        // starts out connected and with a transaction already running, and an update called on it
        // has to cope with that open transaction.
        bd.setDefaultTransaction(&tr);
        tr.setDefaultDatabase(&bd);
        consulta.setObjectName(QStringLiteral("qConsultaActualizacionBD"));
        sentencia.setObjectName(QStringLiteral("IBSQLActualizarBD"));
        PrepararComponentesActualizacion(bd, tr, consulta, sentencia);
        bd.open();
        tr.startTransaction();
    }
    // Construction doesn't run the update. Tests can therefore set up pending work first, or use a
    // Modulo only to read what is installed, as reparar does with ObjetosInstalados.
    void actualizar() { ActualizarBaseDatos(bd, tr, consulta, sentencia); }
};

// Another user's view: a separate attachment reading committed data.
QVariantList fila(const QString& path, const QString& sql, const std::vector<QVariant>& params = {}) {
    // Since this attachment and its transaction are new on each call, work that a Modulo has not
    // committed stays invisible here. That is what lets the tests tell "applied" from "applied and
    // committed".
    fb::Attachment att = TestDb::connect(path);
    fb::Transaction tr(att);
    tr.start();
    fb::Statement st(tr, sql, false);
    st.execute(tr, params);
    QVariantList out;
    // Only the first row is read. A query without rows gives an empty list, so callers that index
    // the result must be sure of a row, or check the size first as actualizar does.
    if (st.fetch())
        for (int i = 0; i < int(st.outputs().size()); ++i)
            out << st.value(i);
    st.close();
    tr.commit();
    return out;
}

QVariant valor(const QString& path, const QString& sql, const std::vector<QVariant>& params = {}) {
    const QVariantList f = fila(path, sql, params);
    // No row gives an invalid QVariant, whose toInt() is 0. A count is not affected by this,
    // because COUNT(*) always returns a row; for other queries, a test that must tell a missing
    // value from zero has to look at isValid().
    return f.isEmpty() ? QVariant() : f.first();
}

void ejecutar(const QString& path, const QStringList& sqls) {
    // One attachment serves the whole list, and the statements run in the order given. An
    // fb::Error from one of them leaves the loop at once, so the rest don't run; ejecutarSentencia
    // uses that exception to learn the server's own message.
    fb::Attachment att = TestDb::connect(path);
    for (const QString& s : sqls)
        att.executeImmediate(s);
}

bool existeColumna(const QString& path, const QString& tabla, const QString& columna) {
    // The name is compared with the catalogue as it stands, and unquoted identifiers are stored in
    // upper case, so tabla and columna must be passed in upper case. A name in lower case would
    // simply count 0.
    return valor(path,
                 QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND "
                                "RDB$FIELD_NAME = ?"),
                 {tabla, columna})
               .toInt() == 1;
}

bool existeTabla(const QString& path, const QString& tabla) {
    return valor(path, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                 {tabla})
               .toInt() == 1;
}

QByteArray leer(const QString& fichero) {
    QFile f(fichero);
    // A file that can't be opened reads as empty, the same as one with no content. Tests that need
    // to know whether a log was created ask QFile::exists instead.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& fichero, const QByteArray& datos) {
    QFile f(fichero);
    // By default a failed QVERIFY returns from this helper only: the test is marked as failed, but
    // its caller carries on with the next line.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// Written before an update to show what happens to an old log. A run with nothing to report must
// leave these bytes as they are, while in the repair tests the new entries must stand at the very
// start of the file, so this text has to be gone.
const QByteArray kLogAnterior = "registro de un arranque anterior\r\n";

// Runs f with standard error going to a file and returns what was written there.
template <class F> QByteArray errorEstandar(F f) {
    QTemporaryFile captura;
    if (!captura.open()) return "no capture file";
    // Text already buffered for standard error is pushed out before the descriptor is switched,
    // otherwise it would end up in the capture and look like output of f.
    std::fflush(stderr);
    const int original = ::dup(2);
    ::dup2(captura.handle(), 2);
    // The guard puts the real standard error back on every way out, including an exception from f.
    // It is declared after captura, so it runs before the temporary file is destroyed and the
    // descriptor never points at a file that is gone.
    const auto restaurar = qScopeGuard([&] {
        std::fflush(stderr);
        ::dup2(original, 2);
        ::close(original);
    });
    f();
    // The return value is built before the guard runs, so the guard's own flush would come too
    // late for readAll. This flush brings the last buffered text into the file first.
    std::fflush(stderr);
    captura.seek(0);
    return captura.readAll();
}

// Takes a log path away: a folder of that name cannot be opened as a file, not even by root.
void bloquear(const QString& fichero) {
    QVERIFY(QDir().mkpath(fichero));
}

void quitar(const QString& fichero) {
    // A test may have left either a log file or the folder made by bloquear under this name, and
    // the two need different calls. A path that doesn't exist is no problem: the result of the
    // removal is ignored.
    if (QFileInfo(fichero).isDir())
        QDir(fichero).removeRecursively();
    else
        QFile::remove(fichero);
}

} // namespace

// Runs the start-up update on small databases and checks the outcome through separate attachments.
// Each test takes its own database from testDb and works in a temporary current folder, where the
// relative log name lands, so no test sees the log or tables of another. Statement positions are
// used in two ways: s[i] and SentenciasQueFaltan count from 0, the column "fallidas" counts from
// 1. Position 11 is the packaging generator, 14 its table, 15 the table's trigger, 16 the grant,
// 17 the procedure and 18 the registration.
class TestActualizacion : public QObject {
    Q_OBJECT
    TestDb testDb{suite()};
    QString anterior_;
    std::unique_ptr<QTemporaryDir> carpeta_;

    // A database on which the update has already run cleanly.
    QString instalada() {
        const QString path = testDb.fresh();
        // The Modulo lives only until the return, so its connection is closed by the time the
        // caller alters or drops objects. An attachment still open could hold them in use and make
        // that fail.
        Modulo m(path);
        m.actualizar();
        return path;
    }

private slots:
    void initTestCase() {
        // The per-user folder of a test run is a throwaway one, never the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init() {
        // The old folder is kept because the current directory belongs to the whole process. A
        // failed check here makes Qt Test skip the test function, so no test writes its log into
        // the folder the program was started from.
        anterior_ = QDir::currentPath();
        carpeta_ = std::make_unique<QTemporaryDir>();
        QVERIFY(carpeta_->isValid());
        QVERIFY(QDir::setCurrent(carpeta_->path()));
    }
    void cleanup() {
        // The process leaves the temporary folder before it is deleted, since some systems refuse
        // to remove a directory that is somebody's current one. The per-user log lies outside that
        // folder and has to be removed separately.
        QDir::setCurrent(anterior_);
        carpeta_.reset();
        quitar(FicheroLogActualizacionAlternativo());
    }

    void actualizar_data() {
        QTest::addColumn<QStringList>("preparacion");
        QTest::addColumn<bool>("registrada");
        QTest::addColumn<QList<int>>("fallidas"); // statement numbers, counted from 1

        // The rows build their starting states from the module's own statements. Running some of
        // them beforehand makes exactly those fail later because the object exists: s[11] and
        // s[14] run in advance give the failures 12 and 15.
        const QStringList& s = SentenciasActualizacion();
        QTest::newRow("fresh database") << QStringList{} << false << QList<int>{};
        QTest::newRow("registered at an older version")
            << QStringList{QStringLiteral("INSERT INTO BDO5 VALUES (81, 100000, \"Brisvane\", \"NOW\")")}
            << true << QList<int>{};
        QTest::newRow("columns present, row missing")
            << s.mid(0, 11) << false << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("generator and packaging table left by an earlier run")
            << QStringList{s[11], s[14]} << false << QList<int>{12, 15};
        // The constraint accepts the row already there, with version 300, but not the 101111 that
        // the update registers. Only the last statement fails, after the other eighteen have gone
        // through.
        QTest::newRow("registration refused")
            << QStringList{QStringLiteral("ALTER TABLE BDO5 ADD CONSTRAINT CKBDO5 CHECK (VERSION < 101000)")}
            << false << QList<int>{19};
    }
    void actualizar() {
        QFETCH(QStringList, preparacion);
        QFETCH(bool, registrada);
        QFETCH(QList<int>, fallidas);
        const QString path = testDb.fresh();
        ejecutar(path, preparacion);
        escribir(FicheroLogActualizacion(), kLogAnterior);
        const QString version = QStringLiteral("SELECT VERSION, NAME, LASTUPDATE FROM BDO5 WHERE OBJID = 81");

        Modulo m(path);
        m.actualizar();

        if (registrada) {
            // A registered database still gets the module's objects it lacks (once it was left alone for
            // good, and the dialogs failed on "Table unknown"); the registration row stays as it was and
            // the log tells what was installed.
            QVERIFY(existeColumna(path, QStringLiteral("LOTES"), QStringLiteral("KILOSFABRICADOS")));
            QVERIFY(existeTabla(path, QStringLiteral("LOTESENVASADOS")));
            // The version is not raised to 101111 even though objects were installed: repairing
            // and registering are separate, and an existing row for object 81 is kept.
            QCOMPARE(valor(path, version).toInt(), 100000);
            const QString log = QString::fromLatin1(leer(FicheroLogActualizacion()));
            QVERIFY2(log.startsWith(QStringLiteral("Instalado lo que faltaba del módulo de lotes: la columna "
                                                   "KILOSFABRICADOS de LOTES.\r\n")),
                     qPrintable(log));
            // Eighteen is the nineteen statements less the registration, as this database had none
            // of the module's objects.
            QCOMPARE(log.count(QStringLiteral("Instalado lo que faltaba")), 18);
            return;
        }

        // Whatever failed, everything else was applied and committed.
        for (const QString& c : kColumnasModulo)
            QVERIFY2(existeColumna(path, QStringLiteral("LOTES"), c), qPrintable(c));
        QVERIFY(existeTabla(path, QStringLiteral("LOTESENVASADOS")));
        QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                                            "('TRLOTES1', 'TRLOTES2', 'TRLOTESENVASADOS1')"))
                     .toInt(),
                 3);
        QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                            "'PRAJUSTARSTOCKMATERIAPRIMA'"))
                     .toInt(),
                 1);
        // GRANT ALL is stored as one row per privilege: select, insert, update, delete and
        // references, which makes five for PUBLIC on this table.
        QCOMPARE(
            valor(path, QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'PUBLIC' "
                                       "AND RDB$RELATION_NAME = 'LOTESENVASADOS'"))
                .toInt(),
            5);
        // Whether the last statement was committed or, as in the refused registration, rolled
        // back, the update must not leave a transaction open for the rest of the start-up.
        QVERIFY(!m.tr.inTransaction());

        if (fallidas.isEmpty()) {
            QCOMPARE(leer(FicheroLogActualizacion()), kLogAnterior);
        } else {
            // Entries in statement order, each the server's message, CR LF, the
            // statement and CR LF; nothing else in the file.
            const QString log = QString::fromLatin1(leer(FicheroLogActualizacion()));
            // Marks where the next entry must begin. With failures 12 and 15, the text of s[11] is
            // found first and pos moves just past its closing CR LF; the search for s[14] starts
            // from there, so entries in the wrong order are not found.
            qsizetype pos = 0;
            for (int n : fallidas) {
                const QString cola =
                    QStringLiteral("\r\n") + SentenciasActualizacion()[n - 1] + QStringLiteral("\r\n");
                const qsizetype fin = log.indexOf(cola, pos);
                // This covers two cases at once: indexOf gives -1 when the statement isn't in the
                // log, and gives pos itself when the entry has no message before the statement.
                QVERIFY2(fin > pos, qPrintable(QStringLiteral("entry of statement %1").arg(n)));
                const QString mensaje = log.mid(pos, fin - pos);
                QVERIFY(!mensaje.trimmed().isEmpty());
                // An unexpected failure would hide inside the message of the next expected one. If
                // statement 13 had failed too, its text would lie between the entries of 12 and
                // 15, and this loop would find it.
                for (const QString& otra : SentenciasActualizacion())
                    QVERIFY2(!mensaje.contains(otra), qPrintable(mensaje));
                pos = fin + cola.size();
            }
            // After the last expected entry nothing may follow, which rules out failures later in
            // the list.
            QCOMPARE(pos, log.size());
        }

        const QVariantList registro = fila(path, version);
        if (fallidas.contains(19)) {
            QVERIFY(registro.isEmpty());
            // Without its row the database still counts as not updated, so the next start tries
            // the whole update again.
            QVERIFY(NecesitaActualizacion(m.consulta));
            return;
        }
        QCOMPARE(registro.size(), 3);
        QCOMPARE(registro[0].toInt(), 101111);
        QCOMPARE(registro[1].toString(), QStringLiteral("Brisvane"));
        QVERIFY(registro[2].toDateTime().isValid());
        QVERIFY(!NecesitaActualizacion(m.consulta));

        // The next start finds the row and leaves everything alone.
        QFile::remove(FicheroLogActualizacion());
        Modulo siguiente(path);
        siguiente.actualizar();
        QVERIFY(!QFile::exists(FicheroLogActualizacion()));
        // LASTUPDATE is part of the comparison, so deleting the row and writing it again would
        // show even with the same version and name.
        QCOMPARE(fila(path, version), registro);
        // Two rows: the other module's object 5 and one for object 81, not a second registration.
        QCOMPARE(valor(path, QStringLiteral("SELECT COUNT(*) FROM BDO5")).toInt(), 2);
    }

    // Every statement but the registration installs one object the start-up check can look for.
    void cadaSentenciaInstalaUnObjeto() {
        QSet<QString> claves;
        const QStringList& s = SentenciasActualizacion();
        // The bound leaves out the last statement, the registration, which writes a row and has no
        // object to look for. The keys must be unique, because two statements with the same key
        // would hide each other when one of the objects is missing.
        for (int i = 0; i + 1 < s.size(); ++i) {
            const QString clave = ObjetoDeSentencia(s[i]);
            QVERIFY2(!clave.isEmpty() && !claves.contains(clave), qPrintable(s[i]));
            claves.insert(clave);
        }
        QVERIFY(ObjetoDeSentencia(s.last()).isEmpty());
        QCOMPARE(SentenciasQueFaltan(claves), QList<int>{});
        // A table installed again is granted again.
        QSet<QString> sinTabla = claves;
        // Only the keys of the table and its trigger are taken out; the grant's key stays in the
        // set. Position 16 must come back all the same, because privileges belong to the table and
        // a newly created one has none.
        sinTabla.remove(QStringLiteral("T:LOTESENVASADOS"));
        sinTabla.remove(QStringLiteral("D:TRLOTESENVASADOS1"));
        QCOMPARE(SentenciasQueFaltan(sinTabla), (QList<int>{14, 15, 16}));
    }

    // A registered database that lacks one of the module's objects (an update that ran while the object
    // was in use): the next start installs it as the first update would, logs it, and the start after
    // that finds nothing to do.
    void reparar_data() {
        QTest::addColumn<QStringList>("quitar");
        QTest::addColumn<QStringList>("registro"); // the log's entries; empty: the log is left alone
        const QString instalado = QStringLiteral("Instalado lo que faltaba del módulo de lotes: %1.");
        QTest::newRow("nothing missing") << QStringList{} << QStringList{};
        QTest::newRow("a column") << QStringList{QStringLiteral("ALTER TABLE LOTES DROP KILOSFINALESMERMA")}
                                  << QStringList{instalado.arg("la columna KILOSFINALESMERMA de LOTES")};
        // Dropping a table also removes its triggers and the privileges granted on it, so a single
        // DROP must lead to three entries, in statement order.
        QTest::newRow("the packaging table")
            << QStringList{QStringLiteral("DROP TABLE LOTESENVASADOS")}
            << QStringList{instalado.arg("la tabla LOTESENVASADOS"),
                           instalado.arg("el disparador TRLOTESENVASADOS1"),
                           instalado.arg("los permisos de LOTESENVASADOS para PUBLIC")};
        QTest::newRow("a trigger") << QStringList{QStringLiteral("DROP TRIGGER TRLOTES2")}
                                   << QStringList{instalado.arg("el disparador TRLOTES2")};
        QTest::newRow("the generator") << QStringList{QStringLiteral("DROP GENERATOR GENIDLOTESENVASADOS")}
                                       << QStringList{instalado.arg("el generador GENIDLOTESENVASADOS")};
        QTest::newRow("the procedure")
            << QStringList{QStringLiteral("DROP PROCEDURE PRAJUSTARSTOCKMATERIAPRIMA")}
            << QStringList{instalado.arg("el procedimiento PRAJUSTARSTOCKMATERIAPRIMA")};
        QTest::newRow("the grant") << QStringList{QStringLiteral("REVOKE ALL ON LOTESENVASADOS FROM PUBLIC")}
                                   << QStringList{
                                          instalado.arg("los permisos de LOTESENVASADOS para PUBLIC")};
        // What cannot be installed is logged with the engine's reason, and the start goes on.
        QTest::newRow("cannot be installed")
            << QStringList{QStringLiteral("DROP PROCEDURE PRAJUSTARSTOCKMATERIAPRIMA"),
                           QStringLiteral("DROP TABLE ARTICULOSALMACEN")}
            << QStringList{QStringLiteral("No se ha podido instalar lo que falta del módulo de lotes: el "
                                          "procedimiento PRAJUSTARSTOCKMATERIAPRIMA.")};
    }
    void reparar() {
        QFETCH(QStringList, quitar);
        QFETCH(QStringList, registro);
        const QString path = instalada();
        // Inside this test quitar is the list fetched above and hides the helper of the same name.
        // The statements run after a complete installation, so what they drop is all that is
        // missing.
        ejecutar(path, quitar);
        escribir(FicheroLogActualizacion(), kLogAnterior);
        const QString version = QStringLiteral("SELECT VERSION, NAME, LASTUPDATE FROM BDO5 WHERE OBJID = 81");
        const QVariantList registroBD = fila(path, version);
        {
            Modulo m(path);
            m.actualizar();
        }
        QCOMPARE(fila(path, version), registroBD);
        const QString log = QString::fromLatin1(leer(FicheroLogActualizacion()));
        if (registro.isEmpty()) {
            QCOMPARE(log, QString::fromLatin1(kLogAnterior));
            return;
        }
        // The kind of entry decides what can be compared. A failure carries the engine's own text,
        // so only its beginning, the name of the missing table and the closing statement are
        // checked; successful repairs have a fixed wording and are compared whole.
        const bool fallo = registro.first().startsWith(QStringLiteral("No se ha podido"));
        if (fallo) {
            QVERIFY2(log.startsWith(registro.first() + QStringLiteral("\r\n")), qPrintable(log));
            QVERIFY2(log.contains(QStringLiteral("ARTICULOSALMACEN")), qPrintable(log));
            QVERIFY(log.endsWith(SentenciasActualizacion()[17] + QStringLiteral("\r\n")));
            return;
        }
        QCOMPARE(log, registro.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // Everything is back: the next start has nothing to install.
        QCOMPARE(SentenciasQueFaltan([&] {
                     // This Modulo only reads the catalogue and doesn't call actualizar, otherwise
                     // the check itself could install what is missing.
                     Modulo m(path);
                     return ObjetosInstalados(m.bd, m.tr);
                 }()),
                 QList<int>{});
        QFile::remove(FicheroLogActualizacion());
        Modulo siguiente(path);
        siguiente.actualizar();
        QVERIFY(!QFile::exists(FicheroLogActualizacion()));
        // What the repaired objects do still holds: a packaging row can be added and removed.
        ejecutar(path, {QStringLiteral("INSERT INTO LOTES (IDLOTES, NUMEROLOTE, DISPONIBLE, ARTICULO, "
                                       "KILOSFABRICADOS) VALUES (1, 'L1', 1, 10, 100)"),
                        QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, "
                                       "KILOSMERMAENVASADO) VALUES (GEN_ID(GENIDLOTESENVASADOS, 1), 1, "
                                       "'TODAY', 5)"),
                        QStringLiteral("DELETE FROM LOTESENVASADOS")});
        QCOMPARE(
            valor(path, QStringLiteral("SELECT PERCHASFABRICADAS FROM LOTES WHERE IDLOTES = 1")).toDouble(),
            0.0);
    }

    void logSinSitio_data() {
        QTest::addColumn<bool>("carpetaBloqueada");
        QTest::addColumn<bool>("alternativoBloqueado");
        QTest::newRow("working folder") << false << false;
        QTest::newRow("working folder refuses, per-user file") << true << false;
        QTest::newRow("no file anywhere, standard error") << true << true;
    }
    void logSinSitio() {
        // Whatever refuses the log, the update goes on to the end and the failures land somewhere.
        QFETCH(bool, carpetaBloqueada);
        QFETCH(bool, alternativoBloqueado);
        // Made absolute while the temporary folder is current, so that blocking, reading and the
        // update itself mean the same path.
        const QString local = QDir::current().absoluteFilePath(FicheroLogActualizacion());
        const QString alternativo = FicheroLogActualizacionAlternativo();
        QVERIFY(!alternativo.isEmpty());
        quitar(alternativo);
        if (carpetaBloqueada) bloquear(local);
        if (alternativoBloqueado) bloquear(alternativo);
        const QString path = testDb.fresh();
        const QStringList& s = SentenciasActualizacion();
        // The eleven columns exist beforehand, so eleven statements are certain to fail and there
        // is something to log in each row of the table.
        ejecutar(path, s.mid(0, 11));

        Modulo m(path);
        const QByteArray errores = errorEstandar([&] { QVERIFY_THROWS_NO_EXCEPTION(m.actualizar()); });
        // A failed check inside the lambda leaves only the lambda. Without this line the test
        // would go on and report follow-up errors.
        if (QTest::currentTestFailed()) return;

        QVERIFY(!NecesitaActualizacion(m.consulta));
        QVERIFY(existeTabla(path, QStringLiteral("LOTESENVASADOS")));
        const QByteArray log = !carpetaBloqueada       ? leer(local)
                               : !alternativoBloqueado ? leer(alternativo)
                                                       : errores;
        for (int i = 0; i < 11; ++i)
            QVERIFY2(log.contains("\r\n" + s[i].toLatin1() + "\r\n"), qPrintable(s[i]));
        // The last entry must be that of the eleventh statement, and the twelfth, which succeeded,
        // must not appear: only failures are logged on a first update.
        QVERIFY(log.endsWith(s[10].toLatin1() + "\r\n"));
        QVERIFY(!log.contains(s[11].toLatin1()));
        if (!carpetaBloqueada) {
            // With a usable working folder nothing goes to standard error and the per-user file
            // isn't even created.
            QVERIFY(errores.isEmpty());
            QVERIFY(!QFile::exists(alternativo));
        } else if (!alternativoBloqueado) {
            // The user is told where the log went instead.
            QVERIFY2(errores.contains(alternativo.toLocal8Bit()), errores.constData());
            // Standard error only gets the notice with the new path. The entries themselves went
            // to the per-user file and aren't repeated.
            QVERIFY(!errores.contains(s[0].toLatin1()));
        }
    }

    void versionQueryErrorsPropagate() {
        const QString path = testDb.fresh();
        ejecutar(path, {QStringLiteral("DROP TABLE BDO5")});
        Modulo m(path);
        // A version query that fails is not the same as one that finds no row. Taking the error
        // for "not registered" would start changing a database whose state is unknown, so it has
        // to reach the caller with no column added, no log written and the query closed.
        QVERIFY_THROWS_EXCEPTION(fb::Error, m.actualizar());
        QVERIFY(!existeColumna(path, QStringLiteral("LOTES"), QStringLiteral("KILOSFABRICADOS")));
        QVERIFY(!QFile::exists(FicheroLogActualizacion()));
        QVERIFY(!m.consulta.active());
    }

    void logInSingleByteCodePage() {
        // The suite's own exception texts are Spanish; the log keeps them in the
        // single-byte code page the suite's tools read.
        const QString path = testDb.fresh();
        // The trigger refuses object 81 only, so the registration is the one statement that fails
        // and the log holds a single entry, with the exception's text at the start and s[18] at
        // the end.
        ejecutar(path, {QStringLiteral("CREATE EXCEPTION EBDO5 \"M\u00f3dulo no autorizado\""),
                        QStringLiteral("CREATE TRIGGER TRBDO5 FOR BDO5 BEFORE INSERT AS BEGIN "
                                       "IF (NEW.OBJID = 81) THEN EXCEPTION EBDO5; END")});
        Modulo m(path);
        m.actualizar();
        const QByteArray bytes = leer(FicheroLogActualizacion());
        QVERIFY2(bytes.startsWith("exception"), bytes.constData());
        // The literal is split because a hexadecimal escape takes every hex digit that follows:
        // written together, the d of "dulo" would become part of \xf3. In UTF-8 the same letter is
        // the pair C3 B3, which is why the next check looks for a C3 byte.
        QVERIFY(bytes.contains("-M\xf3"
                               "dulo no autorizado\n"));
        QVERIFY(!bytes.contains("\xc3"));
        QVERIFY(bytes.endsWith(SentenciasActualizacion()[18].toLatin1() + "\r\n"));
    }

    void ejecutarSentencia_data() {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<bool>("desconectada");
        QTest::addColumn<bool>("falla");
        QTest::newRow("success commits the pending work")
            << QStringLiteral("CREATE GENERATOR GENPRUEBA;") << false << false;
        QTest::newRow("closed connection is opened first")
            << QStringLiteral("CREATE GENERATOR GENPRUEBA;") << true << false;
        // GENIDLOTES is created by the suite's own statements, so creating it again is certain to
        // be refused.
        QTest::newRow("failure rolls the pending work back")
            << QStringLiteral("CREATE GENERATOR GENIDLOTES;") << false << true;
        QTest::newRow("procedure body with variables reaches the server unchanged")
            << SentenciasActualizacion()[17] << false << false;
    }
    void ejecutarSentencia() {
        QFETCH(QString, sentencia);
        QFETCH(bool, desconectada);
        QFETCH(bool, falla);
        const QString path = testDb.fresh();
        Modulo m(path);
        const QString pendiente = QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE IDARTICULOS = 11");
        if (desconectada) {
            m.bd.close();
        } else {
            db::IBQuery alta;
            alta.setDatabase(&m.bd);
            alta.setTransaction(&m.tr);
            alta.setSQL(QStringLiteral("INSERT INTO ARTICULOS VALUES (11, \"Paleta\")"));
            alta.execSQL();
            // The insert ran in the Modulo's transaction and isn't committed yet, so the other
            // attachment must still count 0. Without this check, a 1 after the call would not
            // prove that EjecutarSentencia made the commit.
            QCOMPARE(valor(path, pendiente).toInt(), 0);
        }

        const QString resultado = EjecutarSentencia(m.bd, m.tr, m.sentencia, sentencia);

        QVERIFY(m.bd.connected());
        QVERIFY(!m.tr.inTransaction());
        if (!falla) {
            QCOMPARE(resultado, QString());
            // With the connection closed beforehand no row was inserted, so there is nothing
            // pending to look for.
            if (!desconectada) QCOMPARE(valor(path, pendiente).toInt(), 1);
            return;
        }
        QCOMPARE(valor(path, pendiente).toInt(), 0);
        QString esperado;
        // The expected text is taken from the server by running the same statement directly, so
        // the test doesn't depend on the wording of its messages. If the statement went through
        // here, esperado would stay empty and the next check would fail.
        try {
            ejecutar(path, {sentencia});
        } catch (const fb::Error& e) {
            esperado = e.message();
        }
        QVERIFY(!esperado.isEmpty());
        // The result has no line break at its end; the CR LF that closes an entry in the log is
        // added when the log is written.
        QCOMPARE(resultado, esperado + QStringLiteral("\r\n") + sentencia);
    }

    void triggersSourceAsSent() {
        // Trigger and procedure sources keep their tab + line feed breaks and
        // their ":VAR" references: nothing was rewritten as a parameter.
        const QString path = instalada();
        const QStringList& s = SentenciasActualizacion();
        // The server keeps a trigger's source from its AS on, a procedure's from the BEGIN after it.
        const auto cuerpo = [](const QString& sentencia, const QString& desde) {
            // The search includes the tab and line feed before the keyword, so that an AS or BEGIN
            // inside a longer line doesn't match. Adding 2 skips those two characters: from
            // "\t\nAS\t\n" on, the result begins with the A.
            return sentencia.mid(sentencia.indexOf(QStringLiteral("\t\n") + desde + QStringLiteral("\t\n")) +
                                 2);
        };
        QCOMPARE(
            valor(path, QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                       "'TRLOTESENVASADOS1'"))
                .toString(),
            cuerpo(s[15], QStringLiteral("AS")));
        QCOMPARE(valor(path, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
                                            "RDB$PROCEDURE_NAME = 'PRAJUSTARSTOCKMATERIAPRIMA'"))
                     .toString(),
                 cuerpo(s[17], QStringLiteral("BEGIN")));
    }

    void lotDefaults() {
        const QString path = instalada();
        const QString lote =
            QStringLiteral("SELECT LOTECERRADOSN, PORCENTAJEMERMAENVASADO, PORCENTAJEMERMAFINAL, "
                           "PERCHASFABRICADAS FROM LOTES WHERE IDLOTES = ?");
        const QVariantList ceros{0, 0.0, 0.0, 0.0};
        const auto comoNumeros = [](const QVariantList& l) {
            QList<double> out;
            for (const QVariant& v : l)
                out << (v.isValid() ? v.toDouble() : -1);
            return out;
        };

        // The first lot leaves out its key and the four defaulted columns, so the triggers must
        // supply them. The second gives its own values, key 7 included, and these must be kept.
        ejecutar(
            path,
            {QStringLiteral("INSERT INTO LOTES (NUMEROLOTE, DISPONIBLE, ARTICULO) VALUES (\"L-1\", 1, 10)"),
             QStringLiteral("INSERT INTO LOTES (IDLOTES, NUMEROLOTE, DISPONIBLE, ARTICULO, LOTECERRADOSN, "
                            "PORCENTAJEMERMAENVASADO, PORCENTAJEMERMAFINAL, PERCHASFABRICADAS) "
                            "VALUES (7, \"L-2\", 1, 10, 1, 2.5, 3.5, 40)")});
        QCOMPARE(valor(path, QStringLiteral("SELECT IDLOTES FROM LOTES WHERE NUMEROLOTE = \"L-1\"")).toInt(),
                 501);
        QCOMPARE(comoNumeros(fila(path, lote, {501})), comoNumeros(ceros));
        QCOMPARE(comoNumeros(fila(path, lote, {7})), (QList<double>{1, 2.5, 3.5, 40}));

        ejecutar(path,
                 {QStringLiteral("UPDATE LOTES SET LOTECERRADOSN = NULL, PORCENTAJEMERMAENVASADO = NULL, "
                                 "PORCENTAJEMERMAFINAL = NULL, PERCHASFABRICADAS = NULL, "
                                 "KILOSFABRICADOS = NULL WHERE IDLOTES = 7")});
        QCOMPARE(comoNumeros(fila(path, lote, {7})), comoNumeros(ceros));
        // Only the four columns above fall back to zero. Manufactured kilos may be unknown, and
        // NULL must stay NULL.
        QVERIFY(
            !valor(path, QStringLiteral("SELECT KILOSFABRICADOS FROM LOTES WHERE IDLOTES = 7")).isValid());
    }

    void packagingDelete_data() {
        QTest::addColumn<QVariant>("fabricados");
        QTest::addColumn<QList<double>>("mermas");
        QTest::addColumn<int>("borrado");
        QTest::addColumn<double>("kilosMerma");
        QTest::addColumn<double>("porcentaje");
        QTest::newRow("only record") << QVariant(300.0) << QList<double>{10} << 0 << 0.0 << 0.0;
        // borrado is a position in mermas, counted from 0, so 1 removes the record of 5 kilos.
        // What is left is 10 of 300 kilos, 10 / 300 * 100 = 3.333..., stored as 3.33. With NULL
        // for the manufactured kilos there is nothing to divide by and the percentage must be 0.
        QTest::newRow("5-kilo record of two") << QVariant(300.0) << QList<double>{10, 5} << 1 << 10.0 << 3.33;
        QTest::newRow("no kilos manufactured") << QVariant() << QList<double>{10, 5} << 1 << 10.0 << 0.0;
    }
    void packagingDelete() {
        QFETCH(QVariant, fabricados);
        QFETCH(QList<double>, mermas);
        QFETCH(int, borrado);
        QFETCH(double, kilosMerma);
        QFETCH(double, porcentaje);
        const QString path = instalada();
        // The lot starts with totals the packaging dialog wrote (made-up values), and
        // another lot with its own records must not be touched.
        QStringList sqls{
            QStringLiteral("INSERT INTO LOTES (IDLOTES, NUMEROLOTE, DISPONIBLE, ARTICULO, KILOSFABRICADOS, "
                           "KILOSMERMAENVASADO, PORCENTAJEMERMAENVASADO) VALUES (1, \"L-1\", 1, 10, %1, "
                           "99, 99)")
                .arg(fabricados.isValid() ? QString::number(fabricados.toDouble()) : QStringLiteral("NULL")),
            QStringLiteral("INSERT INTO LOTES (IDLOTES, NUMEROLOTE, DISPONIBLE, ARTICULO, KILOSFABRICADOS, "
                           "KILOSMERMAENVASADO, PORCENTAJEMERMAENVASADO) VALUES (2, \"L-2\", 1, 10, 100, "
                           "7, 7)"),
            QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, "
                           "KILOSMERMAENVASADO) VALUES (100, 2, \"NOW\", 7)")};
        // Records get the keys 1, 2 and so on, one more than their position, which the DELETE
        // below allows for. Key 100 is kept for the other lot.
        for (int i = 0; i < mermas.size(); ++i)
            sqls << QStringLiteral("INSERT INTO LOTESENVASADOS (IDLOTESENVASADOS, LOTE, FECHAENVASADO, "
                                   "KILOSMERMAENVASADO) VALUES (%1, 1, \"NOW\", %2)")
                        .arg(i + 1)
                        .arg(mermas[i]);
        ejecutar(path, sqls);

        ejecutar(path,
                 {QStringLiteral("DELETE FROM LOTESENVASADOS WHERE IDLOTESENVASADOS = %1").arg(borrado + 1)});

        const QString lote =
            QStringLiteral("SELECT KILOSMERMAENVASADO, PORCENTAJEMERMAENVASADO FROM LOTES WHERE IDLOTES = ?");
        const QVariantList r = fila(path, lote, {1});
        // Both totals started at 99, so the expected figures can only come from the trigger
        // working them out again from the remaining records.
        QCOMPARE(r[0].toDouble(), kilosMerma);
        QCOMPARE(r[1].toDouble(), porcentaje);
        QCOMPARE(fila(path, lote, {2}), (QVariantList{7.0, 7.0}));
    }

    void stockAdjustment_data() {
        QTest::addColumn<int>("dobleStock");
        QTest::addColumn<QVariantList>("movimiento"); // ARTICULO, CANTIDADSTOCK1, CANTIDADSTOCK2
        QTest::addColumn<QVariantList>("stock");      // STOCKACTUAL1, STOCKACTUAL2 in warehouse 1
        // The procedure is called for article 20 with the quantities 8 and 6. For the first unit
        // the movement changes from 8 to 6, and the 2 left over go back to stock: 100 + 2 = 102,
        // with the second unit still at 50. For the second unit it is the other way round: 50 + 2
        // = 52, and the first stays at 100.
        QTest::newRow("first unit") << 0 << QVariantList{20, 6.0, 8.0} << QVariantList{102.0, 50.0};
        QTest::newRow("second unit") << 1 << QVariantList{20, 8.0, 6.0} << QVariantList{100.0, 52.0};
    }
    void stockAdjustment() {
        QFETCH(int, dobleStock);
        QFETCH(QVariantList, movimiento);
        QFETCH(QVariantList, stock);
        const QString path = instalada();
        // Movement 2 and the row for warehouse 2 start with the same figures as the ones to be
        // adjusted, so a procedure that missed a condition on the movement or the warehouse would
        // change them and fail the last two checks.
        ejecutar(path, {QStringLiteral("INSERT INTO MOVIMIENTOSALMACEN VALUES (1, 10, 1, 8, 8)"),
                        QStringLiteral("INSERT INTO MOVIMIENTOSALMACEN VALUES (2, 10, 1, 8, 8)"),
                        QStringLiteral("INSERT INTO ARTICULOSALMACEN VALUES (20, 1, 100, 50)"),
                        QStringLiteral("INSERT INTO ARTICULOSALMACEN VALUES (20, 2, 100, 50)"),
                        QStringLiteral("EXECUTE PROCEDURE PRAJUSTARSTOCKMATERIAPRIMA(20, 8, 6, %1, 1, 1)")
                            .arg(dobleStock)});
        const QString mov =
            QStringLiteral("SELECT ARTICULO, CANTIDADSTOCK1, CANTIDADSTOCK2 FROM MOVIMIENTOSALMACEN "
                           "WHERE IDMOVIMIENTOSALMACEN = ?");
        const QString art = QStringLiteral("SELECT STOCKACTUAL1, STOCKACTUAL2 FROM ARTICULOSALMACEN WHERE "
                                           "ARTICULOCARACTERISTICA = 20 AND ALMACEN = ?");
        QCOMPARE(fila(path, mov, {1}), movimiento);
        QCOMPARE(fila(path, art, {1}), stock);
        QCOMPARE(fila(path, mov, {2}), (QVariantList{10, 8.0, 8.0}));
        QCOMPARE(fila(path, art, {2}), (QVariantList{100.0, 50.0}));
    }
};

// Supplies main with a core application and no GUI, so the tests need no display. The .moc file is
// included because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestActualizacion)
#include "tst_actualizacion.moc"
