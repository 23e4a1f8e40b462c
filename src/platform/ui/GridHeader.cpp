/*
 * Paints each title section itself: background, bevel, then text, with palette colours standing in
 * for invalid ones. The colour and alignment setters repaint at once, while sizeHint derives the
 * row height from the font and line count.
 */
#include "GridHeader.h"

#include <QPainter>
#include <algorithm>

namespace ui {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), font_(parent->font()) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void GridHeader::setColor(const QColor& c) {
    color_ = c;
    viewport()->update();
}

void GridHeader::setFontColor(const QColor& c) {
    fontColor_ = c;
    viewport()->update();
}

void GridHeader::setAlignment(Qt::Alignment a) {
    alignment_ = a;
    viewport()->update();
}

QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    const QFontMetrics fm(font_);
    // Two lines at a line spacing of 15 give 2 * 15 + 6 = 36 pixels; the width stays that of the
    // base hint.
    s.setHeight(std::max(1, lines_) * fm.lineSpacing() + 6);
    return s;
}

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    p->save();
    p->fillRect(rect, color_.isValid() ? color_ : palette().color(QPalette::Button));
    p->setPen(palette().color(QPalette::Light));
    p->drawLine(rect.topLeft(), rect.topRight());
    p->drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn after the light edges, so the dark colour wins at the two corners they share.
    p->setPen(palette().color(QPalette::Dark));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    p->setFont(font_);
    p->setPen(fontColor_.isValid() ? fontColor_ : palette().color(QPalette::ButtonText));
    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    Qt::Alignment align = alignment_;
    // An alignment with only a horizontal part would put the text at the top, so vertical centring
    // is added.
    if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
    p->drawText(rect.adjusted(3, 1, -3, -1), int(align), text);
    p->restore();
}

} // namespace ui
