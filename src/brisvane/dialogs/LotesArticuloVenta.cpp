/*
 * Lets the user choose which warehouse lots cover one line of a sales delivery note or of a
 * warehouse part, and how much comes from each. EjecutarLotesArticuloVenta opens the line,
 * SetDatos fixes the mode and opens that mode's lot rows, and FormShow works out the quantity to
 * cover and binds the controls. A picked lot goes through CargarValores, which checks it, fills
 * the row and posts it; each post, delete or cancel reads the stored total again, on which the
 * remaining figure and the quantity limits rest. Closing passes through done and FormCloseQuery,
 * which may correct the line and rewrites its list of lots.
 */
#include "LotesArticuloVenta.h"

#include "ProponerLotes.h"
#include "VerLotesAlmacen.h"
#include "app/Ayuda.h"
#include "app/DialogoConfirmarProceso.h"
#include "app/Funciones.h"
#include "app/Parametros.h"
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
#include <cmath>

namespace {

using db::DataSetState;

// Colour numbers here go through ui::colorFromBGR, so red sits in the lowest byte: 0x0000FF is
// pure red, where an RGB reading would give blue. Keep that order when adding one.
constexpr unsigned kColorFormulario = 15923703;
constexpr unsigned kRojo = 0x0000FF;

// The look of each mode: grid titles, alternating rows and the line quantity.
struct AspectoModo {
    unsigned titulos, filas, cantidad;
};
// FormShow picks one of these two by AuxVieneDeAlbaran, so the user can tell from the colours
// which kind of document the line belongs to.
constexpr AspectoModo kAspectoAlbaran{10511171, 16775905, 10511171};
constexpr AspectoModo kAspectoParte{7843069, 14675965, 33023};

// Two decimals always, with thousands grouped. comoSeMuestra rounds to the same two decimals, so a
// change in the number of decimals here has to be made there too, or the figures calculated with
// would differ from those read on screen.
const QString kMascara = QStringLiteral("#,##0.00");

// What differs between the two lot tables.
struct TablaLotes {
    QString tabla;   // the lot-line table
    QString columna; // its line column
    // The document line's own table and its key column, needed when ReescribirLotesAsociados
    // updates the line directly instead of its lot rows.
    QString tablaLinea, idLinea;
};
// These names are pasted into SQL text with arg(), because a statement parameter can stand for a
// value but not for a table or a column. They must therefore stay fixed names from the code and
// never come from something typed.
const TablaLotes kLotesAlbaran{QStringLiteral("LOTESLINEAALBVENTA"), QStringLiteral("LINEAALBVENTA"),
                               QStringLiteral("LINEASALBARANVENTA"), QStringLiteral("IDLINEASALBARANVENTA")};
const TablaLotes kLotesParte{QStringLiteral("LOTESLINEAPARTEALMACEN"), QStringLiteral("LINEAPARTEALMACEN"),
                             QStringLiteral("LINEASPARTEALMACEN"), QStringLiteral("IDLINEASPARTEALMACEN")};

// Short form for fixed column names. It gives back a modifiable field even from a const dataset,
// which is how const methods and the company query share it; the dataset pointer must not be null.
db::Field& campo(const db::DataSet* ds, const char* nombre) {
    return ds->fieldByName(QString::fromLatin1(nombre));
}

// A figure as the two-decimal mask shows it.
double comoSeMuestra(double v) {
    // Scales to hundredths, rounds and scales back: 12.346 becomes 1234.6, then 1235, then 12.35.
    // std::round takes halves away from zero, so return quantities below zero are rounded by the
    // same magnitude as positive ones.
    return std::round(v * 100.0) / 100.0;
}

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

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

// Sets both roles because edits paint their contents with Text while labels use WindowText; with
// both set, the helper works for either kind of widget.
void colorTexto(QWidget* w, unsigned bgr) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, ui::colorFromBGR(bgr));
    pal.setColor(QPalette::WindowText, ui::colorFromBGR(bgr));
    w->setPalette(pal);
}

} // namespace

// Fills in the module and the company query only. PartesAlmacen is not touched here, and
// EjecutarLotesArticuloVenta dereferences it at once, so the caller must have set it before
// running the dialog.
void CrearComponentesLotesVenta(ComponentesLotesVenta& p, const ConexionModulo& modulo) {
    p.Modulo = modulo;
    p.qEmpresas = modulo.Crear<TkxIBQuery>(QStringLiteral("qEmpresas"));
    p.qEmpresas->setSQL(
        {QStringLiteral("SELECT * FROM EMPRESAS"), QStringLiteral("WHERE (IDEMPRESAS = :IDEMPRESA)")});
}

std::function<void(int)> TFormLotesArticuloVenta::mostrarAyuda = [](int tema) { MostrarAyuda(tema); };

// Runs the dialog for the document, line, article and warehouse held in Parametros. The steps
// depend on each other: the company query is opened before SetDatos because opening the lot rows
// reads the unit names from it, and SetDatos comes before exec because showing the form relies on
// the mode and the line it stores. The result of exec is ignored, since whatever the user chose
// has been stored by then.
void EjecutarLotesArticuloVenta(ComponentesLotesVenta& p, bool VieneDeAlbaran) {
    ComponentesPartesAlmacen& partes = *p.PartesAlmacen;
    // Whatever happens, the line datasets are left closed (the dialog, declared later, goes first).
    const auto cerrar = qScopeGuard([&partes] {
        partes.tLineasAlbaranVenta->close();
        partes.tLineasPartesAlmacen->close();
    });
    // If the module's owner is not a widget, qobject_cast gives null and the dialog simply has no
    // parent. The unique_ptr destroys it on leaving the function, before the guard above closes
    // the datasets its controls were bound to.
    auto dialogo = std::make_unique<TFormLotesArticuloVenta>(p, qobject_cast<QWidget*>(p.Modulo.Dueno));

    p.qEmpresas->close();
    p.qEmpresas->paramByName(QStringLiteral("IDEMPRESA")).setAsInteger(Parametros.IdEmpresa);
    p.qEmpresas->open();

    TkxIBDataSet* lineas = VieneDeAlbaran ? partes.tLineasAlbaranVenta : partes.tLineasPartesAlmacen;
    lineas->close();
    lineas
        ->paramByName(VieneDeAlbaran ? QStringLiteral("ParIdAlbaranVenta") : QStringLiteral("IDPARTEALMACEN"))
        .setAsInteger(Parametros.IdDocumento);
    lineas->open();
    // The document's lines are all loaded, so the cursor has to be moved to the one being worked
    // on: SetDatos and FormShow read the current row as the line to cover.
    lineas->locate(VieneDeAlbaran ? QStringLiteral("IDLINEASALBARANVENTA")
                                  : QStringLiteral("IDLINEASPARTEALMACEN"),
                   Parametros.IdLineaDocumento);
    dialogo->SetDatos(Parametros.IdAlmacen, Parametros.IdArticulo, lineas, VieneDeAlbaran);
    dialogo->exec();
}

