/*
 * Lays out a document from top to bottom, keeping in y_ the height already used on the current
 * page. Each piece first asks sitio for room, which may start a page with its letterhead, then
 * opens a row and writes its items with that row's number. Positions are in millimetres from the
 * margins, and the margins are added when an item is stored. The page numbers are left blank until
 * terminar, when the count is known.
 */
#include "Composicion.h"

#include "ElementoBanda.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>

namespace report {

namespace {

constexpr double kAltoMembrete = 30, kAltoLinea = 4.5, kAltoSeccion = 8, kAltoTitulos = 5.5;
constexpr double kPuntos = 8, kPuntosTitulos = 7.5;
// A heading keeps at least this much of what follows it on its page.
constexpr double kTrasSeccion = 2 * kAltoLinea + kAltoTitulos;

const QColor kTeal(0, 128, 128);
const QColor kPlata(192, 192, 192);
const QColor kGris(90, 90, 90);

// Texts are measured as a printer of fine resolution lays them out: the screen's coarse metrics give
// narrower widths than paper shows.
constexpr double kDpiMedida = 1200;

const QPaintDevice& dispositivoDeMedida() {
    static const QImage imagen = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // The image takes dots per metre: 1200 / 0.0254 rounds to 47244.
        i.setDotsPerMeterX(int(kDpiMedida / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kDpiMedida / 0.0254 + 0.5));
        return i;
    }();
    return imagen;
}

// A composition uses a handful of fonts for thousands of texts: their metrics are made once.
const QFontMetricsF& metricas(const QFont& f) {
    static std::vector<std::pair<QFont, QFontMetricsF>> hechas;
    for (const auto& [fuente, m] : hechas)
        if (fuente == f) return m;
    hechas.emplace_back(f, QFontMetricsF(f, &dispositivoDeMedida()));
    return hechas.back().second;
}

QString recortar(const QString& texto, const QFont& f, double anchoMm) {
    if (texto.isEmpty()) return texto;
    const QFontMetricsF& m = metricas(f);
    // Millimetres become dots of the measuring device: 20 mm / 25.4 * 1200 is about 945 dots.
    const double puntos = anchoMm / 25.4 * kDpiMedida;
    if (m.horizontalAdvance(texto) <= puntos) return texto;
    return m.elidedText(texto, Qt::ElideRight, puntos);
}

} // namespace

Composicion::Composicion(Membrete membrete, QSizeF pagina, QMarginsF margenes)
    : membrete_(std::move(membrete)) {
    doc_.title = membrete_.titulo;
    doc_.pageSize = pagina;
    doc_.margins = margenes;
    // With the default A4 page and 10 mm margins, this leaves 190 mm across and 277 mm down.
    ancho_ = pagina.width() - margenes.left() - margenes.right();
    fondo_ = pagina.height() - margenes.top() - margenes.bottom();
    nuevaPagina();
}

// Records the current page with the row, so call it after sitio: a row opened earlier would belong
// to the page before.
int Composicion::nuevaFila(TipoFila kind) {
    doc_.rows.push_back({kind, int(doc_.pages.size()) - 1});
    return int(doc_.rows.size()) - 1;
}

void Composicion::escribir(const QRectF& rect, const Celda& c, double puntos, Qt::Alignment alineacion,
                           int fila) {
    TextoPagina t;
    t.font = fuente(puntos, c.negrita);
    t.rect = rect.translated(doc_.margins.left(), doc_.margins.top());
    t.text = recortar(c.texto, t.font, rect.width());
    // The whole text is kept beside the cut one only when something was cut.
    if (t.text != c.texto) t.textoCompleto = c.texto;
    t.color = c.color;
    t.alignment = alineacion;
    t.row = fila;
    t.kind = c.kind;
    doc_.pages.back().items.emplace_back(std::move(t));
}

