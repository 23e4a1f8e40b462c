/*
 * Gathers what the database holds on one lot and lays it out as a printable dossier. leerEsquema
 * first finds out which optional tables and columns exist, and the SQL builders shape their
 * statements to that. The reading functions then fill a single ExpedienteLote, starting with
 * leerLote, because the later ones need the article and the double-stock flag it sets, and ending
 * with calcularBalance, which adds up the movements and stocks already read. DocumentoExpediente
 * turns the finished record into sections without touching the database again, and
 * MostrarExpedienteLote joins both halves in a preview window.
 */
#include "ExpedienteLote.h"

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
#include "sys/Memoria.h"

#include <QLocale>
#include <cmath>
#include <set>

using informes::entero;
using informes::numeroDocumento;
using informes::siNo;
using Formato = informes::FormatoDocumento;
using informes::momento;
using informes::nombreOId;
using informes::numero;
using informes::opcional;
using informes::texto;
using report::Celda;
using report::ColumnaTabla;

namespace {

// Marks what the reader must not miss: a held-back lot and a balance that does not add up.
const QColor kRojo(200, 0, 0);

// ---- reading ---------------------------------------------------------------------------------------------

using Esquema = informes::EsquemaSuite;

// The columns of a production order and of a delivery note beyond those the rest of the module reads, with
// what the dossier shows without each.
struct ColumnaOpcional {
    // The Spanish text completes the warning printed in the dossier. A null consecuencia means the
    // column's absence is handled without telling the user.
    const char *tabla, *columna, *consecuencia;
};
// A column that the statements below ask about through tiene or columna belongs in this list,
// since this is where leerEsquema checks it against the catalogue.
constexpr ColumnaOpcional kColumnasOpcionales[] = {
    {"CABEPROD", "SERIEDOCUMENTO", "las órdenes de producción se muestran sin su serie"},
    {"CABEPROD", "NUMERO", "las órdenes de producción se muestran sin número (s/n)"},
    {"CABEPROD", "FECHAPARTE", "las órdenes de producción se muestran sin su fecha"},
    {"CABEPROD", "CERRADO", "una orden de producción se da por cerrada cuando tiene fecha de cierre"},
    {"CABEPROD", "OBSERVACIONES", "las órdenes de producción se muestran sin sus observaciones"},
    {"CABEPROD", "IDCABEPROD", nullptr}, // it only orders the orders of one day
    {"ALBARANESVENTA", "SERIEDOCUMENTO", "los albaranes se muestran sin su serie"},
    {"ALBARANESVENTA", "NUMERO", "los albaranes se muestran sin número (s/n)"},
    {"ALBARANESVENTA", "REFERENCIA", "los albaranes se muestran sin su referencia"},
};

// Ties an optional table to the flag of the schema that tells the SQL builders whether they may
// join it. The flag is set only if the table can be read with the columns listed.
struct TablaOpcional {
    bool Esquema::*presente;
    const char* tabla;
    std::initializer_list<const char*> columnas;
    const char* consecuencia;
};
// The order matters: the entry of the document types must come before that of the movement types,
// because leerEsquema reads the first flag while it works out the second. The dotted name in the
// last entry belongs to the document types' table, whose column is the link through which the
// movement types are joined.
const TablaOpcional kTablasOpcionales[] = {
    {&Esquema::usuarios, "USUARIOS", {"IDUSUARIOS", "NOMBRE"}, "los usuarios se muestran por su número"},
    {&Esquema::clientes, "CLIENTES", {"IDCLIENTES", "NOMBRE"}, "los clientes se muestran por su número"},
    {&Esquema::tiposParte,
     "TIPOSPARTEALMACEN",
     {"CODIGO", "NOMBRE"},
     "los tipos de parte se muestran por su código, del que se deduce si entran o salen"},
    {&Esquema::tiposMovimiento,
     "TIPOSMOVIMIENTOSALMACEN",
     {"IDTIPOSMOVIMIENTOSALMACEN", "SIGNO", "TIPOSPARTEALMACEN.TIPOMOVIMIENTOALMACEN"},
     "si un parte entra o sale se deduce del código de su tipo"},
};

// Returns what the database offers and appends a sentence to avisos for what it lacks, so that the
// dossier itself says why something is missing. A lacking optional table or column does not stop
// the reading; the statements are built without it.
Esquema leerEsquema(db::IBDatabase& bd, std::vector<QString>& avisos) {
    Esquema d;
    CatalogoBD& cat = CatalogoBD::De(bd);
    for (const TablaOpcional& t : kTablasOpcionales)
        // The movement types are reached through the document types: without those, nothing to say.
        d.*t.presente = (t.presente != &Esquema::tiposMovimiento || d.tiposParte) &&
                        informes::tablaLegible(cat, t.tabla, t.columnas, t.consecuencia, avisos);
    // comprobar answers whether the column is there. One that is absent adds a warning only if it
    // has a consequence to tell.
    for (const ColumnaOpcional& c : kColumnasOpcionales) {
        if (d.comprobar(cat, c.tabla, c.columna)) continue;
        if (c.consecuencia)
            avisos.push_back(QStringLiteral("La base de datos no tiene la columna %1.%2: %3.")
                                 .arg(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna),
                                      QString::fromUtf8(c.consecuencia)));
    }
    return d;
}

