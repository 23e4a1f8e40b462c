#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>
#include <functional>

namespace ui {

class DataGrid;

// Footer row of a data grid, under the rows and aligned with its columns. Its texts are set by field name
// (the dialogs' OnUpdateFooter handlers); the grid places it in the bottom margin of its viewport.
class GridFooter final : public QWidget {
public:
    explicit GridFooter(DataGrid& grid);

    void setText(const QString& fieldName, const QString& text);
    QString text(const QString& fieldName) const;
    void clear();
    // Forgets the texts of the fields for which shown is false.
    void keepTexts(const std::function<bool(const QString& fieldName)>& shown);

    QColor color() const { return color_; } // invalid: the palette's window colour
    void setColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DataGrid& grid_;
    QHash<QString, QString> texts_; // by upper-case field name
    QColor color_;
};

} // namespace ui
