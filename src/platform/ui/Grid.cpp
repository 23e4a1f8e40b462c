/*
 * Shows a dataset as a table and turns keys and clicks into moves, edits, inserts and deletes on
 * it. The dataset owns the current row and currentColumn_ the current column; syncCurrent copies
 * both into the view's selection. Requests go to the dataset, and its answers come back through
 * the link methods, which refresh the model and call syncCurrent. Text typed in a cell waits in
 * the delegate's editor until commitEdit writes it, so selectColumn, moveToRow and moveRows commit
 * first and give up their move when that fails. The column list lives twice, as the entries in
 * selected_ and parsed in columns_, and the two must change together.
 */
#include "Grid.h"

#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridLayoutFile.h"
#include "GridModel.h"
#include "Notices.h"
#include "db/DataSource.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>

namespace ui {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    // ShowFooter, RowSelect and EnterToTab start off: there is no footer strip, single cells are
    // selected instead of rows, and Enter opens the editor instead of stepping to the next cell.
    options_ = GridOption::Editing | GridOption::Titles | GridOption::Indicator | GridOption::ColumnResize |
               GridOption::ColLines | GridOption::RowLines | GridOption::Tabs | GridOption::ConfirmDelete |
               GridOption::CancelOnExit | GridOption::AllowInsert | GridOption::AllowDelete;
    // The footer exists before the header and the model are attached, because updateGeometries,
    // which the view may run while they change, uses footer_ directly.
    footer_ = new GridFooter(*this);
    footer_->hide();
    model_ = new GridModel(*this);
    delegate_ = new GridDelegate(*this);
    header_ = new GridHeader(this);
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);

    // The base view opens no editor by itself. Editing begins in startEdit, which checks
    // cellEditable and the current row before it calls edit().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setMinimumSectionSize(4);
    // Sections stay where they are, so a header section number is also an index into columns_. The
    // click and resize handlers below rely on that.
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setStretchLastSection(false);

    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        if (!titleButtons_ || !onTitleButtonClick || section < 0 || section >= shownColumnCount()) return;
        onTitleButtonClick(*this, column(section).fieldName);
    });
    connect(header_, &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { onSectionResized(section, size); });
    // The grid's own focus events say nothing about its editors or an expanded child, so focus is
    // watched for the whole application and onFocusChanged works out whether it is inside.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    applyLook();
}

// Runs for resizes from code as well as from the user. While applyColumnWidths works,
// applyingWidths_ keeps its sizes out of the list; otherwise a column with width 0, meaning "take
// the field's width", would have that default stored as if the user had chosen it.
void DataGrid::onSectionResized(int section, int size) {
    footer_->update();
    if (applyingWidths_ || section < 0 || section >= shownColumnCount()) return;
    // The user's widths become part of the column list, which is what layouts save.
    GridColumn& c = columns_[size_t(section)];
    c.width = GridColumn::widthInChars(size, charWidth());
    // The entry is changed only when it names the same field as the parsed column at that
    // position, so a width cannot land on another field's entry.
    if (section < selected_.size() && GridColumn::parse(selected_[section]).fieldName == c.fieldName)
        GridColumn::setEntryWidth(selected_[section], c.width);
    placeExpandChild();
}

// The flag goes up first, because detaching the data source can call back into the link methods,
// which return at once when they see it. The focus connection is cut so that focus moving during
// destruction does not run the enter and exit handlers.
DataGrid::~DataGrid() {
    destroying_ = true;
    if (qApp) disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    model_->setDataSource(nullptr);
}

// The link forgets a data source that is destroyed before us; the grid asks the link, never a copy.
db::DataSource* DataGrid::dataSource() const {
    return model_->dataSource();
}

db::DataSet* DataGrid::dataSet() const {
    return model_->dataSet();
}

void DataGrid::setDataSource(db::DataSource* source) {
    if (source == dataSource()) return;
    model_->setDataSource(source); // calls activeChanged
}

// Gives -1 without an active dataset. Callers take a negative row as "no record" and must not
// index the model with it.
int DataGrid::currentRow() const {
    db::DataSet* ds = dataSet();
    return ds && ds->active() ? ds->recNo() : -1;
}

// ---- column list ----------------------------------------------------------------------------------------

void DataGrid::setSelected(const QStringList& entries) {
    selected_ = entries;
    applySelected();
}

// Puts selected_ into effect. The columns are parsed first, since the footer, the model and the
// clamp all read columns_. With column 5 current and a new list of three, the clamp gives column
// 2; an empty list gives 0.
void DataGrid::applySelected() {
    // From here on the list is an explicit one, and linkActiveChanged no longer replaces it with
    // the dataset's fields.
    listFromFields_ = false;
    // The open editor belongs to a column of the old list, so it is closed, its text dropped,
    // before the columns change under it.
    if (isEditorOpen()) cancelEdit();
    columns_ = GridColumn::parseList(selected_);
    footer_->keepTexts([this](const QString& fieldName) { return columnByName(fieldName) >= 0; });
    model_->columnsChanged();
    currentColumn_ = std::clamp(currentColumn_, 0, std::max(0, shownColumnCount() - 1));
    collapse();
    applyColumnWidths();
    syncCurrent(false);
    updateFooter();
}

// Fills selected_ only; the caller has to parse it into columns_. It leaves listFromFields_ alone,
// so a default list is built again at the next opening. Without a dataset the list ends up empty.
void DataGrid::buildDefaultList() {
    db::DataSet* ds = dataSet();
    selected_.clear();
    if (!ds) return;
    for (int i = 0; i < ds->fieldCount(); ++i)
        if (const db::Field& f = ds->field(i); f.visible) selected_ << GridColumn::fromField(f).entry();
}

