/*
 * Lays out a document from top to bottom, with y_ holding the millimetres already used below the
 * top margin of the current page. Rows take one path: pieza wraps a cell's text, alto measures the
 * row, sitio starts a page if it does not fit, and escribirFila writes it and moves y_ down. The
 * measuring has to come before the writing, because escribirFila does not look for the end of the
 * page. Page items carry the index of their row in doc_.rows, so a row is created before, or right
 * after, the items that name it. terminar fills in the page numbers and gives the document away,
 * which ends the object's use.
 */
#include "Composicion.h"

#include "ElementoBanda.h"
#include "PartirTexto.h"

#include <QRegularExpression>
#include <algorithm>

namespace report {

namespace {

// Millimetres. kAltoMembrete is also the value of y_ on a page with nothing under its head, which
// is how seccion knows that it is at the top.
constexpr double kAltoMembrete = 30, kAltoLinea = 4.5, kAltoSeccion = 8, kAltoTitulos = 5.5;
constexpr double kPuntos = 8, kPuntosTitulos = 7.5;
// A heading keeps at least this much of what follows it on its page.
constexpr double kTrasSeccion = 2 * kAltoLinea + kAltoTitulos;

const QColor kTeal(0, 128, 128);
const QColor kPlata(192, 192, 192);
const QColor kGris(90, 90, 90);

// The size, from the one asked down to 6 points, at which a text of the page's frame fits in so many lines.
double ajustado(const QString& texto, double puntos, bool negrita, double anchoMm, int lineas) {
    // Size 6 is returned without being tried, so a result of 6 does not promise that the text
    // fits; the constructor checks the subtitle again for that reason.
    for (; puntos > 6; puntos -= 0.5)
        if (partirTexto(texto, fuente(puntos, negrita), anchoMm).size() <= lineas) break;
    return std::max(puntos, 6.0);
}

// The gap between two lines of one text, close to the font's own line spacing.
double paso(double puntos) {
    // Millimetres from a size in points: 8 points give 3.6 mm, so a text of three lines in a 4.5
    // mm cell takes 4.5 + 2 * 3.6 = 11.7 mm.
    return puntos * 0.45;
}

} // namespace

Composicion::Composicion(Membrete membrete, QSizeF pagina, QMarginsF margenes)
    : membrete_(std::move(membrete)) {
    doc_.title = membrete_.titulo;
    doc_.pageSize = pagina;
    doc_.margins = margenes;
    // The area inside the margins: an A4 page with margins of 10 mm leaves 190 mm of width and 277
    // mm of height.
    ancho_ = pagina.width() - margenes.left() - margenes.right();
    fondo_ = pagina.height() - margenes.top() - margenes.bottom();
    // The head is the same on every page: its sizes and lines are worked out once.
    texto_ = membrete_.logo.isNull() ? 0 : 34;
    // What is left between the logo and the date block: 190 - 62 - 34 = 94 mm with a logo, 128 mm
    // without one. nuevaPagina works out the same width, and the two must agree or the sizes
    // chosen here would not suit the boxes drawn there.
    const double izquierda = ancho_ - 62 - texto_;
    puntosEmpresa_ = ajustado(membrete_.empresa, 11, true, izquierda, 1);
    puntosTitulo_ = ajustado(membrete_.titulo, 14, true, ancho_, 1);
    if (!membrete_.subtitulo.isEmpty()) {
        puntosSubtitulo_ = ajustado(membrete_.subtitulo, 8, false, izquierda, 2);
        lineasSubtitulo_ = partirTexto(membrete_.subtitulo, fuente(puntosSubtitulo_, false), izquierda);
        // What does not fit in two lines even at the smallest size would run into the title.
        if (lineasSubtitulo_.size() > 2) {
            lineasSubtitulo_.resize(2);
            QString& ultima = lineasSubtitulo_.back();
            const QFont f = fuente(puntosSubtitulo_, false);
            // The width is measured with the ellipsis already added, so the line still fits once
            // it is appended; a line cut down to nothing is left with the ellipsis alone.
            while (!ultima.isEmpty() && anchoTexto(ultima + u'…', f) > izquierda)
                ultima.chop(1);
            ultima += u'…';
        }
    }
    // Comes last because the first page's head already uses the widths, sizes and subtitle lines
    // set above.
    nuevaPagina();
}

// Ties the new row to the last page, so when a piece moves to a new page its row must be created
// after sitio, not before.
int Composicion::nuevaFila(TipoFila kind) {
    doc_.rows.push_back({kind, int(doc_.pages.size()) - 1});
    return int(doc_.rows.size()) - 1;
}

// The rectangle is given from the corner of the margins, and they are added here. Lines,
// rectangles and images do not pass through here, so the code that adds them adds the margins
// itself.
void Composicion::escribir(const QRectF& rect, const Celda& c, double puntos, Qt::Alignment alineacion,
                           int fila) {
    TextoPagina t;
    t.font = fuente(puntos, c.negrita);
    t.rect = rect.translated(doc_.margins.left(), doc_.margins.top());
    t.text = c.texto;
    t.color = c.color;
    t.alignment = alineacion;
    t.row = fila;
    t.kind = c.kind;
    doc_.pages.back().items.emplace_back(std::move(t));
}

// Starts a page with its head and puts y_ under it. A repeated section heading or table titles are
// left to the caller, which learns of the new page from sitio.
void Composicion::nuevaPagina() {
    doc_.pages.emplace_back();
    const int fila = nuevaFila(TipoFila::CabeceraPagina);
    // The reference stays good to the end of the method because the calls below add items to this
    // page, not pages to the document.
    Pagina& p = doc_.pages.back();
    const double x0 = doc_.margins.left(), y0 = doc_.margins.top();
    if (!membrete_.logo.isNull()) p.items.emplace_back(ImagenPagina{{x0, y0, 30, 15}, membrete_.logo, fila});
    // The head has a fixed height: a long company or article name is set smaller rather than cut, and the
    // article may take two lines above the title.
    const double izquierda = ancho_ - 62 - texto_;
    escribir({texto_, 0, izquierda, 6}, {membrete_.empresa, TextoPagina::Kind::Text, true, kTeal},
             puntosEmpresa_, Qt::AlignLeft | Qt::AlignVCenter, fila);
    // At 8 points the two lines start at 6 and 9.6 mm, and the second box ends at 14.6, above the
    // title at 17.
    for (qsizetype i = 0; i < lineasSubtitulo_.size(); ++i)
        escribir({texto_, 6 + double(i) * paso(puntosSubtitulo_), izquierda, 5},
                 {lineasSubtitulo_[i], TextoPagina::Kind::Text, false, kGris}, puntosSubtitulo_,
                 Qt::AlignLeft | Qt::AlignVCenter, fila);
    escribir({ancho_ - 60, 0, 60, 5}, {QStringLiteral("Fecha  ") + membrete_.fecha, TextoPagina::Kind::Date},
             8, Qt::AlignRight | Qt::AlignVCenter, fila);
    // Written when the page count is known.
    escribir({ancho_ - 60, 5, 60, 5}, {}, 8, Qt::AlignRight | Qt::AlignVCenter, fila);
    // Must follow the writing of the empty text directly, as it notes the last item. Positions are
    // kept rather than pointers, which would dangle when the vectors grow.
    numeros_.emplace_back(doc_.pages.size() - 1, p.items.size() - 1);
    escribir({0, 17, ancho_, 8}, {membrete_.titulo, TextoPagina::Kind::Text, true}, puntosTitulo_,
             Qt::AlignCenter, fila);
    p.items.emplace_back(LineaPagina{{x0, y0 + 27, x0 + ancho_, y0 + 27}, 0.3, Qt::black, fila});
    y_ = kAltoMembrete;
}

bool Composicion::sitio(double alto) {
    if (y_ + alto <= fondo_) return true;
    nuevaPagina();
    return false;
}

// Ten rows with totals take 5.5 + 45 + 5 = 55.5 mm. Cells that wrap make the real table taller
// than this.
double Composicion::altoTabla(size_t filas, bool conTotales) {
    return kAltoTitulos + double(filas) * kAltoLinea + (conTotales ? kAltoLinea + 0.5 : 0);
}

// The text is wrapped here once, with the font escribir will use, so the height measured and the
// lines printed come from the same split.
Composicion::Pieza Composicion::pieza(double x, double ancho, double alto, const Celda& c, double puntos,
                                      Qt::Alignment alineacion) {
    return {x, ancho, alto, c, puntos, alineacion, partirTexto(c.texto, fuente(puntos, c.negrita), ancho)};
}

// The tallest cell decides the row's height. A cell with no lines counts as one line high, and a
// row with no cells is 0 high.
double Composicion::alto(const Fila& fila) {
    double a = 0;
    for (const Pieza& p : fila)
        a = std::max(a, p.alto + double(std::max<qsizetype>(p.lineas.size() - 1, 0)) * paso(p.puntos));
    return a;
}

void Composicion::escribirFila(const Fila& fila, TipoFila kind) {
    // The first printed line of the row is its own row of the document, and so is each line a wrapped
    // text runs onto, so that the exports of tables keep one line per printed line.
    std::vector<int> filas{nuevaFila(kind)};
    for (const Pieza& p : fila) {
        for (qsizetype i = 0; i < p.lineas.size(); ++i) {
            // Rows are shared by the cells: with cells of one and three lines, the first uses row
            // 0 and the second adds rows 1 and 2, which later cells use again.
            while (size_t(i) >= filas.size())
                filas.push_back(nuevaFila(kind));
            Celda c = p.celda;
            c.texto = p.lineas[i];
            escribir({p.x, y_ + double(i) * paso(p.puntos), p.ancho, p.alto}, c, p.puntos, p.alineacion,
                     filas[size_t(i)]);
            // The last item of the page is the text escribir has just added, so the get finds a
            // TextoPagina.
            if (i == 0 && p.lineas.size() > 1)
                std::get<TextoPagina>(doc_.pages.back().items.back()).textoCompleto = p.celda.texto;
        }
    }
    y_ += alto(fila);
}

void Composicion::seccion(const QString& titulo, double conLoQueSigue) {
    if (y_ > kAltoMembrete) y_ += 2;
    // The most a page can hold under its head, 277 - 30 = 247 mm on the default page. Capping the
    // request at it means a heading followed by something longer than a page asks for one empty
    // page; with nothing asked, it needs 8 + 14.5 = 22.5 mm.
    const double cuerpo = fondo_ - kAltoMembrete;
    sitio(kAltoSeccion + std::min(std::max(conLoQueSigue, kTrasSeccion), cuerpo - kAltoSeccion));
    seccion_ = titulo;
    escribirSeccion(titulo, false);
}

// Does not check for room: seccion has called sitio before, and tabla calls this at the top of a
// new page.
void Composicion::escribirSeccion(const QString& titulo, bool continuacion) {
    const int fila = nuevaFila(TipoFila::CabeceraGrupo);
    doc_.rows.back().continuacion = continuacion;
    escribir({0, y_, ancho_, kAltoSeccion - 1.5}, {titulo, TextoPagina::Kind::Text, true, kTeal},
             ajustado(titulo, 10.5, true, ancho_, 1), Qt::AlignLeft | Qt::AlignBottom, fila);
    const double x0 = doc_.margins.left(), y = doc_.margins.top() + y_ + kAltoSeccion - 1;
    doc_.pages.back().items.emplace_back(LineaPagina{{x0, y, x0 + ancho_, y}, 0.25, kTeal, fila});
    y_ += kAltoSeccion;
}

void Composicion::campos(const std::vector<std::pair<QString, Celda>>& pares, int porLinea) {
    // At least one pair a line, since a step of 0 would divide by zero and never end the loop.
    const size_t n = size_t(std::max(porLinea, 1));
    // With the default 190 mm, two pairs a line leave 95 - 46 - 2 = 47 mm for a value, and one
    // pair leaves 142.
    const double etiqueta = 46, parte = ancho_ / double(n), valor = parte - etiqueta - 2;
    const auto izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    for (size_t i = 0; i < pares.size(); i += n) {
        Fila fila;
        for (size_t j = i; j < std::min(i + n, pares.size()); ++j) {
            const double x = double(j - i) * parte;
            fila.push_back(pieza(x, etiqueta, kAltoLinea,
                                 {pares[j].first + u':', TextoPagina::Kind::Text, true, kGris}, kPuntos,
                                 izquierda));
            fila.push_back(pieza(x + etiqueta, valor, kAltoLinea, pares[j].second, kPuntos, izquierda));
        }
        sitio(alto(fila));
        escribirFila(fila, TipoFila::Detalle);
    }
}

// Keeps 0.8 mm free on both sides of the text, so a column of 20 mm wraps its title at 18.4.
// celdas uses the same inset, which keeps the values under their titles.
Composicion::Fila Composicion::titulos(const std::vector<ColumnaTabla>& columnas) {
    Fila fila;
    double x = 0;
    for (const ColumnaTabla& c : columnas) {
        fila.push_back(pieza(x + 0.8, c.ancho - 1.6, kAltoTitulos, {c.titulo, TextoPagina::Kind::Text, true},
                             kPuntosTitulos, c.alineacion));
        x += c.ancho;
    }
    return fila;
}

Composicion::Fila Composicion::celdas(const std::vector<ColumnaTabla>& columnas,
                                      const std::vector<Celda>& celdas) {
    Fila fila;
    double x = 0;
    // Stops at the shorter of the two lists: missing cells stay blank at the right, and cells
    // beyond the columns are not printed.
    for (size_t i = 0; i < columnas.size() && i < celdas.size(); ++i) {
        fila.push_back(
            pieza(x + 0.8, columnas[i].ancho - 1.6, kAltoLinea, celdas[i], kPuntos, columnas[i].alineacion));
        x += columnas[i].ancho;
    }
    return fila;
}

void Composicion::titulosTabla(const Fila& titulos) {
    double ancho = 0;
    // Ends as the right edge of the last column, as the 0.8 mm inset is added back.
    for (const Pieza& p : titulos)
        ancho = p.x + p.ancho + 0.8;
    // The background goes in ahead of the titles' texts. Its row index is that of the row
    // escribirFila creates next, so no other row may be added between the two.
    doc_.pages.back().items.emplace_back(RectanguloPagina{
        {doc_.margins.left(), doc_.margins.top() + y_, std::min(ancho, ancho_), alto(titulos)},
        kPlata,
        int(doc_.rows.size())});
    escribirFila(titulos, TipoFila::CabeceraGrupo);
}

void Composicion::tabla(const std::vector<ColumnaTabla>& columnas,
                        const std::vector<std::vector<Celda>>& filas, const std::vector<Celda>& totales) {
    const Fila cabecera = titulos(columnas);
    std::vector<Fila> cuerpo;
    // Adds up the real heights, wrapped lines included, to choose below between keeping the table
    // whole and asking room for just the titles and the first row.
    double entera = alto(cabecera);
    for (const std::vector<Celda>& f : filas) {
        cuerpo.push_back(celdas(columnas, f));
        entera += alto(cuerpo.back());
    }
    Fila pie;
    if (!totales.empty()) {
        // Bold is set before the cells are built because it changes the widths, and with them
        // where the text wraps.
        std::vector<Celda> enNegrita = totales;
        for (Celda& c : enNegrita)
            c.negrita = true;
        pie = celdas(columnas, enNegrita);
        entera += alto(pie) + 0.5;
    }
    // A row goes whole onto the page that has room for it; the titles go with the first row.
    sitio(entera <= fondo_ - kAltoMembrete ? entera
                                           : alto(cabecera) + (cuerpo.empty() ? 0 : alto(cuerpo.front())));
    titulosTabla(cabecera);
    // On a page the table goes on to, its section's heading says whose rows they are, then its titles.
    const auto seguir = [&] {
        if (!seccion_.isEmpty()) escribirSeccion(seccion_ + QStringLiteral(" (continuación)"), true);
        titulosTabla(cabecera);
    };
    for (const Fila& f : cuerpo) {
        if (!sitio(alto(f))) seguir();
        escribirFila(f, TipoFila::Detalle);
    }
    if (pie.empty()) return;
    // The extra 0.5 is the gap above the rule, counted here so that the rule and the totals stay
    // on one page.
    if (!sitio(alto(pie) + 0.5)) seguir();
    y_ += 0.5;
    double ancho = 0;
    for (const ColumnaTabla& c : columnas)
        ancho += c.ancho;
    const double x0 = doc_.margins.left(), y = doc_.margins.top() + y_;
    doc_.pages.back().items.emplace_back(
        LineaPagina{{x0, y, x0 + std::min(ancho, ancho_), y}, 0.2, Qt::black, int(doc_.rows.size())});
    escribirFila(pie, TipoFila::PieGrupo);
}

void Composicion::texto(const Celda& celda) {
    const Fila fila{pieza(0, ancho_, kAltoLinea, celda, kPuntos, Qt::AlignLeft | Qt::AlignVCenter)};
    sitio(alto(fila));
    escribirFila(fila, TipoFila::Detalle);
}

void Composicion::espacio(double mm) {
    // A gap that does not fit is dropped instead of starting a page, so no page opens with an
    // empty space.
    if (y_ + mm <= fondo_) y_ += mm;
}

void Composicion::imagen(const QImage& imagen, double alto) {
    sitio(alto);
    const int fila = nuevaFila(TipoFila::Detalle);
    doc_.pages.back().items.emplace_back(
        ImagenPagina{{doc_.margins.left(), doc_.margins.top() + y_, ancho_, alto}, imagen, fila});
    y_ += alto;
}

Documento Composicion::terminar() {
    const int total = int(doc_.pages.size());
    // Both indices were noted by nuevaPagina; pagina counts from 0, so the first of three pages
    // reads "Página 1 de 3".
    for (const auto& [pagina, item] : numeros_) {
        auto& t = std::get<TextoPagina>(doc_.pages[pagina].items[item]);
        t.text = QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(total);
    }
    numeros_.clear();
    // Leaves doc_ moved from, with no page to rely on, so nothing more may be written through this
    // object.
    return std::move(doc_);
}

} // namespace report
