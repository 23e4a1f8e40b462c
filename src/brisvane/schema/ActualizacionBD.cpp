/*
 * Brings a database up to the schema the lots module needs and registers it there.
 * ActualizarBaseDatos first looks for row 81 of BDO5: without it the whole ordered statement list
 * runs, with it only objects absent from the Firebird system tables are installed.
 * EjecutarSentencia commits or rolls back one statement at a time, so a failure does not undo
 * earlier work. Short keys such as "T:LOTESENVASADOS" tie a statement to its catalogue entry. The
 * query and statement must be bound to the database and transaction beforehand, which
 * PrepararComponentesActualizacion does.
 */
#include "schema/ActualizacionBD.h"

#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "fb/Error.h"
#include "sys/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

namespace brisvane {

namespace {

// Multi-line statements go out with a tab and a line feed between lines; the
// server keeps trigger and procedure sources exactly as sent, so this must not vary.
QString lineas(std::initializer_list<const char*> ls) {
    QStringList out;
    for (const char* l : ls)
        out << QString::fromLatin1(l);
    // The separator goes between lines only, so {"AS", "BEGIN"} becomes "AS", tab, line feed,
    // "BEGIN" with nothing after it. An empty entry still yields a line of its own.
    return out.join(QStringLiteral("\t\n"));
}

// Order matters: columns come before the triggers that name them, and the new table before its
// trigger and grant. ObjetoDeSentencia recognises a statement by its exact opening words, so a new
// one must fit a pattern there or the repair will pass over it.
QStringList construirSentencias() {
    QStringList s;
    // One column per statement, so that a column that fails or already exists does not hold back
    // the others and can be repaired alone.
    s << QStringLiteral("ALTER TABLE LOTES ADD KILOSFABRICADOS TKXCANTIDAD;")
      << QStringLiteral("ALTER TABLE LOTES ADD KILOSFINALESMERMA TKXCANTIDAD;")
      << QStringLiteral("ALTER TABLE LOTES ADD KILOSMERMAENVASADO TKXCANTIDAD;")
      << QStringLiteral("ALTER TABLE LOTES ADD FECHAFABRICACION TKXFECHA;")
      << QStringLiteral("ALTER TABLE LOTES ADD FECHACIERRELOTE TKXFECHA;")
      << QStringLiteral("ALTER TABLE LOTES ADD PORCENTAJEMERMAENVASADO TKXPORCENTAJE100;")
      << QStringLiteral("ALTER TABLE LOTES ADD PORCENTAJEMERMAFINAL TKXPORCENTAJE100;")
      << QStringLiteral("ALTER TABLE LOTES ADD USUARIOCREACION TKXID;")
      << QStringLiteral("ALTER TABLE LOTES ADD USUARIOCIERRE TKXID;")
      << QStringLiteral("ALTER TABLE LOTES ADD LOTECERRADOSN TKXLOGICO;")
      << QStringLiteral("ALTER TABLE LOTES ADD PERCHASFABRICADAS TKXCANTIDAD;")
      << QStringLiteral("CREATE GENERATOR GENIDLOTESENVASADOS;");

    // A key is drawn only when the insert brings none. The generator GenIdLotes is not created by
    // this list, so the database must already have it.
    s << lineas({
        "CREATE OR ALTER TRIGGER TRLOTES1 FOR LOTES ",
        "ACTIVE BEFORE INSERT POSITION 0",
        "AS",
        "BEGIN",
        "  IF (NEW.IdLotes IS NULL) THEN NEW.IdLotes = GEN_ID(GenIdLotes, 1);",
        "  IF (NEW.LOTECERRADOSN IS NULL) THEN NEW.LOTECERRADOSN = 0;",
        "  IF (NEW.PORCENTAJEMERMAENVASADO IS NULL) THEN NEW.PORCENTAJEMERMAENVASADO = 0;",
        "  IF (NEW.PORCENTAJEMERMAFINAL IS NULL) THEN NEW.PORCENTAJEMERMAFINAL = 0;",
        "  IF (NEW.PERCHASFABRICADAS IS NULL) THEN NEW.PERCHASFABRICADAS = 0;",
        "END",
    });

    // Rows that hold null in these columns get their zeros the next time they are updated.
    s << lineas({
        "CREATE OR ALTER TRIGGER TRLOTES2 FOR LOTES",
        "ACTIVE BEFORE UPDATE POSITION 0",
        "AS",
        "BEGIN",
        "  IF (NEW.LOTECERRADOSN IS NULL) THEN NEW.LOTECERRADOSN = 0;",
        "  IF (NEW.PORCENTAJEMERMAENVASADO IS NULL) THEN NEW.PORCENTAJEMERMAENVASADO = 0;",
        "  IF (NEW.PORCENTAJEMERMAFINAL IS NULL) THEN NEW.PORCENTAJEMERMAFINAL = 0;",
        "  IF (NEW.PERCHASFABRICADAS IS NULL) THEN NEW.PERCHASFABRICADAS = 0;",
        "END",
    });

    // No trigger in this list fills IDLOTESENVASADOS, so whoever inserts must supply it;
    // GENIDLOTESENVASADOS is created above.
    s << lineas({
        "CREATE TABLE LOTESENVASADOS(",
        "    IDLOTESENVASADOS TKXID NOT NULL,",
        "    LOTE TKXID NOT NULL,",
        "    FECHAENVASADO TKXFECHA NOT NULL,",
        "    PERCHAS TKXCANTIDAD,",
        "    KILOSPESADOS TKXCANTIDAD,",
        "    PORCENTAJEMERMAENVASADO TKXPORCENTAJE100,",
        "    KILOSMERMAENVASADO TKXCANTIDAD,",
        "    SECADERO TKXREFERENCIA,",
        "CONSTRAINT PKLOTESENVASADOS PRIMARY KEY (IDLOTESENVASADOS));",
    });

    // Recomputes the lot's totals from the rows that remain, the deleted one being already gone
    // from the sum. With 200 kilos made and rows of 3 and 5 left, it stores 8 and 8 * 100 / 200 =
    // 4 percent. Deleting the last row makes SUM null, which is turned into 0, and a lot with no
    // kilos made gets 0 percent instead of a division by zero. The database must have the external
    // function f_fixedPoint declared.
    s << lineas({
        "CREATE OR ALTER TRIGGER TRLOTESENVASADOS1 FOR LOTESENVASADOS",
        "ACTIVE AFTER DELETE POSITION 0",
        "AS",
        "DECLARE VARIABLE AuxKilosEnvasados DOUBLE PRECISION;",
        "DECLARE VARIABLE AuxKilosFabricados DOUBLE PRECISION;",
        "DECLARE VARIABLE AuxPorcentaje DOUBLE PRECISION;",
        "BEGIN",
        "  SELECT KILOSFABRICADOS",
        "    FROM LOTES",
        "   WHERE (IDLOTES = OLD.LOTE)",
        "    INTO :AuxKilosFabricados;",
        "  IF (AuxKilosFabricados IS NULL) THEN AuxKilosFabricados = 0;",
        "  ",
        "  SELECT SUM(KILOSMERMAENVASADO)",
        "    FROM LOTESENVASADOS",
        "   WHERE (LOTE = OLD.LOTE)",
        "    INTO :AuxKilosEnvasados;",
        "  IF (AuxKilosEnvasados IS NULL) THEN AuxKilosEnvasados = 0;",
        "",
        "  IF (AuxKilosFabricados > 0)",
        "  THEN AuxPorcentaje = (AuxKilosEnvasados * 100) / AuxKilosFabricados;",
        "  ELSE AuxPorcentaje = 0;",
        "  AuxPorcentaje = f_fixedPoint(:AuxPorcentaje, 2);",
        "",
        "  UPDATE LOTES",
        "     SET KILOSMERMAENVASADO = :AuxKilosEnvasados,",
        "         PORCENTAJEMERMAENVASADO = :AuxPorcentaje",
        "   WHERE (IDLOTES = OLD.LOTE);",
        "END",
    });

    s << QStringLiteral("GRANT ALL ON TABLE LOTESENVASADOS TO PUBLIC ;");

    // Points the movement at the raw material and corrects that article's stock in the warehouse:
    // the sale quantity is added back and the real quantity taken off. Stock 50 with
    // PARCANTIDADVENTA 10 and PARCANTIDAD 12 ends at 48. PARDOBLESTOCK = 1 works on the second
    // pair of stock fields; another value, null included, takes the ELSE branch.
    s << lineas({
        "CREATE OR ALTER PROCEDURE PRAJUSTARSTOCKMATERIAPRIMA",
        "(",
        "  PARARTICULOMATPRIMA INTEGER,",
        "  PARCANTIDADVENTA DOUBLE PRECISION,",
        "  PARCANTIDAD DOUBLE PRECISION,",
        "  PARDOBLESTOCK DOUBLE PRECISION,",
        "  PARALMACEN INTEGER,",
        "  PARIDMOVIMIENTOALMACEN INTEGER",
        ")",
        "AS",
        "BEGIN",
        "   IF (PARDOBLESTOCK = 1) THEN",
        "   BEGIN",
        "     UPDATE MOVIMIENTOSALMACEN",
        "        SET CANTIDADSTOCK2 = :PARCANTIDAD,",
        "            ARTICULO = :PARARTICULOMATPRIMA",
        "      WHERE (IDMOVIMIENTOSALMACEN = :PARIDMOVIMIENTOALMACEN);",
        "",
        "     UPDATE ARTICULOSALMACEN",
        "        SET STOCKACTUAL2 = STOCKACTUAL2 + :PARCANTIDADVENTA - :PARCANTIDAD",
        "      WHERE (ARTICULOCARACTERISTICA = :PARARTICULOMATPRIMA) AND (ALMACEN = :PARALMACEN);",
        "   END",
        "   ELSE BEGIN",
        "     UPDATE MOVIMIENTOSALMACEN",
        "        SET CANTIDADSTOCK1 = :PARCANTIDAD,",
        "            ARTICULO = :PARARTICULOMATPRIMA",
        "      WHERE (IDMOVIMIENTOSALMACEN = :PARIDMOVIMIENTOALMACEN);",
        "     UPDATE ARTICULOSALMACEN",
        "        SET STOCKACTUAL1 = STOCKACTUAL1 + :PARCANTIDADVENTA - :PARCANTIDAD",
        "      WHERE (ARTICULOCARACTERISTICA = :PARARTICULOMATPRIMA) AND (ALMACEN = :PARALMACEN);",
        "   END",
        "END",
    });

    // Registration goes last, so a run that could not register is repeated in
    // full at the next start.
    s << QStringLiteral(
        "INSERT INTO BDO5(OBJID, VERSION, NAME, LASTUPDATE) VALUES (81,101111,\"Brisvane\",\"NOW\");");
    return s;
}

// An error text made only of blanks or control characters carries nothing worth logging.
bool vacio(const QString& t) {
    // Text of no length counts as blank too, which is how callers read the success result of
    // EjecutarSentencia. Its failure result carries the statement, so it is not blank even when
    // the error has no message.
    for (QChar c : t)
        if (c.unicode() > u' ') return false;
    return true;
}

// Written whole or not at all: a folder that fails half-way leaves an earlier log as it was.
bool escribirFichero(const QString& nombre, const QByteArray& datos) {
    QSaveFile f(nombre);
    // A folder closed to new files may still hold a log we are allowed to rewrite.
    f.setDirectWriteFallback(true);
    // The byte count is compared because a short write must not be committed. With a temporary
    // file in use, the old log is replaced only by commit().
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size() && f.commit();
}

} // namespace

// Returns the path actually written, or an empty string when the text could only go to standard
// error. The log is replaced, not appended to.
QString EscribirLogActualizacion(const QStringList& entradas) {
    QByteArray datos;
    for (const QString& e : entradas)
        datos += sysx::toWindows1252(e) + "\r\n";
    // The file name is relative, so this resolves it against the current working folder.
    const QString local = QFileInfo(FicheroLogActualizacion()).absoluteFilePath();
    if (escribirFichero(local, datos)) return local;
    // The suite may start us in a folder we cannot write (a read-only share, the program
    // folder): the failures still deserve a place the user can find.
    const QString alternativo = FicheroLogActualizacionAlternativo();
    // The per-user data folder may not exist yet; mkpath creates it and also succeeds when it is
    // already there.
    if (!alternativo.isEmpty() && QDir().mkpath(QFileInfo(alternativo).path()) &&
        escribirFichero(alternativo, datos)) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("No se puede escribir %1; el registro de la actualización está en %2")
                         .arg(local, alternativo)
                         .toLocal8Bit()
                         .constData());
        return alternativo;
    }
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("No se puede escribir el registro de la actualización (%1):")
                     .arg(local)
                     .toLocal8Bit()
                     .constData());
    // Written by length and not through a format, so percent signs in the SQL come out unchanged.
    std::fwrite(datos.constData(), 1, size_t(datos.size()), stderr);
    std::fflush(stderr);
    return {};
}

