/*
 * Builds the SQL text for closing lots and runs none of it; callers bind the named parameters and
 * execute. The lot statements grow from two column tables and one shared SELECT, and the cost load
 * from one shared list of lines. Both shared texts end on their WHERE line, so variants either
 * replace that last line or append AND and ORDER BY lines after it. The remaining statements are
 * fixed texts. The constants are filled during static initialization, so a static object in
 * another source file can't count on finding them ready.
 */
#include "CierreLotesSQL.h"

#include "comun/Funciones.h"

#include <iterator>

namespace {

// The prefixes are the table aliases that lineasBase() declares in its joins, so a column from
// another table needs a join there first. The warehouse's code and name are renamed because
// A.CODIGO and A.NOMBRE already give fields called CODIGO and NOMBRE. Only the L columns belong to
// LOTES, the one table the update and insert write.
const char* const kColumnasLotes[] = {"L.IDLOTES",
                                      "L.NUMEROLOTE",
                                      "L.OBSERVACIONES",
                                      "L.DISPONIBLE",
                                      "L.FECHACADUCIDAD",
                                      "L.ARTICULO",
                                      "L.CODIGOBARRAS",
                                      "L.KILOSFABRICADOS",
                                      "L.KILOSFINALESMERMA",
                                      "L.KILOSMERMAENVASADO",
                                      "L.FECHAFABRICACION",
                                      "L.FECHACIERRELOTE",
                                      "L.PORCENTAJEMERMAENVASADO",
                                      "L.PORCENTAJEMERMAFINAL",
                                      "L.USUARIOCREACION",
                                      "L.USUARIOCIERRE",
                                      "L.LOTECERRADOSN",
                                      "L.PERCHASFABRICADAS",
                                      "A.CODIGO",
                                      "A.NOMBRE",
                                      "A.DOBLESTOCK",
                                      "A.GRUPOEMPRESAS",
                                      "LA.ALMACEN",
                                      "LA.CANTIDADSTOCK1",
                                      "LA.CANTIDADSTOCK2",
                                      "LA.ESTANTERIA",
                                      "AL.CODIGO AS CODIGOALMACEN",
                                      "AL.NOMBRE AS NOMBREALMACEN"};

// The LOTES columns the browser writes back, in the order of the update statement.
const char* const kColumnasEscritas[] = {
    "NUMEROLOTE",           "OBSERVACIONES",     "DISPONIBLE",
    "FECHACADUCIDAD",       "ARTICULO",          "CODIGOBARRAS",
    "KILOSFABRICADOS",      "KILOSFINALESMERMA", "KILOSMERMAENVASADO",
    "FECHAFABRICACION",     "FECHACIERRELOTE",   "PORCENTAJEMERMAENVASADO",
    "PORCENTAJEMERMAFINAL", "USUARIOCREACION",   "USUARIOCIERRE",
    "LOTECERRADOSN",        "PERCHASFABRICADAS"};

// The WHERE line must stay last and on its own: sqlRefrescar() overwrites it and Seleccion() adds
// its AND lines right after it. It also decides the rows: the joins are outer, but a stock row
// without its lot has a null L.ARTICULO and fails the comparison.
QStringList lineasBase() {
    QStringList l{QStringLiteral("SELECT")};
    const int n = int(std::size(kColumnasLotes));
    // Each column takes a comma except the last, since a comma before FROM is a syntax error. The
    // count comes from the table, so adding a column there is enough.
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("  ") + QString::fromLatin1(kColumnasLotes[i]) +
                 (i + 1 < n ? QStringLiteral(",") : QString());
    l << QStringLiteral("FROM LOTESALMACEN LA") << QStringLiteral("LEFT OUTER JOIN LOTES L")
      << QStringLiteral("ON (LA.LOTE = L.IDLOTES)") << QStringLiteral("LEFT OUTER JOIN ARTICULOS A")
      << QStringLiteral("ON (L.ARTICULO = A.IDARTICULOS)") << QStringLiteral("LEFT OUTER JOIN ALMACENES AL")
      << QStringLiteral("ON (LA.ALMACEN = AL.IDALMACENES)")
      << QStringLiteral("WHERE (L.ARTICULO = :IDARTICULOS)");
    return l;
}

// Replaces the article condition with the pair lot and warehouse. The lot alone would not do,
// because a lot stored in two warehouses has two rows in the list.
QString sqlRefrescar() {
    QStringList fila = lineasBase();
    // This condition tests LA and not L, so a stock row whose lot is missing would still come back
    // here, with its lot fields null.
    fila.last() = QStringLiteral("WHERE (LA.LOTE = :IDLOTES) AND (LA.ALMACEN = :ALMACEN)");
    return fila.join(u'\n');
}

// The key is left out of the SET list and matched through :OLD_IDLOTES, a parameter apart from the
// column names. Columns of ARTICULOS, LOTESALMACEN and ALMACENES shown in the same row are not
// written.
QString sqlModificar() {
    // One arg() call fills both %1 marks, so NUMEROLOTE gives "NUMEROLOTE = :NUMEROLOTE". Each
    // parameter therefore carries the exact name of its column.
    QStringList sets;
    for (const char* c : kColumnasEscritas)
        sets << QStringLiteral("  %1 = :%1").arg(QString::fromLatin1(c));
    return QStringLiteral("update LOTES\nset\n") + sets.join(QStringLiteral(",\n")) +
           QStringLiteral("\nwhere\n  IDLOTES = :OLD_IDLOTES");
}

// Unlike the update, the insert writes the key too, so :IDLOTES has to be bound along with the
// written columns.
QString sqlInsertar() {
    QStringList columnas{QStringLiteral("IDLOTES")};
    for (const char* c : kColumnasEscritas)
        columnas << QString::fromLatin1(c);
    // The values are derived from the finished column list, which keeps both lists equal in length
    // and order when a column is added.
    QStringList valores;
    for (const QString& c : columnas)
        valores << u':' + c;
    return QStringLiteral("insert into LOTES\n  (") + columnas.join(QStringLiteral(", ")) +
           QStringLiteral(")\nvalues\n  (") + valores.join(QStringLiteral(", ")) + u')';
}

} // namespace

