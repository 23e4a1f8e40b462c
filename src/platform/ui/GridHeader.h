#pragma once

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <algorithm>

namespace ui {

// Title row of a data grid: the dialogs colour it, give it a font and several lines, and some use the titles
// as buttons (the grid listens to sectionClicked). It keeps the look it draws; the grid's title settings
// are this header's.
class GridHeader final : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent);

    QColor color() const { return color_; } // invalid: the style's button colour
    void setColor(const QColor& c);
    QFont titleFont() const { return font_; }
    void setTitleFont(const QFont& f) { font_ = f; } // the grid re-lays itself out afterwards
    QColor fontColor() const { return fontColor_; }  // invalid: the style's button text colour
    void setFontColor(const QColor& c);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    int lines() const { return lines_; }
    void setLines(int lines) { lines_ = std::max(1, lines); } // the grid re-lays itself out afterwards

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;

private:
    QColor color_;
    QFont font_;
    QColor fontColor_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    int lines_ = 1;
};

} // namespace ui