// The article is an inner join, so a lot whose article has no record gives no row and counts as
// not found. The company is an outer join on a parameter, so a missing company record still leaves
// the lot readable. Without the users' table, typed nulls stand under the same two aliases, and
// leerLote can ask for CREADOPOR and CERRADOPOR either way.
QStringList sqlLote(const Esquema& d) {
    QStringList sql = {
        QStringLiteral(
            "SELECT L.NUMEROLOTE, L.LOTE_INTERNO, L.DISPONIBLE, L.FECHACADUCIDAD, L.FECHAFABRICACION,"),
        QStringLiteral(
            "  L.KILOSFABRICADOS, L.PERCHASFABRICADAS, L.PORCENTAJEMERMAENVASADO, L.KILOSMERMAENVASADO,"),
        QStringLiteral("  L.LOTECERRADOSN, L.FECHACIERRELOTE, L.KILOSFINALESMERMA, L.PORCENTAJEMERMAFINAL,"),
        QStringLiteral("  L.OBSERVACIONES, L.PRECIOCOSTELOTE, L.PRECIOMEDIOCOSTEARTICULO,"),
        QStringLiteral("  L.ARTICULO, A.CODIGO, A.NOMBRE, A.DOBLESTOCK, A.PRECIOMEDIOCOSTE,"),
        QStringLiteral("  L.USUARIOCREACION, L.USUARIOCIERRE,"),
        d.usuarios ? QStringLiteral("  UC.NOMBRE AS CREADOPOR, UZ.NOMBRE AS CERRADOPOR,")
                   : QStringLiteral("  CAST(NULL AS VARCHAR(60)) AS CREADOPOR, CAST(NULL AS VARCHAR(60)) AS "
                                    "CERRADOPOR,"),
        QStringLiteral(
            "  E.NOMBRE AS NOMBREEMPRESA, E.LOGOTIPO, E.NOMBRESTOCK1, E.NOMBRESTOCK2, E.LOTEINTERNO_SN"),
        QStringLiteral("FROM LOTES L"),
        QStringLiteral("JOIN ARTICULOS A ON (A.IDARTICULOS = L.ARTICULO)"),
        QStringLiteral("LEFT OUTER JOIN EMPRESAS E ON (E.IDEMPRESAS = :EMPRESA)")};
    // The table is joined twice, under two aliases, because the user who created the lot and the
    // one who closed it can be different people. Both joins are outer: an open lot has nobody who
    // closed it.
    if (d.usuarios)
        sql << QStringLiteral("LEFT OUTER JOIN USUARIOS UC ON (UC.IDUSUARIOS = L.USUARIOCREACION)")
            << QStringLiteral("LEFT OUTER JOIN USUARIOS UZ ON (UZ.IDUSUARIOS = L.USUARIOCIERRE)");
    sql << QStringLiteral("WHERE (L.IDLOTES = :LOTE)");
    return sql;
}

// One row for each warehouse record of the lot. The inner join leaves out a row whose warehouse
// has no record of its own, both from the table of section 1 and from the stock in the balance.
const QStringList kSQLAlmacenes = {
    QStringLiteral("SELECT AL.CODIGO, AL.NOMBRE, LA.ESTANTERIA, LA.CANTIDADSTOCK1, LA.CANTIDADSTOCK2,"),
    QStringLiteral("  LA.DISPONIBLE"),
    QStringLiteral("FROM LOTESALMACEN LA"),
    QStringLiteral("JOIN ALMACENES AL ON (AL.IDALMACENES = LA.ALMACEN)"),
    QStringLiteral("WHERE (LA.LOTE = :LOTE)"),
    QStringLiteral("ORDER BY AL.CODIGO")};

// The identifier settles the order of packagings that bear the same date.
const QStringList kSQLEnvasados = {
    QStringLiteral(
        "SELECT FECHAENVASADO, PERCHAS, KILOSPESADOS, PORCENTAJEMERMAENVASADO, KILOSMERMAENVASADO,"),
    QStringLiteral("  SECADERO"), QStringLiteral("FROM LOTESENVASADOS"),
    QStringLiteral("WHERE (LOTE = :LOTE)"), QStringLiteral("ORDER BY FECHAENVASADO, IDLOTESENVASADOS")};

// Builds the select list so that the names and their order stay the same whatever the database
// lacks: a missing column is replaced by a null of the given type. The series table may be joined
// only when CABEPROD has the column that points to it, or the ON clause would name a column that
// does not exist.
QStringList sqlOrdenes(const Esquema& d) {
    const bool serie = d.tiene("CABEPROD", "SERIEDOCUMENTO");
    QStringList sql = {QStringLiteral("SELECT %1, %2, %3, %4, C.FECHAPARTECERRADO,")
                           .arg(serie ? QStringLiteral("S.CODIGO AS SERIE")
                                      : QStringLiteral("CAST(NULL AS VARCHAR(10)) AS SERIE"),
                                d.columna("C", "CABEPROD", "NUMERO", "INTEGER"),
                                d.columna("C", "CABEPROD", "FECHAPARTE", "DATE"),
                                d.columna("C", "CABEPROD", "CERRADO", "SMALLINT")),
                       QStringLiteral("  C.PRECIOCOSTOCERRADO, C.CANTIDAD1, C.CANTIDAD2, %1")
                           .arg(d.columna("C", "CABEPROD", "OBSERVACIONES", "VARCHAR(1024)")),
                       QStringLiteral("FROM CABEPROD C")};
    if (serie)
        sql << QStringLiteral(
            "LEFT OUTER JOIN SERIESDOCUMENTOS S ON (S.IDSERIESDOCUMENTOS = C.SERIEDOCUMENTO)");
    sql << QStringLiteral("WHERE (C.LOTE = :LOTE)");
    // Without the order's own date the closing date sorts the orders. The identifier is added as a
    // tie-breaker for orders of one day, and is simply left out when the column is missing.
    QStringList orden;
    orden << (d.tiene("CABEPROD", "FECHAPARTE") ? QStringLiteral("C.FECHAPARTE")
                                                : QStringLiteral("C.FECHAPARTECERRADO"));
    if (d.tiene("CABEPROD", "IDCABEPROD")) orden << QStringLiteral("C.IDCABEPROD");
    sql << QStringLiteral("ORDER BY ") + orden.join(QStringLiteral(", "));
    return sql;
}

