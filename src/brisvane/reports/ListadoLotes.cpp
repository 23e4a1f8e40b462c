#include "ListadoLotes.h"

#include "CabeceraListado.h"
#include "comun/ConexionModulo.h"
#include "comun/Funciones.h"
#include "kx/data/kxIBQuery.h"

#include <optional>

using namespace report;
using namespace listados;

namespace {

const QString kTitulo = QStringLiteral("LISTADO SITUACIÓN LOTES");
const QString kKilos = QStringLiteral("#,##0.00");
const QString kPorcentaje = QStringLiteral("#,##0.00%");

// The company's name comes as the statement's second NOMBRE column, after the article's: the dataset would
// name it with a suffix of its own, so the layout reads it through NOMBRE1, filled from the column that
// comes from EMPRESAS.
const QString kNombreEmpresa = QStringLiteral("NOMBRE1");
// Compared exactly with each field's origin, so it carries the table's name and not the
// statement's alias E.
const QString kOrigenNombreEmpresa = QStringLiteral("EMPRESAS.NOMBRE");

// The group height serves both the article heading and the totals line.
constexpr double kAltoGrupo = 6, kAltoDetalle = 4.5;

// The article column holds the group heading's code; the lines start under the date.
const Columna kArticulo{"Artículo", 0, 24, kIzquierda};
const Columna kFecha{"F. Fabricación", 24, 24, kIzquierda};
const Columna kLote{"Lote", 48, 20, kIzquierda};
// A lot prints once per warehouse that holds it: the warehouse tells the lines apart.
const Columna kAlmacen{"Almacén", 68, 14, kIzquierda};
const Columna kFabricado{"Fabricado", 82, 20, kDerecha};
const Columna kVendido{"Vendido", 102, 22, kDerecha};
const Columna kPorcentajeMerma{"% Merma", 124, 18, kDerecha};
// Filled from the calculated StockSinCierre, not from the waste columns stored in LOTES.
const Columna kMerma{"Merma", 142, 22, kDerecha};
const Columna kCerrado{"Lote Cerrado", 166, 24, kCentro};

// The figures of one lot from its own record: the warehouse stock plays no part, the article's double
// stock decides whether the kilos left make up what was sold or what remains.
void calcularLote(db::DataSet& d, const db::Field*& nombreEmpresa) {
    // Example with double stock and 100 kilos manufactured: a closed lot with 5 final kilos gives
    // sinCierre 5, vendidos 95 and 5%. Still open with 30 final kilos, it gives sinCierre 100 - 30
    // = 70, vendidos 30 and 70%.
    const double kf = d.fieldByName(QStringLiteral("KILOSFABRICADOS")).asFloat();
    const double finales = d.fieldByName(QStringLiteral("KILOSFINALESMERMA")).asFloat();
    const bool cerrado = d.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() != 0;
    const bool dobleStock = d.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() != 0;

    // Stays 0 when nothing was manufactured, whatever the final kilos say.
    double vendidos = 0;
    const double sinCierre = cerrado ? finales : kf - finales;
    if (kf > 0) vendidos = dobleStock ? kf - sinCierre : sinCierre;
    d.fieldByName(QStringLiteral("KilosVendidos")).setAsFloat(vendidos);
    d.fieldByName(QStringLiteral("StockSinCierre")).setAsFloat(sinCierre);
    db::Field& porcentaje = d.fieldByName(QStringLiteral("PorcentajeMerma"));
    // Zero kilos manufactured also means zero sold, so that case ends here and never reaches the
    // division below. The percentage is on a 0 to 100 scale.
    if (kf == vendidos)
        porcentaje.setAsFloat(0);
    else if (kf != 0)
        porcentaje.setAsFloat(Redondear(sinCierre * 100 / kf));

    // Searched on the first row only, then reused through the caller's pointer. Calculated fields
    // are passed over by isData, so NOMBRE1 itself cannot be taken for the source. If no column
    // matches, the search runs again on the next row.
    if (!nombreEmpresa)
        for (int i = 0; i < d.fieldCount() && !nombreEmpresa; ++i)
            if (d.field(i).isData() && d.field(i).origin == kOrigenNombreEmpresa) nombreEmpresa = &d.field(i);
    // Without a matching column NOMBRE1 is left unset rather than filled with the article's name.
    if (nombreEmpresa) d.fieldByName(kNombreEmpresa).setValue(nombreEmpresa->value());
}

Banda cabeceraPagina(const Membrete& membrete = {}) {
    return cabeceraListado(kTitulo, kNombreEmpresa,
                           {{&kArticulo},
                            {&kFecha},
                            {&kLote},
                            {&kAlmacen},
                            {&kFabricado},
                            {&kVendido},
                            {&kPorcentajeMerma},
                            {&kMerma},
                            {&kCerrado}},
                           8, membrete);
}

// The article's code and name over its lots; on the pages the article goes on to it says so.
Banda cabeceraArticulo(const Columna& codigo, double xNombre, double alto) {
    Banda b;
    b.alto = alto;
    b.elementos = {
        TextoDato{
            .rect = celda(codigo, alto), .campo = QStringLiteral("CODIGO"), .estilo = {fuente(9, true)}},
        TextoDato{.rect = {xNombre, 0, kAncho - xNombre, alto},
                  .campo = QStringLiteral("NOMBRE"),
                  .estilo = {fuente(9, true)},
                  .nombre = QStringLiteral("NOMBRE")},
    };
    b.antesDeImprimir = [](BandaImpresa& banda) {
        if (banda.continuacion())
            banda.cambiarTexto(QStringLiteral("NOMBRE"),
                               banda.texto(QStringLiteral("NOMBRE")) + QStringLiteral(" (continuación)"));
    };
    return b;
}

Grupo grupoArticulo() {
    Grupo g;
    g.campo = QStringLiteral("ARTICULO");
    g.cabecera = cabeceraArticulo(kArticulo, kFecha.x, kAltoGrupo);
    g.repetirCabecera = true;
    g.pie.alto = kAltoGrupo;
    g.pie.elementos = {
        Linea{.linea = {kFabricado.x, 0.3, kMerma.x + kMerma.ancho, 0.3}},
        Etiqueta{.rect = celda(kLote, kAltoGrupo),
                 .texto = QStringLiteral("Totales...:"),
                 .estilo = estilo(kLote, 8, true)},
        Suma{.rect = celda(kFabricado, kAltoGrupo),
             .campo = QStringLiteral("KILOSFABRICADOS"),
             .mascara = kKilos,
             .estilo = estilo(kFabricado, 8, true)},
        Suma{.rect = celda(kVendido, kAltoGrupo),
             .campo = QStringLiteral("KilosVendidos"),
             .mascara = kKilos,
             .estilo = estilo(kVendido, 8, true)},
        // A group that manufactured nothing has no percentage: it prints none rather than dividing by 0.
        Expresion{.rect = celda(kPorcentajeMerma, kAltoGrupo),
                  .campos = {QStringLiteral("KilosVendidos"), QStringLiteral("KILOSFABRICADOS")},
                  .valor = [](const Sumas& s) -> std::optional<double> {
                      const double fabricados = s(QStringLiteral("KILOSFABRICADOS"));
                      if (fabricados == 0) return std::nullopt;
                      return 100 - (s(QStringLiteral("KilosVendidos")) * 100 / fabricados);
                  },
                  .mascara = kPorcentaje,
                  .estilo = estilo(kPorcentajeMerma, 8, true)},
        Suma{.rect = celda(kMerma, kAltoGrupo),
             .campo = QStringLiteral("StockSinCierre"),
             .mascara = kKilos,
             .estilo = estilo(kMerma, 8, true)},
    };
    return g;
}

// A lot's own figures print on the first of its warehouses' lines only: a column adds up to its total, on
// paper and in a spreadsheet.
TextoDato unaVezPorLote(TextoDato t) {
    t.unaVezPorClave = true;
    return t;
}

Banda detalle(TkxIBQuery* q) {
    Banda b;
    b.alto = kAltoDetalle;
    b.elementos = {
        dato(kFecha, kAltoDetalle, "FECHAFABRICACION", QStringLiteral("dd/mm/yyyy")),
        dato(kLote, kAltoDetalle, "NUMEROLOTE"),
        dato(kAlmacen, kAltoDetalle, "CODIGOALMACEN"),
        unaVezPorLote(dato(kFabricado, kAltoDetalle, "KILOSFABRICADOS", kKilos)),
        unaVezPorLote(dato(kVendido, kAltoDetalle, "KilosVendidos", kKilos)),
        unaVezPorLote(dato(kPorcentajeMerma, kAltoDetalle, "PorcentajeMerma", kPorcentaje)),
        unaVezPorLote(dato(kMerma, kAltoDetalle, "StockSinCierre", kKilos)),
        dato(kCerrado, kAltoDetalle, "LOTECERRADOSN"),
    };
    b.antesDeImprimir = [q](BandaImpresa& banda) {
        banda.cambiarTexto(QStringLiteral("LOTECERRADOSN"),
                           q->fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() == 1
                               ? QStringLiteral("Si")
                               : QStringLiteral("No"));
        if (q->fieldByName(QStringLiteral("FECHAFABRICACION")).isNull())
            banda.cambiarTexto(QStringLiteral("FECHAFABRICACION"), QString(), TextoPagina::Kind::Date);
    };
    return b;
}

} // namespace

