#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db {
class IBDatabase;
class IBTransaction;
class IBQuery;
class IBSQL;
} // namespace db

namespace brisvane {

// The module's lot objects (LOTES columns, LOTESENVASADOS, triggers, procedure)
// are installed into the suite's company database at start-up, once per
// database: the BDO5 row of object 81 marks a database as done.

// File that collects the failed statements, in the current directory.
QString FicheroLogActualizacion();
// The same file in the user's own data folder, for when the current directory takes no
// file; empty when the system names no such folder.
QString FicheroLogActualizacionAlternativo();

// Writes the failed statements, each followed by CR LF, in the suite's code page (Windows-1252):
// to FicheroLogActualizacion(), else to FicheroLogActualizacionAlternativo(), else to
// standard error. Returns the file written, empty when only standard error took them.
// Never fails: a log that finds no place must not keep the user from working.
QString EscribirLogActualizacion(const QStringList& entradas);

// Lines of the version query qConsultaActualizacionBD.
QStringList SQLConsultaActualizacion();

// The nineteen installation statements, in execution order, exactly as they go
// to the server.
const QStringList& SentenciasActualizacion();

// Binds the version query and the plain statement to the connection and
// transaction and gives them their fixed texts and settings.
void PrepararComponentesActualizacion(db::IBDatabase& bd, db::IBTransaction& tr, db::IBQuery& consulta,
                                      db::IBSQL& sentencia);

// True when BDO5 holds no row for the module. Errors of the query propagate.
bool NecesitaActualizacion(db::IBQuery& consulta);

// Runs one statement in the transaction and ends the transaction with it:
// commit on success, rollback on failure. Returns an empty text on success,
// otherwise the error message, CR LF and the statement.
QString EjecutarSentencia(db::IBDatabase& bd, db::IBTransaction& tr, db::IBSQL& sentencia,
                          const QString& texto);

// What a statement of the update installs, as a key: "C:<column of LOTES>",
// "T:<table>", "D:<trigger>", "G:<generator>", "P:<procedure>", "R:<table granted to
// PUBLIC>"; empty for the registration row.
QString ObjetoDeSentencia(const QString& texto);
// The same object in words, for the log ("la columna KILOSFABRICADOS de LOTES").
QString DescribirObjeto(const QString& clave);
// The numbers of the statements that install what `instalados` (keys as above) lacks,
// in execution order. A table installed again is granted again.
QList<int> SentenciasQueFaltan(const QSet<QString>& instalados);
// The module's objects the database holds now, as keys.
QSet<QString> ObjetosInstalados(db::IBDatabase& bd, db::IBTransaction& tr);

// The start-up schema update: runs every statement when the database is not
// registered yet; on a registered one, installs again whatever of the module's
// objects is missing (a statement an earlier update could not run). Writes the
// failures, and what was installed again, with EscribirLogActualizacion().
void ActualizarBaseDatos(db::IBDatabase& bd, db::IBTransaction& tr, db::IBQuery& consulta,
                         db::IBSQL& sentencia);

} // namespace brisvane