int DataGrid::columnByName(const QString& fieldName) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].isField(fieldName)) return int(i);
    return -1;
}

// Looks the field up by name at each call instead of keeping a pointer. The result is null for a
// closed dataset or an index outside the list, and callers must test it.
db::Field* DataGrid::columnField(int index) const {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || index < 0 || index >= shownColumnCount()) return nullptr;
    return ds->findField(columns_[size_t(index)].fieldName);
}

QString DataGrid::selectedFieldName() const {
    return currentColumn_ >= 0 && currentColumn_ < shownColumnCount() ? column(currentColumn_).fieldName
                                                                      : QString();
}

void DataGrid::setSelectedIndex(int index) {
    selectColumn(index);
}

void DataGrid::setControlType(const QStringList& entries) {
    controlType_ = entries;
    viewport()->update();
}

// An entry reads "field;CheckBox;checked;unchecked". "Paid;CheckBox;Y;N" gives Y and N, and
// "Paid;CheckBox" falls back to True and False. The first match decides, and names are compared
// without regard to case. The output texts are optional and stay untouched when the result is
// false.
bool DataGrid::isCheckBoxColumn(int index, QString* checkedValue, QString* uncheckedValue) const {
    if (index < 0 || index >= shownColumnCount()) return false;
    for (const QString& e : controlType_) {
        const QStringList parts = e.split(u';');
        if (parts.size() < 2 || parts[0].trimmed().compare(column(index).fieldName, Qt::CaseInsensitive) != 0)
            continue;
        if (parts[1].trimmed().compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) != 0) continue;
        if (checkedValue) *checkedValue = parts.value(2, QStringLiteral("True")).trimmed();
        if (uncheckedValue) *uncheckedValue = parts.value(3, QStringLiteral("False")).trimmed();
        return true;
    }
    return false;
}

// ---- editing --------------------------------------------------------------------------------------------

void DataGrid::setColumnEditor(const QString& fieldName, EditorFactory factory) {
    delegate_->setEditorFactory(fieldName, std::move(factory));
}

void DataGrid::setColumnControl(const QString& fieldName, QWidget* control) {
    delegate_->borrowControl(fieldName, control);
}

// The common gate for startEdit, writeCell and toggleCheckBox: grid, column and field must each
// allow the change. A calculated field passes only with editCalculated_, and a closed dataset
// fails because columnField finds nothing.
bool DataGrid::cellEditable(int columnIndex) const {
    if (readOnly_ || !testOption(GridOption::Editing) || testOption(GridOption::RowSelect)) return false;
    if (columnIndex < 0 || columnIndex >= shownColumnCount() || column(columnIndex).readOnly) return false;
    db::Field* f = columnField(columnIndex);
    if (!f || f->readOnly) return false;
    return f->isData() || (f->kind() == db::FieldKind::Calculated && editCalculated_);
}

bool DataGrid::isEditorOpen() const {
    return delegate_->editor() != nullptr;
}

// Does nothing when an editor is already open, the cell is not editable or there is no record.
// typedText is the key that asked for the editor; it is passed on so that the first character
// typed is not lost.
void DataGrid::startEdit(const QString& typedText) {
    if (isEditorOpen() || !cellEditable(currentColumn_) || currentRow() < 0) return;
    const QModelIndex idx = model_->index(currentRow(), currentColumn_);
    if (!idx.isValid()) return;
    if (currentIndex() != idx) selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    edit(idx);
    // The delegate is asked because edit() may have opened nothing.
    QWidget* w = delegate_->editor();
    if (!w) return;
    w->setFocus();
    if (!typedText.isEmpty()) delegate_->typeInto(w, typedText);
}

// True means that no editor is in the way any more, including when none was open. False means the
// text or the exit was refused and the editor stays open with the focus, so a caller must drop
// whatever it was about to do.
bool DataGrid::commitEdit() {
    QWidget* w = delegate_->editor();
    if (!w) return true;
    QString error;
    if (!delegate_->write(w, currentColumn_, &error)) {
        showError(error);
        // The editor is asked for again instead of using w, since it may have been closed while
        // the error was on screen.
        if (QWidget* still = delegate_->editor()) still->setFocus();
        return false;
    }
    // Asked after the write, so the handler sees the new value in the field. A refusal keeps the
    // user in the cell but does not take the value back out of the record.
    if (!editorExitAllowed(currentColumn_)) {
        if (QWidget* still = delegate_->editor()) still->setFocus();
        return false;
    }
    // What the field's change set off (a lookup storing its row, say) may have reloaded the grid and
    // closed the editor already.
    if (delegate_->editor() != w) return true;
    closeOpenEditor(w, QAbstractItemDelegate::NoHint);
    return true;
}