// Builds the datasets, queries and controls, but binds only the photo to data. The mode is still
// unknown here, so both lot datasets are created and the rest of the binding waits for SetDatos
// and FormShow.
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
    const ConexionModulo& m = componentes.Modulo;
    // Makes the dialog the Qt parent of a component created through the module, so it is freed
    // with the dialog instead of staying with the module until the program ends.
    const auto propio = [this](QObject* o) { o->setParent(this); };

    // ---- the lot lines of both modes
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
        ds->addField(QStringLiteral("TotalStockSeleccionado"), db::FieldType::Float, 0,
                     db::FieldKind::Calculated);
        ds->addField(QStringLiteral("Diferencia"), db::FieldType::Float, 0, db::FieldKind::Calculated);
        ds->afterOpen = [this](db::DataSet& d) { formatosLotes(d); };
        // A new row starts with both quantities at 0 rather than null, so the arithmetic and the
        // editors have a number to work on even when only one of the units gets filled in later.
        ds->onNewRecord = [](db::DataSet& d) {
            campo(&d, "CANTIDADPEDIDASTOCK1").setAsFloat(0);
            campo(&d, "CANTIDADPEDIDASTOCK2").setAsFloat(0);
        };
        // Every row shows the same two figures, since they belong to the line and not to the row:
        // with 100 to cover and 60 stored, each row carries 60 and 40. The total comes from the
        // cached totalGuardado_, so calculating a row costs no query.
        ds->onCalcFields = [this](db::DataSet& d) {
            const double total = totalGuardado_;
            campo(&d, "TotalStockSeleccionado").setAsFloat(total);
            campo(&d, "Diferencia").setAsFloat(CantidadACubrir() - total);
        };
        // The check of the row runs just before it is stored and gets the table and line column of
        // its own mode. It can stop the post by throwing; GuardarFilaEnCurso takes an fb::Abort
        // from the post as a row that has gone, not as a failure.
        ds->beforePost = [this, t](db::DataSet& d) {
            ComprobarLoteLineaNuevo(*componentes_.PartesAlmacen, d, t.tabla, t.columna);
        };
        // The stored total changes only when a row is stored, deleted or found changed by another user: read
        // once then, not once per row.
        ds->beforeOpen = [this](db::DataSet&) { totalGuardado_ = TotalStockSeleccionado(); };
        // The order matters: the total is read first, the calculated fields are then worked out
        // from it, and only after that do the footer and the remaining figure get redrawn.
        // Redrawing earlier would show the figures from before the change.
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
    // The grid and its cell editors all share this one source. It starts on the delivery-note rows
    // only to have a dataset; SetDatos points it at the rows of the actual mode, so nothing else
    // has to be bound again.
    dsLotesGrid = m.CrearFuente(QStringLiteral("dsLotesGrid"), tLotesLineaAlbVenta);
    propio(dsLotesGrid);

    // ---- queries
    const auto consulta = [&](const QString& nombre, const QStringList& sql) {
        auto* q = m.Crear<TkxIBQuery>(nombre);
        propio(q);
        q->setSQL(sql);
        return q;
    };
    // Serves three purposes: the photo, the article's code and name in the upper panel, and the
    // DOBLESTOCK flag from which SetDatos decides whether the lots are counted in the second unit.
    qArticuloLogo = consulta(QStringLiteral("qArticuloLogo"),
                             {QStringLiteral("SELECT FOTO, CODIGO, NOMBRE, PRECIOMEDIOCOSTE, DOBLESTOCK"),
                              QStringLiteral("FROM ARTICULOS"),
                              QStringLiteral("WHERE (IDARTICULOS=:CaracteristicaArticulo)")});
    dsArticuloLogo = m.CrearFuente(QStringLiteral("dsArticuloLogo"), qArticuloLogo);
    propio(dsArticuloLogo);
    // A lot may lie in several warehouses, each with its own quantities, so the stock is asked for
    // by lot and warehouse together.
    qLotesAlmacen = consulta(QStringLiteral("qLotesAlmacen"),
                             {QStringLiteral("SELECT CANTIDADSTOCK1, CANTIDADSTOCK2"),
                              QStringLiteral("FROM LOTESALMACEN"),
                              QStringLiteral("WHERE (LOTE = :IdLotes) AND (ALMACEN = :IdAlmacen)")});
    // Holds the text of the statement; kxDBDTPCaducidadLoteCloseUp takes it from here and runs it
    // through the module, which also confirms it. The parameter names must match the ones passed
    // there.
    qActualizarCaducidad =
        consulta(QStringLiteral("qActualizarCaducidad"),
                 {QStringLiteral(" UPDATE LOTES SET"), QStringLiteral("  FECHACADUCIDAD = :FECHACADUCIDAD"),
                  QStringLiteral("WHERE IDLOTES = :OLD_IDLOTES")});
    // These three queries are created without SQL because their table depends on the mode;
    // SumaGuardada and ReescribirLotesAsociados write the statement each time they use them.
    qSeleccionados = m.Crear<TkxIBQuery>(QStringLiteral("qSeleccionados"));
    propio(qSeleccionados);
    qActualizarLineaAlbaran = m.Crear<TkxIBQuery>(QStringLiteral("qActualizarLineaAlbaran"));
    propio(qActualizarLineaAlbaran);
    qTotalSeleccionado = m.Crear<db::IBQuery>(QStringLiteral("qTotalSeleccionado"));
    propio(qTotalSeleccionado);

    // ---- upper panel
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
    // The help key of the dialog and the help button end in the same routine, so both open the
    // same topic.
    onHelp = [this] { kxBoton1Click(); };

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

    LabelLotesSeleccionados = new QLabel(QStringLiteral("  Lotes Seleccionados:"), this);
    LabelLotesSeleccionados->setObjectName(QStringLiteral("LabelLotesSeleccionados"));
    {
        QFont f = LabelLotesSeleccionados->font();
        f.setBold(true);
        LabelLotesSeleccionados->setFont(f);
    }

    // ---- the grid and its cell editors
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
    // The quantity limits need to know what the row held before the user typed, so it is noted on
    // entering the grid and on each change of row. This notes the main unit; the two quantity
    // editors note their own unit again when they are entered.
    kxDBGridLotesAlbaran->onEnter = [this](ui::DataGrid&) { recordarCantidadAnterior(); };
    kxDBGridLotesAlbaran->onRowChanged = [this](ui::DataGrid&) { recordarCantidadAnterior(); };
    // The answer tells the grid whether the cell may be left. Only the two quantity columns are
    // judged, each by its own rule, and the others always let go. Names are compared without
    // regard to case because the dataset may report them in another case than written here.
    kxDBGridLotesAlbaran->onEditorExit = [this](ui::DataGrid&, db::Field& f) {
        if (f.fieldName().compare(QLatin1String("CANTIDADPEDIDASTOCK1"), Qt::CaseInsensitive) == 0)
            return kxDBEditCantidadExit();
        if (f.fieldName().compare(QLatin1String("CANTIDADPEDIDASTOCK2"), Qt::CaseInsensitive) == 0)
            return kxDBEditCantidadStock2Exit();
        return true;
    };
    // Bold marks the column the remaining figure is counted in, which is the second unit under
    // double stock and the first one otherwise.
    kxDBGridLotesAlbaran->onCalcCellColors = [this](ui::DataGrid&, db::Field& f, int, bool, QFont& fuente,
                                                    QColor&, QColor&) {
        if (f.fieldName().compare(columnaPrincipal(), Qt::CaseInsensitive) == 0) fuente.setBold(true);
    };
    // The footer shows the line's stored total under the main quantity column. Old texts are
    // cleared first, so no figure stays behind under another column.
    kxDBGridLotesAlbaran->onUpdateFooter = [this](ui::DataGrid& g) {
        db::DataSet* d = AuxDataSetLotes;
        if (!d || !d->active()) return;
        g.clearFooter();
        g.setFooterCellText(columnaPrincipal(), campo(d, "TotalStockSeleccionado").displayText());
    };

    kxDBEditLookupLotes = new TkxDBEditLookup(this);
    kxDBEditLookupLotes->setObjectName(QStringLiteral("kxDBEditLookupLotes"));
    kxDBEditLookupLotes->setDataBase(m.IBDBRISVANE);
    // The condition on LOTESALMACEN.DISPONIBLE in the WHERE also drops lots with no row in the
    // chosen warehouse, because their joined columns are null; in effect only lots marked
    // available in that warehouse are offered. The columns read in OnConfirmarCambios and those
    // listed by FormShow for the window must stay in this select.
    kxDBEditLookupLotes->setSQL(
        {QStringLiteral("SELECT LOTES.NumeroLote,"), QStringLiteral("LOTES.LOTE_INTERNO,"),
         QStringLiteral("LOTES.FechaCaducidad,"), QStringLiteral("LOTESALMACEN.Disponible,"),
         QStringLiteral("LOTES.IdLotes,"), QStringLiteral("LOTES.PORCENTAJEMERMAENVASADO,"),
         QStringLiteral("LOTESALMACEN.ALMACEN,"), QStringLiteral("LOTESALMACEN.CANTIDADSTOCK1,"),
         QStringLiteral("LOTESALMACEN.CANTIDADSTOCK2,"), QStringLiteral("LOTESALMACEN.ESTANTERIA,"),
         QStringLiteral("ARTICULOS.DIAS_CONSUMO_PREFERENTE_VENTAS"), QStringLiteral("FROM LOTES"),
         QStringLiteral("LEFT OUTER JOIN LOTESALMACEN ON (LOTESALMACEN.LOTE = LOTES.IDLOTES)"),
         QStringLiteral("  AND (LOTESALMACEN.ALMACEN = :ParAlmacen)"),
         QStringLiteral("INNER JOIN ARTICULOS ON (ARTICULOS.IDARTICULOS = LOTES.ARTICULO)"),
         QStringLiteral("WHERE (LOTES.ARTICULO = :CaracteristicaArticulo)"),
         QStringLiteral("  AND (LOTESALMACEN.DISPONIBLE = 1)")});
    kxDBEditLookupLotes->setOpcionesBusqueda({});
    kxDBEditLookupLotes->Ventana_Scan_Grande = true;
    kxDBEditLookupLotes->Control_En_Rejilla = true;
    kxDBEditLookupLotes->Caption_Ventana = QStringLiteral("Lotes");
    // Runs once the user has settled on a lot in the search window. The lot goes to CargarValores,
    // which may still turn it down for lack of stock or because the line already has it.
    kxDBEditLookupLotes->OnConfirmarCambios = [this](TkxDBEditLookup* l) {
        TkxRxMemoryData* r = l->DataSetResultado();
        CargarValores(r->fieldByName(QStringLiteral("IDLOTES")).asInteger(),
                      r->fieldByName(QStringLiteral("FECHACADUCIDAD")).asDateTime(),
                      r->fieldByName(QStringLiteral("NUMEROLOTE")).asString(),
                      r->fieldByName(QStringLiteral("LOTE_INTERNO")).asInteger(),
                      r->fieldByName(QStringLiteral("DIAS_CONSUMO_PREFERENTE_VENTAS")).asInteger());
    };
    kxDBEditCantidad = new TkxDBEdit(this);
    kxDBEditCantidad->setObjectName(QStringLiteral("kxDBEditCantidad"));
    // Notes the row's kilos or pieces in the first unit before typing starts: the limit adds this
    // amount back, and it is what the cell returns to when the typed figure is refused.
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
    // The grid shows these editors over a cell when it is edited, through the links made in
    // FormShow; until then they must not appear loose on the dialog.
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

    // ---- lower panel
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
    // Without this, Qt could make the button the dialog's default, and an Enter meant for moving
    // on through the grid's cells would close the dialog instead.
    BitBtnSalir->setAutoDefault(false);
    // The button leaves through reject, like Escape or the window's close button. Nothing is lost
    // by it: QDialog sends every one of these through done, where the pending row is stored and
    // the totals are compared.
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
    // Each close has its own try, so one failure does not keep the remaining datasets open, and no
    // exception can leave the destructor, which would end the program.
    for (db::DataSet* d :
         std::initializer_list<db::DataSet*>{tLotesLineaAlbVenta, tLotesLineaParteAlmacen, qArticuloLogo,
                                             qLotesAlmacen, qSeleccionados, qTotalSeleccionado})
        try {
            d->close();
        } catch (...) {
        }
}

