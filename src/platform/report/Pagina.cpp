#include "Pagina.h"

#include <QPainter>
#include <optional>

namespace report {

namespace {

struct Escala {
    double dpmm; // dots per millimetre
    QRectF rect(const QRectF& mm) const {
        return {mm.x() * dpmm, mm.y() * dpmm, mm.width() * dpmm, mm.height() * dpmm};
    }
    QPointF point(const QPointF& mm) const { return mm * dpmm; }
};

} // namespace

void dibujarPagina(QPainter& painter, const Pagina& page, double dpi) {
    const Escala e{dpi / 25.4};
    painter.save();
    // Most texts of a page share their font and colour with the one before: the font is scaled and set,
    // and the pen set, only when they change.
    const QFont* fuente = nullptr;
    std::optional<QColor> color;
    const double escalaFuente = dpi / painter.device()->logicalDpiY();
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextoPagina>(&item)) {
            if (!fuente || (fuente != &t->font && !(*fuente == t->font))) {
                QFont f = t->font;
                // Points are 1/72 inch on paper; a device of any resolution must show the same size.
                f.setPointSizeF(t->font.pointSizeF() * escalaFuente);
                painter.setFont(f);
            }
            fuente = &t->font;
            if (color != t->color) {
                painter.setPen(t->color);
                color = t->color;
            }
            painter.drawText(e.rect(t->rect), int(t->alignment) | Qt::TextSingleLine, t->text);
        } else if (const auto* l = std::get_if<LineaPagina>(&item)) {
            QPen pen(l->color);
            pen.setWidthF(l->width * e.dpmm);
            painter.setPen(pen);
            color.reset();
            painter.drawLine(QLineF(e.point(l->line.p1()), e.point(l->line.p2())));
        } else if (const auto* r = std::get_if<RectanguloPagina>(&item)) {
            painter.fillRect(e.rect(r->rect), r->fill);
        } else if (const auto* i = std::get_if<ImagenPagina>(&item)) {
            painter.drawImage(e.rect(i->rect), i->image);
        }
    }
    painter.restore();
}

} // namespace report