// Drops the text in the editor only. Values already written to the record stay until the dataset
// itself is cancelled.
void DataGrid::cancelEdit() {
    if (QWidget* w = delegate_->editor()) closeOpenEditor(w, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::closeOpenEditor(QWidget* w, QAbstractItemDelegate::EndEditHint hint) {
    // Forgotten first: hiding the editor takes its focus, and what its leaving sets off (a lookup storing
    // the row, which reloads the grid) must find no editor left to close a second time.
    delegate_->forgetEditor();
    // Closing the editor can bring another close request as it loses the focus. With the flag up,
    // closeEditor does not take that for the user leaving and does not ask onEditorExit a second
    // time.
    committing_ = true;
    QTableView::closeEditor(w, hint);
    committing_ = false;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Editors close themselves on focus loss; the text was written by commitData just before.
    const bool leaving = !committing_ && delegate_->editor() == editor;
    // Kept for the exit check and the delayed return below, because currentColumn_ may have
    // changed by the time the timer fires.
    const int column = currentColumn_;
    if (delegate_->editor() == editor) delegate_->forgetEditor();
    // Outside the grid's own closing the hint is dropped, so the base view cannot go on to a next
    // or previous cell by itself; moves belong to selectColumn and the dataset.
    QTableView::closeEditor(editor, committing_ ? hint : QAbstractItemDelegate::NoHint);
    if (const QString error = delegate_->takePendingError(); !error.isEmpty()) {
        // Shown from a zero timer, once the focus change in progress has finished, since a message
        // box opened in the middle of it would move the focus again. With the grid as context, the
        // call is dropped if the grid is destroyed first.
        QTimer::singleShot(0, this, [this, error] { showError(error); });
        return;
    }
    // The focus went elsewhere in the window: a value the form refuses takes the user back to its cell.
    if (leaving && !editorExitAllowed(column))
        QTimer::singleShot(0, this, [this, column] {
            // Another editor opened in the meantime has priority; the user is not pulled out of
            // it.
            if (isEditorOpen()) return;
            selectColumn(column);
            startEdit();
        });
}

// Allowed when there is no handler or no field to check. A handler that throws counts as a
// refusal, and its message has been shown by the time this returns.
bool DataGrid::editorExitAllowed(int column) {
    db::Field* f = columnField(column);
    if (!onEditorExit || !f) return true;
    try {
        return onEditorExit(*this, *f);
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

// Returns false only when something threw, with the text left in error. A cell that cannot be
// edited and an unchanged value both count as success: opening the editor on "12" and leaving "12"
// must not put the dataset in edit state, which is why the comparison comes before edit().
bool DataGrid::writeCell(int columnIndex, const QVariant& value, bool asText, QString* error) {
    db::Field* f = columnField(columnIndex);
    db::DataSet* ds = dataSet();
    if (!f || !ds || !cellEditable(columnIndex)) return true;
    try {
        if (asText) {
            if (value.toString() == f->text()) return true;
        } else if (value == f->value()) {
            return true;
        }
        if (!ds->isEditing()) ds->edit();
        if (asText)
            f->setText(value.toString());
        else
            f->setValue(value);
        return true;
    } catch (...) {
        // fb::Abort leaves the text empty: the caller stays silent.
        if (error) *error = describeError(std::current_exception()).text;
        return false;
    }
}

void DataGrid::toggleCheckBox(int columnIndex) {
    QString on, off;
    db::Field* f = columnField(columnIndex);
    if (!f || !isCheckBoxColumn(columnIndex, &on, &off) || !cellEditable(columnIndex)) return;
    QString error;
    // Only the checked text counts as on. With Y and N, a cell showing N, nothing or any other
    // text is off, so toggling writes Y; a cell showing Y gets N.
    const bool isOn = displayText(*f, f->value()).trimmed() == on;
    if (!writeCell(columnIndex, isOn ? off : on, true, &error)) showError(error);
}

// ---- expand button ----------------------------------------------------------------------------------------

void DataGrid::setExpandButton(const QString& fieldName, QWidget* child) {
    // Collapsed while expandChild_ still points to the old child, so that it is hidden and its row
    // gets its height back.
    collapse();
    expandField_ = fieldName;
    expandChild_ = child;
    if (child) {
        // As a child of the viewport it is placed in the coordinates that rowViewportPosition
        // gives, and it is clipped to the cell area. By Qt's rules the viewport also becomes its
        // owner.
        child->setParent(viewport());
        child->hide();
    }
    viewport()->update();
}

// One row is open at a time, so another expanded row is collapsed first. A row the model does not
// have is ignored.
void DataGrid::expand(int row) {
    if (!expandChild_ || row < 0 || row >= model_->rowCount()) return;
    if (expandedRow_ >= 0) collapse();
    // Runs before sizeHint is read, so a handler that fills the child for this row can still
    // affect its height.
    if (onBeforeExpand) onBeforeExpand(*this, row);
    expandedRow_ = row;
    // Between three rows and two thirds of the viewport. With rows of 20 and a viewport of 300 the
    // range is 60 to 200: a hint of 500 gives 200 and a hint of 30 gives 60. The inner max keeps
    // the upper limit from falling below the lower one in a small grid, which std::clamp does not
    // allow.
    const int childHeight = std::clamp(expandChild_->sizeHint().height(), 3 * defaultRowHeight(),
                                       std::max(3 * defaultRowHeight(), viewport()->height() * 2 / 3));
    verticalHeader()->resizeSection(row, defaultRowHeight() + childHeight);
    expandChild_->show();
    placeExpandChild();
    viewport()->update();
}

void DataGrid::collapse() {
    if (expandedRow_ < 0) return;
    // Cleared before anything else, so that a nested call or the onAfterCollapse handler finds no
    // row expanded.
    const int row = std::exchange(expandedRow_, -1);
    if (expandChild_) expandChild_->hide();
    // The model may have fewer rows by now, and then there is no section to shrink.
    if (row < model_->rowCount()) verticalHeader()->resizeSection(row, defaultRowHeight());
    if (onAfterCollapse) onAfterCollapse(*this, row);
    viewport()->update();
}

// Sits under the first line of the expanded row: with a default height of 20 and a section of 220
// the child starts 20 below the row's top and is 200 high. It spans the viewport from its left
// edge, so it has to be placed again after scrolling and resizing.
void DataGrid::placeExpandChild() {
    if (!expandChild_ || expandedRow_ < 0) return;
    const int y = rowViewportPosition(expandedRow_);
    const int h = QTableView::rowHeight(expandedRow_) - defaultRowHeight();
    expandChild_->setGeometry(0, y + defaultRowHeight(), viewport()->width(), std::max(0, h));
}

// ---- footer
// ------------------------------------------------------------------------------------------------

void DataGrid::setFooterCellText(const QString& fieldName, const QString& text) {
    if (columnByName(fieldName) < 0) return;
    footer_->setText(fieldName, text);
}

QString DataGrid::footerCellText(const QString& fieldName) const {
    return footer_->text(fieldName);
}

void DataGrid::clearFooter() {
    footer_->clear();
}

// The handler may do things that lead back here, such as setting the column list; the flag makes
// that inner call return at once. It is lowered on an exception too, or the footer would never be
// updated again.
void DataGrid::updateFooter() {
    if (!onUpdateFooter || inFooterUpdate_) return;
    inFooterUpdate_ = true;
    try {
        onUpdateFooter(*this);
    } catch (...) {
        inFooterUpdate_ = false;
        throw;
    }
    inFooterUpdate_ = false;
    footer_->update();
}

// ---- options and look
// ---------------------------------------------------------------------------------------

void DataGrid::setOptions(GridOptions options) {
    options_ = options;
    applyLook();
}

void DataGrid::setOption(GridOption option, bool on) {
    options_.setFlag(option, on);
    applyLook();
}

void DataGrid::setReadOnly(bool on) {
    readOnly_ = on;
    // What was typed is dropped, not written: the grid no longer accepts changes.
    if (on && isEditorOpen()) cancelEdit();
}

void DataGrid::setTitleButtons(bool on) {
    titleButtons_ = on;
}

void DataGrid::setRowHeightPercent(int percent) {
    rowHeightPercent_ = std::max(10, percent);
    applyLook();
}

int DataGrid::titleLines() const {
    return header_->lines();
}

void DataGrid::setTitleLines(int lines) {
    header_->setLines(lines);
    applyLook();
}

QColor DataGrid::titleColor() const {
    return header_->color();
}

void DataGrid::setTitleColor(const QColor& c) {
    header_->setColor(c);
}

QFont DataGrid::titleFont() const {
    return header_->titleFont();
}

void DataGrid::setTitleFont(const QFont& f) {
    header_->setTitleFont(f);
    applyLook();
}

QColor DataGrid::titleFontColor() const {
    return header_->fontColor();
}

void DataGrid::setTitleFontColor(const QColor& c) {
    header_->setFontColor(c);
}

Qt::Alignment DataGrid::titleAlignment() const {
    return header_->alignment();
}

void DataGrid::setTitleAlignment(Qt::Alignment a) {
    header_->setAlignment(a);
}

void DataGrid::setAlternatingRowColor(const QColor& c) {
    alternatingRowColor_ = c;
    viewport()->update();
}

QColor DataGrid::footerColor() const {
    return footer_->color();
}

void DataGrid::setFooterColor(const QColor& c) {
    footer_->setColor(c);
}

void DataGrid::setFooterHeight(int pixels) {
    footerHeight_ = std::max(0, pixels);
    updateGeometries();
}

// A font 16 high gives a base of 20: 100 percent makes rows of 20, 150 percent rows of 30. The
// floor of 4 matches the smallest section size set on the vertical header.
int DataGrid::defaultRowHeight() const {
    const int base = fontMetrics().height() + 4;
    return std::max(4, base * rowHeightPercent_ / 100);
}

int DataGrid::charWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance(u'0'));
}

// Asks the style for the width of a section holding the mark of each listed state and keeps the
// widest. A state with a wider mark would have to be added to this list.
int DataGrid::indicatorWidth() const {
    QHeaderView* h = verticalHeader();
    QStyleOptionHeader opcion;
    opcion.initFrom(h);
    opcion.orientation = Qt::Vertical;
    opcion.fontMetrics = h->fontMetrics();
    int ancho = 0;
    for (db::DataSetState estado :
         {db::DataSetState::Browse, db::DataSetState::Edit, db::DataSetState::Insert}) {
        opcion.text = GridModel::indicatorText(estado);
        ancho = std::max(ancho,
                         h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opcion, QSize(), h).width());
    }
    return ancho;
}

// Counts whole rows of default height, ignoring an expanded one. It is at least 1, so that paging
// still moves in a very low grid.
int DataGrid::visibleRowCount() const {
    return std::max(1, viewport()->height() / defaultRowHeight());
}

// Applies options, fonts and row height in one go; the setters that affect the layout end here.
// The expanded row is collapsed first because its height was worked out from the old default, and
// geometry comes last because it depends on what is visible.
void DataGrid::applyLook() {
    collapse();
    verticalHeader()->setDefaultSectionSize(defaultRowHeight());
    verticalHeader()->setVisible(testOption(GridOption::Indicator));
    // Sized for the widest of its marks: a header sized to its content would change width when the record
    // goes into edit or insert state, and every column would jump with it.
    verticalHeader()->setFixedWidth(indicatorWidth());
    horizontalHeader()->setVisible(testOption(GridOption::Titles));
    horizontalHeader()->setSectionResizeMode(testOption(GridOption::ColumnResize) ? QHeaderView::Interactive
                                                                                  : QHeaderView::Fixed);
    setShowGrid(testOption(GridOption::ColLines) || testOption(GridOption::RowLines));
    setSelectionBehavior(testOption(GridOption::RowSelect) ? SelectRows : SelectItems);
    header_->updateGeometry();
    footer_->setVisible(testOption(GridOption::ShowFooter));
    applyColumnWidths();
    updateGeometries();
    viewport()->update();
}

void DataGrid::applyColumnWidths() {
    applyingWidths_ = true;
    for (int c = 0; c < shownColumnCount(); ++c) {
        int chars = columns_[size_t(c)].width;
        // A width of 0 means none was set. A field with a displayWidth of 25 then gives 25
        // characters, and a missing field or one without a display width gives 10.
        if (chars <= 0) {
            db::Field* f = columnField(c);
            chars = f && f->displayWidth > 0 ? f->displayWidth : 10;
        }
        horizontalHeader()->resizeSection(c, GridColumn::pixelWidth(chars, charWidth()));
    }
    applyingWidths_ = false;
}

void DataGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    // Row height, column widths and the footer's automatic height are all derived from the font.
    if (e->type() == QEvent::FontChange) applyLook();
}

