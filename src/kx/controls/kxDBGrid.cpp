#include "kxDBGrid.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "sys/ProgramFolder.h"

#include <QKeyEvent>
#include <QLocale>

namespace {
// One path for the whole process, so a single setLayoutFile() call redirects every TkxDBGrid from
// its next load or save.
QString& layoutFileOverride() {
    static QString path;
    return path;
}
} // namespace

TkxDBGrid::TkxDBGrid(QWidget* parent) : ui::DataGrid(parent) {
    setEditCalculated(true);
    ui::GridOptions o = options();
    o |= ui::GridOption::EnterToTab | ui::GridOption::AllowInsert;
    o &= ~ui::GridOptions(ui::GridOption::AllowDelete);
    setOptions(o);
    iniAttributes.enabled = false;
}

void TkxDBGrid::setLayoutFile(const QString& path) {
    layoutFileOverride() = path;
}

QString TkxDBGrid::layoutFile() {
    const QString& path = layoutFileOverride();
    if (!path.isEmpty()) return path;
    // Where we may write does not change during a run: asked once.
    static const QString file = sysx::ownFilePath(QStringLiteral("Rejillas.ini"));
    return file;
}

void TkxDBGrid::useLayoutFile() {
    iniAttributes.enabled = true;
    iniAttributes.fileName = layoutFile();
    iniAttributes.sectionName.clear(); // the window's name followed by ours
}

// ---- keys ----------------------------------------------------------------------------------------------

void TkxDBGrid::keyDown(QKeyEvent& e) {
    if (!EnterToTab) {
        ui::DataGrid::keyDown(e);
        return;
    }
    const int key = e.key();
    const bool shift = e.modifiers() & Qt::ShiftModifier;
    const int current = selectedIndex();
    // Without rows there is no cell to step through: the grid's own Tab leaves it at once.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && withoutRows()) {
        ui::DataGrid::keyDown(e);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && !shift) {
        if (current != shownColumnCount() - 1)
            selectColumn(current + 1);
        else if (MoveByRow)
            ui::DataGrid::keyDown(e);
        else
            formKeyDown(e);
        return;
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) {
        if (current != 0)
            selectColumn(current - 1);
        else if (MoveByRow)
            ui::DataGrid::keyDown(e);
        else
            formKeyDown(e);
        return;
    }
    const bool rowKey =
        key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down;
    if (rowKey && !MoveByRow) {
        formKeyDown(e);
        return;
    }
    ui::DataGrid::keyDown(e);
}

void TkxDBGrid::keyPress(QString& text) {
    if (text == QLatin1String(".") || text == QLatin1String(",")) {
        db::DataSet* ds = dataSet();
        db::Field* f = ds && ds->active() ? ds->findField(selectedFieldName()) : nullptr;
        const QString separator = QLocale().decimalPoint();
        // text is a reference, so the base class receives the replaced character: under a decimal
        // comma, "1.5" typed in a float column arrives as "1,5". Other field types keep what was
        // typed.
        if (f && f->dataType() == db::FieldType::Float && text != separator) text = separator;
    }
    ui::DataGrid::keyPress(text);
}

// Calculated fields can be edited only while no column is entered: a cell of one is never edited in place.
void TkxDBGrid::columnEnter() {
    setEditCalculated(false);
    ui::DataGrid::columnEnter();
}

void TkxDBGrid::columnExit() {
    setEditCalculated(true);
    ui::DataGrid::columnExit();
}

// ---- focus ---------------------------------------------------------------------------------------------

void TkxDBGrid::enterStep() {
    if (GuardarColumnas) {
        // The check must precede the load: it overwrites a stored layout of the wrong size with
        // the current one, so the load does not bring the old columns back.
        if (FiltrarRejillas) Comprobar_rejillas();
        CargarListaColumnas();
    }
    ui::DataGrid::enterStep();
}

void TkxDBGrid::exitStep() {
    if (GuardarColumnas) GuardarListaColumnas();
    ui::DataGrid::exitStep();
}

// ---- column layouts ----------------------------------------------------------------------------------

void TkxDBGrid::GuardarListaColumnas() {
    useLayoutFile();
    // A folder we cannot write to only means the layout is not kept.
    saveLayout();
}

void TkxDBGrid::CargarListaColumnas() {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active()) {
        iniAttributes.enabled = false;
        return;
    }
    useLayoutFile();
    loadLayout();
}

void TkxDBGrid::Comprobar_rejillas() {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active()) return;
    useLayoutFile();
    // Only the number of columns counts here: 6 stored against 8 in the grid rewrites the layout,
    // 8 against 8 leaves it.
    if (storedLayoutCount() != selected().size()) GuardarListaColumnas();
}

void TkxDBGrid::CargarListaInicial() {
    // Later calls return here, so the list stays as first captured however the columns change
    // afterwards.
    if (!PrimeraVez) return;
    checkNewFields = true;
    FListaInicialColumnas = selected();
    PrimeraVez = false;
}

void TkxDBGrid::CambiarDisplayLabel(const QString& Columna, const QString& NuevoDisplayLabel) {
    QStringList& list = selected();
    for (QString& entry : list) {
        const qsizetype firstTab = entry.indexOf(u'\t');
        const QString name = firstTab < 0 ? entry : entry.left(firstTab);
        if (name != Columna) continue;
        const qsizetype secondTab = firstTab < 0 ? -1 : entry.indexOf(u'\t', firstTab + 1);
        // The width lies between the first two tabs: in "NOMBRE\t20\tNombre\tF" they sit at 6 and
        // 9, so mid(7, 2) gives "20". With one tab it is the rest of the entry.
        const QString width = firstTab < 0    ? QString()
                              : secondTab < 0 ? entry.mid(firstTab + 1)
                                              : entry.mid(firstTab + 1, secondTab - firstTab - 1);
        // The read-only flag is the fourth part; taking the entry's last character instead
        // would turn the last letter of a group name into the flag.
        const QStringList parts = entry.split(u'\t');
        const QString flag = parts.size() >= 4 ? parts[3] : entry.right(1);
        entry = name + u'\t' + width + u'\t' + NuevoDisplayLabel + u'\t' + flag;
        applySelected();
        if (GuardarColumnas) {
            try {
                CargarListaInicial();
                GuardarListaColumnas();
            } catch (...) {
                // The title is on screen; not keeping it in the layout file is no reason to bother the user.
            }
        }
        return;
    }
}

void TkxDBGrid::CambioVisor(int Visor, const std::set<int>& Columnas) {
    // Must come before setSelected(): positions refer to the captured list, not to the columns now
    // shown, so a narrow view does not limit the next one.
    CargarListaInicial();
    db::DataSet* ds = dataSet();
    if (ds) ds->disableControls();
    // The destructor re-enables the controls on leaving the function, also when setSelected()
    // throws.
    struct Resume {
        db::DataSet* ds;
        ~Resume() {
            if (ds) ds->enableControls();
        }
    } resume{ds};
    QStringList shown;
    // With A, B, C, D captured, positions 0 and 2 show A and C; positions past the end are
    // ignored.
    for (int i = 0; i < FListaInicialColumnas.size() && i <= 255; ++i)
        if (Columnas.count(i)) shown << FListaInicialColumnas[i];
    setSelected(shown);
    FVisor = Visor;
}
