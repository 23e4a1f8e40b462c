/*
 * Runs the window where the lots of one article are listed, packaged and closed, and builds the
 * dataset behind its grid. CrearComponentesCierreLotes must run first: it makes the dataset and
 * hooks its calculated fields to a shared ComponentesCierreLotes. Each change of article, filter
 * or year goes through SeleccionarCierresLotes, which rewrites the WHERE part of the statement,
 * opens it and walks the rows to leave the totals in that shared struct. The grid's footer only
 * formats those totals, so it has to be repainted after a selection. The actions read the current
 * row and hand it to other dialogs; after a packaging or a closing the list is loaded again on the
 * same lot and warehouse.
 */
#include "CierreLotes.h"

#include "ActualizarCostos.h"
#include "ConfirmarCierre.h"
#include "GraficoMermas.h"
#include "comun/Ayuda.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/controls/kxGlifo.h"
#include "kx/data/kxRxMemoryData.h"
#include "reports/ExpedienteLote.h"
#include "reports/ListadosImpresion.h"
#include "reports/SeleccionImpresion.h"
#include "schema/CierreLotesSQL.h"
#include "sys/FloatMask.h"
#include "ui/Colors.h"
#include "ui/Notices.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Written in blue-green-red order, which is why it goes through ui::colorFromBGR: the 0x80 in the
// high byte is the blue part.
constexpr unsigned kAzulMarino = 0x800000;

// A line that holds WHERE as a word of its own: at its start, or between blanks.
bool esLineaWhere(const QString& linea) {
    if (linea.contains(QStringLiteral(" WHERE "))) return true;
    if (!linea.startsWith(QStringLiteral("WHERE"))) return false;
    // The size test comes first because at(5) does not exist when the line is just "WHERE".
    // "WHERE(" and "WHERE X" pass, while "WHEREVER" fails on its sixth character. The comparison
    // is case-sensitive, so the statement must keep the word in capitals.
    return linea.size() == 5 || linea.at(5).isSpace() || linea.at(5) == u'(';
}

// Runs after each opening of the dataset. An empty label or format in the table leaves that
// property of the field as it was, but the visibility is applied to each field found.
void configurarCampos(db::DataSet& t) {
    const struct {
        const char* campo;
        const char* etiqueta;
        const char* formato;
        bool visible;
    } campos[] = {{"FECHAFABRICACION", "F. Fabricación", "dd/mm/yyyy", true},
                  {"NUMEROLOTE", "Lote", "", true},
                  {"KILOSFABRICADOS", "Fabricado", "#,##0.00", true},
                  {"LOTECERRADOSN", "Cerrado", "", true},
                  {"ESTANTERIA", "Estantería", "", true},
                  {"CODIGOALMACEN", "Cód.", "", true},
                  {"NOMBREALMACEN", "Almacén", "", true},
                  {"CANTIDADSTOCK1", "Stock", "#,##0.00", false},
                  {"CANTIDADSTOCK2", "Stock 2", "#,##0.00", false},
                  {"PORCENTAJEMERMAENVASADO", "", "#,##0.00", false},
                  {"KILOSFINALESMERMA", "", "#,##0.00", false},
                  {"KILOSMERMAENVASADO", "", "#,##0.00", false},
                  {"PORCENTAJEMERMAFINAL", "", "#,##0.00", false},
                  {"DOBLESTOCK", "", "", false},
                  {"KilosVendidos", "", "#,##0.00", true},
                  {"PorcentajeMerma", "% Merma", "#,##0.00", true},
                  {"StockSinCierre", "", "#,##0.00", true},
                  {"KilosPesados", "", "#,##0.00", true}};
    for (const auto& c : campos) {
        db::Field* f = t.findField(QString::fromLatin1(c.campo));
        // A listed field that the statement does not bring is skipped here; the three required
        // ones below go through fieldByName instead, so the statement has to include them.
        if (!f) continue;
        if (*c.etiqueta) f->setDisplayLabel(QString::fromUtf8(c.etiqueta));
        if (*c.formato) f->displayFormat = QString::fromLatin1(c.formato);
        f->visible = c.visible;
    }
    t.fieldByName(QStringLiteral("NUMEROLOTE")).required = true;
    t.fieldByName(QStringLiteral("CANTIDADSTOCK1")).required = true;
    t.fieldByName(QStringLiteral("CANTIDADSTOCK2")).required = true;
}

// Gives the weighed kilos of one lot in two ways: from the map that SeleccionarCierresLotes fills
// for its walk or, when there is no map, by running the sum query for that lot. Both give 0 for a
// lot without weighings, so the caller need not know which one answered.
double sumaKilosPesados(ComponentesCierreLotes& p, int lote) {
    if (p.KilosPesadosSeleccion) return p.KilosPesadosSeleccion->value(lote, 0.0);
    TkxIBQuery& q = *p.qSumaLotesEnvasados;
    // Closes the query on each way out, also when open() or the reading throws; the returned value
    // is computed before the guard runs.
    const auto cerrar = qScopeGuard([&q] { q.close(); });
    q.close();
    q.paramByName(QStringLiteral("IDLOTE")).setValue(lote);
    q.open();
    return q.isEmpty() ? 0.0 : q.fieldByName(QStringLiteral("KILOSPESADOS")).asFloat();
}

