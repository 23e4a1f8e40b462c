#pragma once

#include "GridColumn.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <exception>
#include <functional>
#include <vector>

namespace db {
class DataSet;
class DataSource;
class Field;
} // namespace db

namespace ui {

class GridModel;
class GridDelegate;
class GridHeader;
class GridFooter;
class GridLayoutFile;

enum class GridOption : unsigned {
    Editing = 0x1,
    Titles = 0x2,
    Indicator = 0x4,
    ColumnResize = 0x8,
    ColLines = 0x10,
    RowLines = 0x20,
    Tabs = 0x40,
    RowSelect = 0x80,
    AlwaysShowSelection = 0x100,
    ConfirmDelete = 0x200,
    CancelOnExit = 0x400,
    WordWrap = 0x800,
    ShowFooter = 0x1000,
    Footer3DCells = 0x2000,
    EnterToTab = 0x4000, // Enter moves like Tab
    AllowInsert = 0x8000,
    AllowDelete = 0x10000,
};
Q_DECLARE_FLAGS(GridOptions, GridOption)

// The data grid every list of the module is shown in: a view over a dataset through a data source. Rows are
// read from the dataset on demand (valueAt), so a long result is never copied or fetched whole; the current
// row is always the dataset's current record, in both directions.
//
// Columns come from the column list (see GridColumn): change selected() and call applySelected(). A grid
// whose list was never set shows the dataset's visible fields.
//
// The grid coordinates its parts: GridModel (the rows and the data link), GridDelegate (cells and in-place
// editors), GridHeader (the titles and their look), GridFooter and GridLayoutFile (the stored column list).
// It keeps the column list, the current cell, and the key, mouse and focus rules.
//
// Keys follow a fixed order: the form's onKeyDown handler first (it can consume the key by setting it to
// 0), then the grid's own navigation. Subclasses change that order by overriding keyDown().
class DataGrid : public QTableView {
    Q_OBJECT
public:
    // Builds the widget that edits one cell; parent is the grid's viewport. An editor with a user property
    // (QLineEdit's text, QDateTimeEdit's dateTime...) is filled from and written to the field by the grid;
    // a data-aware editor without one looks after the field itself.
    using EditorFactory = std::function<QWidget*(QWidget* parent, db::Field& field)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- data
    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);
    db::DataSet* dataSet() const;

    // ---- column list
    QStringList& selected() { return selected_; }
    const QStringList& selected() const { return selected_; }
    void setSelected(const QStringList& entries); // replaces the list and applies it
    void applySelected();
    int shownColumnCount() const { return int(columns_.size()); }
    const GridColumn& column(int index) const { return columns_[size_t(index)]; }
    // Index of the shown column of that field (case-insensitive), -1 when none.
    int columnByName(const QString& fieldName) const;
    db::Field* columnField(int index) const;
    int selectedIndex() const { return currentColumn_; }
    void setSelectedIndex(int index);
    db::Field* selectedField() const { return columnField(currentColumn_); }
    QString selectedFieldName() const;

    // ---- per-column control types: "FIELD;CheckBox;checkedValue;uncheckedValue"
    QStringList& controlType() { return controlType_; }
    void setControlType(const QStringList& entries);
    bool isCheckBoxColumn(int index, QString* checkedValue = nullptr,
                          QString* uncheckedValue = nullptr) const;

    // ---- cell editors
    void setColumnEditor(const QString& fieldName, EditorFactory factory);
    // An existing control of the form edits the column: the grid shows it over the cell while editing and
    // hides it again afterwards; the form keeps owning it.
    void setColumnControl(const QString& fieldName, QWidget* control);
    bool cellEditable(int columnIndex) const;
    bool isEditorOpen() const;
    void startEdit(const QString& typedText = {});
    bool commitEdit(); // false when the field refused the text (the editor stays open)
    void cancelEdit();

    // ---- expand button: the column draws a button that shows child below its row
    void setExpandButton(const QString& fieldName, QWidget* child);
    QString expandFieldName() const { return expandField_; }
    int expandedRow() const { return expandedRow_; }
    void expand(int row);
    void collapse();

    // ---- footer
    void setFooterCellText(const QString& fieldName, const QString& text); // ignored for a column not shown
    QString footerCellText(const QString& fieldName) const;
    void clearFooter();
    void updateFooter(); // raises onUpdateFooter

    // ---- options and look
    GridOptions options() const { return options_; }
    void setOptions(GridOptions options);
    void setOption(GridOption option, bool on = true);
    bool testOption(GridOption option) const { return options_.testFlag(option); }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    bool editCalculated() const { return editCalculated_; }
    void setEditCalculated(bool on) { editCalculated_ = on; }
    bool titleButtons() const { return titleButtons_; }
    void setTitleButtons(bool on);
    int rowHeightPercent() const { return rowHeightPercent_; }
    void setRowHeightPercent(int percent);
    int titleLines() const;
    void setTitleLines(int lines);
    QColor titleColor() const;
    void setTitleColor(const QColor& c);
    QFont titleFont() const;
    void setTitleFont(const QFont& f);
    QColor titleFontColor() const;
    void setTitleFontColor(const QColor& c);
    Qt::Alignment titleAlignment() const;
    void setTitleAlignment(Qt::Alignment a);
    QColor alternatingRowColor() const { return alternatingRowColor_; }
    void setAlternatingRowColor(const QColor& c); // invalid: every row in the base colour
    QColor footerColor() const;
    void setFooterColor(const QColor& c);
    int footerHeight() const { return footerHeight_; }
    void setFooterHeight(int pixels);
    int defaultRowHeight() const;