QString FicheroLogActualizacionAlternativo() {
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return carpeta.isEmpty() ? QString() : QDir(carpeta).filePath(FicheroLogActualizacion());
}

QString FicheroLogActualizacion() {
    return QStringLiteral("Actualizacion_AsistenciaTelefonica.log");
}

// COALESCE covers a null OBJID only; an unregistered database gives no row at all.
QStringList SQLConsultaActualizacion() {
    return {QStringLiteral("SELECT COALESCE(OBJID, 0) as OBJID"), QStringLiteral("FROM BDO5"),
            QStringLiteral("WHERE (OBJID = 81)")};
}

// Built once, on first use. SentenciasQueFaltan returns positions in this list, so its order must
// stay fixed while they are in use.
const QStringList& SentenciasActualizacion() {
    static const QStringList sentencias = construirSentencias();
    return sentencias;
}

void PrepararComponentesActualizacion(db::IBDatabase& bd, db::IBTransaction& tr, db::IBQuery& consulta,
                                      db::IBSQL& sentencia) {
    consulta.setDatabase(&bd);
    consulta.setTransaction(&tr);
    consulta.setSQL(SQLConsultaActualizacion());
    sentencia.setDatabase(&bd);
    sentencia.setTransaction(&tr);
    sentencia.paramCheck = false;
}