// ---- what the figures are -----------------------------------------------------------------------------

QString TFormLotesArticuloVenta::columnaPrincipal() const {
    return DobleStockModo() ? QStringLiteral("CANTIDADPEDIDASTOCK2") : QStringLiteral("CANTIDADPEDIDASTOCK1");
}

// Reads the database each time it is called. Code that runs once per row should use totalGuardado_
// instead.
double TFormLotesArticuloVenta::TotalStockSeleccionado() {
    return SumaGuardada(columnaPrincipal());
}

// Adds up one quantity column over the line's stored rows. A row still being typed is not in the
// sum: with 20 and 30 stored, changing the 20 to 25 still gives 50 until the row is posted. The
// limits in medir depend on this. Without a line (IdLinea 0) the answer is 0 and no query runs.
double TFormLotesArticuloVenta::SumaGuardada(const QString& columna) {
    if (IdLinea == 0) return 0;
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;
    qTotalSeleccionado->close();
    qTotalSeleccionado->setSQL(QStringLiteral("SELECT SUM(%1) AS Total FROM %2 WHERE (%3 = :Linea)")
                                   .arg(columna, t.tabla, t.columna));
    qTotalSeleccionado->paramByName(QStringLiteral("Linea")).setAsInteger(IdLinea);
    qTotalSeleccionado->open();
    // A SUM without grouping returns exactly one row even when no lot row matches, so there is no
    // need to test for an empty result before reading it.
    const double total = qTotalSeleccionado->fieldByName(QStringLiteral("Total")).asFloat();
    qTotalSeleccionado->close();
    return total;
}

