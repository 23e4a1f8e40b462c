/*
 * Shows the lots of an article in one warehouse as a grid whose rows expand to the same lot's
 * stock in each warehouse, and can hand one lot back. The constructor builds queries, header,
 * grids and footer but opens no query: the caller runs AbrirLotes, Cabecera and Modo, and FormShow
 * then fixes the columns from the mode flags and the company row. Expanding a row reopens the
 * second query with that row's article and lot. A double-click may copy the current row into
 * loteSeleccionado_ before accepting, while the button rejects.
 */
#include "VerLotesAlmacen.h"

#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxDBImage.h"
#include "kx/controls/kxGlifo.h"
#include "schema/LotesVentaSQL.h"
#include "ui/Colors.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr unsigned kColorFormulario = 15923703;
// Colour values here go through ui::colorFromBGR, so the high byte is blue: 0x800000 is a dark
// blue, and would turn dark red if read as RGB.
constexpr unsigned kAzulMarino = 0x800000;

// Title and alternating row colours of the lot grid, and the title colour of the nested grid, per mode.
constexpr unsigned kTituloAlbaran = 10511171;
constexpr unsigned kFilaAlbaran = 16775905;
constexpr unsigned kTituloOtrosAlbaran = 14598816;
constexpr unsigned kTituloParte = 7843069;
constexpr unsigned kFilaParte = 14675965;
// There is no row colour for the nested grid in either mode: FormShow copies the one Modo gave the
// lot grid.
constexpr unsigned kTituloOtrosParte = 10930926;

// The column that carries the expand button. crearRejillas ties the nested grid to it and FormShow
// puts it first in the column list, so both must use this same name.
const QString kCampoExpandir = QStringLiteral("NUMEROLOTE");

// Builds one column description for setSelected, its parts parted by tabs: entrada("CODIGO", 4,
// "Cód.") gives CODIGO, 4, Cód. and a closing T. The title is substituted last, so a percent sign
// in a unit name read from the company row is not taken for a placeholder.
QString entrada(const QString& campo, int ancho, const QString& titulo) {
    return QStringLiteral("%1\t%2\t%3\tT").arg(campo).arg(ancho).arg(titulo);
}

// The stock of the main unit: the second one for an article with two stock units.
QString campoStockPrincipal(bool dobleStock) {
    return dobleStock ? QStringLiteral("CANTIDADSTOCK2") : QStringLiteral("CANTIDADSTOCK1");
}

// Stock with the run's decimals: summed doubles would show as "8,3999999999".
void mascarasStock(db::DataSet& q) {
    // Both queries must return these two fields, since both call this from afterOpen. The decimals
    // are read at each opening, so a changed setting shows from the next one.
    for (const char* c : {"CANTIDADSTOCK1", "CANTIDADSTOCK2"})
        q.fieldByName(QString::fromLatin1(c)).displayFormat = MascaraDecimales(Parametros.Decimales);
}

// Runs after each opening of the lot query. The unit labels set here are fixed texts; the
// company's own unit names reach the grid through the column list in FormShow.
void titulosLotes(db::DataSet& q) {
    const struct {
        const char* campo;
        const char* titulo;
    } titulos[] = {{"NUMEROLOTE", "Lote"},       {"CANTIDADSTOCK1", "Und"},
                   {"CANTIDADSTOCK2", "K"},      {"FECHACADUCIDAD", "Caducidad"},
                   {"DISPONIBLE", "Disponible"}, {"ESTANTERIA", "Estantería"}};
    // The titles go through UTF-8 because "Estantería" has an accent; the field names are plain
    // ASCII.
    for (const auto& t : titulos)
        q.fieldByName(QString::fromLatin1(t.campo)).setDisplayLabel(QString::fromUtf8(t.titulo));
    // Hidden from view but still needed: LoteActual and the row expansion read IDLOTES from the
    // current record.
    q.fieldByName(QStringLiteral("IDLOTES")).visible = false;
    q.fieldByName(QStringLiteral("ALMACEN")).visible = false;
    mascarasStock(q);
}

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Makes a value label that starts empty; Cabecera fills it in later. The font and palette are
// copied, changed and set back, so only the weight and the text colour differ from the inherited
// look.
QLabel* dato(const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
    l->setPalette(p);
    return l;
}