// The calculated fields of one row: what left the warehouse (or was weighed at packaging) and the waste
// that follows, as the lot's closing would store it.
void calcularFila(ComponentesCierreLotes& p, db::DataSet& t) {
    const auto valor = [&t](const char* c) { return t.fieldByName(QString::fromLatin1(c)).asFloat(); };
    db::Field& vendidos = t.fieldByName(QStringLiteral("KilosVendidos"));
    db::Field& porcentaje = t.fieldByName(QStringLiteral("PorcentajeMerma"));
    db::Field& sinCierre = t.fieldByName(QStringLiteral("StockSinCierre"));
    const double stock = StockFila(t);
    const double kf = valor("KILOSFABRICADOS");
    const bool cerrado = t.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() != 0;

    // Starts from 0 because the branch without weighings assigns it only when kilos were made; a
    // row with 0 made would otherwise have no figure to compare further down.
    vendidos.setAsFloat(0);
    // Only closed lots are looked up. A lot missing from the map gives 0, that is, nothing left to
    // complete.
    const int falta =
        cerrado ? p.CierresSinTerminar.value(t.fieldByName(QStringLiteral("IDLOTES")).asInteger()) : 0;
    // The two flags are bits, so both missing is their OR and has to be tested as a whole. A
    // complete or open lot gets an empty text, and the grid relies on that to decide which cells
    // to highlight.
    t.fieldByName(QStringLiteral("CierrePendiente"))
        .setAsString(falta == (FaltaCoste | FaltaBaja) ? QStringLiteral("Sin coste ni baja")
                     : falta == FaltaCoste             ? QStringLiteral("Sin coste")
                     : falta == FaltaBaja              ? QStringLiteral("Sin baja de merma")
                                                       : QString());
    // With weighings in use the figures come from the scales, not from the stock. For 200 kilos
    // made and 190 weighed on an open lot, 10 remain without closing, 190 count as sold and the
    // waste is 100 - 190 * 100 / 200 = 5 %. With 0 made the percentage is not assigned, which
    // avoids dividing by zero.
    if (Parametros.VerKilosPesados != 0) {
        const double pesados = sumaKilosPesados(p, t.fieldByName(QStringLiteral("IDLOTES")).asInteger());
        t.fieldByName(QStringLiteral("KilosPesados")).setAsFloat(pesados);
        sinCierre.setAsFloat(cerrado ? valor("KILOSFINALESMERMA") : kf - pesados);
        vendidos.setAsFloat(pesados);
        if (kf != 0) porcentaje.setAsFloat(Redondear(100 - pesados * 100 / kf));
        return;
    }
    // Positive stock wins over the closing. With 100 kilos made and 30 in stock, sc is 30, the
    // sold kilos are 100 - 30 = 70 and the percentage is 30 * 100 / 100 = 30.
    const double sc = stock > 0 ? stock
                      : cerrado ? valor("KILOSFINALESMERMA")
                                : kf - valor("KILOSFINALESMERMA");
    sinCierre.setAsFloat(sc);
    if (kf > 0) vendidos.setAsFloat(stock != 0 ? kf - sc : sc);
    // Equal figures have to be caught before the formula. An open lot of 80 kilos with no stock
    // and no final waste has sc = 80 and 80 sold: this gives 0 %, where the formula would give 80
    // * 100 / 80 = 100 %. It also takes the lot with 0 made, so that one never reaches the
    // division.
    if (kf == vendidos.asFloat())
        porcentaje.setAsFloat(0);
    else if (kf != 0)
        porcentaje.setAsFloat(Redondear(sc * 100 / kf));
}

// The kilos weighed of every lot of the article, in one statement: the same figures the per-row sum gives.
QHash<int, double> kilosPesadosDelArticulo(ComponentesCierreLotes& p, int idArticulo) {
    QHash<int, double> kilos;
    const auto q = p.Modulo.Consulta(SQLCierreLotes::kilosPesadosArticulo);
    // The rows are read once, from first to last, so the query need not keep those already passed.
    q->unidirectional = true;
    q->paramByName(QStringLiteral("IDARTICULO")).setValue(idArticulo);
    q->open();
    // The two fields are looked up once, before the loop; the same references then give the values
    // of whichever row is current.
    const db::Field& lote = q->fieldByName(QStringLiteral("LOTE"));
    const db::Field& pesados = q->fieldByName(QStringLiteral("KILOSPESADOS"));
    for (q->first(); !q->eof(); q->next())
        kilos.insert(lote.asInteger(), pesados.asFloat());
    q->close();
    return kilos;
}

} // namespace

// Returns the lots of the article whose closing lacks something, each with its FaltaCoste and
// FaltaBaja bits. Complete lots are left out, so value(idLote) on the result reads as 0 for them.
// It runs the query each time, which lets completarCierre ask for the present state instead of the
// one kept at the last selection.
QHash<int, int> LeerCierresSinTerminar(ComponentesCierreLotes& p, int idArticulo) {
    QHash<int, int> falta;
    const auto q = p.Modulo.Consulta(SQLCierreLotes::cierresSinTerminar);
    q->paramByName(QStringLiteral("IDARTICULO")).setValue(idArticulo);
    q->open();
    for (q->first(); !q->eof(); q->next()) {
        // The cost is missing only when it is null: a stored cost of 0 counts as done. The
        // write-off is missing when the count of BAJAS is 0.
        const int f = (q->fieldByName(QStringLiteral("PRECIOCOSTELOTE")).isNull() ? FaltaCoste : 0) |
                      (q->fieldByName(QStringLiteral("BAJAS")).asInteger() == 0 ? FaltaBaja : 0);
        if (f != 0) falta.insert(q->fieldByName(QStringLiteral("IDLOTES")).asInteger(), f);
    }
    q->close();
    return falta;
}

// Picks the stock column that applies to the row. The calculated fields and the footer total both
// use it, so they agree on which of the two quantities counts.
double StockFila(const db::DataSet& t) {
    return t.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() != 0
               ? t.fieldByName(QStringLiteral("CANTIDADSTOCK2")).asFloat()
               : t.fieldByName(QStringLiteral("CANTIDADSTOCK1")).asFloat();
}