// What the lots have to add up to. On a delivery note it is Cantidad_Venta, already converted to
// raw material by FormShow; on a warehouse part it is read live from the line, in the second unit
// under double stock. With no line there is nothing to cover and the result is 0.
double TFormLotesArticuloVenta::CantidadACubrir() const {
    if (AuxVieneDeAlbaran) return Cantidad_Venta;
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty()) return 0;
    return campo(AuxDataSet, DobleStock ? "CANTIDADSTOCK2" : "CANTIDADSTOCK1").asFloat();
}

// Positive while something is left to cover, zero when the line is covered. It is negative when
// too much is chosen, and also on a return line not yet covered: -10 to cover with -4 stored
// leaves -6. CargarValores and medir take a negative value as a return.
double TFormLotesArticuloVenta::Diferencia() {
    return CantidadACubrir() - TotalStockSeleccionado();
}

// Names the line column shown in the quantity edit. A delivery note follows the line's own
// DOBLESTOCK, except when MateriaPrimaEnStock2 is on, where the first unit is always used because
// the second one holds the raw material. The line must be open and not empty, as its DOBLESTOCK
// may be read; the callers test that first.
QString TFormLotesArticuloVenta::campoCantidadLinea() const {
    if (AuxVieneDeAlbaran) {
        if (Parametros.MateriaPrimaEnStock2) return QStringLiteral("CANTIDADSTOCK1");
        return campo(AuxDataSet, "DOBLESTOCK").asInteger() == 1 ? QStringLiteral("CANTIDADSTOCK2")
                                                                : QStringLiteral("CANTIDADSTOCK1");
    }
    return DobleStock ? QStringLiteral("CANTIDADSTOCK2") : QStringLiteral("CANTIDADSTOCK1");
}

double TFormLotesArticuloVenta::CantidadLinea() const {
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty()) return 0;
    // The figure the user reads in the edit: its value to the two decimals shown, in any locale.
    return comoSeMuestra(AuxDataSet->fieldByName(campoCantidadLinea()).asFloat());
}

// True when the line sells the very article whose lots are being chosen, as opposed to a product
// made or packed from it. In that case the line's quantity needs no conversion.
bool TFormLotesArticuloVenta::MismoArticulo() const {
    return AuxDataSet && AuxDataSet->active() && !AuxDataSet->isEmpty() &&
           campo(AuxDataSet, "ARTICULO").asInteger() == AuxCaracteristicaArticulo;
}

// Asks for the stock at the moment it is needed rather than trusting the figures in the search
// window, which may have been on screen for a while. The query is closed again so that the next
// call reads afresh.
TFormLotesArticuloVenta::StockLote TFormLotesArticuloVenta::LeerStockLote(int lote) {
    qLotesAlmacen->close();
    qLotesAlmacen->paramByName(QStringLiteral("IdLotes")).setAsInteger(lote);
    qLotesAlmacen->paramByName(QStringLiteral("IdAlmacen")).setAsInteger(AuxAlmacen);
    qLotesAlmacen->open();
    StockLote s{qLotesAlmacen->fieldByName(QStringLiteral("CANTIDADSTOCK1")).asFloat(),
                qLotesAlmacen->fieldByName(QStringLiteral("CANTIDADSTOCK2")).asFloat()};
    qLotesAlmacen->close();
    return s;
}

// Called whenever the current row may have changed, also after a lot has been filled in or
// deleted. With no row the previous quantity is 0, so a figure left over from another row cannot
// widen the limit.
void TFormLotesArticuloVenta::recordarCantidadAnterior() {
    db::DataSet* d = AuxDataSetLotes;
    if (!d || !d->active() || d->isEmpty()) {
        CantidadAnterior = 0;
        return;
    }
    CantidadAnterior = d->fieldByName(columnaPrincipal()).asFloat();
}

// Runs after every open of the lot rows, including the reopening that follows a change of expiry
// date. It needs the company query open to title the quantities with the company's unit names;
// without a company row the fields keep their own labels. The two-decimal mask goes only on the
// delivery-note rows.
void TFormLotesArticuloVenta::formatosLotes(db::DataSet& d) {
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
    // The lot and the line are hidden from the user but must be present, because they are what
    // ties the stored row to its stock and its document. CargarValores fills both.
    campo(&d, "LOTE").required = true;
    db::Field& linea = d.fieldByName(albaran ? kLotesAlbaran.columna : kLotesParte.columna);
    linea.visible = false;
    linea.required = true;
    const db::DataSet* empresa = componentes_.qEmpresas;
    const bool hayEmpresa = empresa && empresa->active() && !empresa->isEmpty();
    const std::pair<const char*, const char*> unidades[] = {{"CANTIDADPEDIDASTOCK1", "NOMBRESTOCK1"},
                                                            {"CANTIDADPEDIDASTOCK2", "NOMBRESTOCK2"}};
    for (const auto& [cantidad, titulo] : unidades) {
        db::Field& f = campo(&d, cantidad);
        if (hayEmpresa) f.setDisplayLabel(campo(empresa, titulo).asString());
        if (albaran) f.displayFormat = kMascara;
    }
    for (const char* c : {"TotalStockSeleccionado", "Diferencia"}) {
        db::Field& f = campo(&d, c);
        f.visible = false;
        if (albaran) f.displayFormat = kMascara;
    }
}

void TFormLotesArticuloVenta::mostrarPendiente() {
    // What is still to cover, also before the first lot: the row's Diferencia, figured for the line itself.
    kxDBEditDiferencia->setText(AuxDataSetLotes && AuxDataSetLotes->active()
                                    ? sysx::FloatMask(kMascara).format(Diferencia())
                                    : QString());
}

// ---- preparing and showing -------------------------------------------------------------------------------

