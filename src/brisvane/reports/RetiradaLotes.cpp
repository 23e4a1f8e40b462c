/*
 * Gathers what a recall of a set of lots needs, lays it out as a printable report with a data
 * table beside it, and can hold the lots back in the database. Reading starts with a check of
 * which optional tables and columns exist, and then runs one statement per section over the same
 * bound list of lot ids. The lots must be read first, because the later readers add their kilos to
 * them through an index by lot number. The result is a plain RetiradaLotes, which the layout
 * functions only read, without going back to the database. Blocking counts what it will touch,
 * asks the user, writes in a transaction of its own, and then reads everything again so that the
 * preview shows the new state.
 */
#include "RetiradaLotes.h"

#include "FormatoDocumento.h"
#include "LectorDatos.h"
#include "VistaPreviaListado.h"
#include "comun/ConexionModulo.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "report/Composicion.h"
#include "sys/FloatMask.h"
#include "ui/Notices.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

using informes::entero;
using informes::numeroDocumento;
using informes::siNo;
using Formato = informes::FormatoDocumento;
using informes::momento;
using informes::numero;
using informes::texto;
using report::Celda;
using report::ColumnaTabla;

namespace {

const QColor kRojo(200, 0, 0);
// What the closing's write-off writes into the movement and, when the user leaves the reference empty, into
// the line.
const QString kMarcaBaja = QStringLiteral("Cierre Merma Valorada en:");
// Compared as a whole with the line's reference, whereas the mark above is searched for inside the
// movement's description, where other text may surround it.
const QString kReferenciaBaja = QStringLiteral("Baja por Merma");

// ---- reading ---------------------------------------------------------------------------------------------

using Esquema = informes::EsquemaSuite;

// The column's name in CLIENTES, the SQL type its NULL is cast to when it has to be replaced, and
// the alias under which leerEntregas reads it. The alias stays the same in both cases, so the
// reader needs no knowledge of the schema.
struct ColumnaCliente {
    const char *columna, *tipo, *como;
};
// What the recall shows of a customer, as the suite's table may hold it.
constexpr ColumnaCliente kColumnasCliente[] = {
    {"CODIGO", "VARCHAR(20)", "CLCODIGO"},
    {"NOMBRE", "VARCHAR(100)", "CLNOMBRE"},
    {"CIF", "VARCHAR(20)", "CLCIF"},
    {"DIRECCION", "VARCHAR(100)", "CLDIRECCION"},
    {"CODIGOPOSTAL", "VARCHAR(10)", "CLCP"},
    {"POBLACION", "VARCHAR(60)", "CLPOBLACION"},
    {"PROVINCIA", "VARCHAR(60)", "CLPROVINCIA"},
    {"TELEFONO", "VARCHAR(30)", "CLTELEFONO"},
    {"EMAIL", "VARCHAR(100)", "CLEMAIL"},
};

// Columns the statements can do without. leerEsquema checks each one, and the builders then ask
// for it through tiene() or columna(). A column a builder treats as optional has to be listed
// here, or it is not checked beforehand.
constexpr std::pair<const char*, const char*> kColumnasOpcionales[] = {
    {"CABEPROD", "SERIEDOCUMENTO"}, {"CABEPROD", "NUMERO"},        {"CABEPROD", "FECHAPARTE"},
    {"CABEPROD", "CERRADO"},        {"CABEPROD", "OBSERVACIONES"}, {"ALBARANESVENTA", "SERIEDOCUMENTO"},
    {"ALBARANESVENTA", "NUMERO"},
};

// Finds out what this database offers before any statement is built, and adds to avisos what the
// reader of the report will find lacking. The builders take the result, so the same checks shape
// each of them.
Esquema leerEsquema(db::IBDatabase& bd, std::vector<QString>& avisos) {
    Esquema d;
    CatalogoBD& cat = CatalogoBD::De(bd);
    d.usuarios = false; // the recall names no user
    // The customers' particulars are each optional (see below); the table only needs its key.
    d.clientes = informes::tablaLegible(cat, "CLIENTES", {"IDCLIENTES"},
                                        "los clientes se muestran por su número", avisos);
    d.tiposParte = informes::tablaLegible(cat, "TIPOSPARTEALMACEN", {"CODIGO", "NOMBRE"},
                                          "los tipos de parte se muestran por su código", avisos);
    // The sign is reached through the document type (TP.TIPOMOVIMIENTOALMACEN), so it is of no use
    // when that table can't be read. The && also skips this second check then, and with it its
    // warning.
    d.tiposMovimiento =
        d.tiposParte && informes::tablaLegible(
                            cat, "TIPOSMOVIMIENTOSALMACEN",
                            {"IDTIPOSMOVIMIENTOSALMACEN", "SIGNO", "TIPOSPARTEALMACEN.TIPOMOVIMIENTOALMACEN"},
                            "si un parte entra o sale se deduce del código de su tipo", avisos);
    for (const auto& [tabla, columna] : kColumnasOpcionales)
        d.comprobar(cat, tabla, columna);
    // The columns are checked one by one only when the table itself can be read. Otherwise the
    // warning about the table already covers them, and sqlEntregas puts NULL in place of each one.
    if (d.clientes) {
        QStringList faltan;
        for (const ColumnaCliente& c : kColumnasCliente)
            if (!d.comprobar(cat, "CLIENTES", c.columna)) faltan << QString::fromLatin1(c.columna);
        // One warning names all the absent columns together, with the noun in singular or plural:
        // two of them give "las columnas CIF, EMAIL".
        if (!faltan.isEmpty())
            avisos.push_back(
                QStringLiteral("La tabla CLIENTES no tiene %1 %2: se deja en blanco.")
                    .arg(faltan.size() == 1 ? QStringLiteral("la columna") : QStringLiteral("las columnas"),
                         faltan.join(QStringLiteral(", "))));
    }
    return d;
}

// "(:L0, :L1, ...)": one bound parameter per lot.
QString listaLotes(size_t n) {
    QStringList p;
    // The names must match those that LeerRetiradaLotes, AlcanceBloqueoLotes and ponerLotes bind,
    // L0 up to L(n-1); three lots give "(:L0, :L1, :L2)". With n = 0 the result would be "()",
    // which is not a valid IN list, so those who run the statements leave earlier when there are
    // no lots.
    for (size_t i = 0; i < n; ++i)
        p << QStringLiteral(":L%1").arg(i);
    return u'(' + p.join(QStringLiteral(", ")) + u')';
}

// The order by number and then by id decides which lot indexar keeps when two share a number: the
// one with the lowest id. The plain JOIN means that a lot comes back only if its article exists.
QStringList sqlLotes(const QString& en) {
    return {
        QStringLiteral("SELECT L.IDLOTES, L.NUMEROLOTE, L.DISPONIBLE, L.FECHACADUCIDAD, L.FECHAFABRICACION,"),
        QStringLiteral("  L.KILOSFABRICADOS, L.OBSERVACIONES, A.CODIGO, A.NOMBRE, A.DOBLESTOCK"),
        QStringLiteral("FROM LOTES L"),
        QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
        QStringLiteral("WHERE L.IDLOTES IN ") + en,
        QStringLiteral("ORDER BY L.NUMEROLOTE, L.IDLOTES")};
}

// NOMBRESTOCK1 and NOMBRESTOCK2 are the company's own names for the two quantities, and they end
// up as column titles in the report.
const QStringList kSQLEmpresa = {QStringLiteral(
    "SELECT NOMBRE, LOGOTIPO, NOMBRESTOCK1, NOMBRESTOCK2 FROM EMPRESAS WHERE IDEMPRESAS = :EMPRESA")};

// Returns the same aliases whatever the schema holds, with typed NULLs standing in for absent
// columns, because leerOrdenes reads every row in the same way.
QStringList sqlOrdenes(const Esquema& d, const QString& en) {
    const bool serie = d.tiene("CABEPROD", "SERIEDOCUMENTO");
    QStringList sql = {
        QStringLiteral("SELECT C.LOTE, %1, %2, %3, %4, C.FECHAPARTECERRADO,")
            .arg(serie ? QStringLiteral("S.CODIGO AS SERIE")
                       : QStringLiteral("CAST(NULL AS VARCHAR(10)) AS SERIE"),
                 d.columna("C", "CABEPROD", "NUMERO", "INTEGER", "NUMERO"),
                 d.columna("C", "CABEPROD", "FECHAPARTE", "DATE", "FECHAPARTE"),
                 d.columna("C", "CABEPROD", "CERRADO", "SMALLINT", "CERRADO")),
        QStringLiteral("  C.PRECIOCOSTOCERRADO, C.CANTIDAD1, C.CANTIDAD2, %1")
            .arg(d.columna("C", "CABEPROD", "OBSERVACIONES", "VARCHAR(1024)", "OBSERVACIONES")),
        QStringLiteral("FROM CABEPROD C")};
    // The join names C.SERIEDOCUMENTO, so without that column the whole statement would fail to
    // prepare. It goes in under the same condition as S.CODIGO in the select list.
    if (serie)
        sql << QStringLiteral(
            "LEFT OUTER JOIN SERIESDOCUMENTOS S ON (S.IDSERIESDOCUMENTOS = C.SERIEDOCUMENTO)");
    // Without FECHAPARTE the closing date gives the order instead. IDCABEPROD settles ties, so
    // that orders of the same day come out in the same sequence each time.
    sql << QStringLiteral("WHERE C.LOTE IN ") + en
        << (d.tiene("CABEPROD", "FECHAPARTE") ? QStringLiteral("ORDER BY C.FECHAPARTE, C.IDCABEPROD")
                                              : QStringLiteral("ORDER BY C.FECHAPARTECERRADO, C.IDCABEPROD"));
    return sql;
}

// Every delivery-note line that took kilos of the lots, the lot's own article or one made from it, with
// its customer as the suite keeps it.
QStringList sqlEntregas(const Esquema& d, const QString& en) {
    const bool serie = d.tiene("ALBARANESVENTA", "SERIEDOCUMENTO");
    QStringList columnasCliente;
    // With the table present, columna() decides column by column; without it there is no CL alias
    // to refer to, so all of them become typed NULLs here. Either way the select list has the same
    // aliases.
    for (const ColumnaCliente& c : kColumnasCliente)
        columnasCliente << (d.clientes ? d.columna("CL", "CLIENTES", c.columna, c.tipo, c.como)
                                       : QStringLiteral("CAST(NULL AS %1) AS %2")
                                             .arg(QString::fromLatin1(c.tipo), QString::fromLatin1(c.como)));
    // One row per record of LOTESLINEAALBVENTA, that is, per lot taken by a line. A line that drew
    // on two of the lots comes twice, with the same LV quantities but with its own X quantities,
    // which is why the kilos are added up from X. The line's article is joined with LEFT OUTER so
    // that a line without one still counts.
    QStringList sql = {
        QStringLiteral("SELECT AV.CLIENTE, AV.IDALBARANESVENTA, %1, %2, AV.FECHAALBARAN,")
            .arg(serie ? QStringLiteral("S.CODIGO AS SERIE")
                       : QStringLiteral("CAST(NULL AS VARCHAR(10)) AS SERIE"),
                 d.columna("AV", "ALBARANESVENTA", "NUMERO", "INTEGER", "NUMERO")),
        QStringLiteral("  L.NUMEROLOTE, L.ARTICULO AS ARTICULOLOTE, LA.DOBLESTOCK AS DOBLESTOCKLOTE,"),
        QStringLiteral(
            "  CA.ARTICULO AS ARTICULOLINEA, CA.CODIGOARTICULO, AR.DOBLESTOCK AS DOBLESTOCKLINEA,"),
        QStringLiteral(
            "  LV.CANTIDADSTOCK1, LV.CANTIDADSTOCK2, X.CANTIDADPEDIDASTOCK1, X.CANTIDADPEDIDASTOCK2,"),
        QStringLiteral("  ") + columnasCliente.join(QStringLiteral(", ")),
        QStringLiteral("FROM LOTESLINEAALBVENTA X"),
        QStringLiteral("JOIN LINEASALBARANVENTA LV ON (LV.IDLINEASALBARANVENTA = X.LINEAALBVENTA)"),
        QStringLiteral("JOIN ALBARANESVENTA AV ON (AV.IDALBARANESVENTA = LV.ALBARANVENTA)"),
        QStringLiteral("JOIN LOTES L ON (L.IDLOTES = X.LOTE)"),
        QStringLiteral("JOIN ARTICULOS LA ON (LA.IDARTICULOS = L.ARTICULO)"),
        QStringLiteral(
            "LEFT OUTER JOIN CARACTERISTICASARTICULO CA ON (CA.IDCARACTERISTICASARTICULO = LV.ARTICULO)"),
        QStringLiteral("LEFT OUTER JOIN ARTICULOS AR ON (AR.IDARTICULOS = CA.ARTICULO)")};
    if (serie)
        sql << QStringLiteral(
            "LEFT OUTER JOIN SERIESDOCUMENTOS S ON (S.IDSERIESDOCUMENTOS = AV.SERIEDOCUMENTO)");
    // LEFT OUTER keeps the deliveries whose customer has no record; leerEntregas then falls back
    // on the number in AV.CLIENTE.
    if (d.clientes) sql << QStringLiteral("LEFT OUTER JOIN CLIENTES CL ON (CL.IDCLIENTES = AV.CLIENTE)");
    // Rows are grouped by customer in leerEntregas in the order they arrive, so date, note and
    // line number here are what order the lines under each customer in the report.
    sql << QStringLiteral("WHERE X.LOTE IN ") + en
        << QStringLiteral(
               "ORDER BY AV.CLIENTE, AV.FECHAALBARAN, AV.IDALBARANESVENTA, LV.NUMEROLINEA, L.NUMEROLOTE");
    return sql;
}

// leerExistencias relies on the order by AL.CODIGO: it adds up each warehouse by comparing a row
// with the previous one.
QStringList sqlExistencias(const QString& en) {
    return {QStringLiteral("SELECT AL.CODIGO, AL.NOMBRE, L.NUMEROLOTE, A.DOBLESTOCK, LA.ESTANTERIA,"),
            QStringLiteral("  LA.CANTIDADSTOCK1, LA.CANTIDADSTOCK2, LA.DISPONIBLE"),
            QStringLiteral("FROM LOTESALMACEN LA"),
            QStringLiteral("JOIN ALMACENES AL ON (AL.IDALMACENES = LA.ALMACEN)"),
            QStringLiteral("JOIN LOTES L ON (L.IDLOTES = LA.LOTE)"),
            QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
            QStringLiteral("WHERE LA.LOTE IN ") + en,
            QStringLiteral("ORDER BY AL.CODIGO, L.NUMEROLOTE")};
}

// One row per lot and warehouse document line. The type's name and sign become NULL when their
// tables can't be read, and leerMovimientos works them out from the type's code.
QStringList sqlMovimientos(const Esquema& d, const QString& en) {
    QStringList sql = {
        QStringLiteral("SELECT P.TIPOMOVIMIENTO AS TIPO, %1 AS NOMBRETIPO, %2 AS SIGNO,")
            .arg(d.tiposParte ? QStringLiteral("TP.NOMBRE") : QStringLiteral("CAST(NULL AS VARCHAR(35))"),
                 d.tiposMovimiento ? QStringLiteral("TM.SIGNO") : QStringLiteral("CAST(NULL AS SMALLINT)")),
        QStringLiteral(
            "  S.CODIGO AS SERIE, P.NUMERO, P.FECHAPARTE, AL.CODIGO AS ALMACEN, AD.CODIGO AS DESTINO,"),
        QStringLiteral("  L.NUMEROLOTE, LA.DOBLESTOCK, CA.CODIGOARTICULO, X.CANTIDADPEDIDASTOCK1,"),
        QStringLiteral(
            "  X.CANTIDADPEDIDASTOCK2, P.REFERENCIAPARTE, LP.REFERENCIALINEAS, M.DESCRIPCIONMOVIMIENTO"),
        QStringLiteral("FROM LOTESLINEAPARTEALMACEN X"),
        QStringLiteral("JOIN LINEASPARTEALMACEN LP ON (LP.IDLINEASPARTEALMACEN = X.LINEAPARTEALMACEN)"),
        QStringLiteral("JOIN PARTEALMACEN P ON (P.IDPARTEALMACEN = LP.PARTEALMACEN)"),
        QStringLiteral("JOIN LOTES L ON (L.IDLOTES = X.LOTE)"),
        QStringLiteral("JOIN ARTICULOS LA ON (LA.IDARTICULOS = L.ARTICULO)")};
    if (d.tiposParte)
        sql << QStringLiteral("LEFT OUTER JOIN TIPOSPARTEALMACEN TP ON (TP.CODIGO = P.TIPOMOVIMIENTO)");
    // This join hangs on TP, so it has to come after the one above. leerEsquema sets
    // tiposMovimiento only when tiposParte holds, so TP is present whenever this is added.
    if (d.tiposMovimiento)
        sql << QStringLiteral("LEFT OUTER JOIN TIPOSMOVIMIENTOSALMACEN TM ON (TM.IDTIPOSMOVIMIENTOSALMACEN = "
                              "TP.TIPOMOVIMIENTOALMACEN)");
    // AL is the warehouse of the line and AD the destination in the document's header, hence two
    // joins to ALMACENES. All these are LEFT OUTER, so a document without series, destination or
    // movement is still listed.
    sql << QStringLiteral("LEFT OUTER JOIN SERIESDOCUMENTOS S ON (S.IDSERIESDOCUMENTOS = P.SERIEDOCUMENTO)")
        << QStringLiteral("LEFT OUTER JOIN ALMACENES AL ON (AL.IDALMACENES = LP.ALMACEN)")
        << QStringLiteral("LEFT OUTER JOIN ALMACENES AD ON (AD.IDALMACENES = P.ALMACENDESTINO)")
        << QStringLiteral(
               "LEFT OUTER JOIN CARACTERISTICASARTICULO CA ON (CA.IDCARACTERISTICASARTICULO = LP.ARTICULO)")
        << QStringLiteral(
               "LEFT OUTER JOIN MOVIMIENTOSALMACEN M ON (M.IDMOVIMIENTOSALMACEN = LP.MOVIMIENTOALMACEN)")
        << QStringLiteral("WHERE X.LOTE IN ") + en
        << QStringLiteral("ORDER BY P.FECHAPARTE, P.IDPARTEALMACEN, LP.NUMEROLINEA, L.NUMEROLOTE");
    return sql;
}

// Tells where the kilos are. For an article with DOBLESTOCK = 1 they are in the second quantity,
// otherwise in the first; the readers below choose between the two with this.
bool doble(const db::DataSet& q, const char* campo) {
    return q.fieldByName(QString::fromLatin1(campo)).asInteger() == 1;
}

// The lots read, by number (the first of a number, as the statements name them), looked up for every
// line of the sections that follow.
using IndiceLotes = QHash<QString, RetiradaLotes::Lote*>;
// The index holds pointers into r.lotes, so it must be built once leerLotes has finished, and
// nothing may be added to or removed from that vector while the index is in use. A reallocation
// would leave the pointers dangling.
IndiceLotes indexar(RetiradaLotes& r) {
    IndiceLotes indice;
    for (RetiradaLotes::Lote& l : r.lotes)
        if (!indice.contains(l.numero)) indice.insert(l.numero, &l);
    return indice;
}

// The lots asked for, once each.
std::vector<int> distintos(std::vector<int> ids) {
    // unique() only drops equal neighbours, so the sort has to come first: 7, 3, 7 becomes 3, 7, 7
    // and then 3, 7. Each remaining id gets one parameter.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Needs its own parameter besides the lots', and passes it on the call. If the company isn't
// found, the report goes on with no name or logo and with the default unit names.
void leerEmpresa(informes::LectorDatos& l, int idEmpresa, RetiradaLotes& r) {
    db::IBQuery& q = l.abrir(kSQLEmpresa, {{QStringLiteral("EMPRESA"), idEmpresa}});
    if (!q.eof()) {
        r.empresa = texto(q, "NOMBRE");
        r.logotipo = q.fieldByName(QStringLiteral("LOGOTIPO")).value().toByteArray();
        r.unidad1 = texto(q, "NOMBRESTOCK1");
        r.unidad2 = texto(q, "NOMBRESTOCK2");
    }
    // These names head table columns and follow the quantities in the delivery lines, so an empty
    // one would leave figures without a unit.
    if (r.unidad1.isEmpty()) r.unidad1 = QStringLiteral("Unidades");
    if (r.unidad2.isEmpty()) r.unidad2 = QStringLiteral("Kilos");
}

// Fills r.lotes, which the other readers then complete: deliveries, returns, write-offs and stock
// start at their defaults here and grow as the sections are read.
void leerLotes(informes::LectorDatos& l, const QString& en, RetiradaLotes& r) {
    db::IBQuery& q = l.abrir(sqlLotes(en));
    for (; !q.eof(); q.next()) {
        RetiradaLotes::Lote x;
        x.id = q.fieldByName(QStringLiteral("IDLOTES")).asInteger();
        x.numero = texto(q, "NUMEROLOTE");
        x.codigoArticulo = texto(q, "CODIGO");
        x.nombreArticulo = texto(q, "NOMBRE");
        x.dobleStock = doble(q, "DOBLESTOCK");
        x.fechaFabricacion = momento(q, "FECHAFABRICACION");
        x.fechaCaducidad = momento(q, "FECHACADUCIDAD");
        x.disponible = q.fieldByName(QStringLiteral("DISPONIBLE")).asInteger() != 0;
        x.observaciones = texto(q, "OBSERVACIONES");
        // An article kept in kilos counts its lot's kilos manufactured; one kept in units what its
        // manufacture entries brought in (added with the movements).
        if (x.dobleStock) x.fabricado = numero(q, "KILOSFABRICADOS");
        r.lotes.push_back(std::move(x));
    }
}

// Hangs each production order on its lot. This goes by the lot's id, which CABEPROD carries, and
// so needs no index by number; the other readers match by the number their statements return.
void leerOrdenes(informes::LectorDatos& l, const Esquema& d, const QString& en, RetiradaLotes& r) {
    db::IBQuery& q = l.abrir(sqlOrdenes(d, en));
    for (; !q.eof(); q.next()) {
        const RetiradaLotes::Orden o = informes::leerOrden(q);
        const int lote = q.fieldByName(QStringLiteral("LOTE")).asInteger();
        for (RetiradaLotes::Lote& x : r.lotes)
            if (x.id == lote) x.ordenes.push_back(o);
    }
}

// Groups the delivery rows by customer and, in the same pass, adds their kilos to the customer and
// to the lot. The counts of notes and customers are worked out afterwards, once all rows are in.
void leerEntregas(informes::LectorDatos& l, const Esquema& d, const QString& en, const IndiceLotes& indice,
                  RetiradaLotes& r) {
    db::IBQuery& q = l.abrir(sqlEntregas(d, en));
    std::map<int, RetiradaLotes::Cliente> clientes;
    // The notes seen for each customer. A set, because a note comes once per line and lot: three
    // rows of the same note must count as one.
    std::map<int, std::set<int>> albaranes;
    for (; !q.eof(); q.next()) {
        const int id = q.fieldByName(QStringLiteral("CLIENTE")).asInteger();
        RetiradaLotes::Cliente& c = clientes[id];
        // No deliveries yet means this is the customer's first row. The particulars are the same
        // on all of that customer's rows, so they are taken once.
        if (c.entregas.empty()) {
            c.id = id;
            c.codigo = texto(q, "CLCODIGO");
            c.nombre = texto(q, "CLNOMBRE");
            c.cif = texto(q, "CLCIF");
            c.direccion = texto(q, "CLDIRECCION");
            // trimmed() removes the space that join leaves when the postcode or the town is empty.
            c.poblacion = QStringList{texto(q, "CLCP"), texto(q, "CLPOBLACION")}.join(u' ').trimmed();
            const QString provincia = texto(q, "CLPROVINCIA");
            // The province is added in brackets unless it repeats the town: "43500 Tortosa" with
            // Tarragona gives "43500 Tortosa (Tarragona)". With neither postcode nor town it
            // stands alone, without brackets. The right-hand side is worked out in full before it
            // is appended, so both tests of isEmpty() see the same text.
            if (!provincia.isEmpty() && provincia != texto(q, "CLPOBLACION"))
                c.poblacion += (c.poblacion.isEmpty() ? QString() : QStringLiteral(" (")) + provincia +
                               (c.poblacion.isEmpty() ? QString() : QStringLiteral(")"));
            c.telefono = texto(q, "CLTELEFONO");
            c.email = texto(q, "CLEMAIL");
        }
        RetiradaLotes::Entrega e;
        e.serie = texto(q, "SERIE");
        e.numero = entero(q, "NUMERO");
        e.fecha = momento(q, "FECHAALBARAN");
        e.lote = texto(q, "NUMEROLOTE");
        e.articulo = texto(q, "CODIGOARTICULO");
        // A line whose article isn't the lot's own sold something made from the lot. A null means
        // that the line's article wasn't found, and that isn't taken as a derived product.
        const db::Field& linea = q.fieldByName(QStringLiteral("ARTICULOLINEA"));
        e.derivado =
            !linea.isNull() && linea.asInteger() != q.fieldByName(QStringLiteral("ARTICULOLOTE")).asInteger();
        e.dobleStockLinea = doble(q, "DOBLESTOCKLINEA");
        e.cantidadLinea1 = numero(q, "CANTIDADSTOCK1");
        e.cantidadLinea2 = numero(q, "CANTIDADSTOCK2");
        // It is the lot's article, not the line's, that says which quantity is in kilos, because X
        // measures what was taken from the lot. With 2 and 24.5 in the two quantities, a lot with
        // double stock gives 24.5, any other gives 2.
        e.kilos = doble(q, "DOBLESTOCKLOTE") ? numero(q, "CANTIDADPEDIDASTOCK2")
                                             : numero(q, "CANTIDADPEDIDASTOCK1");
        // A line with a negative quantity is a return: the lot came back.
        (e.kilos < 0 ? c.devuelto : c.entregado) += std::abs(e.kilos);
        // Numbers with no lot in the index give a null pointer and are skipped here; the
        // customer's totals above still include them.
        if (RetiradaLotes::Lote* x = indice.value(e.lote))
            (e.kilos < 0 ? x->devuelto : x->entregado) += std::abs(e.kilos);
        albaranes[id].insert(q.fieldByName(QStringLiteral("IDALBARANESVENTA")).asInteger());
        c.entregas.push_back(std::move(e));
    }
    // Runs after the last row, when the sets are complete. A note has a single customer, so adding
    // up the counts per customer doesn't count a note twice.
    for (auto& [id, c] : clientes) {
        c.albaranes = static_cast<int>(albaranes[id].size());
        r.numeroAlbaranes += c.albaranes;
        r.clientes.push_back(std::move(c));
    }
    r.numeroClientes = static_cast<int>(r.clientes.size());
    // By code; without the customers' table (or their codes), by number.
    std::stable_sort(r.clientes.begin(), r.clientes.end(),
                     [](const RetiradaLotes::Cliente& a, const RetiradaLotes::Cliente& b) {
                         // Without codes all of them compare equal, and the id decides. When only
                         // some customers lack a code, the empty ones sort first.
                         return a.codigo != b.codigo ? a.codigo < b.codigo : a.id < b.id;
                     });
}

// Reads what is left of the lots in each warehouse, and adds it both to the lot and to the
// warehouse's total in kilos.
void leerExistencias(informes::LectorDatos& l, const QString& en, const IndiceLotes& indice,
                     RetiradaLotes& r) {
    db::IBQuery& q = l.abrir(sqlExistencias(en));
    for (; !q.eof(); q.next()) {
        // The values are given by position, so they must follow the order of the fields in
        // Existencia; swapping two strings would compile all the same.
        RetiradaLotes::Existencia x{texto(q, "CODIGO"),
                                    texto(q, "NOMBRE"),
                                    texto(q, "NUMEROLOTE"),
                                    texto(q, "ESTANTERIA"),
                                    numero(q, "CANTIDADSTOCK1"),
                                    numero(q, "CANTIDADSTOCK2"),
                                    q.fieldByName(QStringLiteral("DISPONIBLE")).asInteger() != 0};
        const double kilos = doble(q, "DOBLESTOCK") ? x.stock2 : x.stock1;
        if (RetiradaLotes::Lote* lote = indice.value(x.lote)) lote->stock += kilos;
        // A new total starts when the warehouse code changes: rows 01, 01, 02 give two totals.
        // This works because the statement orders by that code; in another order the same
        // warehouse would appear several times.
        if (r.stockAlmacenes.empty() || r.stockAlmacenes.back().almacen != x.almacen)
            r.stockAlmacenes.push_back({x.almacen, 0});
        r.stockAlmacenes.back().kilos += kilos;
        // The move comes last, since it leaves x's strings unspecified and the lines above still
        // use its lot and warehouse.
        r.existencias.push_back(std::move(x));
    }
}

// Lists the warehouse documents of the lots and completes two figures of each lot: what was
// manufactured, for articles not kept in kilos, and what was written off or otherwise taken out.
void leerMovimientos(informes::LectorDatos& l, const Esquema& d, const QString& en, const IndiceLotes& indice,
                     RetiradaLotes& r) {
    db::IBQuery& q = l.abrir(sqlMovimientos(d, en));
    for (; !q.eof(); q.next()) {
        RetiradaLotes::Movimiento m;
        m.tipo = texto(q, "TIPO");
        m.nombreTipo = texto(q, "NOMBRETIPO");
        if (m.nombreTipo.isEmpty()) m.nombreTipo = m.tipo;
        const std::optional<int> signo = entero(q, "SIGNO");
        // Without a sign from the table, the first letter of the type's code decides: "EF" is an
        // entry and gives 1, "ST" gives -1, as does any code that doesn't start with E.
        m.signo = signo ? *signo : (m.tipo.startsWith(u'E') ? 1 : -1);
        m.serie = texto(q, "SERIE");
        m.numero = entero(q, "NUMERO");
        m.fecha = momento(q, "FECHAPARTE");
        m.almacen = texto(q, "ALMACEN");
        m.almacenDestino = texto(q, "DESTINO");
        m.lote = texto(q, "NUMEROLOTE");
        m.articulo = texto(q, "CODIGOARTICULO");
        m.referencia = texto(q, "REFERENCIALINEAS");
        // The line's own reference comes first, and the one of the whole document stands in when
        // the line has none.
        if (m.referencia.isEmpty()) m.referencia = texto(q, "REFERENCIAPARTE");
        m.cantidad1 = numero(q, "CANTIDADPEDIDASTOCK1");
        m.cantidad2 = numero(q, "CANTIDADPEDIDASTOCK2");
        m.kilos = doble(q, "DOBLESTOCK") ? m.cantidad2 : m.cantidad1;
        // An exit counts as a waste write-off by either trace: the mark in the movement or the
        // default reference in the line. The line's reference is read again from the query because
        // m.referencia may by now hold the document's.
        m.bajaMerma = m.signo < 0 && (texto(q, "DESCRIPCIONMOVIMIENTO").contains(kMarcaBaja) ||
                                      texto(q, "REFERENCIALINEAS") == kReferenciaBaja);
        if (RetiradaLotes::Lote* x = indice.value(m.lote)) {
            // Only articles without double stock add their EF entries here. The others already
            // took KILOSFABRICADOS in leerLotes, and adding the entries too would count the same
            // production twice.
            if (m.tipo == u"EF" && !doble(q, "DOBLESTOCK")) x->fabricado += m.kilos;
            // What left the company's stock by a warehouse document: every exit but a transfer, which only
            // moves it to another warehouse.
            if (m.signo < 0 && m.tipo != u"ST") x->bajas += m.kilos;
        }
        r.movimientos.push_back(std::move(m));
    }
}

// ---- the document -----------------------------------------------------------------------------------------

const auto kDerecha = Qt::AlignRight | Qt::AlignVCenter;

Celda estado(bool disponible) {
    return disponible ? Celda{QStringLiteral("Disponible")}
                      : Celda{QStringLiteral("Retenido"), report::TextoPagina::Kind::Text, true, kRojo};
}
QString nombreCliente(const RetiradaLotes::Cliente& c) {
    // The recall must name each customer somehow: code and name joined by a dash, whichever of
    // them exists, or the number when both are empty, as in "Cliente 15".
    if (c.codigo.isEmpty() && c.nombre.isEmpty()) return QStringLiteral("Cliente %1").arg(c.id);
    if (c.codigo.isEmpty()) return c.nombre;
    return c.nombre.isEmpty() ? c.codigo : c.codigo + QStringLiteral(" - ") + c.nombre;
}

// Prints the kilos of each lot and, below them, the totals that LeerRetiradaLotes has already
// added up, so nothing is summed here.
void resumen(report::Composicion& c, const RetiradaLotes& r, const Formato& f) {
    c.seccion(QStringLiteral("1. Resumen (kilos)"));
    // The widths add up to 190, as do those of the other full-width tables in the report. When one
    // column is widened, another has to give up the same amount.
    const std::vector<ColumnaTabla> col = {{QStringLiteral("Lote"), 24},
                                           {QStringLiteral("Artículo"), 56},
                                           {QStringLiteral("Fabricado"), 22, kDerecha},
                                           {QStringLiteral("Entregado"), 22, kDerecha},
                                           {QStringLiteral("Devuelto"), 22, kDerecha},
                                           {QStringLiteral("De baja"), 22, kDerecha},
                                           {QStringLiteral("En stock"), 22, kDerecha}};
    std::vector<std::vector<Celda>> filas;
    for (const RetiradaLotes::Lote& l : r.lotes)
        filas.push_back({{l.numero, report::TextoPagina::Kind::Text, true},
                         {l.codigoArticulo + QStringLiteral(" - ") + l.nombreArticulo},
                         f.num(l.fabricado),
                         f.num(l.entregado),
                         f.num(l.devuelto),
                         f.num(l.bajas),
                         f.num(l.stock)});
    c.tabla(
        col, filas,
        {{QStringLiteral("Totales")},
         {(r.lotes.size() == 1 ? QStringLiteral("%1 lote") : QStringLiteral("%1 lotes")).arg(r.lotes.size())},
         f.num(r.fabricado, true),
         f.num(r.entregado, true),
         f.num(r.devuelto, true),
         f.num(r.bajas, true),
         f.num(r.stock, true)});
    c.campos({{QStringLiteral("Clientes afectados"), report::numero(QString::number(r.numeroClientes))},
              {QStringLiteral("Albaranes afectados"), report::numero(QString::number(r.numeroAlbaranes))},
              {QStringLiteral("Elaborado el"), {r.generado.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))}},
              {QStringLiteral("Tiempo de elaboración"),
               report::numero(QStringLiteral("%1 ms").arg(r.milisegundos))}});
    // With no stock anywhere, the small table by warehouse would have a heading and no rows, so
    // the section ends here.
    if (r.stockAlmacenes.empty()) return;
    c.espacio(1.5);
    std::vector<std::vector<Celda>> stock;
    for (const RetiradaLotes::StockAlmacen& s : r.stockAlmacenes)
        stock.push_back({{s.almacen}, f.num(s.kilos)});
    c.tabla({{QStringLiteral("Almacén"), 40}, {QStringLiteral("Kg en stock"), 30, kDerecha}}, stock);
}

