#include "GridDelegate.h"

#include "DatePicker.h"
#include "Notices.h"
#include "db/DataSet.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <algorithm>

namespace ui {

namespace {

const char* const kDefaultEditorProperty = "brisvaneGridLineEditor";
const char* const kFilledProperty = "brisvaneGridEditorFilled";
const char* const kBorrowedProperty = "brisvaneGridBorrowedControl";

} // namespace

GridDelegate::GridDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

bool GridDelegate::isDefaultEditor(const QWidget* w) {
    return w && w->property(kDefaultEditorProperty).toBool();
}

// ---- editors of the dialogs -------------------------------------------------------------------------------

void GridDelegate::setEditorFactory(const QString& fieldName, DataGrid::EditorFactory factory) {
    // Keys are upper case here and in createEditor's lookup, so field names match in any case; a
    // second registration replaces the first.
    factories_.insert(fieldName.toUpper(), std::move(factory));
}

void GridDelegate::borrowControl(const QString& fieldName, QWidget* control) {
    if (!control) {
        // Null takes the registration away, and the column goes back to the default line edit.
        factories_.remove(fieldName.toUpper());
        return;
    }
    control->hide();
    control->setProperty(kBorrowedProperty, true);
    // The form may delete its control while the grid lives. The guard then turns null, the factory
    // returns nullptr and createEditor builds a line edit instead.
    QPointer<QWidget> guard(control);
    setEditorFactory(fieldName, [guard](QWidget* parent, db::Field&) -> QWidget* {
        if (!guard) return nullptr;
        // Editor geometry is set in viewport coordinates, so the control has to be a child of the
        // viewport.
        if (guard->parentWidget() != parent) guard->setParent(parent);
        // The same widget serves cell after cell, so the mark from the last edit must go, or
        // setEditorData would leave the old cell's value in it.
        guard->setProperty(kFilledProperty, false);
        return guard.data();
    });
}

// ---- drawing
// ------------------------------------------------------------------------------------------------

QRect GridDelegate::expandButtonRect(const QRect& cell) {
    // A cell 20 pixels high gets a 16 pixel button 2 pixels from its top; at 10 pixels high the
    // minimum of 8 applies.
    const int side = std::max(8, cell.height() - 4);
    return QRect(cell.right() - side - 1, cell.top() + (cell.height() - side) / 2, side, side);
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const int col = index.column();
    const bool current = row == grid_.currentRow();
    const bool shown = grid_.focusInside_ || grid_.testOption(GridOption::AlwaysShowSelection);
    const bool highlight =
        current && shown && (grid_.testOption(GridOption::RowSelect) || col == grid_.selectedIndex());

    QFont font = grid_.font();
    QColor back = grid_.alternatingRowColor().isValid() && row % 2 == 1
                      ? grid_.alternatingRowColor()
                      : grid_.palette().color(QPalette::Base);
    QColor text = grid_.palette().color(QPalette::Text);
    if (highlight) {
        back = grid_.palette().color(QPalette::Highlight);
        text = grid_.palette().color(QPalette::HighlightedText);
    }
    db::Field* f = grid_.columnField(col);
    if (f && grid_.onCalcCellColors) {
        try {
            grid_.onCalcCellColors(grid_, *f, row, highlight, font, back, text);
        } catch (...) {
            // Painting cannot report errors; the cell keeps the grid's colours.
        }
    }

    QRect cell = option.rect;
    cell.setHeight(std::min(cell.height(), grid_.defaultRowHeight()));
    p->save();
    p->fillRect(option.rect, back);

    QString checked;
    if (grid_.isCheckBoxColumn(col, &checked)) {
        const QString value = index.data(Qt::DisplayRole).toString().trimmed();
        QStyleOptionButton box;
        const int side = std::min(cell.height() - 4, 14);
        box.rect = QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
        box.state = QStyle::State_Enabled | (value == checked ? QStyle::State_On : QStyle::State_Off);
        box.palette = grid_.palette();
        grid_.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, &grid_);
        p->restore();
        return;
    }

