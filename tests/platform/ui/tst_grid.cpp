// The grid base on real widgets: columns from the text list, lazy rows, the current row in step with the
// dataset, in-place editing, footers, cell colours, check boxes, title buttons and the expand button.
#include "ModalDriver.h"
#include "db/DataSource.h"
#include "db/MemoryData.h"
#include "ui/Colors.h"
#include "ui/DatePicker.h"
#include "ui/Grid.h"
#include "ui/GridColumn.h"
#include "ui/Notices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using ui::DataGrid;
using ui::GridOption;

namespace {

// Keys go where the user's keys go: to the focused widget (the grid, or its editor once one is open).
void typeText(const QString& text) {
    // With a null widget Qt Test looks up the target again for each character. The first can
    // therefore go to the grid and open an editor, and the rest go to that editor.
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
}
void pressKey(Qt::Key key) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
}

// The order matters: LazyRows fills its slots by position, and many cases name columns by number,
// with 0 for CODIGO, 1 for NOMBRE, 2 for KILOS, 3 for CERRADO and 4 for FECHA.
void defineFields(db::DataSet& ds) {
    ds.fieldDefs = {{QStringLiteral("CODIGO"), db::FieldType::String, 10},
                    {QStringLiteral("NOMBRE"), db::FieldType::String, 30},
                    {QStringLiteral("KILOS"), db::FieldType::Float},
                    {QStringLiteral("CERRADO"), db::FieldType::Integer},
                    {QStringLiteral("FECHA"), db::FieldType::Date}};
}

