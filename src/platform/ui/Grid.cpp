#include "Grid.h"

#include "GridModel.h"
#include "Notices.h"
#include "db/DataSource.h"
#include "sys/IniFile.h"
#include "sys/Mask.h"
#include "sys/Number.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <qdrawutil.h>

namespace ui {

namespace {

constexpr int kCellPadding = 4;
const char* const kDefaultEditorProperty = "brisvaneGridLineEditor";
const char* const kFilledProperty = "brisvaneGridEditorFilled";
const char* const kBorrowedProperty = "brisvaneGridBorrowedControl";

bool isDefaultEditor(const QWidget* w) {
    return w && w->property(kDefaultEditorProperty).toBool();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Title row: the dialogs colour it, give it a font and several lines, and some use the titles as buttons.

class GridHeader final : public QHeaderView {
public:
    explicit GridHeader(DataGrid& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        const QFontMetrics fm(grid_.titleFont());
        s.setHeight(std::max(1, grid_.titleLines()) * fm.lineSpacing() + 6);
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        p->save();
        const QColor back =
            grid_.titleColor().isValid() ? grid_.titleColor() : palette().color(QPalette::Button);
        p->fillRect(rect, back);
        p->setPen(palette().color(QPalette::Light));
        p->drawLine(rect.topLeft(), rect.topRight());
        p->drawLine(rect.topLeft(), rect.bottomLeft());
        p->setPen(palette().color(QPalette::Dark));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->setFont(grid_.titleFont());
        p->setPen(grid_.titleFontColor().isValid() ? grid_.titleFontColor()
                                                   : palette().color(QPalette::ButtonText));
        const QString text =
            model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        Qt::Alignment align = grid_.titleAlignment();
        if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
        p->drawText(rect.adjusted(3, 1, -3, -1), int(align), text);
        p->restore();
    }

private:
    DataGrid& grid_;
};

// ---------------------------------------------------------------------------------------------------------
// Footer row, under the rows and aligned with the columns; its texts are set by field name.

class GridFooter final : public QWidget {
public:
    explicit GridFooter(DataGrid& grid) : QWidget(&grid), grid_(grid) { setAutoFillBackground(false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor back =
            grid_.footerColor().isValid() ? grid_.footerColor() : palette().color(QPalette::Window);
        p.fillRect(rect(), back);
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
            const QString text = grid_.footerCellText(grid_.column(c).fieldName);
            if (text.isEmpty()) continue;
            db::Field* f = grid_.columnField(c);
            const Qt::Alignment align = (f ? f->alignment : Qt::AlignLeft) | Qt::AlignVCenter;
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0), int(align), text);
        }
    }

private:
    DataGrid& grid_;
};

// ---------------------------------------------------------------------------------------------------------
// Cells: drawing (colours from the dialog, check boxes, expand button) and the in-place editors.

class GridDelegate final : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QPointer<QWidget> editor;
    QString pendingError;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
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

        QRect textRect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
        if (!grid_.expandField_.isEmpty() && f &&
            f->fieldName().compare(grid_.expandField_, Qt::CaseInsensitive) == 0) {
            const QRect button = grid_.expandButtonRect(cell);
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
        p->setFont(font);
        p->setPen(text);
        Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (!(align & Qt::AlignHorizontal_Mask)) align |= Qt::AlignLeft;
        const QString s = index.data(Qt::DisplayRole).toString();
        if (grid_.testOption(GridOption::WordWrap) && cell.height() > 2 * p->fontMetrics().height())
            p->drawText(textRect, int(align | Qt::TextWordWrap), s);
        else
            p->drawText(textRect, int(align | Qt::AlignVCenter),
                        p->fontMetrics().elidedText(s, Qt::ElideRight, textRect.width()));
        p->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        db::Field* f = grid_.columnField(index.column());
        if (!f) return nullptr;
        QWidget* w = nullptr;
        const auto factory = grid_.editors_.constFind(f->fieldName().toUpper());
        if (factory != grid_.editors_.constEnd() && *factory) w = (*factory)(parent, *f);
        if (!w) {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            line->setProperty(kDefaultEditorProperty, true);
            line->setAlignment(f->alignment | Qt::AlignVCenter);
            if (f->isText() && f->size() > 0) line->setMaxLength(f->size());
            // The record goes into edit state with the first change, as the row's indicator then shows.
            QObject::connect(line, &QLineEdit::textEdited, &grid_, [this] {
                db::DataSet* ds = grid_.dataSet();
                if (!ds || ds->isEditing()) return;
                try {
                    ds->edit();
                } catch (...) {
                    grid_.showException(std::current_exception());
                }
            });
            w = line;
        }
        // Keys of composite editors arrive at their inner widgets.
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(const_cast<GridDelegate*>(this));
        const_cast<GridDelegate*>(this)->editor = w;
        return w;
    }