void TFormLotesArticuloVenta::SetDatos(int Almacen, int CaracteristicaArticulo, db::DataSet* DataSet,
                                       bool VieneDeAlbaran) {
    AuxAlmacen = Almacen;
    AuxCaracteristicaArticulo = CaracteristicaArticulo;
    AuxDataSet = DataSet;
    AuxVieneDeAlbaran = VieneDeAlbaran;
    const bool hayLinea = DataSet && DataSet->active() && !DataSet->isEmpty();
    // A first value for the quantity to cover, taken from the line's second unit. It stays as it
    // is when MateriaPrimaEnStock2 is on; otherwise FormShow replaces it with the converted
    // quantity.
    if (VieneDeAlbaran && hayLinea) Cantidad_Venta = campo(DataSet, "CANTIDADSTOCK2").asFloat();

    qArticuloLogo->close();
    qArticuloLogo->paramByName(QStringLiteral("CaracteristicaArticulo")).setAsInteger(CaracteristicaArticulo);
    qArticuloLogo->open();
    const bool dobleArticulo =
        !qArticuloLogo->isEmpty() && campo(qArticuloLogo, "DOBLESTOCK").asInteger() == 1;

    // Each mode keeps its own double-stock flag, and only the one that applies is set from the
    // article here. FormShow reads DobleStockAlbaran again later.
    if (VieneDeAlbaran) {
        IdLinea = hayLinea ? campo(DataSet, "IDLINEASALBARANVENTA").asInteger() : 0;
        DobleStockAlbaran = dobleArticulo;
        AuxDataSetLotes = tLotesLineaAlbVenta;
    } else {
        IdLinea = hayLinea ? campo(DataSet, "IDLINEASPARTEALMACEN").asInteger() : 0;
        DobleStock = dobleArticulo;
        AuxDataSetLotes = tLotesLineaParteAlmacen;
    }
    // The dataset is closed before the parameter is set so that the open really runs with the new
    // line. With IdLinea 0 it opens without a line of its own, and the totals then count as 0.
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

// Fills the panel, works out the quantity to cover and only then binds the grid and its editors.
// It relies on SetDatos having run. The grid is tied to the data late so that its columns, titles
// and figures are right from the first time it is drawn.
void TFormLotesArticuloVenta::FormShow() {
    // The warehouse's code and name.
    {
        auto q = componentes_.Modulo.Consulta(
            {QStringLiteral("Select Codigo, Nombre From Almacenes where IdAlmacenes = :IdAlmacen")});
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
            kxDBEditStockVenta->setDataField(campoCantidadLinea());
            if (Parametros.MateriaPrimaEnStock2) {
                // The line carries the raw material's quantity in its second unit: that is what is covered.
                kxDBEditMateriaPrima->setText(campo(AuxDataSet, "CANTIDADSTOCK2").displayText());
            } else {
                // PesoUnidad is kept in the form because kxDBEditCantidadExit needs it later, to
                // work out the second unit from the first.
                PesoUnidad = campo(AuxDataSet, "PESOUNIDAD").asFloat();
                UnidadesPaquete = campo(AuxDataSet, "UNIDADESPAQUETE").asFloat();
                const double q = CantidadLinea();
                // Converts the line's quantity to raw material. Units per package come first, then
                // the unit weight, and with neither the quantity stands. For a line of 12: with 6
                // units per package it gives 72, with no package units and a weight of 2.5 it
                // gives 30, and with both at zero it stays 12. If the line sells the lots' own
                // article, the 12 is used whatever the other two say.
                const double r = UnidadesPaquete > 0 ? q * UnidadesPaquete
                                 : PesoUnidad <= 0   ? q
                                                     : q * PesoUnidad;
                Cantidad_Venta = MismoArticulo() ? q : comoSeMuestra(r);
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
    // A field that already has a format keeps it. Otherwise it gets the mask, and the field name
    // is then assigned again because the edit was bound before the format existed.
    if (db::Field* f = kxDBEditStockVenta->field(); f && f->displayFormat.isEmpty()) {
        // Shown with the two-decimal mask the figures of this dialog are read with.
        f->displayFormat = kMascara;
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
        // The two names must match the parameters in the search window's SQL. They limit the lots
        // offered to this article and this warehouse.
        db::Params p;
        p.add(QStringLiteral("CaracteristicaArticulo")).setAsInteger(AuxCaracteristicaArticulo);
        p.add(QStringLiteral("ParAlmacen")).setAsInteger(AuxAlmacen);
        kxDBEditLookupLotes->setParametrosSQL(p);
    }
    // Ties each editor to its column, which is what makes the grid use it for the cell. A column
    // that is not in the list set below is simply not shown, so linking the second unit's editor
    // does no harm under single stock.
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("NOMBRELOTE"), kxDBEditLookupLotes);
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("CANTIDADPEDIDASTOCK1"), kxDBEditCantidad);
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("CANTIDADPEDIDASTOCK2"), kxDBEditCantidadStock2);
    kxDBGridLotesAlbaran->setColumnControl(QStringLiteral("FECHA_CONSUMO_PREFERENTE"),
                                           kxDBDTPFechaConsumoPreferente);

    const db::DataSet* empresa = componentes_.qEmpresas;
    const bool hayEmpresa = empresa && empresa->active() && !empresa->isEmpty();
    // Without a company row every option counts as off and the titles are empty, so the dialog
    // still opens, with only the basic columns.
    const auto opcion = [&](const char* c) { return hayEmpresa && campo(empresa, c).asInteger() == 1; };
    const auto titulo = [&](const char* c) { return hayEmpresa ? campo(empresa, c).asString() : QString(); };
    // Each entry holds the column, its width, its title and a last mark, separated by tabs. The
    // mark is T on the columns that come from the lot itself and F on those that have an editor of
    // their own.
    QStringList columnas{QStringLiteral("NOMBRELOTE\t25\tLote\tF")};
    if (opcion("LOTEINTERNO_SN")) columnas << QStringLiteral("LOTE_INTERNO\t20\tLote Interno\tT");
    columnas << QStringLiteral("FECHALOTE\t10\tCaducidad\tT");
    if (opcion("USAR_FECHACONSUMOPREFERENTE"))
        columnas << QStringLiteral("FECHA_CONSUMO_PREFERENTE\t18\tConsumo Preferente\tF");
    columnas << QStringLiteral("CANTIDADPEDIDASTOCK1\t15\t%1\tF").arg(titulo("NOMBRESTOCK1"));
    // The second quantity is shown only under double stock; otherwise the line is covered by its
    // first unit alone and the user need not see the other.
    if (DobleStockModo())
        columnas << QStringLiteral("CANTIDADPEDIDASTOCK2\t15\t%1\tF").arg(titulo("NOMBRESTOCK2"));
    kxDBGridLotesAlbaran->setSelected(columnas);
    campo(AuxDataSetLotes, "FECHALOTE").readOnly = true;

    // What the search window shows, each entry being the field, its width and its title separated
    // by @. The field names must be columns of the SQL given to the lookup in the constructor.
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
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active()) return;
    const StockLote s = LeerStockLote(IdLotes);
    const double Q = CantidadLinea();
    const double D = Diferencia();

    const bool segunda = DobleStockModo();
    // Normally the lot must have stock in the unit that counts. A line that returns goods takes
    // none out, so it may use an empty lot: with -10 to cover, a lot with stock 0 is accepted,
    // while with 10 to cover it is refused.
    const bool aceptado = segunda             ? (s.s2 > 0 || D < 0)
                          : AuxVieneDeAlbaran ? (s.s1 > 0 || D < 0)
                                              : (s.s1 > 0 || Q < 0);
    // Leaves the row without a lot name, both in the field and in the editor. The dataset has to
    // be in edit state before a field can be changed, hence the test first.
    const auto vaciarLote = [this, d] {
        if (!d->isEditing()) d->edit();
        campo(d, "NOMBRELOTE").clear();
        kxDBEditLookupLotes->clear();
    };
    if (!aceptado) {
        vaciarLote();
        kxAvisos().mensaje(QStringLiteral("El Lote seleccionado no se encuentra dispone: Stock =  ") +
                           sysx::shortestText(segunda ? s.s2 : s.s1));
        return;
    }
    if (!d->isEditing()) d->edit();
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;
    int guardados = 0;
    {
        auto q = componentes_.Modulo.Consulta(
            {QStringLiteral("SELECT COUNT(*) AS Contador FROM %1").arg(t.tabla),
             QStringLiteral("WHERE (LOTE = :Lote) AND (%1 = :Linea)").arg(t.columna)});
        q->paramByName(QStringLiteral("Lote")).setAsInteger(IdLotes);
        q->paramByName(QStringLiteral("Linea")).setAsInteger(IdLinea);
        q->open();
        guardados = q->fieldByName(QStringLiteral("Contador")).asInteger();
        q->close();
    }
    // The same lot may appear only once per line. On a new row the user is told and the name is
    // emptied; on a row already stored, choosing a lot the line has ends here with no change to
    // lot or quantities.
    if (guardados > 0) {
        if (d->state() == DataSetState::Insert) {
            vaciarLote();
            kxAvisos().mensaje(QStringLiteral("El Lote Seleccionado ya existe, Seleccione otro."));
        }
        return;
    }
    campo(d, "LOTE").setAsInteger(IdLotes);
    if (AuxVieneDeAlbaran) campo(d, "LOTE_INTERNO").setAsInteger(LoteInterno);
    d->fieldByName(t.columna).setAsInteger(IdLinea);
    // A lot may have no expiry date. The field is then cleared, so that the date of a lot chosen
    // earlier on this row does not stay behind.
    if (FechaCaducidad.isValid())
        campo(d, "FECHALOTE").setAsDateTime(FechaCaducidad);
    else
        campo(d, "FECHALOTE").clear();
    campo(d, "NOMBRELOTE").setAsString(NombreLote);
    // The best-before date counts from today: with 30 days on the article it is today plus 30, and
    // with 0 it is today itself. It is only a first value, which the user can change in the grid
    // when that column is shown.
    const QDateTime ahora = QDateTime::currentDateTime();
    campo(d, "FECHA_CONSUMO_PREFERENTE")
        .setAsDateTime(Dias_Consumo_Preferente_Ventas != 0 ? ahora.addDays(Dias_Consumo_Preferente_Ventas)
                                                           : ahora);
    const CantidadesPropuestas q = CantidadesLote(D, s.s1, s.s2, PiezasPendientes());
    // A unit for which nothing is proposed is left alone, so on a delivery note the unit that does
    // not count keeps the 0 given to the new row.
    if (q.c1) campo(d, "CANTIDADPEDIDASTOCK1").setAsFloat(*q.c1);
    if (q.c2) campo(d, "CANTIDADPEDIDASTOCK2").setAsFloat(*q.c2);
    // Storing at once runs the check before the post and then refreshes the totals, so the
    // remaining figure already includes this lot when the user picks the next one. The quantity is
    // noted afterwards as the new starting point for the limits.
    d->post();
    recordarCantidadAnterior();
}

