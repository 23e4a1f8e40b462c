/*
 * Keeps the listing selection's statements as lists of pieces that need white space between them
 * when joined, as no piece ends in a blank. The lookup statements put the code or lot number
 * first, because the lookup edit searches and sorts by the first column.
 */
#include "SeleccionImpresionSQL.h"

namespace SQLSeleccionImpresion {

const QStringList articulos{QStringLiteral("SELECT CODIGO,"), QStringLiteral("NOMBRE,"),
                            QStringLiteral("IDARTICULOS"), QStringLiteral("FROM ARTICULOS")};
const QStringList almacenes{QStringLiteral("SELECT CODIGO,"), QStringLiteral("NOMBRE,"),
                            QStringLiteral("IDALMACENES"), QStringLiteral("FROM ALMACENES")};
// The outer join keeps a lot whose article is not found; its CODIGO then comes back null.
const QStringList lotes{QStringLiteral("SELECT L.NumeroLote,"),
                        QStringLiteral("L.FechaCaducidad,"),
                        QStringLiteral("L.IdLotes,"),
                        QStringLiteral("L.ARTICULO,"),
                        QStringLiteral("A.CODIGO"),
                        QStringLiteral("FROM LOTES L"),
                        QStringLiteral("LEFT OUTER JOIN ARTICULOS A"),
                        QStringLiteral("ON (L.ARTICULO = A.IDARTICULOS)")};
// With the inner join, a lot without its article gives no row at all.
const QStringList loteElegido{QStringLiteral("SELECT L.NUMEROLOTE, A.CODIGO FROM LOTES L"),
                              QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
                              QStringLiteral("WHERE (L.IDLOTES = :IdLote)")};
const QStringList empresa{
    QStringLiteral("SELECT NOMBRE, LOGOTIPO FROM EMPRESAS WHERE (IDEMPRESAS = :IdEmpresa)")};

} // namespace SQLSeleccionImpresion
