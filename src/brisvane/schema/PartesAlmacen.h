#pragma once

#include "comun/ConexionModulo.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBStoredProc.h"

#include <QString>
#include <optional>

// The warehouse documents of the main module: documents, their lines, the lots of a line, stock movements,
// delivery-note lines, and the procedures their rules call.
struct ComponentesPartesAlmacen {
    ConexionModulo Modulo;
    TkxIBDataSet* tPartesAlmacen = nullptr;
    TkxIBDataSet* tLineasPartesAlmacen = nullptr;
    db::DataSource* dsLineasPartesAlmacen = nullptr;
    TkxIBDataSet* tLotesLineaParteAlmacen = nullptr;
    db::DataSource* dsLotesLineaParteAlmacen = nullptr;
    TkxIBDataSet* tMovimientosAlmacen = nullptr;
    TkxIBStoredProc* sObtenerNumeroParteAlmacen = nullptr;
    TkxIBStoredProc* sDobleStock = nullptr;
    TkxIBDataSet* tLineasAlbaranVenta = nullptr;
    db::DataSource* dsLineasAlbaranVenta = nullptr;
    // The lots of the closing browser, when it is open: a write-off document takes its warehouse from the lot
    // being closed. Set by whoever opens the browser.
    const db::DataSet* tCierresLotes = nullptr;
};

// Creates the warehouse-document datasets on the main module with their posting rules.
void CrearComponentesPartesAlmacen(ComponentesPartesAlmacen& componentes, const ConexionModulo& modulo);

// True when the company works with two stock units and the article keeps its stock in
// the second one; false otherwise and when the question cannot be asked.
bool DobleStock(ComponentesPartesAlmacen& componentes, int Empresa, int Articulo);

// An article's stock in a warehouse as an outgoing line sees it, in the line's unit (the line's DOBLESTOCK
// when it has one, else the article's): nothing when the article keeps no stock.
struct StockSalida {
    bool doble;
    double actual;
    double asignado;
};
std::optional<StockSalida> LeerStockSalida(ComponentesPartesAlmacen& componentes, int articulo, int almacen,
                                           const db::Field* dobleLinea);
// The refusal text of a new outgoing line of pedido1 (unit 1) or pedido2 (unit 2) that asks for more than the
// warehouse has; nothing when it fits. The same rule the line's post applies.
std::optional<QString> FaltaStockSalida(ComponentesPartesAlmacen& componentes, int articulo, int almacen,
                                        double pedido1, double pedido2);

// The message shown when an outgoing line asks for more than the warehouse has.
QString TextoStockInsuficiente(double stockActual, double stockAsignado, double disponible);

// The event handlers of the warehouse documents; CrearComponentesPartesAlmacen binds them, and they are
// public so that a dialog can run one of them on purpose.
void tPartesAlmacenNewRecord(ComponentesPartesAlmacen& componentes);
void tPartesAlmacenSERIEDOCUMENTOChange(ComponentesPartesAlmacen& componentes);
void tPartesAlmacenAfterOpen(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenBeforeOpen(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenAfterOpen(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenNewRecord(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenCalcFields(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenUNIDADESChange(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenARTICULOChange(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenBeforePost(ComponentesPartesAlmacen& componentes);
void tLineasPartesAlmacenAfterDelete(ComponentesPartesAlmacen& componentes);
void tLotesLineaParteAlmacenNewRecord(ComponentesPartesAlmacen& componentes);
void tLotesLineaParteAlmacenBeforePost(ComponentesPartesAlmacen& componentes);
// A lot row being inserted into tabla (line column columna) without its lot or line, or with a lot the line
// already has, is dropped without a word (the post ends silently).
void ComprobarLoteLineaNuevo(ComponentesPartesAlmacen& componentes, db::DataSet& lotes, const QString& tabla,
                             const QString& columna);