// Proposes the smaller of what is left and what the lot has: with 40 to cover and 25 in the lot it
// gives 25, leaving 15 for the next one. On a return line the remaining amount is negative and
// therefore always the smaller, so -10 is proposed in full even from an empty lot. A delivery note
// proposes only its main unit; a warehouse part proposes both.
TFormLotesArticuloVenta::CantidadesPropuestas
TFormLotesArticuloVenta::CantidadesLote(double D, double s1, double s2, double piezas) const {
    CantidadesPropuestas q;
    if (AuxVieneDeAlbaran) {
        if (DobleStockModo())
            q.c2 = std::min(D, s2);
        else
            q.c1 = std::min(D, s1);
        return q;
    }
    q.c2 = std::min(D, s2);
    // Each unit takes what is still to cover in that unit: a single-stock line is covered by its first unit
    // (D), a double-stock line keeps its pieces beside its kilos. The line's kilos against a lot's pieces
    // would put a whole lot's pieces on a line of a few.
    q.c1 = std::min(DobleStockModo() ? piezas : D, s1);
    return q;
}

// Pieces still to cover on a double-stock part line: 12 on the line with 5 stored leaves 7. In
// every other case it gives 0, which does no harm because CantidadesLote looks at the pieces only
// for that kind of line.
double TFormLotesArticuloVenta::PiezasPendientes() {
    if (AuxVieneDeAlbaran || !DobleStockModo()) return 0;
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty()) return 0;
    return campo(AuxDataSet, "CANTIDADSTOCK1").asFloat() -
           SumaGuardada(QStringLiteral("CANTIDADPEDIDASTOCK1"));
}

// A new row that has no lot yet is filled in directly; otherwise a row is added at the end for the
// lot. False means that the row in progress could not be stored and the lot was not tried. True
// does not promise that the lot was taken, since CargarValores may have turned it down with a
// message.
bool TFormLotesArticuloVenta::PonerLote(const LoteElegido& lote) {
    // A stored row being edited (its date, say) keeps its lot: what was typed into it is stored first.
    if (db::DataSet* lotes = AuxDataSetLotes; lotes && !FilaNuevaSinLote()) {
        if (!GuardarFilaEnCurso()) return false;
        lotes->last();
        lotes->append();
    }
    CargarValores(lote.IdLotes, lote.FechaCaducidad, lote.NombreLote, lote.LoteInterno,
                  lote.Dias_Consumo_Preferente_Ventas);
    return true;
}

// ---- the quantity editors -------------------------------------------------------------------------------

namespace {

// The figures a typed quantity q is judged by: how far it may go (c + e) and how far it goes (d). A return
// line (remaining below zero) counts in magnitudes and turns a positive quantity negative; on a normal line a
// negative quantity is always too much.
struct Medida {
    double c, e, d;
};

// D is what remains according to the stored rows and A what this row held before, so A is added
// back to get the limit. With 40 left and 20 on the row, up to 60 is allowed and 61 is too much.
// On a return with -10 left and nothing before, a typed 4 becomes -4 and is measured as 4 against
// 10. q is changed in place, so the caller must write it back.
Medida medir(double D, double A, double& q) {
    Medida m{};
    if (D < 0) {
        if (q > 0) q = -q;
        m = {std::fabs(D), std::fabs(A), std::fabs(q)};
    } else {
        m = {D, A, q};
        // Puts the measure just past the limit, so a negative quantity on a normal line fails the
        // comparison: with 10 left and 5 before, -3 is measured as 16 against 15.
        if (q < 0) m.d = m.c + m.e + 1;
        if (m.c == 0 && m.d < 0) m.d = 0;
    }
    return m;
}

bool demasiado(const Medida& m) {
    // Zero is always admitted, so a row can be emptied whatever remains. The small margin absorbs
    // binary rounding: 1.0 less a stored 0.9 leaves 0.09999999999999998, and without the margin a
    // typed 0.1 would be refused although it covers the line exactly.
    return m.d != 0 && m.d > m.c + m.e + 1e-9 * std::max(1.0, m.c + m.e);
}

const QString kTextoDemasiado =
    QStringLiteral("No se puede introducir una cantidad superior ni negativa a la Diferencia");
const QString kTextoSinStock = QStringLiteral("No se encuentra Stock Dispone Suficiente: Stock =  ");

} // namespace