// Both kinds of document line in one statement, in date order: the warehouse documents with their type's
// direction and the movement each line produced (the write-off of a closing says so in its description),
// then the delivery notes with their customers.
QStringList sqlMovimientos(const Esquema& d) {
    // Used in both halves of the union, where the column must have a matching type: the customer's
    // name, or a null when the customers' table cannot be read.
    const QString cliente =
        d.clientes ? QStringLiteral("CL.NOMBRE") : QStringLiteral("CAST(NULL AS VARCHAR(60))");
    // This first SELECT gives the whole union its column names, which are the ones leerMovimientos
    // asks for. The second matches it by position, so a column added here needs its counterpart at
    // the same place there, with a compatible type, even if only a typed null.
    QStringList sql = {
        QStringLiteral("SELECT 0 AS ALBARAN, P.TIPOMOVIMIENTO AS TIPO, %1 AS NOMBRETIPO, %2 AS SIGNO,")
            .arg(d.tiposParte ? QStringLiteral("TP.NOMBRE") : QStringLiteral("CAST(NULL AS VARCHAR(35))"),
                 d.tiposMovimiento ? QStringLiteral("TM.SIGNO") : QStringLiteral("CAST(NULL AS SMALLINT)")),
        QStringLiteral("  S.CODIGO AS SERIE, P.NUMERO, P.FECHAPARTE AS FECHA, AL.CODIGO AS ALMACEN,"),
        QStringLiteral("  CA.CODIGOARTICULO AS ARTICULO, X.CANTIDADPEDIDASTOCK1, X.CANTIDADPEDIDASTOCK2,"),
        QStringLiteral("  %1 AS CLIENTE, P.CLIENTE AS IDCLIENTE,").arg(cliente),
        QStringLiteral("  P.REFERENCIAPARTE AS REFERENCIA, LP.REFERENCIALINEAS,"),
        QStringLiteral("  M.DESCRIPCIONMOVIMIENTO, CA.ARTICULO AS IDARTICULO, AR.DOBLESTOCK,"),
        QStringLiteral("  LP.CANTIDADSTOCK1 AS LINEA1, LP.CANTIDADSTOCK2 AS LINEA2"),
        QStringLiteral("FROM LOTESLINEAPARTEALMACEN X"),
        QStringLiteral("JOIN LINEASPARTEALMACEN LP ON (LP.IDLINEASPARTEALMACEN = X.LINEAPARTEALMACEN)"),
        QStringLiteral("JOIN PARTEALMACEN P ON (P.IDPARTEALMACEN = LP.PARTEALMACEN)")};
    // A document type without a record leaves the name null, and leerMovimientos then shows the
    // code.
    if (d.tiposParte)
        sql << QStringLiteral("LEFT OUTER JOIN TIPOSPARTEALMACEN TP ON (TP.CODIGO = P.TIPOMOVIMIENTO)");
    // The ON clause uses the alias TP, so this join is valid only together with the one before it.
    // leerEsquema guarantees that by leaving tiposMovimiento false whenever tiposParte is false.
    if (d.tiposMovimiento)
        sql << QStringLiteral("LEFT OUTER JOIN TIPOSMOVIMIENTOSALMACEN TM")
            << QStringLiteral("  ON (TM.IDTIPOSMOVIMIENTOSALMACEN = TP.TIPOMOVIMIENTOALMACEN)");
    // Outer joins from here on: a line whose series, warehouse or article has no record must still
    // appear, since dropping it would also take its quantity out of the balance.
    sql << QStringLiteral("LEFT OUTER JOIN SERIESDOCUMENTOS S ON (S.IDSERIESDOCUMENTOS = P.SERIEDOCUMENTO)")
        << QStringLiteral("LEFT OUTER JOIN ALMACENES AL ON (AL.IDALMACENES = LP.ALMACEN)")
        << QStringLiteral(
               "LEFT OUTER JOIN CARACTERISTICASARTICULO CA ON (CA.IDCARACTERISTICASARTICULO = LP.ARTICULO)");
    if (d.clientes) sql << QStringLiteral("LEFT OUTER JOIN CLIENTES CL ON (CL.IDCLIENTES = P.CLIENTE)");
    // UNION ALL keeps equal rows apart. Two lines of one document with the same article and
    // quantities are two movements, and a plain UNION would merge them and lose one from the
    // balance.
    sql << QStringLiteral("LEFT OUTER JOIN ARTICULOS AR ON (AR.IDARTICULOS = CA.ARTICULO)")
        << QStringLiteral(
               "LEFT OUTER JOIN MOVIMIENTOSALMACEN M ON (M.IDMOVIMIENTOSALMACEN = LP.MOVIMIENTOALMACEN)")
        << QStringLiteral("WHERE (X.LOTE = :LOTE)") << QStringLiteral("UNION ALL");
    const bool serie = d.tiene("ALBARANESVENTA", "SERIEDOCUMENTO");
    // The type and the sign are constants that fill their columns. leerMovimientos does not use
    // this -1: it works out the direction of a delivery-note line from the sign of its quantity.
    sql << QStringLiteral("SELECT 1, 'V', CAST(NULL AS VARCHAR(35)), -1,")
        << QStringLiteral("  %1, %2, AV.FECHAALBARAN, AL.CODIGO,")
               .arg(serie ? QStringLiteral("S.CODIGO") : QStringLiteral("CAST(NULL AS VARCHAR(10))"),
                    d.columna("AV", "ALBARANESVENTA", "NUMERO", "INTEGER"))
        << QStringLiteral("  CA.CODIGOARTICULO, X.CANTIDADPEDIDASTOCK1, X.CANTIDADPEDIDASTOCK2,")
        << QStringLiteral("  %1, AV.CLIENTE, %2, CAST(NULL AS VARCHAR(25)),")
               .arg(cliente, d.columna("AV", "ALBARANESVENTA", "REFERENCIA", "VARCHAR(25)"))
        << QStringLiteral("  CAST(NULL AS VARCHAR(1024)), CA.ARTICULO, AR.DOBLESTOCK,")
        << QStringLiteral("  LV.CANTIDADSTOCK1, LV.CANTIDADSTOCK2")
        << QStringLiteral("FROM LOTESLINEAALBVENTA X")
        << QStringLiteral("JOIN LINEASALBARANVENTA LV ON (LV.IDLINEASALBARANVENTA = X.LINEAALBVENTA)")
        << QStringLiteral("JOIN ALBARANESVENTA AV ON (AV.IDALBARANESVENTA = LV.ALBARANVENTA)");
    if (serie)
        sql << QStringLiteral(
            "LEFT OUTER JOIN SERIESDOCUMENTOS S ON (S.IDSERIESDOCUMENTOS = AV.SERIEDOCUMENTO)");
    sql << QStringLiteral("LEFT OUTER JOIN ALMACENES AL ON (AL.IDALMACENES = LV.ALMACEN)")
        << QStringLiteral(
               "LEFT OUTER JOIN CARACTERISTICASARTICULO CA ON (CA.IDCARACTERISTICASARTICULO = LV.ARTICULO)")
        << QStringLiteral("LEFT OUTER JOIN ARTICULOS AR ON (AR.IDARTICULOS = CA.ARTICULO)");
    if (d.clientes) sql << QStringLiteral("LEFT OUTER JOIN CLIENTES CL ON (CL.IDCLIENTES = AV.CLIENTE)");
    // The numbers are positions in the select list: the date, then warehouse documents (0) before
    // delivery notes (1), then series and number. Adding a column before any of these positions
    // means renumbering them.
    sql << QStringLiteral("WHERE (X.LOTE = :LOTE)") << QStringLiteral("ORDER BY 7, 1, 5, 6");
    return sql;
}

