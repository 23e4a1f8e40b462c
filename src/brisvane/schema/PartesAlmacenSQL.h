#pragma once

#include <QString>

// Statements of the warehouse-document datasets of the main module.

namespace SQLPartesAlmacen {
extern const QString select, insert, modify, remove;
}
namespace SQLLineasPartesAlmacen {
extern const QString select, insert, modify, remove;
}
namespace SQLLotesLineaParteAlmacen {
extern const QString select, insert, modify, remove, refresh;
}
namespace SQLMovimientosAlmacen {
extern const QString select, insert, modify, remove;
}
namespace SQLLineasAlbaranVenta {
extern const QString select, insert, modify, remove;
}

// Stock of an article in a warehouse with the article's stock settings. The ids come
// from the data as integers and are written as such, never as text taken from a field.
QString TextoStockArticulo(int articulo, int almacen);
// How many times a lot is already assigned to a document line.
QString TextoContarLoteLinea(int lote, int linea);
// Type and warehouse of one warehouse document.
QString TextoDatosParte(int parte);
// Article, warehouse and quantities of one stored warehouse-document line.
QString TextoLineaGuardada(int linea);
