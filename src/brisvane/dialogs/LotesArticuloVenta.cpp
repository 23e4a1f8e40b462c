/*
 * Lets the user assign lots of an article to one line of a sales delivery note or of a warehouse
 * part, and stores the quantity each lot supplies. EjecutarLotesArticuloVenta opens and checks the
 * line, then SetDatos picks the lot dataset of the mode and FormShow binds it to the grid. A lot
 * picked in the cell, in the stock browser or by the proposal ends in CargarLote, where the
 * asignacion functions judge it before the row is posted. The dataset events then reread the
 * stored total that the footer and the pending figure show. On closing, done runs FormCloseQuery,
 * which may rewrite the line's quantity and refreshes its list of lots.
 */
#include "LotesArticuloVenta.h"

#include "ProponerLotes.h"
#include "VerLotesAlmacen.h"
#include "comun/Ayuda.h"
#include "comun/DialogoConfirmarProceso.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "fb/Error.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxDBImage.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/controls/kxGlifo.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxRxMemoryData.h"
#include "schema/LotesVentaSQL.h"
#include "schema/PartesAlmacenSQL.h"
#include "sys/FloatMask.h"
#include "sys/Number.h"
#include "ui/Colors.h"
#include "ui/Notices.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

using db::DataSetState;

// The colour constants are in BGR order, with red in the lowest byte, so 0x0000FF is pure red.
// They have to go through ui::colorFromBGR, since Qt's own packed colours put red in the high byte
// and would turn the same number blue.
constexpr unsigned kColorFormulario = 15923703;
constexpr unsigned kRojo = 0x0000FF;

// The look of each mode: grid titles, alternating rows and the line quantity.
struct AspectoModo {
    unsigned titulos, filas, cantidad;
};
// The values follow the field order titulos, filas, cantidad, so a field added in the middle of
// AspectoModo would shift them without an error. FormShow picks one of the two sets by
// AuxVieneDeAlbaran.
constexpr AspectoModo kAspectoAlbaran{10511171, 16775905, 10511171};
constexpr AspectoModo kAspectoParte{7843069, 14675965, 33023};

const QString kMascara = QStringLiteral("#,##0.00");

// Mode 3 shows its figures with two decimals; mode 4 with the run's (raw doubles read "8,3999999999").
QString mascaraCantidades(bool albaran) {
    // Mode 3 is the delivery note (albaran true) and mode 4 the warehouse part, the names other
    // comments here use. The grid columns and the pending figure take the same mask, so both show
    // a quantity with the same number of decimals.
    return albaran ? kMascara : MascaraDecimales(Parametros.Decimales);
}

// Takes a const dataset but hands back a field that can be written, so the const methods that read
// and the code that stores values share it. Being const does not protect the row from a caller of
// this function.
db::Field& campo(const db::DataSet* ds, const char* nombre) {
    return ds->fieldByName(QString::fromLatin1(nombre));
}

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The text stays selectable so that the user can copy a code out of the window, which a plain
// label would not allow.
QLabel* texto(const QString& nombre, QWidget* parent, bool negrita = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The lot of the current row of a query that reads a lot as the lookup does (IDLOTES, FECHACADUCIDAD,
// NUMEROLOTE, LOTE_INTERNO and the article's DIAS_CONSUMO_PREFERENTE_VENTAS).
LoteElegido loteDeLaFila(const db::DataSet& q) {
    // A lot without expiry date becomes an invalid QDateTime. CargarLote tests isValid() and
    // clears FECHALOTE in that case, so the missing date stays NULL in the line's row.
    const db::Field& caducidad = campo(&q, "FECHACADUCIDAD");
    return {campo(&q, "IDLOTES").asInteger(), caducidad.isNull() ? QDateTime() : caducidad.asDateTime(),
            campo(&q, "NUMEROLOTE").asString(), campo(&q, "LOTE_INTERNO").asInteger(),
            campo(&q, "DIAS_CONSUMO_PREFERENTE_VENTAS").asInteger()};
}

// Sets both roles because line edits draw with Text and labels with WindowText; with only one of
// them the colour would be lost on the other kind of widget.
void colorTexto(QWidget* w, unsigned bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, ui::colorFromBGR(bgr));
    pal.setColor(QPalette::WindowText, ui::colorFromBGR(bgr));
    w->setPalette(pal);
}

} // namespace

// Only the module and the company query are set up here. EjecutarLotesArticuloVenta dereferences
// p.PartesAlmacen without a test, so it must have been assigned before that call. The query stays
// closed until the company's id is known.
void CrearComponentesLotesVenta(ComponentesLotesVenta& p, const ConexionModulo& modulo) {
    p.Modulo = modulo;
    p.qEmpresas = modulo.Crear<TkxIBQuery>(QStringLiteral("qEmpresas"));
    p.qEmpresas->setSQL(SQLLotesVenta::empresa);
}

// Takes the date from the module's service when one is installed and from the system clock
// otherwise. The expiry questions and the proposal both use it, so they judge a lot against the
// same day.
QDate TFormLotesArticuloVenta::Hoy() const {
    const auto& hoy = componentes_.Modulo.Servicios->hoy;
    return hoy ? hoy() : QDate::currentDate();
}

namespace {

// The first value of a one-row query, or nothing when it finds no row.
QVariant leerUno(const ConexionModulo& m, const QStringList& sql, const QString& parametro, int valor) {
    // A fresh query is used for each call, so nothing stays open and no dataset on screen is moved
    // by a check.
    auto q = m.Consulta(sql);
    q->paramByName(parametro).setAsInteger(valor);
    q->open();
    const QVariant v = q->isEmpty() ? QVariant() : q->field(0).value();
    q->close();
    // A NULL in the row gives the same invalid QVariant as no row at all. Callers therefore test
    // only isValid(), and a column that may be NULL cannot be used to tell whether the row exists.
    return v.isNull() ? QVariant() : v;
}

// What the parameters name must be there, and the line must be the document's and of the lots' article (or
// made from it): anything else would show, and store lots on, whatever line the search left current.
void ComprobarLinea(const ConexionModulo& m, const db::DataSet& lineas, bool albaran) {
    // The checks go from the general to the particular: warehouse, article, document, line and
    // finally the match between line and article. The first that fails throws, so the message
    // names the outermost thing that is wrong and the later checks can rely on the earlier ones.
    const QString documento = albaran ? QStringLiteral("albarán") : QStringLiteral("parte de almacén");
    if (!m.Existe(QStringLiteral("ALMACENES"), QStringLiteral("IDALMACENES"), Parametros.IdAlmacen))
        throw ui::UserError(QStringLiteral("El almacén %1 no existe.").arg(Parametros.IdAlmacen));
    // The code is kept after this test because the last message of the function shows it beside
    // the article's id.
    const QVariant codigo =
        leerUno(m, SQLLotesVenta::codigoArticulo, QStringLiteral("Id"), Parametros.IdArticulo);
    if (!codigo.isValid())
        throw ui::UserError(QStringLiteral("El artículo %1 no existe.").arg(Parametros.IdArticulo));
    const QVariant existe = leerUno(m, albaran ? SQLLotesVenta::existeAlbaran : SQLLotesVenta::existeParte,
                                    QStringLiteral("Id"), Parametros.IdDocumento);
    if (!existe.isValid())
        throw ui::UserError(QStringLiteral("El %1 %2 no existe.").arg(documento).arg(Parametros.IdDocumento));
    const QString clave =
        albaran ? QStringLiteral("IDLINEASALBARANVENTA") : QStringLiteral("IDLINEASPARTEALMACEN");
    if (lineas.isEmpty() || lineas.fieldByName(clave).asInteger() != Parametros.IdLineaDocumento)
        throw ui::UserError(QStringLiteral("La línea %1 no pertenece al %2 %3.")
                                .arg(Parametros.IdLineaDocumento)
                                .arg(documento)
                                .arg(Parametros.IdDocumento));
    // The article of the line, and the one it is made from.
    const int articuloLinea =
        lineas.fieldByName(albaran ? QStringLiteral("IDARTICULO") : QStringLiteral("ARTICULO")).asInteger();
    // For a warehouse part both entries read ARTICULO and are equal; for a delivery note the first
    // is IDARTICULO. Repeats do no harm to contains(). A line of article 10, with ARTICULO also 10
    // and made from 7, gives {10, 10, 7}, so lots of 10 or of 7 are accepted.
    QList<int> validos{articuloLinea, lineas.fieldByName(QStringLiteral("ARTICULO")).asInteger()};
    const QVariant materiaPrima =
        leerUno(m, SQLLotesVenta::materiaPrima, QStringLiteral("Id"), articuloLinea);
    if (materiaPrima.isValid()) validos << materiaPrima.toInt();
    if (!validos.contains(Parametros.IdArticulo))
        throw ui::UserError(QStringLiteral("El artículo %1 (%2) no es el de la línea %3 ni su materia prima.")
                                .arg(Parametros.IdArticulo)
                                .arg(codigo.toString().trimmed())
                                .arg(Parametros.IdLineaDocumento));
}

} // namespace

// Runs the dialog for the line named in the global Parametros, which must be filled in beforehand.
// A failed check leaves by exception before anything is shown, and the guard below closes the line
// datasets in that case too.
void EjecutarLotesArticuloVenta(ComponentesLotesVenta& p, bool VieneDeAlbaran) {
    ComponentesPartesAlmacen& partes = *p.PartesAlmacen;
    // Whatever happens, the line datasets are left closed (the dialog, declared later, goes first).
    const auto cerrar = qScopeGuard([&partes] {
        partes.tLineasAlbaranVenta->close();
        partes.tLineasPartesAlmacen->close();
    });
    auto dialogo = std::make_unique<TFormLotesArticuloVenta>(p, qobject_cast<QWidget*>(p.Modulo.Dueno));

    // The company is opened before SetDatos because opening the lot lines runs formatosLotes,
    // which takes the names of the two units from this query. Opened later, the quantity columns
    // would keep their default labels.
    p.qEmpresas->close();
    p.qEmpresas->paramByName(QStringLiteral("IDEMPRESA")).setAsInteger(Parametros.IdEmpresa);
    p.qEmpresas->open();

    // The line dataset belongs to the shared components, not to the dialog. It is closed first so
    // that it is read again with this document's id and shows what is stored now.
    TkxIBDataSet* lineas = VieneDeAlbaran ? partes.tLineasAlbaranVenta : partes.tLineasPartesAlmacen;
    lineas->close();
    lineas
        ->paramByName(VieneDeAlbaran ? QStringLiteral("ParIdAlbaranVenta") : QStringLiteral("IDPARTEALMACEN"))
        .setAsInteger(Parametros.IdDocumento);
    lineas->open();
    lineas->locate(VieneDeAlbaran ? QStringLiteral("IDLINEASALBARANVENTA")
                                  : QStringLiteral("IDLINEASPARTEALMACEN"),
                   Parametros.IdLineaDocumento);
    ComprobarLinea(p.Modulo, *lineas, VieneDeAlbaran);
    dialogo->SetDatos(Parametros.IdAlmacen, Parametros.IdArticulo, lineas, VieneDeAlbaran);
    // The result of exec is not used: the lots are stored row by row while the dialog is open, so
    // closing it neither accepts nor undoes them.
    dialogo->exec();
}