// Starts from LOTESALMACEN, so there is one row per lot and warehouse, and a lot with no warehouse
// record is not listed. The WHERE needs an article and a company, so of the outer joins only the
// one to ALMACENES can leave nulls. E.NOMBRE must stay a plain column of EMPRESAS, because
// calcularLote recognises it by its origin.
QStringList TFormListadoLotes::SQLBase() {
    return {
        QStringLiteral("SELECT"),
        QStringLiteral("L.IDLOTES,"),
        QStringLiteral("L.NUMEROLOTE,"),
        QStringLiteral("L.OBSERVACIONES,"),
        QStringLiteral("L.DISPONIBLE,"),
        QStringLiteral("L.FECHACADUCIDAD,"),
        QStringLiteral("L.ARTICULO,"),
        QStringLiteral("L.CODIGOBARRAS,"),
        QStringLiteral("L.KILOSFABRICADOS,"),
        QStringLiteral("L.KILOSFINALESMERMA,"),
        QStringLiteral("L.KILOSMERMAENVASADO,"),
        QStringLiteral("L.FECHAFABRICACION,"),
        QStringLiteral("L.FECHACIERRELOTE,"),
        QStringLiteral("L.PORCENTAJEMERMAENVASADO,"),
        QStringLiteral("L.PORCENTAJEMERMAFINAL,"),
        QStringLiteral("L.USUARIOCREACION,"),
        QStringLiteral("L.USUARIOCIERRE,"),
        QStringLiteral("L.LOTECERRADOSN,"),
        QStringLiteral("L.PERCHASFABRICADAS,"),
        QStringLiteral("A.CODIGO,"),
        QStringLiteral("A.NOMBRE,"),
        QStringLiteral("A.DOBLESTOCK,"),
        QStringLiteral("A.GRUPOEMPRESAS,"),
        QStringLiteral("LA.ALMACEN,"),
        QStringLiteral("LA.CANTIDADSTOCK1,"),
        QStringLiteral("LA.CANTIDADSTOCK2,"),
        QStringLiteral("LA.ESTANTERIA,"),
        QStringLiteral("AL.CODIGO AS CODIGOALMACEN,"),
        QStringLiteral("AL.NOMBRE AS NOMBREALMACEN,"),
        QStringLiteral("E.LOGOTIPO,"),
        QStringLiteral("E.NOMBRE"),
        QStringLiteral("FROM LOTESALMACEN LA"),
        QStringLiteral("LEFT OUTER JOIN LOTES L"),
        QStringLiteral("ON (LA.LOTE = L.IDLOTES)"),
        QStringLiteral("LEFT OUTER JOIN ARTICULOS A"),
        QStringLiteral("ON (L.ARTICULO = A.IDARTICULOS)"),
        QStringLiteral("LEFT OUTER JOIN ALMACENES AL"),
        QStringLiteral("ON (LA.ALMACEN = AL.IDALMACENES)"),
        QStringLiteral("LEFT OUTER JOIN GRUPOSEMPRESAS GE"),
        QStringLiteral("ON (A.GRUPOEMPRESAS = GE.IDGRUPOSEMPRESAS)"),
        QStringLiteral("LEFT OUTER JOIN EMPRESAS E"),
        QStringLiteral("ON (GE.IDGRUPOSEMPRESAS = E.GRUPOEMPRESAS)"),
        QStringLiteral("WHERE (A.GRUPOEMPRESAS = :IdGrupoEmpresas) AND (E.IDEMPRESAS = :IdEmpresas)"),
        QStringLiteral("ORDER BY A.CODIGO, L.FECHAFABRICACION, L.NUMEROLOTE;"),
    };
}

