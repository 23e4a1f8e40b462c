/*
 * Builds queries bound to the run's one connection and transaction, and uses them to probe for a
 * row by its key and to run a write that is committed at once.
 */
#include "ConexionModulo.h"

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
    // This commits whatever else was pending in the shared transaction too; if execSQL throws, it
    // is not reached and the transaction stays open.
    IBTBRISVANE->commitRetaining();
}

bool ConexionModulo::Existe(const QString& tabla, const QString& clave, int id) const {
    const auto q = Consulta({QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :Id").arg(tabla, clave)});
    q->paramByName(QStringLiteral("Id")).setAsInteger(id);
    q->open();
    const bool hay = !q->isEmpty();
    q->close();
    return hay;
}