// What the closing's write-off writes into the movement and, when the user leaves the reference empty, into
// the line.
const QString kMarcaBaja = QStringLiteral("Cierre Merma Valorada en:");
// Compared with the whole reference of the line, whereas kMarcaBaja is looked for anywhere inside
// the movement's description.
const QString kReferenciaBaja = QStringLiteral("Baja por Merma");

// Fills the head of the dossier from a single row. The lot's number is already bound by the
// reader; only the company is added here.
void leerLote(informes::LectorDatos& l, const Esquema& d, int idEmpresa, ExpedienteLote& e) {
    db::IBQuery& q = l.abrir(sqlLote(d), {{QStringLiteral("EMPRESA"), idEmpresa}});
    // encontrado is left unset, which is what makes LeerExpedienteLote stop there.
    if (q.eof()) return;
    e.encontrado = true;
    // Kept for leerMovimientos, which compares it with each line's article to recognise lines of
    // another one.
    e.idArticulo = q.fieldByName(QStringLiteral("ARTICULO")).asInteger();
    e.empresa = texto(q, "NOMBREEMPRESA");
    e.logotipo = q.fieldByName(QStringLiteral("LOGOTIPO")).value().toByteArray();
    e.codigoArticulo = texto(q, "CODIGO");
    e.nombreArticulo = texto(q, "NOMBRE");
    // Decides the unit of the whole dossier: with double stock the balance and the cost go by the
    // second unit, otherwise by the first.
    e.dobleStock = q.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() == 1;
    e.unidad1 = texto(q, "NOMBRESTOCK1");
    e.unidad2 = texto(q, "NOMBRESTOCK2");
    // The section tables and the balance use these names as headings, so they must not be blank.
    // The defaults serve a company that names no units as well as one whose record was not found.
    if (e.unidad1.isEmpty()) e.unidad1 = QStringLiteral("Unidades");
    if (e.unidad2.isEmpty()) e.unidad2 = QStringLiteral("Kilos");
    e.numeroLote = texto(q, "NUMEROLOTE");
    // Two conditions: the company works with internal lots and this lot has one. Failing either,
    // the optional stays empty and identidad prints no such field, rather than a zero.
    if (q.fieldByName(QStringLiteral("LOTEINTERNO_SN")).asInteger() == 1 &&
        !q.fieldByName(QStringLiteral("LOTE_INTERNO")).isNull())
        e.loteInterno = q.fieldByName(QStringLiteral("LOTE_INTERNO")).asInteger();
    e.fechaFabricacion = momento(q, "FECHAFABRICACION");
    e.fechaCaducidad = momento(q, "FECHACADUCIDAD");
    e.disponible = q.fieldByName(QStringLiteral("DISPONIBLE")).asInteger() != 0;
    e.kilosFabricados = numero(q, "KILOSFABRICADOS");
    e.perchasFabricadas = numero(q, "PERCHASFABRICADAS");
    e.porcentajeMermaEnvasado = numero(q, "PORCENTAJEMERMAENVASADO");
    e.kilosMermaEnvasado = numero(q, "KILOSMERMAENVASADO");
    e.usuarioCreacion = nombreOId(q, "CREADOPOR", "USUARIOCREACION", d.usuarios, QStringLiteral("Usuario"));
    // The closing exists as a whole or not at all: its optional is filled only for a lot flagged
    // as closed, and cierre takes an empty one to mean that the lot is open. The braces follow the
    // order of the fields in Cierre.
    if (q.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() == 1)
        e.cierre = ExpedienteLote::Cierre{
            momento(q, "FECHACIERRELOTE"),
            nombreOId(q, "CERRADOPOR", "USUARIOCIERRE", d.usuarios, QStringLiteral("Usuario")),
            numero(q, "KILOSFINALESMERMA"), numero(q, "PORCENTAJEMERMAFINAL")};
    e.observaciones = texto(q, "OBSERVACIONES");
    // These two keep a null apart from a zero: coste prints a null as not calculated and a stored
    // zero as a price. The article's current average, read next, is a plain number.
    e.precioCosteLote = opcional(q, "PRECIOCOSTELOTE");
    e.precioMedioAnterior = opcional(q, "PRECIOMEDIOCOSTEARTICULO");
    e.precioMedioArticulo = numero(q, "PRECIOMEDIOCOSTE");
}

// The braces fill an Almacen in the order its fields are declared. Several neighbours share a
// type, so a change of order in the struct would compile and put values under the wrong heading.
void leerAlmacenes(informes::LectorDatos& l, ExpedienteLote& e) {
    db::IBQuery& q = l.abrir(kSQLAlmacenes);
    for (; !q.eof(); q.next())
        e.almacenes.push_back({texto(q, "CODIGO"), texto(q, "NOMBRE"), texto(q, "ESTANTERIA"),
                               numero(q, "CANTIDADSTOCK1"), numero(q, "CANTIDADSTOCK2"),
                               q.fieldByName(QStringLiteral("DISPONIBLE")).asInteger() != 0});
}

// Fills an Envasado by position, like the warehouses: date, racks, kilos weighed, waste in per
// cent, waste in kilos and drying room.
void leerEnvasados(informes::LectorDatos& l, ExpedienteLote& e) {
    db::IBQuery& q = l.abrir(kSQLEnvasados);
    for (; !q.eof(); q.next())
        e.envasados.push_back({momento(q, "FECHAENVASADO"), numero(q, "PERCHAS"), numero(q, "KILOSPESADOS"),
                               numero(q, "PORCENTAJEMERMAENVASADO"), numero(q, "KILOSMERMAENVASADO"),
                               texto(q, "SECADERO")});
}

// informes::leerOrden gets nothing but the query, so what it reads has to be in the select list of
// sqlOrdenes.
void leerOrdenes(informes::LectorDatos& l, const Esquema& d, ExpedienteLote& e) {
    db::IBQuery& q = l.abrir(sqlOrdenes(d));
    for (; !q.eof(); q.next()) {
        e.ordenes.push_back(informes::leerOrden(q));
    }
}

