#pragma once

#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class TkxIBQuery;

// What a subsystem needs to make its components on the main module: the owner that frees them at the end of
// the run, the connection and the single transaction of the run.
struct ConexionModulo {
    QObject* Dueno = nullptr;
    db::IBDatabase* IBDBRISVANE = nullptr;
    db::IBTransaction* IBTBRISVANE = nullptr;

    // A named dataset, query or procedure on the run's connection and transaction.
    template <class T> T* Crear(const QString& nombre) const {
        auto* c = new T(Dueno);
        c->setObjectName(nombre);
        c->setDatabase(IBDBRISVANE);
        c->setTransaction(IBTBRISVANE);
        return c;
    }
    // A query of the moment on the run's connection and transaction (opening it commits first, as every house
    // query does).
    std::unique_ptr<TkxIBQuery> Consulta(const QStringList& sql) const;
    // Whether the table holds a row whose key column is id (names from the code, never from input).
    bool Existe(const QString& tabla, const QString& clave, int id) const;
    // Runs a writing statement in the run's transaction, started when it is not, and makes it permanent at
    // once (commit retaining).
    void EjecutarYConfirmar(const QStringList& sql,
                            const std::vector<std::pair<QString, QVariant>>& parametros) const;
    // A named data source over ds.
    db::DataSource* CrearFuente(const QString& nombre, db::DataSet* ds) const {
        auto* f = new db::DataSource(Dueno);
        f->setObjectName(nombre);
        f->setDataSet(ds);
        return f;
    }
};
