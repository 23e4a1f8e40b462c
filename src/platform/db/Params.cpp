/*
 * Keeps statement parameters in a list searched by name, ignoring case.
 */
#include "Params.h"

#include "DatabaseError.h"

namespace db {

Param& Params::add(const QString& name, ParamType t) {
    // An existing name is returned as it is and t is ignored. Adding a new one can move the items,
    // so earlier references may no longer hold.
    if (Param* p = find(name)) return *p;
    items_.emplace_back(name, t);
    return items_.back();
}

Param* Params::find(const QString& name) {
    for (auto& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const {
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name) {
    if (Param* p = find(name)) return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Params::assignValues(const Params& other) {
    // A bound NULL is copied too; an unbound entry leaves the value here untouched.
    for (auto& p : items_)
        if (const Param* o = other.find(p.name()); o && o->isBound()) p.setValue(o->value());
}

} // namespace db
