/*
 * Feeds the view from the dataset behind the link, while the grid supplies the columns and their
 * editability. The shared state is rows_, the number of rows the view has been told about: reach
 * raises it as records are loaded and reload sets it afresh. Cell text runs from data through
 * value to displayText. Dataset notifications are passed straight on to the grid.
 */
#include "GridModel.h"

#include "Grid.h"
#include "sys/Mask.h"
#include "sys/Number.h"

#include <algorithm>

namespace ui {

namespace {
// Rows asked from the dataset at a time when the view scrolls past the end of what it holds.
constexpr int kFetchBatch = 128;
} // namespace

GridModel::GridModel(DataGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

// A table's cells have no children, so a valid parent has no rows.
int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.shownColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    db::DataSet* ds = dataSet();
    if (!index.isValid() || !ds || !ds->active()) return {};
    db::Field* f = grid_.columnField(index.column());
    if (!f) return {};
    try {
        return value(*ds, *f, index.row(), role);
    } catch (...) {
        // The view asks while painting, where an error cannot be shown; the cell stays empty.
        return {};
    }
}

QVariant GridModel::value(db::DataSet& ds, db::Field& f, int row, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        // The current record goes through the field so that its own text handler and the edit buffer count.
        if (row == ds.recNo()) return f.displayText();
        return displayText(f, ds.valueAt(row, f));
    case Qt::EditRole:
        // The current row edits the field's text() rather than its displayText(); other rows give
        // the same text for both roles.
        if (row == ds.recNo()) return f.text();
        return displayText(f, ds.valueAt(row, f));
    case Qt::TextAlignmentRole:
        return int(f.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= grid_.shownColumnCount()) return {};
        // The title falls back from the column's own to the field's label, then to the bare field
        // name.
        const GridColumn& c = grid_.column(section);
        if (!c.title.isEmpty()) return c.displayTitle();
        if (db::Field* f = grid_.columnField(section)) return f->displayLabel();
        return c.fieldName;
    }
    db::DataSet* ds = dataSet();
    // Only the current record's row carries a mark in the vertical header.
    if (!ds || section != ds->recNo()) return QString();
    return indicatorText(ds->state());
}

QString GridModel::indicatorText(db::DataSetState state) {
    switch (state) {
    case db::DataSetState::Insert:
        return QStringLiteral("*");
    case db::DataSetState::Edit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("\u25B6");
    }
}

// An invalid value gives empty text. A display format wins over the type's default for numbers and
// dates; the other types ignore it.
QString GridModel::displayText(const db::Field& f, const QVariant& v) {
    if (!v.isValid()) return {};
    using T = db::FieldType;
    const T type = f.dataType();
    if (f.isNumeric()) {
        if (!f.displayFormat.isEmpty()) return sysx::formatFloat(f.displayFormat, v.toDouble());
        if (type == T::Float || type == T::Currency || type == T::BCD)
            return sysx::shortestText(v.toDouble());
        return v.toString();
    }
    if (type == T::Date || type == T::Time || type == T::DateTime) {
        // A bare date gets midnight and a bare time a fixed day, so one QDateTime serves all three
        // types below.
        QDateTime dt = v.typeId() == QMetaType::QDate   ? QDateTime(v.toDate(), QTime(0, 0))
                       : v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime())
                                                        : v.toDateTime();
        if (!f.displayFormat.isEmpty()) return sysx::formatDateTime(f.displayFormat, dt);
        if (type == T::Time) return sysx::formatTime(dt.time());
        QString s = sysx::formatDateTime(QStringLiteral("dd/mm/yyyy"), dt);
        // Midnight counts as no time: 5 March 2024 at 00:00 shows just 05/03/2024, while at 14:30
        // the time follows after a space.
        if (type == T::DateTime && dt.time() != QTime(0, 0)) s += u' ' + sysx::formatTime(dt.time());
        return s;
    }
    if (type == T::Boolean) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Latin-1 maps each byte to one character, so the conversion cannot fail on arbitrary bytes.
    if (type == T::Blob || type == T::Graphic) return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_.cellEditable(index.column())) fl |= Qt::ItemIsEditable;
    return fl;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    db::DataSet* ds = dataSet();
    if (parent.isValid() || !ds || !ds->active()) return false;
    // Rows count from 0, so rows_ is also the index of the first row not yet in the model. Records
    // already loaded settle the answer without asking for another.
    return ds->loadedRecordCount() > rows_ || ds->hasRecord(rows_);
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    // Starting from 0 rows this asks for index 127, and from 128 rows for index 255.
    reach(rows_ + kFetchBatch - 1);
}

void GridModel::reach(int index) {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active()) return;
    // Called so that the dataset loads up to index; the result is ignored because the count below
    // tells how far it got.
    ds->hasRecord(index);
    const int have = ds->loadedRecordCount();
    if (have <= rows_) return;
    // The range is inclusive: going from 128 to 200 rows announces 128 to 199. The view must hear
    // of it before rows_ changes. This path only adds rows; shrinking needs reload.
    beginInsertRows({}, rows_, have - 1);
    rows_ = have;
    endInsertRows();
}

void GridModel::reload() {
    beginResetModel();
    db::DataSet* ds = dataSet();
    // Changed between the begin and end calls, so the view never sees a new count with old
    // indexes. A closed or absent dataset gives no rows.
    rows_ = ds && ds->active() ? ds->loadedRecordCount() : 0;
    endResetModel();
}

void GridModel::columnsChanged() {
    // The reset makes the view ask again for columns and headers; rows_ is kept.
    beginResetModel();
    endResetModel();
}

void GridModel::rowChanged(int row) {
    // Rows the view has not been given yet need no signal, and without columns there is no last
    // cell to name.
    if (row < 0 || row >= rows_ || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::indicatorChanged(int row) {
    if (row < 0 || row >= rows_) return;
    emit headerDataChanged(Qt::Vertical, row, row);
}

void GridModel::activeChanged() {
    grid_.linkActiveChanged();
}
void GridModel::dataSetChanged() {
    grid_.linkDataSetChanged();
}
void GridModel::recordChanged(db::Field* field) {
    grid_.linkRecordChanged(field);
}
void GridModel::dataSetScrolled() {
    grid_.linkScrolled();
}
void GridModel::editingChanged() {
    grid_.linkEditingChanged();
}
void GridModel::updateData() {
    grid_.linkUpdateData();
}

} // namespace ui