void origen(report::Composicion& c, const RetiradaLotes& r, const Formato& f) {
    c.seccion(QStringLiteral("2. Origen (un paso atrás)"));
    // Each lot gets its own block, with its particulars and then its production orders, or a
    // sentence saying there are none, so that a lot without orders isn't taken for one left out.
    for (const RetiradaLotes::Lote& l : r.lotes) {
        c.campos({{QStringLiteral("Lote"), {l.numero, report::TextoPagina::Kind::Text, true}},
                  {QStringLiteral("Artículo"), {l.codigoArticulo + QStringLiteral(" - ") + l.nombreArticulo}},
                  {QStringLiteral("Fecha de fabricación"), Formato::fecha(l.fechaFabricacion)},
                  {QStringLiteral("Fecha de caducidad"), Formato::fecha(l.fechaCaducidad)},
                  {QStringLiteral("Estado"), estado(l.disponible)}});
        if (!l.observaciones.isEmpty()) c.campos({{QStringLiteral("Observaciones"), {l.observaciones}}}, 1);
        if (l.ordenes.empty()) {
            c.texto({QStringLiteral("Sin orden de producción registrada.")});
        } else {
            std::vector<std::vector<Celda>> filas;
            // The cost cell is filled only for closed orders, since the figure comes from the
            // closing. An open one leaves it blank, because a zero would read as a real cost.
            for (const RetiradaLotes::Orden& o : l.ordenes)
                filas.push_back(
                    {{numeroDocumento(o.serie, o.numero)},
                     Formato::fecha(o.fecha),
                     {siNo(o.cerrada)},
                     f.num(o.cantidad1),
                     f.num(o.cantidad2),
                     o.cerrada ? report::numero(f.cantidad(o.coste) + QStringLiteral(" €")) : Celda{},
                     {o.observaciones}});
            c.tabla({{QStringLiteral("Orden"), 22},
                     {QStringLiteral("Fecha"), 20},
                     {QStringLiteral("Cerrada"), 14, Qt::AlignCenter},
                     {r.unidad1, 22, kDerecha},
                     {r.unidad2, 22, kDerecha},
                     {QStringLiteral("Coste cerrado"), 26, kDerecha},
                     {QStringLiteral("Observaciones"), 64}},
                    filas);
        }
        c.espacio(2);
    }
}