void DataGrid::updateGeometries() {
    // The base goes first, since it sets the viewport margins for the headers. The bottom margin
    // is then added to them, which keeps the rows clear of the footer. A footerHeight_ of 0 means
    // automatic: the font's height plus 8.
    QTableView::updateGeometries();
    const int h = testOption(GridOption::ShowFooter)
                      ? (footerHeight_ > 0 ? footerHeight_ : fontMetrics().height() + 8)
                      : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != h) setViewportMargins(m.left(), m.top(), m.right(), h);
    placeFooter();
    placeExpandChild();
}

void DataGrid::placeFooter() {
    if (!testOption(GridOption::ShowFooter)) {
        footer_->hide();
        return;
    }
    const QRect v = viewport()->geometry();
    const int frame = frameWidth();
    // Fills the margin under the viewport. QRect::bottom() is the last row of pixels inside, hence
    // the + 1. It runs from frame to frame, so it also covers the space below the indicator.
    footer_->setGeometry(frame, v.bottom() + 1, width() - 2 * frame, viewportMargins().bottom());
    footer_->show();
    footer_->raise();
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The footer lies outside the viewport and is not scrolled with it, so it has to be painted
    // again.
    footer_->update();
    placeExpandChild();
}

// ---- data link
// ------------------------------------------------------------------------------------------------