void configurarRejilla(TkxDBGrid* g, ui::GridOptions opciones) {
    g->GuardarColumnas = false;
    g->FiltrarRejillas = true;
    g->EnterToTab = true;
    g->MoveByRow = true;
    // A list to look at and pick from: nothing in it is edited, inserted or deleted.
    g->setReadOnly(true);
    g->setOptions(opciones);
    g->setRowHeightPercent(115);
}

} // namespace

// empresa is kept by reference and read again in FormShow, so the company row must outlive the
// construction and still be on the right record when the dialog is shown.
TFormVerLotesAlmacen::TFormVerLotesAlmacen(const ConexionModulo& modulo, const db::DataSet& empresa,
                                           QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      empresa_(empresa) {
    setObjectName(QStringLiteral("FormVerLotesAlmacen"));
    setWindowTitle(QStringLiteral("  Ver Stock por Lotes"));
    setFixedSize(860, 540);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, ui::colorFromBGR(kColorFormulario));
        setPalette(p);
    }

    // The order matters: the grids attach to the data sources made by crearDatos, and crearPie
    // lays out the header panel and the lot grid, which must exist by then.
    crearDatos(modulo);
    QWidget* panel = crearCabecera();
    crearRejillas();
    crearPie(panel);
}

// The dialog's own queries: the lots in the warehouse and one lot in every warehouse.
void TFormVerLotesAlmacen::crearDatos(const ConexionModulo& modulo) {
    qLotesAlmacen = modulo.Crear<TkxIBQuery>(QStringLiteral("qLotesAlmacen"));
    // Parenting the queries and sources to the dialog ties their lifetime to it; the destructor
    // relies on this and only has to see that the controls go first.
    qLotesAlmacen->setParent(this);
    qLotesAlmacen->setSQL(SQLVerLotesAlmacen::lotesAlmacen);
    // Set as a hook rather than done once, so that labels, hidden fields and masks are applied
    // again whenever AbrirLotes reopens the query.
    qLotesAlmacen->afterOpen = [](db::DataSet& q) { titulosLotes(q); };
    dsLotesAlmacen = modulo.CrearFuente(QStringLiteral("dsLotesAlmacen"), qLotesAlmacen);
    dsLotesAlmacen->setParent(this);

    qAlmacenesTodos = modulo.Crear<TkxIBQuery>(QStringLiteral("qAlmacenesTodos"));
    qAlmacenesTodos->setParent(this);
    qAlmacenesTodos->setSQL(SQLVerLotesAlmacen::almacenesTodos);
    // Only the masks are needed here: the nested grid's titles come from the column list in
    // FormShow.
    qAlmacenesTodos->afterOpen = [](db::DataSet& q) { mascarasStock(q); };
    dsAlmacenesTodos = modulo.CrearFuente(QStringLiteral("dsAlmacenesTodos"), qAlmacenesTodos);
    dsAlmacenesTodos->setParent(this);
}

// The article and the warehouse.
QWidget* TFormVerLotesAlmacen::crearCabecera() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelSuperior"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    kxDBImageFoto = new TkxDBImage(panel);
    kxDBImageFoto->setObjectName(QStringLiteral("kxDBImageFoto"));
    // Only shown here: the picture is the article's, edited in the suite.
    kxDBImageFoto->setFocusPolicy(Qt::NoFocus);
    kxDBImageFoto->setContextMenuPolicy(Qt::NoContextMenu);
    kxDBImageFoto->setFrameShape(QFrame::Box);
    kxDBImageFoto->setFixedSize(96, 72);
    LabelCodigoArticulo = dato(QStringLiteral("LabelCodigoArticulo"), panel);
    LabelNombreArticulo = dato(QStringLiteral("LabelNombreArticulo"), panel);
    LabelCodigoAlmacen = dato(QStringLiteral("LabelCodigoAlmacen"), panel);
    LabelNombreAlmacen = dato(QStringLiteral("LabelNombreAlmacen"), panel);
    auto* datos = new QGridLayout;
    datos->setHorizontalSpacing(10);
    datos->addWidget(etiqueta(QStringLiteral("Artículo:"), panel), 0, 0);
    datos->addWidget(LabelCodigoArticulo, 0, 1);
    datos->addWidget(LabelNombreArticulo, 0, 2);
    datos->addWidget(etiqueta(QStringLiteral("Almacén:"), panel), 1, 0);
    datos->addWidget(LabelCodigoAlmacen, 1, 1);
    datos->addWidget(LabelNombreAlmacen, 1, 2);
    // The names take the spare width, so the codes stay next to their captions.
    datos->setColumnStretch(2, 1);
    auto* superior = new QHBoxLayout(panel);
    superior->setContentsMargins(6, 6, 6, 6);
    superior->setSpacing(12);
    superior->addWidget(kxDBImageFoto);
    superior->addLayout(datos, 1);
    return panel;
}