    void setEditorData(QWidget* w, const QModelIndex& index) const override {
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
        user.write(w, user.metaType().id() == QMetaType::QString ? QVariant(f->text()) : f->value());
    }

    void setModelData(QWidget* w, QAbstractItemModel*, const QModelIndex& index) const override {
        QString error;
        if (!write(w, index.column(), &error)) const_cast<GridDelegate*>(this)->pendingError = error;
    }

    // Writes the editor's value into its field; false with the field's message when refused.
    bool write(QWidget* w, int column, QString* error) const {
        if (isDefaultEditor(w))
            return grid_.writeCell(column, static_cast<QLineEdit*>(w)->text(), true, error);
        const QMetaProperty user = w->metaObject()->userProperty();
        if (!user.isValid()) return true; // a data-aware editor has written its field already
        const QVariant v = user.read(w);
        return grid_.writeCell(column, v, v.typeId() == QMetaType::QString, error);
    }

    void destroyEditor(QWidget* w, const QModelIndex& index) const override {
        // A control of the form only goes back into hiding; the form owns it.
        if (w->property(kBorrowedProperty).toBool()) {
            for (QWidget* child : w->findChildren<QWidget*>())
                child->removeEventFilter(const_cast<GridDelegate*>(this));
            w->hide();
            return;
        }
        QStyledItemDelegate::destroyEditor(w, index);
    }

    void updateEditorGeometry(QWidget* w, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        QRect r = option.rect;
        r.setHeight(std::min(r.height(), grid_.defaultRowHeight()));
        w->setGeometry(r);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(object);
        QWidget* top = w;
        while (top && top->parentWidget() && top->parentWidget() != grid_.viewport())
            top = top->parentWidget();
        if (event->type() == QEvent::KeyPress && top) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (grid_.editorKey(*key, isDefaultEditor(top))) return true;
            // A typed character passes the grid's key-press step; a changed character is typed instead.
            const QString typed = key->text();
            if (!typed.isEmpty() && typed.at(0).isPrint() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                QString replaced = typed;
                grid_.keyPress(replaced);
                if (replaced.isEmpty()) return true;
                if (replaced != typed) {
                    QKeyEvent again(QEvent::KeyPress, replaced.at(0).unicode(), key->modifiers(), replaced);
                    object->removeEventFilter(this);
                    QCoreApplication::sendEvent(object, &again);
                    object->installEventFilter(this);
                    return true;
                }
            }
        }
        if (w != top) return false; // inner widgets: keys only
        if (event->type() == QEvent::FocusOut) {
            // A message box or another window taking the focus for a while does not end the edit.
            QWidget* now = QApplication::focusWidget();
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (!now || now->window() != grid_.window() || reason == Qt::ActiveWindowFocusReason ||
                reason == Qt::PopupFocusReason)
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid& grid_;
};

// ---------------------------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    options_ = GridOption::Editing | GridOption::Titles | GridOption::Indicator | GridOption::ColumnResize |
               GridOption::ColLines | GridOption::RowLines | GridOption::Tabs | GridOption::ConfirmDelete |
               GridOption::CancelOnExit | GridOption::AllowInsert | GridOption::AllowDelete;
    titleFont_ = font();
    footer_ = new GridFooter(*this);
    footer_->hide();
    model_ = new GridModel(*this);
    delegate_ = new GridDelegate(*this);
    header_ = new GridHeader(*this);
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setStretchLastSection(false);

    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        if (!titleButtons_ || !onTitleButtonClick || section < 0 || section >= shownColumnCount()) return;
        onTitleButtonClick(*this, column(section).fieldName);
    });
    connect(header_, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        footer_->update();
        if (applyingWidths_ || section < 0 || section >= shownColumnCount()) return;
        // The user's widths become part of the column list, which is what layouts save.
        GridColumn& c = columns_[size_t(section)];
        c.width = std::max(1, int(double(size - kCellPadding) / charWidth() + 0.5));
        if (section < selected_.size() && GridColumn::parse(selected_[section]).fieldName == c.fieldName) {
            QStringList parts = selected_[section].split(u'\t');
            while (parts.size() < 2)
                parts << QString();
            parts[1] = QString::number(c.width);
            selected_[section] = parts.join(u'\t');
        }
        placeExpandChild();
    });
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    applyLook();
}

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

