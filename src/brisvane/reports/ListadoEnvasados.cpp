/*
 * Builds the packaging listing from a statement, a page heading and a detail band that picks its
 * values from the row by column name. The constructor creates the query and the layout but opens
 * nothing: whoever prints completes the statement through qLotesEnvasados and opens it. The names
 * in the detail band must therefore match the statement's columns or aliases. A new letterhead
 * replaces the page heading alone, so it has to be set before the pages are laid out.
 */
#include "ListadoEnvasados.h"

#include "CabeceraListado.h"
#include "comun/ConexionModulo.h"
#include "kx/data/kxIBQuery.h"

using namespace report;
using namespace listados;

namespace {

const QString kTitulo = QStringLiteral("LISTADO LOTES ENVASADOS");
const QString kCantidad = QStringLiteral("#,##0.00");

constexpr double kAltoDetalle = 4.5;

// Heading and lines both take their place from these columns, so a change here moves title and
// values together. Each gives its left edge, then its width: this one ends at 19 and the next
// starts at 20.
const Columna kFecha{"F. Envasado", 0, 19, kIzquierda};
// The article's code, then its name, under one title.
const Columna kArticulo{"Artículo", 20, 20, kIzquierda};
// Has no title of its own and is left out of the heading's list: the article's title covers it, 20
// + 27 = 47 wide, from 20 to 67, just short of the warehouse at 68.
const Columna kNombre{"", 40, 27, kIzquierda};
// A packaging prints once per warehouse that holds its lot: the warehouse tells the lines apart.
const Columna kAlmacen{"Almacén", 68, 12, kIzquierda};
const Columna kLote{"Lote", 81, 22, kIzquierda};
const Columna kPerchas{"Perchas", 103, 14, kDerecha};
const Columna kKilos{"Kilos Pesados", 117, 21, kDerecha};
const Columna kPorcentaje{"% Merma", 138, 15, kDerecha};
const Columna kMerma{"Merma", 153, 15, kDerecha};
// Starts 3 after the end of the waste column (153 + 15 = 168), as right-aligned figures would
// otherwise touch this left-aligned text.
const Columna kSecadero{"Secadero", 171, 19, kIzquierda};

Banda cabeceraPagina(const Membrete& membrete = {}) {
    // Eight titles over narrow columns: a point smaller than the lines, so that none runs into the next.
    return cabeceraListado(kTitulo, QStringLiteral("NOMBREEMPRESA"),
                           {{&kFecha},
                            {&kArticulo, kArticulo.ancho + kNombre.ancho},
                            {&kAlmacen},
                            {&kLote},
                            {&kPerchas},
                            {&kKilos},
                            {&kPorcentaje},
                            {&kMerma},
                            {&kSecadero}},
                           7, membrete);
}

Banda detalle() {
    Banda b;
    b.alto = kAltoDetalle;
    // CODIGO and NOMBRE are the article's: the statement gives the company's name and the
    // warehouse's code and name aliases of their own, which keeps these two unambiguous.
    b.elementos = {
        dato(kFecha, kAltoDetalle, "FECHAENVASADO", QStringLiteral("dd/mm/yyyy")),
        dato(kArticulo, kAltoDetalle, "CODIGO"),
        dato(kNombre, kAltoDetalle, "NOMBRE"),
        dato(kAlmacen, kAltoDetalle, "CODIGOALMACEN"),
        dato(kLote, kAltoDetalle, "NUMEROLOTE"),
        dato(kPerchas, kAltoDetalle, "PERCHAS", kCantidad),
        dato(kKilos, kAltoDetalle, "KILOSPESADOS", kCantidad),
        dato(kPorcentaje, kAltoDetalle, "PORCENTAJEMERMAENVASADO", QStringLiteral("#,##0.00%")),
        dato(kMerma, kAltoDetalle, "KILOSMERMAENVASADO", kCantidad),
        dato(kSecadero, kAltoDetalle, "SECADERO"),
    };
    return b;
}

} // namespace

// The WHERE conditions on article and company drop a packaging whose lot or article is not found,
// despite the outer joins. The warehouse joins stay optional: a lot without stock rows still gives
// one line, and a lot in three warehouses gives three, each repeating the same kilos. The company
// condition keeps one company of the group, without which lines would repeat for each of them. No
// order is set here.
QStringList TFormListadoEnvasados::SQLBase() {
    return {
        QStringLiteral("SELECT"),
        QStringLiteral("LE.LOTE,"),
        QStringLiteral("LE.FECHAENVASADO,"),
        QStringLiteral("LE.PERCHAS,"),
        QStringLiteral("LE.KILOSPESADOS,"),
        QStringLiteral("LE.PORCENTAJEMERMAENVASADO,"),
        QStringLiteral("LE.KILOSMERMAENVASADO,"),
        QStringLiteral("LE.SECADERO,"),
        QStringLiteral("L.NUMEROLOTE,"),
        QStringLiteral("L.LOTECERRADOSN,"),
        QStringLiteral("A.CODIGO,"),
        QStringLiteral("A.NOMBRE,"),
        QStringLiteral("E.LOGOTIPO,"),
        QStringLiteral("E.NOMBRE AS NOMBREEMPRESA,"),
        QStringLiteral("AL.CODIGO AS CODIGOALMACEN,"),
        QStringLiteral("AL.NOMBRE AS NOMBREALMACEN,"),
        QStringLiteral("LA.ALMACEN"),
        QStringLiteral("FROM LOTESENVASADOS LE"),
        QStringLiteral("LEFT OUTER JOIN LOTES L ON (LE.LOTE = L.IDLOTES)"),
        QStringLiteral("LEFT OUTER JOIN ARTICULOS A ON (L.ARTICULO = A.IDARTICULOS)"),
        QStringLiteral("LEFT OUTER JOIN EMPRESAS E ON (A.GRUPOEMPRESAS = E.GRUPOEMPRESAS)"),
        QStringLiteral("LEFT OUTER JOIN LOTESALMACEN LA ON (L.IDLOTES = LA.LOTE)"),
        QStringLiteral("LEFT OUTER JOIN ALMACENES AL ON (LA.ALMACEN = AL.IDALMACENES)"),
        QStringLiteral("WHERE (A.GRUPOEMPRESAS = :IdGrupoEmpresa)  AND (E.IDEMPRESAS = :IdEmpresa)"),
        QString(),
    };
}

TFormListadoEnvasados::TFormListadoEnvasados(const ConexionModulo& modulo)
    : consulta_(modulo.Consulta(SQLBase())) {
    qLotesEnvasados = consulta_.get();
    qLotesEnvasados->setObjectName(QStringLiteral("qLotesEnvasados"));
    // The layout reads the runs once, first to last; the preview keeps the pages, not the rows.
    qLotesEnvasados->unidirectional = true;

    informe_.titulo = kTitulo;
    informe_.cabeceraPagina = cabeceraPagina();
    informe_.detalle = detalle();
}

// Defined here because the header only declares TkxIBQuery, and the unique_ptr needs the complete
// type to delete it.
TFormListadoEnvasados::~TFormListadoEnvasados() = default;

const report::Informe& TFormListadoEnvasados::informe() const {
    return informe_;
}

void TFormListadoEnvasados::setMembrete(const listados::Membrete& membrete) {
    informe_.cabeceraPagina = cabeceraPagina(membrete);
}
