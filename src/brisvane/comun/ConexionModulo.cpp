/*
 * Makes queries on the run's connection and transaction, probes for rows, commits single writes
 * and answers whether a table or column exists. The schema questions go through a catalogue kept
 * per connection object, which reads a table on its first question, in a separate transaction, and
 * answers later ones from memory. A table or column created after that first read is therefore not
 * noticed while the catalogue lives.
 */
#include "ConexionModulo.h"

#include "db/IBQuery.h"
#include "kx/data/kxIBQuery.h"

std::unique_ptr<TkxIBQuery> ConexionModulo::Consulta(const QStringList& sql) const {
    auto q = std::make_unique<TkxIBQuery>();
    q->setDatabase(IBDBRISVANE);
    q->setTransaction(IBTBRISVANE);
    q->setSQL(sql);
    return q;
}

void ConexionModulo::EjecutarYConfirmar(const QStringList& sql,
                                        const std::vector<std::pair<QString, QVariant>>& parametros) const {
    if (!IBTBRISVANE->inTransaction()) IBTBRISVANE->startTransaction();
    const auto q = Consulta(sql);
    for (const auto& [nombre, valor] : parametros)
        q->paramByName(nombre).setValue(valor);
    q->execSQL();
    // Retaining keeps the transaction context, so the run can go on working in it after the write
    // is permanent.
    IBTBRISVANE->commitRetaining();
}

bool ConexionModulo::Existe(const QString& tabla, const QString& clave, int id) const {
    // Table and column names cannot be bound as SQL parameters, so they are spliced into the text;
    // the id is bound.
    const auto q = Consulta({QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :Id").arg(tabla, clave)});
    q->paramByName(QStringLiteral("Id")).setAsInteger(id);
    q->open();
    const bool hay = !q->isEmpty();
    q->close();
    return hay;
}

bool ConexionModulo::ExisteTabla(const QString& tabla) const {
    return CatalogoBD::De(*IBDBRISVANE).ExisteTabla(tabla);
}

bool ConexionModulo::ExisteColumna(const QString& tabla, const QString& columna) const {
    return CatalogoBD::De(*IBDBRISVANE).ExisteColumna(tabla, columna);
}

CatalogoBD& CatalogoBD::De(db::IBDatabase& bd) {
    // One per connection object, dropped with it, so that an object made later at the same address never
    // inherits its answers. Never freed: a connection may outlive the statics at the end of the program.
    static auto* catalogos = new std::map<const db::IBDatabase*, std::unique_ptr<CatalogoBD>>;
    std::unique_ptr<CatalogoBD>& c = (*catalogos)[&bd];
    // Connected just when the entry is new, so replacing the catalogue below adds no second
    // handler. The captured pointer serves as a map key and is not dereferenced while the object
    // is being destroyed.
    if (!c) QObject::connect(&bd, &QObject::destroyed, [p = &bd] { catalogos->erase(p); });
    // A changed databaseName discards the old answers, and references obtained earlier from this
    // function then dangle.
    if (!c || c->base_ != bd.databaseName) c.reset(new CatalogoBD(bd));
    return *c;
}

bool CatalogoBD::ExisteTabla(const QString& tabla) {
    return leer(tabla.toUpper()).existe;
}

bool CatalogoBD::ExisteColumna(const QString& tabla, const QString& columna) {
    // A missing table has an empty column set, so the answer is false without a separate check.
    return leer(tabla.toUpper()).columnas.contains(columna.toUpper());
}

const CatalogoBD::Tabla& CatalogoBD::leer(const QString& tabla) {
    if (const auto it = tablas_.find(tabla); it != tablas_.end()) return it->second;
    db::IBTransaction tr;
    tr.setDefaultDatabase(&bd_);
    db::IBQuery q;
    q.setDatabase(&bd_);
    q.setTransaction(&tr);
    // The table's row joined to its columns: one statement says both whether it exists and what it holds.
    q.setSQL(QStringList{
        QStringLiteral("SELECT TRIM(F.RDB$FIELD_NAME) AS COLUMNA"), QStringLiteral("FROM RDB$RELATIONS R"),
        QStringLiteral(
            "LEFT OUTER JOIN RDB$RELATION_FIELDS F ON (F.RDB$RELATION_NAME = R.RDB$RELATION_NAME)"),
        QStringLiteral("WHERE (R.RDB$RELATION_NAME = :TABLA)")});
    q.paramByName(QStringLiteral("TABLA")).setAsString(tabla);
    ++consultas_;
    q.open();
    Tabla t;
    for (; !q.eof(); q.next()) {
        t.existe = true;
        const db::Field& c = q.fieldByName(QStringLiteral("COLUMNA"));
        // No rows means no such table. The outer join gives a table without columns one row with a
        // null name, which marks it as existing but adds no column.
        if (!c.isNull()) t.columnas.insert(c.asString().trimmed());
    }
    q.close();
    if (tr.inTransaction()) tr.rollback();
    // Missing tables are stored too, so they are not queried again; if the query throws, nothing
    // is stored and the next call retries. Map nodes do not move, so the returned reference
    // survives later insertions.
    return tablas_.emplace(tabla, std::move(t)).first->second;
}