TFormLotesArticuloVenta::TFormLotesArticuloVenta(ComponentesLotesVenta& componentes, QWidget* parent)
    : ui::DialogBase(parent,
                     Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      componentes_(componentes) {
    setObjectName(QStringLiteral("FormLotesArticuloVenta"));
    setWindowTitle(QStringLiteral(" Lotes del Artículo"));
    resize(1060, 620);
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ui::colorFromBGR(kColorFormulario));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // The order matters. The datasets come first because the panel attaches its picture to
    // dsArticuloLogo, and the footer comes last because it lays out the widgets that the two steps
    // before it created.
    crearDatos();
    QWidget* superior = crearPanelSuperior();
    crearRejilla();
    crearPie(superior);
}

// The lot-line datasets and the dialog's queries, with the rules their events run.
void TFormLotesArticuloVenta::crearDatos() {
    const ConexionModulo& m = componentes_.Modulo;
    // Makes the dialog the parent, so Qt deletes these objects with it. They are therefore still
    // alive while the destructor's body detaches the controls and closes the datasets.
    const auto propio = [this](QObject* o) { o->setParent(this); };

    // The lot lines of both modes.
    const auto crearLotes = [&](const QString& nombre, const SentenciasLotesLinea& sql, const TablaLotes& t) {
        auto* ds = m.Crear<TkxIBDataSet>(nombre);
        propio(ds);
        ds->setSelectSQL(sql.select);
        ds->insertSQL = sql.insert;
        ds->modifySQL = sql.modify;
        ds->deleteSQL = sql.remove;
        ds->refreshSQL = sql.refresh;
        ds->ControlTransacciones = true;
        ds->CommitOnPost = true;
        ds->CommitOnDelete = true;
        ds->CommitOnScroll = true;
        // Neither calculated field belongs to a table column; onCalcFields fills them. They
        // describe the whole line, so the rows all carry the same two figures.
        ds->addField(QStringLiteral("TotalStockSeleccionado"), db::FieldType::Float, 0,
                     db::FieldKind::Calculated);
        ds->addField(QStringLiteral("Diferencia"), db::FieldType::Float, 0, db::FieldKind::Calculated);
        // Runs on each open and not once at creation, because the formats must also be in place
        // after kxDBDTPCaducidadLoteCloseUp closes and reopens the dataset.
        ds->afterOpen = [this](db::DataSet& d) { formatosLotes(d); };
        // New rows start at zero in both units, so a quantity that CargarLote leaves out reads as
        // 0 and not as NULL. A row with a lot and both still at zero is later refused by
        // comprobarCantidades.
        ds->onNewRecord = [](db::DataSet& d) {
            campo(&d, "CANTIDADPEDIDASTOCK1").setAsFloat(0);
            campo(&d, "CANTIDADPEDIDASTOCK2").setAsFloat(0);
        };
        // Uses the cached total because this runs for each row. With 100 to cover and stored rows
        // of 40 and 20, both rows get 60 as TotalStockSeleccionado and 40 as Diferencia.
        ds->onCalcFields = [this](db::DataSet& d) {
            const double total = totalGuardado_;
            campo(&d, "TotalStockSeleccionado").setAsFloat(total);
            campo(&d, "Diferencia").setAsFloat(CantidadACubrir() - total);
        };
        // Both checks run on any post, whether it comes from the grid, from CargarLote or from
        // closing the window. An exception from either keeps the row from being stored. The table
        // description is captured by value, so the handler does not depend on the argument passed
        // to crearLotes.
        ds->beforePost = [this, t](db::DataSet& d) {
            ComprobarLoteLineaNuevo(*componentes_.PartesAlmacen, d, t.tabla, t.columna);
            comprobarCantidades(d);
        };
        // The stored total changes only when a row is stored, deleted or found changed by another user: read
        // once then, not once per row.
        ds->beforeOpen = [this](db::DataSet&) { totalGuardado_ = TotalStockSeleccionado(); };
        // The order counts: the total is read first, the calculated fields are worked out from it,
        // and the footer then displays one of those fields. Updating the footer earlier would show
        // the total from before the change.
        const auto cambio = [this](db::DataSet& d) {
            totalGuardado_ = TotalStockSeleccionado();
            d.recalculateFields();
            kxDBGridLotesAlbaran->updateFooter();
            mostrarPendiente();
        };
        ds->afterPost = cambio;
        ds->afterDelete = cambio;
        // A post refused because another user stored the row meanwhile ends in a cancel: the stored total
        // is theirs now.
        ds->afterCancel = cambio;
        return ds;
    };
    tLotesLineaAlbVenta =
        crearLotes(QStringLiteral("tLotesLineaAlbVenta"), SQLLotesLineaAlbVenta, kLotesAlbaran);
    tLotesLineaParteAlmacen =
        crearLotes(QStringLiteral("tLotesLineaParteAlmacen"), SQLLotesLineaParteAlmacen, kLotesParte);
    tLotesLineaParteAlmacen->forcedRefresh = true;
    // Starts on the delivery note's dataset only to have one; SetDatos points it at the dataset of
    // the mode in use.
    dsLotesGrid = m.CrearFuente(QStringLiteral("dsLotesGrid"), tLotesLineaAlbVenta);
    propio(dsLotesGrid);

    // Queries.
    const auto consulta = [&](const QString& nombre, const QStringList& sql) {
        auto* q = m.Crear<TkxIBQuery>(nombre);
        propio(q);
        q->setSQL(sql);
        return q;
    };
    qArticuloLogo = consulta(QStringLiteral("qArticuloLogo"), SQLLotesVenta::articulo);
    dsArticuloLogo = m.CrearFuente(QStringLiteral("dsArticuloLogo"), qArticuloLogo);
    propio(dsArticuloLogo);
    qLotesAlmacen = consulta(QStringLiteral("qLotesAlmacen"), SQLLotesVenta::stockLote);
    qActualizarCaducidad =
        consulta(QStringLiteral("qActualizarCaducidad"), SQLLotesVenta::actualizarCaducidad);
    // These queries get no SQL here because their table, and for the total also the column,
    // depends on the mode. The methods that use them set the text just before running them.
    qSeleccionados = m.Crear<TkxIBQuery>(QStringLiteral("qSeleccionados"));
    propio(qSeleccionados);
    qActualizarLineaAlbaran = m.Crear<TkxIBQuery>(QStringLiteral("qActualizarLineaAlbaran"));
    propio(qActualizarLineaAlbaran);
    qTotalSeleccionado = m.Crear<db::IBQuery>(QStringLiteral("qTotalSeleccionado"));
    propio(qTotalSeleccionado);
}

// The article, raw material and warehouse of the line, its quantities and the buttons beside them.
QWidget* TFormLotesArticuloVenta::crearPanelSuperior() {
    auto* superior = new QFrame(this);
    superior->setObjectName(QStringLiteral("PanelSuperior"));
    superior->setFrameShape(QFrame::StyledPanel);
    kxDBImageFoto = new TkxDBImage(superior);
    kxDBImageFoto->setObjectName(QStringLiteral("kxDBImageFoto"));
    kxDBImageFoto->setDataSource(dsArticuloLogo);
    kxDBImageFoto->setDataField(QStringLiteral("FOTO"));
    // Shown only: no menu to change the article's picture from here.
    kxDBImageFoto->setContextMenuPolicy(Qt::NoContextMenu);
    kxDBImageFoto->setFrameShape(QFrame::Box);
    kxDBImageFoto->setFixedSize(120, 96);
    kxDBImageFoto->setFocusPolicy(Qt::NoFocus);

    LabelCodigoArticulo = texto(QStringLiteral("LabelCodigoArticulo"), superior, true);
    LabelNombreArticulo = texto(QStringLiteral("LabelNombreArticulo"), superior);
    LabelCodigoMateriaPrima = texto(QStringLiteral("LabelCodigoMateriaPrima"), superior, true);
    LabelNombreMateriaPrima = texto(QStringLiteral("LabelNombreMateriaPrima"), superior);
    LabelCodigoAlmacen = texto(QStringLiteral("LabelCodigoAlmacen"), superior, true);
    LabelNombreAlmacen = texto(QStringLiteral("LabelNombreAlmacen"), superior);

    kxDBEditStockVenta = new TkxDBEdit(superior);
    kxDBEditStockVenta->setObjectName(QStringLiteral("kxDBEditStockVenta"));
    kxDBEditStockVenta->setTag(9999);
    kxDBEditStockVenta->setFocusPolicy(Qt::NoFocus);
    kxDBEditStockVenta->setAlignment(Qt::AlignRight);
    kxDBEditStockVenta->setFixedWidth(130);
    // A plain label despite its name: it is bound to no field, and FormShow writes its text. It
    // stays empty for a warehouse part.
    kxDBEditMateriaPrima = new QLabel(superior);
    kxDBEditMateriaPrima->setObjectName(QStringLiteral("kxDBEditMateriaPrima"));
    kxDBEditMateriaPrima->setFrameShape(QFrame::StyledPanel);
    kxDBEditMateriaPrima->setFrameShadow(QFrame::Sunken);
    kxDBEditMateriaPrima->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kxDBEditMateriaPrima->setFixedWidth(130);
    {
        QFont f = kxDBEditMateriaPrima->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.4);
        kxDBEditMateriaPrima->setFont(f);
    }

    kxBotonVerLotesAlmacen = new TkxBoton(QStringLiteral("Ver Stock por Lotes"), superior);
    kxBotonVerLotesAlmacen->setObjectName(QStringLiteral("kxBotonVerLotesAlmacen"));
    kxBotonVerLotesAlmacen->setMinimumSize(150, 34);
    kxBotonVerLotesAlmacen->onClick = [this] { kxBotonVerLotesAlmacenClick(); };
    kxBotonProponerLotes = new TkxBoton(QStringLiteral("Proponer Lotes"), superior);
    kxBotonProponerLotes->setObjectName(QStringLiteral("kxBotonProponerLotes"));
    kxBotonProponerLotes->setMinimumSize(150, 34);
    kxBotonProponerLotes->setToolTip(
        QStringLiteral("Propone los lotes que caducan antes para cubrir lo pendiente (F7)"));
    kxBotonProponerLotes->onClick = [this] { kxBotonProponerLotesClick(); };
    kxBoton1 = kxCrearBotonAyuda(superior, QStringLiteral("kxBoton1"));
    kxBoton1->setToolTip(QStringLiteral("Botón de Ayuda"));
    kxBoton1->onClick = [this] { kxBoton1Click(); };
    onHelp = [this] { kxBoton1Click(); };

    // The first row names the article of the document line and the second the article whose lots
    // are being assigned, which FormShow takes from qArticuloLogo. They coincide when the line
    // sells that article itself.
    auto* datos = new QGridLayout;
    datos->addWidget(etiqueta(QStringLiteral("Artículo:"), superior), 0, 0);
    datos->addWidget(LabelCodigoArticulo, 0, 1);
    datos->addWidget(LabelNombreArticulo, 0, 2);
    datos->addWidget(etiqueta(QStringLiteral("Materia Prima:"), superior), 1, 0);
    datos->addWidget(LabelCodigoMateriaPrima, 1, 1);
    datos->addWidget(LabelNombreMateriaPrima, 1, 2);
    datos->addWidget(etiqueta(QStringLiteral("Almacén:"), superior), 2, 0);
    datos->addWidget(LabelCodigoAlmacen, 2, 1);
    datos->addWidget(LabelNombreAlmacen, 2, 2);
    datos->setColumnStretch(2, 1);
    auto* cantidades = new QGridLayout;
    cantidades->addWidget(etiqueta(QStringLiteral("Cantidad"), superior), 0, 0);
    cantidades->addWidget(kxDBEditStockVenta, 0, 1);
    cantidades->addWidget(etiqueta(QStringLiteral("Mat. Prima"), superior), 1, 0);
    cantidades->addWidget(kxDBEditMateriaPrima, 1, 1);
    auto* botones = new QVBoxLayout;
    botones->addWidget(kxBotonVerLotesAlmacen);
    botones->addWidget(kxBotonProponerLotes);
    botones->addWidget(kxBoton1, 0, Qt::AlignRight);
    auto* arriba = new QHBoxLayout(superior);
    arriba->addWidget(kxDBImageFoto);
    arriba->addLayout(datos, 1);
    arriba->addLayout(cantidades);
    arriba->addLayout(botones);

    // A child of the dialog and not of the panel, since crearPie places it between the panel and
    // the grid.
    LabelLotesSeleccionados = new QLabel(QStringLiteral("  Lotes Seleccionados:"), this);
    LabelLotesSeleccionados->setObjectName(QStringLiteral("LabelLotesSeleccionados"));
    {
        QFont f = LabelLotesSeleccionados->font();
        f.setBold(true);
        LabelLotesSeleccionados->setFont(f);
    }
    return superior;
}