namespace SQLCierreLotes {
// These are built by calling the functions above, which read only tables of literals that are
// ready before any such call. The header's extern declarations give the constants external
// linkage; a plain const at namespace scope would be visible in this source file alone.
const QString select = lineasBase().join(u'\n');
const QString refresh = sqlRefrescar();
const QString insert = sqlInsertar();
const QString modify = sqlModificar();
// The condition names the lot without a warehouse, so it takes the lot itself, whichever of its
// warehouse rows was selected.
const QString remove = QStringLiteral("delete from LOTES\nwhere\n  IDLOTES = :OLD_IDLOTES");

// Every line but the order starts with AND, so the result only makes sense after a WHERE line. A
// lot whose LOTECERRADOSN is null fails both "= 0" and "= 1" and appears only when no condition is
// added. The argument ejercicio counts only for ver 1.
QStringList CondicionesVer(int ver, int ejercicio) {
    QStringList lineas;
    switch (ver) {
    case 0:
        lineas << QStringLiteral("AND (L.LOTECERRADOSN = 0)");
        break;
    case 1:
        // A half-open range: 2024 gives >= "01/01/2024" and < "01/01/2025", which keeps a lot made
        // on 31 December at any hour. The first of January reads the same day-first or
        // month-first. The parenthesis opened on the first line closes on the second, so the two
        // go together. Double quotes delimit text in InterBase and Firebird only under SQL dialect
        // 1; dialect 3 takes them for identifiers.
        lineas << QStringLiteral("AND ((L.FECHAFABRICACION >= \"01/01/%1\")").arg(ejercicio)
               << QStringLiteral("AND (L.FECHAFABRICACION < \"01/01/%1\"))").arg(ejercicio + 1)
               << QStringLiteral("AND (L.LOTECERRADOSN = 1)");
        break;
    // Value 2, and any other value, filters nothing; only the order is added.
    default:
        break;
    }
    // Lots in the order they were registered, the rows of one lot together; the key's index gives that order
    // without sorting the wide rows.
    lineas << QStringLiteral("ORDER BY LA.LOTE, LA.ALMACEN");
    return lineas;
}

// Repeats the base lines and adds the selection, so its columns match those of select and refresh.
QString Seleccion(int ver, int ejercicio) {
    return (lineasBase() + CondicionesVer(ver, ejercicio)).join(u'\n');
}

// A sum without GROUP BY returns one row even for a lot with no packaging, and its three sums are
// then null, not zero.
const QStringList sumaLotesEnvasados = {QStringLiteral("SELECT SUM(PERCHAS) AS PERCHAS,"),
                                        QStringLiteral("SUM(KILOSPESADOS) AS KILOSPESADOS,"),
                                        QStringLiteral("SUM(KILOSMERMAENVASADO) AS KILOSMERMAENVASADO"),
                                        QStringLiteral("FROM LOTESENVASADOS WHERE (LOTE = :IDLOTE);")};

// Grouped by lot, so a lot with no packaging run gives no row at all; a reader has to take a
// missing lot as nothing weighed. The join to LOTES is there only to filter by article.
const QStringList kilosPesadosArticulo = {
    QStringLiteral("SELECT E.LOTE, SUM(E.KILOSPESADOS) AS KILOSPESADOS"),
    QStringLiteral("FROM LOTESENVASADOS E JOIN LOTES L ON (L.IDLOTES = E.LOTE)"),
    QStringLiteral("WHERE (L.ARTICULO = :IDARTICULO)"), QStringLiteral("GROUP BY E.LOTE")};

// The write-off is known by the valuation its document's stock movement carries for the lot.
const QStringList cierresSinTerminar = {
    QStringLiteral("SELECT L.IDLOTES, L.PRECIOCOSTELOTE,"),
    QStringLiteral("  (SELECT COUNT(*) FROM MOVIMIENTOSALMACEN M WHERE (M.LOTE = L.IDLOTES)"),
    QStringLiteral("     AND (M.DESCRIPCIONMOVIMIENTO CONTAINING 'Cierre Merma Valorada en:')) AS BAJAS"),
    QStringLiteral("FROM LOTES L"),
    QStringLiteral("WHERE (L.ARTICULO = :IDARTICULO) AND (L.LOTECERRADOSN = 1)")};

// Has no WHERE, so as it stands it returns the whole article table.
const QStringList buscarArticulos = {QStringLiteral("SELECT A.CODIGO,"), QStringLiteral("A.NOMBRE,"),
                                     QStringLiteral("A.DOBLESTOCK,"), QStringLiteral("A.IDARTICULOS"),
                                     QStringLiteral("FROM ARTICULOS A")};
} // namespace SQLCierreLotes

