// The maker's grid: its key rules on a real form, the decimal key, the layout file and the column views.
#include "ModalDriver.h"
#include "db/DataSource.h"
#include "db/MemoryData.h"
#include "kx/controls/kxDBGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Keys go where the user's keys go: to the focused widget (the grid, or its editor once one is open).
void typeText(const QString& text) {
    // The cast selects the QWidget overload, since a bare nullptr fits the QWindow one too. The
    // null target is resolved again for each character, so the first can open an editor and the
    // rest land in it.
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
}
void pressKey(Qt::Key key) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
}

// Creates the fields, opens the dataset and posts numbered rows. Row 2, for example, holds L2,
// Lote 2, 20.0 and 2. The cursor ends on the first row, and with zero rows the dataset is open but
// empty.
void fill(db::MemoryData& data, int rows) {
    data.fieldDefs = {{QStringLiteral("CODIGO"), db::FieldType::String, 10},
                      {QStringLiteral("NOMBRE"), db::FieldType::String, 30},
                      {QStringLiteral("KILOS"), db::FieldType::Float},
                      {QStringLiteral("CAJAS"), db::FieldType::Integer}};
    data.open();
    for (int i = 0; i < rows; ++i) {
        data.append();
        data.fieldByName(QStringLiteral("CODIGO")).setValue(QStringLiteral("L%1").arg(i));
        data.fieldByName(QStringLiteral("NOMBRE")).setValue(QStringLiteral("Lote %1").arg(i));
        data.fieldByName(QStringLiteral("KILOS")).setValue(10.0 * i);
        data.fieldByName(QStringLiteral("CAJAS")).setValue(i);
        data.post();
    }
    data.first();
}

// Each entry is separated by tabs: field, width, title, and T or F for read-only, with an optional
// group after that. The three entries give column indexes 0 to 2. CAJAS is left out, so tests that
// need it add it.
const QStringList kDesign{QStringLiteral("CODIGO\t8\tLote\tF"), QStringLiteral("NOMBRE\t20\tNombre\tF"),
                          QStringLiteral("KILOS\t10\tKilos~Envasados\tF")};

// The packaging confirmation's history grid on its form, with an edit before and after it.
struct Form {
    // The dataset and source come before the window so that they outlive the grid bound to them.
    // The window has to precede the three widgets, because their initializers already use its
    // address as the parent.
    db::MemoryData data;
    db::DataSource source;
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TkxDBGrid* grid = new TkxDBGrid(&window);
    QLineEdit* after = new QLineEdit(&window);
    // Keys that reached the form's handler, in order. A key the grid keeps to itself does not show
    // up here, which is how the tests tell the two cases apart.
    QList<int> formKeys;

    // With open set to false the dataset stays closed and without fields, and rows is ignored.
    explicit Form(int rows = 3, bool open = true) {
        // The window name followed by the grid name gives the layout section,
        // [FormConfirmarCierrekxDBGridHistorico]. Changing either name breaks the tests that write
        // or compare that section.
        window.setObjectName(QStringLiteral("FormConfirmarCierre"));
        grid->setObjectName(QStringLiteral("kxDBGridHistorico"));
        // The grid's constructor turns this on. The form turns it off so that moving the focus
        // leaves the layout file alone, and the tests about saved layouts turn it back on.
        grid->GuardarColumnas = false;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        window.resize(600, 300);
        if (open) fill(data, rows);
        source.setDataSet(&data);
        grid->setDataSource(&source);
        grid->setSelected(kDesign);
        // The handler notes the key without changing it, so the grid continues as if no handler
        // were set. It captures this, so the form has to stay where it was built.
        grid->onKeyDown = [this](ui::DataGrid&, int& key, Qt::KeyboardModifiers) { formKeys << key; };
    }
    // Shows the form and gives the focus to the given widget, waiting until both have really
    // happened. A failed check returns only from this helper, although the test is still marked as
    // failed.
    void show(QWidget* focus) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
    }
};