int DataGrid::currentRow() const {
    db::DataSet* ds = dataSet();
    return ds && ds->active() ? ds->recNo() : -1;
}

// ---- column list ----------------------------------------------------------------------------------------

void DataGrid::setSelected(const QStringList& entries) {
    selected_ = entries;
    applySelected();
}

void DataGrid::applySelected() {
    listFromFields_ = false;
    if (isEditorOpen()) cancelEdit();
    columns_.clear();
    for (const QString& e : std::as_const(selected_))
        columns_.push_back(GridColumn::parse(e));
    for (auto it = footerTexts_.begin(); it != footerTexts_.end();)
        it = columnByName(it.key()) < 0 ? footerTexts_.erase(it) : std::next(it);
    model_->columnsChanged();
    currentColumn_ = std::clamp(currentColumn_, 0, std::max(0, shownColumnCount() - 1));
    collapse();
    applyColumnWidths();
    syncCurrent(false);
    updateFooter();
}

void DataGrid::buildDefaultList() {
    db::DataSet* ds = dataSet();
    selected_.clear();
    if (!ds) return;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field& f = ds->field(i);
        if (!f.visible) continue;
        GridColumn c;
        c.fieldName = f.fieldName();
        c.width =
            f.displayWidth > 0 ? f.displayWidth : (f.isText() && f.size() > 0 ? std::min(f.size(), 30) : 10);
        c.title = f.displayLabel();
        c.readOnly = f.readOnly;
        selected_ << c.entry();
    }
}

int DataGrid::columnByName(const QString& fieldName) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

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
    editors_.insert(fieldName.toUpper(), std::move(factory));
}

void DataGrid::setColumnControl(const QString& fieldName, QWidget* control) {
    if (!control) {
        editors_.remove(fieldName.toUpper());
        return;
    }
    control->hide();
    control->setProperty(kBorrowedProperty, true);
    QPointer<QWidget> guard(control);
    setColumnEditor(fieldName, [guard](QWidget* parent, db::Field&) -> QWidget* {
        if (!guard) return nullptr;
        if (guard->parentWidget() != parent) guard->setParent(parent);
        guard->setProperty(kFilledProperty, false);
        return guard.data();
    });
}

bool DataGrid::cellEditable(int columnIndex) const {
    if (readOnly_ || !testOption(GridOption::Editing) || testOption(GridOption::RowSelect)) return false;
    if (columnIndex < 0 || columnIndex >= shownColumnCount() || column(columnIndex).readOnly) return false;
    db::Field* f = columnField(columnIndex);
    if (!f || f->readOnly) return false;
    return f->isData() || (f->kind() == db::FieldKind::Calculated && editCalculated_);
}

bool DataGrid::isEditorOpen() const {
    return delegate_->editor != nullptr;
}