// The lots, each with its stock in every warehouse below it when expanded.
void TFormVerLotesAlmacen::crearRejillas() {
    kxDBGridLotesAlmacen = new TkxDBGrid(this);
    kxDBGridLotesAlmacen->setObjectName(QStringLiteral("kxDBGridLotesAlmacen"));
    kxDBGridLotesAlmacen->setToolTip(QStringLiteral("Pulsando doble Click Selecciona el Lote Indicado"));
    configurarRejilla(kxDBGridLotesAlmacen,
                      ui::GridOption::RowSelect | ui::GridOption::Titles | ui::GridOption::Indicator |
                          ui::GridOption::ColumnResize | ui::GridOption::ColLines | ui::GridOption::RowLines |
                          ui::GridOption::Tabs | ui::GridOption::WordWrap | ui::GridOption::EnterToTab);
    kxDBGridLotesAlmacen->setTitleLines(2);
    kxDBGridLotesAlmacen->setTitleFontColor(Qt::white);
    kxDBGridLotesAlmacen->setTitleAlignment(Qt::AlignCenter);
    kxDBGridLotesAlmacen->setDataSource(dsLotesAlmacen);
    // DobleStock is read each time a cell is coloured, not when the grid is built, because Modo
    // runs after the constructor. With two stock units CANTIDADSTOCK2 is bold, otherwise
    // CANTIDADSTOCK1.
    kxDBGridLotesAlmacen->onCalcCellColors = [this](ui::DataGrid&, db::Field& campo, int, bool, QFont& fuente,
                                                    QColor&, QColor&) {
        if (campo.fieldName().compare(campoStockPrincipal(DobleStock), Qt::CaseInsensitive) == 0)
            fuente.setBold(true);
    };
    kxDBGridLotesAlmacen->onDblClick = [this](ui::DataGrid&) { kxDBGridLotesAlmacenDblClick(); };

    kxDBGridOtrosAlmacenes = new TkxDBGrid(this);
    kxDBGridOtrosAlmacenes->setObjectName(QStringLiteral("kxDBGridOtrosAlmacenes"));
    configurarRejilla(kxDBGridOtrosAlmacenes, ui::GridOption::RowSelect | ui::GridOption::Titles |
                                                  ui::GridOption::ColumnResize | ui::GridOption::ColLines |
                                                  ui::GridOption::RowLines);
    kxDBGridOtrosAlmacenes->setTitleLines(1);
    kxDBGridOtrosAlmacenes->setTitleFontColor(Qt::black);
    kxDBGridOtrosAlmacenes->setDataSource(dsAlmacenesTodos);
    // Lets the size hint follow the rows loaded, which is why the expansion fetches them all
    // beforehand.
    kxDBGridOtrosAlmacenes->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    kxDBGridLotesAlmacen->setExpandButton(kCampoExpandir, kxDBGridOtrosAlmacenes);
    kxDBGridLotesAlmacen->onBeforeExpand = [this](ui::DataGrid&, int fila) {
        // The row of the button pressed, which is the current one when the user presses it.
        if (qLotesAlmacen->recNo() != fila) qLotesAlmacen->setRecNo(fila);
        // Takes the article and lot from the current record, so the record has to be moved to the
        // expanded row before this call; otherwise the stock of another lot would appear under it.
        wwExpandButtonAlmacenesBeforeExpand();
    };
}