// Row i gets predictable values that the cases rely on. Row 1, for example, is L001, Lote 1, 2001
// kilos, CERRADO 1 and 2 January 2024.
void fill(db::MemoryData& data, int rows) {
    defineFields(data);
    data.open();
    // Set after open(), when the field objects can be looked up. Under the Spanish locale the mask
    // shows 1000.5 as 1.000,50.
    data.fieldByName(QStringLiteral("KILOS")).displayFormat = QStringLiteral("#,##0.00");
    for (int i = 0; i < rows; ++i) {
        data.append();
        data.fieldByName(QStringLiteral("CODIGO"))
            .setValue(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
        data.fieldByName(QStringLiteral("NOMBRE")).setValue(QStringLiteral("Lote %1").arg(i));
        data.fieldByName(QStringLiteral("KILOS")).setValue(1000.5 * (i + 1));
        data.fieldByName(QStringLiteral("CERRADO")).setValue(i % 2);
        // The remainder keeps the day between 1 and 28, so the date stays valid in January however
        // many rows are asked for.
        data.fieldByName(QStringLiteral("FECHA")).setValue(QDate(2024, 1, 1 + i % 28));
        data.post();
    }
    // Appending leaves the dataset on its last row, and the cases count on starting at row 0.
    data.first();
}

// A long result that produces its rows only when asked, like a database cursor.
class LazyRows : public db::MemoryData {
public:
    int total = 100000;

protected:
    void internalOpen() override {
        // The base class opens first, and then the counter returns to zero, so a reopened dataset
        // produces its rows again from L0.
        MemoryData::internalOpen();
        produced_ = 0;
    }
    // Adds exactly one record per call and returns false once total is reached. The counter is
    // both the number of rows produced and the source of their values, so row 99999 reads L99999.
    bool fetchMore() override {
        if (produced_ >= total) return false;
        db::Record r;
        const int n = fieldCount();
        r.slot(0, n) = QVariant(QStringLiteral("L%1").arg(produced_));
        r.slot(1, n) = QVariant(QStringLiteral("Fila %1").arg(produced_));
        r.slot(2, n) = QVariant(produced_ * 0.5);
        r.slot(3, n) = QVariant(produced_ % 2);
        r.slot(4, n) = QVariant(QDate(2024, 5, 1));
        // The record is moved into the list, so it must not be used after this line. The counter
        // goes up once the row is stored.
        records().push_back(std::move(r));
        ++produced_;
        return true;
    }

private:
    int produced_ = 0;
};

// A form with an edit before and after the grid, as the dialogs have them.
struct Form {
    // The order of the members is also the order of safe destruction, read backwards: the window
    // goes first and takes the grid with it, then the data source, then the dataset.
    db::MemoryData data;
    db::DataSource source;
    QWidget window;
    // The three widgets belong to the window as its children. Creating them in this order also
    // sets the tab order that the focus cases follow.
    QLineEdit* before = new QLineEdit(&window);
    DataGrid* grid = new DataGrid(&window);
    QLineEdit* after = new QLineEdit(&window);

    explicit Form(int rows = 5) {
        window.setObjectName(QStringLiteral("FormPrueba"));
        grid->setObjectName(QStringLiteral("gridPrueba"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        window.resize(640, 320);
        // The table is opened and filled before it is connected, so the grid meets a complete
        // dataset standing on its first row.
        fill(data, rows);
        source.setDataSet(&data);
        grid->setDataSource(&source);
    }
    // Separate from the constructor so that a case can set columns, options and handlers before
    // the first paint. Keys sent to a null widget need the active window and the focus that are
    // awaited here.
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
    }
    // The point is in the coordinates of the viewport, so the mouse events that use it are sent to
    // the viewport and not to the grid. The row must be visible, or there is no rectangle to take
    // the centre of.
    QPoint cellCenter(int row, int col) const {
        return grid->visualRect(grid->model()->index(row, col)).center();
    }
};

// The form with a date picker as the editor of the date column, shown on the second row's date
// (02/01/2024).
void showOnDateCell(Form& f) {
    // The column is named in lower case while the field is FECHA: the grid matches the names
    // without regard to case.
    f.grid->setColumnEditor(QStringLiteral("fecha"), [](QWidget* parent, db::Field&) -> QWidget* {
        auto* picker = new ui::DatePicker(parent);
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return picker;
    });
    f.show();
    // Down moves the dataset from row 0 to row 1, and index 4 then selects FECHA within that row.
    pressKey(Qt::Key_Down);
    f.grid->setSelectedIndex(4);
}

void shot(QWidget& w, const char* name) {
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    w.grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/%1.png").arg(QLatin1String(name)));
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    // The masks and typed numbers below are Spanish ones, whatever the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // A figure wider than its footer or cell is drawn smaller, whole; it was drawn at its size and cut at
    // the left ("0.000.400,00" for 40.000.400,00).
    void figuraEnteraEnCeldaEstrecha_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        // Three situations: a text that fits as it is, one that has to shrink, and a width of
        // zero, for which no size could help.
        QTest::newRow("fits") << "400,00" << 200;
        QTest::newRow("too wide") << "40.000.400,00" << 60;
        QTest::newRow("no room at all") << "40.000.400,00" << 0;
    }
    void figuraEnteraEnCeldaEstrecha() {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFont base;
        base.setPointSizeF(10);
        const QFont f = ui::fontToFit(base, texto, ancho);
        // With no width at all, or when the text already fits, the font must come back at its
        // original 10 points.
        if (ancho <= 0 || QFontMetrics(base).horizontalAdvance(texto) <= ancho) {
            QCOMPARE(f.pointSizeF(), base.pointSizeF());
            return;
        }
        QVERIFY(f.pointSizeF() < base.pointSizeF());
        // Shrinking stops at about 5 points. At that size the text is allowed to be wider than the
        // space, so either condition satisfies the case.
        QVERIFY2(QFontMetrics(f).horizontalAdvance(texto) <= ancho || f.pointSizeF() <= 5,
                 qPrintable(QString::number(f.pointSizeF())));
    }

    // A grid without rows is one tab stop, and shows that it has the focus: Tab went through its columns
    // one by one with nothing on the screen saying where the focus was.
    void emptyGridIsOneVisibleTabStop() {
        Form f(0);
        // The Tabs option makes Tab walk through the cells. It is turned on here because an empty
        // grid must ignore it and pass the focus on.
        f.grid->setOptions(f.grid->options() | GridOption::Tabs);
        f.show();
        f.before->setFocus();
        QTRY_VERIFY(f.before->hasFocus());
        pressKey(Qt::Key_Tab);
        QTRY_VERIFY(f.grid->hasFocus());
        const QImage vacia = f.grid->viewport()->grab().toImage();
        // The middle of the second pixel row from the top lies on the focus frame, which is
        // painted in the palette's highlight colour.
        const QColor marco = vacia.pixelColor(f.grid->viewport()->width() / 2, 1);
        QCOMPARE(marco, f.grid->palette().color(QPalette::Highlight));
        pressKey(Qt::Key_Tab);
        QTRY_VERIFY(f.after->hasFocus());
        // Shift is sent along with Backtab, as a keyboard does when Shift and Tab are pressed
        // together.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(f.grid->hasFocus());
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(f.before->hasFocus());
    }

    void columnListDrivesColumns() {
        Form f;
        // An entry holds the field name, width, title and read-only flag, separated by tabs. A
        // tilde in the title starts a new line. NOMBRE, given alone, takes its own name as title.
        f.grid->setSelected({QStringLiteral("KILOS\t12\tKilos~Envasados\tF"),
                             QStringLiteral("CODIGO\t4\tCód.\tT"), QStringLiteral("NOMBRE")});
        QCOMPARE(f.grid->shownColumnCount(), 3);
        QCOMPARE(f.grid->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Kilos\nEnvasados"));
        QCOMPARE(f.grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("NOMBRE"));
        // The widths come from the list, 12 against 4, so the first section must be the wider one.
        QVERIFY(f.grid->horizontalHeader()->sectionSize(0) > f.grid->horizontalHeader()->sectionSize(1));
        QCOMPARE(f.grid->model()->index(0, 0).data().toString(), QStringLiteral("1.000,50"));
        QVERIFY(f.grid->cellEditable(0));
        QVERIFY(!f.grid->cellEditable(1)); // read-only flag T
        // The lookup ignores case and returns the place in the list, not in the table. A field
        // that is left out of the list gives -1.
        QCOMPARE(f.grid->columnByName(QStringLiteral("nombre")), 2);
        QCOMPARE(f.grid->columnByName(QStringLiteral("FECHA")), -1);
    }

    void gridWithoutListShowsVisibleFields() {
        db::MemoryData data;
        fill(data, 2);
        // The field is hidden and the dataset then closed and opened again, which shows that the
        // setting outlives a reopening.
        data.fieldByName(QStringLiteral("FECHA")).visible = false;
        data.close();
        data.open();
        db::DataSource source;
        source.setDataSet(&data);
        DataGrid grid;
        grid.setDataSource(&source);
        QCOMPARE(grid.shownColumnCount(), 4);
        // Five fields less the hidden FECHA leave four columns, so the last one, at index 3, is
        // CERRADO.
        QCOMPARE(grid.column(3).fieldName, QStringLiteral("CERRADO"));
        // An explicitly empty list means no columns at all.
        grid.setSelected({});
        QCOMPARE(grid.shownColumnCount(), 0);
    }

    void dataSourceDestroyedFirst() {
        // A dialog's data source member goes before the grid among its children.
        db::MemoryData data;
        fill(data, 3);
        // On the heap, so that it can be destroyed while both the grid and the dataset are still
        // alive.
        auto* source = new db::DataSource;
        source->setDataSet(&data);
        DataGrid grid;
        grid.setDataSource(source);
        QCOMPARE(grid.model()->rowCount(), 3);
        delete source;
        // The grid must notice that its source is gone: it forgets the pointer and reports no
        // rows, and it can still be painted.
        QCOMPARE(grid.dataSource(), nullptr);
        QCOMPARE(grid.model()->rowCount(), 0);
        grid.grab();
        // Moving the dataset sends out its notifications once more, and none of them may reach the
        // deleted source.
        data.next();
    }

    // The table can produce 100000 rows, and the number actually produced shows how much the grid
    // asked for.
    void longResultOpensWithoutFetchingEverything() {
        LazyRows data;
        defineFields(data);
        data.open();
        db::DataSource source;
        source.setDataSet(&data);
        QWidget window;
        auto* grid = new DataGrid(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(500, 300);
        grid->setDataSource(&source);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives any fetching started by the first paint time to happen before the rows are
        // counted.
        QTest::qWait(50);
        QVERIFY2(data.loadedRecordCount() < 1000, qPrintable(QString::number(data.loadedRecordCount())));
        QVERIFY(grid->model()->rowCount() <= data.loadedRecordCount());

        // Scrolling to the end of what is loaded asks for more, in steps.
        const int before = grid->model()->rowCount();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QTRY_VERIFY(grid->model()->rowCount() > before);
        QVERIFY(data.loadedRecordCount() < 2000);

        // A jump of the dataset brings the grid with it.
        data.last();
        // last() has to produce everything to know where the end is. The model must follow to
        // 100000 rows, with the current one at 99999 because rows count from 0.
        QCOMPARE(grid->model()->rowCount(), 100000);
        QCOMPARE(grid->currentIndex().row(), 99999);
        QCOMPARE(grid->model()->index(99999, 0).data().toString(), QStringLiteral("L99999"));
    }

    void currentRowFollowsDatasetBothWays() {
        Form f;
        f.show();
        int rowEvents = 0;
        f.grid->onRowChanged = [&](DataGrid&) { ++rowEvents; };
        // One click sets both row and column: the dataset moves to record 3, counted from 0, and
        // column 1 becomes the selected one. That is a single row event.
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCenter(3, 1));
        QCOMPARE(f.data.recNo(), 3);
        QCOMPARE(f.grid->selectedIndex(), 1);
        QCOMPARE(f.grid->selectedFieldName(), QStringLiteral("NOMBRE"));
        QCOMPARE(rowEvents, 1);

        f.data.first();
        QCOMPARE(f.grid->currentIndex().row(), 0);
        QVERIFY(f.data.locate(QStringLiteral("CODIGO"), QStringLiteral("L004")));
        QCOMPARE(f.grid->currentIndex().row(), 4);
        // One event from the click, one from first() and one from locate(). Moves made by the
        // dataset are reported like those made by the user.
        QCOMPARE(rowEvents, 3);
        // The row indicator is the vertical header, and the triangle marks the current row.
        QCOMPARE(f.grid->model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    }

    // The row indicator changes its mark with the dataset's state; the columns beside it must stay put.
    void indicatorColumnKeepsItsWidth() {
        Form f;
        f.show();
        // The viewport begins where the row indicator ends, so a wider indicator would show up as
        // a larger x.
        const int inicio = f.grid->viewport()->x();
        // Pending events are processed first, because a new width for the header may be applied
        // later than the change of state that caused it. A failed comparison here returns from the
        // lambda, not from the case.
        const auto columnasQuietas = [&] {
            QCoreApplication::processEvents();
            QCOMPARE(f.grid->viewport()->x(), inicio);
        };
        f.data.edit();
        columnasQuietas();
        f.data.cancel();
        f.data.append();
        columnasQuietas();
        f.data.cancel();
        columnasQuietas();
    }

    void editingWritesThroughTheField() {
        Form f;
        f.show();
        // Chooses NOMBRE, where the first typed key opens the editor and replaces Lote 0.
        f.grid->setSelectedIndex(1);
        typeText(QStringLiteral("Nuevo"));
        QCOMPARE(f.data.state(), db::DataSetState::Edit); // the first change starts the edit
        shot(f.window, "grid_editing");
        // Return writes the cell into the field but does not post, so the record stays in Edit
        // until the row is left.
        pressKey(Qt::Key_Return);
        QCOMPARE(f.data.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Nuevo"));
        QCOMPARE(f.data.state(), db::DataSetState::Edit);

        // Leaving the row posts it.
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.data.state(), db::DataSetState::Browse);
        QCOMPARE(f.data.recNo(), 1);
        // Row 0 shows the new name although the dataset now stands on row 1: the cell comes from
        // the stored record.
        QCOMPARE(f.grid->model()->index(0, 1).data().toString(), QStringLiteral("Nuevo"));
    }

    // Escape works on two levels. In the editor it drops the typed text, and in the grid it
    // cancels the whole record, including cells that were already written.
    void escapeCancels() {
        Form f;
        f.show();
        f.grid->setSelectedIndex(1);
        typeText(QStringLiteral("Otro"));
        QVERIFY(f.grid->isEditorOpen());
        pressKey(Qt::Key_Escape);
        QVERIFY(!f.grid->isEditorOpen());
        QCOMPARE(f.data.state(), db::DataSetState::Browse);
        QCOMPARE(f.data.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Lote 0"));
        // The focus must return to the grid, or the text typed next would not open the editor
        // again.
        QVERIFY(f.grid->hasFocus());

        // A written cell is cancelled by Esc in the grid, with the whole record.
        typeText(QStringLiteral("Otro"));
        // Return has put the text in the field this time, so there is a written change for the
        // Escape below to undo.
        pressKey(Qt::Key_Return);
        QCOMPARE(f.data.state(), db::DataSetState::Edit);
        QTest::keyClick(f.grid, Qt::Key_Escape);
        QCOMPARE(f.data.state(), db::DataSetState::Browse);
        QCOMPARE(f.data.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Lote 0"));
    }

    void refusedValueKeepsTheEditorOpen() {
        Form f;
        f.show();
        f.grid->setSelectedIndex(2);
        // The letters are accepted while typing and refused when Return asks for a number.
        typeText(QStringLiteral("abc"));
        // The message box is modal and would hold the case up, so the key is pressed inside the
        // helper that answers the boxes and returns them for counting.
        const QStringList boxes = contestandoCajas([&] { pressKey(Qt::Key_Return); });
        QCOMPARE(boxes.size(), 1);
        // Refusal must lose nothing: the editor stays open on the same column, and the field keeps
        // the 1000.5 of row 0.
        QVERIFY(f.grid->isEditorOpen());
        QCOMPARE(f.grid->selectedIndex(), 2);
        QCOMPARE(f.data.fieldByName(QStringLiteral("KILOS")).asFloat(), 1000.5);
    }

    void rowKeysAroundAnAppendedRow() {
        Form f;
        f.show();
        f.data.last();
        // Down on the last record, number 4, appends a new one, which becomes record 5.
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.data.state(), db::DataSetState::Insert);
        QCOMPARE(f.data.recNo(), 5);
        QTest::keyClick(f.grid, Qt::Key_Down); // an untouched new row is not followed by another
        QCOMPARE(f.data.recNo(), 5);
        // Up from an untouched new row discards it instead of posting it: back to record 4, with
        // five rows in the model.
        QTest::keyClick(f.grid, Qt::Key_Up);
        QCOMPARE(f.data.state(), db::DataSetState::Browse);
        QCOMPARE(f.data.recNo(), 4);
        QCOMPARE(f.grid->model()->rowCount(), 5);
        QCOMPARE(f.grid->currentIndex().row(), 4);
    }

    void arrowsLeaveTheEditorAtTheEndsOfItsText() {
        Form f;
        f.show();
        f.grid->setSelectedIndex(1);
        QTest::keyClick(f.grid, Qt::Key_F2); // the whole text selected
        // Dropping the selection puts the cursor at the end of the text. The Left that follows
        // moves within the text and so does not leave the cell either.
        pressKey(Qt::Key_Right);             // only drops the selection
        QVERIFY(f.grid->isEditorOpen());
        pressKey(Qt::Key_Left);
        QVERIFY(f.grid->isEditorOpen());
        pressKey(Qt::Key_End);
        // The cursor is at the end with nothing selected, so this Right closes the editor and
        // moves on to column 2.
        pressKey(Qt::Key_Right);
        QVERIFY(!f.grid->isEditorOpen());
        QCOMPARE(f.grid->selectedIndex(), 2);
        QCOMPARE(f.data.state(), db::DataSetState::Browse); // nothing was changed
    }

    void leavingTheGridDropsAnUntouchedNewRow() {
        Form f;
        f.show();
        // Insert opens a new row, so the model grows from five rows to six until the focus leaves.
        QTest::keyClick(f.grid, Qt::Key_Insert);
        QCOMPARE(f.data.state(), db::DataSetState::Insert);
        QCOMPARE(f.grid->model()->rowCount(), 6);
        f.after->setFocus();
        QTRY_VERIFY(f.after->hasFocus());
        QCOMPARE(f.data.state(), db::DataSetState::Browse);
        QCOMPARE(f.grid->model()->rowCount(), 5);

        // A row with something typed in it stays for the dataset's own rules.
        f.grid->setFocus();
        QTRY_VERIFY(f.grid->hasFocus());
        QTest::keyClick(f.grid, Qt::Key_Insert);
        typeText(QStringLiteral("X"));
        // The text is still in the open editor when the focus goes. It must reach the field, and
        // because the row now holds something, the insert is kept open.
        f.after->setFocus();
        QTRY_VERIFY(f.after->hasFocus());
        QCOMPARE(f.data.state(), db::DataSetState::Insert);
        QCOMPARE(f.data.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("X"));
    }

    void customEditorPerColumn() {
        Form f;
        db::Field* seen = nullptr;
        // The factory receives the parent for the new widget and the field of the column. The
        // field's address is kept to check that it is the dataset's own object and not a copy.
        f.grid->setColumnEditor(QStringLiteral("fecha"), [&](QWidget* parent, db::Field& field) -> QWidget* {
            seen = &field;
            return new QDateEdit(parent);
        });
        f.show();
        f.grid->setSelectedIndex(4);
        QTest::keyClick(f.grid, Qt::Key_F2);
        QCOMPARE(seen, &f.data.fieldByName(QStringLiteral("FECHA")));
        auto* editor = qobject_cast<QDateEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The editor opens with the date of row 0, filled in by the grid and not by the factory.
        QCOMPARE(editor->date(), QDate(2024, 1, 1));
        editor->setDate(QDate(2025, 3, 9));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!f.grid->isEditorOpen());
        QCOMPARE(f.data.fieldByName(QStringLiteral("FECHA")).value().toDate(), QDate(2025, 3, 9));
        // As with the built-in editor, Return writes the field and leaves the posting for later.
        QCOMPARE(f.data.state(), db::DataSetState::Edit);
    }

    // A day that could still take a second digit ("1" of 10 to 19), typed into a date cell and left with
    // Enter or Tab: the cell gets that day, not the date it had.
    void dateCellTakesAnUnfinishedDay_data() {
        QTest::addColumn<bool>("withF2");
        // The key to leave with is stored as an integer and turned back into a Qt::Key when it is
        // pressed.
        QTest::addColumn<int>("leaveKey");
        QTest::newRow("typed onto the cell, Enter") << false << int(Qt::Key_Return);
        QTest::newRow("F2 first, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("typed onto the cell, Tab") << false << int(Qt::Key_Tab);
    }
    void dateCellTakesAnUnfinishedDay() {
        QFETCH(bool, withF2);
        QFETCH(int, leaveKey);
        Form f;
        showOnDateCell(f);
        // Without F2 the typed character itself has to open the editor and also arrive in it. Both
        // ways must give the same date.
        if (withF2) QTest::keyClick(f.grid, Qt::Key_F2);
        typeText(QStringLiteral("1"));
        QVERIFY(f.grid->isEditorOpen());
        pressKey(Qt::Key(leaveKey));
        QVERIFY(!f.grid->isEditorOpen());
        // Leaving the cell may keep the record in Edit. Posting it first lets locate() below move
        // to the row in a settled state.
        if (f.data.isEditing()) f.data.post();
        QVERIFY(f.data.locate(QStringLiteral("CODIGO"), QStringLiteral("L001")));
        // The cell held 2 January 2024. The 1 replaces the day, and the month and year are kept.
        QCOMPARE(f.data.fieldByName(QStringLiteral("FECHA")).value().toDate(), QDate(2024, 1, 1));
    }

    // A whole date typed over the cell's, and one that is no date: told with the column's name, the cell
    // keeps its date.
    void dateCellTypedWhole_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("a date") << "15/06/2028" << QDate(2028, 6, 15);
        // The expected value is the date the second row had from the start, since the refused text
        // must not change it.
        QTest::newRow("no date") << "31/02/2028" << QDate(2024, 1, 2);
    }
    void dateCellTypedWhole() {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        Form f;
        // The display label is what the notice must quote as the name of the column, instead of
        // the field name FECHA.
        f.data.fieldByName(QStringLiteral("FECHA")).setDisplayLabel(QStringLiteral("Caducidad"));
        showOnDateCell(f);
        QTest::keyClick(f.grid, Qt::Key_F2);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::ControlModifier);
        QStringList shown;
        // A copy, put back further down. The replacement records the texts in the local list
        // shown, so it must not outlive this case.
        const ui::NoticeHooks before = ui::noticeHooks();
        ui::noticeHooks().show = [&](ui::NoticeKind, const QString&, const QString& text, const QString&) {
            shown << text;
        };
        typeText(typed);
        pressKey(Qt::Key_Return);
        // Taken from the expected date: the accepted row stores a year of 2028, and the refused
        // one keeps 2024.
        const bool refused = stored.year() != 2028;
        if (refused) {
            // The user stays in the cell to mend it; Esc gives the cell its date back.
            QTRY_COMPARE(shown.size(), 1);
            // The notice does not close the editor. Escape is needed to leave it, and the closing
            // is awaited after this block for both rows.
            QVERIFY(f.grid->isEditorOpen());
            pressKey(Qt::Key_Escape);
        }
        QTRY_VERIFY(!f.grid->isEditorOpen());
        // A short wait with the hook still in place, so that a second notice arriving late would
        // be counted and fail the comparison below.
        QTest::qWait(50);
        ui::noticeHooks() = before;
        if (f.data.isEditing()) f.data.post();
        QVERIFY(f.data.locate(QStringLiteral("CODIGO"), QStringLiteral("L001")));
        QCOMPARE(f.data.fieldByName(QStringLiteral("FECHA")).value().toDate(), stored);
        if (!refused)
            QCOMPARE(shown, QStringList());
        else
            QCOMPARE(shown, QStringList{QStringLiteral("\"31/02/2028\" no es una fecha válida para el campo "
                                                       "\"Caducidad\"; escriba una fecha como 15/06/2028.")});
    }

    void formControlAsCellEditor() {
        Form f;
        // The control belongs to the window, not to the grid. The QPointer turns null if anything
        // deletes the control, which is how the case can tell hiding from deleting.
        QPointer<QLineEdit> control = new QLineEdit(&f.window);
        f.grid->setColumnControl(QStringLiteral("NOMBRE"), control);
        f.show();
        // Handing the control to a column hides it, and it appears only while a cell of that
        // column is being edited.
        QVERIFY(!control->isVisible());
        f.grid->setSelectedIndex(1);
        QTest::keyClick(f.grid, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), control.data());
        QVERIFY(control->isVisible());
        // The control was created empty, so this text was put there by the grid from the current
        // row.
        QCOMPARE(control->text(), QStringLiteral("Lote 0"));
        control->setText(QStringLiteral("Desde el formulario"));
        pressKey(Qt::Key_Return);
        QVERIFY(!f.grid->isEditorOpen());
        // Polled, because the control may be hidden only after the editor has been reported
        // closed.
        QTRY_VERIFY(!control.isNull() && !control->isVisible()); // hidden again, never deleted
        QCOMPARE(f.data.fieldByName(QStringLiteral("NOMBRE")).asString(),
                 QStringLiteral("Desde el formulario"));
        // The control serves the next edit too, filled from its new row.
        pressKey(Qt::Key_Down);
        QTest::keyClick(f.grid, Qt::Key_F2);
        QVERIFY(control->isVisible());
        // Down has moved on to row 1, and the control must show that row's value and nothing left
        // over from the previous edit.
        QCOMPARE(control->text(), QStringLiteral("Lote 1"));
    }

    void footerCellsByFieldName() {
        Form f;
        int calls = 0;
        // The footer is turned on before the handler is set, so the count starts with the change
        // of columns that follows.
        f.grid->setOption(GridOption::ShowFooter);
        f.grid->onUpdateFooter = [&](DataGrid& g) {
            ++calls;
            double total = 0;
            // Walks the records by number without moving the dataset, so the current row stays
            // where it is during the sum.
            for (int r = 0; f.data.hasRecord(r); ++r)
                total += f.data.valueAt(r, f.data.fieldByName(QStringLiteral("KILOS"))).toDouble();
            g.setFooterCellText(QStringLiteral("kilos"), QLocale().toString(total, 'f', 2));
            // A name that is not among the columns is ignored: no text is kept for it, and asking
            // for it gives an empty string.
            g.setFooterCellText(QStringLiteral("NO_ESTA"), QStringLiteral("x"));
        };
        f.grid->setSelected({QStringLiteral("CODIGO\t8\tLote\tF"), QStringLiteral("KILOS\t12\tKilos\tF")});
        QCOMPARE(calls, 1);
        // The five rows add up to 1000.5 times 15, which is 15007.5.
        QCOMPARE(f.grid->footerCellText(QStringLiteral("KILOS")), QLocale().toString(15007.5, 'f', 2));
        QCOMPARE(f.grid->footerCellText(QStringLiteral("NO_ESTA")), QString());

        // A posted change refreshes the footer.
        f.data.edit();
        // Row 0 falls from 1000.5 to 0.5, so the total loses 1000 and becomes 14007.5. The handler
        // runs once for the whole edit and post, not for each step.
        f.data.fieldByName(QStringLiteral("KILOS")).setValue(0.5);
        f.data.post();
        QCOMPARE(calls, 2);
        QCOMPARE(f.grid->footerCellText(QStringLiteral("KILOS")), QLocale().toString(14007.5, 'f', 2));
        f.show();
        shot(f.window, "grid_footer");
    }

    void cellColoursFromTheHandler() {
        Form f;
        f.grid->setSelected({QStringLiteral("CODIGO\t8\tLote\tF"), QStringLiteral("KILOS\t12\tKilos\tF")});
        f.grid->setAlternatingRowColor(ui::colorFromBGR(16775905));
        struct Call {
            QString field;
            int row;
            bool highlight;
        };
        QList<Call> calls;
        // The font and the colours are passed by reference, and what the handler writes to them is
        // what the cell is painted with. The highlight flag tells it whether the grid is about to
        // paint the cell as selected.
        f.grid->onCalcCellColors = [&](DataGrid&, db::Field& field, int row, bool highlight, QFont& font,
                                       QColor& back, QColor&) {
            calls << Call{field.fieldName(), row, highlight};
            if (field.fieldName() == QLatin1String("KILOS") && row == 2) {
                back = QColor(255, 0, 0);
                font.setBold(true);
            }
        };
        // Together with selectedIndex 1 below, this makes KILOS in row 1 the current cell.
        f.data.setRecNo(1);
        f.show();
        f.grid->setSelectedIndex(1);
        // Forgets the calls made by earlier paints, so the list holds just those made for the
        // image grabbed next.
        calls.clear();
        const QImage image = f.grid->grab().toImage();
        QVERIFY(!calls.isEmpty());
        for (const Call& c : calls) {
            QVERIFY(c.field == QLatin1String("CODIGO") || c.field == QLatin1String("KILOS"));
            // Without row selection exactly one cell may be highlighted: row 1 of KILOS.
            QCOMPARE(c.highlight, c.row == 1 && c.field == QLatin1String("KILOS"));
        }
        // The image shows the whole grid with its headers, so the corner of the cell is mapped
        // from the viewport to the grid. Two pixels inwards avoids the cell's border and normally
        // its text.
        const auto pixelAt = [&](int row, int col) {
            const QRect r = f.grid->visualRect(f.grid->model()->index(row, col));
            const QPoint p = f.grid->viewport()->mapTo(f.grid, QPoint(r.left() + 2, r.top() + 2));
            return image.pixelColor(p);
        };
        QCOMPARE(pixelAt(2, 1), QColor(255, 0, 0));
        // Row 3 has the alternate colour, being the second of a pair. Row 1 has it too, but its
        // current cell shows the highlight instead.
        QCOMPARE(pixelAt(3, 0), ui::colorFromBGR(16775905));
        QCOMPARE(pixelAt(1, 1), f.grid->palette().color(QPalette::Highlight));
        shot(f.window, "grid_colours");

        // With row selection the whole current row is highlighted.
        calls.clear();
        // From here on the flag depends on the row alone, so both cells of row 1 must report it.
        f.grid->setOption(GridOption::RowSelect);
        f.grid->grab();
        for (const Call& c : calls)
            QCOMPARE(c.highlight, c.row == 1);
    }

    void checkBoxColumn() {
        Form f;
        f.grid->setSelected({QStringLiteral("CODIGO\t8\tLote\tF"), QStringLiteral("CERRADO\t6\tCerrado\tF")});
        // The entry names the field, the kind of control, and the values that stand for checked
        // and unchecked.
        f.grid->setControlType({QStringLiteral("CERRADO;CheckBox;1;0")});
        QString on, off;
        QVERIFY(f.grid->isCheckBoxColumn(1, &on, &off));
        QCOMPARE(on, QStringLiteral("1"));
        QCOMPARE(off, QStringLiteral("0"));
        QVERIFY(!f.grid->isCheckBoxColumn(0));
        f.show();
        shot(f.window, "grid_checkbox");

        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCenter(1, 1));
        QCOMPARE(f.data.recNo(), 1);
        // Row 1 starts with 1. A single click both moves to the row and toggles the box, writing 0
        // and starting the edit.
        QCOMPARE(f.data.fieldByName(QStringLiteral("CERRADO")).asInteger(), 0);
        QCOMPARE(f.data.state(), db::DataSetState::Edit);
        QTest::keyClick(f.grid, Qt::Key_Space);
        QCOMPARE(f.data.fieldByName(QStringLiteral("CERRADO")).asInteger(), 1);

        // Restores the stored 1 and returns to Browse, so that any effect of the next click on the
        // read-only grid would be visible.
        f.data.cancel();
        f.grid->setReadOnly(true);
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCenter(1, 1));
        QCOMPARE(f.data.fieldByName(QStringLiteral("CERRADO")).asInteger(), 1);
        QCOMPARE(f.data.state(), db::DataSetState::Browse);
    }

    void titleButtons() {
        Form f;
        f.grid->setSelected({QStringLiteral("CODIGO\t8\tLote\tF"), QStringLiteral("NOMBRE\t20\tNombre\tF")});
        QStringList clicked;
        f.grid->onTitleButtonClick = [&](DataGrid&, const QString& field) { clicked << field; };
        f.show();
        QHeaderView* h = f.grid->horizontalHeader();
        // Five pixels into the title of column 1 and halfway down, in the coordinates of the
        // header's viewport, where the click is sent.
        const QPoint title(h->sectionViewportPosition(1) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
        // Having a handler is not enough: titles report clicks only after setTitleButtons(true).
        QVERIFY(clicked.isEmpty());
        f.grid->setTitleButtons(true);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
        // The handler is given the field name NOMBRE and not the title shown, Nombre.
        QCOMPARE(clicked, QStringList{QStringLiteral("NOMBRE")});
    }

    void keyHandlerCanConsume() {
        Form f;
        f.show();
        QList<int> keys;
        f.grid->onKeyDown = [&](DataGrid&, int& key, Qt::KeyboardModifiers) {
            keys << key;
            // The key arrives by reference, and setting it to 0 uses it up: the handler has seen
            // Down, but the record does not move.
            if (key == Qt::Key_Down) key = 0;
        };
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.data.recNo(), 0);
        QTest::keyClick(f.grid, Qt::Key_Right);
        QCOMPARE(f.grid->selectedIndex(), 1);
        QCOMPARE(keys, (QList<int>{Qt::Key_Down, Qt::Key_Right}));
    }

    void doubleClickAndRowHeight() {
        Form f;
        f.grid->setReadOnly(true);
        f.grid->setRowHeightPercent(130);
        const int base = f.grid->fontMetrics().height() + 4;
        // The plain row height is the font's height plus 4, and the percentage is applied in whole
        // numbers: a base of 21 would give 27.
        QCOMPARE(f.grid->verticalHeader()->defaultSectionSize(), base * 130 / 100);
        int clicks = 0;
        f.grid->onDblClick = [&](DataGrid& g) {
            ++clicks;
            QCOMPARE(g.currentRow(), 2);
        };
        f.show();
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCenter(2, 0));
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCenter(2, 0));
        // The single click before it must not be counted: two mouse actions, one call.
        QCOMPARE(clicks, 1);
    }

    void expandButtonShowsNestedWidget() {
        Form f;
        // Created without a parent. By the time it is shown, the grid has placed it inside its
        // viewport.
        auto* nested = new QLabel(QStringLiteral("Otros almacenes"));
        nested->setAutoFillBackground(true);
        f.grid->setSelected({QStringLiteral("CODIGO\t10\tLote\tF"), QStringLiteral("NOMBRE\t20\tNombre\tF")});
        f.grid->setExpandButton(QStringLiteral("CODIGO"), nested);
        QList<int> expanded;
        f.grid->onBeforeExpand = [&](DataGrid&, int row) { expanded << row; };
        f.show();
        const QRect cell = f.grid->visualRect(f.grid->model()->index(1, 0));
        // The button is at the right end of the cell, so the click goes 4 pixels in from the right
        // edge. A click in the middle would miss it.
        const QPoint button(cell.right() - 4, cell.center().y());
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(expanded, QList<int>{1});
        QCOMPARE(f.grid->expandedRow(), 1);
        QVERIFY(nested->isVisible());
        QCOMPARE(nested->parentWidget(), f.grid->viewport());
        // The nested widget starts at or below the bottom of row 1, so it does not cover the row
        // that opened it.
        QVERIFY(nested->geometry().top() >= cell.bottom());
        QCOMPARE(f.data.recNo(), 1);
        shot(f.window, "grid_expanded");

        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(f.grid->expandedRow(), -1);
        QVERIFY(!nested->isVisible());

        // Pressed twice quickly, as a desktop delivers it (press, release, double click, release): the button
        // works twice and the row sees no double click.
        int clicks = 0;
        f.grid->onDblClick = [&](DataGrid&) { ++clicks; };
        // Sent to the native window, so that Qt itself delivers the events to the widget under the
        // point, as with a real mouse. The position is therefore mapped to the window.
        QTest::mouseDClick(f.window.windowHandle(), Qt::LeftButton, {},
                           f.grid->viewport()->mapTo(&f.window, button));
        // The second 1 comes from the first press of the pair, which opens the row again. The
        // second press closes it, and closing does not call onBeforeExpand.
        QCOMPARE(expanded, (QList<int>{1, 1}));
        QCOMPARE(f.grid->expandedRow(), -1);
        QCOMPARE(clicks, 0);
        // Elsewhere in the row it is one.
        QTest::mouseDClick(f.window.windowHandle(), Qt::LeftButton, {},
                           f.grid->viewport()->mapTo(&f.window, f.cellCenter(1, 1)));
        QCOMPARE(clicks, 1);
    }

    void plainShot() {
        // Thirty rows are more than the window has room for, so the picture shows a filled grid.
        Form f(30);
        f.grid->setSelected({QStringLiteral("CODIGO\t8\tLote\tF"),
                             QStringLiteral("NOMBRE\t20\tNombre~del lote\tF"),
                             QStringLiteral("KILOS\t12\tKilos\tF"), QStringLiteral("FECHA\t10\tFecha\tF")});
        f.grid->setTitleLines(2);
        f.grid->setTitleColor(QColor(226, 221, 194));
        f.show();
        shot(f.window, "grid_plain");
        // The height of the titles follows the number of lines set: two lines of the title font
        // plus 6 pixels, enough for the title that the tilde breaks in two.
        QCOMPARE(f.grid->horizontalHeader()->height(),
                 2 * QFontMetrics(f.grid->titleFont()).lineSpacing() + 6);
    }
};

// Supplies main() with the application object that widgets need. The include after it is required
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