// The quantity just left in field (sign turned on a return line) judged against what remains: false, with the
// message and the previous quantity back, when it is too much and the rule applies (limitar); q is what
// stays.
bool TFormLotesArticuloVenta::cantidadAdmitida(db::Field& cantidad, bool limitar, double& q) {
    const double A = CantidadAnterior;
    q = cantidad.asFloat();
    const double tecleada = q;
    // The remaining quantity is read from the database here, not from the cached total, so the
    // limit takes in what is stored at this moment.
    const Medida m = medir(Diferencia(), A, q);
    // The field is written only when the sign was turned, so a quantity that stays as typed does
    // not touch the row again.
    if (q != tecleada) cantidad.setAsFloat(q);
    if (limitar && demasiado(m)) {
        kxAvisos().mensaje(kTextoDemasiado);
        cantidad.setAsFloat(A);
        return false;
    }
    return true;
}

// Judges the first unit when its cell is left. Too much for the line gives false and so refuses to
// leave the cell. Too much for the lot's stock, checked on delivery notes, puts the previous
// quantity back and lets the user go on, since the row is then in order again. With no current row
// there is nothing to judge.
bool TFormLotesArticuloVenta::kxDBEditCantidadExit() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active() || d->isEmpty()) return true;
    db::Field& cantidad = campo(d, "CANTIDADPEDIDASTOCK1");
    double q = 0;
    if (!cantidadAdmitida(cantidad, !DobleStockAlbaran, q)) return false;
    if (AuxVieneDeAlbaran) {
        const double A = CantidadAnterior;
        const StockLote s = LeerStockLote(campo(d, "LOTE").asInteger());
        const double stock = MismoArticulo() ? s.s1 : DobleStockAlbaran ? s.s2 : s.s1;
        // The row's previous quantity counts as available beside the lot's stock. With 20 on the
        // row and 5 in the lot, 25 is admitted and 26 is not.
        if (A + stock < q) {
            kxAvisos().mensaje(kTextoSinStock + sysx::shortestText(stock));
            cantidad.setAsFloat(A);
            q = A;
        }
        // Under double stock the second unit follows the first by the unit weight: 4 at 2.5 each
        // gives 10. It uses q after any correction above, so both units always describe the same
        // quantity. A weight of 0 leaves the second unit as it was.
        if (DobleStockAlbaran && PesoUnidad != 0) campo(d, "CANTIDADPEDIDASTOCK2").setAsFloat(q * PesoUnidad);
    }
    return true;
}

bool TFormLotesArticuloVenta::kxDBEditCantidadStock2Exit() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active() || d->isEmpty()) return true;
    db::Field& cantidad = campo(d, "CANTIDADPEDIDASTOCK2");
    double q = 0;
    if (!cantidadAdmitida(cantidad, DobleStockModo(), q)) return false;
    const StockLote s = LeerStockLote(campo(d, "LOTE").asInteger());
    if (q > s.s2) {
        kxAvisos().mensaje(kTextoSinStock + sysx::shortestText(s.s2));
        cantidad.setAsFloat(CantidadAnterior);
    }
    return true;
}

// ---- buttons ---------------------------------------------------------------------------------------------

void TFormLotesArticuloVenta::kxBotonBorrarLoteClick() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d) return;
    kxDBGridLotesAlbaran->cancelEdit();
    if (d->state() == DataSetState::Insert) {
        d->cancel();
        return;
    }
    d->remove();
    recordarCantidadAnterior();
}

// Opens the calendar on the lot's present expiry date, or on no date if it has none. Nothing is
// stored here: that happens once the calendar closes, by way of eventFilter.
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
    kxDBDTPCaducidadLote->setGeometry(kxBotonModificar->geometry());
    // The picker has to be visible, because eventFilter ignores a calendar that closes while it is
    // hidden. It takes the button's place and is sent behind it, so only the calendar is seen,
    // opening where the button stands.
    kxDBDTPCaducidadLote->show();
    kxDBDTPCaducidadLote->lower();
    kxDBDTPCaducidadLote->openCalendar();
}

// Stores the date on the lot record itself, not on this row, so it changes for every document that
// uses the lot. The picker is hidden first, which keeps a later Hide event from storing the date
// again.
void TFormLotesArticuloVenta::kxDBDTPCaducidadLoteCloseUp() {
    kxDBDTPCaducidadLote->hide();
    TkxIBDataSet* d = AuxDataSetLotes;
    // Closing the calendar without a date on a lot that had none changes nothing.
    if (!d || !d->active() || d->isEmpty() || kxDBDTPCaducidadLote->isNull()) return;
    // A row still being edited is posted before the dataset is closed below, so what was typed in
    // it is not lost with the reopening.
    if (d->isEditing()) d->post();
    qActualizarCaducidad->close();
    componentes_.Modulo.EjecutarYConfirmar(
        qActualizarCaducidad->sql().split(u'\n'),
        {{QStringLiteral("FECHACADUCIDAD"), QDateTime(kxDBDTPCaducidadLote->date(), QTime(0, 0))},
         {QStringLiteral("OLD_IDLOTES"), campo(d, "LOTE").value()}});
    // The lot is noted while the dataset is still open, because reopening it to show the new date
    // loses the current row; locate then puts the user back on the same one.
    const QVariant lote = campo(d, "LOTE").value();
    d->close();
    d->open();
    d->locate(QStringLiteral("LOTE"), lote);
}

// Watches the calendar's window, on which kxBotonModificarClick installs this filter. The type of
// event is tested first, so the calendar is asked for only on a Hide. The event itself is never
// swallowed and goes on to the base class.
bool TFormLotesArticuloVenta::eventFilter(QObject* watched, QEvent* event) {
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

// The table names are private to this unit; this method and ColumnaLineaLotes hand the ones of the
// current mode to code elsewhere that builds its own SQL on the line's lots.
QString TFormLotesArticuloVenta::TablaLotesLinea() const {
    return (AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte).tabla;
}

QString TFormLotesArticuloVenta::ColumnaLineaLotes() const {
    return (AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte).columna;
}

void TFormLotesArticuloVenta::kxBotonProponerLotesClick() {
    ProponerLotes(*this);
}

// F7 counts only without Shift, Ctrl or Alt; the keypad flag is tolerated because it is not a key
// the user holds down. Setting the key to 0 marks it as used, so it is not handled a second time.
// Everything else goes to the base dialog.
void TFormLotesArticuloVenta::formKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F7 && !(modifiers & ~Qt::KeypadModifier)) {
        key = 0;
        kxBotonProponerLotesClick();
        return;
    }
    ui::DialogBase::formKeyDown(key, modifiers);
}