// One subsection per customer, in the order leerEntregas left them, with the particulars first and
// the delivery lines after.
void destino(report::Composicion& c, const RetiradaLotes& r, const Formato& f) {
    c.seccion(QStringLiteral("3. Destino (un paso adelante)"));
    if (r.clientes.empty()) {
        c.texto({QStringLiteral("Ningún albarán de venta ha llevado estos lotes.")});
        return;
    }
    const std::vector<ColumnaTabla> col = {{QStringLiteral("Albarán"), 20},
                                           {QStringLiteral("Fecha"), 20},
                                           {QStringLiteral("Lote"), 24},
                                           {QStringLiteral("Artículo"), 30},
                                           {QStringLiteral("Cantidad"), 48, kDerecha},
                                           {QStringLiteral("Kg entregados"), 24, kDerecha},
                                           {QStringLiteral("Kg devueltos"), 24, kDerecha}};
    for (const RetiradaLotes::Cliente& cl : r.clientes) {
        // A customer's particulars stay on the page of its lines: whoever phones them needs both.
        c.seccion(nombreCliente(cl), 3 * 5.0 + report::Composicion::altoTabla(cl.entregas.size(), true));
        c.campos({{QStringLiteral("NIF"), {cl.cif}},
                  {QStringLiteral("Teléfono"), {cl.telefono}},
                  {QStringLiteral("Dirección"), {cl.direccion}},
                  {QStringLiteral("Población"), {cl.poblacion}},
                  {QStringLiteral("Correo electrónico"), {cl.email}}});
        std::vector<std::vector<Celda>> filas;
        for (const RetiradaLotes::Entrega& e : cl.entregas) {
            // What the line itself moved, in its article's own units.
            QString cantidad = f.cantidad(e.cantidadLinea1) + u' ' + r.unidad1;
            // The second quantity is shown only if the line's article keeps both. This depends on
            // the article sold, while the kilo columns depend on the lot's article, so the two may
            // differ on a line with a derived product.
            if (e.dobleStockLinea) cantidad += u' ' + f.cantidad(e.cantidadLinea2) + u' ' + r.unidad2;
            // Each line fills one of the last two columns and leaves the other blank. The sign
            // becomes the column: -12 kilos appears as 12 under returned, and zero goes under
            // delivered.
            filas.push_back({{numeroDocumento(e.serie, e.numero)},
                             Formato::fecha(e.fecha),
                             {e.lote},
                             {e.articulo},
                             report::numero(cantidad),
                             e.kilos >= 0 ? f.num(e.kilos) : Celda{},
                             e.kilos < 0 ? f.num(-e.kilos) : Celda{}});
        }
        // The totals row has a cell for each of the seven columns, the empty ones included, since
        // the position decides the column. The count of notes falls under the article.
        c.tabla(col, filas,
                {{QStringLiteral("Total")},
                 {},
                 {},
                 {cl.albaranes == 1 ? QStringLiteral("1 albarán")
                                    : QStringLiteral("%1 albaranes").arg(cl.albaranes)},
                 {},
                 f.num(cl.entregado, true),
                 f.num(cl.devuelto, true)});
        c.espacio(2);
    }
}

