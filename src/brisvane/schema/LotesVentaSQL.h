#pragma once

#include <QString>
#include <QStringList>

// Statements of the lot assignment of a document line (modes 3 and 4) and of its lot browser.

// What differs between the two lot tables: delivery-note lines and warehouse-document lines.
struct TablaLotes {
    QString tabla;   // the lot-line table
    QString columna; // its line column
    QString tablaLinea, idLinea;
};
extern const TablaLotes kLotesAlbaran;
extern const TablaLotes kLotesParte;

namespace SQLLotesVenta {
// The company row the dialogs read their unit names and options from (:IDEMPRESA).
extern const QStringList empresa;
// What the start-up parameters name must be there (:Id).
extern const QStringList codigoArticulo, existeAlbaran, existeParte, materiaPrima;
// The article of the lots, with its picture and double-stock flag (:CaracteristicaArticulo).
extern const QStringList articulo;
// A lot's stock in the warehouse (:IdLotes, :IdAlmacen).
extern const QStringList stockLote;
extern const QStringList actualizarCaducidad;
// The lot cell's search: the article's lots available in the warehouse (:ParAlmacen,
// :CaracteristicaArticulo).
extern const QStringList busquedaLotes;
// A lot held back in the lots or in the warehouse, its expiry date and its note (:Almacen, :Lote).
extern const QStringList estadoLote;
// The warehouse's code and name (:IdAlmacen).
extern const QStringList almacen;
// A typed lot number, the article's own lot first (:Numero, :Articulo).
extern const QStringList lotePorNumero;

// The sum of one quantity column over the lot rows stored for a line (:Linea).
QString sumaGuardada(const TablaLotes& t, const QString& columna);
// How many times a lot is stored on the line (:Lote, :Linea).
QStringList contarLote(const TablaLotes& t);
// The lots a line may take, first to expire first, those already on it left out, with stock in the line's
// main unit (the second one on a double-stock line) (:ARTICULO, :ALMACEN, :LINEA).
QStringList candidatos(const TablaLotes& t, bool dobleStock);
// The numbers of the lots that supplied something to the line (:ParLinea).
QStringList seleccionados(const TablaLotes& t);
// Rewrites the line's list of associated lots (:Linea, and :Lotes unless the list is empty).
QStringList lotesAsociados(const TablaLotes& t, bool vacia);
} // namespace SQLLotesVenta

namespace SQLVerLotesAlmacen {
// The article's lots in one warehouse (:CaracteristicaArticulo, :ParAlmacen).
extern const QStringList lotesAlmacen;
// One lot in every warehouse that holds it (:CaracteristicaArticulo, :ParIdLote).
extern const QStringList almacenesTodos;
} // namespace SQLVerLotesAlmacen