TFormListadoLotes::TFormListadoLotes(const ConexionModulo& modulo) : consulta_(modulo.Consulta(SQLBase())) {
    qLotes = consulta_.get();
    qLotes->setObjectName(QStringLiteral("qLotes"));
    // The layout reads the lots once, first to last; the preview keeps the pages, not the rows.
    qLotes->unidirectional = true;
    for (const char* c : {"StockSinCierre", "KilosVendidos", "PorcentajeMerma"})
        qLotes->addField(QString::fromLatin1(c), db::FieldType::Float, 0, db::FieldKind::Calculated);
    qLotes->addField(kNombreEmpresa, db::FieldType::String, 50, db::FieldKind::Calculated);
    // The fields may be made anew by each opening: the company name's column is looked for again then.
    qLotes->beforeOpen = [this](db::DataSet&) { nombreEmpresa_ = nullptr; };
    qLotes->onCalcFields = [this](db::DataSet& d) { calcularLote(d, nombreEmpresa_); };

    informe_.titulo = kTitulo;
    informe_.cabeceraPagina = cabeceraPagina();
    informe_.grupos.push_back(grupoArticulo());
    informe_.detalle = detalle(qLotes);
    // A lot's figures are its own, whatever warehouses hold it: the totals count each lot once.
    informe_.sumarUnaVezPor = QStringLiteral("IDLOTES");
}

TFormListadoLotes::~TFormListadoLotes() = default;

const report::Informe& TFormListadoLotes::informe() const {
    return informe_;
}

void TFormListadoLotes::setMembrete(const listados::Membrete& membrete) {
    informe_.cabeceraPagina = cabeceraPagina(membrete);
}