void DataGrid::startEdit(const QString& typedText) {
    if (isEditorOpen() || !cellEditable(currentColumn_) || currentRow() < 0) return;
    const QModelIndex idx = model_->index(currentRow(), currentColumn_);
    if (!idx.isValid()) return;
    if (currentIndex() != idx) selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    edit(idx);
    QWidget* w = delegate_->editor;
    if (!w) return;
    w->setFocus();
    if (typedText.isEmpty()) return;
    if (auto* line = qobject_cast<QLineEdit*>(w); line && isDefaultEditor(w)) {
        line->setText(QString());
        line->insert(typedText);
        emit line->textEdited(line->text());
        return;
    }
    // Other editors take the character as if it had been typed into them.
    QWidget* target = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : w;
    if (auto* line = qobject_cast<QLineEdit*>(target)) line->selectAll();
    QKeyEvent typed(QEvent::KeyPress, typedText.at(0).unicode(), Qt::NoModifier, typedText);
    target->removeEventFilter(delegate_);
    QCoreApplication::sendEvent(target, &typed);
    if (target != w) target->installEventFilter(delegate_);
}

bool DataGrid::commitEdit() {
    QWidget* w = delegate_->editor;
    if (!w) return true;
    QString error;
    if (!delegate_->write(w, currentColumn_, &error)) {
        showError(error);
        if (delegate_->editor) delegate_->editor->setFocus();
        return false;
    }
    committing_ = true;
    QTableView::closeEditor(w, QAbstractItemDelegate::NoHint);
    committing_ = false;
    delegate_->editor = nullptr;
    return true;
}

void DataGrid::cancelEdit() {
    QWidget* w = delegate_->editor;
    if (!w) return;
    committing_ = true;
    QTableView::closeEditor(w, QAbstractItemDelegate::RevertModelCache);
    committing_ = false;
    delegate_->editor = nullptr;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Editors close themselves on focus loss; the text was written by commitData just before.
    QTableView::closeEditor(editor, committing_ ? hint : QAbstractItemDelegate::NoHint);
    if (delegate_->editor == editor) delegate_->editor = nullptr;
    if (!delegate_->pendingError.isEmpty()) {
        const QString error = std::exchange(delegate_->pendingError, QString());
        QTimer::singleShot(0, this, [this, error] { showError(error); });
    }
}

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
    const bool isOn = displayText(*f, f->value()).trimmed() == on;
    if (!writeCell(columnIndex, isOn ? off : on, true, &error)) showError(error);
}

// ---- expand button ----------------------------------------------------------------------------------------

void DataGrid::setExpandButton(const QString& fieldName, QWidget* child) {
    collapse();
    expandField_ = fieldName;
    expandChild_ = child;
    if (child) {
        child->setParent(viewport());
        child->hide();
    }
    viewport()->update();
}

void DataGrid::expand(int row) {
    if (!expandChild_ || row < 0 || row >= model_->rowCount()) return;
    if (expandedRow_ >= 0) collapse();
    if (onBeforeExpand) onBeforeExpand(*this, row);
    expandedRow_ = row;
    const int childHeight = std::clamp(expandChild_->sizeHint().height(), 3 * defaultRowHeight(),
                                       std::max(3 * defaultRowHeight(), viewport()->height() * 2 / 3));
    verticalHeader()->resizeSection(row, defaultRowHeight() + childHeight);
    expandChild_->show();
    placeExpandChild();
    viewport()->update();
}

void DataGrid::collapse() {
    if (expandedRow_ < 0) return;
    const int row = std::exchange(expandedRow_, -1);
    if (expandChild_) expandChild_->hide();
    if (row < model_->rowCount()) verticalHeader()->resizeSection(row, defaultRowHeight());
    if (onAfterCollapse) onAfterCollapse(*this, row);
    viewport()->update();
}