    // ---- layout persistence (the base grid's INI support; the maker's grid decides when it runs)
    struct IniAttributes {
        bool enabled = false;
        QString fileName;
        QString sectionName; // empty: window name followed by grid name
        QString delimiter = QStringLiteral(";;");
        bool unicodeIniFile = false; // kept for the forms' settings; the file is always 8-bit
    } iniAttributes;
    // When set, loading a layout appends the columns the grid had and the file does not name.
    bool checkNewFields = false;
    QString layoutSection() const;
    // Writes the column list into iniAttributes.fileName; false when the file cannot be written.
    bool saveLayout();
    // Replaces the column list by the stored one and applies it; a missing or empty section changes
    // nothing. A malformed line shows "Key Delimiter Not Found" and keeps the columns; false then.
    bool loadLayout();
    int storedLayoutCount() const;

    // ---- events (the dialogs' handlers)
    std::function<void(DataGrid&)> onUpdateFooter;
    // field is the column's field, and its value the current record's: the painted row's value is
    // dataSet()->valueAt(row, field).
    std::function<void(DataGrid&, db::Field& field, int row, bool highlight, QFont& font, QColor& background,
                       QColor& textColor)>
        onCalcCellColors;
    std::function<void(DataGrid&, const QString& fieldName)> onTitleButtonClick;
    std::function<void(DataGrid&)> onRowChanged;
    std::function<void(DataGrid&)> onDblClick;
    std::function<void(DataGrid&)> onEnter;
    std::function<void(DataGrid&)> onExit;
    std::function<void(DataGrid&)> onColEnter;
    std::function<void(DataGrid&)> onColExit;
    std::function<void(DataGrid&, int& key, Qt::KeyboardModifiers modifiers)> onKeyDown; // key := 0 consumes
    std::function<void(DataGrid&, int row)> onBeforeExpand;
    // An editor is being left with its text already in the field: false keeps it open on its cell, with the
    // focus (the form refused the value and told the user why).
    std::function<bool(DataGrid&, db::Field& field)> onEditorExit;
    std::function<void(DataGrid&, int row)> onAfterCollapse;

    // Text of a value as the field shows it, for any row.
    static QString displayText(const db::Field& field, const QVariant& value);

    // Used by the model, the delegate and the editors.
    int currentRow() const;
    bool writeCell(int columnIndex, const QVariant& value, bool asText, QString* error);
    void toggleCheckBox(int columnIndex);

protected:
    // No row to show and none being inserted.
    bool withoutRows() const;
    // Steps the maker's grid wraps with its own rules.
    virtual void keyDown(QKeyEvent& event); // form handler, then gridKeyDown
    virtual void keyPress(QString& text);   // a typed character on its way to the cell
    virtual void columnEnter();
    virtual void columnExit();
    virtual void enterStep(); // the focus came into the grid (from outside it)
    virtual void exitStep();  // the focus left the grid and its editors

    // The form's key handler alone; true when it consumed the key.
    bool formKeyDown(QKeyEvent& event);
    // The grid's own key handling, without the form's handler.
    void gridKeyDown(QKeyEvent& event);
    void selectColumn(int index);
    void showError(const QString& message);
    // The error box for a caught exception; nothing for fb::Abort.
    void showException(std::exception_ptr error);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void closeOpenEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class GridModel;
    friend class GridDelegate;

    // Data link callbacks
    void linkActiveChanged();
    void linkDataSetChanged();
    void linkRecordChanged(db::Field* field);
    void linkScrolled();
    void linkEditingChanged();
    void linkUpdateData();

    // Asks the form whether the editor of column may be left; false when it refused.
    bool editorExitAllowed(int column);
    // A key in an open editor; true when the grid took it (it closes the editor first).
    bool editorKey(QKeyEvent& e, bool defaultEditor);
    void reload();
    void syncCurrent(bool rowChanged);
    void moveToRow(int row);
    void moveRows(int delta);
    void tabForward();
    void tabBackward();
    void leaveGrid(bool forward);
    void appendRow();
    void deleteRow();
    void applyColumnWidths();
    void applyLook();
    void placeFooter();
    void placeExpandChild();
    // Whether pos (in the viewport) lies on the expand button of the cell idx.
    bool isOnExpandButton(const QModelIndex& idx, const QPoint& pos) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void onSectionResized(int section, int size);
    void buildDefaultList();
    GridLayoutFile storedLayout() const;
    int charWidth() const;
    int indicatorWidth() const;
    int visibleRowCount() const;

    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    GridHeader* header_ = nullptr;
    GridFooter* footer_ = nullptr;

    QStringList selected_;
    bool listFromFields_ = true; // the list was never set: it follows the dataset's fields
    std::vector<GridColumn> columns_;
    QStringList controlType_;
    int currentColumn_ = 0;
    int lastRow_ = -1;

    GridOptions options_;
    bool readOnly_ = false;
    bool editCalculated_ = false;
    bool titleButtons_ = false;
    int rowHeightPercent_ = 100;
    QColor alternatingRowColor_;
    int footerHeight_ = 0; // 0: one text line

    QString expandField_;
    QPointer<QWidget> expandChild_;
    int expandedRow_ = -1;

    bool destroying_ = false;
    bool focusInside_ = false;
    bool syncing_ = false;
    bool applyingWidths_ = false;
    bool inFooterUpdate_ = false;
    bool committing_ = false;
    bool fromEditor_ = false; // the key being handled closed an editor on its way
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::GridOptions)
