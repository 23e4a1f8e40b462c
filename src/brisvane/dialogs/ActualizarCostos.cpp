/*
 * Shows what an article's manufactured lots cost, works out its new average cost and, once
 * confirmed, stores it and writes the closed lot's waste off through a warehouse document.
 * AbrirActualizarCostos sets the article, the lot and the two dates before it runs the dialog,
 * because the first load reads them. CargarValoresCalculo fills listados_ and calculo_, and the
 * grids, footers, cost edits, chart and stored figures are all drawn from that pair. The
 * confirmation works in a fixed order: costs, then the write-off, then the sale products, with
 * CompletarCoste and CompletarBaja choosing the steps. Leaving before the confirmation is
 * questioned, since the lot is already closed by then.
 */
#include "ActualizarCostos.h"

#include "ActualizarCostosProductoVenta.h"
#include "AyudaCostes.h"
#include "GraficoControl.h"
#include "SeleccionSeriePartes.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "costes/CostesLotes.h"
#include "fb/Error.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/controls/kxGlifo.h"
#include "kx/data/kxIBQuery.h"
#include "schema/CierreLotesSQL.h"
#include "sys/FloatMask.h"
#include "sys/Number.h"
#include "ui/Colors.h"
#include "ui/Notices.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <cmath>
#include <memory>

namespace {

// Colours are written blue-green-red, as ui::colorFromBGR takes them: 0x0000FF is full red, and
// 0x800000 is blue at half strength, not a dark red.
constexpr unsigned kRojo = 0x0000FF;
constexpr unsigned kAzulMarino = 0x800000;

// Kilos and percentages with the run's decimals, costs with the places a cost keeps.
QString mascaraCifras() {
    return MascaraDecimales(Parametros.Decimales);
}
QString mascaraCostes() {
    return MascaraDecimales(costes::DecimalesCoste(Parametros.Decimales));
}

// One lot of the load's statement.
costes::LoteListado loteListado(const db::DataSet& q) {
    // Columns are looked up by name, so both statements read through here, the list's load and
    // loteCerrado, have to give the same set of them.
    const auto valor = [&q](const char* c) { return q.fieldByName(QString::fromLatin1(c)).asFloat(); };
    costes::LoteListado l;
    l.numero = q.fieldByName(QStringLiteral("NUMEROLOTE")).asString();
    l.idLote = q.fieldByName(QStringLiteral("IDLOTES")).asInteger();
    l.kilosFabricados = valor("KILOSFABRICADOS");
    l.kilosFinalesMerma = valor("KILOSFINALESMERMA");
    l.porcentajeMermaEnvasado = valor("PORCENTAJEMERMAENVASADO");
    l.porcentajeMermaFinal = valor("PORCENTAJEMERMAFINAL");
    l.precioCosteLote = valor("PRECIOCOSTELOTE");
    l.precioMedioCosteArticulo = valor("PRECIOMEDIOCOSTEARTICULO");
    l.costeOrden = valor("PRECIOCOSTOCERRADO");
    l.cantidad1 = valor("CANTIDAD1");
    l.cantidad2 = valor("CANTIDAD2");
    l.dobleStock = q.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() != 0;
    l.pucEnvase = valor("PUCENVASE");
    l.unidadesCajaEnvase = valor("UNIDADESCAJAENVASE");
    // A null date leaves the member as it was constructed, so a lot without a closing date reaches
    // the chart's detail as an invalid date and is printed there as a dash.
    for (auto [campo, fecha] :
         {std::pair{"FECHAFABRICACION", &l.fabricacion}, std::pair{"FECHACIERRELOTE", &l.cierre}})
        if (const db::Field& f = q.fieldByName(QString::fromLatin1(campo)); !f.isNull())
            *fecha = f.asDateTime();
    return l;
}

// The costs of a list's row: what a cost keeps; its kilos and percentages: the run's decimals.
bool esCoste(const QString& campo) {
    // Shared by the list of lots and the list of sale products. A new cost field in either has to
    // be added here, or it is shown with the decimals of the kilos.
    static const QStringList costes{QStringLiteral("TotalCosteLote"),  QStringLiteral("PMCArticulo"),
                                    QStringLiteral("PrecioCosteLote"), QStringLiteral("PMCEnvaseAsociado"),
                                    QStringLiteral("PMCAnterior"),     QStringLiteral("PMCEnvase"),
                                    QStringLiteral("PMCNuevo")};
    return costes.contains(campo, Qt::CaseInsensitive);
}

// Works on the fields of an open dataset, which is why both lists call it from afterOpen. Integer
// and text fields keep their own format.
void mascaras(db::DataSet& d) {
    for (int i = 0; i < d.fieldCount(); ++i) {
        db::Field& f = d.field(i);
        if (f.dataType() == db::FieldType::Float)
            f.displayFormat = esCoste(f.fieldName()) ? mascaraCostes() : mascaraCifras();
    }
}

void camposUltimosLotes(TkxRxMemoryData& m) {
    // PorcentajeMerma and IdLote have no column in columnasUltimos; IdLote is carried so that the
    // cell colouring can tell which lot a row belongs to.
    m.fieldDefs = {{QStringLiteral("Lote"), db::FieldType::String, 25},
                   {QStringLiteral("KilosEnvasados"), db::FieldType::Float},
                   {QStringLiteral("KilosFabricados"), db::FieldType::Float},
                   {QStringLiteral("KilosMerma"), db::FieldType::Float},
                   {QStringLiteral("TotalCosteLote"), db::FieldType::Float},
                   {QStringLiteral("PorcentajeMermaCierre"), db::FieldType::Float},
                   {QStringLiteral("PMCArticulo"), db::FieldType::Float},
                   {QStringLiteral("PrecioCosteLote"), db::FieldType::Float},
                   {QStringLiteral("PMCEnvaseAsociado"), db::FieldType::Float},
                   {QStringLiteral("PorcentajeMerma"), db::FieldType::Float},
                   {QStringLiteral("IdLote"), db::FieldType::Integer}};
    // Runs at each open, and CargarValoresCalculo closes and reopens the list on each load, so
    // formats and label are set again every time.
    m.afterOpen = [](db::DataSet& d) {
        mascaras(d);
        d.fieldByName(QStringLiteral("PorcentajeMerma")).setDisplayLabel(QStringLiteral("% Merma Envasado"));
    };
}

} // namespace

// Stands outside the unnamed namespace, so a list of sale products built elsewhere can be given
// the same fields, labels and limits. It has to run before the list is opened, since the rest
// hangs on afterOpen.
void DefinirProductosVenta(TkxRxMemoryData& m) {
    m.fieldDefs = {{QStringLiteral("Codigo"), db::FieldType::String, 18},
                   {QStringLiteral("Nombre"), db::FieldType::String, 50},
                   {QStringLiteral("PMCAnterior"), db::FieldType::Float},
                   {QStringLiteral("PMCEnvase"), db::FieldType::Float},
                   {QStringLiteral("PMCNuevo"), db::FieldType::Float},
                   {QStringLiteral("IdArticulo"), db::FieldType::Integer},
                   {QStringLiteral("Peso"), db::FieldType::Float}};
    m.afterOpen = [](db::DataSet& d) {
        // IdArticulo is left out: it is the key of the row, not a figure with a caption. The
        // labels hold accents and are read as UTF-8, the field names as Latin-1.
        const struct {
            const char* campo;
            const char* etiqueta;
        } etiquetas[] = {
            {"Codigo", "Código"},           {"Nombre", "Nombre"},         {"PMCAnterior", "P.M.C. Anterior"},
            {"PMCEnvase", "P.M.C. Envase"}, {"PMCNuevo", "P.M.C. Nuevo"}, {"Peso", "Peso"}};
        // The general masks go first. After the next step they would put the run's decimals back
        // on Peso, and with two decimals 0.125 kg would no longer be shown whole.
        mascaras(d);
        // A weight per unit is a factor, not a figure of the run: its own places (0,125 kg a sachet).
        d.fieldByName(QStringLiteral("Peso")).displayFormat = QStringLiteral("#,##0.###");
        for (const auto& e : etiquetas) {
            db::Field& f = d.fieldByName(QString::fromLatin1(e.campo));
            f.setDisplayLabel(QString::fromUtf8(e.etiqueta));
            // Limits are for the decimal fields: from zero, so no negative cost or weight, up to
            // 1e9. The text fields pass through with just their label.
            if (f.dataType() == db::FieldType::Float) {
                f.minValue = 0;
                f.maxValue = 1e9;
            }
        }
    };
}

