#pragma once

#include <QString>

// Statements of the warehouse-document datasets of the main module.

namespace SQLPartesAlmacen {
extern const QString select, insert, modify, remove;
}
namespace SQLLineasPartesAlmacen {
extern const QString select, insert, modify, remove;
}
// The lots of one document line: warehouse-document lines and delivery-note lines keep them alike.
struct SentenciasLotesLinea {
    QString select, insert, modify, remove, refresh;
};
// tabla with its line column columna, joined to the line table tablaLinea by its key idLinea; the line is the
// parameter parametro.
SentenciasLotesLinea SentenciasLotes(const QString& tabla, const QString& columna, const QString& tablaLinea,
                                     const QString& idLinea, const QString& parametro);
extern const SentenciasLotesLinea SQLLotesLineaParteAlmacen;
extern const SentenciasLotesLinea SQLLotesLineaAlbVenta;
namespace SQLMovimientosAlmacen {
extern const QString select, insert, modify, remove;
}
namespace SQLLineasAlbaranVenta {
extern const QString select, insert, modify, remove;
}

// Stock of an article in a warehouse with the article's stock settings. The ids come
// from the data as integers and are written as such, never as text taken from a field.
QString TextoStockArticulo(int articulo, int almacen);
// How many times a lot is already assigned to a document line (by default a warehouse-document line).
QString TextoContarLoteLinea(int lote, int linea,
                             const QString& tabla = QStringLiteral("LotesLineaParteAlmacen"),
                             const QString& columna = QStringLiteral("LineaParteAlmacen"));
// Type and warehouse of one warehouse document.
QString TextoDatosParte(int parte);
// Article, warehouse and quantities of one stored warehouse-document line.
QString TextoLineaGuardada(int linea);
