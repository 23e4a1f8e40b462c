#pragma once

#include <QString>
#include <QStringList>

// Statements of the waste control's datasets and queries.

namespace SQLControlMermas {
// The lot being entered (tLotes), with its article's code and name.
extern const QString selectLote, insertLote, modifyLote, deleteLote;
// The article's photo (qArticuloLogo).
extern const QStringList articuloLogo;
// The lot's shelf in the run's warehouse, read and stored (Query, qUpdate).
extern const QStringList estanteriaLote, actualizarEstanteria;
} // namespace SQLControlMermas
