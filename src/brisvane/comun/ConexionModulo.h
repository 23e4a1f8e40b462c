#pragma once

#include "comun/ServiciosModulo.h"
#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TkxIBQuery;

// What a suite database holds of the tables and columns the module reads without owning them: a company may
// run an older or trimmed suite. Read from the system tables through a read-only transaction of its own (the
// run's pending work is neither seen nor committed), one statement per table for all its columns, and kept
// for as long as the connection object lives. Names are the code's, upper case as the engine stores them.
class CatalogoBD {
public:
    // The catalogue of that connection, shared by everyone who asks during the run.
    static CatalogoBD& De(db::IBDatabase& bd);

    bool ExisteTabla(const QString& tabla);
    bool ExisteColumna(const QString& tabla, const QString& columna);
    // How many statements it has run against the system tables.
    int Consultas() const { return consultas_; }

private:
    explicit CatalogoBD(db::IBDatabase& bd) : bd_(bd), base_(bd.databaseName) {}
    struct Tabla {
        bool existe = false;
        std::set<QString> columnas;
    };
    const Tabla& leer(const QString& tabla);

    db::IBDatabase& bd_;
    QString base_; // the file it was read from: another file on the same object is another catalogue
    std::map<QString, Tabla> tablas_;
    int consultas_ = 0;
};

// What a subsystem needs to make its components on the main module: the owner that frees them at the end of
// the run, the connection and the single transaction of the run, and the services its dialogs use.
struct ConexionModulo {
    QObject* Dueno = nullptr;
    db::IBDatabase* IBDBRISVANE = nullptr;
    db::IBTransaction* IBTBRISVANE = nullptr;
    const ServiciosModulo* Servicios = &ServiciosModulo::DelPrograma();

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
    // Whether the connected database has the table, or the table that column (names from the code); the
    // answer is kept for the run, see CatalogoBD.
    bool ExisteTabla(const QString& tabla) const;
    bool ExisteColumna(const QString& tabla, const QString& columna) const;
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