// The grid of the line's lots, the editors of its cells and the buttons that act on its rows.
void TFormLotesArticuloVenta::crearRejilla() {
    const ConexionModulo& m = componentes_.Modulo;
    kxDBGridLotesAlbaran = new TkxDBGrid(this);
    kxDBGridLotesAlbaran->setObjectName(QStringLiteral("kxDBGridLotesAlbaran"));
    kxDBGridLotesAlbaran->setOptions(
        ui::GridOption::Editing | ui::GridOption::Titles | ui::GridOption::Indicator |
        ui::GridOption::ColumnResize | ui::GridOption::ColLines | ui::GridOption::RowLines |
        ui::GridOption::Tabs | ui::GridOption::ConfirmDelete | ui::GridOption::CancelOnExit |
        ui::GridOption::WordWrap | ui::GridOption::ShowFooter | ui::GridOption::EnterToTab |
        ui::GridOption::AllowInsert | ui::GridOption::AllowDelete);
    kxDBGridLotesAlbaran->setTitleLines(2);
    kxDBGridLotesAlbaran->setTitleFontColor(Qt::white);
    kxDBGridLotesAlbaran->setTitleAlignment(Qt::AlignCenter);
    kxDBGridLotesAlbaran->setFooterColor(Qt::white);
    kxDBGridLotesAlbaran->setFooterHeight(23);
    kxDBGridLotesAlbaran->setRowHeightPercent(115);
    kxDBGridLotesAlbaran->GuardarColumnas = false;
    kxDBGridLotesAlbaran->FiltrarRejillas = true;
    kxDBGridLotesAlbaran->EnterToTab = true;
    kxDBGridLotesAlbaran->MoveByRow = true;
    kxDBGridLotesAlbaran->setControlType({QStringLiteral("DISPONIBLE;CheckBox;1;0")});
    // CantidadAnterior is what the exit checks compare a typed quantity with. Entering the grid or
    // changing row loads it from the main column, and each quantity editor reloads it with its own
    // column on entry.
    kxDBGridLotesAlbaran->onEnter = [this](ui::DataGrid&) { recordarCantidadAnterior(); };
    kxDBGridLotesAlbaran->onRowChanged = [this](ui::DataGrid&) { recordarCantidadAnterior(); };
    // Only the two quantity columns are judged on leaving the cell; the others are let go. A false
    // result comes from a quantity that was rejected.
    kxDBGridLotesAlbaran->onEditorExit = [this](ui::DataGrid&, db::Field& f) {
        if (f.fieldName().compare(QLatin1String("CANTIDADPEDIDASTOCK1"), Qt::CaseInsensitive) == 0)
            return kxDBEditCantidadExit();
        if (f.fieldName().compare(QLatin1String("CANTIDADPEDIDASTOCK2"), Qt::CaseInsensitive) == 0)
            return kxDBEditCantidadStock2Exit();
        return true;
    };
    kxDBGridLotesAlbaran->onCalcCellColors = [this](ui::DataGrid&, db::Field& f, int, bool, QFont& fuente,
                                                    QColor&, QColor&) {
        if (f.fieldName().compare(columnaPrincipal(), Qt::CaseInsensitive) == 0) fuente.setBold(true);
    };
    // The figure comes from the current row, which is enough because the rows all carry the same
    // line total. It stands under the column that counts in this mode, which is why the old footer
    // text is cleared first.
    kxDBGridLotesAlbaran->onUpdateFooter = [this](ui::DataGrid& g) {
        db::DataSet* d = AuxDataSetLotes;
        if (!d || !d->active()) return;
        g.clearFooter();
        g.setFooterCellText(columnaPrincipal(), campo(d, "TotalStockSeleccionado").displayText());
    };

    kxDBEditLookupLotes = new TkxDBEditLookup(this);
    kxDBEditLookupLotes->setObjectName(QStringLiteral("kxDBEditLookupLotes"));
    kxDBEditLookupLotes->setDataBase(m.IBDBRISVANE);
    kxDBEditLookupLotes->setSQL(SQLLotesVenta::busquedaLotes);
    kxDBEditLookupLotes->setOpcionesBusqueda({});
    kxDBEditLookupLotes->Ventana_Scan_Grande = true;
    kxDBEditLookupLotes->Control_En_Rejilla = true;
    kxDBEditLookupLotes->Caption_Ventana = QStringLiteral("Lotes");
    // The lot is read from the lookup's result set and not from the grid's row, whose lot columns
    // CargarLote has yet to fill. The result is ignored because CargarLote has already told the
    // user whatever was wrong.
    kxDBEditLookupLotes->OnConfirmarCambios = [this](TkxDBEditLookup* l) {
        CargarLote(loteDeLaFila(*l->DataSetResultado()));
    };
    // Judged once the key that left the cell has done its work: Esc takes the row back and nothing is told.
    kxDBEditLookupLotes->OnExit = [this] {
        // The dialog is the timer's context, so the call is dropped if the dialog is destroyed
        // first. The exception is caught here because it must not travel through Qt's event loop.
        QTimer::singleShot(0, this, [this] {
            try {
                LoteTecleadoNoEncontrado();
            } catch (...) {
                ui::showException(std::current_exception());
            }
        });
    };
    kxDBEditCantidad = new TkxDBEdit(this);
    kxDBEditCantidad->setObjectName(QStringLiteral("kxDBEditCantidad"));
    kxDBEditCantidad->onEnter = [this] {
        if (AuxDataSetLotes && AuxDataSetLotes->active())
            CantidadAnterior = campo(AuxDataSetLotes, "CANTIDADPEDIDASTOCK1").asFloat();
    };
    kxDBEditCantidadStock2 = new TkxDBEdit(this);
    kxDBEditCantidadStock2->setObjectName(QStringLiteral("kxDBEditCantidadStock2"));
    // Each editor judges and restores its own unit: kilos typed after the pieces of the same row must go
    // back to the row's kilos, not to its pieces.
    kxDBEditCantidadStock2->onEnter = [this] {
        if (AuxDataSetLotes && AuxDataSetLotes->active())
            CantidadAnterior = campo(AuxDataSetLotes, "CANTIDADPEDIDASTOCK2").asFloat();
    };
    kxDBDTPFechaConsumoPreferente = new TkxDBDateTimePicker(this);
    kxDBDTPFechaConsumoPreferente->setObjectName(QStringLiteral("kxDBDTPFechaConsumoPreferente"));
    kxDBDTPFechaConsumoPreferente->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A date typed wrong in the grid is told by its column's title.
    kxDBDTPFechaConsumoPreferente->setLabel(QStringLiteral("Consumo Preferente"));
    // Hidden until the grid needs them: FormShow gives each one to its column with
    // setColumnControl. Left visible, they would float over the dialog, as no layout holds them.
    for (QWidget* w : std::initializer_list<QWidget*>{kxDBEditLookupLotes, kxDBEditCantidad,
                                                      kxDBEditCantidadStock2, kxDBDTPFechaConsumoPreferente})
        w->hide();

    kxBotonModificar = new TkxBoton(QStringLiteral("Cambiar  Caducidad"), this);
    kxBotonModificar->setObjectName(QStringLiteral("kxBotonModificar"));
    kxBotonModificar->setMinimumSize(160, 40);
    kxBotonModificar->onClick = [this] { kxBotonModificarClick(); };
    kxBotonBorrarLote = new TkxBoton(QStringLiteral("Borrar Línea"), this);
    kxBotonBorrarLote->setObjectName(QStringLiteral("kxBotonBorrarLote"));
    kxBotonBorrarLote->setToolTip(QStringLiteral("Ésta opción borrar la línea seleccionada"));
    kxBotonBorrarLote->setMinimumSize(160, 40);
    kxBotonBorrarLote->onClick = [this] { kxBotonBorrarLoteClick(); };
    // The expiry date is chosen in the calendar of a picker that stays out of sight under its button.
    kxDBDTPCaducidadLote = new TkxDBDateTimePicker(this);
    kxDBDTPCaducidadLote->setObjectName(QStringLiteral("kxDBDTPCaducidadLote"));
    kxDBDTPCaducidadLote->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    kxDBDTPCaducidadLote->setFocusPolicy(Qt::NoFocus);
    kxDBDTPCaducidadLote->hide();
}

// What is still to cover, the exit button, and the layout of the whole window.
void TFormLotesArticuloVenta::crearPie(QWidget* superior) {
    // Bound to no dataset field: mostrarPendiente writes its text, so that it also has a figure
    // when the line has no lots yet and there is no row to read.
    kxDBEditDiferencia = new TkxDBEdit(this);
    kxDBEditDiferencia->setObjectName(QStringLiteral("kxDBEditDiferencia"));
    kxDBEditDiferencia->setTag(9999);
    kxDBEditDiferencia->setFocusPolicy(Qt::NoFocus);
    kxDBEditDiferencia->setAlignment(Qt::AlignRight);
    kxDBEditDiferencia->setFixedWidth(140);
    {
        QFont f = kxDBEditDiferencia->font();
        f.setBold(true);
        kxDBEditDiferencia->setFont(f);
        colorTexto(kxDBEditDiferencia, kRojo);
    }
    BitBtnSalir = new TkxButton(QStringLiteral("&Aceptar"), this);
    BitBtnSalir->setObjectName(QStringLiteral("BitBtnSalir"));
    BitBtnSalir->setGlyph(kxGlifoRecurso(QStringLiteral("ACEPTAR")));
    // Qt would otherwise let Enter press this button from anywhere in the dialog. In the grid,
    // Enter moves to the next cell and must not close the window.
    BitBtnSalir->setAutoDefault(false);
    // Closing goes through reject even from the accept button. What matters is that reject reaches
    // done, where the pending row is stored and the totals are checked; nobody reads the dialog's
    // result.
    connect(BitBtnSalir, &QPushButton::clicked, this, [this] { reject(); });

    auto* centro = new QHBoxLayout;
    centro->addWidget(kxDBGridLotesAlbaran, 1);
    auto* lado = new QVBoxLayout;
    lado->addWidget(kxBotonModificar);
    lado->addWidget(kxBotonBorrarLote);
    lado->addStretch(1);
    centro->addLayout(lado);
    auto* pie = new QHBoxLayout;
    auto* etiquetaDiferencia = etiqueta(QStringLiteral("Pendiente Selección"), this);
    pie->addWidget(etiquetaDiferencia);
    pie->addWidget(kxDBEditDiferencia);
    pie->addStretch(1);
    pie->addWidget(BitBtnSalir);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(superior);
    todo->addWidget(LabelLotesSeleccionados);
    todo->addLayout(centro, 1);
    todo->addLayout(pie);
    kxDBDTPCaducidadLote->lower();
}