void existencias(report::Composicion& c, const RetiradaLotes& r, const Formato& f) {
    c.seccion(QStringLiteral("4. Existencias a retirar"));
    if (r.existencias.empty()) {
        c.texto({QStringLiteral("Los lotes no tienen existencias en ningún almacén.")});
        return;
    }
    std::vector<std::vector<Celda>> filas;
    // Kept apart, one sum for each of the company's two units, because they can't be added
    // together.
    double s1 = 0, s2 = 0;
    for (const RetiradaLotes::Existencia& x : r.existencias) {
        filas.push_back({{x.almacen},
                         {x.nombreAlmacen},
                         {x.lote},
                         {x.estanteria},
                         f.num(x.stock1),
                         f.num(x.stock2),
                         {siNo(x.disponible)}});
        s1 += x.stock1;
        s2 += x.stock2;
    }
    c.tabla({{QStringLiteral("Alm."), 14},
             {QStringLiteral("Almacén"), 40},
             {QStringLiteral("Lote"), 26},
             {QStringLiteral("Estantería"), 38},
             {r.unidad1, 24, kDerecha},
             {r.unidad2, 26, kDerecha},
             {QStringLiteral("Disponible"), 22, Qt::AlignCenter}},
            filas, {{QStringLiteral("Totales")}, {}, {}, {}, f.num(s1, true), f.num(s2, true), {}});
}

