/*
 * A scrolling viewer that lays the sheets of a document in one vertical column, draws those in
 * view and marks search hits on them. Almost all geometry derives from `zoom_` through `dpi()` and
 * `tamanoPagina()`, so positions are recomputed on demand rather than stored. Zoom changes go
 * through `aplicarZoom`, which sets the scroll ranges before it restores the position. User
 * scrolling arrives in `scrollContentsBy`, which picks the current page by visibility, while
 * scrolls made through `desplazarA` suppress that choice so that their callers decide it.
 */
#include "VistaPaginas.h"

#include "ui/Colors.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kZoomMinimo = 0.1;
constexpr double kZoomMaximo = 8.0;
constexpr double kMmPorPulgada = 25.4;

// The desk the sheets lie on: the grey of the classic report previews.
const QColor& colorFondo() {
    static const QColor c = ui::colorFromBGR(0x808080);
    return c;
}

} // namespace

VistaPaginas::VistaPaginas(QWidget* parent) : QAbstractScrollArea(parent) {
    // Always there, so that fitting the width does not change the width it fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // The paint event must cover every pixel it is asked for, since Qt no longer clears the
    // viewport first; `paintEvent` therefore begins by filling the exposed area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// Must stay in ascending order: `acercar` takes the first step above the current zoom and `alejar`
// searches from the end for the first one below it.
const std::vector<double>& VistaPaginas::escalones() {
    static const std::vector<double> e{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
    return e;
}

// Both pointers are kept, not owned, and must stay valid while the view uses them; a null document
// shows the notice instead of pages. In a fitting mode the zoom is computed afresh, because the
// new page size may differ.
void VistaPaginas::setDocumento(const DocumentoCompacto* documento, BuscadorTexto* buscador) {
    documento_ = documento;
    buscador_ = buscador;
    acierto_.reset();
    actual_ = numeroPaginas() > 0 ? 0 : -1;
    aplicarZoom(ajuste_ == Ajuste::Fijo ? zoom_ : zoomDeAjuste(ajuste_), ajuste_);
    desplazarA(0);
    horizontalScrollBar()->setValue(0);
    // Emitted directly, not through `setActual`, so that listeners hear of the new document even
    // when the page number is the same as before.
    emit paginaCambiada(actual_);
    viewport()->update();
}

// For a document that grows while it is shown: the scroll range is extended and the position left
// alone. The current page changes only from -1 to 0, when the first page arrives.
void VistaPaginas::paginasAnadidas() {
    actualizarBarras();
    if (actual_ < 0 && numeroPaginas() > 0) setActual(0);
    viewport()->update();
}

int VistaPaginas::numeroPaginas() const {
    return documento_ ? documento_->numeroPaginas() : 0;
}

double VistaPaginas::dpi() const {
    return zoom_ * viewport()->logicalDpiY();
}

// Sheet size in whole pixels, at least 1 so that it can be divided by. At zoom 1 on a 96 dpi
// screen, 210 x 297 mm gives 794 x 1123. The same size stands in when there is no document.
QSize VistaPaginas::tamanoPagina() const {
    const QSizeF mm = documento_ ? documento_->formato().pageSize : QSizeF(210.0, 297.0);
    const double f = dpi() / kMmPorPulgada;
    return {std::max(1, qRound(mm.width() * f)), std::max(1, qRound(mm.height() * f))};
}

int VistaPaginas::separacion() const {
    return 12;
}

// Top of a zero-based page in content coordinates, before scrolling. With sheets 1123 high, page 2
// starts at 12 + 2 * 1135 = 2282.
int VistaPaginas::yPagina(int pagina) const {
    return separacion() + pagina * (tamanoPagina().height() + separacion());
}

// Left edge in viewport coordinates: centred when the sheet and its margins fit, otherwise moved
// by the horizontal bar.
int VistaPaginas::xPagina() const {
    const int ancho = tamanoPagina().width() + 2 * separacion();
    if (ancho <= viewport()->width()) return (viewport()->width() - tamanoPagina().width()) / 2;
    return separacion() - horizontalScrollBar()->value();
}

QRect VistaPaginas::rectanguloPagina(int pagina) const {
    return {QPoint(xPagina(), yPagina(pagina) - verticalScrollBar()->value()), tamanoPagina()};
}

void VistaPaginas::actualizarBarras() {
    const QSize pagina = tamanoPagina();
    const int alto = separacion() + numeroPaginas() * (pagina.height() + separacion());
    const int ancho = pagina.width() + 2 * separacion();
    const QSize vista = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, alto - vista.height()));
    verticalScrollBar()->setPageStep(vista.height());
    horizontalScrollBar()->setRange(0, std::max(0, ancho - vista.width()));
    horizontalScrollBar()->setPageStep(vista.width());
}