bool NecesitaActualizacion(db::IBQuery& consulta) {
    struct Cierre {
        db::IBQuery& q;
        ~Cierre() {
            try {
                q.close();
            } catch (...) {
                // Closing after a failed open must not hide the open's own error.
            }
        }
    } cierre{consulta};
    // Closing first makes the open below ask the server again if the query was left open.
    consulta.close();
    consulta.open();
    // A registered database gives 81, hence false. With no row, the answer relies on the field of
    // an empty result reading as 0. The value is read before the guard closes the query.
    return consulta.fieldByName(QStringLiteral("OBJID")).asInteger() == 0;
}

// Runs one statement in a transaction and commits it. Returns an empty string on success,
// otherwise the error, a line break and the statement's text.
QString EjecutarSentencia(db::IBDatabase& bd, db::IBTransaction& tr, db::IBSQL& sentencia,
                          const QString& texto) {
    QString error;
    try {
        // Inside the try, so a connection that cannot be reopened is reported as this statement's
        // failure.
        if (!bd.connected()) bd.open();
        sentencia.close();
        sentencia.sql.clear();
        // Trigger and procedure bodies use ":VAR" for their own variables; those
        // are not parameters and must reach the server as written.
        sentencia.paramCheck = false;
        sentencia.sql = texto;
        if (!tr.inTransaction()) tr.startTransaction();
        sentencia.execQuery();
        sentencia.close();
        // Firebird carries out much of a metadata change at commit, so errors may first appear
        // here. Later statements also need the change committed: a trigger names columns added
        // before it.
        if (tr.inTransaction()) tr.commit();
        if (!bd.connected()) bd.open();
        return {};
    } catch (const fb::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // Each statement stands alone: a failed one must not leave half of its
    // metadata change pending for the next statement's commit.
    if (tr.inTransaction()) tr.rollback();
    return error + QStringLiteral("\r\n") + texto;
}

// Gives a statement's key: a type letter, a colon and the name in capitals, as Firebird stores
// unquoted names. "ALTER TABLE LOTES ADD KILOSFABRICADOS TKXCANTIDAD;" gives "C:KILOSFABRICADOS".
// The registration INSERT matches no pattern and gives an empty key. Callers cut the name out with
// mid(2), so the prefix must stay two characters long.
QString ObjetoDeSentencia(const QString& texto) {
    static const std::pair<QRegularExpression, QString> patrones[] = {
        {QRegularExpression(QStringLiteral("^ALTER TABLE LOTES ADD (\\w+)")), QStringLiteral("C:")},
        {QRegularExpression(QStringLiteral("^CREATE TABLE (\\w+)")), QStringLiteral("T:")},
        {QRegularExpression(QStringLiteral("^CREATE OR ALTER TRIGGER (\\w+)")), QStringLiteral("D:")},
        {QRegularExpression(QStringLiteral("^CREATE GENERATOR (\\w+)")), QStringLiteral("G:")},
        {QRegularExpression(QStringLiteral("^CREATE OR ALTER PROCEDURE (\\w+)")), QStringLiteral("P:")},
        {QRegularExpression(QStringLiteral("^GRANT ALL ON TABLE (\\w+) TO PUBLIC")), QStringLiteral("R:")},
    };
    for (const auto& [patron, tipo] : patrones)
        if (const QRegularExpressionMatch m = patron.match(texto); m.hasMatch())
            return tipo + m.captured(1).toUpper();
    return {};
}

// Turns a key into words for the log: "D:TRLOTES1" becomes "el disparador TRLOTES1". A key of
// unknown type is returned as it is.
QString DescribirObjeto(const QString& clave) {
    static const std::pair<QChar, const char*> descripciones[] = {
        {u'C', "la columna %1 de LOTES"}, {u'T', "la tabla %1"},
        {u'D', "el disparador %1"},       {u'G', "el generador %1"},
        {u'P', "el procedimiento %1"},    {u'R', "los permisos de %1 para PUBLIC"},
    };
    for (const auto& [tipo, texto] : descripciones)
        if (clave.startsWith(tipo)) return QString::fromUtf8(texto).arg(clave.mid(2));
    return clave;
}

// Positions come out in list order, so a repair respects the same dependencies as the first
// update.
QList<int> SentenciasQueFaltan(const QSet<QString>& instalados) {
    QList<int> faltan;
    QSet<QString> tablasNuevas;
    const QStringList& sentencias = SentenciasActualizacion();
    for (int i = 0; i < sentencias.size(); ++i) {
        const QString clave = ObjetoDeSentencia(sentencias[i]);
        // The registration has no key and is skipped: a repair runs on a database that is already
        // registered.
        if (clave.isEmpty()) continue;
        // A table about to be created needs its grant again, even if the catalogue still showed
        // one when it was read. The table precedes its grant in the list, so its name is already
        // noted here.
        const bool concedidaDeNuevo =
            clave.startsWith(QLatin1String("R:")) && tablasNuevas.contains(clave.mid(2));
        if (instalados.contains(clave) && !concedidaDeNuevo) continue;
        if (clave.startsWith(QLatin1String("T:"))) tablasNuevas.insert(clave.mid(2));
        faltan << i;
    }
    return faltan;
}

// Returns the keys of the module's objects found in the system tables. Only names are compared: a
// column of another type or a trigger with another body counts as installed.
QSet<QString> ObjetosInstalados(db::IBDatabase& bd, db::IBTransaction& tr) {
    // The names come from the statements themselves: one list of the module's objects.
    QStringList columnas, tablas, disparadores, generadores, procedimientos;
    for (const QString& texto : SentenciasActualizacion()) {
        const QString clave = ObjetoDeSentencia(texto);
        const QString nombre = QLatin1Char('\'') + clave.mid(2) + QLatin1Char('\'');
        if (clave.startsWith(QLatin1String("C:"))) columnas << nombre;
        if (clave.startsWith(QLatin1String("T:"))) tablas << nombre;
        if (clave.startsWith(QLatin1String("D:"))) disparadores << nombre;
        if (clave.startsWith(QLatin1String("G:"))) generadores << nombre;
        if (clave.startsWith(QLatin1String("P:"))) procedimientos << nombre;
    }
    // SQL does not accept an empty IN list, so an empty group becomes one blank name.
    auto lista = [](const QStringList& l) { return l.isEmpty() ? QStringLiteral("''") : l.join(u','); };
    db::IBQuery q;
    q.setDatabase(&bd);
    q.setTransaction(&tr);
    // The grants reuse the table names, which is why %2 appears twice. TRIM removes the blanks
    // that pad system names, which would otherwise spoil the match with the keys.
    q.setSQL(QStringLiteral("SELECT 'C:' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                            "WHERE RDB$RELATION_NAME = 'LOTES' AND RDB$FIELD_NAME IN (%1) "
                            "UNION ALL SELECT 'T:' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                            "RDB$RELATION_NAME IN (%2) "
                            "UNION ALL SELECT 'D:' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE "
                            "RDB$TRIGGER_NAME IN (%3) "
                            "UNION ALL SELECT 'G:' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                            "WHERE RDB$GENERATOR_NAME IN (%4) "
                            "UNION ALL SELECT 'P:' || TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                            "WHERE RDB$PROCEDURE_NAME IN (%5) "
                            "UNION ALL SELECT 'R:' || TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
                            "WHERE RDB$USER = 'PUBLIC' AND RDB$RELATION_NAME IN (%2)")
                 .arg(lista(columnas), lista(tablas), lista(disparadores), lista(generadores),
                      lista(procedimientos)));
    // The transaction is left open after reading; EjecutarSentencia joins it and ends it with its
    // own commit or rollback.
    if (!tr.inTransaction()) tr.startTransaction();
    QSet<QString> instalados;
    q.open();
    // A table can have several privilege rows for PUBLIC; the set reduces them to one key, and a
    // single row is enough for the grant to count as present.
    for (; !q.eof(); q.next())
        instalados.insert(q.field(0).asString().trimmed());
    q.close();
    return instalados;
}

namespace {

// A registered database whose update could not install everything (an object in use by
// another user at the time): what is missing is installed as the first update would.
void RepararBaseDatos(db::IBDatabase& bd, db::IBTransaction& tr, db::IBSQL& sentencia) {
    const QList<int> faltan = SentenciasQueFaltan(ObjetosInstalados(bd, tr));
    if (faltan.isEmpty()) return;
    QStringList registro;
    // A failure does not stop the loop, and what is still missing is found again at the next
    // start. Successes are logged here as well, unlike in the first update.
    for (int i : faltan) {
        const QString& texto = SentenciasActualizacion()[i];
        const QString resultado = EjecutarSentencia(bd, tr, sentencia, texto);
        const QString objeto = DescribirObjeto(ObjetoDeSentencia(texto));
        registro << (vacio(resultado)
                         ? QStringLiteral("Instalado lo que faltaba del módulo de lotes: %1.").arg(objeto)
                         : QStringLiteral(
                               "No se ha podido instalar lo que falta del módulo de lotes: %1.\r\n%2")
                               .arg(objeto, resultado));
    }
    EscribirLogActualizacion(registro);
}

} // namespace

// Call it with the components already prepared. An error while checking the registration or
// reading the catalogue goes to the caller; statement errors caught by EjecutarSentencia go to the
// log.
void ActualizarBaseDatos(db::IBDatabase& bd, db::IBTransaction& tr, db::IBQuery& consulta,
                         db::IBSQL& sentencia) {
    if (!NecesitaActualizacion(consulta)) {
        RepararBaseDatos(bd, tr, sentencia);
        return;
    }
    QStringList errores;
    // The run goes on past failures up to the registration itself. If one column fails and the
    // INSERT succeeds, the database counts as registered and the next start takes the repair path
    // for that column.
    for (const QString& texto : SentenciasActualizacion()) {
        const QString resultado = EjecutarSentencia(bd, tr, sentencia, texto);
        if (!vacio(resultado)) errores << resultado;
    }
    // Only failures are worth a file; a clean run leaves an earlier log as it was.
    if (!errores.isEmpty()) EscribirLogActualizacion(errores);
}

} // namespace brisvane