void otros(report::Composicion& c, const RetiradaLotes& r, const Formato& f) {
    c.seccion(QStringLiteral("5. Otros movimientos"));
    if (r.movimientos.empty()) {
        c.texto({QStringLiteral("Sin partes de almacén de estos lotes.")});
        return;
    }
    std::vector<std::vector<Celda>> filas;
    // A write-off recognised by leerMovimientos is shown as such instead of with the general name
    // of its document type. The quantities appear as they were read, and the E/S column gives the
    // direction.
    for (const RetiradaLotes::Movimiento& m : r.movimientos)
        filas.push_back({Formato::fecha(m.fecha),
                         {numeroDocumento(m.serie, m.numero)},
                         m.bajaMerma ? Celda{QStringLiteral("Baja por merma")} : Celda{m.nombreTipo},
                         {m.almacen},
                         {m.almacenDestino},
                         {m.lote},
                         {m.signo > 0 ? QStringLiteral("Entrada") : QStringLiteral("Salida")},
                         f.num(m.cantidad1),
                         f.num(m.cantidad2),
                         {m.referencia}});
    c.tabla({{QStringLiteral("Fecha"), 18},
             {QStringLiteral("Parte"), 16},
             {QStringLiteral("Tipo"), 36},
             {QStringLiteral("Alm."), 10},
             {QStringLiteral("Dest."), 12},
             {QStringLiteral("Lote"), 20},
             {QStringLiteral("E/S"), 14, Qt::AlignCenter},
             {r.unidad1, 18, kDerecha},
             {r.unidad2, 20, kDerecha},
             {QStringLiteral("Referencia"), 26}},
            filas);
}