void TFormVerLotesAlmacen::crearPie(QWidget* panel) {
    BitBtnAceptar = new TkxButton(QStringLiteral("&Aceptar"), this);
    BitBtnAceptar->setObjectName(QStringLiteral("BitBtnAceptar"));
    BitBtnAceptar->setGlyph(kxGlifoRecurso(QStringLiteral("ACEPTAR")));
    // Qt makes push buttons in a dialog auto-default, so Enter pressed elsewhere could trigger
    // this one and close the list with nothing picked.
    BitBtnAceptar->setAutoDefault(false);
    BitBtnAceptar->setMinimumSize(110, 30);
    // The form's cancel button: it closes the browser as Esc does, having picked nothing.
    connect(BitBtnAceptar, &QPushButton::clicked, this, &QDialog::reject);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(BitBtnAceptar);

    // The nested grid is left out of the layout on purpose: it belongs to the expand button of the
    // lot grid.
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(8, 8, 8, 8);
    todo->addWidget(panel);
    // The stretch of 1 gives the lot grid all the height that the header and the footer leave.
    todo->addWidget(kxDBGridLotesAlmacen, 1);
    todo->addLayout(pie);

    QWidget::setTabOrder(kxDBGridLotesAlmacen, BitBtnAceptar);
    kxDBGridLotesAlmacen->setFocus();
}

// Left to Qt's own clean-up, the queries could be deleted while grids still point at them. Only
// direct children are listed because each deletes its own descendants; a recursive list would
// delete those twice.
TFormVerLotesAlmacen::~TFormVerLotesAlmacen() {
    // The controls go before the queries they show, which are children of the dialog too.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // A destructor is noexcept by default, so an exception escaping from close would end the
    // program.
    try {
        qAlmacenesTodos->close();
        qLotesAlmacen->close();
    } catch (...) {
        // Closing a read-only query has nothing to lose; a connection gone by now was told already.
    }
}

// May be called again for another article or warehouse: the query is closed first so that the new
// parameters take effect on opening. The nested query is not touched, as it gets its parameters at
// each expansion.
void TFormVerLotesAlmacen::AbrirLotes(int Articulo, int Almacen) {
    qLotesAlmacen->close();
    qLotesAlmacen->paramByName(QStringLiteral("CaracteristicaArticulo")).setValue(Articulo);
    qLotesAlmacen->paramByName(QStringLiteral("ParAlmacen")).setValue(Almacen);
    qLotesAlmacen->open();
}

// The texts are copied into the labels, while the picture is bound to the caller's data source.
void TFormVerLotesAlmacen::Cabecera(const QString& codigoArticulo, const QString& nombreArticulo,
                                    db::DataSource* foto, const QString& codigoAlmacen,
                                    const QString& nombreAlmacen) {
    LabelCodigoArticulo->setText(codigoArticulo);
    LabelNombreArticulo->setText(nombreArticulo);
    kxDBImageFoto->setDataSource(foto);
    kxDBImageFoto->setDataField(QStringLiteral("FOTO"));
    LabelCodigoAlmacen->setText(codigoAlmacen);
    LabelNombreAlmacen->setText(nombreAlmacen);
}

// Call it before the dialog is shown. The lot grid's colours change at once, but the columns of
// both grids and the nested grid's colours are worked out in FormShow from the flags stored here.
void TFormVerLotesAlmacen::Modo(bool dobleStock, bool albaran, bool desdeAsignacion) {
    DobleStock = dobleStock;
    AuxVieneDeAlbaran = albaran;
    // Independent of the colour mode despite its name: it only decides whether a double-click
    // stores the lot.
    AuxVieneDeAlbaranVenta = desdeAsignacion;
    kxDBGridLotesAlmacen->setTitleColor(ui::colorFromBGR(AuxVieneDeAlbaran ? kTituloAlbaran : kTituloParte));
    kxDBGridLotesAlmacen->setAlternatingRowColor(
        ui::colorFromBGR(AuxVieneDeAlbaran ? kFilaAlbaran : kFilaParte));
}

// Needs the lot query open and on a row; the double-click handler checks both before calling.
LoteElegido TFormVerLotesAlmacen::LoteActual() const {
    const db::DataSet& q = *qLotesAlmacen;
    const auto campo = [&q](const char* nombre) -> const db::Field& {
        return q.fieldByName(QString::fromLatin1(nombre));
    };
    // The values are matched by position, so their order has to follow that of LoteElegido.
    return {campo("IDLOTES").asInteger(), campo("FECHACADUCIDAD").asDateTime(),
            campo("NUMEROLOTE").asString(), campo("LOTE_INTERNO").asInteger(),
            campo("DIAS_CONSUMO_PREFERENTE_VENTAS").asInteger()};
}