namespace {

// Each entry holds field, width and caption between tabs. The tilde marks where a caption breaks
// in two, which is why crearRejilla asks for two title lines.
QStringList columnasUltimos() {
    return {QStringLiteral("Lote\t18\tLote\tT"),
            QStringLiteral("KilosEnvasados\t12\tKilos~Envasados\tT"),
            QStringLiteral("KilosFabricados\t12\tKilos~Fabricados\tT"),
            QStringLiteral("KilosMerma\t12\tKilos~Merma\tT"),
            QStringLiteral("TotalCosteLote\t12\tTotal~Coste Lote\tT"),
            QStringLiteral("PorcentajeMermaCierre\t10\t%~Merma Cierre\tT"),
            QStringLiteral("PMCArticulo\t10\tP.M.C.~Artículo\tT"),
            QStringLiteral("PrecioCosteLote\t12\tCoste Lote\tT"),
            QStringLiteral("PMCEnvaseAsociado\t10\tP.M.C.~Envase\tT")};
}

} // namespace

// Blocks until the dialog is closed. coste and baja say which halves of the closing are still to
// be done, so a closing left half-way can be completed without repeating the other half.
void AbrirActualizarCostos(ComponentesCierreLotes& componentes, int idArticulo, int idLote,
                           const QDateTime& fechaCierre, const QDateTime& fechaFabricacion,
                           const QString& titulo, bool coste, bool baja) {
    auto f = std::make_unique<TFormActualizarCostos>(componentes, QApplication::activeModalWidget());
    f->CompletarCoste = coste;
    f->CompletarBaja = baja;
    f->FechaFabricacion = fechaFabricacion;
    f->FechaCierre = fechaCierre;
    // Replaces the title set by the constructor, and is more than a caption: mostrarGrafico takes
    // the window's title as the article's text on the chart.
    f->setWindowTitle(titulo);
    f->IdArticulo = idArticulo;
    f->IdLote = idLote;
    f->exec();
}

// Creates lists and widgets but reads no lots: the article, the lot and the dates are not known
// until the caller has set them, and FormShow does the first load.
TFormActualizarCostos::TFormActualizarCostos(ComponentesCierreLotes& componentes, QWidget* parent)
    : ui::DialogBase(parent,
                     Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      componentes_(componentes) {
    setObjectName(QStringLiteral("FormActualizarCostos"));
    setWindowTitle(QStringLiteral(" Actualizar Costes"));
    resize(1000, 640);
    // The lists first: the grids are bound to them.
    crearDatos();
    crearVentana();
}

void TFormActualizarCostos::crearDatos() {
    // The lists and their data sources are children of the dialog but not widgets, so the
    // destructor's sweep of widgets leaves them alive until the grids bound to them have gone.
    RxUltimosLotes = new TkxRxMemoryData(this);
    RxUltimosLotes->setObjectName(QStringLiteral("RxUltimosLotes"));
    camposUltimosLotes(*RxUltimosLotes);
    dsRxUltimosLotes = new db::DataSource(this);
    dsRxUltimosLotes->setObjectName(QStringLiteral("dsRxUltimosLotes"));
    dsRxUltimosLotes->setDataSet(RxUltimosLotes);
    RxProductosVenta = new TkxRxMemoryData(this);
    RxProductosVenta->setObjectName(QStringLiteral("RxProductosVenta"));
    DefinirProductosVenta(*RxProductosVenta);
    dsRxProductosVenta = new db::DataSource(this);
    dsRxProductosVenta->setObjectName(QStringLiteral("dsRxProductosVenta"));
    dsRxProductosVenta->setDataSet(RxProductosVenta);
}

void TFormActualizarCostos::crearVentana() {
    // disponer comes last because it places widgets made by the four calls before it.
    // crearSeleccion goes before crearPestanas, as the tabs' signal leads to a load that reads the
    // spin box and the radio group.
    crearSeleccion();
    crearPestanas();
    crearCostes();
    crearPie();
    disponer();
    onHelp = [this] { kxBotonAyudaDireccionClick(); };
}

// ---- the title and what the load takes: how many lots, and by which date
void TFormActualizarCostos::crearSeleccion() {
    fcLabelTitulo = new QLabel(QStringLiteral("Actualizar Costes sobre los Últimos Lotes Fabricados"), this);
    fcLabelTitulo->setObjectName(QStringLiteral("fcLabelTitulo"));
    {
        QFont f = fcLabelTitulo->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        fcLabelTitulo->setFont(f);
        QPalette pal = fcLabelTitulo->palette();
        pal.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
        fcLabelTitulo->setPalette(pal);
    }

    labelCalcular_ = new QLabel(QStringLiteral("Calcular sobre los ú&ltimos"), this);
    RxSpinEditUltimos = new ui::SpinEdit(this);
    RxSpinEditUltimos->setObjectName(QStringLiteral("RxSpinEditUltimos"));
    // The lower limit of 1 keeps the load from being asked for zero lots.
    RxSpinEditUltimos->setRange(1, 9999);
    RxSpinEditUltimos->setValue(30);
    RxSpinEditUltimos->setFixedWidth(80);
    labelCalcular_->setBuddy(RxSpinEditUltimos);
    // Connected after setValue, so the first 30 does not pass through the handler; the text of
    // EditUltimos is set to the same 30 by hand further down.
    connect(RxSpinEditUltimos, &QSpinBox::valueChanged, this, [this] { RxSpinEditUltimosChange(); });
    labelLotes_ = new QLabel(QStringLiteral("Lotes Fabricados"), this);
    EditUltimos = new TkxDBEdit(this);
    EditUltimos->setObjectName(QStringLiteral("EditUltimos"));
    EditUltimos->setReadOnly(true);
    EditUltimos->setFocusPolicy(Qt::NoFocus);
    EditUltimos->setText(QStringLiteral("30"));
    EditUltimos->setFixedWidth(50);
    ButtonNuevosValores = new QPushButton(QStringLiteral("Cargar &Valores de Cálculo"), this);
    ButtonNuevosValores->setObjectName(QStringLiteral("ButtonNuevosValores"));
    // Without this, pressing Enter in the dialog could set off a load, as a QPushButton in a
    // QDialog is an auto-default button.
    ButtonNuevosValores->setAutoDefault(false);
    connect(ButtonNuevosValores, &QPushButton::clicked, this, [this] { CargarValoresCalculo(); });

    RadioGroupTipoSeleccion =
        new ui::RadioGroup(QStringLiteral(" Tipo de Selección sobre los últimos Lotes Fabricados"), this);
    RadioGroupTipoSeleccion->setObjectName(QStringLiteral("RadioGroupTipoSeleccion"));
    RadioGroupTipoSeleccion->setItems(
        {QStringLiteral("  Por Fecha Cierre de Lote."), QStringLiteral("  Por Fecha de Fabricación.")});
    RadioGroupTipoSeleccion->setColumns(2);
    // Starts on the closing date. Changing the choice reloads nothing by itself; the next load
    // reads it.
    RadioGroupTipoSeleccion->setItemIndex(0);
}

// One of the two lists of lots (the last ones, the history), alike but for the lots they hold.
TkxDBGrid* TFormActualizarCostos::crearRejilla(const QString& nombre, QWidget* padre) {
    auto* g = new TkxDBGrid(padre);
    g->setObjectName(nombre);
    g->GuardarColumnas = false;
    g->setReadOnly(true);
    g->setOption(ui::GridOption::Editing, false);
    g->setOption(ui::GridOption::RowSelect);
    g->setOption(ui::GridOption::ShowFooter);
    g->setTitleLines(2);
    g->setToolTip(QStringLiteral("Pulsar F8 para Eliminar la Línea seleccionada"));
    // Both grids are bound to the same list. One load fills the two of them, and what tells them
    // apart is which lots were asked for when their tab was opened.
    g->setDataSource(dsRxUltimosLotes);
    g->setSelected(columnasUltimos());
    // Whichever grid asks, the handler writes into the active one, so the same callback serves
    // both.
    g->onUpdateFooter = [this](ui::DataGrid&) { kxDBGridUltimosUpdateFooter(); };
    // A lot outside the chart's limits stands out in the lists too, in bold (a grey print sees it).
    g->onCalcCellColors = [this](ui::DataGrid& grid, db::Field& f, int fila, bool marcada, QFont& fuente,
                                 QColor& fondo, QColor& texto) {
        // The lot is read by row number with valueAt, not from the current record, because cells
        // are painted without moving the list. With no lot outside the limits the test on
        // lotesFuera_ ends it before the lookup.
        db::DataSet* d = grid.dataSet();
        if (!d || lotesFuera_.isEmpty() ||
            !lotesFuera_.contains(d->valueAt(fila, d->fieldByName(QStringLiteral("IdLote"))).toInt()))
            return;
        fuente.setBold(true);
        // The selected row gets the bold type and keeps the selection's own colours, so it can
        // still be told from the rest.
        if (marcada) return;
        texto = QColor(200, 0, 0);
        // The tinted background goes on the cost per kilo alone, the figure the chart measures;
        // the other cells of the row get red text.
        if (f.fieldName() == QLatin1String("PrecioCosteLote")) fondo = QColor(255, 225, 225);
    };
    auto* l = new QVBoxLayout(padre);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(g);
    return g;
}

// ---- the tabs: the last lots, the history and the chart
void TFormActualizarCostos::crearPestanas() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetUltimosXX = new QWidget;
    TabSheetUltimosXX->setObjectName(QStringLiteral("TabSheetUltimosXX"));
    TabSheetHistorial = new QWidget;
    TabSheetHistorial->setObjectName(QStringLiteral("TabSheetHistorial"));
    kxDBGridUltimos = crearRejilla(QStringLiteral("kxDBGridUltimos"), TabSheetUltimosXX);
    kxDBGridHistorico = crearRejilla(QStringLiteral("kxDBGridHistorico"), TabSheetHistorial);
    PageControl1->addTab(TabSheetUltimosXX, QStringLiteral("Últimos"));
    PageControl1->addTab(TabSheetHistorial, QStringLiteral("Historial"));
    TabSheetGrafico = new QWidget;
    TabSheetGrafico->setObjectName(QStringLiteral("TabSheetGrafico"));
    GraficoCostes = new TGraficoControl(TabSheetGrafico);
    GraficoCostes->setObjectName(QStringLiteral("GraficoCostes"));
    // Passed as a function, so the company's data are read when the chart asks for them and not
    // while the window is being built.
    GraficoCostes->empresa = [this] {
        return informes::LeerEmpresa(componentes_.Modulo, Parametros.IdEmpresa);
    };
    GraficoCostes->servicios = componentes_.Modulo.Servicios;
    {
        auto* l = new QVBoxLayout(TabSheetGrafico);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(GraficoCostes);
    }
    // The tabs are added before currentChanged is connected: a QTabWidget changes its current page
    // on the first addTab, and a load at that point would write to cost edits that crearCostes has
    // not made yet.
    PageControl1->addTab(TabSheetGrafico, QStringLiteral(" Gráfico "));
    // A list's tab reloads; the chart's shows the lots of the list last loaded.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheetGrafico) {
            GraficoCostes->setFocus();
            return;
        }
        // Going from the chart back to a list loads it again as well, with the number of lots and
        // the kind of date chosen at that moment.
        CargarValoresCalculo();
    });
}