void DataGrid::linkActiveChanged() {
    if (destroying_) return;
    db::DataSet* ds = dataSet();
    // A default list is rebuilt at each opening, as the fields may be different ones. It is parsed
    // here and not through setSelected, which would turn it into an explicit list.
    if (listFromFields_ && ds && ds->active()) {
        buildDefaultList();
        columns_ = GridColumn::parseList(selected_);
    }
    reload();
    updateFooter();
}

void DataGrid::linkDataSetChanged() {
    if (destroying_) return;
    reload();
    updateFooter();
}

void DataGrid::linkRecordChanged(db::Field*) {
    if (!destroying_) model_->rowChanged(currentRow());
}

void DataGrid::linkScrolled() {
    if (destroying_) return;
    // The same record read again (as its edit starts, or a refresh) keeps the cell the user is typing into.
    if (isEditorOpen() && currentRow() == lastRow_) {
        model_->rowChanged(currentRow());
        return;
    }
    // The dataset is already on another record, so the text can no longer be written to the one it
    // was typed for. moveToRow and moveRows commit it before they ask for the move.
    if (isEditorOpen()) cancelEdit();
    // Must come before syncCurrent, which leaves the selection alone when the row is not below the
    // model's row count.
    model_->reach(currentRow());
    syncCurrent(true);
}

void DataGrid::linkEditingChanged() {
    if (destroying_) return;
    model_->indicatorChanged(currentRow());
    model_->rowChanged(currentRow());
}

void DataGrid::linkUpdateData() {
    // The record is about to be posted: the text still in the editor belongs to it.
    QWidget* w = delegate_->editor();
    if (!w) return;
    QString error;
    // A failure is thrown to the caller instead of shown, so that it can stop the post. Unlike
    // commitEdit this leaves the editor open and does not ask onEditorExit.
    if (!delegate_->write(w, currentColumn_, &error)) throw db::DatabaseError(error);
}

void DataGrid::reload() {
    // The editor and the expanded row refer to rows of the old contents, so both are closed before
    // the model reloads.
    if (isEditorOpen()) cancelEdit();
    collapse();
    model_->reload();
    db::DataSet* ds = dataSet();
    if (ds && ds->active()) model_->reach(std::max(currentRow(), visibleRowCount()));
    applyColumnWidths();
    // onRowChanged is raised only if the record number differs from the last one reported; a
    // reload that stays on the same number is silent.
    syncCurrent(currentRow() != lastRow_);
}

// Carries the position one way, from the dataset and currentColumn_ to the view. Without a record
// or columns the selection is left alone, but with rowChanged set the handler still hears of it.
void DataGrid::syncCurrent(bool rowChanged) {
    const int row = currentRow();
    if (row >= 0 && shownColumnCount() > 0 && row < model_->rowCount()) {
        const QModelIndex idx = model_->index(row, std::clamp(currentColumn_, 0, shownColumnCount() - 1));
        // The old value is put back afterwards, so a nested call does not lower the flag for the
        // outer one.
        const bool was = std::exchange(syncing_, true);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   (testOption(GridOption::RowSelect)
                                                        ? QItemSelectionModel::Rows
                                                        : QItemSelectionModel::NoUpdate));
        scrollTo(idx);
        syncing_ = was;
    }
    viewport()->update();
    if (rowChanged) {
        // Stored before the handler runs, so that a linkScrolled it sets off compares with the
        // current row.
        lastRow_ = row;
        if (onRowChanged) onRowChanged(*this);
    }
}

// ---- navigation
// ------------------------------------------------------------------------------------------------