namespace SQLLotesEnvasados {
// The parameter is :IDLOTE, while the column is LOTE and the lot's own key is IDLOTES; binding by
// name has to respect the difference.
const QStringList select = {QStringLiteral("SELECT"),
                            QStringLiteral("IDLOTESENVASADOS,"),
                            QStringLiteral("LOTE,"),
                            QStringLiteral("FECHAENVASADO,"),
                            QStringLiteral("PERCHAS,"),
                            QStringLiteral("KILOSPESADOS,"),
                            QStringLiteral("PORCENTAJEMERMAENVASADO,"),
                            QStringLiteral("KILOSMERMAENVASADO,"),
                            QStringLiteral("SECADERO"),
                            QStringLiteral("FROM LOTESENVASADOS"),
                            QStringLiteral("WHERE (LOTE = :IDLOTE);")};
// All eight columns are bound, the run's key and its lot included.
const QString insert = QStringLiteral(
    "insert into LOTESENVASADOS\n  (IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS, "
    "PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO, SECADERO)\nvalues\n  (:IDLOTESENVASADOS, :LOTE, "
    ":FECHAENVASADO, :PERCHAS, :KILOSPESADOS, :PORCENTAJEMERMAENVASADO, :KILOSMERMAENVASADO, :SECADERO)");
// LOTE is not in the SET list, so editing a run can't move it to another lot.
const QString modify =
    QStringLiteral("update LOTESENVASADOS\nset\n  FECHAENVASADO = :FECHAENVASADO,\n  KILOSMERMAENVASADO = "
                   ":KILOSMERMAENVASADO,\n  KILOSPESADOS = :KILOSPESADOS,\n  PERCHAS = :PERCHAS,\n  "
                   "PORCENTAJEMERMAENVASADO = :PORCENTAJEMERMAENVASADO,\n  SECADERO = :SECADERO\nwhere\n  "
                   "IDLOTESENVASADOS = :OLD_IDLOTESENVASADOS");
const QString remove =
    QStringLiteral("delete from LOTESENVASADOS\nwhere\n  IDLOTESENVASADOS = :OLD_IDLOTESENVASADOS");
} // namespace SQLLotesEnvasados

