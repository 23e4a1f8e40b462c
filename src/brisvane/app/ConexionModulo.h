#pragma once

#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"

#include <QObject>
#include <QString>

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
    // A named data source over ds.
    db::DataSource* CrearFuente(const QString& nombre, db::DataSet* ds) const {
        auto* f = new db::DataSource(Dueno);
        f->setObjectName(nombre);
        f->setDataSet(ds);
        return f;
    }
};