// Builds the column lists, which depend on the flags from Modo and on the company row. The lot
// grid gets five columns at least, Lote, first unit, Caducidad, Disponible and Estantería, and
// seven when internal lots and a second unit are both shown.
void TFormVerLotesAlmacen::FormShow() {
    const db::DataSet& empresa = empresa_;
    const QString stock1 = empresa.fieldByName(QStringLiteral("NOMBRESTOCK1")).asString();
    const QString stock2 = empresa.fieldByName(QStringLiteral("NOMBRESTOCK2")).asString();
    const bool loteInterno = empresa.fieldByName(QStringLiteral("LOTEINTERNO_SN")).asInteger() == 1;

    QStringList lotes{entrada(kCampoExpandir, 20, QStringLiteral("Lote"))};
    if (loteInterno) lotes << entrada(QStringLiteral("LOTE_INTERNO"), 20, QStringLiteral("Lote Interno"));
    lotes << entrada(QStringLiteral("CANTIDADSTOCK1"), 8, stock1);
    if (DobleStock) lotes << entrada(QStringLiteral("CANTIDADSTOCK2"), 8, stock2);
    lotes << entrada(QStringLiteral("FECHACADUCIDAD"), 10, QStringLiteral("Caducidad"))
          // Wide enough for its title, which a box column would otherwise cut.
          << entrada(QStringLiteral("DISPONIBLE"), 10, QStringLiteral("Disponible"))
          << entrada(QStringLiteral("ESTANTERIA"), 20, QStringLiteral("Estantería"));
    // Shows the field as a check box, with 1 and 0 as its two values.
    kxDBGridLotesAlmacen->setControlType({QStringLiteral("DISPONIBLE;CheckBox;1;0")});
    kxDBGridLotesAlmacen->setSelected(lotes);

    kxDBGridOtrosAlmacenes->setTitleColor(
        ui::colorFromBGR(AuxVieneDeAlbaran ? kTituloOtrosAlbaran : kTituloOtrosParte));
    // Copied from the lot grid, so Modo must have set that colour already.
    kxDBGridOtrosAlmacenes->setAlternatingRowColor(kxDBGridLotesAlmacen->alternatingRowColor());
    QStringList otros{entrada(QStringLiteral("CODIGO"), 4, QStringLiteral("Cód.")),
                      entrada(QStringLiteral("NOMBRE"), 31, QStringLiteral("Almacén")),
                      entrada(QStringLiteral("CANTIDADSTOCK1"), 8, stock1)};
    if (DobleStock) otros << entrada(QStringLiteral("CANTIDADSTOCK2"), 8, stock2);
    otros << entrada(QStringLiteral("ESTANTERIA"), 20, QStringLiteral("Estantería"));
    kxDBGridOtrosAlmacenes->setSelected(otros);
}

// Reloads the nested list for the current lot. The one query serves whichever row is expanded, so
// it is closed and given new parameters each time.
void TFormVerLotesAlmacen::wwExpandButtonAlmacenesBeforeExpand() {
    qAlmacenesTodos->close();
    qAlmacenesTodos->paramByName(QStringLiteral("CaracteristicaArticulo"))
        .setValue(qLotesAlmacen->fieldByName(QStringLiteral("ARTICULO")).value());
    qAlmacenesTodos->paramByName(QStringLiteral("ParIdLote"))
        .setValue(qLotesAlmacen->fieldByName(QStringLiteral("IDLOTES")).value());
    qAlmacenesTodos->open();
    // A lot lies in a handful of warehouses: all of them are read now, so that the nested list opens as tall
    // as its rows (up to the room the lot grid gives it).
    QAbstractItemModel* filas = kxDBGridOtrosAlmacenes->model();
    // One fetch may bring only part of the rows, so the model is asked again after each; with no
    // rows pending the loop ends at once.
    while (filas->canFetchMore({}))
        filas->fetchMore({});
}

void TFormVerLotesAlmacen::kxDBGridLotesAlmacenDblClick() {
    // The lot assignment decides whether the line takes the lot (and tells the user why not) once the
    // browser has closed.
    if (AuxVieneDeAlbaranVenta && qLotesAlmacen->active() && !qLotesAlmacen->isEmpty())
        loteSeleccionado_ = LoteActual();
    // Accepts whether or not a lot was stored, for instance on an empty list or outside the lot
    // assignment, so the caller has to look at LoteSeleccionado and not just at the dialog's
    // result.
    accept();
}