void TFormLotesArticuloVenta::kxBotonVerLotesAlmacenClick() {
    AbrirVerLotesAlmacen(*this);
}

void TFormLotesArticuloVenta::kxBoton1Click() {
    mostrarAyuda(4);
}

// ---- closing
// -----------------------------------------------------------------------------------------------

bool TFormLotesArticuloVenta::GuardarFilaEnCurso() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active()) return true;
    if (!kxDBGridLotesAlbaran->commitEdit()) return false;
    if (d->isEditing()) {
        try {
            d->post();
        } catch (const fb::Abort&) {
            // A row without a lot has gone; nothing to keep.
        } catch (...) {
            ui::showException(std::current_exception());
            return false;
        }
    }
    return true;
}

// Tells a blank new row from one that already has its lot. PonerLote fills the first kind directly
// instead of adding another row after it.
bool TFormLotesArticuloVenta::FilaNuevaSinLote() const {
    const TkxIBDataSet* d = AuxDataSetLotes;
    return d && d->state() == DataSetState::Insert && d->fieldByName(QStringLiteral("LOTE")).isNull();
}

// Decides whether the dialog may close. If the chosen total differs from the quantity to cover,
// the user may change the line to match, or decline and confirm that they want to leave anyway.
// With 40 to cover and 35 chosen both questions can appear; with nothing chosen neither does, so
// looking at a line without touching it closes straight away.
bool TFormLotesArticuloVenta::FormCloseQuery() {
    TkxIBDataSet* d = AuxDataSetLotes;
    if (!d || !d->active()) return true;
    // What the user typed last counts: the open cell is written and the row stored before the totals are
    // read.
    if (!GuardarFilaEnCurso()) return false;
    bool cerrar = true;
    const double total = TotalStockSeleccionado();
    // Both sides are rounded before they are compared, so a tiny difference left by adding up
    // fractions does not bring up the question.
    const double T = Redondear(total);
    const double C = Redondear(CantidadACubrir());
    if (C != T && T != 0) {
        if (ConfirmarProceso(QStringLiteral("Confirmar Salida"),
                             QStringLiteral("La cantidad a la venta y la seleccionada son diferentes.\n"
                                            "¿Desea modificar el stock a vender?"))) {
            try {
                if (!AuxDataSet->isEditing()) AuxDataSet->edit();
                AuxDataSet
                    ->fieldByName(DobleStockAlbaran ? QStringLiteral("CANTIDADSTOCK2")
                                                    : QStringLiteral("CANTIDADSTOCK1"))
                    .setAsFloat(total);
                AuxDataSet->post();
            } catch (...) {
                // If the line cannot be stored its edit is undone and the dialog stays open, so
                // the user is not left believing that the quantity was changed.
                if (AuxDataSet->isEditing()) AuxDataSet->cancel();
                ui::showException(std::current_exception());
                cerrar = false;
            }
        } else {
            cerrar = ConfirmarProceso(QStringLiteral("Confirmar Salida"),
                                      QStringLiteral("¿Desea Salir de la Ventana de Lotes?"));
        }
    }
    // Runs whatever the answer was, even when the dialog stays open: the lot rows are already
    // stored, and the line's list should match them in either case.
    ReescribirLotesAsociados();
    return cerrar;
}

// Rebuilds the line's list of lot numbers from the stored lot rows instead of keeping it up to
// date with each change. It writes it twice, first through the line dataset so the screen shows
// it, then with a direct UPDATE. Failures are reported but do not stop the dialog from closing,
// except a lost connection, which is passed on to done.
void TFormLotesArticuloVenta::ReescribirLotesAsociados() {
    if (!AuxDataSet || !AuxDataSet->active() || AuxDataSet->isEmpty() || IdLinea == 0) return;
    const TablaLotes& t = AuxVieneDeAlbaran ? kLotesAlbaran : kLotesParte;
    QStringList lotes;
    try {
        qSeleccionados->close();
        qSeleccionados->setSQL(
            {QStringLiteral("SELECT L.NUMEROLOTE, L.OBSERVACIONES, L.FECHACADUCIDAD, L.IDLOTES"),
             QStringLiteral("FROM LOTES L"),
             QStringLiteral("INNER JOIN %1 LL ON (LL.LOTE = L.IDLOTES)").arg(t.tabla),
             QStringLiteral("WHERE (LL.%1 = :ParLinea)").arg(t.columna)});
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
        return;
    }
    // The line on screen shows the list too; if it cannot take it, the stored column below still does.
    if (!lotes.isEmpty()) {
        try {
            if (!AuxDataSet->isEditing()) AuxDataSet->edit();
            campo(AuxDataSet, "LOTESASOCIADOS").setAsString(lotes.join(QStringLiteral(", ")));
            AuxDataSet->post();
        } catch (...) {
            // The edit is undone without a message: the UPDATE below stores the list on its own,
            // and an edit left open would get in the way of later use of the line dataset.
            if (AuxDataSet->isEditing()) AuxDataSet->cancel();
        }
    }
    try {
        qActualizarLineaAlbaran->close();
        // With no lots the column is set to null, which clears the list of lots removed since.
        // Otherwise the text is passed through f_StrBlob, a function the database must have for
        // this statement to run.
        qActualizarLineaAlbaran->setSQL({QStringLiteral("UPDATE %1").arg(t.tablaLinea),
                                         lotes.isEmpty()
                                             ? QStringLiteral("SET LOTESASOCIADOS = NULL")
                                             : QStringLiteral("SET LOTESASOCIADOS = f_StrBlob(:Lotes)"),
                                         QStringLiteral("WHERE (%1 = :Linea)").arg(t.idLinea)});
        std::vector<std::pair<QString, QVariant>> valores{{QStringLiteral("Linea"), IdLinea}};
        // The parameter is added only when the statement contains it, as the version that stores
        // null has no :Lotes.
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

// QDialog brings accept, reject and the closing of the window all through here, so this one check
// covers every way out. Returning without calling the base class is what keeps the dialog open.
void TFormLotesArticuloVenta::done(int r) {
    bool cerrar = true;
    try {
        cerrar = FormCloseQuery();
    } catch (...) {
        ui::showException(std::current_exception());
        // A lost connection ends the run anyway; anything else leaves the user where they were.
        cerrar = false;
    }
    if (!cerrar) return;
    ui::DialogBase::done(r);
}
