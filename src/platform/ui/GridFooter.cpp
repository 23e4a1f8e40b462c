/*
 * Paints one strip of per-field texts under a grid, with no layout of its own: each paint reads
 * widths, scroll position and visibility from the grid's horizontal header. Texts live in a hash
 * keyed by upper-case field name, so setters and lookups match in any letter case, and paintEvent
 * reaches them through text().
 */
#include "GridFooter.h"

#include "Grid.h"
#include "GridColumn.h"
#include "db/Field.h"

#include <QHeaderView>
#include <QPainter>
#include <qdrawutil.h>

namespace ui {

GridFooter::GridFooter(DataGrid& grid) : QWidget(&grid), grid_(grid) {
    setAutoFillBackground(false);
}

void GridFooter::setText(const QString& fieldName, const QString& text) {
    texts_.insert(fieldName.toUpper(), text);
    update();
}

QString GridFooter::text(const QString& fieldName) const {
    return texts_.value(fieldName.toUpper());
}

void GridFooter::clear() {
    texts_.clear();
    update();
}

void GridFooter::keepTexts(const std::function<bool(const QString&)>& shown) {
    // The predicate receives the upper-case key. erase returns the next iterator, so the loop does
    // not step from a removed entry.
    for (auto it = texts_.begin(); it != texts_.end();)
        it = shown(it.key()) ? std::next(it) : texts_.erase(it);
}

void GridFooter::setColor(const QColor& c) {
    color_ = c;
    update();
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color_.isValid() ? color_ : palette().color(QPalette::Window));
    // Offset from header coordinates to this widget's: a viewport at x 30 and a footer at x 0
    // shift every cell 30 to the right.
    const int dx = grid_.viewport()->geometry().x() - x();
    QHeaderView* h = grid_.horizontalHeader();
    for (int c = 0; c < grid_.shownColumnCount(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QRect r(dx + h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
        if (r.right() < 0 || r.left() > width()) continue;
        if (grid_.testOption(GridOption::Footer3DCells))
            qDrawShadePanel(&p, r, palette(), true, 1, nullptr);
        else {
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        const QString s = text(grid_.column(c).fieldName);
        if (s.isEmpty()) continue;
        db::Field* f = grid_.columnField(c);
        const Qt::Alignment align = (f ? f->alignment : Qt::AlignLeft) | Qt::AlignVCenter;
        p.setPen(palette().color(QPalette::WindowText));
        const QRect caja = r.adjusted(GridColumn::cellPadding, 0, -GridColumn::cellPadding, 0);
        p.setFont(fontToFit(font(), s, caja.width()));
        p.drawText(caja, int(align), s);
    }
}

} // namespace ui