void DataGrid::selectColumn(int index) {
    if (shownColumnCount() == 0) return;
    index = std::clamp(index, 0, shownColumnCount() - 1);
    if (index == currentColumn_) {
        syncCurrent(false);
        return;
    }
    if (!commitEdit()) return;
    // The order matters to the handlers: onColExit still sees the old column as current,
    // onColEnter the new one.
    columnExit();
    currentColumn_ = index;
    syncCurrent(false);
    columnEnter();
}

// Only asks the dataset; the view follows when the link reports the move. Whether it succeeded
// shows in currentRow() afterwards, as mousePressEvent checks.
void DataGrid::moveToRow(int row) {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || row < 0 || row == ds->recNo()) return;
    if (!commitEdit()) return;
    ds->setRecNo(row);
}

void DataGrid::moveRows(int delta) {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || !commitEdit()) return;
    // Worked out after commitEdit, so that text just written counts as a change to the new row.
    const bool untouchedNewRow = ds->state() == db::DataSetState::Insert && !ds->modified();
    // Going down from the last record appends a row, but not from a new row still untouched, so
    // holding Down does not pile up blank ones.
    if (delta > 0 && !ds->hasRecord(ds->recNo() + 1)) {
        if (!untouchedNewRow) appendRow();
        return;
    }
    // Going back from an untouched row appended at the end only drops it: the last row is current again.
    if (delta < 0 && untouchedNewRow && !ds->hasRecord(ds->recNo() + 1)) {
        ds->cancel();
        return;
    }
    ds->moveBy(delta);
}

void DataGrid::appendRow() {
    db::DataSet* ds = dataSet();
    if (!ds || readOnly_ || !testOption(GridOption::AllowInsert) || !testOption(GridOption::Editing) ||
        testOption(GridOption::RowSelect))
        return;
    ds->append();
}

void DataGrid::deleteRow() {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || ds->isEmpty() || readOnly_ || !testOption(GridOption::AllowDelete)) return;
    if (testOption(GridOption::ConfirmDelete) && !askYesNo(QStringLiteral("¿Borrar el registro?"))) return;
    // After the question, so that answering no keeps what is being typed. After a yes the text is
    // dropped, as its record is about to go.
    cancelEdit();
    ds->remove();
}

// Without rows there are no cells to step through: Tab goes on to the next control at once.
bool DataGrid::withoutRows() const {
    const db::DataSet* ds = dataSet();
    return !ds || !ds->active() || (ds->isEmpty() && ds->state() != db::DataSetState::Insert);
}

// Tries in turn the next column, the first column of the next record, a new row and at last the
// next control. With three columns and two records, Tab in column 2 of row 0 goes to column 0 of
// row 1, and in column 2 of row 1 it appends if allowed.
void DataGrid::tabForward() {
    db::DataSet* ds = dataSet();
    if (withoutRows()) {
        leaveGrid(true);
        return;
    }
    if (currentColumn_ < shownColumnCount() - 1) {
        selectColumn(currentColumn_ + 1);
        return;
    }
    if (ds && ds->active() && ds->hasRecord(ds->recNo() + 1)) {
        moveToRow(ds->recNo() + 1);
        selectColumn(0);
        return;
    }
    // Besides the conditions of appendRow, a new row nobody has filled in does not lead to
    // another: Tab from its last column leaves the grid.
    const bool canAppend = ds && ds->active() && !readOnly_ && testOption(GridOption::AllowInsert) &&
                           testOption(GridOption::Editing) && !testOption(GridOption::RowSelect) &&
                           !(ds->state() == db::DataSetState::Insert && !ds->modified());
    if (canAppend) {
        // Appending makes another record current, so the open editor must be written before that.
        if (!commitEdit()) return;
        ds->append();
        selectColumn(0);
        return;
    }
    leaveGrid(true);
}

// The mirror of tabForward, ending at the last column of the previous record. It never appends:
// from the first cell of the first record it leaves the grid.
void DataGrid::tabBackward() {
    db::DataSet* ds = dataSet();
    if (withoutRows()) {
        leaveGrid(false);
        return;
    }
    if (currentColumn_ > 0) {
        selectColumn(currentColumn_ - 1);
        return;
    }
    if (ds && ds->active() && ds->recNo() > 0) {
        moveToRow(ds->recNo() - 1);
        selectColumn(shownColumnCount() - 1);
        return;
    }
    leaveGrid(false);
}

void DataGrid::leaveGrid(bool forward) {
    if (!commitEdit()) return;
    // Calls QWidget's version by name, to pass the focus along the window's chain without going
    // through the view's own handling.
    QWidget::focusNextPrevChild(forward);
}

// ---- keys
// ----------------------------------------------------------------------------------------------------------

bool DataGrid::event(QEvent* e) {
    // Tab belongs to the grid's key handling, not to the window's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QTableView::event(e);
}

void DataGrid::keyPressEvent(QKeyEvent* e) {
    // Accepted beforehand; gridKeyDown ignores the event again for keys it has no use for, and
    // those go on to the parent, such as Esc to a dialog.
    e->accept();
    try {
        keyDown(*e);
    } catch (...) {
        // Exceptions end here because they must not travel through Qt's event loop. The view is
        // then put back on the record the dataset is really on.
        showException(std::current_exception());
        syncCurrent(false);
    }
}

