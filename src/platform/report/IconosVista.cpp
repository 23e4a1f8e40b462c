/*
 * Paints the preview's toolbar icons with QPainter. iconoVista asks pintar for one pixmap per size
 * and mode; pintar scales a transparent square to a 24 × 24 grid, has dibujar draw the picture on
 * it and fades the result for the disabled mode. The drawing code therefore works in grid units
 * and knows nothing of pixels or modes. The helpers change the painter's pen and brush and do not
 * restore them, so whatever is drawn after one must set its own.
 */
#include "IconosVista.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace report {

namespace {

const QColor kTinta(55, 71, 79);
const QColor kAcento(30, 110, 200);
const QColor kRojo(190, 45, 45);

// A closed path for fillPath, which paints the inside only, whatever pen is set.
QPainterPath triangulo(QPointF a, QPointF b, QPointF c) {
    QPainterPath p(a);
    p.lineTo(b);
    p.lineTo(c);
    p.closeSubpath();
    return p;
}

// The glass is centred on (10, 10), and the zoom icons draw their signs around that point. It
// leaves the thick handle pen set.
void lupa(QPainter& p) {
    p.setPen(QPen(kTinta, 2.0));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(QPen(kTinta, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
}

void hoja(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kTinta, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

// Draws on a 24 × 24 grid.
void dibujar(QPainter& p, IconoVista icono) {
    // Shapes painted with a brush get no outline unless a case sets a pen; the rounded square of
    // Guardar depends on it.
    p.setPen(Qt::NoPen);
    switch (icono) {
    case IconoVista::Primera:
        p.fillRect(QRectF(5, 5, 2.5, 14), kTinta);
        p.fillPath(triangulo({19, 5}, {19, 19}, {9, 12}), kTinta);
        break;
    case IconoVista::Anterior:
        p.fillPath(triangulo({16, 5}, {16, 19}, {7, 12}), kTinta);
        break;
    case IconoVista::Siguiente:
        p.fillPath(triangulo({8, 5}, {8, 19}, {17, 12}), kTinta);
        break;
    case IconoVista::Ultima:
        p.fillRect(QRectF(16.5, 5, 2.5, 14), kTinta);
        p.fillPath(triangulo({5, 5}, {5, 19}, {15, 12}), kTinta);
        break;
    case IconoVista::Acercar:
    case IconoVista::Alejar:
        lupa(p);
        p.setPen(QPen(kAcento, 2.0));
        // Both zoom icons share the horizontal stroke, a minus; the vertical one added for Acercar
        // makes it a plus.
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (icono == IconoVista::Acercar) p.drawLine(QPointF(10, 7), QPointF(10, 13));
        break;
    case IconoVista::Buscar:
        lupa(p);
        break;
    case IconoVista::PaginaCompleta:
        hoja(p, QRectF(7.5, 4.5, 9, 15));
        p.setPen(QPen(kAcento, 2.0));
        // Each entry is a corner and the directions pointing inwards from it. For {21, 21, -1, -1}
        // the strokes run from (21, 21) to (17, 21) and to (21, 17), forming a corner bracket.
        for (const auto& [x, y, dx, dy] :
             {std::tuple{3, 3, 1, 1}, {21, 3, -1, 1}, {3, 21, 1, -1}, {21, 21, -1, -1}}) {
            p.drawLine(QPointF(x, y), QPointF(x + 4 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 4 * dy));
        }
        break;
    case IconoVista::AnchoPagina:
        hoja(p, QRectF(5.5, 3.5, 13, 17));
        p.setPen(QPen(kAcento, 2.0));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.setPen(Qt::NoPen);
        p.fillPath(triangulo({2, 12}, {7, 8.5}, {7, 15.5}), kAcento);
        p.fillPath(triangulo({22, 12}, {17, 8.5}, {17, 15.5}), kAcento);
        break;
    case IconoVista::TamanoReal: {
        QFont f(QStringLiteral("Sans"));
        // In grid units, as the painter is scaled: 11 becomes 22 pixels in the 48-pixel icon.
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kTinta);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case IconoVista::BuscarAnterior:
    case IconoVista::BuscarSiguiente: {
        const bool arriba = icono == IconoVista::BuscarAnterior;
        p.setPen(QPen(kTinta, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // y grows downwards, so the upward chevron has its ends at 15 and its tip at 8, and the
        // downward one its ends at 9 and its tip at 16.
        const double y0 = arriba ? 15 : 9, y1 = arriba ? 8 : 16;
        p.drawPolyline(QPolygonF({QPointF(6, y0), QPointF(12, y1), QPointF(18, y0)}));
        break;
    }
    case IconoVista::ConfigurarPagina:
        hoja(p, QRectF(4.5, 2.5, 15, 19));
        p.setPen(QPen(kAcento, 1.2, Qt::DashLine));
        p.drawRect(QRectF(7.5, 5.5, 9, 13));
        break;
    case IconoVista::Imprimir:
        // Painted from back to front: the printer's body covers the foot of this sheet, and the
        // second sheet then covers the body's lower edge.
        hoja(p, QRectF(7.5, 3.5, 9, 6));
        // hoja() left its outline pen set; without this the body would be outlined too.
        p.setPen(Qt::NoPen);
        p.setBrush(kTinta);
        p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
        hoja(p, QRectF(7.5, 14.5, 9, 7));
        p.fillRect(QRectF(17, 11, 2, 1.5), QColor(120, 200, 120));
        break;
    case IconoVista::Guardar:
        p.setBrush(kAcento);
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
        // The order matters: the white area goes over the blue square, and the small blue bar over
        // the white.
        p.fillRect(QRectF(7, 4, 10, 6), Qt::white);
        p.fillRect(QRectF(14, 5, 2, 4), kAcento);
        p.fillRect(QRectF(6.5, 13, 11, 7.5), QColor(225, 235, 245));
        break;
    case IconoVista::Cerrar:
        p.setPen(QPen(kRojo, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
}

QPixmap pintar(IconoVista icono, int lado, QIcon::Mode modo) {
    QPixmap px(lado, lado);
    // A new pixmap's content is undefined, so it must be cleared before drawing.
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // For 48 pixels the factor is 2, for 16 it is about 0.67; stroke widths scale along with the
    // shapes.
    p.scale(lado / 24.0, lado / 24.0);
    dibujar(p, icono);
    if (modo == QIcon::Disabled) {
        // Greyed out the usual way: the picture kept, faded into the toolbar.
        p.resetTransform();
        // DestinationIn keeps the colours already painted and multiplies their opacity by that of
        // the fill: 80 of 255, about 31 %. The fill's black never shows, and transparent pixels
        // stay transparent. The transform is reset first because px.rect() is in pixels, not grid
        // units.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(px.rect(), QColor(0, 0, 0, 80));
    }
    return px;
}

} // namespace

QIcon iconoVista(IconoVista icono) {
    QIcon r;
    // Each size is drawn afresh rather than scaled from another, so edges stay sharp; QIcon picks
    // among the pixmaps by the size and mode asked for.
    for (int lado : {16, 24, 32, 48}) {
        r.addPixmap(pintar(icono, lado, QIcon::Normal), QIcon::Normal);
        r.addPixmap(pintar(icono, lado, QIcon::Disabled), QIcon::Disabled);
    }
    return r;
}

} // namespace report