void DataGrid::placeExpandChild() {
    if (!expandChild_ || expandedRow_ < 0) return;
    const int y = rowViewportPosition(expandedRow_);
    const int h = QTableView::rowHeight(expandedRow_) - defaultRowHeight();
    expandChild_->setGeometry(0, y + defaultRowHeight(), viewport()->width(), std::max(0, h));
}

QRect DataGrid::expandButtonRect(const QRect& cell) const {
    const int side = std::max(8, cell.height() - 4);
    return QRect(cell.right() - side - 1, cell.top() + (cell.height() - side) / 2, side, side);
}

// ---- footer
// ------------------------------------------------------------------------------------------------

void DataGrid::setFooterCellText(const QString& fieldName, const QString& text) {
    if (columnByName(fieldName) < 0) return;
    footerTexts_.insert(fieldName.toUpper(), text);
    footer_->update();
}

QString DataGrid::footerCellText(const QString& fieldName) const {
    return footerTexts_.value(fieldName.toUpper());
}

void DataGrid::clearFooter() {
    footerTexts_.clear();
    footer_->update();
}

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
    if (on && isEditorOpen()) cancelEdit();
}

void DataGrid::setTitleButtons(bool on) {
    titleButtons_ = on;
}

void DataGrid::setRowHeightPercent(int percent) {
    rowHeightPercent_ = std::max(10, percent);
    applyLook();
}

void DataGrid::setTitleLines(int lines) {
    titleLines_ = std::max(1, lines);
    applyLook();
}

void DataGrid::setTitleColor(const QColor& c) {
    titleColor_ = c;
    header_->viewport()->update();
}

void DataGrid::setTitleFont(const QFont& f) {
    titleFont_ = f;
    applyLook();
}

void DataGrid::setTitleFontColor(const QColor& c) {
    titleFontColor_ = c;
    header_->viewport()->update();
}

void DataGrid::setTitleAlignment(Qt::Alignment a) {
    titleAlignment_ = a;
    header_->viewport()->update();
}

void DataGrid::setAlternatingRowColor(const QColor& c) {
    alternatingRowColor_ = c;
    viewport()->update();
}

void DataGrid::setFooterColor(const QColor& c) {
    footerColor_ = c;
    footer_->update();
}

void DataGrid::setFooterHeight(int pixels) {
    footerHeight_ = std::max(0, pixels);
    updateGeometries();
}

int DataGrid::defaultRowHeight() const {
    const int base = fontMetrics().height() + 4;
    return std::max(4, base * rowHeightPercent_ / 100);
}

int DataGrid::charWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance(u'0'));
}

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

int DataGrid::visibleRowCount() const {
    return std::max(1, viewport()->height() / defaultRowHeight());
}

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
        if (chars <= 0) {
            db::Field* f = columnField(c);
            chars = f && f->displayWidth > 0 ? f->displayWidth : 10;
        }
        horizontalHeader()->resizeSection(c, chars * charWidth() + kCellPadding);
    }
    applyingWidths_ = false;
}

void DataGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) applyLook();
}

void DataGrid::updateGeometries() {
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
    footer_->setGeometry(frame, v.bottom() + 1, width() - 2 * frame, viewportMargins().bottom());
    footer_->show();
    footer_->raise();
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    footer_->update();
    placeExpandChild();
}

// ---- data link
// ------------------------------------------------------------------------------------------------

