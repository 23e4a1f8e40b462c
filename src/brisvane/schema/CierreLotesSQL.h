#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Statements of the lot closing: the browser's components and the dialogs of its chain (packaging
// confirmation, cost update, sale products, series selection, waste chart). A list of lines goes to the
// query as a list; a text, as one statement.

// The lots of an article, one row per lot and warehouse (the components' tCierresLotes).
namespace SQLCierreLotes {
// The list's statement, ending on its WHERE line (the article).
extern const QString select;
// The same row read again, for one lot and warehouse.
extern const QString refresh;
extern const QString insert, modify, remove;
// The lines a selection puts after the WHERE line: the lots that ver keeps (0 pending, 1 closed lots made in
// the year ejercicio, 2 all of them) and the order.
QStringList CondicionesVer(int ver, int ejercicio);
// The list's statement for one selection, as the browser sends it.
QString Seleccion(int ver, int ejercicio);
// The packaging sums of one lot (qSumaLotesEnvasados).
extern const QStringList sumaLotesEnvasados;
// The kilos weighed of every lot of an article, in one statement.
extern const QStringList kilosPesadosArticulo;
// The closed lots of an article with their cost and how many write-off movements they have.
extern const QStringList cierresSinTerminar;
// The article lookup of the browser.
extern const QStringList buscarArticulos;
} // namespace SQLCierreLotes

// The packaging runs of one lot: the record being typed and the history.
namespace SQLLotesEnvasados {
extern const QStringList select;
extern const QString insert, modify, remove;
} // namespace SQLLotesEnvasados

namespace SQLConfirmarCierre {
// The stock left of a lot in one warehouse, when it is closed.
extern const QStringList cantidadLoteAlmacen;
// F8 in the history.
extern const QStringList borrarEnvasado;
} // namespace SQLConfirmarCierre

namespace SQLActualizarCostos {
// The load's statement up to its WHERE line: the last ultimos lots of the article, or every one of them in
// the history. The number is the spin edit's whole number, never free text.
QStringList Carga(bool historial, int ultimos);
// The whole load: lots closed (or made, porFabricacion) up to hasta, the most recent first.
QStringList CargaHasta(bool historial, int ultimos, bool porFabricacion, const QDateTime& hasta);
// The closed lot on its own, with the load's columns.
extern const QStringList loteCerrado;
extern const QStringList actualizarPMCArticulo;
extern const QStringList actualizarCosteLote;
// The sale products made from the article.
extern const QStringList productosVenta;
// Takes out a write-off document that failed half-way.
extern const QStringList borrarParte;
} // namespace SQLActualizarCostos

namespace SQLActualizarCostosProductoVenta {
extern const QStringList actualizarArticulo;
}

namespace SQLSeleccionSeriePartes {
// The series lookup.
extern const QStringList buscarSeries;
} // namespace SQLSeleccionSeriePartes

namespace SQLGraficoMermas {
extern const QStringList lotesMerma;
// The code and name of one article.
extern const QStringList articulo;
} // namespace SQLGraficoMermas