// The zoom that leaves one gap free on each side. With a viewport 600 high at 96 dpi, a 297 mm
// page fits in height at (600 - 24) / 1122.5 = 0.51. A viewport smaller than the gaps gives a
// negative value, which the clamp raises to the minimum.
double VistaPaginas::zoomDeAjuste(Ajuste ajuste) const {
    const QSizeF mm = documento_ ? documento_->formato().pageSize : QSizeF(210.0, 297.0);
    const double puntosMm = viewport()->logicalDpiY() / kMmPorPulgada;
    const double libre = 2.0 * separacion();
    const double porAncho = (viewport()->width() - libre) / (mm.width() * puntosMm);
    double z = porAncho;
    if (ajuste == Ajuste::PaginaCompleta)
        z = std::min(porAncho, (viewport()->height() - libre) / (mm.height() * puntosMm));
    return std::clamp(z, kZoomMinimo, kZoomMaximo);
}

void VistaPaginas::aplicarZoom(double zoom, Ajuste ajuste) {
    // The part of the current page at the top of the view, and the middle across, stay where they are.
    const int pagina = std::max(actual_, 0);
    const double altoAntes = tamanoPagina().height();
    // A fraction of the sheet's height, so it survives the change of scale. With a sheet 1000 high
    // and the bar at 262, it is (262 - 12) / 1000 = 0.25; at double the zoom the bar goes to 12 +
    // 500 = 512. It must be taken before `zoom_` changes.
    const double dentro = (verticalScrollBar()->value() - yPagina(pagina)) / altoAntes;
    const double anchoAntes = tamanoPagina().width() + 2.0 * separacion();
    const double centro = anchoAntes <= viewport()->width()
                              ? 0.5
                              : (horizontalScrollBar()->value() + viewport()->width() / 2.0) / anchoAntes;

    const bool cambia = !qFuzzyCompare(zoom, zoom_) || ajuste != ajuste_;
    zoom_ = zoom;
    ajuste_ = ajuste;
    actualizarBarras();
    desplazarA(yPagina(pagina) + qRound(dentro * tamanoPagina().height()));
    horizontalScrollBar()->setValue(
        qRound(centro * (tamanoPagina().width() + 2.0 * separacion()) - viewport()->width() / 2.0));
    viewport()->update();
    if (cambia) emit zoomCambiado(zoom_);
}

// Switching to `Fijo` keeps the present zoom and only stops later resizes from refitting it.
void VistaPaginas::setAjuste(Ajuste ajuste) {
    if (ajuste == Ajuste::Fijo)
        ajuste_ = ajuste;
    else
        aplicarZoom(zoomDeAjuste(ajuste), ajuste);
}

void VistaPaginas::setZoom(double zoom) {
    aplicarZoom(std::clamp(zoom, kZoomMinimo, kZoomMaximo), Ajuste::Fijo);
}

// The 0.1 % margin treats a fitted zoom of 0.9999 as 1.0 already, so the next step is 1.25 and not
// an imperceptible move. Past the last step nothing happens.
void VistaPaginas::acercar() {
    for (double e : escalones())
        if (e > zoom_ * 1.001) return setZoom(e);
}

void VistaPaginas::alejar() {
    const auto& e = escalones();
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (*it < zoom_ * 0.999) return setZoom(*it);
}

