#pragma once

#include "db/DataSource.h"

#include <QAbstractTableModel>

namespace ui {

class DataGrid;

// The rows of a grid's dataset as a table model. Rows enter the model as the dataset fetches them: the
// view asks for more as it scrolls to the end, and a jump of the current record (last, locate) brings the
// rows up to it. Nothing here counts or copies the whole dataset.
class GridModel final : public QAbstractTableModel, public db::DataLink {
public:
    explicit GridModel(DataGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Starts again from the rows the dataset holds now (at least up to its current record).
    void reload();
    // Makes rows up to index (inclusive) part of the model when the dataset has them.
    void reach(int index);
    void columnsChanged();
    void rowChanged(int row);
    void indicatorChanged(int row);
    // What the indicator column shows on the current row in each state of the dataset.
    static QString indicatorText(db::DataSetState state);
    // Text of a value as the field shows it, for any row.
    static QString displayText(const db::Field& field, const QVariant& value);

    void activeChanged() override;
    void dataSetChanged() override;
    void recordChanged(db::Field* field) override;
    void dataSetScrolled() override;
    void editingChanged() override;
    void updateData() override;

private:
    QVariant value(db::DataSet& ds, db::Field& f, int row, int role) const;

    DataGrid& grid_;
    int rows_ = 0;
};

} // namespace ui