// Must run after leerLote: dobleStock tells which quantity decides between a sale and a return,
// and idArticulo which lines belong to another article. The quantities are stored with the sign
// the database gives them; signo holds the direction separately.
void leerMovimientos(informes::LectorDatos& l, const Esquema& d, ExpedienteLote& e) {
    db::IBQuery& q = l.abrir(sqlMovimientos(d));
    // Both references are taken once and read again on every row, so they have to follow the
    // query's current record.
    const db::Field& albaran = q.fieldByName(QStringLiteral("ALBARAN"));
    const db::Field& signo = q.fieldByName(QStringLiteral("SIGNO"));
    for (; !q.eof(); q.next()) {
        ExpedienteLote::Movimiento m;
        m.albaran = albaran.asInteger() == 1;
        m.tipo = texto(q, "TIPO");
        m.serie = texto(q, "SERIE");
        m.numero = entero(q, "NUMERO");
        m.fecha = momento(q, "FECHA");
        m.almacen = texto(q, "ALMACEN");
        m.articulo = texto(q, "ARTICULO");
        m.cantidad1 = numero(q, "CANTIDADPEDIDASTOCK1");
        m.cantidad2 = numero(q, "CANTIDADPEDIDASTOCK2");
        // The customer, where there is one, takes the last column of the movements' table;
        // otherwise the document's reference does.
        const QString cliente = nombreOId(q, "CLIENTE", "IDCLIENTE", d.clientes, QStringLiteral("Cliente"));
        m.tercero = cliente.isEmpty() ? texto(q, "REFERENCIA") : cliente;
        if (m.albaran) {
            // A line with a negative quantity is a return: the lot comes back into the warehouse.
            const double q2 = e.dobleStock ? m.cantidad2 : m.cantidad1;
            // For instance, a main quantity of -5 gives signo 1 and a return, while 5 gives -1 and
            // a sale. A quantity of zero counts as a sale.
            m.signo = q2 < 0 ? 1 : -1;
            m.devolucion = q2 < 0;
            m.nombreTipo = q2 < 0 ? QStringLiteral("Devolución") : QStringLiteral("Venta");
        } else {
            // The sign is null when the movement types cannot be read or the document's type is
            // not matched there. The first letter of the code then decides: EF gives 1, ST gives
            // -1.
            m.signo = signo.isNull() ? (m.tipo.startsWith(u'E') ? 1 : -1) : signo.asInteger();
            m.nombreTipo = texto(q, "NOMBRETIPO");
            if (m.nombreTipo.isEmpty()) m.nombreTipo = m.tipo;
            // Either mark is enough, but the line must also take goods out: an entry bearing the
            // same words stays among the other movements.
            m.bajaMerma = m.signo < 0 && (texto(q, "DESCRIPCIONMOVIMIENTO").contains(kMarcaBaja) ||
                                          texto(q, "REFERENCIALINEAS") == kReferenciaBaja);
        }
        const db::Field& articulo = q.fieldByName(QStringLiteral("IDARTICULO"));
        // A line whose article is unknown is not taken for one of another article.
        m.derivado = !articulo.isNull() && articulo.asInteger() != e.idArticulo;
        m.dobleStockLinea = q.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() == 1;
        // These are the quantities of the whole line, in its own article's units, as against
        // cantidad1 and cantidad2, which are what the line takes from this lot. movimientos shows
        // them for lines of another article.
        m.cantidadLinea1 = numero(q, "LINEA1");
        m.cantidadLinea2 = numero(q, "LINEA2");
        e.movimientos.push_back(std::move(m));
    }
}

// Every figure from its own source: the lot's kilos, the lines that took it, the warehouses' stock now.
void calcularBalance(ExpedienteLote& e) {
    ExpedienteLote::Balance& b = e.balance;
    // Kilos manufactured are kilos: they weigh in the balance of an article kept in kilos. An article kept in
    // units counts what its manufacture brought into the warehouses.
    b.fabricado = e.dobleStock ? e.kilosFabricados : 0;
    // Each movement ends in one place at most, the first branch that fits, so the order of the
    // tests is part of the result. Manufacture entries are taken out before the general entries,
    // and write-offs before the general exits; otherwise they would be added to the wrong concept.
    for (const ExpedienteLote::Movimiento& m : e.movimientos) {
        const double q = e.dobleStock ? m.cantidad2 : m.cantidad1;
        if (m.albaran) {
            // A return is stored as a negative sale and is turned positive here: quantities 60 and
            // -5 give 60 sold and 5 returned, not 55 sold.
            if (q >= 0)
                b.vendido += q;
            else
                b.devuelto -= q;
        } else if (m.tipo == u"EF") {
            // The manufacture itself, already counted in what was manufactured.
            if (!e.dobleStock) b.fabricado += q;
        } else if (m.bajaMerma) {
            // Write-offs have a line of their own in the balance, so they must not reach
            // otrasSalidas as well.
            b.bajas += q;
        } else if (m.tipo == u"ST" || m.tipo == u"ET") {
            // Net of both directions: 40 sent out with ST and 40 received with ET leave 0, while
            // 40 sent and 30 received leave 10. The figure is negative when more came in than went
            // out.
            b.traspasos += m.signo < 0 ? q : -q;
        } else if (m.signo < 0) {
            b.otrasSalidas += q;
        } else {
            b.otrasEntradas += q;
        }
    }
    // The stock is added in the same unit as the movements, without looking at whether the
    // warehouse holds the lot as available.
    for (const ExpedienteLote::Almacen& a : e.almacenes)
        b.stock += e.dobleStock ? a.stock2 : a.stock1;
    // With 100 manufactured, 60 sold, 5 returned, 3 written off, 2 in other exits and 40 in stock,
    // the parenthesis is 60 - 5 + 3 + 2 = 60 and the difference 100 - 60 - 40 = 0. Rounding comes
    // before any comparison with zero, because sums of decimals can leave a tiny remainder that
    // would pass for a mismatch.
    b.diferencia = Redondear(
        b.fabricado - (b.vendido - b.devuelto + b.bajas + b.otrasSalidas + b.traspasos - b.otrasEntradas) -
        b.stock);
    if (b.diferencia == 0) b.diferencia = 0; // no "-0,00"
}

// ---- the document
// -------------------------------------------------------------------------------------------

QString documento(const ExpedienteLote::Movimiento& m) {
    return (m.albaran ? QStringLiteral("Albarán ") : QStringLiteral("Parte ")) +
           numeroDocumento(m.serie, m.numero);
}