void DataGrid::linkActiveChanged() {
    if (destroying_) return;
    db::DataSet* ds = dataSet();
    if (listFromFields_ && ds && ds->active()) {
        buildDefaultList();
        columns_.clear();
        for (const QString& e : std::as_const(selected_))
            columns_.push_back(GridColumn::parse(e));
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
    if (isEditorOpen()) cancelEdit();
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
    QWidget* w = delegate_->editor;
    if (!w) return;
    QString error;
    if (!delegate_->write(w, currentColumn_, &error)) throw db::DatabaseError(error);
}

void DataGrid::reload() {
    if (isEditorOpen()) cancelEdit();
    collapse();
    model_->reload();
    db::DataSet* ds = dataSet();
    if (ds && ds->active()) model_->reach(std::max(currentRow(), visibleRowCount()));
    applyColumnWidths();
    syncCurrent(currentRow() != lastRow_);
}

void DataGrid::syncCurrent(bool rowChanged) {
    const int row = currentRow();
    if (row >= 0 && shownColumnCount() > 0 && row < model_->rowCount()) {
        const QModelIndex idx = model_->index(row, std::clamp(currentColumn_, 0, shownColumnCount() - 1));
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
    columnExit();
    currentColumn_ = index;
    syncCurrent(false);
    columnEnter();
}

void DataGrid::moveToRow(int row) {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || row < 0 || row == ds->recNo()) return;
    if (!commitEdit()) return;
    ds->setRecNo(row);
}

void DataGrid::moveRows(int delta) {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || !commitEdit()) return;
    const bool untouchedNewRow = ds->state() == db::DataSetState::Insert && !ds->modified();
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
    cancelEdit();
    ds->remove();
}

void DataGrid::tabForward() {
    db::DataSet* ds = dataSet();
    if (currentColumn_ < shownColumnCount() - 1) {
        selectColumn(currentColumn_ + 1);
        return;
    }
    if (ds && ds->active() && ds->hasRecord(ds->recNo() + 1)) {
        moveToRow(ds->recNo() + 1);
        selectColumn(0);
        return;
    }
    const bool canAppend = ds && ds->active() && !readOnly_ && testOption(GridOption::AllowInsert) &&
                           testOption(GridOption::Editing) && !testOption(GridOption::RowSelect) &&
                           !(ds->state() == db::DataSetState::Insert && !ds->modified());
    if (canAppend) {
        if (!commitEdit()) return;
        ds->append();
        selectColumn(0);
        return;
    }
    leaveGrid(true);
}

void DataGrid::tabBackward() {
    db::DataSet* ds = dataSet();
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
    e->accept();
    try {
        keyDown(*e);
    } catch (...) {
        showException(std::current_exception());
        syncCurrent(false);
    }
}

bool DataGrid::editorKey(QKeyEvent& e, bool defaultEditor) {
    const int key = e.key();
    const bool rowKey =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (key == Qt::Key_Escape) {
        cancelEdit();
        if (db::DataSet* ds = dataSet(); ds && ds->isEditing()) ds->cancel();
        setFocus();
        return true;
    }
    // Left and Right leave the cell only from the ends of its text, so that they still move inside it.
    bool edgeKey = false;
    if (auto* line = qobject_cast<QLineEdit*>(delegate_->editor.data());
        line && defaultEditor && !line->hasSelectedText() && !(e.modifiers() & Qt::ShiftModifier))
        edgeKey = (key == Qt::Key_Left && line->cursorPosition() == 0) ||
                  (key == Qt::Key_Right && line->cursorPosition() == line->text().size());
    const bool navigation = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                            key == Qt::Key_Enter || (rowKey && defaultEditor) || edgeKey;
    if (!navigation) return false;
    if (!commitEdit()) return true;
    setFocus();
    fromEditor_ = true;
    keyPressEvent(&e);
    fromEditor_ = false;
    return true;
}

void DataGrid::keyDown(QKeyEvent& e) {
    if (formKeyDown(e)) return;
    gridKeyDown(e);
}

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
        startEdit();
        return;
    case Qt::Key_Space:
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
    keyPress(text);
    if (!text.isEmpty() && cellEditable(currentColumn_) && !isCheckBoxColumn(currentColumn_))
        startEdit(text);
    else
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
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    const bool wasCurrent = idx.row() == currentRow() && idx.column() == currentColumn_;
    try {
        if (idx.row() != currentRow()) moveToRow(idx.row());
        if (idx.row() != currentRow()) return; // the move was refused
        selectColumn(idx.column());
        QRect cell = visualRect(idx);
        cell.setHeight(std::min(cell.height(), defaultRowHeight()));
        db::Field* f = columnField(idx.column());
        if (f && expandChild_ && f->fieldName().compare(expandField_, Qt::CaseInsensitive) == 0 &&
            expandButtonRect(cell).contains(e->position().toPoint())) {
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

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !indexAt(e->position().toPoint()).isValid()) return;
    try {
        if (onDblClick) onDblClick(*this);
    } catch (...) {
        showException(std::current_exception());
    }
}