// Fills p with the dataset, its data source and the query of weighed kilos. The handlers set below
// keep a reference to p, so p must stay at the same address for as long as the dataset can fire
// them.
void CrearComponentesCierreLotes(ComponentesCierreLotes& p, const ConexionModulo& modulo) {
    // Has to come first: the components that follow are created through p.Modulo.
    p.Modulo = modulo;
    TkxIBDataSet* t = p.Modulo.Crear<TkxIBDataSet>(QStringLiteral("tCierresLotes"));
    p.tCierresLotes = t;
    t->setSelectSQL(SQLCierreLotes::select);
    // The row as the database holds it now: the list's statement for this lot and warehouse only.
    t->refreshSQL = SQLCierreLotes::refresh;
    t->modifySQL = SQLCierreLotes::modify;
    t->insertSQL = SQLCierreLotes::insert;
    t->deleteSQL = SQLCierreLotes::remove;
    // The lot's key is taken from the generator as soon as a new record is started, so it is known
    // before the record is posted.
    t->generatorField = {QStringLiteral("IDLOTES"), QStringLiteral("GENIDLOTES"), 1,
                         db::GeneratorApplyEvent::OnNewRecord};
    t->ControlTransacciones = true;
    t->CommitOnPost = true;
    t->CommitOnDelete = true;
    // These fields do not come from the database; calcularFila looks them up by name, so they must
    // be added before the first opening and keep these names.
    for (const char* c : {"KilosVendidos", "PorcentajeMerma", "StockSinCierre", "KilosPesados"})
        t->addField(QString::fromLatin1(c), db::FieldType::Float, 0, db::FieldKind::Calculated);
    // The longest texts calcularFila writes here, "Sin coste ni baja" and "Sin baja de merma",
    // have 17 characters, so they fit in 20. A longer text would need a larger size.
    t->addField(QStringLiteral("CierrePendiente"), db::FieldType::String, 20, db::FieldKind::Calculated);
    // Clears the figures of the previous selection. The percentage matters most: the walk in
    // SeleccionarCierresLotes assigns it only when kilos were made and does not reset it, so
    // without this an empty list would keep showing the last article's waste.
    t->beforeOpen = [&p](db::DataSet&) {
        p.KilosFabricados = 0;
        p.KilosVendidos = 0;
        p.PorcentajeMerma = 0;
        p.KilosMerma = 0;
    };
    t->afterOpen = [](db::DataSet& d) { configurarCampos(d); };
    t->onCalcFields = [&p](db::DataSet& d) { calcularFila(p, d); };
    p.dsCierresLotes = p.Modulo.CrearFuente(QStringLiteral("dsCierresLotes"), t);

    p.qSumaLotesEnvasados = p.Modulo.Crear<TkxIBQuery>(QStringLiteral("qSumaLotesEnvasados"));
    p.qSumaLotesEnvasados->setSQL(SQLCierreLotes::sumaLotesEnvasados);
}

// Loads the lots of an article and adds up their totals. ver is the index of the filter: 0
// pending, 1 closed, 2 all; the year goes along and CondicionesVer works out the conditions from
// both. The dataset is closed before its statement is changed, and on return it stands on its
// first row.
void SeleccionarCierresLotes(ComponentesCierreLotes& p, int idArticulo, int ver, int ejercicio) {
    TkxIBDataSet& t = *p.tCierresLotes;
    t.close();

    // The starting point is the statement left by the previous call, not the original constant.
    // Cutting after the WHERE line and adding the conditions again keeps them from piling up from
    // one selection to the next.
    QStringList lineas = t.selectSQL().split(u'\n');
    // The first line that matches is the cut, so no line above the main WHERE, such as one of a
    // subquery, may match esLineaWhere. Whatever shares the line with WHERE is kept for good.
    const auto where = std::find_if(lineas.begin(), lineas.end(), esLineaWhere);
    if (where == lineas.end())
        ui::showWarning(QStringLiteral("Aviso:  Imposible Inicializar la Selección"));
    else
        lineas.erase(where + 1, lineas.end());
    lineas << SQLCierreLotes::CondicionesVer(ver, ejercicio);
    t.setSelectSQL(lineas.join(u'\n'));

    // Set after the new statement is in place, because the parameter belongs to that statement.
    t.paramByName(QStringLiteral("IDARTICULOS")).setValue(idArticulo);
    // Every row is calculated in the walk below: the weighed kilos of all the lots come in one statement
    // then, instead of one per row.
    if (Parametros.VerKilosPesados != 0) p.KilosPesadosSeleccion = kilosPesadosDelArticulo(p, idArticulo);
    // The map lives only during this call. Rows calculated later, once a dialog has stored a new
    // weighing, must ask the database again instead of reading old kilos.
    const auto sinCache = qScopeGuard([&p] { p.KilosPesadosSeleccion.reset(); });
    // Pending lots are open: only a selection with closed lots has closings to look at.
    p.CierresSinTerminar = ver == 0 ? QHash<int, int>() : LeerCierresSinTerminar(p, idArticulo);
    t.open();

    p.KilosFabricados = 0;
    p.KilosVendidos = 0;
    p.KilosMerma = 0;
    p.Stock = 0;
    // Keeps the grid from following the cursor row by row during the walk.
    t.disableControls();
    // Guards run in reverse order of declaration: the cursor returns to the first row and the
    // controls come back while the map of weighed kilos is still there, and only then is the map
    // dropped. Being a guard, it also restores the controls if the walk throws.
    const auto reanudar = qScopeGuard([&t] {
        t.first();
        t.enableControls();
    });
    const db::Field& kf = t.fieldByName(QStringLiteral("KILOSFABRICADOS"));
    const db::Field& vendidos = t.fieldByName(QStringLiteral("KilosVendidos"));
    const db::Field& merma = t.fieldByName(QStringLiteral("KILOSMERMAENVASADO"));
    for (t.first(); !t.eof(); t.next()) {
        p.KilosFabricados += kf.asFloat();
        p.KilosVendidos += vendidos.asFloat();
        p.KilosMerma += merma.asFloat();
        p.Stock += StockFila(t);
        // Worked out from the totals, not as an average of the rows. With 90 sold of 100 and 285
        // of 300, it gives 100 - 375 * 100 / 400 = 6.25 %, whereas the average of 10 % and 5 %
        // would be 7.5 %.
        if (p.KilosFabricados > 0) p.PorcentajeMerma = 100 - p.KilosVendidos * 100 / p.KilosFabricados;
    }
}

// Opens the browser modally and destroys it on return. If the owner of the module is not a widget,
// the cast gives null and the window has no parent. The article is loaded before exec(), because
// FormShow decides from IdArticulo where the focus goes.
void MostrarCierreLotes(ComponentesCierreLotes& p) {
    auto browser = std::make_unique<TFormCierreLotes>(p, qobject_cast<QWidget*>(p.Modulo.Dueno));
    browser->EmpezarEnArticulo(Parametros.IdArticulo);
    browser->exec();
}