QString orden(const ExpedienteLote::OrdenProduccion& o) {
    return numeroDocumento(o.serie, o.numero);
}

// What a cost is worth per: a kilo for an article kept in pieces and kilos, a unit otherwise.
QString porUnidad(const ExpedienteLote& e) {
    return e.dobleStock ? QStringLiteral(" €/kg") : QStringLiteral(" €/ud.");
}

// Prints the lot's details and then its stock by warehouse. The method ends early when there are
// no warehouse rows, so whatever is added to this section for every lot belongs before that
// return.
void identidad(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    c.seccion(QStringLiteral("1. Identificación"));
    c.campos({{QStringLiteral("Empresa"), {e.empresa}},
              {QStringLiteral("Artículo"), {e.codigoArticulo + QStringLiteral(" - ") + e.nombreArticulo}}},
             1);
    // Built step by step instead of in one list because the internal lot, when there is one, goes
    // between the units and the dates.
    std::vector<std::pair<QString, Celda>> p = {
        {QStringLiteral("Lote"), {e.numeroLote, report::TextoPagina::Kind::Text, true}},
        {QStringLiteral("Unidades de stock"),
         {e.dobleStock ? e.unidad1 + QStringLiteral(" y ") + e.unidad2 : e.unidad1}},
    };
    if (e.loteInterno) p.push_back({QStringLiteral("Lote interno"), {QString::number(*e.loteInterno)}});
    p.push_back({QStringLiteral("Fecha de fabricación"), report::fecha(Formato::dia(e.fechaFabricacion))});
    p.push_back({QStringLiteral("Fecha de caducidad"), report::fecha(Formato::dia(e.fechaCaducidad))});
    p.push_back({QStringLiteral("Estado"),
                 e.disponible
                     ? Celda{QStringLiteral("Disponible")}
                     : Celda{QStringLiteral("Retenido"), report::TextoPagina::Kind::Text, true, kRojo}});
    c.campos(p);
    if (!e.observaciones.isEmpty()) c.campos({{QStringLiteral("Observaciones"), {e.observaciones}}}, 1);
    c.espacio(1.5);
    if (e.almacenes.empty()) {
        c.texto({QStringLiteral("El lote no tiene existencias registradas en ningún almacén.")});
        return;
    }
    // The widths add up to 186 with the second unit and 162 without it, within the 190 that the
    // movements' table fills.
    std::vector<ColumnaTabla> col = {{QStringLiteral("Cód."), 14},
                                     {QStringLiteral("Almacén"), 52},
                                     {QStringLiteral("Estantería"), 52},
                                     {e.unidad1, 24, Qt::AlignRight | Qt::AlignVCenter}};
    // The rows below add their second quantity under the same condition; the two have to change
    // together, or the cells would slide under the wrong headings.
    if (e.dobleStock) col.push_back({e.unidad2, 24, Qt::AlignRight | Qt::AlignVCenter});
    col.push_back({QStringLiteral("Disponible"), 20, Qt::AlignCenter});
    std::vector<std::vector<Celda>> filas;
    for (const ExpedienteLote::Almacen& a : e.almacenes) {
        std::vector<Celda> fila = {{a.codigo}, {a.nombre}, {a.estanteria}, f.num(a.stock1)};
        if (e.dobleStock) fila.push_back(f.num(a.stock2));
        fila.push_back({siNo(a.disponible)});
        filas.push_back(std::move(fila));
    }
    c.tabla(col, filas);
}

// The kilos and the waste come from the lot's own record, not from the packagings of section 3,
// which are added up separately there.
void fabricacion(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    c.seccion(QStringLiteral("2. Fabricación y control de mermas"));
    c.campos(
        {{QStringLiteral("Kilos fabricados"), f.num(e.kilosFabricados)},
         {QStringLiteral("Perchas"), f.num(e.perchasFabricadas)},
         {QStringLiteral("% Merma de envasado"), report::numero(f.porcentaje(e.porcentajeMermaEnvasado))},
         {QStringLiteral("Kilos merma de envasado"), f.num(e.kilosMermaEnvasado)},
         {QStringLiteral("Creado por"), {e.usuarioCreacion}}});
    // Only orders with remarks are named here; the full list, with dates and costs, is in section
    // 5.
    for (const ExpedienteLote::OrdenProduccion& o : e.ordenes)
        if (!o.observaciones.isEmpty())
            c.campos({{QStringLiteral("Orden ") + orden(o), {o.observaciones}}}, 1);
}

void envasados(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    c.seccion(QStringLiteral("3. Envasados"));
    if (e.envasados.empty()) {
        c.texto({QStringLiteral("Sin envasados registrados.")});
        return;
    }
    const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
    const std::vector<ColumnaTabla> col = {{QStringLiteral("F. Envasado"), 26},
                                           {QStringLiteral("Perchas"), 24, derecha},
                                           {QStringLiteral("Kilos Pesados"), 30, derecha},
                                           {QStringLiteral("% Merma"), 24, derecha},
                                           {QStringLiteral("Merma"), 26, derecha},
                                           {QStringLiteral("Secadero"), 60}};
    std::vector<std::vector<Celda>> filas;
    // Summed from the stored values and not from the formatted text, so rounding for display does
    // not build up in the totals.
    double perchas = 0, pesados = 0, merma = 0;
    for (const ExpedienteLote::Envasado& v : e.envasados) {
        filas.push_back({report::fecha(Formato::dia(v.fecha)),
                         f.num(v.perchas),
                         f.num(v.kilosPesados),
                         report::numero(f.porcentaje(v.porcentajeMerma)),
                         f.num(v.kilosMerma),
                         {v.secadero}});
        perchas += v.perchas;
        pesados += v.kilosPesados;
        merma += v.kilosMerma;
    }
    // The whole waste against what was manufactured, as the lot's own percentage is worked out.
    const QString porcentaje =
        e.kilosFabricados > 0 ? f.porcentaje(Redondear(merma * 100 / e.kilosFabricados)) : QString();
    // Each total stands under its column by position. The percentage is worked out afresh rather
    // than added up: 25 kilos of waste on 1000 manufactured give 2.5. With no kilos manufactured
    // the cell stays blank, which avoids a division by zero.
    c.tabla(col, filas,
            {{QStringLiteral("Totales")},
             f.num(perchas),
             f.num(pesados),
             report::numero(porcentaje),
             f.num(merma),
             {QStringLiteral("%1 envasados").arg(e.envasados.size())}});
}

