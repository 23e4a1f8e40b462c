#pragma once

#include "Grid.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <utility>

class QLineEdit;

namespace ui {

// Cells of a data grid: drawing (colours from the dialog, check boxes, expand button) and the in-place
// editors. A column edits with the dialog's editor when it has one, else with a line edit; keys typed into
// an editor reach the grid's navigation first.
class GridDelegate final : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid& grid);

    void setEditorFactory(const QString& fieldName, DataGrid::EditorFactory factory);
    // The control is shown over the cell while editing and hidden again afterwards; the form keeps owning
    // it. A null control takes the column's editor away.
    void borrowControl(const QString& fieldName, QWidget* control);

    // The open editor, null when none.
    QWidget* editor() const { return editor_; }
    void forgetEditor() { editor_ = nullptr; }
    // The field's refusal of the last value written on the editor's own closing; empty when none.
    QString takePendingError() { return std::exchange(pendingError_, QString()); }
    // True for the line edit the grid builds for a column without an editor of its own.
    static bool isDefaultEditor(const QWidget* w);
    // Writes the editor's value into its field; false with the field's message when refused.
    bool write(QWidget* w, int column, QString* error) const;
    // Replaces the editor's text by the character that opened it, as if it had been typed there.
    void typeInto(QWidget* w, const QString& typedText);
    // Where the expand button sits in a cell, for drawing and for hits.
    static QRect expandButtonRect(const QRect& cell);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* w, const QModelIndex& index) const override;
    void setModelData(QWidget* w, QAbstractItemModel*, const QModelIndex& index) const override;
    void destroyEditor(QWidget* w, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* w, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* createDefaultEditor(QWidget* parent, const db::Field& f) const;

    DataGrid& grid_;
    QHash<QString, DataGrid::EditorFactory> factories_; // by upper-case field name
    // Set by the view's const calls that open and close editors.
    mutable QPointer<QWidget> editor_;
    mutable QString pendingError_;
};

} // namespace ui