// Prepares the window for an article before it is shown. The 0 asks for pending lots and matches
// the filter's initial index. Code, name and stock type are taken from the first row of the list,
// so an article with no pending lots leaves them blank although IdArticulo is set.
void TFormCierreLotes::EmpezarEnArticulo(int idArticulo) {
    ComponentesCierreLotes& p = componentes_;
    IdArticulo = idArticulo;
    SeleccionarCierresLotes(p, IdArticulo, 0, RxSpinEditEjercicio->value());
    const db::DataSet& t = *p.tCierresLotes;
    const bool hayFila = !t.isEmpty();
    ParDobleStock = hayFila ? t.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() : 0;
    kxDBEditLookupArticulo->ValorGrupoEmpresas = Parametros.GrupoEmpresas;
    CodigoArticulo = hayFila ? t.fieldByName(QStringLiteral("CODIGO")).asString() : QString();
    kxDBEditLookupArticulo->setText(CodigoArticulo);
    LabelNombreArticulo->setText(hayFila ? t.fieldByName(QStringLiteral("NOMBRE")).asString() : QString());
}

// The window keeps a reference to the components and does not own them, so they must outlive it.
// The flags replace the default title bar with one that asks for the title alone, without a close
// button.
TFormCierreLotes::TFormCierreLotes(ComponentesCierreLotes& componentes, QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      componentes_(componentes) {
    setObjectName(QStringLiteral("FormCierreLotes"));
    setWindowTitle(QStringLiteral("  Envasado y Cierre de Lotes"));
    resize(1170, 580);
    setSizeGripEnabled(true);
    // The browser's datasets are the subsystem's (CrearComponentesCierreLotes): it makes only its window.
    crearVentana();
}

// disponer goes after the methods that create the widgets, since it places them through pointers
// they fill in.
void TFormCierreLotes::crearVentana() {
    crearArticulo();
    crearSeleccion();
    crearRejilla();
    crearBotones();
    crearMenuImpresion();
    disponer();
    onHelp = [this] { kxBoton1Click(); };
}

void TFormCierreLotes::crearArticulo() {
    LabelArticulo = new QLabel(QStringLiteral("Artículo"), this);
    kxDBEditLookupArticulo = new TkxDBEditLookup(this);
    kxDBEditLookupArticulo->setObjectName(QStringLiteral("kxDBEditLookupArticulo"));
    kxDBEditLookupArticulo->setDataBase(componentes_.Modulo.IBDBRISVANE);
    kxDBEditLookupArticulo->setSQL(SQLCierreLotes::buscarArticulos);
    kxDBEditLookupArticulo->setFormatoCampos(
        {QStringLiteral("CODIGO@18@Código"), QStringLiteral("NOMBRE@50@Nombre")});
    kxDBEditLookupArticulo->setOpcionesBusqueda({TOpciones::Filtrar_por_Grupo_de_Empresas});
    kxDBEditLookupArticulo->setEtiqueta1(LabelArticulo);
    kxDBEditLookupArticulo->setEtiqueta(true);
    kxDBEditLookupArticulo->setFixedWidth(170);
    kxDBEditLookupArticulo->OnConfirmarCambios = [this](TkxDBEditLookup*) {
        kxDBEditLookupArticuloConfirmarCambios();
    };
    // Judged once the key that left the edit has done its work.
    kxDBEditLookupArticulo->OnExit = [this] {
        // The window is the timer's context, so a check still waiting when the window is destroyed
        // is dropped instead of running on a dead object.
        QTimer::singleShot(0, this, [this] { articuloDesconocido(); });
    };
    LabelArticulo->setBuddy(kxDBEditLookupArticulo);

    LabelNombreArticulo = new QLabel(this);
    LabelNombreArticulo->setObjectName(QStringLiteral("LabelNombreArticulo"));
    QFont fn = LabelNombreArticulo->font();
    fn.setBold(true);
    fn.setPointSizeF(fn.pointSizeF() * 1.15);
    LabelNombreArticulo->setFont(fn);
    QPalette pn = LabelNombreArticulo->palette();
    pn.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
    LabelNombreArticulo->setPalette(pn);
}

// Builds the filter and the year. The order of the three options matters: their index is passed as
// it is to SeleccionarCierresLotes and to the waste chart.
void TFormCierreLotes::crearSeleccion() {
    RadioGroupVer = new ui::RadioGroup(QStringLiteral(" Ver "), this);
    RadioGroupVer->setObjectName(QStringLiteral("RadioGroupVer"));
    RadioGroupVer->setItems(
        {QStringLiteral("Pendientes"), QStringLiteral("Cerrados"), QStringLiteral("Todos")});
    RadioGroupVer->setColumns(3);
    RadioGroupVer->setItemIndex(0);
    // Connected after the initial index is set, and the year after its initial value, so building
    // the window does not start a selection while there is no article yet.
    RadioGroupVer->onClick = [this] { RadioGroupVerClick(); };

    LabelEjercicio = new QLabel(QStringLiteral("Ejercicio"), this);
    RxSpinEditEjercicio = new ui::SpinEdit(this);
    RxSpinEditEjercicio->setObjectName(QStringLiteral("RxSpinEditEjercicio"));
    RxSpinEditEjercicio->setRange(1900, 2999);
    RxSpinEditEjercicio->setValue(2010);
    RxSpinEditEjercicio->setFixedWidth(80);
    // Typing a year reloads once it is complete, not at every digit.
    RxSpinEditEjercicio->setKeyboardTracking(false);
    connect(RxSpinEditEjercicio, &QSpinBox::valueChanged, this, [this] { RxSpinEditEjercicioChange(); });
    LabelEjercicio->setBuddy(RxSpinEditEjercicio);
    // Matches the initial filter, pending lots; RadioGroupVerClick shows the year when the closed
    // ones are chosen.
    LabelEjercicio->setVisible(false);
    RxSpinEditEjercicio->setVisible(false);
}

void TFormCierreLotes::crearRejilla() {
    kxDBGridCierreLotes = new TkxDBGrid(this);
    kxDBGridCierreLotes->setObjectName(QStringLiteral("kxDBGridCierreLotes"));
    kxDBGridCierreLotes->GuardarColumnas = false;
    kxDBGridCierreLotes->EnterToTab = true;
    kxDBGridCierreLotes->MoveByRow = true;
    kxDBGridCierreLotes->setReadOnly(true);
    kxDBGridCierreLotes->setOption(ui::GridOption::ShowFooter);
    kxDBGridCierreLotes->setOption(ui::GridOption::Editing, false);
    kxDBGridCierreLotes->setTitleLines(2);
    kxDBGridCierreLotes->setDataSource(componentes_.dsCierresLotes);
    kxDBGridCierreLotes->onUpdateFooter = [this](ui::DataGrid&) { kxDBGridCierreLotesUpdateFooter(); };
    // A closing left half-done stands out.
    // The painted row's value, not the current one's.
    kxDBGridCierreLotes->onCalcCellColors = [](ui::DataGrid& g, db::Field& f, int fila, bool marcada,
                                               QFont& fuente, QColor&, QColor& texto) {
        // Leaves untouched any cell outside this column, or whose text is empty. The dataset is
        // tested before valueAt uses it.
        if (f.fieldName() != QLatin1String("CierrePendiente") || !g.dataSet() ||
            g.dataSet()->valueAt(fila, f).toString().isEmpty())
            return;
        fuente.setBold(true);
        // The selected row keeps its own text colour, so that the red is not painted over the
        // highlight; there the bold alone marks it.
        if (!marcada) texto = Qt::red;
    };
}

void TFormCierreLotes::crearBotones() {
    // Makes the buttons of the bottom row alike; a null glifo means a button without an icon.
    const auto boton = [this](const QString& texto, const QString& nombre, const char* glifo) {
        auto* b = new TkxButton(texto, this);
        b->setObjectName(nombre);
        if (glifo) b->setGlyph(kxGlifoRecurso(QString::fromLatin1(glifo)));
        // Buttons in a dialog are otherwise automatic defaults, and pressing Enter in another
        // control could trigger one of them.
        b->setAutoDefault(false);
        b->setMinimumSize(150, 30);
        return b;
    };
    kxButtonAnadirEnvasado =
        boton(QStringLiteral(" &Añadir Envasado"), QStringLiteral("kxButtonAnadirEnvasado"), "ACEPTAR");
    kxButtonCerrarLote =
        boton(QStringLiteral(" &Cerrar Lote"), QStringLiteral("kxButtonCerrarLote"), "ACEPTAR");
    kxButton1 = boton(QStringLiteral(" &Imprimir Listado"), QStringLiteral("kxButton1"), nullptr);
    kxButtonGrafico = boton(QStringLiteral(" &Gráfico"), QStringLiteral("kxButtonGrafico"), nullptr);
    kxButtonGrafico->setToolTip(
        QStringLiteral("Gráfico de control de la merma de los lotes cerrados (Ctrl+G)"));
    // Its own letter: " &Cerrar Lote" has the C, and an underlined letter that does nothing misleads.
    kxButtonCancelar = boton(QStringLiteral(" C&errar"), QStringLiteral("kxButtonCancelar"), "CANCELAR");
    // Both buttons share a handler and differ in the number: 1 adds a packaging, 2 closes the lot
    // and first looks for a closing left half-done.
    connect(kxButtonAnadirEnvasado, &QPushButton::clicked, this, [this] { kxButtonAnadirEnvasadoClick(1); });
    connect(kxButtonCerrarLote, &QPushButton::clicked, this, [this] { kxButtonAnadirEnvasadoClick(2); });
    connect(kxButton1, &QPushButton::clicked, this, [this] { kxButton1Click(); });
    connect(kxButtonGrafico, &QPushButton::clicked, this, [this] { kxButtonGraficoClick(); });
    // The action belongs to the window, so the shortcut works wherever the focus is within it.
    auto* grafico = new QAction(this);
    grafico->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(grafico, &QAction::triggered, this, [this] { kxButtonGraficoClick(); });
    addAction(grafico);
    connect(kxButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);

    kxBoton1 = kxCrearBotonAyuda(this, QStringLiteral("kxBoton1"));
    kxBoton1->onClick = [this] { kxBoton1Click(); };
}

// Builds the print menu: first the entries that ListadosImpresion lists, each with its option
// number, then the two that act on the current lot.
void TFormCierreLotes::crearMenuImpresion() {
    PopupMenuImpresion = new QMenu(this);
    PopupMenuImpresion->setObjectName(QStringLiteral("PopupMenuImpresion"));
    for (const ListadoImpresion& l : ListadosImpresion()) {
        QAction* a = PopupMenuImpresion->addAction(l.menu);
        a->setObjectName(l.accion);
        // opcion is copied into the handler because l is only the loop's reference; the click
        // comes long after the loop has ended.
        connect(a, &QAction::triggered, this, [this, opcion = l.opcion] { EnvasadosdeLoteClick(opcion); });
        PopupMenuImpresion->addSeparator();
    }
    // Found by the object names given in the loop. If no listing carries that name the pointer is
    // null.
    SeguimientodeLotes = PopupMenuImpresion->findChild<QAction*>(QStringLiteral("SeguimientodeLotes"));
    EnvasadosdeLote = PopupMenuImpresion->findChild<QAction*>(QStringLiteral("EnvasadosdeLote"));
    ExpedienteLote = PopupMenuImpresion->addAction(QStringLiteral("&Expediente del Lote"));
    ExpedienteLote->setObjectName(QStringLiteral("ExpedienteLote"));
    ExpedienteLote->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Ctrl+E works in the browser, not only with the menu open.
    addAction(ExpedienteLote);
    RetiradaLotes = PopupMenuImpresion->addAction(QStringLiteral("&Retirada de Lotes"));
    RetiradaLotes->setObjectName(QStringLiteral("RetiradaLotes"));
    RetiradaLotes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(RetiradaLotes);
    connect(ExpedienteLote, &QAction::triggered, this, [this] { ExpedienteLoteClick(); });
    connect(RetiradaLotes, &QAction::triggered, this, [this] { RetiradaLotesClick(); });

    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setVisible(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Three bands from top to bottom: article and filter, grid, buttons. The grid is the one with a
// stretch factor, so it takes the extra height when the window grows.
void TFormCierreLotes::disponer() {
    auto* cabecera = new QHBoxLayout;
    auto* articulo = new QHBoxLayout;
    articulo->addWidget(LabelArticulo);
    articulo->addWidget(kxDBEditLookupArticulo);
    articulo->addWidget(LabelNombreArticulo, 1);
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(articulo);
    izquierda->addStretch();
    cabecera->addLayout(izquierda, 1);
    cabecera->addWidget(RadioGroupVer);
    auto* ejercicio = new QVBoxLayout;
    ejercicio->addStretch();
    ejercicio->addWidget(LabelEjercicio);
    ejercicio->addWidget(RxSpinEditEjercicio);
    cabecera->addLayout(ejercicio);

    auto* pie = new QHBoxLayout;
    pie->addWidget(kxBoton1);
    pie->addWidget(kxButtonAnadirEnvasado);
    pie->addWidget(kxButtonCerrarLote);
    pie->addWidget(kxButton1);
    pie->addWidget(kxButtonGrafico);
    pie->addStretch();
    pie->addWidget(kxButtonCancelar);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(10, 10, 10, 10);
    todo->addLayout(cabecera);
    todo->addWidget(kxDBGridCierreLotes, 1);
    todo->addLayout(pie);

    // Each call puts the second widget right after the first, so the calls have to follow the
    // chain from start to end. A new control needs its link changed on both sides.
    QWidget::setTabOrder(kxDBEditLookupArticulo, RadioGroupVer);
    QWidget::setTabOrder(RadioGroupVer, RxSpinEditEjercicio);
    QWidget::setTabOrder(RxSpinEditEjercicio, kxDBGridCierreLotes);
    QWidget::setTabOrder(kxDBGridCierreLotes, kxButtonAnadirEnvasado);
    QWidget::setTabOrder(kxButtonAnadirEnvasado, kxButtonCerrarLote);
    QWidget::setTabOrder(kxButtonCerrarLote, kxButton1);
    QWidget::setTabOrder(kxButton1, kxButtonGrafico);
    QWidget::setTabOrder(kxButtonGrafico, kxButtonCancelar);
}

// Reloads the list with what the window shows now. It does not touch the footer: its callers
// update it afterwards, once the new totals are there.
void TFormCierreLotes::seleccionar() {
    SeleccionarCierresLotes(componentes_, IdArticulo, RadioGroupVer->itemIndex(),
                            RxSpinEditEjercicio->value());
}

// The columns depend on ParDobleStock, so the article has to be loaded before the window is shown.
// With an article the focus goes to the list, and without one to the article edit.
void TFormCierreLotes::FormShow() {
    ConfigurarColumnasCierreLotes();
    if (IdArticulo == 0) {
        kxDBEditLookupArticulo->setFocus();
        // Waits for the event loop, so the edit receives F2 as a key press of the user once the
        // window is up. The edit is the timer's context: if it is gone, nothing is sent.
        QTimer::singleShot(0, kxDBEditLookupArticulo, [l = kxDBEditLookupArticulo] {
            QKeyEvent* f2 = new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            // postEvent takes ownership of the event and deletes it, so it must come from new and
            // must not be freed here.
            QCoreApplication::postEvent(l, f2);
        });
    } else {
        kxDBGridCierreLotes->setFocus();
    }
    kxDBGridCierreLotesUpdateFooter();
}

// Lays out the grid's columns. It has to run again when the article changes, because ParDobleStock
// decides which stock column is shown; the heading of the sold kilos depends on whether weighings
// are in use.
void TFormCierreLotes::ConfigurarColumnasCierreLotes() {
    const QString vendido =
        Parametros.VerKilosPesados != 0 ? QStringLiteral("Envasado") : QStringLiteral("Vendido");
    const QString stock =
        ParDobleStock == 1 ? QStringLiteral("CANTIDADSTOCK2") : QStringLiteral("CANTIDADSTOCK1");
    // Joins field, width and heading with tabs, the form in which setSelected gets each column.
    const auto entrada = [](const QString& campo, int ancho, const QString& titulo) {
        return QStringLiteral("%1\t%2\t%3\tT").arg(campo).arg(ancho).arg(titulo);
    };
    kxDBGridCierreLotes->setControlType({QStringLiteral("LOTECERRADOSN;CheckBox;1;0")});
    kxDBGridCierreLotes->setSelected(
        {entrada(QStringLiteral("FECHAFABRICACION"), 10, QStringLiteral("F.~Fabricación")),
         entrada(QStringLiteral("NUMEROLOTE"), 20, QStringLiteral("Lote")),
         entrada(QStringLiteral("KILOSFABRICADOS"), 10, QStringLiteral("Fabricado")),
         entrada(QStringLiteral("KILOSVENDIDOS"), 10, vendido), entrada(stock, 10, QStringLiteral("Stock")),
         entrada(QStringLiteral("PorcentajeMerma"), 10, QStringLiteral("%~Merma")),
         entrada(QStringLiteral("LOTECERRADOSN"), 6, QStringLiteral("Cerrado")),
         entrada(QStringLiteral("CierrePendiente"), 18, QStringLiteral("Cierre~pendiente")),
         entrada(QStringLiteral("ESTANTERIA"), 25, QStringLiteral("Estantería")),
         entrada(QStringLiteral("CODIGOALMACEN"), 4, QStringLiteral("Cód.")),
         entrada(QStringLiteral("NOMBREALMACEN"), 30, QStringLiteral("Almacén"))});
    // The stock total is written under the column just chosen, so the footer has to be filled
    // again.
    kxDBGridCierreLotesUpdateFooter();
}

// Shows the totals left by the last selection, without walking the rows. The stock goes under the
// same column that ConfigurarColumnasCierreLotes picks, by the same test on ParDobleStock; both
// must change together.
void TFormCierreLotes::kxDBGridCierreLotesUpdateFooter() {
    const sysx::FloatMask mascara(MascaraDecimales(Parametros.Decimales));
    const ComponentesCierreLotes& p = componentes_;
    ui::DataGrid& g = *kxDBGridCierreLotes;
    g.setFooterCellText(QStringLiteral("KILOSFABRICADOS"), mascara.format(p.KilosFabricados));
    g.setFooterCellText(QStringLiteral("KilosVendidos"), mascara.format(p.KilosVendidos));
    g.setFooterCellText(QStringLiteral("PorcentajeMerma"), mascara.format(p.PorcentajeMerma));
    g.setFooterCellText(QStringLiteral("KILOSMERMAENVASADO"), mascara.format(p.KilosMerma));
    g.setFooterCellText(ParDobleStock == 1 ? QStringLiteral("CANTIDADSTOCK2")
                                           : QStringLiteral("CANTIDADSTOCK1"),
                        mascara.format(p.Stock));
}

// Checks the text left in the article edit. A confirmed article has already updated
// CodigoArticulo, so both agree and nothing happens. With "A10" on the list, "a10 " is accepted,
// "ZZ" brings back "A10" with a message, and a blank edit brings it back silently.
void TFormCierreLotes::articuloDesconocido() {
    const QString tecleado = kxDBEditLookupArticulo->text().trimmed();
    if (tecleado.compare(CodigoArticulo.trimmed(), Qt::CaseInsensitive) == 0) return;
    // The list stays on the article it shows, and the edit says which one that is.
    kxDBEditLookupArticulo->setText(CodigoArticulo);
    if (!tecleado.isEmpty()) ui::showInformation(QStringLiteral("No existe el artículo %1.").arg(tecleado));
}

// Takes the article chosen in the lookup. IdArticulo must be stored before seleccionar, which
// reads it, and ParDobleStock before the columns and the footer, which depend on it.
void TFormCierreLotes::kxDBEditLookupArticuloConfirmarCambios() {
    TkxRxMemoryData* r = kxDBEditLookupArticulo->DataSetResultado();
    IdArticulo = r->fieldByName(QStringLiteral("IDARTICULOS")).asInteger();
    CodigoArticulo = r->fieldByName(QStringLiteral("CODIGO")).asString();
    LabelNombreArticulo->setText(r->fieldByName(QStringLiteral("NOMBRE")).asString());
    ParDobleStock = r->fieldByName(QStringLiteral("DOBLESTOCK")).asInteger();
    seleccionar();
    ConfigurarColumnasCierreLotes();
    kxDBGridCierreLotesUpdateFooter();
}

// The year is shown only with the closed lots, but its value is passed to the selection whatever
// the filter is.
void TFormCierreLotes::RadioGroupVerClick() {
    const bool cerrados = RadioGroupVer->itemIndex() == 1;
    LabelEjercicio->setVisible(cerrados);
    RxSpinEditEjercicio->setVisible(cerrados);
    seleccionar();
    kxDBGridCierreLotesUpdateFooter();
}

void TFormCierreLotes::RxSpinEditEjercicioChange() {
    seleccionar();
    kxDBGridCierreLotesUpdateFooter();
}

// Common path of the two main buttons. An empty list returns before the guard exists, so nothing
// is reloaded in that case.
void TFormCierreLotes::kxButtonAnadirEnvasadoClick(int tag) {
    if (componentes_.tCierresLotes->isEmpty()) return;
    // Whatever the dialogs stored (a packaging, a closing, a write-off), the list shows it afterwards.
    const auto refresco = qScopeGuard([this] {
        // The reload runs inside the guard's destructor, and an exception leaving it would end the
        // program; it is shown to the user instead.
        try {
            refrescar();
        } catch (...) {
            ui::showException(std::current_exception());
        }
    });
    // true means the half-done closing has been dealt with and the normal dialog must not open.
    // When nothing is missing, or the user answers no, the lot goes on to AbrirConfirmarCierre.
    if (tag == 2 && completarCierre()) return;
    AbrirConfirmarCierre(componentes_, tag, this);
}

// Offers to finish the closing of the current lot when its cost, its waste write-off or both are
// missing. Returns true only if the user accepted and the cost dialog was opened.
bool TFormCierreLotes::completarCierre() {
    const db::DataSet& t = *componentes_.tCierresLotes;
    if (t.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() == 0) return false;
    const int idLote = t.fieldByName(QStringLiteral("IDLOTES")).asInteger();
    // As the database holds it now: another run may have completed it meanwhile.
    const int falta = LeerCierresSinTerminar(componentes_, IdArticulo).value(idLote);
    // A lot absent from the fresh reading also gives 0 and is treated as complete.
    if (falta == 0) return false;
    const QString que = falta == (FaltaCoste | FaltaBaja)
                            ? QStringLiteral("faltan el coste y la baja de la merma")
                        : falta == FaltaCoste ? QStringLiteral("falta el coste")
                                              : QStringLiteral("falta la baja de la merma");
    // The waste goes out of this row's warehouse: a lot in several warehouses is completed from the row of
    // the one that holds it, and the question says which.
    QString donde;
    // Kilos and warehouse are mentioned only if the write-off is missing; when just the cost is,
    // no stock will move and donde stays empty.
    if (falta & FaltaBaja) {
        const sysx::FloatMask mascara(MascaraDecimales(Parametros.Decimales));
        donde = QStringLiteral("\nLa merma de %1 kilos saldrá del almacén %2 - %3.")
                    .arg(mascara.format(t.fieldByName(QStringLiteral("KILOSFINALESMERMA")).asFloat()),
                         t.fieldByName(QStringLiteral("CODIGOALMACEN")).asString(),
                         t.fieldByName(QStringLiteral("NOMBREALMACEN")).asString());
    }
    // The three texts go in a single arg() call, which replaces them in one pass: a lot number
    // that contained "%2" would be left as it is.
    if (!ui::askYesNo(QStringLiteral("El cierre del lote %1 no se terminó: %2.%3\n¿Desea completarlo ahora?")
                          .arg(t.fieldByName(QStringLiteral("NUMEROLOTE")).asString(), que, donde),
                      QStringLiteral("Confirmar"), false))
        return false; // not now: the lot is shown as any closed lot
    // The last two arguments say which halves to do. With only the write-off missing, the cost one
    // is zero and the cost already stored is not asked for again.
    AbrirActualizarCostos(componentes_, t.fieldByName(QStringLiteral("ARTICULO")).asInteger(), idLote,
                          t.fieldByName(QStringLiteral("FECHACIERRELOTE")).asDateTime(),
                          t.fieldByName(QStringLiteral("FECHAFABRICACION")).asDateTime(),
                          QStringLiteral("   ") + kxDBEditLookupArticulo->text() + QStringLiteral(" - ") +
                              LabelNombreArticulo->text(),
                          falta & FaltaCoste, falta & FaltaBaja);
    return true;
}

// Reloads the list and returns to the row the user was on. The keys are copied first because the
// selection closes the dataset and ends on the first row.
void TFormCierreLotes::refrescar() {
    db::DataSet& t = *componentes_.tCierresLotes;
    const QVariant lote = t.isEmpty() ? QVariant() : t.fieldByName(QStringLiteral("IDLOTES")).value();
    const QVariant almacen = t.isEmpty() ? QVariant() : t.fieldByName(QStringLiteral("ALMACEN")).value();
    seleccionar();
    // Both keys are needed because a lot can have one row per warehouse. The lot may also have
    // left the list, as when one is closed while only pending ones are shown; then there is no row
    // to find.
    if (lote.isValid()) t.locate(QStringLiteral("IDLOTES;ALMACEN"), QVariantList{lote, almacen});
    kxDBGridCierreLotesUpdateFooter();
}

void TFormCierreLotes::kxButton1Click() {
    // Under the button, whether it was clicked or pressed with its key.
    PopupMenuImpresion->popup(kxButton1->mapToGlobal(QPoint(0, kxButton1->height())));
}

// Needs an article but no lot: the chart gets the article, filter and year, not the current row.
// The title stays empty when no code is known, which happens if the window opened on an article
// without pending lots.
void TFormCierreLotes::kxButtonGraficoClick() {
    if (IdArticulo == 0) {
        ui::showInformation(QStringLiteral("Elija primero un artículo para ver el gráfico de sus lotes."));
        return;
    }
    const ConexionModulo& m = componentes_.Modulo;
    const SeleccionMermas s{IdArticulo, RadioGroupVer->itemIndex(), RxSpinEditEjercicio->value()};
    const QString articulo = CodigoArticulo.isEmpty()
                                 ? QString()
                                 : CodigoArticulo + QStringLiteral(" - ") + LabelNombreArticulo->text();
    // An opener set in the services replaces the built-in window; the print, dossier and
    // withdrawal actions follow the same pattern.
    if (m.Servicios->abrirGrafico) return m.Servicios->abrirGrafico(m, s, articulo);
    MostrarGraficoMermas(m, s, articulo, QApplication::activeModalWidget());
}

void TFormCierreLotes::ExpedienteLoteClick() {
    const db::DataSet& t = *componentes_.tCierresLotes;
    // The dossier is about one lot, so without a current row there is nothing to open.
    if (!t.active() || t.isEmpty()) return;
    const ConexionModulo& m = componentes_.Modulo;
    const int idLote = t.fieldByName(QStringLiteral("IDLOTES")).asInteger();
    if (m.Servicios->abrirExpediente) return m.Servicios->abrirExpediente(m, idLote);
    MostrarExpedienteLote(m, idLote, QApplication::activeModalWidget());
}

void TFormCierreLotes::RetiradaLotesClick() {
    const db::DataSet& t = *componentes_.tCierresLotes;
    const ConexionModulo& m = componentes_.Modulo;
    // Unlike the dossier, the withdrawal also opens without a lot: an empty optional tells the
    // next window that none was chosen.
    const std::optional<int> idLote =
        t.active() && !t.isEmpty() ? std::optional<int>(t.fieldByName(QStringLiteral("IDLOTES")).asInteger())
                                   : std::nullopt;
    if (m.Servicios->abrirRetirada) return m.Servicios->abrirRetirada(m, idLote);
    AbrirSeleccionRetirada(m, idLote, QApplication::activeModalWidget());
}

// tag is the option number of the listing, as captured when the menu was built; it selects which
// listing is prepared.
void TFormCierreLotes::EnvasadosdeLoteClick(int tag) {
    const ConexionModulo& m = componentes_.Modulo;
    if (m.Servicios->abrirListado) return m.Servicios->abrirListado(tag, m);
    AbrirSeleccionImpresion(tag, m, QApplication::activeModalWidget());
}

// The help button, onHelp and F1 all end here, so the topic is set in one place.
void TFormCierreLotes::kxBoton1Click() {
    MostrarAyuda(TemaAyuda::CierreLotes, *componentes_.Modulo.Servicios);
}

void TFormCierreLotes::Button1Click() {
    const db::DataSet& t = *componentes_.tCierresLotes;
    if (t.isEmpty()) return;
    AbrirActualizarCostos(componentes_, t.fieldByName(QStringLiteral("ARTICULO")).asInteger(),
                          t.fieldByName(QStringLiteral("IDLOTES")).asInteger(),
                          t.fieldByName(QStringLiteral("FECHACIERRELOTE")).asDateTime(),
                          t.fieldByName(QStringLiteral("FECHAFABRICACION")).asDateTime(),
                          LabelNombreArticulo->text());
}

void TFormCierreLotes::formKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is masked out before the test, so F1 counts with or without it, while F1
    // with Shift, Ctrl or Alt is left alone.
    if (key == Qt::Key_F1 && !(modifiers & ~Qt::KeypadModifier)) {
        kxBoton1Click();
        // key is a reference: setting it to 0 marks the press as used for whoever called.
        key = 0;
    }
}