// Relies on the optional that leerLote fills only for a closed lot, so the closing's fields may be
// read only after the test.
void cierre(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    c.seccion(QStringLiteral("4. Cierre"));
    if (!e.cierre) {
        c.texto({QStringLiteral("Lote abierto")});
        return;
    }
    std::vector<std::pair<QString, Celda>> p = {
        {QStringLiteral("Fecha de cierre"), report::fecha(Formato::dia(e.cierre->fecha))},
        {QStringLiteral("Cerrado por"), {e.cierre->usuario}},
        {QStringLiteral("Kilos merma final"), f.num(e.cierre->kilosMerma)},
        {QStringLiteral("% Merma final"), report::numero(f.porcentaje(e.cierre->porcentajeMerma))}};
    c.campos(p);
}

void coste(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    c.seccion(QStringLiteral("5. Coste"));
    const QString unidad = porUnidad(e);
    const auto precio = [&f, &unidad](double v) { return report::numero(f.cantidad(v) + unidad); };
    // Inside this method the name hides informes::opcional, which reads a field of a query; this
    // one turns an already read optional into a cell. Zero is printed as a price, and only an
    // empty value as not calculated.
    const auto opcional = [&precio](const std::optional<double>& v) {
        return v ? precio(*v) : Celda{QStringLiteral("Sin calcular")};
    };
    c.campos({{QStringLiteral("Coste del lote"), opcional(e.precioCosteLote)},
              {QStringLiteral("P.M.C. antes del lote"), opcional(e.precioMedioAnterior)},
              {QStringLiteral("P.M.C. actual"), precio(e.precioMedioArticulo)}});
    c.espacio(1.5);
    // The prices above come from the lot and its article, so they are printed even when no
    // production order is recorded.
    if (e.ordenes.empty()) {
        c.texto({QStringLiteral("Sin orden de producción registrada.")});
        return;
    }
    const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
    // Both units appear here even for an article kept in one, so the row below has seven cells in
    // either case.
    const std::vector<ColumnaTabla> col = {{QStringLiteral("Orden de producción"), 40},
                                           {QStringLiteral("Fecha"), 24},
                                           {QStringLiteral("Cerrada"), 18, Qt::AlignCenter},
                                           {QStringLiteral("F. Cierre"), 24},
                                           {e.unidad1, 24, derecha},
                                           {e.unidad2, 26, derecha},
                                           {QStringLiteral("Coste cerrado"), 30, derecha}};
    // The order's cost is what the whole order cost.
    std::vector<std::vector<Celda>> filas;
    // An order not yet closed gets an empty cost cell instead of a zero, which would read as an
    // order that cost nothing.
    for (const ExpedienteLote::OrdenProduccion& o : e.ordenes)
        filas.push_back({{orden(o)},
                         report::fecha(Formato::dia(o.fecha)),
                         {siNo(o.cerrada)},
                         report::fecha(Formato::dia(o.fechaCierre)),
                         f.num(o.cantidad1),
                         f.num(o.cantidad2),
                         o.cerrada ? report::numero(f.cantidad(o.coste) + QStringLiteral(" €")) : Celda{}});
    c.tabla(col, filas);
}

// Prints the movements in the order the statement returned them. Each row is built cell by cell,
// because the second unit is there only with double stock.
void movimientos(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    c.seccion(QStringLiteral("6. Movimientos"));
    if (e.movimientos.empty()) {
        c.texto({QStringLiteral("Sin movimientos registrados.")});
        return;
    }
    const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<ColumnaTabla> col = {
        {QStringLiteral("Fecha"), 19},    {QStringLiteral("Documento"), 21},
        {QStringLiteral("Tipo"), 21},     {QStringLiteral("Alm."), 10},
        {QStringLiteral("Artículo"), 18}, {QStringLiteral("E/S"), 20, Qt::AlignCenter},
        {e.unidad1, 15, derecha}};
    if (e.dobleStock) col.push_back({e.unidad2, 17, derecha});
    col.push_back({QStringLiteral("Cant. artículo"), 20, derecha});
    // The last column takes what the others leave of the 190 of the table: 190 - 144 = 46 in one
    // unit, 190 - 161 = 29 with the second one. A wider or an extra column is therefore paid for
    // by the customer's name.
    double resto = 190;
    for (const ColumnaTabla& x : col)
        resto -= x.ancho;
    col.push_back({QStringLiteral("Cliente / Referencia"), resto});
    std::vector<std::vector<Celda>> filas;
    for (const ExpedienteLote::Movimiento& m : e.movimientos) {
        // A return is told as such, with what came back: the lines store it as a negative sale.
        const double signo = m.devolucion ? -1 : 1;
        // The cells follow the columns above one by one. A write-off shows its own bold text in
        // place of the document type's name, while the direction still comes from signo.
        std::vector<Celda> fila = {
            report::fecha(Formato::dia(m.fecha)),
            {documento(m)},
            m.bajaMerma ? Celda{QStringLiteral("Baja por merma"), report::TextoPagina::Kind::Text, true}
                        : Celda{m.nombreTipo},
            {m.almacen},
            {m.articulo},
            {m.devolucion ? QStringLiteral("Devolución")
                          : (m.signo > 0 ? QStringLiteral("Entrada") : QStringLiteral("Salida"))},
            f.num(signo * m.cantidad1)};
        if (e.dobleStock) fila.push_back(f.num(signo * m.cantidad2));
        // What a line of another article moved, in its own units: its lot share of units is nought.
        QString propia;
        // The text stays empty for lines of the lot's own article, whose quantities are already in
        // the unit columns. For another article it gives the line's first quantity, followed by
        // the second if that article keeps two units, for example 10 packages and 5 kilos.
        if (m.derivado) {
            propia = f.cantidad(signo * m.cantidadLinea1) + u' ' + e.unidad1;
            if (m.dobleStockLinea) propia += u' ' + f.cantidad(signo * m.cantidadLinea2) + u' ' + e.unidad2;
        }
        fila.push_back(report::numero(propia));
        fila.push_back({m.tercero});
        filas.push_back(std::move(fila));
    }
    c.tabla(col, filas);
}