// ---- the new cost and the packaging's
void TFormActualizarCostos::crearCostes() {
    Label3 = new QLabel(QStringLiteral("NOTA: Nuevo P.M.C. =      Coste Lote / nº de líneas cargadas"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    LabelNuevoPMC = new QLabel(QStringLiteral("&Nuevo P.M.C."), this);
    {
        QFont f = LabelNuevoPMC->font();
        f.setBold(true);
        LabelNuevoPMC->setFont(f);
        QPalette pal = LabelNuevoPMC->palette();
        pal.setColor(QPalette::WindowText, ui::colorFromBGR(kRojo));
        LabelNuevoPMC->setPalette(pal);
    }
    NuevoPMC = new TkxDBEdit(this);
    NuevoPMC->setObjectName(QStringLiteral("NuevoPMC"));
    // Shown only: what is stored is the cost the list gives (a typed figure was shown and then ignored).
    NuevoPMC->setReadOnly(true);
    NuevoPMC->setFocusPolicy(Qt::NoFocus);
    NuevoPMC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NuevoPMC->setFixedWidth(110);
    NuevoPMC->setEtiqueta1(LabelNuevoPMC);
    NuevoPMC->setEtiqueta(true);
    LabelNuevoPMC->setBuddy(NuevoPMC);
    EnvaseAsociado = new TkxDBEdit(this);
    EnvaseAsociado->setObjectName(QStringLiteral("EnvaseAsociado"));
    EnvaseAsociado->setReadOnly(true);
    EnvaseAsociado->setFocusPolicy(Qt::NoFocus);
    EnvaseAsociado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EnvaseAsociado->setFixedWidth(110);
    AplicarCosteEnvase =
        new QCheckBox(QStringLiteral("Añadir Coste del &Envase Asociado a Materia Prima"), this);
    AplicarCosteEnvase->setObjectName(QStringLiteral("AplicarCosteEnvase"));
    // The packaging counts by default. The connection below is to clicked, which a call to
    // setChecked does not emit, so setting the box from code would not redraw the costs.
    AplicarCosteEnvase->setChecked(true);
    connect(AplicarCosteEnvase, &QCheckBox::clicked, this, [this] { AplicarCosteEnvaseClick(); });
}

// ---- foot: help, the confirmation and Salir
void TFormActualizarCostos::crearPie() {
    kxBotonAyudaDireccion = kxCrearBotonAyuda(this, QStringLiteral("kxBotonAyudaDireccion"));
    kxBotonAyudaDireccion->setToolTip(QStringLiteral("Ayuda sobre la Dirección"));
    kxBotonAyudaDireccion->onClick = [this] { kxBotonAyudaDireccionClick(); };
    labelAyuda_ = new QLabel(QStringLiteral(" Ayuda General Opciones"), this);
    kxButtonConfirmarLote = new TkxButton(QStringLiteral("  &Confirmar Actualización"), this);
    kxButtonConfirmarLote->setObjectName(QStringLiteral("kxButtonConfirmarLote"));
    kxButtonConfirmarLote->setGlyph(kxGlifoRecurso(QStringLiteral("ACEPTAR")));
    // Enter pressed in another control must not confirm: the confirmation writes to the database.
    // FormShow gives this button the focus on purpose instead.
    kxButtonConfirmarLote->setAutoDefault(false);
    kxButtonConfirmarLote->setMinimumSize(190, 30);
    connect(kxButtonConfirmarLote, &QPushButton::clicked, this, [this] { kxButtonConfirmarLoteClick(); });
    kxButtonCancelar = new TkxButton(QStringLiteral(" &Salir"), this);
    kxButtonCancelar->setObjectName(QStringLiteral("kxButtonCancelar"));
    kxButtonCancelar->setGlyph(kxGlifoRecurso(QStringLiteral("CANCELAR")));
    kxButtonCancelar->setAutoDefault(false);
    kxButtonCancelar->setMinimumSize(110, 30);
    // Goes through reject, which is virtual, so Salir gets the question about the unfinished
    // closing too.
    connect(kxButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormActualizarCostos::disponer() {
    auto* numero = new QHBoxLayout;
    numero->addWidget(labelCalcular_);
    numero->addWidget(RxSpinEditUltimos);
    numero->addWidget(labelLotes_);
    numero->addSpacing(12);
    numero->addWidget(ButtonNuevosValores);
    numero->addStretch();
    auto* seleccion = new QHBoxLayout;
    seleccion->addLayout(numero, 1);
    seleccion->addWidget(RadioGroupTipoSeleccion);

    // The number of lots in use stands beside the tabs' captions.
    auto* esquina = new QWidget(PageControl1);
    auto* pestana = new QHBoxLayout(esquina);
    pestana->setContentsMargins(0, 0, 4, 2);
    pestana->addWidget(new QLabel(QStringLiteral("Lotes:"), esquina));
    // The edit was made as a child of the dialog and moves into the corner widget here; from then
    // on it is deleted with the tabs.
    EditUltimos->setParent(esquina);
    pestana->addWidget(EditUltimos);
    PageControl1->setCornerWidget(esquina, Qt::TopRightCorner);

    auto* coste = new QGridLayout;
    coste->addWidget(Label3, 0, 0, 1, 4);
    coste->addWidget(LabelNuevoPMC, 1, 0);
    coste->addWidget(NuevoPMC, 1, 1);
    coste->addWidget(new QLabel(QStringLiteral("Envase Asociado"), this), 1, 2);
    coste->addWidget(EnvaseAsociado, 1, 3);
    coste->addWidget(AplicarCosteEnvase, 2, 0, 1, 4);
    // Column 4 is empty and takes the spare width, which keeps the labels and edits of the first
    // four together on the left.
    coste->setColumnStretch(4, 1);

    auto* pie = new QHBoxLayout;
    pie->addWidget(kxBotonAyudaDireccion);
    pie->addWidget(labelAyuda_);
    pie->addStretch();
    pie->addWidget(kxButtonConfirmarLote);
    pie->addWidget(kxButtonCancelar);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(10, 10, 10, 10);
    todo->addWidget(fcLabelTitulo);
    todo->addLayout(seleccion);
    // The one row with a stretch factor, so extra height goes to the lists and the chart.
    todo->addWidget(PageControl1, 1);
    todo->addLayout(coste);
    todo->addLayout(pie);
}

// The order matters in two ways: first the callbacks are cut, then the widgets are deleted here
// rather than by the base class, which would come after this class's own members are gone.
TFormActualizarCostos::~TFormActualizarCostos() {
    // The grids go before the lists they show.
    kxDBGridUltimos->onUpdateFooter = nullptr;
    kxDBGridHistorico->onUpdateFooter = nullptr;
    // Direct children are enough, because each of them deletes what it holds. A recursive search
    // would list the inner widgets as well and delete them a second time.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The zeros are what stays on screen if the load throws, instead of empty edits. The focus is
// moved after the load, when the figures to be confirmed are already there.
void TFormActualizarCostos::FormShow() {
    Precio_Coste_Lote = 0;
    Precio_Coste_Lote_Y_Envase = 0;
    NuevoPMC->setText(QStringLiteral("0"));
    EnvaseAsociado->setText(QStringLiteral("0"));
    CargarValoresCalculo();
    kxButtonConfirmarLote->setFocus();
}

// The chart has no lots of its own and answers for the list last loaded. Going from Historial to
// the chart, listaHistorial_ is still true, so a reload from there asks for the history again and
// gridActivo gives the history's grid.
bool TFormActualizarCostos::enHistorial() const {
    const QWidget* pestana = PageControl1->currentWidget();
    return pestana == TabSheetHistorial || (pestana == TabSheetGrafico && listaHistorial_);
}

TkxDBGrid* TFormActualizarCostos::gridActivo() const {
    return enHistorial() ? kxDBGridHistorico : kxDBGridUltimos;
}

// Reads the lots into listados_, has costes::Calcular work the rows and totals out, copies the
// rows into the memory list and then refreshes edits, chart and footers. It can be run again at
// will, as list and totals start from nothing each time.
void TFormActualizarCostos::CargarValoresCalculo() {
    if (EditUltimos->text().trimmed().isEmpty()) return;
    // While this is set the footer handler does nothing, so posting rows one by one does not show
    // half-made totals. The guard clears it if the statement throws; otherwise a failed load would
    // leave the footers dead.
    NoCalcular = true;
    const auto calcular = qScopeGuard([this] { NoCalcular = false; });
    PMC_Articulo_Antes = KEnvasados = K_Envasados = K_Fabricados = K_Merma = P_Merma = P_MermaCierre =
        PMC_Articulo = Precio_Coste_Lote = Precio_Coste_Lote_Y_Envase = Pmc_Envase = 0;

    TkxRxMemoryData& lista = *RxUltimosLotes;
    lista.close();
    lista.open();
    lista.disableControls();
    // Declared after the other guard, so it runs before it. If the load throws, the list is shown
    // again while NoCalcular still holds, and no footer is drawn from totals that were not worked
    // out.
    const auto reanudar = qScopeGuard([&lista] {
        lista.first();
        lista.enableControls();
    });

    const bool historial = enHistorial();
    // Kept because the tab may change to the chart later, and enHistorial then has just this to go
    // by. With the chart already in front it stores back the value it had.
    listaHistorial_ = historial;
    // Item 1 is the manufacture date; anything else counts as the closing date. The limit date
    // passed below has to be of the same kind as the choice.
    const bool porFabricacion = RadioGroupTipoSeleccion->itemIndex() == 1;
    const auto q = componentes_.Modulo.Consulta(
        SQLActualizarCostos::CargaHasta(historial, RxSpinEditUltimos->value(), porFabricacion,
                                        porFabricacion ? FechaFabricacion : FechaCierre));
    q->paramByName(QStringLiteral("PARIDARTICULO")).setValue(IdArticulo);
    q->open();
    // Emptied once the statement has opened, so one that fails to open leaves the former listados_
    // and calculo_ still matching each other.
    listados_.clear();
    for (q->first(); !q->eof(); q->next()) {
        listados_.push_back(loteListado(*q));
        // The article's average cost before this update. The last row read is the one that counts,
        // and with no lots it stays at the zero set above. confirmarCostes stores it with the lot.
        PMC_Articulo_Antes = q->fieldByName(QStringLiteral("PRECIOMEDIOCOSTE")).asFloat();
    }
    q->close();

    const int decimales = Parametros.Decimales;
    // The rows come back in the order of listados_, and the loop below depends on it:
    // calculo_.filas[i] and listados_[i] are taken as the same lot. mostrarGrafico pairs them in
    // the same way.
    calculo_ = costes::Calcular(listados_, decimales);
    const auto poner = [&lista](const char* c, const QVariant& v) {
        lista.fieldByName(QString::fromLatin1(c)).setValue(v);
    };
    for (size_t i = 0; i < calculo_.filas.size(); ++i) {
        const costes::FilaCoste& f = calculo_.filas[i];
        lista.append();
        poner("Lote", listados_[i].numero);
        poner("TotalCosteLote", f.totalCosteLote);
        poner("KilosEnvasados", f.kilosEnvasados);
        poner("KilosFabricados", f.kilosFabricados);
        poner("KilosMerma", f.kilosMerma);
        poner("PorcentajeMerma", f.porcentajeMerma);
        poner("PorcentajeMermaCierre", f.porcentajeMermaCierre);
        poner("PMCArticulo", f.pmcArticulo);
        // A lot with no cost per kilo is stored as null, not as zero, so the grid does not show it
        // as a lot that cost nothing.
        poner("PrecioCosteLote", f.precioCosteLote ? QVariant(*f.precioCosteLote) : QVariant());
        poner("PMCEnvaseAsociado", f.pmcEnvase);
        poner("IdLote", listados_[i].idLote);
        lista.post();
        // The working values of the last lot loaded, the oldest of the list.
        DobleStockMatPrima = listados_[i].dobleStock ? 1 : 0;
        PmcArtAnterior = f.pmcArtAnterior;
        KEnvasados = f.kEnvasados;
        PmcArt = f.pmcArt;
        UnidadesEnvase = listados_[i].unidadesCajaEnvase;
        PmcEnvase = f.envase;
    }
    // Copied out of calculo_ for the footers, which read these members. They are the totals of the
    // whole calculation, unlike the figures of the loop above, which end up being those of its
    // last row.
    K_Envasados = calculo_.kEnvasados;
    K_Fabricados = calculo_.kFabricados;
    K_Merma = calculo_.kMerma;
    P_Merma = calculo_.pMerma;
    P_MermaCierre = calculo_.pMermaCierre;
    PMC_Articulo = calculo_.pmcArticulo;
    Pmc_Envase = calculo_.pmcEnvase;
    Precio_Coste_Lote = calculo_.precioCosteLote;
    Precio_Coste_Lote_Y_Envase = calculo_.precioCosteLoteYEnvase;
    // Before the chart, because mostrarGrafico quotes the text of NuevoPMC and EnvaseAsociado in
    // its notes and would otherwise print the figures of the former load.
    mostrarCostes();
    // The kind of date used in this load. The radio group may be changed afterwards without
    // loading, and a chart redrawn by the packaging box must still describe the lots it shows.
    porFabricacion_ = porFabricacion;
    mostrarGrafico();
    // Cleared by hand before the footers are asked for: the guard would do it after the call,
    // which would then return without writing anything.
    NoCalcular = false;
    kxDBGridUltimosUpdateFooter();
}

// Builds the chart's data from the last load without reading the database, hands them over and
// takes back which lots fall outside the limits, for the grids to mark. It runs after a load and
// when the packaging box is clicked.
void TFormActualizarCostos::mostrarGrafico() {
    const bool historial = listaHistorial_, porFabricacion = porFabricacion_;
    const int decimales = costes::DecimalesCoste(Parametros.Decimales);
    DatosGrafico d;
    d.titulo = QStringLiteral("Coste por kilo envasado por lote");
    d.tituloImpreso = QStringLiteral("GRÁFICO DE CONTROL DEL COSTE POR KILO ENVASADO");
    d.articulo = windowTitle().trimmed();
    const QDateTime hasta = porFabricacion ? FechaFabricacion : FechaCierre;
    // With 30 lots by closing date up to 5 March 2024 it reads "Últimos 30 lotes, por fecha de
    // cierre hasta el 05/03/2024". An invalid date drops the last part.
    d.periodo =
        (historial ? QStringLiteral("Historial")
                   : QStringLiteral("Últimos %1 lotes").arg(RxSpinEditUltimos->value())) +
        (porFabricacion ? QStringLiteral(", por fecha de fabricación")
                        : QStringLiteral(", por fecha de cierre")) +
        (hasta.isValid() ? QStringLiteral(" hasta el ") + hasta.date().toString(QStringLiteral("dd/MM/yyyy"))
                         : QString());
    d.ejeX = porFabricacion ? QStringLiteral("Lotes en orden de fabricación")
                            : QStringLiteral("Lotes en orden de cierre");
    d.ejeY = QStringLiteral("Coste / kg envasado");
    d.serie = QStringLiteral("Coste Lote");
    d.media = QStringLiteral("Media (Coste Lote)");
    d.decimales = decimales;
    const sysx::FloatMask kilos(mascaraCifras());
    const sysx::FloatMask coste(mascaraCostes());
    const auto dia = [](const QDateTime& f) {
        return f.isValid() ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
    };
    int sinEnvasar = 0;
    // The list runs from the most recent lot back; the chart from the oldest on.
    for (size_t i = calculo_.filas.size(); i-- > 0;) {
        // The index goes down before the body runs: three rows are visited as 2, 1, 0, and with no
        // rows the body is not entered. A test for i >= 0 would never fail, since size_t has no
        // sign.
        const costes::FilaCoste& f = calculo_.filas[i];
        const costes::LoteListado& l = listados_[i];
        // A point at zero would pull the mean and the limits down, so such a lot is left out and
        // counted for the note at the foot.
        if (!f.precioCosteLote) {
            ++sinEnvasar;
            continue;
        }
        // Since lots may be skipped, the position of a point is not that of its row: with the
        // middle one of three left out, point 1 is row 0. The lot's id travels with the point for
        // that reason.
        PuntoControl p;
        p.idLote = l.idLote;
        p.lote = l.numero;
        p.valor = *f.precioCosteLote;
        p.detalle = QStringLiteral("fabricado %1, cerrado %2 · %3 kg fabricados, %4 kg envasados · coste %5")
                        .arg(dia(l.fabricacion), dia(l.cierre), kilos.format(f.kilosFabricados),
                             kilos.format(f.kilosEnvasados), coste.format(f.totalCosteLote));
        d.puntos.push_back(std::move(p));
    }
    // The packaging is mentioned when the box is ticked and its cost is not zero; otherwise the
    // note gives the new cost alone.
    d.notas << QStringLiteral("Nuevo P.M.C.: %1%2")
                   .arg(NuevoPMC->text(),
                        AplicarCosteEnvase->isChecked() && calculo_.envase != 0
                            ? QStringLiteral(" (con el envase asociado, %1)").arg(EnvaseAsociado->text())
                            : QString());
    if (sinEnvasar > 0)
        d.notas << QStringLiteral("%1 lote(s) sin kilos envasados no tienen coste por kilo y no se muestran.")
                       .arg(sinEnvasar);
    // The analysis is read after the data are handed over, and its indexes refer to the points the
    // chart now holds, because d has been moved from.
    GraficoCostes->setDatos(std::move(d));
    lotesFuera_.clear();
    for (size_t i : GraficoCostes->analisis().fuera)
        lotesFuera_.insert(GraficoCostes->datos().puntos[i].idLote);
    // The list itself has not changed, so nothing else would make the grids paint again with the
    // new set of marked lots.
    kxDBGridUltimos->viewport()->update();
    kxDBGridHistorico->viewport()->update();
}

// Uses the same costes::NuevoPMC call with the same arguments as confirmarCostes, so the edit
// shows the figure that would be stored, written with the places of a cost.
void TFormActualizarCostos::mostrarCostes() {
    const sysx::FloatMask coste(MascaraDecimales(costes::DecimalesCoste(Parametros.Decimales)));
    EnvaseAsociado->setText(coste.format(calculo_.envase));
    NuevoPMC->setText(
        coste.format(costes::NuevoPMC(calculo_, AplicarCosteEnvase->isChecked(), Parametros.Decimales)));
}

// Updates the count beside the tabs and loads nothing; the lots are read again from the button or
// on a change to a list's tab.
void TFormActualizarCostos::RxSpinEditUltimosChange() {
    EditUltimos->setText(QString::number(RxSpinEditUltimos->value()));
}

void TFormActualizarCostos::AplicarCosteEnvaseClick() {
    // The figures come from the list, never from the edits' text: the new cost is what is stored.
    mostrarCostes();
    // The points do not depend on the box, but the chart's note quotes the new cost, which does.
    mostrarGrafico();
}

void TFormActualizarCostos::kxDBGridUltimosUpdateFooter() {
    if (NoCalcular) return;
    const sysx::FloatMask cifra(MascaraDecimales(Parametros.Decimales));
    const sysx::FloatMask coste(MascaraDecimales(costes::DecimalesCoste(Parametros.Decimales)));
    // Taken at the time of the call, so the totals go to the grid whose lots were last asked for,
    // even if the other one raised the event.
    TkxDBGrid* g = gridActivo();
    // The masks are held by reference to the two locals above, which outlive the table. Costs and
    // quantities differ in decimals, so a new footer has to name the right one.
    const struct {
        const char* campo;
        double valor;
        const sysx::FloatMask& mascara;
    } pies[] = {{"KilosEnvasados", K_Envasados, cifra},   {"KilosFabricados", K_Fabricados, cifra},
                {"KilosMerma", K_Merma, cifra},           {"PorcentajeMermaCierre", P_MermaCierre, cifra},
                {"PMCArticulo", PMC_Articulo, coste},     {"PrecioCosteLote", Precio_Coste_Lote, coste},
                {"PMCEnvaseAsociado", Pmc_Envase, coste}, {"PorcentajeMerma", P_Merma, cifra}};
    for (const auto& p : pies)
        g->setFooterCellText(QString::fromLatin1(p.campo), p.mascara.format(p.valor));
}

void TFormActualizarCostos::kxBotonAyudaDireccionClick() {
    MostrarAyudaCostes(this, *componentes_.Modulo.Servicios);
}

// Looks for the closed lot among those already loaded first, which saves a statement and uses the
// very figures on screen.
std::optional<costes::LoteListado> TFormActualizarCostos::LoteCerrado() const {
    for (const costes::LoteListado& l : listados_)
        if (l.idLote == IdLote) return l;
    // Not among the lots listed (a list cut short before it): read on its own, with the same columns.
    const auto q = componentes_.Modulo.Consulta(SQLActualizarCostos::loteCerrado);
    q->paramByName(QStringLiteral("PARIDLOTE")).setValue(IdLote);
    q->open();
    // Stays empty if the lot is not in the database either; the caller has to allow for that.
    std::optional<costes::LoteListado> l;
    if (!q->isEmpty()) l = loteListado(*q);
    q->close();
    return l;
}

// Text and price come out of one calculation, so the price on the document's line and the
// explanation in its notes cannot disagree. A lot not found is valued as an empty LoteListado
// instead of failing.
costes::Valoracion TFormActualizarCostos::Valoracion() const {
    const std::optional<costes::LoteListado> lote = LoteCerrado();
    return costes::ValorarMerma(lote.value_or(costes::LoteListado{}), AplicarCosteEnvase->isChecked(),
                                Parametros.Decimales);
}

QString TFormActualizarCostos::TextoValoracion() const {
    return Valoracion().texto;
}

// Salir comes here, and by QDialog's own behaviour so do Escape and the window's close button.
// accept does not, so a finished confirmation closes without a question.
void TFormActualizarCostos::reject() {
    // Once the lot is closed, leaving before the confirmation leaves it without its cost and its waste in
    // stock: asked first, No by default. (The browser shows such a closing and completes it later.)
    if (!confirmado_ &&
        !ui::askYesNo(
            QStringLiteral("El lote ya está cerrado. Si sale ahora no se actualizará el coste ni se "
                           "dará de baja la merma. ¿Desea salir?"),
            QStringLiteral("Confirmar"), false))
        return;
    ui::DialogBase::reject();
}

void TFormActualizarCostos::kxButtonConfirmarLoteClick() {
    // The box is read once, so the article's cost and the lot's cost are stored under the same
    // choice.
    const bool conEnvase = AplicarCosteEnvase->isChecked();
    // If this throws, confirmado_ is still false: the dialog stays open and leaving it asks again.
    if (CompletarCoste) confirmarCostes(conEnvase);
    // From here what is stored stays: leaving asks nothing more.
    confirmado_ = true;
    // A refused write-off has already been explained to the user by darDeBajaMerma. The dialog
    // closes without offering the sale products, though the costs stored above remain.
    if (CompletarBaja && !darDeBajaMerma()) {
        accept();
        return;
    }
    if (CompletarCoste) ofrecerProductosVenta();
    accept();
}

// Stores two things: the article's new average cost, and the lot's own cost together with the
// average cost the article had before.
void TFormActualizarCostos::confirmarCostes(bool conEnvase) {
    componentes_.Modulo.EjecutarYConfirmar(
        SQLActualizarCostos::actualizarPMCArticulo,
        {{QStringLiteral("PMC"), costes::NuevoPMC(calculo_, conEnvase, Parametros.Decimales)},
         {QStringLiteral("IdArticulo"), IdArticulo}});
    // PMC has another meaning here than in the statement above: there it is the new average cost,
    // here the earlier one, kept from the load. Swapping them would lose the figure the article
    // had.
    componentes_.Modulo.EjecutarYConfirmar(SQLActualizarCostos::actualizarCosteLote,
                                           {{QStringLiteral("PCL"), costes::CosteLote(calculo_, conEnvase)},
                                            {QStringLiteral("PMC"), PMC_Articulo_Antes},
                                            {QStringLiteral("IDLOTE"), IdLote}});
}

namespace {

// A write-off document that failed half-way and whose delete failed too: closing the lot again would write
// the waste off a second time beside it.
QString AvisoParteAMedias(const QString& numero) {
    return QStringLiteral(
               "El Parte de Almacén %1 ha quedado a medias y no se ha podido borrar. Bórrelo antes "
               "de cerrar el lote otra vez.")
        .arg(numero);
}

} // namespace

// Repeats GenerarParteMerma until the waste is written off or the attempt is refused, and gives
// false on a refusal. An exception passed on by it leaves the loop as well.
bool TFormActualizarCostos::darDeBajaMerma() {
    // The quantities come from the current row of the browser's dataset, while the check for
    // pending work goes by IdLote, so that row has to be the lot this dialog was opened for.
    const db::DataSet& lote = *componentes_.tCierresLotes;
    const int articulo = lote.fieldByName(QStringLiteral("ARTICULO")).asInteger();
    const double merma = lote.fieldByName(QStringLiteral("KILOSFINALESMERMA")).asFloat();
    const double fabricados = lote.fieldByName(QStringLiteral("KILOSFABRICADOS")).asFloat();
    // Cleared before the loop, since a refusal left from an earlier call would be taken for the
    // answer to this one.
    parteRechazado_.reset();
    parteAMedias_.clear();
    // False with no reason in parteRechazado_ means that no series was chosen or that it gave no
    // number: nothing has been written, and the selection is offered again.
    while (!GenerarParteMerma(articulo, merma, fabricados)) {
        if (parteRechazado_) {
            // The waste stays in the warehouse and the user knows why; the browser shows the closing as
            // unfinished, and closing it again there completes it.
            ui::showWarning(
                (parteAMedias_.isEmpty()
                     ? QStringLiteral("No se ha dado de baja la merma del lote: no se ha creado ningún Parte "
                                      "de Almacén.\n\n%1\n\n%2")
                     : QStringLiteral("No se ha dado de baja la merma del lote. ") +
                           AvisoParteAMedias(parteAMedias_) + QStringLiteral("\n\n%1\n\n%2"))
                    .arg(*parteRechazado_,
                         CompletarCoste
                             ? QStringLiteral("El Precio Medio de Coste del artículo y el coste del "
                                              "lote sí se han guardado.")
                             : QStringLiteral("El cierre del lote sigue sin terminar.")));
            // Tells the confirmation to close without going on to the sale products.
            return false;
        }
    }
    return true;
}

// Fills the list of products made from the article with their cost before and after, and hands it
// to the step that updates them.
void TFormActualizarCostos::ofrecerProductosVenta() {
    const auto q = componentes_.Modulo.Consulta(SQLActualizarCostos::productosVenta);
    q->paramByName(QStringLiteral("ParIdArticulo")).setValue(IdArticulo);
    q->open();
    q->last();
    // An article with no sale products gets no further window.
    if (q->isEmpty()) {
        q->close();
        return;
    }
    TkxRxMemoryData& productos = *RxProductosVenta;
    productos.close();
    productos.open();
    const auto valor = [&q](const char* c) { return q->fieldByName(QString::fromLatin1(c)).asFloat(); };
    for (q->first(); !q->eof(); q->next()) {
        costes::ProductoVenta v;
        v.pesoUnidad = valor("PESOUNIDAD");
        v.dobleStock = q->fieldByName(QStringLiteral("DOBLESTOCKART")).asInteger() != 0;
        v.precioMedioCoste = valor("PRECIOMEDIOCOSTE");
        v.pucEnvase = valor("PUCENVASE");
        v.unidadesCajaEnvase = valor("UNIDADESCAJAENVASE");
        // Starts from the lot's cost without packaging, whatever the box says, because each
        // product brings the data of its own packaging. DobleStockMatPrima comes from the last lot
        // loaded.
        const costes::CosteProducto c =
            costes::CosteProductoVenta(v, Precio_Coste_Lote, DobleStockMatPrima == 1, Parametros.Decimales);
        productos.append();
        productos.fieldByName(QStringLiteral("IdArticulo"))
            .setValue(q->fieldByName(QStringLiteral("IDARTICULOS")).value());
        productos.fieldByName(QStringLiteral("Codigo"))
            .setValue(q->fieldByName(QStringLiteral("CODIGO")).value());
        productos.fieldByName(QStringLiteral("Nombre"))
            .setValue(q->fieldByName(QStringLiteral("NOMBRE")).value());
        productos.fieldByName(QStringLiteral("PMCAnterior")).setAsFloat(c.anterior);
        productos.fieldByName(QStringLiteral("PMCEnvase")).setAsFloat(c.envase);
        productos.fieldByName(QStringLiteral("Peso")).setAsFloat(v.pesoUnidad);
        productos.fieldByName(QStringLiteral("PMCNuevo")).setAsFloat(c.nuevo);
        productos.post();
    }
    // Back to the top, as the appends leave the list on its last product.
    productos.first();
    q->close();
    // A function set in the services takes the place of the window. It receives this dialog, whose
    // RxProductosVenta has been filled by now.
    if (const auto& actualizar = componentes_.Modulo.Servicios->actualizarProductosVenta)
        actualizar(*this);
    else
        TFormActualizarCostosProductoVenta(*RxProductosVenta, dsRxProductosVenta, componentes_, this).exec();
}

// One attempt at the write-off document. True means the waste is out of stock, by this run or by
// another. False with parteRechazado_ set is final, and false without it asks the caller to try
// again.
bool TFormActualizarCostos::GenerarParteMerma(int articulo, double kilosMerma, double) {
    ComponentesPartesAlmacen& pa = *componentes_.PartesAlmacen;
    const db::DataSet& lote = *componentes_.tCierresLotes;
    if (!serieElegida()) return false;
    // As the database holds it now, after the user's time in the series selection: another run completing
    // the same closing may have written the waste off meanwhile, and it goes out once.
    if (!(LeerCierresSinTerminar(componentes_, articulo).value(IdLote) & FaltaBaja)) {
        // value gives 0 for a lot that is not among the unfinished closings, so a lot with nothing
        // pending counts as written off, the same as one that lacks some other step.
        ui::showInformation(
            QStringLiteral("La merma del lote %1 ya se ha dado de baja desde otro puesto: no se "
                           "da de baja otra vez.")
                .arg(lote.fieldByName(QStringLiteral("NUMEROLOTE")).asString()));
        // Counts as success: the loop ends and the sale products are still offered.
        return true;
    }
    // Decides which of the two stocks the kilos belong to. With 12.5 kg of waste the check below
    // gets 0 and 12.5 for a double-stock lot, and 12.5 and 0 for the others; the line and its lot
    // follow the same rule.
    const bool doble = lote.fieldByName(QStringLiteral("DOBLESTOCK")).asInteger() != 0;
    // The waste leaves the warehouse of the lot's row, whose stock it is and whose code and name the
    // document carries; the browser lists every warehouse of the lot, not only the run's.
    const int almacen = lote.fieldByName(QStringLiteral("ALMACEN")).asInteger();
    // The same stock rule as the line's post, before anything is written: a refused write-off leaves no
    // document behind.
    if (const std::optional<QString> falta =
            FaltaStockSalida(pa, articulo, almacen, doble ? 0 : kilosMerma, doble ? kilosMerma : 0)) {
        // Setting the reason is what ends the caller's loop; without it the user would be sent
        // back to the series selection with the same shortage.
        parteRechazado_ = falta->trimmed();
        return false;
    }
    // Worked out before the first write, so a failure in reading the closed lot leaves no document
    // begun.
    const costes::Valoracion valor = Valoracion();
    const QString& valoracion = valor.texto;

    TkxIBDataSet& cabecera = *pa.tPartesAlmacen;
    TkxIBDataSet& lineas = *pa.tLineasPartesAlmacen;
    TkxIBDataSet& lotes = *pa.tLotesLineaParteAlmacen;
    TkxIBDataSet& movimientos = *pa.tMovimientosAlmacen;
    // Runs on leaving the function by any path, which is after the catch block, so
    // borrarParteAMedias still finds the datasets open and can cancel their edits.
    const auto cerrar = qScopeGuard([&] {
        movimientos.close();
        cabecera.close();
        lineas.close();
    });
    // Declared outside the try so that the catch can see them. idParte stays invalid until the
    // header is posted, which tells whether there is a document to delete.
    QVariant idParte;
    QString numeroParte;
    try {
        const std::optional<ParteEscrito> escrito = escribirCabecera(cabecera, almacen, valoracion);
        // The header has been cancelled and the user told. With no reason set, the caller offers
        // the series again.
        if (!escrito) return false;
        idParte = escrito->id;
        numeroParte = escrito->numero;
        // The order follows the keys: the line needs the document's, the lot needs the line's, and
        // the movement is found through the line once that is stored.
        const QVariant idLinea = escribirLinea(lineas, idParte, articulo, doble, kilosMerma, valor.precio);
        escribirLoteLinea(lotes, idLinea, doble, kilosMerma);
        anotarMovimiento(lineas, movimientos, idParte, valoracion);
    } catch (...) {
        // A document is stored whole or not at all: what was written of it goes (its lines and their stock
        // movements with it).
        if (idParte.isValid()) borrarParteAMedias(idParte, numeroParte, {&movimientos, &lotes, &lineas});
        // The error described is still the first one: an exception caught inside
        // borrarParteAMedias has ended there, and current_exception is again the one this block is
        // handling.
        const ui::ErrorNotice aviso = ui::describeError(std::current_exception());
        // A silent error brings no text to show, so a general sentence takes its place. The reason
        // has to be set in either case, or the loop would start a second document.
        parteRechazado_ = aviso.kind == ui::ErrorNotice::Kind::Silent
                              ? QStringLiteral("El Parte de Almacén no se ha podido completar.")
                              : aviso.text;
        // Not a refusal to be explained in the dialog: it is passed on, and the loop, the products
        // and the closing of the window are all skipped.
        if (aviso.kind == ui::ErrorNotice::Kind::ConnectionLost) {
            // The run ends on the lost connection; what it had committed of the document stays.
            if (!parteAMedias_.isEmpty()) ui::showWarning(AvisoParteAMedias(parteAMedias_));
            throw;
        }
        return false;
    }
    return true;
}

// Parte keeps the choice between attempts, and an IdSerie of 0 stands for no series chosen.
bool TFormActualizarCostos::serieElegida() {
    if (const auto& seleccionar = componentes_.Modulo.Servicios->seleccionarSerie)
        seleccionar(Parte, componentes_);
    else
        SeleccionarSerieParte(Parte, componentes_);
    if (Parte.IdSerie != 0) return true;
    ui::showInformation(
        QStringLiteral("Debe de Seleccionar la Serie y Fecha para generar el Parte de Almacén."));
    return false;
}

// Posts the document's header and returns its key with the number the user knows it by, or nothing
// if the series gave no number.
std::optional<TFormActualizarCostos::ParteEscrito>
TFormActualizarCostos::escribirCabecera(TkxIBDataSet& cabecera, int almacen, const QString& valoracion) {
    // Opened for key 0, since no existing document is wanted: the set serves to append the new
    // one.
    cabecera.close();
    cabecera.paramByName(QStringLiteral("IdParteAlmacen")).setValue(0);
    cabecera.open();
    cabecera.append();
    cabecera.fieldByName(QStringLiteral("TIPOMOVIMIENTO")).setAsString(QStringLiteral("S"));
    cabecera.fieldByName(QStringLiteral("ALMACEN")).setAsInteger(almacen);
    // Has to come before NUMERO is read, because the number is given by the series.
    cabecera.fieldByName(QStringLiteral("SERIEDOCUMENTO")).setAsInteger(Parte.IdSerie);
    if (cabecera.fieldByName(QStringLiteral("NUMERO")).isNull()) {
        // A series that gives no number (another company's, its counter held by another user): no
        // document without a number; the series selection is offered again.
        cabecera.cancel();
        ui::showInformation(QStringLiteral("La serie %1 no ha dado número para el Parte de Almacén: "
                                           "elija otra serie o inténtelo de nuevo.")
                                .arg(Parte.CodigoSerie));
        return std::nullopt;
    }
    cabecera.fieldByName(QStringLiteral("REFERENCIAPARTE")).setAsString(Parte.Referencia);
    cabecera.fieldByName(QStringLiteral("FECHAPARTE")).setAsDateTime(Parte.FechaParte);
    // The user's own notes win over the valuation. In that case the valuation is still kept in the
    // stock movement, where anotarMovimiento adds it.
    cabecera.fieldByName(QStringLiteral("NOTASPARTE"))
        .setAsString(Parte.Notas.isEmpty() ? valoracion : Parte.Notas);
    cabecera.post();
    // Read after the post, with the record stored. Series A with number 15 is named "A/15", the
    // form used in the warnings.
    return ParteEscrito{cabecera.fieldByName(QStringLiteral("IDPARTEALMACEN")).value(),
                        Parte.CodigoSerie + u'/' + cabecera.fieldByName(QStringLiteral("NUMERO")).asString()};
}

// Writes the document's single line and returns its key, which the lot's row needs.
QVariant TFormActualizarCostos::escribirLinea(TkxIBDataSet& lineas, const QVariant& idParte, int articulo,
                                              bool doble, double kilosMerma, double precio) {
    lineas.close();
    lineas.paramByName(QStringLiteral("IDPARTEALMACEN")).setValue(idParte);
    lineas.open();
    lineas.append();
    lineas.fieldByName(QStringLiteral("NUMEROLINEA")).setAsInteger(1);
    // Just one of the two quantities is filled, the one of the stock the lot is kept in.
    lineas.fieldByName(doble ? QStringLiteral("CANTIDADSTOCK2") : QStringLiteral("CANTIDADSTOCK1"))
        .setAsFloat(kilosMerma);
    lineas.fieldByName(QStringLiteral("PARTEALMACEN")).setValue(idParte);
    // A line with no reference from the user is still labelled as waste.
    lineas.fieldByName(QStringLiteral("REFERENCIALINEAS"))
        .setAsString(Parte.Referencia.isEmpty() ? QStringLiteral("Baja por Merma") : Parte.Referencia);
    // The waste at the closed lot's own cost per kilo, as the notes say.
    lineas.fieldByName(QStringLiteral("PRECIO")).setAsFloat(precio);
    lineas.fieldByName(QStringLiteral("UNIDADES")).setAsFloat(0);
    lineas.fieldByName(QStringLiteral("ARTICULO")).setAsInteger(articulo);
    lineas.post();
    // commitRetaining commits without closing the datasets, so the line is still current and its
    // key can be read next. From here a rollback would not remove the document, which is why a
    // later failure deletes it.
    componentes_.Modulo.IBTBRISVANE->commitRetaining();
    return lineas.fieldByName(QStringLiteral("IDLINEASPARTEALMACEN")).value();
}

// Ties the line to the closed lot. The quantity has to be the line's, in the same one of the two
// stocks.
void TFormActualizarCostos::escribirLoteLinea(TkxIBDataSet& lotes, const QVariant& idLinea, bool doble,
                                              double kilosMerma) {
    const db::DataSet& lote = *componentes_.tCierresLotes;
    lotes.close();
    lotes.paramByName(QStringLiteral("IDLINEAPARTEALMACEN")).setValue(idLinea);
    lotes.open();
    lotes.append();
    lotes.fieldByName(QStringLiteral("LOTE")).setValue(lote.fieldByName(QStringLiteral("IDLOTES")).value());
    lotes.fieldByName(QStringLiteral("LINEAPARTEALMACEN")).setValue(idLinea);
    lotes.fieldByName(doble ? QStringLiteral("CANTIDADPEDIDASTOCK2") : QStringLiteral("CANTIDADPEDIDASTOCK1"))
        .setAsFloat(kilosMerma);
    lotes.post();
    componentes_.Modulo.IBTBRISVANE->commitRetaining();
}

// Adds the valuation and the lot to the stock movement that belongs to the line, in place of
// creating another.
void TFormActualizarCostos::anotarMovimiento(TkxIBDataSet& lineas, TkxIBDataSet& movimientos,
                                             const QVariant& idParte, const QString& valoracion) {
    const db::DataSet& lote = *componentes_.tCierresLotes;
    // Opened again to read the line as stored: MOVIMIENTOALMACEN is not filled by escribirLinea,
    // so its value has to come from the database. The document has one line, so the first row is
    // the right one.
    lineas.close();
    lineas.paramByName(QStringLiteral("IDPARTEALMACEN")).setValue(idParte);
    lineas.open();
    const QVariant idMovimiento = lineas.fieldByName(QStringLiteral("MOVIMIENTOALMACEN")).value();

    movimientos.close();
    movimientos.paramByName(QStringLiteral("ParIdMovimiento")).setValue(idMovimiento);
    movimientos.open();
    movimientos.edit();
    db::Field& descripcion = movimientos.fieldByName(QStringLiteral("DESCRIPCIONMOVIMIENTO"));
    // Added behind the description the movement already has, with a dash between them.
    descripcion.setAsString(descripcion.asString() + QStringLiteral(" - ") + valoracion);
    movimientos.fieldByName(QStringLiteral("LOTE"))
        .setValue(lote.fieldByName(QStringLiteral("IDLOTES")).value());
    movimientos.post();
    componentes_.Modulo.IBTBRISVANE->commitRetaining();
}

// Tries to remove a document that could not be completed. It lets no exception out, since it runs
// while another error is being handled and that is the one to be told.
void TFormActualizarCostos::borrarParteAMedias(const QVariant& idParte, const QString& numeroParte,
                                               std::initializer_list<db::DataSet*> abiertos) {
    try {
        // Edits left open by the failed step are dropped before the delete, so that closing the
        // datasets later finds nothing pending. The header is not in the list: with a valid key it
        // has already been posted.
        for (db::DataSet* d : abiertos)
            if (d->isEditing()) d->cancel();
        componentes_.Modulo.EjecutarYConfirmar(SQLActualizarCostos::borrarParte,
                                               {{QStringLiteral("IDPARTE"), idParte}});
    } catch (...) {
        // What refused the delete matters less than the first refusal, which is the one told; the
        // document left behind is named with it.
        parteAMedias_ = numeroParte;
    }
}
