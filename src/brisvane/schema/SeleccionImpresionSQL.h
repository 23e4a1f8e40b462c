#pragma once

#include <QStringList>

// Statements of the listing selection: its lookups' base statements, the recall's chosen lot and the
// letterhead's company.
namespace SQLSeleccionImpresion {
// The article, warehouse and lot lookups (the lookup adds its search condition and the company group).
extern const QStringList articulos, almacenes, lotes;
// The article code and number of the recall's lot (:IdLote).
extern const QStringList loteElegido;
// The letterhead's company (:IdEmpresa).
extern const QStringList empresa;
} // namespace SQLSeleccionImpresion