// The recall's data as the authority asks for it: one row per delivery-note line, with the customer's
// particulars and the lot on every row, so that a spreadsheet sorts, filters and sums it as it stands.
std::shared_ptr<const report::TablaDatosPropia> tablaEntregas(const RetiradaLotes& r, const Formato& f) {
    // Shared, because the finished document keeps the table after this function returns.
    auto t = std::make_shared<report::TablaDatosPropia>();
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSizeF(8);
    // Within this function the name hides informes::texto, which reads from a query; here it makes
    // a cell. The font is captured by reference and copied into each cell, so it has to be set up
    // before the first call.
    const auto texto = [&letra](const QString& s,
                                report::TextoPagina::Kind k = report::TextoPagina::Kind::Text) {
        report::TextoPagina x;
        x.text = s;
        x.font = letra;
        x.kind = k;
        return x;
    };
    // Marks the cell as a number, which sets it apart from plain text for whoever takes the data
    // from the table.
    const auto num = [&](double v) { return texto(f.cantidad(v), report::TextoPagina::Kind::Number); };
    // A copy, so that the headings can be bold while letra stays regular for the rows below.
    QFont negrita = letra;
    negrita.setBold(true);
    // Seventeen headings, in the same order as the seventeen cells of each row below. Adding or
    // moving a column means changing both lists.
    for (const QString& titulo :
         {QStringLiteral("Lote"), QStringLiteral("Artículo del lote"), QStringLiteral("Código cliente"),
          QStringLiteral("Cliente"), QStringLiteral("NIF"), QStringLiteral("Dirección"),
          QStringLiteral("Población"), QStringLiteral("Teléfono"), QStringLiteral("Correo electrónico"),
          QStringLiteral("Albarán"), QStringLiteral("Fecha"), QStringLiteral("Artículo"),
          QStringLiteral("Derivado"), r.unidad1, r.unidad2, QStringLiteral("Kg entregados"),
          QStringLiteral("Kg devueltos")}) {
        t->titulos.push_back(texto(titulo));
        t->titulos.back().font = negrita;
    }
    std::map<QString, QString> articuloLote;
    for (const RetiradaLotes::Lote& l : r.lotes)
        articuloLote[l.numero] = l.codigoArticulo;
    for (const RetiradaLotes::Cliente& c : r.clientes)
        for (const RetiradaLotes::Entrega& e : c.entregas) {
            // find() rather than [], so that looking up a lot number not in the list doesn't add
            // an entry; the cell is then left empty.
            const auto a = articuloLote.find(e.lote);
            // The code has a column of its own here, so the name goes without it, unlike in
            // nombreCliente. The number stands in only when there is neither code nor name, and a
            // row thus never lacks its customer.
            t->filas.push_back(
                {texto(e.lote), texto(a == articuloLote.end() ? QString() : a->second), texto(c.codigo),
                 texto(c.nombre.isEmpty() && c.codigo.isEmpty() ? QStringLiteral("Cliente %1").arg(c.id)
                                                                : c.nombre),
                 texto(c.cif), texto(c.direccion), texto(c.poblacion), texto(c.telefono), texto(c.email),
                 texto(numeroDocumento(e.serie, e.numero)),
                 texto(Formato::fecha(e.fecha).texto, report::TextoPagina::Kind::Date), texto(e.articulo),
                 texto(siNo(e.derivado)), num(e.cantidadLinea1),
                 e.dobleStockLinea ? num(e.cantidadLinea2) : texto({}),
                 e.kilos >= 0 ? num(e.kilos) : texto({}), e.kilos < 0 ? num(-e.kilos) : texto({})});
        }
    return t;
}

} // namespace