// `setValue` calls `scrollContentsBy` before it returns, so the flag covers just this scroll and
// keeps it from choosing the current page.
void VistaPaginas::desplazarA(int y) {
    desplazando_ = true;
    verticalScrollBar()->setValue(y);
    desplazando_ = false;
}

void VistaPaginas::setActual(int pagina) {
    if (pagina == actual_) return;
    actual_ = pagina;
    emit paginaCambiada(actual_);
}

void VistaPaginas::irAPagina(int pagina) {
    if (numeroPaginas() == 0) return;
    pagina = std::clamp(pagina, 0, numeroPaginas() - 1);
    // Leaves the gap above the sheet in view. Near the end the bar may stop short of this
    // position, so the page is set explicitly rather than deduced from what is visible.
    desplazarA(yPagina(pagina) - separacion());
    setActual(pagina);
}

// Starts at the page whose slot holds the top of the view and compares visible heights. With
// sheets 1123 high, a view of 800 and the bar at 900, page 0 shows 235 pixels and page 1 shows
// 553, so page 1 wins. A tie keeps the earlier page; -1 means there are no pages.
int VistaPaginas::paginaMasVisible() const {
    const int n = numeroPaginas();
    if (n == 0) return -1;
    const int arriba = verticalScrollBar()->value();
    const int abajo = arriba + viewport()->height();
    const int paso = tamanoPagina().height() + separacion();
    int mejor = std::clamp((arriba - separacion()) / paso, 0, n - 1);
    int visibleMejor = -1;
    for (int p = mejor; p < n && yPagina(p) < abajo; ++p) {
        const int visible =
            std::min(abajo, yPagina(p) + tamanoPagina().height()) - std::max(arriba, yPagina(p));
        if (visible > visibleMejor) {
            visibleMejor = visible;
            mejor = p;
        }
    }
    return mejor;
}

void VistaPaginas::scrollContentsBy(int, int) {
    viewport()->update();
    if (!desplazando_) setActual(paginaMasVisible());
}

void VistaPaginas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A fitting mode follows the new viewport size; a fixed zoom only needs its ranges and
    // position renewed.
    aplicarZoom(ajuste_ == Ajuste::Fijo ? zoom_ : zoomDeAjuste(ajuste_), ajuste_);
}

void VistaPaginas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int giro = event->angleDelta().y();
        if (giro > 0) acercar();
        if (giro < 0) alejar();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void VistaPaginas::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), colorFondo());
    const int n = numeroPaginas();
    if (n == 0) {
        painter.setPen(Qt::white);
        painter.drawText(viewport()->rect(), Qt::AlignCenter, aviso_);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int paso = tamanoPagina().height() + separacion();
    // A page's slot includes the gap below it, so a repaint of the gap alone still starts at the
    // page whose shadow falls there.
    const int primera =
        std::clamp((verticalScrollBar()->value() + event->rect().top() - separacion()) / paso, 0, n - 1);
    for (int p = primera; p < n; ++p) {
        const QRect r = rectanguloPagina(p);
        if (r.top() > event->rect().bottom()) break;
        // A soft shadow under the sheet's right and bottom edges lifts it off the desk.
        for (int s = 4; s >= 1; --s)
            painter.fillRect(r.translated(s, s), QColor(0, 0, 0, 28));
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.translate(r.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), r.size()));
        const auto pagina = documento_->pagina(p);
        dibujarPagina(painter, *pagina, dpi());
        dibujarAciertos(painter, *pagina, p, dpi());
        painter.restore();
    }
}

