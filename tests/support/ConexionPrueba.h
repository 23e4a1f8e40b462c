#pragma once

#include "comun/ConexionModulo.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "schema/ActualizacionBD.h"

#include <QObject>
#include <QStringList>

// The connection as the program's start-up makes it, for tests and benchmarks that build a module's
// components without the whole start-up: dialect 1, one transaction for the run that commits with retaining
// when no dataset of it is open any more.
struct ConexionPrueba {
    QObject dueno;
    db::IBDatabase bd;
    db::IBTransaction tr;
    explicit ConexionPrueba(const QString& path) {
        bd.sqlDialect = 1;
        bd.loginPrompt = false;
        bd.setDefaultTransaction(&tr);
        tr.setDefaultDatabase(&bd);
        tr.autoStopAction = db::AutoStopAction::CommitRetaining;
        bd.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
        bd.databaseName = path;
        bd.open();
        tr.startTransaction();
    }
    ConexionModulo modulo() { return ConexionModulo{&dueno, &bd, &tr}; }
    // Runs a statement in the run's transaction and leaves it pending, as the run's own unsaved work.
    void pendiente(const QString& sql) {
        db::IBSQL s;
        s.setDatabase(&bd);
        s.setTransaction(&tr);
        s.sql = sql;
        s.execQuery();
    }
};

// The module's own objects installed in the database at path, as the program's start-up installs them.
inline void InstalarModulo(const QString& path) {
    ConexionPrueba c(path);
    db::IBQuery consulta;
    db::IBSQL sentencia;
    brisvane::PrepararComponentesActualizacion(c.bd, c.tr, consulta, sentencia);
    brisvane::ActualizarBaseDatos(c.bd, c.tr, consulta, sentencia);
    if (c.tr.inTransaction()) c.tr.commit();
}