    QRect textRect = cell.adjusted(GridColumn::cellPadding, 0, -GridColumn::cellPadding, 0);
    const QString& expandField = grid_.expandField_;
    if (!expandField.isEmpty() && f && f->fieldName().compare(expandField, Qt::CaseInsensitive) == 0) {
        const QRect button = expandButtonRect(cell);
        textRect.setRight(button.left() - 2);
        QStyleOptionButton b;
        b.rect = button;
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        b.palette = grid_.palette();
        grid_.style()->drawControl(QStyle::CE_PushButtonBevel, &b, p, &grid_);
        p->setPen(grid_.palette().color(QPalette::ButtonText));
        p->drawText(button, Qt::AlignCenter,
                    row == grid_.expandedRow() ? QStringLiteral("-") : QStringLiteral("+"));
    }
    Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    if (!(align & Qt::AlignHorizontal_Mask)) align |= Qt::AlignLeft;
    const QString s = index.data(Qt::DisplayRole).toString();
    // A figure is shown whole, smaller when it must be; only texts are cut with an ellipsis.
    if (f && f->isNumeric()) font = fontToFit(font, s, textRect.width());
    p->setFont(font);
    p->setPen(text);
    if (grid_.testOption(GridOption::WordWrap) && cell.height() > 2 * p->fontMetrics().height())
        p->drawText(textRect, int(align | Qt::TextWordWrap), s);
    else
        p->drawText(textRect, int(align | Qt::AlignVCenter),
                    p->fontMetrics().elidedText(s, Qt::ElideRight, textRect.width()));
    p->restore();
}

// ---- editing --------------------------------------------------------------------------------------------

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    db::Field* f = grid_.columnField(index.column());
    if (!f) return nullptr;
    QWidget* w = nullptr;
    const auto factory = factories_.constFind(f->fieldName().toUpper());
    if (factory != factories_.constEnd() && *factory) w = (*factory)(parent, *f);
    if (!w) w = createDefaultEditor(parent, *f);
    if (auto* picker = qobject_cast<DatePicker*>(w); picker && picker->label().isEmpty())
        picker->setLabel(f->displayLabel());
    // Keys of composite editors arrive at their inner widgets.
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(const_cast<GridDelegate*>(this));
    editor_ = w;
    return w;
}

QLineEdit* GridDelegate::createDefaultEditor(QWidget* parent, const db::Field& f) const {
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    line->setProperty(kDefaultEditorProperty, true);
    line->setAlignment(f.alignment | Qt::AlignVCenter);
    if (f.isText() && f.size() > 0) line->setMaxLength(f.size());
    // The record goes into edit state with the first change, as the row's indicator then shows.
    QObject::connect(line, &QLineEdit::textEdited, &grid_, [this] {
        db::DataSet* ds = grid_.dataSet();
        // Filling the editor with setText does not emit textEdited, so just opening it leaves the
        // record alone; later changes find the dataset in edit state already.
        if (!ds || ds->isEditing()) return;
        try {
            // edit() may throw, and an exception must not travel through Qt's signal delivery.
            ds->edit();
        } catch (...) {
            grid_.showException(std::current_exception());
        }
    });
    return line;
}

void GridDelegate::setEditorData(QWidget* w, const QModelIndex& index) const {
    // Only once: the row's own changes (the edit state starting, calculated fields) must not undo typing.
    if (w->property(kFilledProperty).toBool()) return;
    w->setProperty(kFilledProperty, true);
    db::Field* f = grid_.columnField(index.column());
    if (!f) return;
    if (auto* line = qobject_cast<QLineEdit*>(w); line && isDefaultEditor(w)) {
        line->setText(f->text());
        line->selectAll();
        return;
    }
    const QMetaProperty user = w->metaObject()->userProperty();
    if (!user.isValid()) return;
    // A string property gets the field's text, another type its value, so a date editor receives
    // the value and not its formatted text.
    user.write(w, user.metaType().id() == QMetaType::QString ? QVariant(f->text()) : f->value());
}

void GridDelegate::setModelData(QWidget* w, QAbstractItemModel*, const QModelIndex& index) const {
    QString error;
    // The view's interface returns nothing here, so the reason for a refusal is kept in
    // pendingError_.
    if (!write(w, index.column(), &error)) pendingError_ = error;
}