void Composicion::nuevaPagina() {
    // The page has to exist before its heading row, which takes the index of the last page.
    doc_.pages.emplace_back();
    const int fila = nuevaFila(TipoFila::CabeceraPagina);
    Pagina& p = doc_.pages.back();
    const double x0 = doc_.margins.left(), y0 = doc_.margins.top();
    double texto = 0;
    if (!membrete_.logo.isNull()) {
        p.items.emplace_back(ImagenPagina{{x0, y0, 30, 15}, membrete_.logo, fila});
        texto = 34;
    }
    escribir({texto, 0, 100, 6}, {membrete_.empresa, TextoPagina::Kind::Text, true, kTeal}, 11,
             Qt::AlignLeft | Qt::AlignVCenter, fila);
    if (!membrete_.subtitulo.isEmpty())
        escribir({texto, 6, 100, 5}, {membrete_.subtitulo, TextoPagina::Kind::Text, false, kGris}, 8,
                 Qt::AlignLeft | Qt::AlignVCenter, fila);
    escribir({ancho_ - 60, 0, 60, 5}, {QStringLiteral("Fecha  ") + membrete_.fecha, TextoPagina::Kind::Date},
             8, Qt::AlignRight | Qt::AlignVCenter, fila);
    // Written when the page count is known.
    escribir({ancho_ - 60, 5, 60, 5}, {}, 8, Qt::AlignRight | Qt::AlignVCenter, fila);
    // Remembers the blank item just written by page and position rather than by pointer, since
    // both vectors may still grow and move their contents.
    numeros_.emplace_back(doc_.pages.size() - 1, p.items.size() - 1);
    escribir({0, 17, ancho_, 8}, {membrete_.titulo, TextoPagina::Kind::Text, true}, 14, Qt::AlignCenter,
             fila);
    p.items.emplace_back(LineaPagina{{x0, y0 + 27, x0 + ancho_, y0 + 27}, 0.3, Qt::black, fila});
    y_ = kAltoMembrete;
}

// Starts at most one page, and does not check that the piece fits on an empty one. Callers use the
// false result to repeat a table's titles.
bool Composicion::sitio(double alto) {
    if (y_ + alto <= fondo_) return true;
    nuevaPagina();
    return false;
}

// Ten rows with totals take 5.5 + 45 + 5 = 55.5 mm; the extra 0.5 is the gap above the totals.
double Composicion::altoTabla(size_t filas, bool conTotales) {
    return kAltoTitulos + double(filas) * kAltoLinea + (conTotales ? kAltoLinea + 0.5 : 0);
}

void Composicion::seccion(const QString& titulo, double conLoQueSigue) {
    // The gap is left out right under the letterhead, and is lost as well if the heading moves to
    // a new page, because y_ starts again there.
    if (y_ > kAltoMembrete) y_ += 2;
    const double cuerpo = fondo_ - kAltoMembrete;
    // By default this asks for 8 + 14.5 = 22.5 mm. The cap holds the request to the 247 mm body of
    // a default page: a larger one would fit nowhere and would force a new page even from the top
    // of an empty one.
    sitio(kAltoSeccion + std::min(std::max(conLoQueSigue, kTrasSeccion), cuerpo - kAltoSeccion));
    const int fila = nuevaFila(TipoFila::CabeceraGrupo);
    escribir({0, y_, ancho_, kAltoSeccion - 1.5}, {titulo, TextoPagina::Kind::Text, true, kTeal}, 10.5,
             Qt::AlignLeft | Qt::AlignBottom, fila);
    const double x0 = doc_.margins.left(), y = doc_.margins.top() + y_ + kAltoSeccion - 1;
    doc_.pages.back().items.emplace_back(LineaPagina{{x0, y, x0 + ancho_, y}, 0.25, kTeal, fila});
    y_ += kAltoSeccion;
}

void Composicion::campos(const std::vector<std::pair<QString, Celda>>& pares, int porLinea) {
    // At least one pair per line, or the division would fail and the loop would not advance.
    const size_t n = size_t(std::max(porLinea, 1));
    // With two pairs a line on a 190 mm width, each gets 95 mm: 46 for the label, 47 for the value
    // and 2 of gap.
    const double etiqueta = 46, parte = ancho_ / double(n), valor = parte - etiqueta - 2;
    for (size_t i = 0; i < pares.size(); i += n) {
        sitio(kAltoLinea);
        const int fila = nuevaFila(TipoFila::Detalle);
        for (size_t j = i; j < std::min(i + n, pares.size()); ++j) {
            const double x = double(j - i) * parte;
            escribir({x, y_, etiqueta, kAltoLinea},
                     {pares[j].first + u':', TextoPagina::Kind::Text, true, kGris}, kPuntos,
                     Qt::AlignLeft | Qt::AlignVCenter, fila);
            escribir({x + etiqueta, y_, valor, kAltoLinea}, pares[j].second, kPuntos,
                     Qt::AlignLeft | Qt::AlignVCenter, fila);
        }
        y_ += kAltoLinea;
    }
}

