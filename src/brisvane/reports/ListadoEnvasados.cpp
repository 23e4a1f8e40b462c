#include "ListadoEnvasados.h"

#include "app/ConexionModulo.h"
#include "kx/data/kxIBQuery.h"
#include "ui/Colors.h"

using namespace report;

namespace {

const QString kTitulo = QStringLiteral("LISTADO LOTES ENVASADOS");
const QString kCantidad = QStringLiteral("#,##0.00");

// Millimetres within the 190 mm between the margins.
constexpr double kAncho = 190;
constexpr double kAltoCabecera = 31, kAltoTitulos = 6, kAltoDetalle = 4.5;

struct Columna {
    const char* titulo;
    double x, ancho;
    Qt::Alignment alineacion;
};
constexpr Qt::Alignment kIzquierda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
const Columna kFecha{"F. Envasado", 0, 19, kIzquierda};
// The article's code, then its name, under one title.
const Columna kArticulo{"Artículo", 20, 20, kIzquierda};
const Columna kNombre{"", 40, 40, kIzquierda};
const Columna kLote{"Lote", 81, 22, kIzquierda};
const Columna kPerchas{"Perchas", 103, 14, kDerecha};
const Columna kKilos{"Kilos Pesados", 117, 21, kDerecha};
const Columna kPorcentaje{"% Merma", 138, 15, kDerecha};
const Columna kMerma{"Merma", 153, 15, kDerecha};
const Columna kSecadero{"Secadero", 171, 19, kIzquierda};

Estilo estilo(const Columna& c, double puntos = 8, bool negrita = false) {
    return {fuente(puntos, negrita), Qt::black, c.alineacion};
}

Banda cabeceraPagina() {
    const QColor teal = ui::colorFromBGR(0x00808000);
    Banda b;
    b.alto = kAltoCabecera;
    b.reglaInferior = true;
    b.elementos = {
        Imagen{.rect = {0, 0, 30, 15}, .campo = QStringLiteral("LOGOTIPO")},
        TextoDato{.rect = {34, 0, 100, 6},
                  .campo = QStringLiteral("NOMBREEMPRESA"),
                  .estilo = {fuente(10, true), teal}},
        Etiqueta{.rect = {140, 0, 13, 5}, .texto = QStringLiteral("Fecha"), .estilo = {fuente(8), teal}},
        DatoSistema{.rect = {153, 0, 37, 5},
                    .tipo = DatoSistema::Tipo::FechaHora,
                    .mascara = QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                    .estilo = {fuente(8), teal}},
        Etiqueta{.rect = {140, 5, 13, 5}, .texto = QStringLiteral("Página"), .estilo = {fuente(8)}},
        DatoSistema{.rect = {153, 5, 20, 5}, .tipo = DatoSistema::Tipo::NumeroPagina, .estilo = {fuente(8)}},
        Etiqueta{.rect = {30, 15, 130, 8},
                 .texto = kTitulo,
                 .estilo = {fuente(14, true), Qt::black, Qt::AlignCenter}},
        Rectangulo{.rect = {0, kAltoCabecera - kAltoTitulos - 0.5, kAncho, kAltoTitulos},
                   .relleno = ui::colorFromBGR(0x00C0C0C0)},
    };
    // Eight titles over narrow columns: a point smaller than the lines, so that none runs into the next.
    for (const Columna* c :
         {&kFecha, &kArticulo, &kLote, &kPerchas, &kKilos, &kPorcentaje, &kMerma, &kSecadero}) {
        // The article's title spans its code and its name.
        const double ancho = c == &kArticulo ? kArticulo.ancho + kNombre.ancho : c->ancho;
        b.elementos.push_back(
            Etiqueta{.rect = {c->x, kAltoCabecera - kAltoTitulos - 0.5, ancho, kAltoTitulos},
                     .texto = QString::fromUtf8(c->titulo),
                     .estilo = estilo(*c, 7, true)});
    }
    return b;
}

Banda detalle() {
    Banda b;
    b.alto = kAltoDetalle;
    const auto dato = [](const Columna& c, const char* campo, const QString& mascara = {}) {
        return TextoDato{.rect = {c.x, 0, c.ancho, kAltoDetalle},
                         .campo = QString::fromLatin1(campo),
                         .mascara = mascara,
                         .estilo = estilo(c),
                         .nombre = QString::fromLatin1(campo)};
    };
    b.elementos = {
        dato(kFecha, "FECHAENVASADO", QStringLiteral("dd/mm/yyyy")),
        dato(kArticulo, "CODIGO"),
        dato(kNombre, "NOMBRE"),
        dato(kLote, "NUMEROLOTE"),
        dato(kPerchas, "PERCHAS", kCantidad),
        dato(kKilos, "KILOSPESADOS", kCantidad),
        dato(kPorcentaje, "PORCENTAJEMERMAENVASADO", QStringLiteral("#,##0.00%")),
        dato(kMerma, "KILOSMERMAENVASADO", kCantidad),
        dato(kSecadero, "SECADERO"),
    };
    return b;
}

} // namespace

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

    informe_.titulo = kTitulo;
    informe_.cabeceraPagina = cabeceraPagina();
    informe_.detalle = detalle();
}

TFormListadoEnvasados::~TFormListadoEnvasados() = default;

const report::Informe& TFormListadoEnvasados::informe() const {
    return informe_;
}