void DataGrid::mouseMoveEvent(QMouseEvent*) {}
void DataGrid::mouseReleaseEvent(QMouseEvent*) {}

// ---- focus
// ------------------------------------------------------------------------------------------------------------

void DataGrid::focusInEvent(QFocusEvent*) {
    viewport()->update();
}
void DataGrid::focusOutEvent(QFocusEvent*) {
    viewport()->update();
}

void DataGrid::onFocusChanged(QWidget*, QWidget* now) {
    // Moving into one of our editors or a nested grid is not leaving the grid, and neither is a message box
    // or another window taking the focus for a moment.
    if (!now || now->window() != window()) return;
    const bool inside = now == this || isAncestorOf(now);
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
    if (!iniAttributes.sectionName.isEmpty()) return iniAttributes.sectionName;
    return window()->objectName() + objectName();
}

bool DataGrid::saveLayout() {
    if (iniAttributes.fileName.isEmpty()) return false;
    sysx::IniFile ini(iniAttributes.fileName);
    const QString section = layoutSection();
    ini.eraseSection(section);
    const QString& d = iniAttributes.delimiter;
    for (const QString& entry : std::as_const(selected_)) {
        const QStringList parts = entry.split(u'\t');
        QString value =
            parts.value(1) + d + parts.value(2) + d + (parts.size() >= 4 ? parts[3] : QStringLiteral("F"));
        if (parts.size() >= 5 && !parts[4].isEmpty()) value += d + parts[4];
        ini.writeString(section, parts.value(0), value);
    }
    return ini.updateFile();
}

bool DataGrid::loadLayout() {
    if (iniAttributes.fileName.isEmpty()) return true;
    const sysx::IniFile ini(iniAttributes.fileName);
    const QStringList lines = ini.readSectionValues(layoutSection());
    if (lines.isEmpty()) return true;
    const QString& d = iniAttributes.delimiter;
    QStringList loaded;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq);
        QString value = line.mid(eq + 1);
        if (!value.contains(d)) {
            showError(QStringLiteral("Key Delimiter Not Found"));
            return false;
        }
        loaded << key + u'\t' + value.replace(d, QStringLiteral("\t"));
    }
    if (checkNewFields) {
        for (const QString& entry : std::as_const(selected_)) {
            const QString name = GridColumn::parse(entry).fieldName;
            const bool named = std::any_of(loaded.cbegin(), loaded.cend(), [&](const QString& l) {
                return GridColumn::parse(l).fieldName.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!named) loaded << entry;
        }
    }
    setSelected(loaded);
    return true;
}

int DataGrid::storedLayoutCount() const {
    if (iniAttributes.fileName.isEmpty()) return 0;
    return int(sysx::IniFile(iniAttributes.fileName).readSectionValues(layoutSection()).size());
}

// ---- value texts
// -------------------------------------------------------------------------------------------------------------

QString DataGrid::displayText(const db::Field& f, const QVariant& v) {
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
        QDateTime dt = v.typeId() == QMetaType::QDate   ? QDateTime(v.toDate(), QTime(0, 0))
                       : v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime())
                                                        : v.toDateTime();
        if (!f.displayFormat.isEmpty()) return sysx::formatDateTime(f.displayFormat, dt);
        if (type == T::Time) return sysx::formatTime(dt.time());
        QString s = sysx::formatDateTime(QStringLiteral("dd/mm/yyyy"), dt);
        if (type == T::DateTime && dt.time() != QTime(0, 0)) s += u' ' + sysx::formatTime(dt.time());
        return s;
    }
    if (type == T::Boolean) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (type == T::Blob || type == T::Graphic) return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

} // namespace ui