// Decides whether a key pressed in the cell editor belongs to the grid; true means it must not
// reach the editor. Up, Down and paging are taken only from the default editor, so that other
// editors can use them for themselves.
bool DataGrid::editorKey(QKeyEvent& e, bool defaultEditor) {
    const int key = e.key();
    const bool rowKey =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // One Esc drops both the text in the editor and the changes to the record. The editor is
    // closed first, so that cancelling the record finds none open.
    if (key == Qt::Key_Escape) {
        cancelEdit();
        if (db::DataSet* ds = dataSet(); ds && ds->isEditing()) ds->cancel();
        setFocus();
        return true;
    }
    // Left and Right leave the cell only from the ends of its text, so that they still move inside it.
    bool edgeKey = false;
    if (auto* line = qobject_cast<QLineEdit*>(delegate_->editor());
        line && defaultEditor && !line->hasSelectedText() && !(e.modifiers() & Qt::ShiftModifier))
        edgeKey = (key == Qt::Key_Left && line->cursorPosition() == 0) ||
                  (key == Qt::Key_Right && line->cursorPosition() == line->text().size());
    const bool navigation = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                            key == Qt::Key_Enter || (rowKey && defaultEditor) || edgeKey;
    if (!navigation) return false;
    // The key is used up even when the text is refused, otherwise the editor would act on it as
    // well.
    if (!commitEdit()) return true;
    setFocus();
    // Tells gridKeyDown that this Enter has just closed an editor, so that it does not open it
    // again at once. keyPressEvent catches what the key handling throws, so the flag is lowered
    // afterwards.
    fromEditor_ = true;
    keyPressEvent(&e);
    fromEditor_ = false;
    return true;
}

void DataGrid::keyDown(QKeyEvent& e) {
    if (formKeyDown(e)) return;
    gridKeyDown(e);
}

// The form sees the key before the grid and swallows it by setting it to 0. Changing it to another
// key has no effect, because gridKeyDown reads the event.
bool DataGrid::formKeyDown(QKeyEvent& e) {
    if (!onKeyDown) return false;
    int key = e.key();
    onKeyDown(*this, key, e.modifiers());
    return key == 0;
}

void DataGrid::gridKeyDown(QKeyEvent& e) {
    db::DataSet* ds = dataSet();
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    switch (e.key()) {
    case Qt::Key_Tab:
        testOption(GridOption::Tabs) ? tabForward() : leaveGrid(true);
        return;
    case Qt::Key_Backtab:
        testOption(GridOption::Tabs) ? tabBackward() : leaveGrid(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (testOption(GridOption::EnterToTab))
            (e.modifiers() & Qt::ShiftModifier) ? tabBackward() : tabForward();
        else if (!fromEditor_)
            startEdit();
        return;
    case Qt::Key_Up:
        moveRows(-1);
        return;
    case Qt::Key_Down:
        moveRows(1);
        return;
    case Qt::Key_PageUp:
        moveRows(-visibleRowCount());
        return;
    case Qt::Key_PageDown:
        // Goes straight to moveBy, since moveRows would append a row when there is no next record.
        if (ds && ds->active()) ds->moveBy(visibleRowCount());
        return;
    case Qt::Key_Left:
        selectColumn(currentColumn_ - 1);
        return;
    case Qt::Key_Right:
        selectColumn(currentColumn_ + 1);
        return;
    case Qt::Key_Home:
        if (ctrl && ds && ds->active())
            ds->first();
        else
            selectColumn(0);
        return;
    case Qt::Key_End:
        if (ctrl && ds && ds->active())
            ds->last();
        else
            selectColumn(shownColumnCount() - 1);
        return;
    case Qt::Key_Escape:
        // The first Esc cancels the record being edited. With nothing to cancel it is passed on,
        // so a dialog around the grid can close.
        if (ds && ds->isEditing())
            ds->cancel();
        else
            e.ignore();
        return;
    case Qt::Key_Insert:
        if (ds && ds->active() && !readOnly_ && testOption(GridOption::AllowInsert) &&
            testOption(GridOption::Editing))
            ds->insert();
        return;
    case Qt::Key_Delete:
        if (ctrl)
            deleteRow();
        else
            e.ignore();
        return;
    case Qt::Key_F2:
        // Like typing, asking for the editor in a grid without rows starts its first one.
        if (ds && ds->active() && ds->isEmpty() && !ds->isEditing() && cellEditable(currentColumn_) &&
            !isCheckBoxColumn(currentColumn_))
            appendRow();
        startEdit();
        return;
    case Qt::Key_Space:
        // In other columns, or with a modifier, Space goes on below as an ordinary typed
        // character.
        if (isCheckBoxColumn(currentColumn_) && !(e.modifiers() & ~Qt::KeypadModifier)) {
            toggleCheckBox(currentColumn_);
            return;
        }
        break;
    default:
        break;
    }
    QString text = e.text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e.ignore();
        return;
    }
    // The text is passed by reference: emptying it keeps the key from opening the editor, and
    // changing it changes what the editor starts with.
    keyPress(text);
    if (!text.isEmpty() && cellEditable(currentColumn_) && !isCheckBoxColumn(currentColumn_)) {
        // Typing into a grid without rows starts its first one.
        if (db::DataSet* ds = dataSet(); ds && ds->active() && ds->isEmpty() && !ds->isEditing()) appendRow();
        startEdit(text);
    } else
        e.ignore();
}

void DataGrid::keyPress(QString&) {}

void DataGrid::columnEnter() {
    if (onColEnter) onColEnter(*this);
}

void DataGrid::columnExit() {
    if (onColExit) onColExit(*this);
}

// ---- mouse
// ------------------------------------------------------------------------------------------------------------

void DataGrid::mousePressEvent(QMouseEvent* e) {
    // The base class is not called, so a click changes the cell only through moveToRow and
    // selectColumn, which commit the open editor first. The expand button is tried before the
    // check box, and the check box before the editor.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    // Taken before the moves below, which would make it true for any cell. A first click on a cell
    // only goes there; a click on the cell that was already current opens the editor.
    const bool wasCurrent = idx.row() == currentRow() && idx.column() == currentColumn_;
    try {
        if (idx.row() != currentRow()) moveToRow(idx.row());
        if (idx.row() != currentRow()) return; // the move was refused
        selectColumn(idx.column());
        if (isOnExpandButton(idx, e->position().toPoint())) {
            expandedRow_ == idx.row() ? collapse() : expand(idx.row());
            return;
        }
        if (isCheckBoxColumn(idx.column())) {
            toggleCheckBox(idx.column());
            return;
        }
        if (wasCurrent) startEdit();
    } catch (...) {
        showException(std::current_exception());
        syncCurrent(false);
    }
}

