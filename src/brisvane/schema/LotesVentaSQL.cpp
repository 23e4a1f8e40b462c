/*
 * Holds the SQL for assigning lots to a document line and for browsing an article's lots.
 * Statements that are the same for both kinds of document are constants; the others are built by
 * functions that splice the names of a TablaLotes into one shared text, so a change there reaches
 * delivery notes and warehouse documents alike. Nothing runs here: whoever runs a statement must
 * bind its named parameters, and a misspelt name shows up only at run time. The lists are filled
 * during start-up, so another file's global initialiser must not read them.
 */
#include "LotesVentaSQL.h"

// The four names are matched by position: lot table, its line column, line table, that table's
// key. Swapping two still compiles and yields SQL against the wrong table or column.
const TablaLotes kLotesAlbaran{QStringLiteral("LOTESLINEAALBVENTA"), QStringLiteral("LINEAALBVENTA"),
                               QStringLiteral("LINEASALBARANVENTA"), QStringLiteral("IDLINEASALBARANVENTA")};
const TablaLotes kLotesParte{QStringLiteral("LOTESLINEAPARTEALMACEN"), QStringLiteral("LINEAPARTEALMACEN"),
                             QStringLiteral("LINEASPARTEALMACEN"), QStringLiteral("IDLINEASPARTEALMACEN")};