TFormLotesArticuloVenta::~TFormLotesArticuloVenta() {
    // The grid and the edits let go of the datasets before these are closed and freed.
    kxDBGridLotesAlbaran->setDataSource(nullptr);
    for (TkxDBEdit* e : {kxDBEditStockVenta, kxDBEditCantidad, kxDBEditCantidadStock2, kxDBEditDiferencia})
        e->setDataSource(nullptr);
    kxDBDTPFechaConsumoPreferente->setDataSource(nullptr);
    kxDBEditLookupLotes->setDataSource(nullptr);
    kxDBImageFoto->setDataSource(nullptr);
    // Each close has its own try, so one failure does not leave the rest open, and no exception
    // can leave the destructor, which would end the program.
    for (db::DataSet* d :
         std::initializer_list<db::DataSet*>{tLotesLineaAlbVenta, tLotesLineaParteAlmacen, qArticuloLogo,
                                             qLotesAlmacen, qSeleccionados, qTotalSeleccionado})
        try {
            d->close();
        } catch (...) {
            // The dialog is going: a dataset that fails to close has nothing left to show.
        }
}

// ---- what the figures are -----------------------------------------------------------------------------

QString TFormLotesArticuloVenta::columnaPrincipal() const {
    // Under double stock the second unit is the one that is covered and added up; otherwise the
    // first. The footer, the bold column, the stored total and CantidadAnterior all follow this
    // choice, so they stay in the same unit.
    return DobleStockModo() ? QStringLiteral("CANTIDADPEDIDASTOCK2") : QStringLiteral("CANTIDADPEDIDASTOCK1");
}

double TFormLotesArticuloVenta::TotalStockSeleccionado() {
    // Adds up what is stored in the database, not what the grid shows: a quantity still being
    // typed is not in the total until its row is posted.
    return SumaGuardada(columnaPrincipal());
}

double TFormLotesArticuloVenta::SumaGuardada(const QString& columna) {
    if (IdLinea == 0) return 0;
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;
    qTotalSeleccionado->close();
    // The text is set on each call because both the table and the column vary: PiezasPendientes
    // asks for the first unit while the main total may be in the second.
    qTotalSeleccionado->setSQL(SQLLotesVenta::sumaGuardada(t, columna));
    qTotalSeleccionado->paramByName(QStringLiteral("Linea")).setAsInteger(IdLinea);
    qTotalSeleccionado->open();
    const double total = qTotalSeleccionado->fieldByName(QStringLiteral("Total")).asFloat();
    qTotalSeleccionado->close();
    return total;
}

// Gathers into one value all that the asignacion rules need to know of the line, so that they need
// no dataset. It is a copy: after the line, or a figure such as PesoUnidad, changes, it has to be
// built again.
asignacion::LineaDocumento TFormLotesArticuloVenta::Linea() const {
    asignacion::LineaDocumento l;
    l.albaran = AuxVieneDeAlbaran;
    l.dobleStock = DobleStockModo();
    l.materiaPrimaEnStock2 = AuxVieneDeAlbaran && Parametros.MateriaPrimaEnStock2;
    l.decimales = Parametros.Decimales;
    const db::DataSet* empresa = componentes_.qEmpresas;
    if (empresa && empresa->active() && !empresa->isEmpty()) {
        l.unidad1 = campo(empresa, "NOMBRESTOCK1").asString();
        l.unidad2 = campo(empresa, "NOMBRESTOCK2").asString();
    }
    // Without a line the mode, the decimals and the unit names are still filled in, and the
    // quantities keep the defaults of the structure.
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty()) return l;
    l.dobleStockLinea = campo(AuxDataSet, "DOBLESTOCK").asInteger() == 1;
    // Compares the line's ARTICULO with the article whose lots are assigned, to tell a line that
    // sells that article itself from one made out of it.
    l.mismoArticulo = campo(AuxDataSet, "ARTICULO").asInteger() == AuxCaracteristicaArticulo;
    l.cantidad1 = campo(AuxDataSet, "CANTIDADSTOCK1").asFloat();
    l.cantidad2 = campo(AuxDataSet, "CANTIDADSTOCK2").asFloat();
    if (AuxVieneDeAlbaran) {
        // Read when the dialog is shown (FormShow), as the design fixes the amount to cover of mode 3 then.
        l.pesoUnidad = PesoUnidad;
        l.unidadesPaquete = UnidadesPaquete;
    }
    return l;
}

double TFormLotesArticuloVenta::CantidadACubrir() const {
    // For a delivery note the amount is fixed in Cantidad_Venta when the dialog is prepared and
    // does not follow later edits of the line. For a warehouse part it is worked out from the
    // current line on each call.
    if (AuxVieneDeAlbaran) return Cantidad_Venta;
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty()) return 0;
    return asignacion::CantidadACubrir(Linea());
}

double TFormLotesArticuloVenta::Diferencia() {
    // Positive while something is left to cover, negative when the lots exceed the line: 100 to
    // cover with 130 stored gives -30. Each call reads the database, so code that runs once per
    // row uses totalGuardado_ instead.
    return CantidadACubrir() - TotalStockSeleccionado();
}

QString TFormLotesArticuloVenta::campoCantidadLinea() const {
    return asignacion::ColumnaCantidadLinea(Linea()) == 2 ? QStringLiteral("CANTIDADSTOCK2")
                                                          : QStringLiteral("CANTIDADSTOCK1");
}

double TFormLotesArticuloVenta::CantidadLinea() const {
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty()) return 0;
    return asignacion::CantidadLinea(Linea());
}

asignacion::Stock TFormLotesArticuloVenta::LeerStockLote(int lote) {
    // Reads the stock again for each judgement, since other users may be taking from the same lot.
    // Only the stock in the dialog's warehouse counts, whatever the lot has elsewhere.
    qLotesAlmacen->close();
    qLotesAlmacen->paramByName(QStringLiteral("IdLotes")).setAsInteger(lote);
    qLotesAlmacen->paramByName(QStringLiteral("IdAlmacen")).setAsInteger(AuxAlmacen);
    qLotesAlmacen->open();
    const asignacion::Stock s{qLotesAlmacen->fieldByName(QStringLiteral("CANTIDADSTOCK1")).asFloat(),
                              qLotesAlmacen->fieldByName(QStringLiteral("CANTIDADSTOCK2")).asFloat()};
    qLotesAlmacen->close();
    return s;
}

asignacion::EstadoLote TFormLotesArticuloVenta::LeerEstadoLote(int lote) {
    auto q = componentes_.Modulo.Consulta(SQLLotesVenta::estadoLote);
    q->paramByName(QStringLiteral("Almacen")).setAsInteger(AuxAlmacen);
    q->paramByName(QStringLiteral("Lote")).setAsInteger(lote);
    q->open();
    asignacion::EstadoLote e;
    // A lot that the query does not find keeps the default state of the structure and raises no
    // error here.
    if (!q->isEmpty()) {
        // Held back when either says so; a lot the suite never marked (null) counts as available.
        const auto retenido = [&](const char* c) {
            // Only a stored 0 holds the lot back. With DISPONIBLE null and DISPONIBLEALMACEN 0 the
            // lot is held; with both null, or both 1, it is not.
            const db::Field& f = campo(q.get(), c);
            return !f.isNull() && f.asInteger() == 0;
        };
        e.retenido = retenido("DISPONIBLE") || retenido("DISPONIBLEALMACEN");
        if (!campo(q.get(), "FECHACADUCIDAD").isNull())
            e.caducidad = campo(q.get(), "FECHACADUCIDAD").asDateTime();
        e.observaciones = campo(q.get(), "OBSERVACIONES").asString();
    }
    q->close();
    return e;
}

// Called after anything that changes the current row or its stored quantities. An old value left
// here would make the next exit check compare with another row's quantity.
void TFormLotesArticuloVenta::recordarCantidadAnterior() {
    db::DataSet* d = AuxDataSetLotes;
    if (!d || !d->active() || d->isEmpty()) {
        CantidadAnterior = 0;
        return;
    }
    CantidadAnterior = d->fieldByName(columnaPrincipal()).asFloat();
}

void TFormLotesArticuloVenta::formatosLotes(db::DataSet& d) {
    // The same handler serves both datasets and tells the mode by the object's address, which
    // decides the line's key column and the mask.
    const bool albaran = &d == tLotesLineaAlbVenta;
    db::Field& nombre = campo(&d, "NOMBRELOTE");
    nombre.setDisplayLabel(QStringLiteral("Lote"));
    nombre.displayWidth = 25;
    db::Field& fecha = campo(&d, "FECHALOTE");
    fecha.setDisplayLabel(QStringLiteral("Caducidad"));
    fecha.displayFormat = QStringLiteral("dd/mm/yyyy");
    fecha.alignment = Qt::AlignHCenter;
    db::Field& consumo = campo(&d, "FECHA_CONSUMO_PREFERENTE");
    consumo.displayFormat = QStringLiteral("dd/mm/yyyy");
    consumo.alignment = Qt::AlignHCenter;
    campo(&d, "DISPONIBLE").visible = false;
    campo(&d, "LOTE").visible = false;
    campo(&d, "LOTE").required = true;
    db::Field& linea = d.fieldByName(albaran ? kLotesAlbaran.columna : kLotesParte.columna);
    linea.visible = false;
    linea.required = true;
    const db::DataSet* empresa = componentes_.qEmpresas;
    const bool hayEmpresa = empresa && empresa->active() && !empresa->isEmpty();
    const std::pair<const char*, const char*> unidades[] = {{"CANTIDADPEDIDASTOCK1", "NOMBRESTOCK1"},
                                                            {"CANTIDADPEDIDASTOCK2", "NOMBRESTOCK2"}};
    const QString mascara = mascaraCantidades(albaran);
    for (const auto& [cantidad, titulo] : unidades) {
        db::Field& f = campo(&d, cantidad);
        // Without an open company query the columns keep their own labels. The proposal dialog
        // takes its unit titles from these same labels.
        if (hayEmpresa) f.setDisplayLabel(campo(empresa, titulo).asString());
        f.displayFormat = mascara;
    }
    // Hidden because they repeat the line's figures on each row; the footer and the pending box
    // show them once.
    for (const char* c : {"TotalStockSeleccionado", "Diferencia"}) {
        db::Field& f = campo(&d, c);
        f.visible = false;
        f.displayFormat = mascara;
    }
}