// With no lots, the result still carries the company, the time and the schema warnings, with all
// sections empty. Callers can tell from r.lotes, which is also empty when none of the ids exists.
RetiradaLotes LeerRetiradaLotes(db::IBDatabase& bd, const std::vector<int>& idLotes, int idEmpresa) {
    QElapsedTimer reloj;
    // Started before the schema check and read at the very end, so the time printed in the report
    // covers the reading and not the layout.
    reloj.start();
    RetiradaLotes r;
    r.generado = QDateTime::currentDateTime();
    const std::vector<int> ids = distintos(idLotes);
    const Esquema d = leerEsquema(bd, r.avisos);
    informes::Parametros lotes;
    // Numbered in the same way as listaLotes, so that L0 is the first id once they have been
    // sorted and the duplicates removed. Both must come from the same list, ids, not from idLotes.
    for (size_t i = 0; i < ids.size(); ++i)
        lotes.emplace_back(QStringLiteral("L%1").arg(i), ids[i]);
    // The reader gets the lots' parameters once for all the sections, which is why the functions
    // below pass only the text of their statement.
    informes::LectorDatos l(bd, std::move(lotes));
    leerEmpresa(l, idEmpresa, r);
    if (!ids.empty()) {
        const QString en = listaLotes(ids.size());
        leerLotes(l, en, r);
        // This has to stand between leerLotes and the readers that use it: before, there would be
        // no lots to point to.
        const IndiceLotes indice = indexar(r);
        leerOrdenes(l, d, en, r);
        leerEntregas(l, d, en, indice, r);
        leerExistencias(l, en, indice, r);
        leerMovimientos(l, d, en, indice, r);
    }
    // The totals are added up last, because deliveries, stock and movements keep changing the lots
    // until the final reader ends.
    for (const RetiradaLotes::Lote& x : r.lotes) {
        r.fabricado += x.fabricado;
        r.entregado += x.entregado;
        r.devuelto += x.devuelto;
        r.bajas += x.bajas;
        r.stock += x.stock;
    }
    r.milisegundos = reloj.elapsed();
    return r;
}

// Gives the statements of a recall of that many lots without running them, shaped by this
// database's schema and in the order LeerRetiradaLotes runs them. The warnings from the schema
// check are dropped, since there is no report to show them in.
std::vector<QStringList> SentenciasRetirada(db::IBDatabase& bd, size_t lotes) {
    std::vector<QString> avisos;
    const Esquema d = leerEsquema(bd, avisos);
    const QString en = listaLotes(lotes);
    return {kSQLEmpresa,        sqlLotes(en),       sqlOrdenes(d, en),
            sqlEntregas(d, en), sqlExistencias(en), sqlMovimientos(d, en)};
}

// Works from the data alone, so the same RetiradaLotes can be laid out again without reading. The
// sections are written in the order of the numbers in their titles.
report::Documento DocumentoRetirada(const RetiradaLotes& r) {
    QStringList lotes;
    for (const RetiradaLotes::Lote& l : r.lotes)
        lotes << l.numero;
    report::Composicion c(informes::membrete(r.empresa, r.logotipo,
                                             QStringLiteral("Lotes: ") + lotes.join(QStringLiteral(", ")),
                                             QStringLiteral("RETIRADA DE LOTES"), r.generado));
    const Formato f;
    resumen(c, r, f);
    origen(c, r, f);
    destino(c, r, f);
    existencias(c, r, f);
    otros(c, r, f);
    // The warnings go after the last section and explain the blanks and numbers that the reader
    // may have met above.
    informes::escribirAvisos(c, r.avisos);
    report::Documento d = c.terminar();
    // Attached once the pages are finished, because terminar() is what hands over the document
    // that carries it.
    d.datos = tablaEntregas(r, f);
    return d;
}

namespace {

// Binds L0, L1 and so on by name for a query that doesn't go through LectorDatos. It has to follow
// setSQL, since the parameters belong to the statement's text, and so it is called again after
// each change of statement that uses the list.
void ponerLotes(db::IBQuery& q, const std::vector<int>& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
        q.paramByName(QStringLiteral("L%1").arg(i)).setAsInteger(ids[i]);
}

// Gives "1 lote" or "3 lotes". The words are decoded as UTF-8 because "almacén" has an accent that
// would be garbled as Latin-1.
QString cuantos(int n, const char* uno, const char* varios) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? uno : varios));
}

// Who blocks: the suite's user by name where the suite keeps them, else by number.
QString usuario(db::IBDatabase& bd) {
    // Collected only because the check asks for it, then dropped: a name that can't be read is
    // replaced by the number at the end of this function.
    std::vector<QString> avisos;
    if (informes::tablaLegible(CatalogoBD::De(bd), "USUARIOS", {"IDUSUARIOS", "NOMBRE"}, nullptr, avisos)) {
        informes::LectorDatos l(bd, {{QStringLiteral("USUARIO"), Parametros.IdUsuario}});
        db::IBQuery& q =
            l.abrir({QStringLiteral("SELECT NOMBRE FROM USUARIOS WHERE (IDUSUARIOS = :USUARIO)")});
        if (!q.eof() && !texto(q, "NOMBRE").isEmpty()) return texto(q, "NOMBRE");
    }
    return QStringLiteral("el usuario %1").arg(Parametros.IdUsuario);
}

} // namespace