namespace SQLConfirmarCierre {
// Adds both stock quantities into one figure. The sum is null if either quantity is null, and
// there is no row when the lot has no stock record in that warehouse.
const QStringList cantidadLoteAlmacen = {
    QStringLiteral("SELECT (CANTIDADSTOCK1 + CANTIDADSTOCK2) AS CANTIDAD"),
    QStringLiteral("FROM LOTESALMACEN"),
    QStringLiteral("WHERE (LOTE = :ParLote) AND (ALMACEN = :ParAlmacen)")};
// Deletes by key as SQLLotesEnvasados::remove does, but under the parameter :IDLOTEENVASADO
// instead of :OLD_IDLOTESENVASADOS.
const QStringList borrarEnvasado = {QStringLiteral("DELETE FROM LOTESENVASADOS"),
                                    QStringLiteral("WHERE (IDLOTESENVASADOS = :IDLOTEENVASADO);")};
} // namespace SQLConfirmarCierre

namespace SQLActualizarCostos {
// With historial set, ultimos is ignored and no FIRST is written; otherwise ultimos 10 gives
// "SELECT FIRST 10". FIRST means the most recent only once an ORDER BY follows, which CargaHasta()
// adds. The outer joins keep lots with no CABEPROD row or articles with no associated container,
// leaving those fields null. The WHERE line stays last, without a semicolon, for the callers to
// extend or replace.
QStringList Carga(bool historial, int ultimos) {
    return {
        historial ? QStringLiteral("SELECT IDLOTES, A.PRECIOMEDIOCOSTE,")
                  : QStringLiteral("SELECT FIRST %1 IDLOTES, A.PRECIOMEDIOCOSTE,").arg(ultimos),
        QStringLiteral("  L.FECHAFABRICACION, L.NUMEROLOTE, L.PRECIOCOSTELOTE, L.PRECIOMEDIOCOSTEARTICULO,"),
        QStringLiteral("  L.KILOSFABRICADOS, L.KILOSFINALESMERMA, L.KILOSMERMAENVASADO,"),
        QStringLiteral("  L.FECHACIERRELOTE, L.PORCENTAJEMERMAENVASADO, L.PORCENTAJEMERMAFINAL,"),
        QStringLiteral("  C.PRECIOCOSTOCERRADO, C.CANTIDAD1, C.CANTIDAD2, C.FECHAPARTECERRADO,"),
        QStringLiteral("  A.DOBLESTOCK, AE.PRECIOULTIMACOMPRA AS PUCENVASE,"),
        QStringLiteral("  AE.UNIDADESCAJA AS UNIDADESCAJAENVASE, AE.TIPOARTICULO"),
        QStringLiteral("FROM LOTES L"),
        QStringLiteral("LEFT OUTER JOIN CABEPROD C ON (L.IDLOTES = C.LOTE)"),
        QStringLiteral("INNER JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
        QStringLiteral("LEFT OUTER JOIN ARTICULOS AE ON (AE.IDARTICULOS = A.ENVASEASOCIADO)"),
        QStringLiteral("WHERE (L.ARTICULO = :PARIDARTICULO)")};
}

// The same date column both limits and sorts, and the server applies FIRST after both, so ultimos
// 10 means the ten latest rows up to hasta, that moment included. A row whose chosen date is null
// fails the comparison and drops out. LOTECERRADOSN is not tested, so by manufacturing date a lot
// still open can come in too.
QStringList CargaHasta(bool historial, int ultimos, bool porFabricacion, const QDateTime& hasta) {
    QStringList sql = Carga(historial, ultimos);
    if (porFabricacion)
        sql << QStringLiteral("AND (L.FECHAFABRICACION <= \"%1\")").arg(FechaHoraSQLExacta(hasta))
            << QStringLiteral("ORDER BY L.FECHAFABRICACION DESC");
    else
        sql << QStringLiteral("AND (L.FECHACIERRELOTE <= \"%1\")").arg(FechaHoraSQLExacta(hasta))
            << QStringLiteral("ORDER BY L.FECHACIERRELOTE DESC");
    return sql;
}

// Built by a lambda called on the spot so that the constant keeps exactly the load's columns.
// Passing true leaves out FIRST, which makes the 0 irrelevant.
const QStringList loteCerrado = [] {
    QStringList sql = Carga(true, 0);
    // Swaps the article condition for the lot's key, so the parameter to bind is :PARIDLOTE and no
    // longer :PARIDARTICULO.
    sql.last() = QStringLiteral("WHERE (L.IDLOTES = :PARIDLOTE)");
    return sql;
}();

// Changes the average cost alone; the statement for sale products below sets the last purchase
// price as well.
const QStringList actualizarPMCArticulo = {QStringLiteral("UPDATE ARTICULOS SET PRECIOMEDIOCOSTE = :PMC"),
                                           QStringLiteral("WHERE (IDARTICULOS = :IdArticulo);")};
// Stores the lot's cost together with the article's average cost in the lot's own row, so both
// figures change in one statement.
const QStringList actualizarCosteLote = {QStringLiteral("UPDATE LOTES SET PRECIOCOSTELOTE = :PCL,"),
                                         QStringLiteral("                 PRECIOMEDIOCOSTEARTICULO = :PMC"),
                                         QStringLiteral("WHERE (IDLOTES = :IDLOTE);")};
// Finds the articles whose MATERIAPRIMA is the given one. The container fields carry the same
// aliases as in Carga(), but the double stock flag is DOBLESTOCKART here and DOBLESTOCK there. A
// product with no associated container still appears, with null container fields.
const QStringList productosVenta = {
    QStringLiteral("SELECT A.IDARTICULOS, A.DOBLESTOCK AS DOBLESTOCKART, A.PESOUNIDAD,"),
    QStringLiteral("       A.CODIGO, A.NOMBRE, A.PRECIOMEDIOCOSTE,"),
    QStringLiteral("       AE.PRECIOULTIMACOMPRA AS PUCENVASE,"),
    QStringLiteral("       AE.UNIDADESCAJA AS UNIDADESCAJAENVASE,"),
    QStringLiteral("       AE.TIPOARTICULO"),
    QStringLiteral("FROM ARTICULOS A"),
    QStringLiteral("LEFT OUTER JOIN ARTICULOS AE ON (A.ENVASEASOCIADO = AE.IDARTICULOS)"),
    QStringLiteral("WHERE (A.MATERIAPRIMA = :ParIdArticulo)"),
    QStringLiteral("ORDER BY A.CODIGO;")};
// Matches the document by its key, so one execution removes at most that document's row.
const QStringList borrarParte = {QStringLiteral("DELETE FROM PARTEALMACEN"),
                                 QStringLiteral("WHERE (IDPARTEALMACEN = :IDPARTE)")};
} // namespace SQLActualizarCostos

namespace SQLActualizarCostosProductoVenta {
// Both prices go in one statement, so :PMC and :PUC must both be bound; one left null would
// overwrite the stored price with null.
const QStringList actualizarArticulo = {
    QStringLiteral("UPDATE ARTICULOS SET PRECIOMEDIOCOSTE = :PMC, PRECIOULTIMACOMPRA = :PUC"),
    QStringLiteral("WHERE (IDARTICULOS = :IdArticulo);")};
}

namespace SQLSeleccionSeriePartes {
// Like the article lookup, it carries no condition and ends on its FROM line.
const QStringList buscarSeries = {QStringLiteral("SELECT CODIGO,"), QStringLiteral("NOMBRE,"),
                                  QStringLiteral("IDSERIESDOCUMENTOS"),
                                  QStringLiteral("FROM SERIESDOCUMENTOS")};
}

namespace SQLGraficoMermas {
// One statement for every selection: the year's bounds apply only to "Cerrados", and only the last
// closings are cut to a number. Read from the most recent closing back.
const QStringList lotesMerma = {
    QStringLiteral("SELECT FIRST (:ULTIMOS) L.IDLOTES, L.NUMEROLOTE, L.FECHAFABRICACION, L.FECHACIERRELOTE,"),
    QStringLiteral("  L.KILOSFABRICADOS, L.KILOSFINALESMERMA, L.KILOSMERMAENVASADO,"),
    QStringLiteral("  L.PORCENTAJEMERMAFINAL, L.PORCENTAJEMERMAENVASADO"),
    QStringLiteral("FROM LOTES L"),
    QStringLiteral("WHERE (L.ARTICULO = :IDARTICULO) AND (L.LOTECERRADOSN = 1)"),
    QStringLiteral("  AND ((:EJERCICIO = 0) OR ((L.FECHAFABRICACION >= :DESDE) AND "
                   "(L.FECHAFABRICACION < :HASTA)))"),
    QStringLiteral("ORDER BY L.FECHACIERRELOTE DESC NULLS LAST, L.IDLOTES DESC")};
// Looks up by key, so it gives one row, or none when the article doesn't exist.
const QStringList articulo = {
    QStringLiteral("SELECT CODIGO, NOMBRE FROM ARTICULOS WHERE (IDARTICULOS = :ID)")};
} // namespace SQLGraficoMermas