void TFormLotesArticuloVenta::mostrarPendiente() {
    // What is still to cover, also before the first lot: the row's Diferencia, figured for the line itself.
    kxDBEditDiferencia->setText(
        AuxDataSetLotes && AuxDataSetLotes->active()
            ? sysx::FloatMask(mascaraCantidades(AuxVieneDeAlbaran)).format(Diferencia())
            : QString());
}

// ---- preparing and showing -------------------------------------------------------------------------------

void TFormLotesArticuloVenta::SetDatos(int Almacen, int CaracteristicaArticulo, db::DataSet* DataSet,
                                       bool VieneDeAlbaran) {
    // Prepares the dialog for one line and must run before it is shown. The line dataset is kept
    // as a plain pointer and not owned, so it has to stay open for as long as the dialog is in
    // use.
    AuxAlmacen = Almacen;
    AuxCaracteristicaArticulo = CaracteristicaArticulo;
    AuxDataSet = DataSet;
    AuxVieneDeAlbaran = VieneDeAlbaran;
    const bool hayLinea = DataSet && DataSet->active() && !DataSet->isEmpty();
    // A first figure, needed because opening the lots below already calculates Diferencia from it.
    // FormShow replaces it unless the raw material travels in the line's second unit, in which
    // case this one stays.
    if (VieneDeAlbaran && hayLinea) Cantidad_Venta = campo(DataSet, "CANTIDADSTOCK2").asFloat();

    qArticuloLogo->close();
    qArticuloLogo->paramByName(QStringLiteral("CaracteristicaArticulo")).setAsInteger(CaracteristicaArticulo);
    qArticuloLogo->open();
    const bool dobleArticulo =
        !qArticuloLogo->isEmpty() && campo(qArticuloLogo, "DOBLESTOCK").asInteger() == 1;

    if (VieneDeAlbaran) {
        IdLinea = hayLinea ? campo(DataSet, "IDLINEASALBARANVENTA").asInteger() : 0;
        DobleStockAlbaran = dobleArticulo;
        AuxDataSetLotes = tLotesLineaAlbVenta;
    } else {
        IdLinea = hayLinea ? campo(DataSet, "IDLINEASPARTEALMACEN").asInteger() : 0;
        DobleStock = dobleArticulo;
        AuxDataSetLotes = tLotesLineaParteAlmacen;
    }
    // IdLinea and AuxVieneDeAlbaran must be set by now: opening fires beforeOpen, which adds up
    // the stored lots of that line in that mode's table. Opened earlier, the total would be that
    // of another line, or zero.
    AuxDataSetLotes->close();
    AuxDataSetLotes
        ->paramByName(VieneDeAlbaran ? QStringLiteral("IDLINEAALBARANVENTA")
                                     : QStringLiteral("IDLINEAPARTEALMACEN"))
        .setAsInteger(IdLinea);
    AuxDataSetLotes->open();
    dsLotesGrid->setDataSet(AuxDataSetLotes);
    LabelLotesSeleccionados->setText(QStringLiteral("  Lotes Seleccionados:"));
    // The quantity titles come with the datasets' formats (the company's unit names); the second unit shows
    // only under double stock, which FormShow settles.
}

// Fills in the headings, fixes the amount to cover and binds the grid. SetDatos must have run,
// because the lot dataset is used below without a null test.
void TFormLotesArticuloVenta::FormShow() {
    // The warehouse's code and name.
    {
        auto q = componentes_.Modulo.Consulta(SQLLotesVenta::almacen);
        q->paramByName(QStringLiteral("IdAlmacen")).setAsInteger(AuxAlmacen);
        q->open();
        if (!q->isEmpty()) {
            LabelCodigoAlmacen->setText(q->fieldByName(QStringLiteral("CODIGO")).asString());
            LabelNombreAlmacen->setText(q->fieldByName(QStringLiteral("NOMBRE")).asString());
        }
        q->close();
    }
    const AspectoModo& aspecto = AuxVieneDeAlbaran ? kAspectoAlbaran : kAspectoParte;
    kxDBGridLotesAlbaran->setTitleColor(ui::colorFromBGR(aspecto.titulos));
    kxDBGridLotesAlbaran->setAlternatingRowColor(ui::colorFromBGR(aspecto.filas));
    colorTexto(kxDBEditStockVenta, aspecto.cantidad);

    if (!qArticuloLogo->isEmpty()) {
        LabelCodigoMateriaPrima->setText(campo(qArticuloLogo, "CODIGO").asString());
        LabelNombreMateriaPrima->setText(campo(qArticuloLogo, "NOMBRE").asString());
    }
    const bool hayLinea = AuxDataSet && AuxDataSet->active() && !AuxDataSet->isEmpty();
    db::DataSource* fuenteLinea = AuxVieneDeAlbaran ? componentes_.PartesAlmacen->dsLineasAlbaranVenta
                                                    : componentes_.PartesAlmacen->dsLineasPartesAlmacen;
    if (AuxVieneDeAlbaran) {
        if (hayLinea) {
            LabelCodigoArticulo->setText(campo(AuxDataSet, "CODIGOCARACTERISTICA").asString());
            LabelNombreArticulo->setText(campo(AuxDataSet, "NOMBREARTICULO").asString());
        }
        DobleStockAlbaran = !qArticuloLogo->isEmpty() && campo(qArticuloLogo, "DOBLESTOCK").asInteger() == 1;
        if (hayLinea) {
            kxDBEditStockVenta->setDataSource(fuenteLinea);
            // The line's quantity is shown in the unit that asignacion::ColumnaCantidadLinea
            // chooses, which need not be the unit the lots are added up in.
            kxDBEditStockVenta->setDataField(campoCantidadLinea());
            if (Parametros.MateriaPrimaEnStock2) {
                // The line carries the raw material's quantity in its second unit: that is what is covered.
                kxDBEditMateriaPrima->setText(campo(AuxDataSet, "CANTIDADSTOCK2").displayText());
            } else {
                // Both figures must be stored before Linea() is called two lines below, as it
                // copies them into the value that CantidadACubrir works from.
                PesoUnidad = campo(AuxDataSet, "PESOUNIDAD").asFloat();
                UnidadesPaquete = campo(AuxDataSet, "UNIDADESPAQUETE").asFloat();
                // Takes the place of the first figure from SetDatos. The calculated fields were
                // filled with the old one, which is why they are recalculated further down, before
                // the grid is bound.
                Cantidad_Venta = asignacion::CantidadACubrir(Linea());
                // The raw material to cover: the line's own quantity when it sells the lots' article itself.
                kxDBEditMateriaPrima->setText(
                    sysx::FloatMask(QStringLiteral("#,##0.##")).format(Cantidad_Venta));
            }
        }
    } else {
        if (hayLinea) {
            LabelCodigoArticulo->setText(campo(AuxDataSet, "CODIGOARTICULO").asString());
            LabelNombreArticulo->setText(campo(AuxDataSet, "NOMBREARTICULO").asString());
            DobleStockAlbaran = campo(AuxDataSet, "DOBLESTOCK").asInteger() == 1;
            kxDBEditStockVenta->setDataSource(fuenteLinea);
            kxDBEditStockVenta->setDataField(campoCantidadLinea());
        }
        kxDBEditMateriaPrima->clear();
    }
    kxDBEditStockVenta->setFocusPolicy(Qt::NoFocus);
    if (db::Field* f = kxDBEditStockVenta->field(); f && f->displayFormat.isEmpty()) {
        // Shown with the two-decimal mask the figures of this dialog are read with.
        f->displayFormat = mascaraCantidades(AuxVieneDeAlbaran);
        kxDBEditStockVenta->setDataField(kxDBEditStockVenta->dataField());
    }

    // Bind the grid and its editors to the lot lines.
    AuxDataSetLotes->recalculateFields();
    mostrarPendiente();
    kxDBGridLotesAlbaran->setDataSource(dsLotesGrid);
    kxDBEditCantidad->setDataSource(dsLotesGrid);
    kxDBEditCantidad->setDataField(QStringLiteral("CANTIDADPEDIDASTOCK1"));
    kxDBEditCantidadStock2->setDataSource(dsLotesGrid);
    kxDBEditCantidadStock2->setDataField(QStringLiteral("CANTIDADPEDIDASTOCK2"));
    kxDBDTPFechaConsumoPreferente->setDataSource(dsLotesGrid);
    kxDBDTPFechaConsumoPreferente->setDataField(QStringLiteral("FECHA_CONSUMO_PREFERENTE"));
    kxDBEditLookupLotes->setDataSource(dsLotesGrid);
    kxDBEditLookupLotes->setDataField(QStringLiteral("NOMBRELOTE"));
    {
        db::Params p;
        // These two values restrict the lookup to the lots of this article in this warehouse. A
        // number that it does not find is looked up more widely by LoteTecleadoNoEncontrado.
        p.add(QStringLiteral("CaracteristicaArticulo")).setAsInteger(AuxCaracteristicaArticulo);
        p.add(QStringLiteral("ParAlmacen")).setAsInteger(AuxAlmacen);
        kxDBEditLookupLotes->setParametrosSQL(p);
    }
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("NOMBRELOTE"), kxDBEditLookupLotes);
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("CANTIDADPEDIDASTOCK1"), kxDBEditCantidad);
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("CANTIDADPEDIDASTOCK2"), kxDBEditCantidadStock2);
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("FECHA_CONSUMO_PREFERENTE"),
                                           kxDBDTPFechaConsumoPreferente);

    const db::DataSet* empresa = componentes_.qEmpresas;
    const bool hayEmpresa = empresa && empresa->active() && !empresa->isEmpty();
    // Without a company the options count as off and the unit titles are empty, so the grid shows
    // its basic columns instead of failing.
    const auto opcion = [&](const char* c) { return hayEmpresa && campo(empresa, c).asInteger() == 1; };
    const auto titulo = [&](const char* c) { return hayEmpresa ? campo(empresa, c).asString() : QString(); };
    // Each entry holds the field, the width, the title and a mark, separated by tabs. The mark is
    // F on the columns that were given an editor above, and T on the internal lot and the expiry
    // date, which come from the chosen lot.
    QStringList columnas{QStringLiteral("NOMBRELOTE\t25\tLote\tF")};
    if (opcion("LOTEINTERNO_SN")) columnas << QStringLiteral("LOTE_INTERNO\t20\tLote Interno\tT");
    columnas << QStringLiteral("FECHALOTE\t10\tCaducidad\tT");
    if (opcion("USAR_FECHACONSUMOPREFERENTE"))
        columnas << QStringLiteral("FECHA_CONSUMO_PREFERENTE\t18\tConsumo Preferente\tF");
    columnas << QStringLiteral("CANTIDADPEDIDASTOCK1\t15\t%1\tF").arg(titulo("NOMBRESTOCK1"));
    if (DobleStockModo())
        columnas << QStringLiteral("CANTIDADPEDIDASTOCK2\t15\t%1\tF").arg(titulo("NOMBRESTOCK2"));
    kxDBGridLotesAlbaran->setSelected(columnas);
    // The expiry belongs to the lot, not to this line, so it is not typed in the grid; the button
    // for changing it stores it on the lot.
    campo(AuxDataSetLotes, "FECHALOTE").readOnly = true;

    QStringList formato{QStringLiteral("NumeroLote@25@Lote")};
    if (hayEmpresa && campo(empresa, "LOTEINTERNO_SN").asInteger() != 0)
        formato << QStringLiteral("LOTE_INTERNO@15@Lote Interno");
    formato << QStringLiteral("FechaCaducidad@18@Fecha Caducidad")
            << QStringLiteral("CantidadStock1@10@Stock 1") << QStringLiteral("CantidadStock2@10@Stock 2")
            << QStringLiteral("Estanteria@25@Estantería") << QStringLiteral("Disponible@10@Disponible");
    kxDBEditLookupLotes->setFormatoCampos(formato);
    kxDBGridLotesAlbaran->updateFooter();
    recordarCantidadAnterior();
    kxDBGridLotesAlbaran->setFocus();
}