// Counts what BloquearLotes would touch, using the same conditions on both tables, so that the
// question to the user speaks of the same rows. It changes nothing, and no lots give the default
// result without a query.
AlcanceBloqueo AlcanceBloqueoLotes(db::IBDatabase& bd, const std::vector<int>& idLotes) {
    const std::vector<int> ids = distintos(idLotes);
    AlcanceBloqueo a;
    if (ids.empty()) return a;
    const QString en = listaLotes(ids.size());
    informes::Parametros lotes;
    for (size_t i = 0; i < ids.size(); ++i)
        lotes.emplace_back(QStringLiteral("L%1").arg(i), ids[i]);
    informes::LectorDatos l(bd, std::move(lotes));
    // RDB$DATABASE is the system table with exactly one row, so this returns one row with both
    // counts even when they are zero, and needs no check for the end. The list appears twice in
    // the text with the same parameter names.
    db::IBQuery& q = l.abrir(
        {QStringLiteral("SELECT (SELECT COUNT(*) FROM LOTES WHERE IDLOTES IN %1) AS LOTES,").arg(en),
         QStringLiteral("  (SELECT COUNT(*) FROM LOTESALMACEN WHERE LOTE IN %1) AS ALMACENES").arg(en),
         QStringLiteral("FROM RDB$DATABASE")});
    a.lotes = q.fieldByName(QStringLiteral("LOTES")).asInteger();
    a.almacenes = q.fieldByName(QStringLiteral("ALMACENES")).asInteger();
    return a;
}

// The text that stays in the lot's notes. Passing both values in a single arg() call means that a
// percent sign and digit within the user's name isn't taken for a placeholder.
QString MarcaBloqueo(const QDateTime& cuando, const QString& quien) {
    return QStringLiteral("Bloqueado por retirada el %1 por %2")
        .arg(cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm")), quien);
}

// Holds back the lots and their stock in all warehouses, in one transaction: both tables change or
// neither does. It returns the counts of what was written, and passes on any error after undoing
// the work.
AlcanceBloqueo BloquearLotes(db::IBDatabase& bd, const std::vector<int>& idLotes, const QString& marca) {
    const std::vector<int> ids = distintos(idLotes);
    AlcanceBloqueo a;
    if (ids.empty()) return a;
    const QString en = listaLotes(ids.size());
    db::IBTransaction tr;
    tr.setDefaultDatabase(&bd);
    db::IBQuery q;
    q.setDatabase(&bd);
    q.setTransaction(&tr);
    try {
        tr.startTransaction();
        // The notes first, each with the mark after what it said; the column's size decides what fits.
        q.setSQL({QStringLiteral("SELECT IDLOTES, OBSERVACIONES FROM LOTES WHERE IDLOTES IN %1").arg(en)});
        ponerLotes(q, ids);
        q.open();
        // The notes are gathered first because the same query object then runs the updates, and
        // its rows are gone once it is closed.
        std::vector<std::pair<int, QString>> notas;
        // The column's size, used as the limit for the new note. Zero or less is taken as no
        // limit.
        const int largo = q.fieldByName(QStringLiteral("OBSERVACIONES")).size();
        for (; !q.eof(); q.next()) {
            const QString antes = texto(q, "OBSERVACIONES");
            QString nota = antes.isEmpty() ? marca : antes + u' ' + marca;
            // The old text gives way so that the mark fits whole. With a column of 100, a mark of
            // 45 and an old note of 80, the sum would be 126; the old note is cut to 54, and 54 +
            // 1 + 45 makes 100.
            if (largo > 0 && nota.size() > largo) nota = antes.left(largo - marca.size() - 1) + u' ' + marca;
            notas.emplace_back(q.fieldByName(QStringLiteral("IDLOTES")).asInteger(),
                               nota.left(largo > 0 ? largo : nota.size()));
        }
        q.close();
        q.setSQL({QStringLiteral(
            "UPDATE LOTES SET DISPONIBLE = 0, OBSERVACIONES = :NOTA WHERE (IDLOTES = :LOTE)")});
        // One update per lot, since each keeps its own earlier note. The flag and the note go in
        // the same statement, so a lot isn't held back without its mark.
        for (const auto& [id, nota] : notas) {
            q.paramByName(QStringLiteral("NOTA")).setAsString(nota);
            q.paramByName(QStringLiteral("LOTE")).setAsInteger(id);
            q.execSQL();
        }
        // Counts the lots found in the table, which may be fewer than the ids asked for.
        a.lotes = int(notas.size());
        // The stock rows carry their own DISPONIBLE, apart from the lot's, so they need this
        // second update. There is no note to build here, and one statement covers all the lots.
        q.setSQL({QStringLiteral("UPDATE LOTESALMACEN SET DISPONIBLE = 0 WHERE LOTE IN %1").arg(en)});
        ponerLotes(q, ids);
        q.execSQL();
        // Taken right after the update it refers to, before the commit ends the transaction.
        a.almacenes = int(q.rowsAffected());
        tr.commit();
    } catch (...) {
        // The clean-up has its own try so that a failure in it doesn't replace the error that
        // brought us here. The check of inTransaction() covers the case where startTransaction()
        // itself failed and there is nothing to roll back.
        try {
            q.close();
            if (tr.inTransaction()) tr.rollback();
        } catch (...) {
            // The first error is the one to tell.
        }
        // By now the inner handler has ended, so this rethrows the original exception and not one
        // from the clean-up.
        throw;
    }
    return a;
}

// Shows the recall in a preview window with an action to block the lots. If none of the ids is
// found, it returns without opening anything.
void MostrarRetiradaLotes(const ConexionModulo& modulo, const std::vector<int>& idLotes, QWidget* parent) {
    db::IBDatabase& bd = *modulo.IBDBRISVANE;
    const RetiradaLotes r = LeerRetiradaLotes(bd, idLotes, Parametros.IdEmpresa);
    if (r.lotes.empty()) return;
    TVistaPreviaListado vista(parent);
    vista.setDocumento(DocumentoRetirada(r));
    // The captures by reference hold because exec() below doesn't return until the preview is
    // closed, and bd, idLotes and vista all live until then. Should the window ever be shown
    // without waiting, they would have to be kept some other way.
    vista.anadirAccion(QStringLiteral("&Bloquear lotes"), [&bd, &idLotes, &vista] {
        // Errors are shown here, because an exception must not pass out of the action into Qt's
        // event loop. The preview stays open with the document it had.
        try {
            const AlcanceBloqueo a = AlcanceBloqueoLotes(bd, idLotes);
            if (!ui::askYesNo(
                    QStringLiteral("¿Bloquear %1 y sus existencias en %2? Dejarán de estar disponibles "
                                   "en todos los almacenes hasta que se liberen.")
                        .arg(cuantos(a.lotes, "lote", "lotes"), cuantos(a.almacenes, "almacén", "almacenes")),
                    QStringLiteral("Bloquear lotes"), false))
                return;
            // The time and the user are taken after the answer, so the mark in the notes bears the
            // moment of blocking and not that of opening the preview.
            const AlcanceBloqueo hecho =
                BloquearLotes(bd, idLotes, MarcaBloqueo(QDateTime::currentDateTime(), usuario(bd)));
            // Reports the counts that the blocking returned, not those in the question, since the
            // rows may have changed while it was waiting for an answer.
            ui::showInformation((hecho.lotes == 1 ? QStringLiteral("Bloqueado %1 en %2.")
                                                  : QStringLiteral("Bloqueados %1 en %2."))
                                    .arg(cuantos(hecho.lotes, "lote", "lotes"),
                                         cuantos(hecho.almacenes, "almacén", "almacenes")),
                                QStringLiteral("Bloquear lotes"));
            // The recall shows them as they are now: held back, in every warehouse.
            vista.setDocumento(DocumentoRetirada(LeerRetiradaLotes(bd, idLotes, Parametros.IdEmpresa)));
        } catch (...) {
            ui::showException(std::current_exception());
        }
    });
    vista.exec();
}