namespace SQLLotesVenta {

const QStringList empresa{QStringLiteral("SELECT * FROM EMPRESAS"),
                          QStringLiteral("WHERE (IDEMPRESAS = :IDEMPRESA)")};

const QStringList codigoArticulo{QStringLiteral("SELECT CODIGO FROM ARTICULOS WHERE IDARTICULOS = :Id")};
// Only the presence of a row matters here, since the id selected is the one passed in.
const QStringList existeAlbaran{
    QStringLiteral("SELECT IDALBARANESVENTA FROM ALBARANESVENTA WHERE IDALBARANESVENTA = :Id")};
const QStringList existeParte{
    QStringLiteral("SELECT IDPARTEALMACEN FROM PARTEALMACEN WHERE IDPARTEALMACEN = :Id")};
const QStringList materiaPrima{QStringLiteral("SELECT MATERIAPRIMA FROM ARTICULOS WHERE IDARTICULOS = :Id")};

const QStringList articulo{QStringLiteral("SELECT FOTO, CODIGO, NOMBRE, PRECIOMEDIOCOSTE, DOBLESTOCK"),
                           QStringLiteral("FROM ARTICULOS"),
                           QStringLiteral("WHERE (IDARTICULOS=:CaracteristicaArticulo)")};
// A lot with no row in the warehouse gives an empty result, not zeros.
const QStringList stockLote{QStringLiteral("SELECT CANTIDADSTOCK1, CANTIDADSTOCK2"),
                            QStringLiteral("FROM LOTESALMACEN"),
                            QStringLiteral("WHERE (LOTE = :IdLotes) AND (ALMACEN = :IdAlmacen)")};
// The date belongs to the lot itself, so the change shows in every warehouse that holds it.
const QStringList actualizarCaducidad{QStringLiteral(" UPDATE LOTES SET"),
                                      QStringLiteral("  FECHACADUCIDAD = :FECHACADUCIDAD"),
                                      QStringLiteral("WHERE IDLOTES = :OLD_IDLOTES")};

// The DISPONIBLE test in the WHERE drops the null rows of the outer join, so a lot without a row
// in this warehouse is not found. Neither LOTES.DISPONIBLE nor the stock is tested, unlike in
// candidatos.
const QStringList busquedaLotes{
    QStringLiteral("SELECT LOTES.NumeroLote,"),
    QStringLiteral("LOTES.LOTE_INTERNO,"),
    QStringLiteral("LOTES.FechaCaducidad,"),
    QStringLiteral("LOTESALMACEN.Disponible,"),
    QStringLiteral("LOTES.IdLotes,"),
    QStringLiteral("LOTES.PORCENTAJEMERMAENVASADO,"),
    QStringLiteral("LOTESALMACEN.ALMACEN,"),
    QStringLiteral("LOTESALMACEN.CANTIDADSTOCK1,"),
    QStringLiteral("LOTESALMACEN.CANTIDADSTOCK2,"),
    QStringLiteral("LOTESALMACEN.ESTANTERIA,"),
    QStringLiteral("ARTICULOS.DIAS_CONSUMO_PREFERENTE_VENTAS"),
    QStringLiteral("FROM LOTES"),
    QStringLiteral("LEFT OUTER JOIN LOTESALMACEN ON (LOTESALMACEN.LOTE = LOTES.IDLOTES)"),
    QStringLiteral("  AND (LOTESALMACEN.ALMACEN = :ParAlmacen)"),
    QStringLiteral("INNER JOIN ARTICULOS ON (ARTICULOS.IDARTICULOS = LOTES.ARTICULO)"),
    QStringLiteral("WHERE (LOTES.ARTICULO = :CaracteristicaArticulo)"),
    QStringLiteral("  AND (LOTESALMACEN.DISPONIBLE = 1)")};

// The outer join keeps the lot when the warehouse has no row for it; DISPONIBLEALMACEN is then
// null, while an empty result means the lot does not exist.
const QStringList estadoLote{
    QStringLiteral("SELECT L.DISPONIBLE, LA.DISPONIBLE AS DISPONIBLEALMACEN, L.FECHACADUCIDAD,"),
    QStringLiteral("  CAST(L.OBSERVACIONES AS VARCHAR(1024)) AS OBSERVACIONES"),
    QStringLiteral("FROM LOTES L"),
    QStringLiteral("LEFT JOIN LOTESALMACEN LA ON (LA.LOTE = L.IDLOTES) AND (LA.ALMACEN = :Almacen)"),
    QStringLiteral("WHERE (L.IDLOTES = :Lote)")};

const QStringList almacen{
    QStringLiteral("Select Codigo, Nombre From Almacenes where IdAlmacenes = :IdAlmacen")};

// Different articles may share a lot number, so several rows can come back. With :Articulo = 7,
// lot 8 of article 7 comes before lot 5 of article 9, because the CASE gives them 0 and 1.
const QStringList lotePorNumero{
    QStringLiteral("SELECT L.IDLOTES, L.NUMEROLOTE, L.LOTE_INTERNO, L.FECHACADUCIDAD, L.ARTICULO,"),
    QStringLiteral("  A.CODIGO, A.DIAS_CONSUMO_PREFERENTE_VENTAS"),
    QStringLiteral("FROM LOTES L"),
    QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
    QStringLiteral("WHERE (UPPER(L.NUMEROLOTE) = UPPER(:Numero))"),
    QStringLiteral("ORDER BY CASE WHEN L.ARTICULO = :Articulo THEN 0 ELSE 1 END, L.IDLOTES")};

// The table and column names below are the mode's own, never the user's; the values are parameters.

QString sumaGuardada(const TablaLotes& t, const QString& columna) {
    // SUM over no rows gives one row with a null Total, not 0.
    return QStringLiteral("SELECT SUM(%1) AS Total FROM %2 WHERE (%3 = :Linea)")
        .arg(columna, t.tabla, t.columna);
}

QStringList contarLote(const TablaLotes& t) {
    return {QStringLiteral("SELECT COUNT(*) AS Contador FROM %1").arg(t.tabla),
            QStringLiteral("WHERE (LOTE = :Lote) AND (%1 = :Linea)").arg(t.columna)};
}

QStringList candidatos(const TablaLotes& t, bool dobleStock) {
    // A null quantity fails the "> 0" test just as zero does, so such a lot is not offered.
    const QString stock =
        dobleStock ? QStringLiteral("LA.CANTIDADSTOCK2") : QStringLiteral("LA.CANTIDADSTOCK1");
    // A lot must be available both in itself and in the warehouse. Lots without an expiry date go
    // last: 10 May, none and 3 March come out as 3 March, 10 May, none.
    return {
        QStringLiteral("SELECT L.IDLOTES, L.NUMEROLOTE, L.LOTE_INTERNO, L.FECHACADUCIDAD,"),
        QStringLiteral("  LA.CANTIDADSTOCK1, LA.CANTIDADSTOCK2, A.DIAS_CONSUMO_PREFERENTE_VENTAS"),
        QStringLiteral("FROM LOTESALMACEN LA"),
        QStringLiteral("JOIN LOTES L ON (L.IDLOTES = LA.LOTE)"),
        QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
        QStringLiteral("WHERE (L.ARTICULO = :ARTICULO) AND (LA.ALMACEN = :ALMACEN)"),
        QStringLiteral("  AND (LA.DISPONIBLE = 1) AND (L.DISPONIBLE = 1) AND (%1 > 0)").arg(stock),
        QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM %1 X WHERE (X.LOTE = L.IDLOTES) AND (X.%2 = :LINEA))")
            .arg(t.tabla, t.columna),
        QStringLiteral("ORDER BY L.FECHACADUCIDAD NULLS LAST, L.FECHAFABRICACION NULLS LAST, L.NUMEROLOTE")};
}