// ---- choosing a lot
// ----------------------------------------------------------------------------------------

void TFormLotesArticuloVenta::CargarValores(int IdLotes, const QDateTime& FechaCaducidad,
                                            const QString& NombreLote, int LoteInterno,
                                            int Dias_Consumo_Preferente_Ventas) {
    // No expected quantities are passed, so this is treated as a lot the user picked by hand:
    // doubts are asked about instead of reported as a change.
    CargarLote({IdLotes, FechaCaducidad, NombreLote, LoteInterno, Dias_Consumo_Preferente_Ventas});
}

// Judges a lot and stores it in the current row. With esperadas null the user picked it, so
// problems are told and doubts asked. With esperadas set it comes from an accepted proposal: a
// failed check or a different quantity drops the new row and returns Cambiado, and the caller
// tells the user. Puesto is returned only after the post.
TFormLotesArticuloVenta::ResultadoLote
TFormLotesArticuloVenta::CargarLote(const LoteElegido& lote, const asignacion::Cantidades* esperadas) {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active()) return ResultadoLote::Rechazado;
    const asignacion::LineaDocumento l = Linea();
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;

    // A stored row whose lot cell was typed over: the lot it holds, with what it supplied.
    struct Anterior {
        int id;
        QString nombre;
        double c1, c2;
    };
    std::optional<Anterior> anterior;
    // Only a stored row under edit can have a lot to replace. If it holds lot 12 and 15 is chosen,
    // anterior keeps 12 with its quantities; choosing 12 again leaves anterior empty, as does a
    // new row.
    if (d->state() == DataSetState::Edit) {
        const QVariant v = d->oldValue(campo(d, "LOTE"));
        if (!v.isNull() && v.toInt() != lote.IdLotes)
            anterior = Anterior{v.toInt(), d->oldValue(campo(d, "NOMBRELOTE")).toString(),
                                d->oldValue(campo(d, "CANTIDADPEDIDASTOCK1")).toDouble(),
                                d->oldValue(campo(d, "CANTIDADPEDIDASTOCK2")).toDouble()};
    }
    // The lot typed over a stored row goes back to the row's own; a new row waits for another lot, with the
    // user back in its lot cell once the grid has moved on from the one just left.
    const auto devolverLote = [this, d, &anterior] {
        // The move back to the lot cell is only queued here, so it takes place after the message
        // that the callers show next.
        volverALaCeldaDelLote();
        if (!d->isEditing()) d->edit();
        if (anterior) {
            // The field and the editor's text are both set: the editor may still hold the rejected
            // number, and would go on showing it if only the field were restored.
            campo(d, "NOMBRELOTE").setAsString(anterior->nombre);
            kxDBEditLookupLotes->setText(anterior->nombre);
        } else if (d->state() == DataSetState::Insert) {
            campo(d, "NOMBRELOTE").clear();
            kxDBEditLookupLotes->clear();
        }
    };
    // Nothing of the proposal is stored that is not what the user accepted.
    const auto cambiado = [d] {
        // Cancelling the new row also fires afterCancel, so the total is read again before the
        // caller works out what is still pending.
        if (d->state() == DataSetState::Insert) d->cancel();
        return ResultadoLote::Cambiado;
    };

    const asignacion::Stock stock = LeerStockLote(lote.IdLotes);
    // What the replaced lot supplied goes back to what remains.
    double D = Diferencia();
    double piezas = PiezasPendientes();
    if (anterior) {
        // The replaced lot is still in the stored total. With 100 covered by lots of 60 and 40,
        // Diferencia is 0; replacing the 40 gives 0 + 40 = 40 for the new lot. Without this the
        // change would be judged as if nothing were pending.
        D += DobleStockModo() ? anterior->c2 : anterior->c1;
        // Pieces are kept in the first unit in either case, so they come back from c1 even when
        // the amount above was in the second unit.
        piezas += anterior->c1;
    }
    const asignacion::JuicioLote juicio = asignacion::AdmitirLote(l, D, stock);
    if (juicio.admision != asignacion::Admision::Aceptado) {
        if (esperadas) return cambiado();
        devolverLote();
        kxAvisos().mensaje(asignacion::TextoLoteNoAdmitido(juicio));
        return ResultadoLote::Rechazado;
    }
    // Counted in the database and not in the grid, so a row that another user stored for this line
    // is found as well.
    int guardados = 0;
    {
        auto q = componentes_.Modulo.Consulta(SQLLotesVenta::contarLote(t));
        q->paramByName(QStringLiteral("Lote")).setAsInteger(lote.IdLotes);
        q->paramByName(QStringLiteral("Linea")).setAsInteger(IdLinea);
        q->open();
        guardados = q->fieldByName(QStringLiteral("Contador")).asInteger();
        q->close();
    }
    if (guardados > 0) {
        if (esperadas) return cambiado();
        // The same lot typed again over its own stored row changes nothing.
        if (d->state() == DataSetState::Insert || anterior) {
            devolverLote();
            kxAvisos().mensaje(QStringLiteral("El Lote Seleccionado ya existe, Seleccione otro."));
        }
        return ResultadoLote::Rechazado;
    }
    // Asked only after the stock and duplicate checks, so the user is not made to confirm a
    // replacement that would then be refused.
    if (anterior && !ui::askYesNo(asignacion::PreguntaSustituir(
                                      l, anterior->nombre, DobleStockModo() ? anterior->c2 : anterior->c1,
                                      lote.NombreLote),
                                  QStringLiteral("Confirmar"), false)) {
        devolverLote();
        return ResultadoLote::Rechazado;
    }
    // An empty text means there is nothing to ask. The lot's state is read at this moment, so a
    // lot held back since the list was opened is noticed.
    const QString pregunta =
        asignacion::PreguntaLote(l, D, lote.NombreLote, LeerEstadoLote(lote.IdLotes), Hoy());
    if (!pregunta.isEmpty()) {
        // The proposal takes only available lots within their date; one that stopped being so has changed.
        if (esperadas) return cambiado();
        if (!ui::askYesNo(pregunta, QStringLiteral("Confirmar"), false)) {
            devolverLote();
            return ResultadoLote::Rechazado;
        }
    }
    const asignacion::Cantidades q = asignacion::CantidadesLote(l, D, stock, piezas);
    // What the lot gives now must match what the user accepted in the proposal. If its stock has
    // fallen in between, nothing is stored and the proposal is made again.
    if (esperadas && !asignacion::MismasCantidades(l, q, *esperadas)) return cambiado();

    // From here on the row is written. Everything that could turn the lot down without an error
    // has been checked above, so a refused lot leaves no half-filled row behind.
    if (!d->isEditing()) d->edit();
    campo(d, "LOTE").setAsInteger(lote.IdLotes);
    if (AuxVieneDeAlbaran) campo(d, "LOTE_INTERNO").setAsInteger(lote.LoteInterno);
    d->fieldByName(t.columna).setAsInteger(IdLinea);
    if (lote.FechaCaducidad.isValid())
        campo(d, "FECHALOTE").setAsDateTime(lote.FechaCaducidad);
    else
        campo(d, "FECHALOTE").clear();
    campo(d, "NOMBRELOTE").setAsString(lote.NombreLote);
    campo(d, "FECHA_CONSUMO_PREFERENTE")
        .setAsDateTime(asignacion::FechaConsumoPreferente(
            QDateTime::currentDateTime(), lote.Dias_Consumo_Preferente_Ventas, lote.FechaCaducidad));
    if (anterior) {
        // The replaced lot's quantities do not pass to the new one.
        campo(d, "CANTIDADPEDIDASTOCK1").setAsFloat(0);
        campo(d, "CANTIDADPEDIDASTOCK2").setAsFloat(0);
    }
    // An empty optional means that the rule sets no amount for that unit, and the field keeps its
    // value: 0 on a new row or after a replacement. If both units stay at zero, the post is
    // refused by comprobarCantidades.
    if (q.c1) campo(d, "CANTIDADPEDIDASTOCK1").setAsFloat(*q.c1);
    if (q.c2) campo(d, "CANTIDADPEDIDASTOCK2").setAsFloat(*q.c2);
    d->post();
    // Done after the post, so a failed store leaves the record of where the kilos came from as it
    // was. The new lot is marked Propuesto, since its kilos were worked out and not typed;
    // kxDBEditCantidadExit passes that mark to KilosDePiezas.
    if (anterior) origenKilos_.erase(anterior->id);
    origenKilos_[lote.IdLotes] = asignacion::OrigenKilos::Propuesto;
    recordarCantidadAnterior();
    return ResultadoLote::Puesto;
}

double TFormLotesArticuloVenta::PiezasPendientes() {
    const asignacion::LineaDocumento l = Linea();
    if (!asignacion::DosUnidades(l) || !AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty())
        return 0;
    // Adds up the first unit whatever the main column is. Lines without two units have no separate
    // count of pieces, and the guard above gives 0 for them.
    return asignacion::PiezasPendientes(l, SumaGuardada(QStringLiteral("CANTIDADPEDIDASTOCK1")));
}

TFormLotesArticuloVenta::ResultadoLote
TFormLotesArticuloVenta::PonerLote(const LoteElegido& lote, const asignacion::Cantidades* esperadas) {
    // A stored row being edited (its date, say) keeps its lot: what was typed into it is stored first.
    if (db::DataSet* filas = AuxDataSetLotes; filas && !FilaNuevaSinLote()) {
        // If the open row cannot be stored, the user stays on it and the new lot is not placed;
        // appending over it would lose what was typed. A new row still without lot skips this
        // block and is filled in directly.
        if (!GuardarFilaEnCurso()) return ResultadoLote::Rechazado;
        filas->last();
        filas->append();
    }
    return CargarLote(lote, esperadas);
}

void TFormLotesArticuloVenta::volverALaCeldaDelLote() {
    // The grid is the timer's context, so nothing runs if it has been destroyed. The delay is
    // needed because the grid is still moving off the cell when this is called, and would undo the
    // selection.
    QTimer::singleShot(0, kxDBGridLotesAlbaran, [g = kxDBGridLotesAlbaran] {
        g->setSelectedIndex(g->columnByName(QStringLiteral("NOMBRELOTE")));
    });
}