// The mark in pixels relative to the sheet. Its ends are the widths of the text before the hit and
// up to its end, shifted by the alignment. For right-aligned text 80 wide in a box ending at 300,
// the text starts at 220; a hit between 30 and 50 is marked from 250 to 270.
QRectF VistaPaginas::rectanguloAcierto(const TextoPagina& texto, const Acierto& acierto, double dpi) const {
    // Measured with the font as dibujarPagina scales it, so the mark lies on the drawn letters.
    QFont f = texto.font;
    f.setPointSizeF(texto.font.pointSizeF() * dpi / viewport()->logicalDpiY());
    const QFontMetricsF fm(f, viewport());
    const double e = dpi / kMmPorPulgada;
    const QRectF r(texto.rect.x() * e, texto.rect.y() * e, texto.rect.width() * e, texto.rect.height() * e);
    const double ancho = fm.horizontalAdvance(texto.text);
    const double antes = fm.horizontalAdvance(texto.text.left(acierto.inicio));
    const double hasta = fm.horizontalAdvance(texto.text.left(acierto.inicio + acierto.longitud));
    double x = r.left();
    if (texto.alignment & Qt::AlignRight)
        x = r.right() - ancho;
    else if (texto.alignment & Qt::AlignHCenter)
        x = r.left() + (r.width() - ancho) / 2;
    const double alto = fm.height();
    double y = r.top();
    if (texto.alignment & Qt::AlignBottom)
        y = r.bottom() - alto;
    else if (texto.alignment & Qt::AlignVCenter)
        y = r.top() + (r.height() - alto) / 2;
    // The text is clipped to its box; so is its mark.
    return QRectF(x + antes, y, hasta - antes, alto).intersected(r);
}

void VistaPaginas::dibujarAciertos(QPainter& painter, const Pagina& paginaDibujada, int pagina, double dpi) {
    if (!buscador_ || buscador_->consulta().isEmpty()) return;
    const auto& aciertos = buscador_->aciertos(pagina);
    const auto& items = paginaDibujada.items;
    for (size_t i = 0; i < aciertos.size(); ++i) {
        const bool actual = acierto_ && acierto_->pagina == pagina && acierto_->indice == int(i);
        // `elemento` indexes the items of this same page and must name a text; `std::get` throws
        // for any other kind of item.
        const auto& texto = std::get<TextoPagina>(items[size_t(aciertos[i].elemento)]);
        // Painted over the letters already drawn, so both colours are translucent.
        painter.fillRect(rectanguloAcierto(texto, aciertos[i], dpi),
                         actual ? QColor(255, 120, 0, 130) : QColor(255, 220, 0, 110));
    }
}

void VistaPaginas::setAciertoActual(std::optional<PosicionAcierto> acierto) {
    acierto_ = acierto;
    if (acierto_) mostrarAciertoActual();
    viewport()->update();
}

void VistaPaginas::setAviso(const QString& aviso) {
    aviso_ = aviso;
    if (numeroPaginas() == 0) viewport()->update();
}

void VistaPaginas::aciertosCambiados() {
    viewport()->update();
}

// Scrolls only when the hit is not wholly in view, and then places it a third of the way down so
// that some context shows above. A position outside the pages or hits is ignored.
void VistaPaginas::mostrarAciertoActual() {
    const int p = acierto_->pagina;
    if (p < 0 || p >= numeroPaginas() || !buscador_) return;
    const auto& aciertos = buscador_->aciertos(p);
    if (acierto_->indice < 0 || acierto_->indice >= int(aciertos.size())) return;
    const Acierto& a = aciertos[size_t(acierto_->indice)];
    const auto pagina = documento_->pagina(p);
    const auto& texto = std::get<TextoPagina>(pagina->items[size_t(a.elemento)]);
    const QRectF enPagina = rectanguloAcierto(texto, a, dpi());
    // In the content's coordinates, to compare with what the scroll bars show.
    const double arriba = yPagina(p) + enPagina.top();
    const double abajo = yPagina(p) + enPagina.bottom();
    const int desde = verticalScrollBar()->value();
    if (arriba < desde || abajo > desde + viewport()->height())
        desplazarA(qRound(arriba - viewport()->height() / 3.0));
    // Adding the bar's value cancels the scroll that `xPagina` subtracts; when the sheet fits, the
    // value is 0.
    const double izquierda = xPagina() + horizontalScrollBar()->value() + enPagina.left();
    const double derecha = izquierda + enPagina.width();
    const int desdeX = horizontalScrollBar()->value();
    if (izquierda < desdeX || derecha > desdeX + viewport()->width())
        horizontalScrollBar()->setValue(qRound(izquierda - separacion()));
    // Comes last because the horizontal scroll above may have chosen the most visible page instead
    // of the hit's.
    setActual(p);
}

} // namespace report