// Reads without text translation, so CR LF line ends are compared byte for byte. A file that is
// missing or cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The file is closed when the function returns, so the bytes are on
// disk before the grid reads them.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Lists the fields of the shown columns in column order, which lets one comparison check both the
// choice of columns and their order.
QStringList fieldNames(const ui::DataGrid& g) {
    QStringList out;
    for (int i = 0; i < g.shownColumnCount(); ++i)
        out << g.column(i).fieldName;
    return out;
}

} // namespace

// All tests share one layout path inside a temporary folder that is removed with the object. The
// path is a static setting of TkxDBGrid, so it applies to each grid built here, and a test that
// changes it has to put it back.
class TestKxDBGrid : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString iniPath() const { return dir_.filePath(QStringLiteral("Rejillas.ini")); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        TkxDBGrid::setLayoutFile(iniPath());
    }
    // Removes the file before each test and data row, so a layout stored by one is not loaded by
    // the next. It does no harm when the file does not exist.
    void init() { QFile::remove(iniPath()); }
    // Runs after a failed test too, so the locale set by a decimal row does not leak into later
    // tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void constructorSettings() {
        TkxDBGrid g;
        QVERIFY(g.GuardarColumnas && g.FiltrarRejillas && g.EnterToTab && g.MoveByRow);
        QVERIFY(g.testOption(ui::GridOption::EnterToTab));
        QVERIFY(g.testOption(ui::GridOption::AllowInsert));
        QVERIFY(!g.testOption(ui::GridOption::AllowDelete));
        QVERIFY(g.editCalculated());
        // Starts off. GuardarListaColumnas is later seen to switch it on, and loading with a
        // closed dataset to switch it off.
        QVERIFY(!g.iniAttributes.enabled);
        QCOMPARE(g.Visor(), 0);
        // An empty path selects the default file beside the executable. The shared test path is
        // set again below, or the tests that follow would write there.
        TkxDBGrid::setLayoutFile(QString());
        QCOMPARE(TkxDBGrid::layoutFile(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/Rejillas.ini"));
        TkxDBGrid::setLayoutFile(iniPath());
    }

    // A row gives the key, the two switches and the start cell, then the expected focus, cell and
    // whether the form saw the key. Rows and columns count from zero in a grid of three by three,
    // so 2, 2 is the last cell.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enterToTab");
        QTest::addColumn<bool>("moveByRow");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("newRow");
        QTest::addColumn<int>("newCol");
        QTest::addColumn<bool>("formSaw");

        const int enter = Qt::Key_Return, tab = Qt::Key_Tab, back = Qt::Key_Backtab;
        const QString g = QStringLiteral("grid"), before = QStringLiteral("before"),
                      after = QStringLiteral("after");
        // Inside the row the grid walks the columns and keeps the key to itself.
        QTest::newRow("enter, first col") << enter << true << true << 1 << 0 << g << 1 << 1 << false;
        QTest::newRow("keypad enter, middle")
            << int(Qt::Key_Enter) << true << false << 1 << 1 << g << 1 << 2 << false;
        QTest::newRow("tab, middle") << tab << true << false << 1 << 1 << g << 1 << 2 << false;
        QTest::newRow("shift+tab, middle") << back << true << false << 1 << 1 << g << 1 << 0 << false;
        // At the row's end the base grid goes on to the next row, or the key stops at the form.
        QTest::newRow("enter, last col, by row") << enter << true << true << 1 << 2 << g << 2 << 0 << true;
        QTest::newRow("tab, last col, by row") << tab << true << true << 1 << 2 << g << 2 << 0 << true;
        QTest::newRow("enter, last col, not by row")
            << enter << true << false << 1 << 2 << g << 1 << 2 << true;
        QTest::newRow("tab, last col, not by row") << tab << true << false << 1 << 2 << g << 1 << 2 << true;
        // Going back from the first column by row wraps to the end of the row above: cell 1, 0
        // leads to 0, 2. Without MoveByRow, the next case stays where it is.
        QTest::newRow("shift+tab, first col, by row")
            << back << true << true << 1 << 0 << g << 0 << 2 << true;
        QTest::newRow("shift+tab, first col, not by row")
            << back << true << false << 1 << 0 << g << 1 << 0 << true;
        // Past the last cell of the last row (nothing to append in a read-only grid) and before the first.
        QTest::newRow("enter, last cell") << enter << true << true << 2 << 2 << after << 2 << 2 << true;
        QTest::newRow("shift+tab, first cell") << back << true << true << 0 << 0 << before << 0 << 0 << true;
        // Row keys.
        QTest::newRow("down, by row") << int(Qt::Key_Down) << true << true << 1 << 1 << g << 2 << 1 << true;
        QTest::newRow("up, by row") << int(Qt::Key_Up) << true << true << 1 << 1 << g << 0 << 1 << true;
        // The row does not change, yet the form still receives the key. Being stopped is not the
        // same as being kept by the grid, so both results are checked.
        QTest::newRow("down, not by row")
            << int(Qt::Key_Down) << true << false << 1 << 1 << g << 1 << 1 << true;
        QTest::newRow("up, not by row") << int(Qt::Key_Up) << true << false << 1 << 1 << g << 1 << 1 << true;
        QTest::newRow("page down, not by row")
            << int(Qt::Key_PageDown) << true << false << 0 << 1 << g << 0 << 1 << true;
        QTest::newRow("page up, not by row")
            << int(Qt::Key_PageUp) << true << false << 2 << 1 << g << 2 << 1 << true;
        // Without EnterToTab the base grid has every key (its own Enter-moves-like-Tab option is on).
        QTest::newRow("no EnterToTab: enter, middle")
            << enter << false << false << 1 << 0 << g << 1 << 1 << true;
        // MoveByRow is off here and Tab still goes on to the next row, unlike the earlier Tab case
        // with EnterToTab on. In these rows MoveByRow holds keys back only while EnterToTab is on.
        QTest::newRow("no EnterToTab: tab, last col")
            << tab << false << false << 1 << 2 << g << 2 << 0 << true;
        QTest::newRow("no EnterToTab: down")
            << int(Qt::Key_Down) << false << false << 1 << 1 << g << 2 << 1 << true;
        // Right falls outside the special rules: it moves one column even with MoveByRow off, and
        // the form sees it.
        QTest::newRow("other key: right")
            << int(Qt::Key_Right) << true << false << 1 << 0 << g << 1 << 1 << true;
    }

    void keys() {
        QFETCH(int, key);
        QFETCH(bool, enterToTab);
        QFETCH(bool, moveByRow);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, focus);
        QFETCH(int, newRow);
        QFETCH(int, newCol);
        QFETCH(bool, formSaw);

        Form f;
        // Read-only keeps the key on the grid instead of an editor. It also stops Return on the
        // last cell from appending a row, so the focus can leave for the next control.
        f.grid->setReadOnly(true);
        f.grid->EnterToTab = enterToTab;
        f.grid->MoveByRow = moveByRow;
        f.show(f.grid);
        f.data.setRecNo(row);
        f.grid->setSelectedIndex(col);
        // Shift is sent along with Backtab because a real keyboard produces the two together.
        QTest::keyClick(f.grid, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);

        // The cast gives the conditional the type QWidget*, which the grid and the two edits do
        // not otherwise share.
        QWidget* expected = focus == QLatin1String("grid")     ? static_cast<QWidget*>(f.grid)
                            : focus == QLatin1String("before") ? f.before
                                                               : f.after;
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(f.data.recNo(), newRow);
        QCOMPARE(f.grid->selectedIndex(), newCol);
        // The test looks for the key anywhere in the list, so other keys recorded on the way would
        // not matter.
        QCOMPARE(f.formKeys.contains(key), formSaw);
    }

    void enterInEditorWalksColumnsThenAppends() {
        // Two rows, so last() lands on row 1 and an appended row will be number 2.
        Form f(2);
        f.show(f.grid);
        f.data.last();
        f.grid->setSelectedIndex(1);
        typeText(QStringLiteral("Cambio"));
        // The key goes to whatever has the focus, which is the open editor. Return has to store
        // the text and move to column 2 without the form seeing it.
        pressKey(Qt::Key_Return);
        QCOMPARE(f.grid->selectedIndex(), 2);
        QCOMPARE(f.data.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Cambio"));
        QVERIFY(!f.formKeys.contains(Qt::Key_Return));
        // At the last cell of the last row an editable grid appends a row.
        QTest::keyClick(f.grid, Qt::Key_Return);
        QVERIFY(f.formKeys.contains(Qt::Key_Return));
        QCOMPARE(f.data.state(), db::DataSetState::Insert);
        QCOMPARE(f.data.recNo(), 2);
        QCOMPARE(f.grid->selectedIndex(), 0);
        // The cursor now stands on the new row, so the earlier one is read by its index. The
        // changed name must have survived the move into insert mode.
        QCOMPARE(f.data.valueAt(1, f.data.fieldByName(QStringLiteral("NOMBRE"))).toString(),
                 QStringLiteral("Cambio"));
    }

    // A Float column turns either separator into the one of the locale. Text and integer columns
    // keep the key as typed.
    void decimalKey_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("es_ES float, point") << "es_ES"
                                            << "KILOS"
                                            << "2.5"
                                            << "2,5";
        QTest::newRow("es_ES float, comma") << "es_ES"
                                            << "KILOS"
                                            << "2,5"
                                            << "2,5";
        QTest::newRow("en_US float, comma") << "en_US"
                                            << "KILOS"
                                            << "2,5"
                                            << "2.5";
        QTest::newRow("en_US float, point") << "en_US"
                                            << "KILOS"
                                            << "2.5"
                                            << "2.5";
        QTest::newRow("es_ES text field keeps the point") << "es_ES"
                                                          << "NOMBRE"
                                                          << "a.b,c"
                                                          << "a.b,c";
        // An integer column is not a decimal one, so the point stays in the editor text. This case
        // stops at the text and does not store it.
        QTest::newRow("es_ES integer field keeps the point") << "es_ES"
                                                             << "CAJAS"
                                                             << "2.5"
                                                             << "2.5";
    }

    void decimalKey() {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        Form f;
        // CAJAS is not part of the usual design, so it is added as a fourth column for the integer
        // case.
        f.grid->setSelected(kDesign + QStringList{QStringLiteral("CAJAS\t6\tCajas\tF")});
        f.show(f.grid);
        f.grid->setSelectedIndex(f.grid->columnByName(field));
        typeText(typed);
        // If typing did not open an editor, the focus is still on the grid, the cast gives null
        // and the check below ends the test.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), shown);
        // Only the Float case goes on to store the text. Whichever separator was typed or shown,
        // the record must hold 2.5.
        if (field == QLatin1String("KILOS")) {
            QTest::keyClick(editor, Qt::Key_Return);
            QCOMPARE(f.data.fieldByName(field).asFloat(), 2.5);
        }
    }

    void layoutFileFormat() {
        // The file starts with a foreign section and an outdated entry in the grid's own one.
        // Saving has to keep [Otra] as it is and drop VIEJO, which means replacing the section and
        // not merging into it.
        writeAll(iniPath(),
                 "[Otra]\r\nA=1\r\n\r\n[FormConfirmarCierrekxDBGridHistorico]\r\nVIEJO=1;;x;;F\r\n");
        Form f;
        // The four entries cover the shapes an entry can have: with a flag, without one, with a
        // group, and with a trailing tab that leaves the group empty. These fields are not in the
        // dataset, so saving works from the list alone.
        f.grid->setSelected({QStringLiteral("FECHAENVASADO\t18\tFecha Envasado\tF"),
                             QStringLiteral("PERCHAS\t15\tPerchas"),
                             QStringLiteral("KILOSPESADOS\t15\tKilos~Pesados\tT\tPesos"),
                             QStringLiteral("SECADERO\t26\tSecadero\tF\t")});
        f.grid->GuardarListaColumnas();
        QVERIFY(f.grid->iniAttributes.enabled);
        // An entry is written as field=width;;title;;flag, with ;;group added only when there is
        // one. PERCHAS has no flag and is saved with F, while the empty group of SECADERO leaves
        // no separator behind.
        QCOMPARE(readAll(iniPath()),
                 QByteArray("[Otra]\r\nA=1\r\n\r\n[FormConfirmarCierrekxDBGridHistorico]\r\n"
                            "FECHAENVASADO=18;;Fecha Envasado;;F\r\n"
                            "PERCHAS=15;;Perchas;;F\r\n"
                            "KILOSPESADOS=15;;Kilos~Pesados;;T;;Pesos\r\n"
                            "SECADERO=26;;Secadero;;F\r\n"));
    }

    void layoutFollowsFocus() {
        Form f;
        f.grid->GuardarColumnas = true;
        // The title has an accented letter, and the file is written in Latin-1, one byte per
        // letter. The later title check shows that the grid reads it in the same encoding.
        writeAll(iniPath(),
                 QStringLiteral("[FormConfirmarCierrekxDBGridHistorico]\r\n"
                                "KILOS=14;;Kilos;;T\r\nCODIGO=5;;Código;;F\r\nNOMBRE=30;;Nombre largo;;F\r\n")
                     .toLatin1());
        // The focus starts outside the grid, because the stored layout is expected to be applied
        // on entering it.
        f.show(f.before);
        f.grid->setFocus();
        QTRY_VERIFY(f.grid->hasFocus());
        QCOMPARE(fieldNames(*f.grid), (QStringList{"KILOS", "CODIGO", "NOMBRE"}));
        QCOMPARE(f.grid->column(0).width, 14);
        QVERIFY(f.grid->column(0).readOnly);
        QCOMPARE(f.grid->column(1).title, QStringLiteral("Código"));

        // The user's width is what the file keeps when the focus leaves.
        f.grid->horizontalHeader()->resizeSection(2, f.grid->horizontalHeader()->sectionSize(2) / 2);
        // NOMBRE was loaded with width 30 and its section has just been halved. Leaving the grid
        // has to turn the pixels back into a column width and save it as 15.
        f.after->setFocus();
        QTRY_VERIFY(f.after->hasFocus());
        const QByteArray saved = readAll(iniPath());
        // The columns nobody resized keep their 14 and 5 exactly. The comparison stops before the
        // accented title, so it depends on no encoding.
        QVERIFY(
            saved.startsWith("[FormConfirmarCierrekxDBGridHistorico]\r\nKILOS=14;;Kilos;;T\r\nCODIGO=5;;"));
        QVERIFY(saved.contains("NOMBRE=15;;Nombre largo;;F\r\n"));
    }

    // The design has three columns. A stored layout with two or four no longer matches it, so the
    // design is shown and its three entries replace the stored ones. With the check off, the two
    // stored columns are used in their own order.
    void changedDesign_data() {
        QTest::addColumn<bool>("filtrar");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("storedAfter");
        const QByteArray two =
            "[FormConfirmarCierrekxDBGridHistorico]\r\nNOMBRE=20;;Nombre;;F\r\nCODIGO=8;;Lote;;F\r\n";
        const QByteArray four =
            "[FormConfirmarCierrekxDBGridHistorico]\r\nNOMBRE=20;;Nombre;;F\r\nCODIGO=8;;Lote;;F\r\n"
            "KILOS=10;;Kilos;;F\r\nCAJAS=6;;Cajas;;F\r\n";
        const QStringList design{"CODIGO", "NOMBRE", "KILOS"};
        QTest::newRow("column added to the design") << true << two << design << 3;
        QTest::newRow("column removed from the design") << true << four << design << 3;
        QTest::newRow("no check: stored layout wins") << false << two << QStringList{"NOMBRE", "CODIGO"} << 2;
        QTest::newRow("nothing stored yet") << true << QByteArray() << design << 3;
    }

    void changedDesign() {
        QFETCH(bool, filtrar);
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, shown);
        QFETCH(int, storedAfter);
        // No file is written for the empty case. Since init() removed any earlier one, the grid
        // meets a missing file and not an empty one.
        if (!stored.isEmpty()) writeAll(iniPath(), stored);
        Form f;
        f.grid->GuardarColumnas = true;
        f.grid->FiltrarRejillas = filtrar;
        f.show(f.before);
        f.grid->setFocus();
        QTRY_VERIFY(f.grid->hasFocus());
        QCOMPARE(fieldNames(*f.grid), shown);
        QCOMPARE(f.grid->storedLayoutCount(), storedAfter);
    }

    void newFieldsAreAppendedOnceTheDesignIsKept() {
        writeAll(iniPath(),
                 "[FormConfirmarCierrekxDBGridHistorico]\r\nKILOS=10;;Kilos;;F\r\nCODIGO=8;;Lote;;F\r\n");
        Form f;
        // Loads before any design has been kept for reference, so only the two stored columns
        // appear and NOMBRE is not missed.
        f.grid->CargarListaColumnas();
        QCOMPARE(fieldNames(*f.grid), (QStringList{"KILOS", "CODIGO"}));
        // The load above replaced the list with the stored columns, so the design is set again
        // before CargarListaInicial keeps it. The second load can then find that NOMBRE is absent
        // from the file and add it after the stored columns.
        f.grid->setSelected(kDesign);
        f.grid->CargarListaInicial();
        f.grid->CargarListaColumnas();
        QCOMPARE(fieldNames(*f.grid), (QStringList{"KILOS", "CODIGO", "NOMBRE"}));
    }

    void malformedLayoutLine() {
        writeAll(iniPath(), "[FormConfirmarCierrekxDBGridHistorico]\r\nKILOS=10;;Kilos;;F\r\nNOMBRE=30\r\n");
        Form f;
        // The helper runs the call and returns the messages that appeared meanwhile. NOMBRE=30 has
        // no ;; after the width, which has to give exactly one message.
        const QStringList boxes = contestandoCajas([&] { f.grid->CargarListaColumnas(); });
        QCOMPARE(boxes, QStringList{QStringLiteral("Key Delimiter Not Found")});
        // The valid KILOS line is not applied either. One bad entry abandons the whole load and
        // leaves the design in its own order.
        QCOMPARE(f.grid->selected(), kDesign);
        QCOMPARE(fieldNames(*f.grid), (QStringList{"CODIGO", "NOMBRE", "KILOS"}));
    }

    void loadingNeedsAnOpenDataset() {
        writeAll(iniPath(), "[FormConfirmarCierrekxDBGridHistorico]\r\nKILOS=10;;Kilos;;F\r\n");
        Form f(0, false);
        // Set by hand so that the check after the load shows it being switched off, and not just
        // still holding its initial value.
        f.grid->iniAttributes.enabled = true;
        f.grid->CargarListaColumnas();
        QVERIFY(!f.grid->iniAttributes.enabled);
        QCOMPARE(f.grid->selected(), kDesign);
        // With the dataset closed this call must not touch the file. Otherwise the stored layout
        // would be replaced although the grid could not compare it with real fields.
        f.grid->Comprobar_rejillas();
        QCOMPARE(readAll(iniPath()),
                 QByteArray("[FormConfirmarCierrekxDBGridHistorico]\r\nKILOS=10;;Kilos;;F\r\n"));
    }

    void unwritableFolderFailsQuietly() {
        const QString blocker = dir_.filePath(QStringLiteral("not_a_folder"));
        // An ordinary file takes the place of the folder, so a path below it cannot be created
        // whatever rights the user has.
        writeAll(blocker, "x");
        TkxDBGrid::setLayoutFile(blocker + QStringLiteral("/Rejillas.ini"));
        Form f;
        f.grid->GuardarColumnas = true;
        // The three steps are the moments when the layout is read or written: entering the grid,
        // renaming a column and leaving. None of them may show a message.
        const QStringList boxes = contestandoCajas([&] {
            f.show(f.grid);
            f.grid->CambiarDisplayLabel(QStringLiteral("KILOS"), QStringLiteral("Peso"));
            f.after->setFocus();
            QTRY_VERIFY(f.after->hasFocus());
        });
        // Restored before the checks, because a failed check returns at once and would leave the
        // unusable path for the tests that follow.
        TkxDBGrid::setLayoutFile(iniPath());
        QVERIFY(boxes.isEmpty());
        QCOMPARE(f.grid->column(2).title, QStringLiteral("Peso"));
    }

    // The new title is always Nuevo. A change keeps the width and the read-only flag but drops the
    // group. Fields are matched by exact case, and only the first matching entry is changed.
    void cambiarDisplayLabel_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QStringList>("expected");
        const QString a = QStringLiteral("CODIGO\t8\tLote\tF");
        QTest::newRow("title replaced, flag kept")
            << QStringList{a, "KILOS\t12\tFabricado\tT"} << "KILOS" << QStringList{a, "KILOS\t12\tNuevo\tT"};
        QTest::newRow("group dropped, read-only flag kept")
            << QStringList{"KILOS\t12\tFabricado\tT\tGrupo"} << "KILOS" << QStringList{"KILOS\t12\tNuevo\tT"};
        QTest::newRow("other letter case changes nothing")
            << QStringList{a, "KILOS\t12\tFabricado\tF"} << "Kilos"
            << QStringList{a, "KILOS\t12\tFabricado\tF"};
        QTest::newRow("unknown field changes nothing") << QStringList{a} << "NADA" << QStringList{a};
        QTest::newRow("only the first entry of the field")
            << QStringList{"KILOS\t12\tUno\tF", "KILOS\t9\tDos\tF"} << "KILOS"
            << QStringList{"KILOS\t12\tNuevo\tF", "KILOS\t9\tDos\tF"};
    }

    void cambiarDisplayLabel() {
        QFETCH(QStringList, list);
        QFETCH(QString, columna);
        QFETCH(QStringList, expected);
        Form f;
        f.grid->setSelected(list);
        f.grid->CambiarDisplayLabel(columna, QStringLiteral("Nuevo"));
        QCOMPARE(f.grid->selected(), expected);
        // The form has GuardarColumnas off, so a rename changes the grid in memory and must not
        // create the layout file.
        QVERIFY(!QFile::exists(iniPath()));
        // The header is checked only in the cases that change something, because an unknown field
        // has no column to look up.
        if (list != expected) {
            const int c = f.grid->columnByName(columna);
            QCOMPARE(f.grid->model()->headerData(c, Qt::Horizontal).toString(), QStringLiteral("Nuevo"));
        }
    }

    void cambiarDisplayLabelKeepsTheLayout() {
        Form f;
        f.grid->GuardarColumnas = true;
        f.grid->CambiarDisplayLabel(QStringLiteral("NOMBRE"), QStringLiteral("Descripción"));
        // With saving on, the rename also reaches the kept initial list. value() returns an empty
        // string for a missing index, so a list that is too short fails the comparison instead of
        // reading past its end.
        QCOMPARE(f.grid->ListaInicialColumnas().value(1), QStringLiteral("NOMBRE\t20\tDescripción\tF"));
        QVERIFY(
            readAll(iniPath()).contains(QString(QStringLiteral("NOMBRE=20;;Descripción;;F\r\n")).toLatin1()));
    }

    // The numbers are positions in the designed list, counted from zero, and act as a filter.
    // Asking for 3 and 0 still shows CODIGO before CAJAS, and position 7 is ignored in a list of
    // four.
    void cambioVisor_data() {
        QTest::addColumn<QList<int>>("columnas");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("subset") << QList<int>{0, 2} << QStringList{"CODIGO", "KILOS"};
        QTest::newRow("designed order wins") << QList<int>{3, 0} << QStringList{"CODIGO", "CAJAS"};
        QTest::newRow("empty set: no columns") << QList<int>{} << QStringList{};
        QTest::newRow("beyond the list") << QList<int>{1, 7} << QStringList{"NOMBRE"};
    }

    void cambioVisor() {
        QFETCH(QList<int>, columnas);
        QFETCH(QStringList, shown);
        Form f;
        f.grid->setSelected(kDesign + QStringList{QStringLiteral("CAJAS\t6\tCajas\tF")});
        // The set drops duplicates and sorts the positions, so the order in the data row cannot
        // reach the grid.
        f.grid->CambioVisor(5, std::set<int>(columnas.begin(), columnas.end()));
        QCOMPARE(fieldNames(*f.grid), shown);
        QCOMPARE(f.grid->Visor(), 5);
        // If the dataset's controls are disabled during the change, they have to be enabled again
        // by the end, also when no column is left.
        QVERIFY(!f.data.controlsDisabled());
        // The designed list stays the base of every later view.
        f.grid->CambioVisor(6, {0, 1, 2, 3});
        // Position 3 is found again after a view that showed fewer columns. Had the first view
        // shortened the base list, the second could not bring back all four.
        QCOMPARE(fieldNames(*f.grid), (QStringList{"CODIGO", "NOMBRE", "KILOS", "CAJAS"}));
    }

    void cambioVisorStopsAt255() {
        Form f;
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("C%1\t4\tC%1\tF").arg(i);
        f.grid->setSelected(many);
        // The positions lie on both sides of the limit: 254 and 255 are shown, while 256 and 299
        // are ignored although the list has 300 entries.
        f.grid->CambioVisor(1, {254, 255, 256, 299});
        QCOMPARE(fieldNames(*f.grid), (QStringList{"C254", "C255"}));
    }

    void calculatedColumnsAreNotEditedInPlace() {
        db::MemoryData data;
        data.addField(QStringLiteral("KILOS"), db::FieldType::Float);
        data.addField(QStringLiteral("DOBLE"), db::FieldType::Float, 0, db::FieldKind::Calculated);
        // The handler fills DOBLE from KILOS, so the posted value 1.0 gives 2.0. It names its
        // fields, so both have to exist before the dataset is opened.
        data.onCalcFields = [](db::DataSet& ds) {
            ds.fieldByName(QStringLiteral("DOBLE"))
                .setValue(2 * ds.fieldByName(QStringLiteral("KILOS")).asFloat());
        };
        data.open();
        data.append();
        data.fieldByName(QStringLiteral("KILOS")).setValue(1.0);
        data.post();
        db::DataSource source;
        source.setDataSet(&data);
        // The grid is declared after the dataset and source so that it is destroyed before them.
        TkxDBGrid grid;
        grid.GuardarColumnas = false;
        grid.setDataSource(&source);
        grid.setSelected({QStringLiteral("KILOS\t8\tKilos\tF"), QStringLiteral("DOBLE\t8\tDoble\tF")});
        QVERIFY(grid.cellEditable(1)); // before any column was entered
        // Entering the calculated column turns editCalculated off, and that in turn makes the
        // column refuse editing. Column 0 holds a stored field and stays editable.
        grid.setSelectedIndex(1);
        QVERIFY(!grid.editCalculated());
        QVERIFY(!grid.cellEditable(1));
        QVERIFY(grid.cellEditable(0));
    }
};

QTEST_MAIN(TestKxDBGrid)
#include "tst_kxdbgrid.moc"