void TFormLotesArticuloVenta::LoteTecleadoNoEncontrado() {
    TkxIBDataSet* d = AuxDataSetLotes;
    // Works only on a new row whose LOTE is still null. If the lookup found the number, CargarLote
    // has already filled in LOTE, and on a stored row the lot it holds is not touched.
    if (!d || d->state() != DataSetState::Insert || !campo(d, "LOTE").isNull()) return;
    const QString numero = campo(d, "NOMBRELOTE").asString().trimmed();
    if (numero.isEmpty()) return;
    // The lookup offers only the article's lots available in this warehouse: find out what the number is.
    auto q = componentes_.Modulo.Consulta(SQLLotesVenta::lotePorNumero);
    q->paramByName(QStringLiteral("Numero")).setAsString(numero);
    q->paramByName(QStringLiteral("Articulo")).setAsInteger(AuxCaracteristicaArticulo);
    q->open();
    // The lot is copied out before the query closes, because CargarLote may show messages and run
    // queries of its own.
    std::optional<LoteElegido> propio;
    QString otroArticulo;
    if (!q->isEmpty()) {
        // The number may exist under another article. In that case only the article's code is
        // kept, so that the message can say whose lot it is instead of saying it does not exist.
        if (campo(q.get(), "ARTICULO").asInteger() == AuxCaracteristicaArticulo) {
            propio = loteDeLaFila(*q);
        } else {
            otroArticulo = campo(q.get(), "CODIGO").asString().trimmed();
        }
    }
    q->close();
    // Held back in this warehouse or without stock here: the rules of a picked lot say what happens to it.
    if (propio) {
        CargarLote(*propio);
        return;
    }
    if (!d->isEditing()) d->edit();
    campo(d, "NOMBRELOTE").clear();
    kxDBEditLookupLotes->clear();
    volverALaCeldaDelLote();
    kxAvisos().mensaje(otroArticulo.isEmpty()
                           ? QStringLiteral("No existe el lote %1.").arg(numero)
                           : QStringLiteral("El lote %1 es del artículo %2, no de %3.")
                                 .arg(numero, otroArticulo, LabelCodigoMateriaPrima->text()));
}

void TFormLotesArticuloVenta::comprobarCantidades(db::DataSet& d) {
    // A row without a lot is not judged here; this rule is only about lots that supply nothing.
    if (!d.isEditing() || campo(&d, "LOTE").isNull()) return;
    const double c1 = campo(&d, "CANTIDADPEDIDASTOCK1").asFloat();
    const double c2 = campo(&d, "CANTIDADPEDIDASTOCK2").asFloat();
    // Rounded before the test, so a remainder too small to show counts as zero. One unit with a
    // quantity is enough, and negative quantities pass, as returns need them.
    if (Redondear(c1) != 0 || Redondear(c2) != 0) return;
    // A row stored so before (by another program) and left as it was is not this dialog's to refuse.
    if (d.state() == DataSetState::Edit &&
        Redondear(d.oldValue(campo(&d, "CANTIDADPEDIDASTOCK1")).toDouble()) == 0 &&
        Redondear(d.oldValue(campo(&d, "CANTIDADPEDIDASTOCK2")).toDouble()) == 0)
        return;
    throw ui::UserError(
        QStringLiteral("El lote %1 no aporta cantidad a la línea: escriba su cantidad o quítelo con \"Borrar "
                       "Línea\".")
            .arg(campo(&d, "NOMBRELOTE").asString()));
}

// ---- the quantity editors -------------------------------------------------------------------------------

bool TFormLotesArticuloVenta::aplicarSalida(db::Field& cantidad, const asignacion::JuicioCantidad& j) {
    // The judgement carries the quantity to leave in the cell, so a correction and a return to the
    // old value are written the same way. The field is set only when it differs, to avoid marking
    // the row as changed for nothing.
    if (!j.mensaje.isEmpty()) kxAvisos().mensaje(j.mensaje);
    if (cantidad.asFloat() != j.cantidad) cantidad.setAsFloat(j.cantidad);
    return j.salida != asignacion::Salida::Rechazada;
}

bool TFormLotesArticuloVenta::kxDBEditCantidadExit() {
    TkxIBDataSet* d = AuxDataSetLotes;
    // A row not being edited has nothing typed into it to judge (a letter refused by the editor, say).
    if (!d || !d->active() || d->isEmpty() || !d->isEditing()) return true;
    const asignacion::LineaDocumento l = Linea();
    db::Field& cantidad = campo(d, "CANTIDADPEDIDASTOCK1");
    const double antes = CantidadAnterior;
    const int lote = campo(d, "LOTE").asInteger();
    // Mode 3 only judges the first unit against the lot's stock.
    const asignacion::Stock stock = AuxVieneDeAlbaran ? LeerStockLote(lote) : asignacion::Stock{};
    // Diferencia comes from the stored rows, so it still counts this row's old quantity. With 100
    // to cover and this row stored as 30, typing 50 passes a difference of 70, the old 30 and the
    // new 50, and the rule needs all three to judge the change.
    const asignacion::JuicioCantidad j =
        asignacion::SalidaPrimeraUnidad(l, Diferencia(), antes, cantidad.asFloat(), stock);
    if (!aplicarSalida(cantidad, j)) return false;
    // Looked up with find because operator[] would add an entry. Lots stored before the dialog was
    // opened are not in the map and count as Desconocido.
    const auto origen = origenKilos_.find(lote);
    if (const std::optional<double> kilos = asignacion::KilosDePiezas(
            l, antes, j.cantidad, campo(d, "CANTIDADPEDIDASTOCK2").asFloat(),
            origen == origenKilos_.end() ? asignacion::OrigenKilos::Desconocido : origen->second))
        campo(d, "CANTIDADPEDIDASTOCK2").setAsFloat(*kilos);
    return true;
}

bool TFormLotesArticuloVenta::kxDBEditCantidadStock2Exit() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active() || d->isEmpty() || !d->isEditing()) return true;
    db::Field& cantidad = campo(d, "CANTIDADPEDIDASTOCK2");
    const int lote = campo(d, "LOTE").asInteger();
    // The old quantity is kept in a local because it is used again after the judgement, to tell a
    // real change from simply leaving the cell.
    const double antes = CantidadAnterior;
    const asignacion::JuicioCantidad j = asignacion::SalidaSegundaUnidad(
        Linea(), Diferencia(), antes, cantidad.asFloat(), LeerStockLote(lote));
    if (!aplicarSalida(cantidad, j)) return false;
    // Kilos the user typed are theirs (weighed): pieces typed later do not replace them.
    if (j.salida == asignacion::Salida::Admitida && j.cantidad != antes)
        origenKilos_[lote] = asignacion::OrigenKilos::Tecleado;
    return true;
}

// ---- buttons ---------------------------------------------------------------------------------------------

void TFormLotesArticuloVenta::kxBotonBorrarLoteClick() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d) return;
    // What is typed in the open cell is dropped first, so the deletion does not start by storing
    // or judging it.
    kxDBGridLotesAlbaran->cancelEdit();
    // A new row is not in the database yet, so it is cancelled and there is nothing to delete.
    if (d->state() == DataSetState::Insert) {
        d->cancel();
        return;
    }
    d->remove();
    recordarCantidadAnterior();
}

void TFormLotesArticuloVenta::kxBotonModificarClick() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active() || d->isEmpty()) return;
    const db::Field& fecha = campo(d, "FECHALOTE");
    if (fecha.isNull())
        kxDBDTPCaducidadLote->setNull();
    else
        kxDBDTPCaducidadLote->setDate(fecha.asDateTime().date());
    // The calendar is built on first use only (it is the dearest part of a picker); once there, its closing
    // stores the date.
    kxDBDTPCaducidadLote->calendarWidget()->window()->installEventFilter(this);
    // The hidden picker takes the button's place so that its calendar drops down there. It has to
    // be shown, although the button covers it, because eventFilter uses its visibility to
    // recognise this calendar closing.
    kxDBDTPCaducidadLote->setGeometry(kxBotonModificar->geometry());
    kxDBDTPCaducidadLote->show();
    kxDBDTPCaducidadLote->lower();
    kxDBDTPCaducidadLote->openCalendar();
}

void TFormLotesArticuloVenta::kxDBDTPCaducidadLoteCloseUp() {
    // Hidden first, so that another Hide event of the calendar finds the picker invisible and does
    // not store the date a second time.
    kxDBDTPCaducidadLote->hide();
    TkxIBDataSet* d = AuxDataSetLotes;
    // Closing the calendar without a date on a lot that had none changes nothing.
    if (!d || !d->active() || d->isEmpty() || kxDBDTPCaducidadLote->isNull()) return;
    // The row being edited is stored now, because the dataset is closed further down and the typed
    // values would be lost.
    if (d->isEditing()) d->post();
    qActualizarCaducidad->close();
    // The date is written against the lot's id and not on the line's row, so it is the lot that
    // changes. The time is set to midnight, since only a day was chosen.
    componentes_.Modulo.EjecutarYConfirmar(
        qActualizarCaducidad->sql().split(u'\n'),
        {{QStringLiteral("FECHACADUCIDAD"), QDateTime(kxDBDTPCaducidadLote->date(), QTime(0, 0))},
         {QStringLiteral("OLD_IDLOTES"), campo(d, "LOTE").value()}});
    // The lot is remembered before closing. Reopening reads the new date into the rows but starts
    // from the beginning, and the locate puts the user back on the same lot.
    const QVariant lote = campo(d, "LOTE").value();
    d->close();
    d->open();
    d->locate(QStringLiteral("LOTE"), lote);
}

bool TFormLotesArticuloVenta::eventFilter(QObject* watched, QEvent* event) {
    // The visibility test tells a calendar opened from the button from one already dealt with. The
    // event goes on to the base class in either case, so the calendar still closes normally.
    if (event->type() == QEvent::Hide && watched == kxDBDTPCaducidadLote->calendarWidget()->window() &&
        kxDBDTPCaducidadLote->isVisible()) {
        // The calendar has closed: store what it shows, once the picker has taken the date.
        QTimer::singleShot(0, this, [this] {
            try {
                kxDBDTPCaducidadLoteCloseUp();
            } catch (...) {
                ui::showException(std::current_exception());
            }
        });
    }
    return ui::DialogBase::eventFilter(watched, event);
}

std::vector<asignacion::Candidato> TFormLotesArticuloVenta::LotesCandidatos() {
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;
    // The text depends on the mode's table and on double stock, and the line is passed along with
    // the article and the warehouse. The rows are handed on in the order the query gives them.
    auto q = componentes_.Modulo.Consulta(SQLLotesVenta::candidatos(t, DobleStockModo()));
    q->paramByName(QStringLiteral("ARTICULO")).setAsInteger(AuxCaracteristicaArticulo);
    q->paramByName(QStringLiteral("ALMACEN")).setAsInteger(AuxAlmacen);
    q->paramByName(QStringLiteral("LINEA")).setAsInteger(IdLinea);
    q->open();
    std::vector<asignacion::Candidato> r;
    for (; !q->eof(); q->next()) {
        r.push_back(
            {loteDeLaFila(*q),
             {campo(q.get(), "CANTIDADSTOCK1").asFloat(), campo(q.get(), "CANTIDADSTOCK2").asFloat()}});
    }
    q->close();
    return r;
}