bool DataGrid::isOnExpandButton(const QModelIndex& idx, const QPoint& pos) const {
    db::Field* f = columnField(idx.column());
    if (!f || !expandChild_ || f->fieldName().compare(expandField_, Qt::CaseInsensitive) != 0) return false;
    QRect cell = visualRect(idx);
    // An expanded row is much taller than its cells' first line, and the button is laid out within
    // that line only.
    cell.setHeight(std::min(cell.height(), defaultRowHeight()));
    return GridDelegate::expandButtonRect(cell).contains(pos);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !idx.isValid()) return;
    // A quick second press on the expand button comes as a double click: it works the button again and is
    // no double click on the row.
    if (isOnExpandButton(idx, e->position().toPoint())) {
        mousePressEvent(e);
        return;
    }
    try {
        if (onDblClick) onDblClick(*this);
    } catch (...) {
        showException(std::current_exception());
    }
}

// Dragging and releasing do nothing, so the base view cannot move its selection away from the
// dataset's record.
void DataGrid::mouseMoveEvent(QMouseEvent*) {}
void DataGrid::mouseReleaseEvent(QMouseEvent*) {}

// ---- focus
// ------------------------------------------------------------------------------------------------------------

void DataGrid::focusInEvent(QFocusEvent*) {
    // Only repaints. The work of entering and leaving is done from onFocusChanged, which also
    // knows about the editors.
    viewport()->update();
}
void DataGrid::focusOutEvent(QFocusEvent*) {
    viewport()->update();
}

// A grid without rows has no current cell to show the focus: the empty first row takes the focus frame, so
// the user sees where Tab has gone.
void DataGrid::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    if (!hasFocus() || (model() && model()->rowCount() > 0)) return;
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // The pen is 2 wide and centred on the outline, so the rectangle is pulled in by 1 to keep the
    // whole frame inside the row.
    p.drawRect(QRect(0, 0, viewport()->width(), defaultRowHeight()).adjusted(1, 1, -1, -1));
}

void DataGrid::onFocusChanged(QWidget*, QWidget* now) {
    // Moving into one of our editors or a nested grid is not leaving the grid, and neither is a message box
    // or another window taking the focus for a moment.
    if (!now || now->window() != window()) return;
    const bool inside = now == this || isAncestorOf(now);
    // A move between the grid and one of its editors leaves this unchanged, so the enter and exit
    // steps run once per visit.
    if (inside == focusInside_) return;
    focusInside_ = inside;
    viewport()->update();
    try {
        inside ? enterStep() : exitStep();
    } catch (...) {
        showException(std::current_exception());
    }
}

void DataGrid::enterStep() {
    if (onEnter) onEnter(*this);
}

void DataGrid::exitStep() {
    // Written first, so that a new row whose only text is still in the editor counts as modified
    // and is not cancelled as untouched. onExit comes last and sees the result.
    if (isEditorOpen()) commitEdit();
    db::DataSet* ds = dataSet();
    if (testOption(GridOption::CancelOnExit) && ds && ds->state() == db::DataSetState::Insert &&
        !ds->modified())
        ds->cancel();
    if (onExit) onExit(*this);
}

void DataGrid::showError(const QString& message) {
    // An empty text is a silent abort: nothing to tell the user.
    if (message.isEmpty()) return;
    ui::showError(message);
}

void DataGrid::showException(std::exception_ptr error) {
    ui::showException(error);
}

// ---- layout file
// ---------------------------------------------------------------------------------------------------------

QString DataGrid::layoutSection() const {
    // Without a name of its own the section is the two object names run together: window "Orders"
    // with grid "lines" gives "Orderslines". Renaming either one means that layouts saved before
    // are no longer found.
    if (!iniAttributes.sectionName.isEmpty()) return iniAttributes.sectionName;
    return window()->objectName() + objectName();
}

GridLayoutFile DataGrid::storedLayout() const {
    return GridLayoutFile(iniAttributes.fileName, layoutSection(), iniAttributes.delimiter);
}

bool DataGrid::saveLayout() {
    if (iniAttributes.fileName.isEmpty()) return false;
    // selected_ already holds the widths the user dragged, because onSectionResized writes them
    // into its entries.
    return storedLayout().save(selected_);
}

// False only when reading failed, and the error has then been shown. Without a file name or a
// stored layout the current columns stay as they are, and that counts as success.
bool DataGrid::loadLayout() {
    if (iniAttributes.fileName.isEmpty()) return true;
    QStringList loaded;
    QString error;
    if (!storedLayout().load(loaded, &error)) {
        showError(error);
        return false;
    }
    if (loaded.isEmpty()) return true;
    // Has to come before setSelected, which replaces the current list that is compared here.
    if (checkNewFields) GridColumn::appendMissing(loaded, selected_);
    setSelected(loaded);
    return true;
}

int DataGrid::storedLayoutCount() const {
    if (iniAttributes.fileName.isEmpty()) return 0;
    return storedLayout().count();
}

// ---- value texts
// -------------------------------------------------------------------------------------------------------------

QString DataGrid::displayText(const db::Field& field, const QVariant& value) {
    return GridModel::displayText(field, value);
}

} // namespace ui