// One non-zero quantity is enough: a row with 0 and 2.5 is kept, one with 0 and 0 is not. No order
// is set.
QStringList seleccionados(const TablaLotes& t) {
    return {QStringLiteral("SELECT L.NUMEROLOTE, L.OBSERVACIONES, L.FECHACADUCIDAD, L.IDLOTES"),
            QStringLiteral("FROM LOTES L"),
            QStringLiteral("INNER JOIN %1 LL ON (LL.LOTE = L.IDLOTES)").arg(t.tabla),
            QStringLiteral("WHERE (LL.%1 = :ParLinea)").arg(t.columna),
            // A lot that supplied nothing did not go into the line: a recall must not name it.
            QStringLiteral("  AND ((LL.CANTIDADPEDIDASTOCK1 <> 0) OR (LL.CANTIDADPEDIDASTOCK2 <> 0))")};
}

// With vacia the text has no :Lotes parameter, so the caller must decide whether to bind it by the
// same flag. The column is replaced whole, never appended to.
QStringList lotesAsociados(const TablaLotes& t, bool vacia) {
    return {QStringLiteral("UPDATE %1").arg(t.tablaLinea),
            vacia ? QStringLiteral("SET LOTESASOCIADOS = NULL")
                  : QStringLiteral("SET LOTESASOCIADOS = f_StrBlob(:Lotes)"),
            QStringLiteral("WHERE (%1 = :Linea)").arg(t.idLinea)};
}

} // namespace SQLLotesVenta

namespace SQLVerLotesAlmacen {

// Held-back lots and lots without stock are listed too; DISPONIBLE and the quantities are returned
// to tell them apart.
const QStringList lotesAlmacen{
    QStringLiteral("SELECT LOTES.NUMEROLOTE, LOTES.FECHACADUCIDAD, LOTES.DISPONIBLE, LOTES.IDLOTES,"),
    QStringLiteral("  LOTES.ARTICULO, LOTES.PORCENTAJEMERMAENVASADO, LOTESALMACEN.ALMACEN,"),
    QStringLiteral("  LOTESALMACEN.CANTIDADSTOCK1, LOTESALMACEN.CANTIDADSTOCK2, LOTESALMACEN.ESTANTERIA,"),
    QStringLiteral("  LOTES.LOTE_INTERNO, ARTICULOS.DIAS_CONSUMO_PREFERENTE_VENTAS"),
    QStringLiteral("FROM LOTES"),
    QStringLiteral("JOIN ARTICULOS ON (LOTES.ARTICULO = ARTICULOS.IDARTICULOS)"),
    QStringLiteral("JOIN LOTESALMACEN ON (LOTESALMACEN.LOTE = LOTES.IDLOTES)"),
    QStringLiteral("WHERE (LOTES.ARTICULO = :CaracteristicaArticulo)"),
    QStringLiteral("AND (LOTESALMACEN.ALMACEN = :ParAlmacen)")};

// The lot must also belong to the given article, otherwise the result is empty.
const QStringList almacenesTodos{
    QStringLiteral("SELECT LOTES.NUMEROLOTE, LOTES.FECHACADUCIDAD, LOTES.DISPONIBLE,"),
    QStringLiteral("  LOTESALMACEN.CANTIDADSTOCK1, LOTESALMACEN.CANTIDADSTOCK2, LOTESALMACEN.ESTANTERIA,"),
    QStringLiteral("  ALMACENES.CODIGO, ALMACENES.NOMBRE, LOTES.LOTE_INTERNO"),
    QStringLiteral("FROM LOTES"),
    QStringLiteral("JOIN LOTESALMACEN ON (LOTESALMACEN.LOTE = LOTES.IDLOTES)"),
    QStringLiteral("JOIN ALMACENES ON (ALMACENES.IDALMACENES = LOTESALMACEN.ALMACEN)"),
    QStringLiteral("WHERE (LOTES.ARTICULO = :CaracteristicaArticulo)"),
    QStringLiteral("AND (LOTES.IDLOTES = :ParIdLote)")};

} // namespace SQLVerLotesAlmacen