bool GridDelegate::write(QWidget* w, int column, QString* error) const {
    if (isDefaultEditor(w)) return grid_.writeCell(column, static_cast<QLineEdit*>(w)->text(), true, error);
    // A spin or date editor holds what is typed as text until it interprets it; a day's first digit
    // ("1" of 10 to 19) changes no date yet.
    if (auto* picker = qobject_cast<DatePicker*>(w)) {
        try {
            picker->commitText();
        } catch (const UserError& e) {
            if (error) *error = e.message();
            return false;
        }
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->interpretText();
    const QMetaProperty user = w->metaObject()->userProperty();
    if (!user.isValid()) return true; // a data-aware editor has written its field already
    const QVariant v = user.read(w);
    return grid_.writeCell(column, v, v.typeId() == QMetaType::QString, error);
}

// Starts an edit with a typed character that replaces the old contents. For an editor other than
// the default one typedText must not be empty, because its first character is read.
void GridDelegate::typeInto(QWidget* w, const QString& typedText) {
    if (auto* line = qobject_cast<QLineEdit*>(w); line && isDefaultEditor(w)) {
        line->setText(QString());
        line->insert(typedText);
        // The handler connected in createDefaultEditor puts the dataset into edit state on this
        // signal.
        emit line->textEdited(line->text());
        return;
    }
    // Other editors take the character as if it had been typed into them.
    QWidget* target = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : w;
    if (auto* line = qobject_cast<QLineEdit*>(target)) line->selectAll();
    QKeyEvent typed(QEvent::KeyPress, typedText.at(0).unicode(), Qt::NoModifier, typedText);
    // The key must not come back to the grid through the filter; the filter is put back afterwards on the
    // editor as much as on its inner parts, or the editor's Enter and Tab would never reach the grid again.
    target->removeEventFilter(this);
    // sendEvent returns after the key has been handled, so the filter is off for this one event.
    QCoreApplication::sendEvent(target, &typed);
    target->installEventFilter(this);
}

void GridDelegate::destroyEditor(QWidget* w, const QModelIndex& index) const {
    // A control of the form only goes back into hiding; the form owns it.
    if (w->property(kBorrowedProperty).toBool()) {
        // createEditor installs these filters again at the next opening; until then the control's
        // inner keys must not go to the grid.
        for (QWidget* child : w->findChildren<QWidget*>())
            child->removeEventFilter(const_cast<GridDelegate*>(this));
        w->hide();
        return;
    }
    QStyledItemDelegate::destroyEditor(w, index);
}

void GridDelegate::updateEditorGeometry(QWidget* w, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    QRect r = option.rect;
    // The same limit as in paint keeps the editor over the drawn cell in a taller row.
    r.setHeight(std::min(r.height(), grid_.defaultRowHeight()));
    w->setGeometry(r);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(object);
    // Climbs from the widget that got the event to the editor itself, the viewport's direct child,
    // because the default editor mark sits there.
    QWidget* top = w;
    while (top && top->parentWidget() && top->parentWidget() != grid_.viewport())
        top = top->parentWidget();
    if (event->type() == QEvent::KeyPress && top) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (grid_.editorKey(*key, isDefaultEditor(top))) return true;
        // A typed character passes the grid's key-press step; a changed character is typed instead.
        const QString typed = key->text();
        // Ctrl and Alt combinations are left out, so shortcuts such as Ctrl+C skip the key-press
        // step; Shift is allowed.
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QString replaced = typed;
            grid_.keyPress(replaced);
            if (replaced.isEmpty()) return true;
            if (replaced != typed) {
                QKeyEvent again(QEvent::KeyPress, replaced.at(0).unicode(), key->modifiers(), replaced);
                // Without this the resent key would run through keyPress a second time. Returning
                // true then drops the original, so if a comma was changed to a point, just the
                // point arrives.
                object->removeEventFilter(this);
                QCoreApplication::sendEvent(object, &again);
                object->installEventFilter(this);
                return true;
            }
        }
    }
    // Passing an inner widget on would let the base filter commit and close as if that part were
    // the whole editor.
    if (w != top) return false; // inner widgets: keys only
    if (event->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus for a while does not end the edit.
        QWidget* now = QApplication::focusWidget();
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Returning false keeps the editor open. When focus moves to a widget outside the editor
        // in the same window, the base filter commits and closes it.
        if (!now || now->window() != grid_.window() || reason == Qt::ActiveWindowFocusReason ||
            reason == Qt::PopupFocusReason)
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