void balance(report::Composicion& c, const ExpedienteLote& e, const Formato& f) {
    const ExpedienteLote::Balance& b = e.balance;
    // The balance is read as a whole: its heading, its eight lines and the difference stay on one page.
    const QString& unidad = e.dobleStock ? e.unidad2 : e.unidad1;
    // The 8 is the number of rows in filas below. A concept added to the balance has to raise it,
    // or the space reserved would fall short and the table could be split between pages.
    c.seccion(QStringLiteral("7. Balance (%1)").arg(unidad), report::Composicion::altoTabla(8, true) + 5);
    const std::vector<ColumnaTabla> col = {{QStringLiteral("Concepto"), 80},
                                           {QStringLiteral("Origen"), 70},
                                           {unidad, 40, Qt::AlignRight | Qt::AlignVCenter}};
    // Read from top to bottom with the signs in the labels, these rows are the formula of
    // calcularBalance, so a concept changed in one place must change in the other. The figures are
    // printed as they were added up; the sign before a label is not applied to them.
    std::vector<std::vector<Celda>> filas = {
        {{e.dobleStock ? QStringLiteral("Fabricado")
                       : QStringLiteral("Fabricado (entradas por fabricación)")},
         {e.dobleStock ? QStringLiteral("Lote: kilos fabricados") : QStringLiteral("Partes de almacén EF")},
         f.num(b.fabricado)},
        {{QStringLiteral("- Vendido")}, {QStringLiteral("Albaranes de venta")}, f.num(b.vendido)},
        {{QStringLiteral("+ Devuelto")},
         {QStringLiteral("Albaranes de venta (devoluciones)")},
         f.num(b.devuelto)},
        {{QStringLiteral("- Bajas por merma")},
         {QStringLiteral("Partes de almacén de cierre")},
         f.num(b.bajas)},
        {{QStringLiteral("- Otras salidas de almacén")},
         {QStringLiteral("Partes de almacén")},
         f.num(b.otrasSalidas)},
        {{QStringLiteral("- Traspasos entre almacenes (neto)")},
         {QStringLiteral("Partes de almacén ST / ET")},
         f.num(b.traspasos)},
        {{QStringLiteral("+ Otras entradas de almacén")},
         {QStringLiteral("Partes de almacén")},
         f.num(b.otrasEntradas)},
        {{QStringLiteral("- Existencias actuales")}, {QStringLiteral("Stock por almacén")}, f.num(b.stock)},
    };
    // An exact comparison is enough here because calcularBalance has already rounded the
    // difference.
    const bool cuadra = b.diferencia == 0;
    Celda diferencia = f.num(b.diferencia, true);
    if (!cuadra) diferencia.color = kRojo;
    c.tabla(col, filas,
            {{cuadra ? QStringLiteral("Diferencia") : QStringLiteral("Diferencia: el balance no cuadra")},
             {},
             diferencia});
    // The difference is shown in every dossier; the sentence that asks for the movements to be
    // checked is added only when it is not zero.
    if (!cuadra) {
        Celda aviso{QStringLiteral("Lo fabricado no coincide con lo vendido, dado de baja y en existencias: "
                                   "revise los movimientos del lote."),
                    report::TextoPagina::Kind::Text, false, kRojo};
        c.texto(aviso);
    }
}

} // namespace

// Gives the statements as built from a default Esquema, in the order in which LeerExpedienteLote
// runs them. They are put together on the first call and kept, so the returned reference stays
// valid. That call copies two lists defined in this source at namespace level, so it must not come
// from the static initialisation of another one.
const std::vector<QStringList>& SentenciasExpediente() {
    static const Esquema completo;
    static const std::vector<QStringList> sentencias = {sqlLote(completo), kSQLAlmacenes, kSQLEnvasados,
                                                        sqlOrdenes(completo), sqlMovimientos(completo)};
    return sentencias;
}

// Returns the dossier by value, complete or, when the lot has no row, with encontrado unset and
// little more than the schema warnings in it. Callers have to look at encontrado before using the
// rest.
ExpedienteLote LeerExpedienteLote(db::IBDatabase& bd, int idLote, int idEmpresa) {
    ExpedienteLote e;
    const Esquema d = leerEsquema(bd, e.avisos);
    // The lot is bound once here for the statements that follow, which is why each of them has a
    // :LOTE parameter.
    informes::LectorDatos l(bd, {{QStringLiteral("LOTE"), idLote}});
    leerLote(l, d, idEmpresa, e);
    if (!e.encontrado) return e;
    leerAlmacenes(l, e);
    leerEnvasados(l, e);
    leerOrdenes(l, d, e);
    leerMovimientos(l, d, e);
    // Goes last: it needs the double-stock flag and kilos from the lot, the movements already
    // classified and the warehouses' stock.
    calcularBalance(e);
    return e;
}

// The moment is passed in rather than read from the clock, so equal data and an equal moment give
// the same document. The section headings carry their numbers as fixed text, so the calls below
// must keep the order from 1 to 7, and a section put in between means renumbering the later ones.
report::Documento DocumentoExpediente(const ExpedienteLote& e, const QDateTime& momento) {
    report::Composicion c(informes::membrete(e.empresa, e.logotipo,
                                             e.codigoArticulo + QStringLiteral(" - ") + e.nombreArticulo,
                                             QStringLiteral("EXPEDIENTE DEL LOTE ") + e.numeroLote, momento));
    const Formato f;
    identidad(c, e, f);
    fabricacion(c, e, f);
    envasados(c, e, f);
    cierre(c, e, f);
    coste(c, e, f);
    movimientos(c, e, f);
    balance(c, e, f);
    // Last of all, after the numbered sections: what could not be shown because the database lacks
    // a table or column.
    informes::escribirAvisos(c, e.avisos);
    return c.terminar();
}

void MostrarExpedienteLote(const ConexionModulo& modulo, int idLote, QWidget* parent) {
    const sysx::MemoriaDevueltaAlSalir devolver; // first: the dossier is gone when it runs
    const ExpedienteLote e = LeerExpedienteLote(*modulo.IBDBRISVANE, idLote, Parametros.IdEmpresa);
    // A lot without a row opens no window and gives no message here.
    if (!e.encontrado) return;
    TVistaPreviaListado vista(parent);
    // The preview gets the finished document before exec, which blocks until the window is closed;
    // data changed meanwhile does not alter what it shows.
    vista.setDocumento(DocumentoExpediente(e, QDateTime::currentDateTime()));
    vista.exec();
}