void TFormLotesArticuloVenta::kxBotonProponerLotesClick() {
    if (!AuxDataSetLotes || !AuxDataSetLotes->active()) return;
    // A negative amount to cover is a return. The proposal only shares out stock, so it stops
    // here, before the open row is stored.
    if (CantidadACubrir() < 0) {
        kxAvisos().mensaje(QStringLiteral("Las devoluciones se asignan a mano, lote a lote."));
        return;
    }
    // What is being typed counts: the proposal covers what remains after it.
    if (!GuardarFilaEnCurso()) return;
    // Reads the line, the stored total and the candidate lots anew on each call. Two calls can
    // therefore be compared to find out whether the stock changed while the user was looking.
    const auto calcular = [this] {
        return asignacion::CalcularPropuesta(Linea(), Diferencia(), PiezasPendientes(), LotesCandidatos(),
                                             Hoy());
    };
    // Shown again, after the user is told what changed, whenever the stock no longer gives what they
    // accepted.
    for (;;) {
        // Tested on each round, because lots stored in an earlier one may have covered the line by
        // now.
        if (asignacion::Cubierta(Linea(), Diferencia())) {
            kxAvisos().mensaje(QStringLiteral("No queda cantidad pendiente de seleccionar."));
            return;
        }
        const asignacion::Propuesta propuesta = calcular();
        if (propuesta.lotes.empty()) {
            kxAvisos().mensaje(
                propuesta.caducados > 0
                    ? QStringLiteral(
                          "Los lotes disponibles con stock en el almacén están caducados: elíjalos a "
                          "mano si debe servirlos.")
                    : QStringLiteral(
                          "No hay lotes disponibles con stock en el almacén para cubrir lo pendiente."));
            return;
        }
        {
            const db::DataSet& filas = *AuxDataSetLotes;
            TFormProponerLotes dialogo(propuesta, campo(&filas, "CANTIDADPEDIDASTOCK1").displayLabel(),
                                       campo(&filas, "CANTIDADPEDIDASTOCK2").displayLabel(), DobleStockModo(),
                                       this);
            if (dialogo.exec() != QDialog::Accepted) return;
        }
        const asignacion::LineaDocumento l = Linea();
        // Before anything is stored: every lot must still give what the user saw.
        if (const std::optional<QString> cambio = asignacion::CambioPropuesta(l, propuesta, calcular())) {
            kxAvisos().mensaje(*cambio);
            continue;
        }
        bool otraVez = false;
        // Lots are stored one at a time, and those already stored stay when a later one fails.
        // With 100 pending, if lot A's 60 is stored and lot B has changed, the next round proposes
        // only the remaining 40.
        for (const asignacion::Propuesta::Lote& p : propuesta.lotes) {
            const asignacion::Cantidades esperadas{p.cantidad1, p.cantidad2};
            const ResultadoLote r = PonerLote(p.lote, &esperadas);
            // The user has already been told the reason, so the proposal ends here; going on would
            // store later lots over an unresolved row.
            if (r == ResultadoLote::Rechazado) return;
            if (r == ResultadoLote::Cambiado) {
                // Taken by another user between the check and the store: told, and what remains proposed
                // again.
                const asignacion::Propuesta ahora = calcular();
                // The same lot is looked for in the new calculation, so the message can compare
                // what it gives now. When it is no longer there, a null pointer says so.
                const auto igual = std::find_if(ahora.lotes.begin(), ahora.lotes.end(), [&p](const auto& x) {
                    return x.lote.IdLotes == p.lote.IdLotes;
                });
                kxAvisos().mensaje(
                    asignacion::TextoLoteCambiado(l, p, igual == ahora.lotes.end() ? nullptr : &*igual));
                otraVez = true;
                break;
            }
        }
        if (!otraVez) return;
    }
}

void TFormLotesArticuloVenta::formKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F7 && !(modifiers & ~Qt::KeypadModifier)) {
        // Clearing the key marks it as used, so it is not handled again. F7 with Shift, Ctrl or
        // Alt goes to the base class; the keypad flag is ignored.
        key = 0;
        kxBotonProponerLotesClick();
        return;
    }
    ui::DialogBase::formKeyDown(key, modifiers);
}

void TFormLotesArticuloVenta::kxBotonVerLotesAlmacenClick() {
    auto browser = std::make_unique<TFormVerLotesAlmacen>(componentes_.Modulo, *componentes_.qEmpresas, this);
    browser->AbrirLotes(AuxCaracteristicaArticulo, AuxAlmacen);
    browser->Cabecera(campo(qArticuloLogo, "CODIGO").asString(), campo(qArticuloLogo, "NOMBRE").asString(),
                      dsArticuloLogo, LabelCodigoAlmacen->text(), LabelNombreAlmacen->text());
    browser->Modo(DobleStockModo(), AuxVieneDeAlbaran, true);
    if (browser->exec() != QDialog::Accepted || !browser->LoteSeleccionado()) return;
    // Copied before the browser is destroyed, as the chosen lot lives inside it. The browser goes
    // first so that PonerLote's questions do not appear while it still exists.
    const LoteElegido lote = *browser->LoteSeleccionado();
    browser.reset();
    PonerLote(lote);
}

void TFormLotesArticuloVenta::kxBoton1Click() {
    MostrarAyuda(TemaAyuda::LotesVenta, *componentes_.Modulo.Servicios);
}

// ---- closing
// -----------------------------------------------------------------------------------------------

bool TFormLotesArticuloVenta::GuardarFilaEnCurso() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active()) return true;
    // Writing the cell runs its exit check, so a rejected quantity stops the store here and the
    // row stays open for correction.
    if (!kxDBGridLotesAlbaran->commitEdit()) return false;
    if (d->isEditing()) {
        try {
            d->post();
        } catch (const fb::Abort&) {
            // A row without a lot has gone; nothing to keep.
        } catch (...) {
            // The error is shown here, so callers need only stop on false. The row stays in edit
            // with what the user typed.
            ui::showException(std::current_exception());
            return false;
        }
    }
    return true;
}

bool TFormLotesArticuloVenta::FilaNuevaSinLote() const {
    const TkxIBDataSet* d = AuxDataSetLotes;
    // This is the row that PonerLote may fill in directly: new and with no lot yet. A new row that
    // already has a lot must be stored first.
    return d && d->state() == DataSetState::Insert && d->fieldByName(QStringLiteral("LOTE")).isNull();
}

bool TFormLotesArticuloVenta::FormCloseQuery() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active()) return true;
    // What the user typed last counts: the open cell is written and the row stored before the totals are
    // read.
    if (!GuardarFilaEnCurso()) return false;
    bool cerrar = true;
    // Uses the stored total, which is complete only because the open row was posted just before.
    // When the line and its lots agree, the window closes without asking.
    const asignacion::Reescritura r = asignacion::ReescrituraLinea(Linea(), TotalStockSeleccionado());
    const auto salir = [] {
        return ConfirmarProceso(QStringLiteral("Confirmar Salida"),
                                QStringLiteral("¿Desea Salir de la Ventana de Lotes?"));
    };
    if (r.difiere && !r.entera) {
        // The line keeps its quantity: a fraction of a box is not written behind the user's back.
        kxAvisos().mensaje(r.texto);
        cerrar = salir();
    } else if (r.difiere) {
        // On yes, the line takes the quantity of the lots. On no, the line is kept and the user is
        // asked whether to leave anyway, so the difference can remain.
        if (ConfirmarProceso(QStringLiteral("Confirmar Salida"), r.texto)) {
            try {
                if (!AuxDataSet->isEditing()) AuxDataSet->edit();
                AuxDataSet
                    ->fieldByName(r.columna == 2 ? QStringLiteral("CANTIDADSTOCK2")
                                                 : QStringLiteral("CANTIDADSTOCK1"))
                    .setAsFloat(r.cantidad);
                AuxDataSet->post();
            } catch (...) {
                // The line goes back to what it was and the window stays open, so a failed rewrite
                // is not taken for a done one.
                if (AuxDataSet->isEditing()) AuxDataSet->cancel();
                ui::showException(std::current_exception());
                cerrar = false;
            }
        } else {
            cerrar = salir();
        }
    }
    // Runs even when the user decides to stay, since the lots are already stored and the line's
    // list should match them.
    ReescribirLotesAsociados();
    return cerrar;
}

// Works in three steps: it reads the line's lot numbers, puts them in the line on screen, and
// stores them in the database with a separate statement. A lost connection is thrown on to done;
// other errors are told or passed over without keeping the window open.
void TFormLotesArticuloVenta::ReescribirLotesAsociados() {
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty() || IdLinea == 0) return;
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;
    QStringList lotes;
    try {
        qSeleccionados->close();
        qSeleccionados->setSQL(SQLLotesVenta::seleccionados(t));
        qSeleccionados->paramByName(QStringLiteral("ParLinea")).setAsInteger(IdLinea);
        qSeleccionados->open();
        for (; !qSeleccionados->eof(); qSeleccionados->next())
            lotes << campo(qSeleccionados, "NUMEROLOTE").asString();
        qSeleccionados->close();
    } catch (const fb::ConnectionLost&) {
        throw;
    } catch (...) {
        ui::showError(
            QStringLiteral("No se han podido leer los lotes de la línea; su lista de lotes no se ha "
                           "actualizado."),
            ui::describeError(std::current_exception()).text);
        // Without a full reading the list must not be written, because a partial one would replace
        // the stored list with fewer lots than the line has.
        return;
    }
    // The line on screen shows the list too; if it cannot take it, the stored column below still does.
    if (!lotes.isEmpty()) {
        try {
            if (!AuxDataSet->isEditing()) AuxDataSet->edit();
            campo(AuxDataSet, "LOTESASOCIADOS").setAsString(lotes.join(QStringLiteral(", ")));
            AuxDataSet->post();
        } catch (...) {
            // The row is cancelled so that the line dataset is not left in edit. Nothing is told,
            // as the statement below stores the list in any case.
            if (AuxDataSet->isEditing()) AuxDataSet->cancel();
        }
    }
    try {
        qActualizarLineaAlbaran->close();
        // With no lots a different statement is used, one that takes no Lotes parameter, so that
        // value is bound only when there is a list. This is also what updates the line after its
        // last lot is deleted, since the step on screen is skipped then.
        qActualizarLineaAlbaran->setSQL(SQLLotesVenta::lotesAsociados(t, lotes.isEmpty()));
        std::vector<std::pair<QString, QVariant>> valores{{QStringLiteral("Linea"), IdLinea}};
        if (!lotes.isEmpty()) valores.emplace_back(QStringLiteral("Lotes"), lotes.join(u' '));
        componentes_.Modulo.EjecutarYConfirmar(qActualizarLineaAlbaran->sql().split(u'\n'), valores);
    } catch (const fb::ConnectionLost&) {
        throw;
    } catch (...) {
        ui::showError(
            QStringLiteral("No se ha podido guardar la lista de lotes de la línea (Lotes Asociados)."),
            ui::describeError(std::current_exception()).text);
    }
}

// Accept, Esc and the window's close button all end here, so this is the one place where closing
// is decided. When FormCloseQuery says no, the base done is not called and the dialog stays open.
void TFormLotesArticuloVenta::done(int r) {
    bool cerrar = true;
    try {
        cerrar = FormCloseQuery();
    } catch (...) {
        // Shown here because an exception may not leave through Qt's event handling, from which
        // this is called.
        ui::showException(std::current_exception());
        // A lost connection ends the run anyway; anything else leaves the user where they were.
        cerrar = false;
    }
    if (!cerrar) return;
    ui::DialogBase::done(r);
}