// Does not ask for room itself; the caller has already done so. The shading goes in before the
// titles, so they follow it in the page's items.
void Composicion::titulosTabla(const std::vector<ColumnaTabla>& columnas) {
    const int fila = nuevaFila(TipoFila::CabeceraGrupo);
    double ancho = 0;
    for (const ColumnaTabla& c : columnas)
        ancho += c.ancho;
    doc_.pages.back().items.emplace_back(RectanguloPagina{
        {doc_.margins.left(), doc_.margins.top() + y_, std::min(ancho, ancho_), kAltoTitulos}, kPlata, fila});
    double x = 0;
    for (const ColumnaTabla& c : columnas) {
        escribir({x + 0.8, y_, c.ancho - 1.6, kAltoTitulos}, {c.titulo, TextoPagina::Kind::Text, true},
                 kPuntosTitulos, c.alineacion, fila);
        x += c.ancho;
    }
    y_ += kAltoTitulos;
}

void Composicion::filaTabla(const std::vector<ColumnaTabla>& columnas, const std::vector<Celda>& celdas,
                            TipoFila kind) {
    const int fila = nuevaFila(kind);
    double x = 0;
    // The shorter list decides: a row with fewer cells leaves its last columns blank, and cells
    // beyond the columns are not printed.
    for (size_t i = 0; i < columnas.size() && i < celdas.size(); ++i) {
        escribir({x + 0.8, y_, columnas[i].ancho - 1.6, kAltoLinea}, celdas[i], kPuntos,
                 columnas[i].alineacion, fila);
        x += columnas[i].ancho;
    }
    y_ += kAltoLinea;
}

void Composicion::tabla(const std::vector<ColumnaTabla>& columnas,
                        const std::vector<std::vector<Celda>>& filas, const std::vector<Celda>& totales) {
    const double entera = altoTabla(filas.size(), !totales.empty());
    // A table that fits in one page body asks for its full height: without totals, up to 53 rows
    // on a default page (244 mm of 247). A longer one starts here if its titles and one row fit,
    // and is split in the loop below.
    sitio(entera <= fondo_ - kAltoMembrete ? entera : kAltoTitulos + kAltoLinea);
    titulosTabla(columnas);
    for (const std::vector<Celda>& f : filas) {
        if (!sitio(kAltoLinea)) titulosTabla(columnas);
        filaTabla(columnas, f, TipoFila::Detalle);
    }
    if (totales.empty()) return;
    if (!sitio(kAltoLinea + 1)) titulosTabla(columnas);
    y_ += 0.5;
    double ancho = 0;
    for (const ColumnaTabla& c : columnas)
        ancho += c.ancho;
    std::vector<Celda> enNegrita = totales;
    for (Celda& c : enNegrita)
        c.negrita = true;
    filaTabla(columnas, enNegrita, TipoFila::PieGrupo);
    // filaTabla has already moved y_ down, so going back one line puts the rule on the upper edge
    // of the totals, and the last row is theirs.
    const double x0 = doc_.margins.left(), y = doc_.margins.top() + y_ - kAltoLinea;
    doc_.pages.back().items.emplace_back(
        LineaPagina{{x0, y, x0 + std::min(ancho, ancho_), y}, 0.2, Qt::black, int(doc_.rows.size()) - 1});
}

void Composicion::texto(const Celda& celda) {
    sitio(kAltoLinea);
    escribir({0, y_, ancho_, kAltoLinea}, celda, kPuntos, Qt::AlignLeft | Qt::AlignVCenter,
             nuevaFila(TipoFila::Detalle));
    y_ += kAltoLinea;
}

void Composicion::espacio(double mm) {
    // A gap that does not fit is dropped rather than starting a page.
    if (y_ + mm <= fondo_) y_ += mm;
}

// Moves the document out, so it has to be the last call on a composition.
Documento Composicion::terminar() {
    const int total = int(doc_.pages.size());
    for (const auto& [pagina, item] : numeros_) {
        auto& t = std::get<TextoPagina>(doc_.pages[pagina].items[item]);
        t.text = QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(total);
    }
    numeros_.clear();
    return std::move(doc_);
}

} // namespace report
