#include "ControlMermas.h"

#include "comun/Ayuda.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBImage.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/controls/kxGlifo.h"
#include "kx/data/kxAvisos.h"
#include "schema/ControlMermasSQL.h"
#include "sys/Number.h"
#include "ui/Colors.h"
#include "ui/DBEdit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace {

// Colours of the suite's palette, as it stores them (0x00BBGGRR).
constexpr unsigned kGranate = 0x000080;
// With blue in the high byte, 0x0000FF is pure red and 0x800000 a dark blue; read as the usual
// RRGGBB they would swap, so they must go through ui::colorFromBGR.
constexpr unsigned kRojo = 0x0000FF;
constexpr unsigned kAzulMarino = 0x800000;

// Waste figures go to the screen as the shortest text of the rounded value, with the user's separator, so
// that they read back exactly when the lot is stored.
QString textoRedondeado(double valor) {
    // Rounding comes before the conversion, so the text holds no more digits than the rounded
    // number, and kxButtonAceptarClick can turn it back into that number.
    return sysx::shortestText(Redondear(valor));
}

QLabel* etiqueta(const QString& nombre, const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QFrame* lineaHorizontal(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Display-only figures keep a readable text instead of the washed-out grey of a disabled edit.
void colorDeshabilitado(QWidget* w, const QColor& color) {
    // Changes only the Disabled colour group, so the edit looks as usual if it is ever enabled.
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, color);
    w->setPalette(p);
}

// The figures a lot can never hold, refused where the user types them: a waste percentage outside 0 to 100,
// negative kilos or racks.
const struct {
    // The lower limit is 0 for each entry and is set in configurarCamposLote; only the upper one
    // varies. The largest double stands for no practical upper limit.
    const char* campo;
    const char* etiqueta;
    double maximo;
} kLimitesLote[] = {{"PORCENTAJEMERMAENVASADO", "% Merma", 100},
                    {"PERCHASFABRICADAS", "Perchas Fabricadas", std::numeric_limits<double>::max()},
                    {"KILOSFABRICADOS", "Kilos Fabricados", std::numeric_limits<double>::max()}};

// Gives the lot's fields their required marks, labels and limits. It hangs on the dataset's
// afterOpen, so it applies again whenever the lot is opened and is in place before the launcher
// puts any value in.
void configurarCamposLote(db::DataSet& t) {
    db::Field& numero = t.fieldByName(QStringLiteral("NUMEROLOTE"));
    numero.required = true;
    numero.setDisplayLabel(QStringLiteral("Lote"));
    // The dialog has no edit for DISPONIBLE or ARTICULO, yet a lot lacking either is still refused
    // by the required-field check on accept.
    t.fieldByName(QStringLiteral("DISPONIBLE")).required = true;
    t.fieldByName(QStringLiteral("ARTICULO")).required = true;
    t.fieldByName(QStringLiteral("FECHAFABRICACION")).setDisplayLabel(QStringLiteral("F. Fabricación"));
    t.fieldByName(QStringLiteral("FECHACADUCIDAD")).setDisplayLabel(QStringLiteral("Fecha Caducidad"));
    for (const auto& l : kLimitesLote) {
        db::Field& f = t.fieldByName(QString::fromLatin1(l.campo));
        f.setDisplayLabel(QString::fromUtf8(l.etiqueta));
        // For the waste percentage this gives the range 0 to 100: 2.5 fits, while 120 or -1 is out
        // of range.
        f.minValue = 0;
        f.maxValue = l.maximo;
    }
}

// The value the lot would store for a field outside its limits (the parameters fill some of them, not the
// user), as the error that names it.
void comprobarLimites(const db::DataSet& t) {
    // Uses the same table that set the limits, so both always cover the same fields. A null value
    // is skipped: an absent figure is not an out-of-range one, and whether it may be absent is
    // left to the required-field check.
    for (const auto& l : kLimitesLote) {
        const db::Field& f = t.fieldByName(QString::fromLatin1(l.campo));
        if (!f.isNull()) f.checkRange(f.asFloat());
    }
}

} // namespace

void CrearComponentesControlMermas(ComponentesControlMermas& p, const ConexionModulo& modulo) {
    p.Modulo = modulo;
    p.tLotes = p.Modulo.Crear<TkxIBDataSet>(QStringLiteral("tLotes"));
    p.tLotes->setSelectSQL(SQLControlMermas::selectLote);
    p.tLotes->modifySQL = SQLControlMermas::modifyLote;
    p.tLotes->insertSQL = SQLControlMermas::insertLote;
    p.tLotes->deleteSQL = SQLControlMermas::deleteLote;
    p.tLotes->generatorField = {QStringLiteral("IDLOTES"), QStringLiteral("GENIDLOTES"), 1,
                                db::GeneratorApplyEvent::OnNewRecord};
    p.tLotes->ControlTransacciones = true;
    p.tLotes->CommitOnPost = true;
    p.tLotes->CommitOnDelete = true;
    p.tLotes->afterOpen = [](db::DataSet& t) { configurarCamposLote(t); };
    p.dsLotes = p.Modulo.CrearFuente(QStringLiteral("dsLotes"), p.tLotes);

    p.qArticuloLogo = p.Modulo.Crear<TkxIBQuery>(QStringLiteral("qArticuloLogo"));
    p.qArticuloLogo->setSQL(SQLControlMermas::articuloLogo);
    p.dsArticuloLogo = p.Modulo.CrearFuente(QStringLiteral("dsArticuloLogo"), p.qArticuloLogo);

    p.Query = p.Modulo.Crear<TkxIBQuery>(QStringLiteral("Query"));
    p.qUpdate = p.Modulo.Crear<TkxIBQuery>(QStringLiteral("qUpdate"));
}

void EjecutarControlMermas(ComponentesControlMermas& p) {
    TkxIBDataSet& lote = *p.tLotes;
    // Whatever happens below, the module's datasets are left closed (and the dialog, declared later, is freed
    // before them).
    const auto cerrar = qScopeGuard([&p] {
        p.Query->close();
        p.tLotes->close();
        p.qArticuloLogo->close();
    });

    lote.close();
    lote.paramByName(QStringLiteral("IDLOTES")).setValue(Parametros.IdLote);
    lote.open();
    const bool existe =
        !lote.isEmpty() && lote.fieldByName(QStringLiteral("IDLOTES")).asInteger() == Parametros.IdLote;
    // Typing into an empty lot would start a new one: a lot that does not exist is shown, never created.
    if (!existe)
        for (int i = 0; i < lote.fieldCount(); ++i)
            lote.field(i).readOnly = true;

    p.qArticuloLogo->close();
    p.qArticuloLogo->paramByName(QStringLiteral("ParArticulo"))
        .setValue(lote.fieldByName(QStringLiteral("ARTICULO")).value());
    p.qArticuloLogo->open();

    auto dialogo = std::make_unique<TFormControlMermas>(p, qobject_cast<QWidget*>(p.Modulo.Dueno));

    p.Query->close();
    p.Query->setSQL(SQLControlMermas::estanteriaLote);
    p.Query->paramByName(QStringLiteral("LOTE")).setValue(Parametros.IdLote);
    p.Query->paramByName(QStringLiteral("ALMACEN")).setValue(Parametros.IdAlmacen);
    p.Query->open();

    dialogo->LoteExiste = existe;
    if (existe) {
        lote.edit();
        lote.fieldByName(QStringLiteral("KILOSFABRICADOS")).setAsFloat(Redondear(Parametros.KilosFabricados));
        lote.fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO"))
            .setAsFloat(Redondear(Parametros.PorcentajeMermaEnvasado));
        lote.fieldByName(QStringLiteral("FECHAFABRICACION")).setAsDateTime(Parametros.FechaInicio);
        lote.fieldByName(QStringLiteral("USUARIOCREACION")).setAsInteger(Parametros.IdUsuario);
    }
    dialogo->MostrarArticulo();

    dialogo->CosteGeneral = Parametros.CosteGeneral;
    // The first figures come from the parameters as received, before the lot's values were rounded.
    dialogo->MostrarMerma(Parametros.KilosFabricados, Parametros.PorcentajeMermaEnvasado);

    const QString estanteria =
        p.Query->isEmpty() ? QString() : p.Query->fieldByName(QStringLiteral("ESTANTERIA")).asString();
    dialogo->MostrarEstanteria(estanteria);
    Parametros.EstanteriaLote = estanteria;

    if (dialogo->exec() == QDialog::Accepted && dialogo->LoteExiste) {
        lote.post();
        if (!Parametros.EstanteriaLote.isEmpty()) {
            p.qUpdate->close();
            p.qUpdate->setSQL(SQLControlMermas::actualizarEstanteria);
            p.qUpdate->paramByName(QStringLiteral("ESTANTERIA")).setValue(Parametros.EstanteriaLote);
            p.qUpdate->paramByName(QStringLiteral("LOTE")).setValue(Parametros.IdLote);
            p.qUpdate->paramByName(QStringLiteral("ALMACEN")).setValue(Parametros.IdAlmacen);
            p.qUpdate->execSQL();
        }
    } else {
        lote.cancel();
    }
}

TFormControlMermas::TFormControlMermas(ComponentesControlMermas& componentes, QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      componentes_(componentes) {
    setObjectName(QStringLiteral("FormControlMermas"));
    setWindowTitle(QStringLiteral(" Inserción de datos para el Control de Mermas"));
    setFixedSize(673, 421);
    // The datasets are the subsystem's (CrearComponentesControlMermas) and outlive the dialog: the window
    // only binds to them.
    crearVentana();
}

// Made in the order the window reads: the photo, the lot, its figures, the foot.
void TFormControlMermas::crearVentana() {
    crearFoto();
    QHBoxLayout* cabecera = crearCabecera();
    QGridLayout* datos = crearDatosLote();
    etiquetarControles();

    auto* derecha = new QVBoxLayout;
    derecha->addLayout(cabecera);
    derecha->addWidget(lineaHorizontal(this));
    derecha->addLayout(datos);
    derecha->addStretch();

    auto* centro = new QHBoxLayout;
    centro->setSpacing(14);
    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(8);
    izquierda->addWidget(PanelFoto);
    izquierda->addWidget(LabelArticulo);
    izquierda->addStretch();
    centro->addLayout(izquierda);
    centro->addLayout(derecha, 1);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(12, 12, 12, 10);
    todo->addLayout(centro, 1);
    crearPie(todo);

    ordenarTabulacion();
    conectarControles();
    kxDBDateTimePicker2->setFocus();
}

// The article's photo, framed, on the left.
void TFormControlMermas::crearFoto() {
    PanelFoto = new QFrame(this);
    PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
    PanelFoto->setFrameShape(QFrame::StyledPanel);
    PanelFoto->setFrameShadow(QFrame::Sunken);
    // Sized for the suite's 4:3 article photos, so that the picture fills its frame.
    PanelFoto->setFixedSize(230, 180);
    kxDBImageFoto = new TkxDBImage(PanelFoto);
    kxDBImageFoto->setObjectName(QStringLiteral("kxDBImageFoto"));
    kxDBImageFoto->setFocusPolicy(Qt::NoFocus);
    kxDBImageFoto->setContextMenuPolicy(Qt::NoContextMenu);
    kxDBImageFoto->setFrameShape(QFrame::Box);
    kxDBImageFoto->setDataSource(componentes_.dsArticuloLogo);
    kxDBImageFoto->setDataField(QStringLiteral("FOTO"));
    auto* foto = new QVBoxLayout(PanelFoto);
    foto->setContentsMargins(4, 4, 4, 4);
    foto->addWidget(kxDBImageFoto);
}

// The lot number, large, heads the data; the article line goes under the photo.
QHBoxLayout* TFormControlMermas::crearCabecera() {
    LabelLote = new QLabel(QStringLiteral("Nº de Lote:"), this);
    LabelLote->setObjectName(QStringLiteral("LabelLote"));
    QFont fl = LabelLote->font();
    fl.setPixelSize(20);
    fl.setBold(true);
    LabelLote->setFont(fl);
    QPalette pl = LabelLote->palette();
    pl.setColor(QPalette::WindowText, ui::colorFromBGR(kGranate));
    LabelLote->setPalette(pl);
    kxDBEditLote = new TkxDBEdit(this);
    kxDBEditLote->setObjectName(QStringLiteral("kxDBEditLote"));
    QFont fe = kxDBEditLote->font();
    fe.setPixelSize(22);
    fe.setBold(true);
    kxDBEditLote->setFont(fe);
    QPalette pe = kxDBEditLote->palette();
    pe.setColor(QPalette::Text, ui::colorFromBGR(kRojo));
    kxDBEditLote->setPalette(pe);
    kxDBEditLote->setMaxLength(25);
    kxDBEditLote->setDataSource(componentes_.dsLotes);
    kxDBEditLote->setDataField(QStringLiteral("NUMEROLOTE"));
    kxDBEditLote->setMinimumHeight(36);
    LabelArticulo = new QLabel(this);
    LabelArticulo->setObjectName(QStringLiteral("LabelArticulo"));
    LabelArticulo->setWordWrap(true);
    LabelArticulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelArticulo->setFixedWidth(230);
    QFont fa = LabelArticulo->font();
    fa.setBold(true);
    LabelArticulo->setFont(fa);

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(LabelLote);
    cabecera->addWidget(kxDBEditLote, 1);
    return cabecera;
}

// One line per figure of the lot, its label on the left.
QGridLayout* TFormControlMermas::crearDatosLote() {
    auto* datos = new QGridLayout;
    datos->setHorizontalSpacing(10);
    datos->setVerticalSpacing(9);
    datos->setColumnStretch(1, 1);
    int fila = 0;
    auto linea = [&](QLabel*& label, const QString& nombre, const QString& texto, QWidget* control) {
        label = etiqueta(nombre, texto, this);
        datos->addWidget(label, fila, 0);
        datos->addWidget(control, fila, 1);
        ++fila;
    };
    auto edit = [&](TkxDBEdit*& e, const QString& nombre, const QString& campo) {
        e = new TkxDBEdit(this);
        e->setObjectName(nombre);
        if (!campo.isEmpty()) {
            e->setDataSource(componentes_.dsLotes);
            e->setDataField(campo);
        }
    };
    auto fecha = [&](TkxDBDateTimePicker*& d, const QString& nombre, const QString& campo) {
        d = new TkxDBDateTimePicker(this);
        d->setObjectName(nombre);
        d->setDisplayFormat(QStringLiteral(" dd/MM/yyyy"));
        d->setDataSource(componentes_.dsLotes);
        d->setDataField(campo);
    };

    fecha(kxDBDateTimePicker2, QStringLiteral("kxDBDateTimePicker2"), QStringLiteral("FECHACADUCIDAD"));
    linea(LabelFechaCaducidad, QStringLiteral("LabelFechaCaducidad"), QStringLiteral("Fecha Caducidad"),
          kxDBDateTimePicker2);
    fecha(kxDBDateTimePicker1, QStringLiteral("kxDBDateTimePicker1"), QStringLiteral("FECHAFABRICACION"));
    linea(LabelFechaFabricacion, QStringLiteral("LabelFechaFabricacion"), QStringLiteral("Fecha Fabricación"),
          kxDBDateTimePicker1);

    edit(kxDBEditKilosFabricados, QStringLiteral("kxDBEditKilosFabricados"),
         QStringLiteral("KILOSFABRICADOS"));
    kxDBEditKilosFabricados->setEnabled(false);
    kxDBEditKilosFabricados->setReadOnly(true);
    QFont fk = kxDBEditKilosFabricados->font();
    fk.setBold(true);
    kxDBEditKilosFabricados->setFont(fk);
    colorDeshabilitado(kxDBEditKilosFabricados, ui::colorFromBGR(kAzulMarino));
    linea(LabelKilosFabricados, QStringLiteral("LabelKilosFabricados"), QStringLiteral("Kilos Fabricados"),
          kxDBEditKilosFabricados);

    edit(kxDBEditPerchas, QStringLiteral("kxDBEditPerchas"), QStringLiteral("PERCHASFABRICADAS"));
    linea(LabelPerchas, QStringLiteral("LabelPerchas"), QStringLiteral("Perchas Fabricadas"),
          kxDBEditPerchas);

    edit(kxDBEditEstanteria, QStringLiteral("kxDBEditEstanteria"), QString());
    // LOTESALMACEN.ESTANTERIA holds 25 characters: a longer shelf could never be stored.
    kxDBEditEstanteria->setMaxLength(25);
    linea(LabelEstanteria, QStringLiteral("LabelEstanteria"), QStringLiteral("Estantería"),
          kxDBEditEstanteria);

    edit(kxDBEditPorMerma, QStringLiteral("kxDBEditPorMerma"), QStringLiteral("PORCENTAJEMERMAENVASADO"));
    linea(LabelPorMerma, QStringLiteral("LabelPorMerma"), QStringLiteral("% Merma"), kxDBEditPorMerma);

    edit(kxDBEditKilosMerma, QStringLiteral("kxDBEditKilosMerma"), QStringLiteral("KILOSMERMAENVASADO"));
    kxDBEditKilosMerma->setEnabled(false);
    kxDBEditKilosMerma->setReadOnly(true);
    linea(LabelKilosMerma, QStringLiteral("LabelKilosMerma"), QStringLiteral("Kilos Merma Envasado"),
          kxDBEditKilosMerma);

    edit(kxDBEditCosteMerma, QStringLiteral("kxDBEditCosteMerma"), QString());
    kxDBEditCosteMerma->setEnabled(false);
    kxDBEditCosteMerma->setReadOnly(true);
    kxDBEditCosteMerma->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linea(LabelCosteMerma, QStringLiteral("LabelCosteMerma"), QStringLiteral("Coste Merma Envasado"),
          kxDBEditCosteMerma);

    for (TkxDBEdit* e : {kxDBEditKilosMerma, kxDBEditCosteMerma})
        colorDeshabilitado(e, palette().color(QPalette::Active, QPalette::Text));
    return datos;
}

// Every edit names itself with its label, which lights up while the edit has the focus.
void TFormControlMermas::etiquetarControles() {
    const std::pair<TkxDBEdit*, QLabel*> etiquetasEdits[] = {{kxDBEditLote, LabelLote},
                                                             {kxDBEditKilosFabricados, LabelKilosFabricados},
                                                             {kxDBEditPerchas, LabelPerchas},
                                                             {kxDBEditEstanteria, LabelEstanteria},
                                                             {kxDBEditPorMerma, LabelPorMerma},
                                                             {kxDBEditKilosMerma, LabelKilosMerma},
                                                             {kxDBEditCosteMerma, LabelCosteMerma}};
    for (const auto& [e, l] : etiquetasEdits) {
        e->setEtiqueta1(l);
        e->setEtiqueta(true);
    }
    for (const auto& [d, l] : {std::pair{kxDBDateTimePicker2, LabelFechaCaducidad},
                               std::pair{kxDBDateTimePicker1, LabelFechaFabricacion}}) {
        d->setEtiqueta1(l);
        d->setEtiqueta(true);
    }
}

// The house foot row under a rule: help, Aceptar, Cancelar.
void TFormControlMermas::crearPie(QVBoxLayout* todo) {
    const TkxFilaBotones botonera =
        kxCrearFilaBotones(this, QStringLiteral("kxBoton1"), QStringLiteral("kxButtonAceptar"),
                           QStringLiteral("kxButtonCancelar"));
    kxBoton1 = botonera.Ayuda;
    kxButtonAceptar = botonera.Aceptar;
    kxButtonCancelar = botonera.Cancelar;
    kxBoton1->onClick = [this] { kxBoton1Click(); };
    connect(kxButtonAceptar, &QPushButton::clicked, this, [this] { kxButtonAceptarClick(); });

    todo->addWidget(lineaHorizontal(this));
    todo->addLayout(botonera.Fila);
}

void TFormControlMermas::ordenarTabulacion() {
    QWidget::setTabOrder(kxDBDateTimePicker2, kxDBDateTimePicker1);
    QWidget::setTabOrder(kxDBDateTimePicker1, kxDBEditKilosFabricados);
    QWidget::setTabOrder(kxDBEditKilosFabricados, kxDBEditPerchas);
    QWidget::setTabOrder(kxDBEditPerchas, kxDBEditEstanteria);
    QWidget::setTabOrder(kxDBEditEstanteria, kxDBEditPorMerma);
    QWidget::setTabOrder(kxDBEditPorMerma, kxDBEditKilosMerma);
    QWidget::setTabOrder(kxDBEditKilosMerma, kxDBEditCosteMerma);
    QWidget::setTabOrder(kxDBEditCosteMerma, kxButtonAceptar);
    QWidget::setTabOrder(kxButtonAceptar, kxButtonCancelar);
    QWidget::setTabOrder(kxButtonCancelar, kxDBEditLote);
}

void TFormControlMermas::conectarControles() {
    kxDBEditPorMerma->onExit = [this] { kxDBEditPorMermaExit(); };
    kxDBEditEstanteria->onExit = [this] { kxDBEditEstanteriaExit(); };
    for (TkxDBEdit* e : {kxDBEditEstanteria, kxDBEditPerchas, kxDBEditLote})
        connect(e, &QLineEdit::textChanged, this, [this] { kxDBEditEstanteriaChange(); });
}

void TFormControlMermas::MostrarEstanteria(const QString& estanteria) {
    // A lot that does not exist has no shelf to change.
    if (!LoteExiste) kxDBEditEstanteria->setReadOnly(true);
    kxDBEditEstanteria->setText(estanteria);
}

// Shows the kilos and the cost lost at a given percentage: with 1200 kilos, a general cost of 800
// and 2.5 %, the kilos are 1200 * 2.5 / 100 = 30 and the cost 800 * 2.5 / 100 = 20. The percentage
// is remembered as it came, unrounded, so that accepting can tell whether these figures are still
// current.
void TFormControlMermas::MostrarMerma(double kilos, double porcentaje) {
    PorcentajeMostrado = porcentaje;
    kxDBEditKilosMerma->setText(textoRedondeado(kilos * porcentaje / 100));
    kxDBEditCosteMerma->setText(textoRedondeado(CosteGeneral * porcentaje / 100));
}

// Puts the article's code and name under the photo, or a red notice when the lot was not found. It
// reads LoteExiste and the open lot, so both must be ready.
void TFormControlMermas::MostrarArticulo() {
    const db::DataSet& lote = *componentes_.tLotes;
    QPalette p = LabelArticulo->palette();
    if (!LoteExiste) {
        LabelArticulo->setText(QStringLiteral("El lote %1 no existe").arg(Parametros.IdLote));
        p.setColor(QPalette::WindowText, ui::colorFromBGR(kRojo));
    } else {
        const QString codigo = lote.fieldByName(QStringLiteral("CODIGO")).asString();
        const QString nombre = lote.fieldByName(QStringLiteral("NOMBRE")).asString();
        // Without a code the name stands alone, with no leading blanks.
        LabelArticulo->setText(codigo.isEmpty() ? nombre : codigo + QStringLiteral("  ") + nombre);
        p.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
    }
    LabelArticulo->setPalette(p);
}

// Recalculates from the lot's fields, not from the text in the edits, so the typed percentage must
// already have reached its field. For a lot that does not exist there is nothing to calculate from
// and the first figures stay.
void TFormControlMermas::kxDBEditPorMermaExit() {
    if (!LoteExiste) return;
    const db::DataSet& lote = *componentes_.tLotes;
    MostrarMerma(lote.fieldByName(QStringLiteral("KILOSFABRICADOS")).asFloat(),
                 lote.fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO")).asFloat());
}

// Keeps the shared shelf value in step with the edit, since the launcher reads it from there after
// the dialog closes. It follows the typing at once, so it holds the last text even if the user
// then cancels.
void TFormControlMermas::kxDBEditEstanteriaChange() {
    Parametros.EstanteriaLote = kxDBEditEstanteria->text();
}

void TFormControlMermas::kxDBEditEstanteriaExit() {
    // Only when the user moves on inside the dialog: a box or Esc taking the focus away is not leaving it.
    if (!isActiveWindow() || !isVisible()) return;
    comprobarEstanteria();
}

// Refuses a shelf text that cannot be stored, putting the user back in the edit with the text
// selected for retyping. The bare throw passes on the same exception with its type intact, which
// matters to the caller that catches db::FieldError.
void TFormControlMermas::comprobarEstanteria() {
    try {
        db::checkStorableText(LabelEstanteria->text(), kxDBEditEstanteria->text());
    } catch (...) {
        kxDBEditEstanteria->setFocus();
        kxDBEditEstanteria->selectAll();
        throw;
    }
}

// Checks everything, brings the waste figures up to date and only then closes as accepted. It does
// not post: the launcher does that when exec returns. An exception leaves before accept, so the
// dialog stays open.
void TFormControlMermas::kxButtonAceptarClick() {
    // Rejecting sends the launcher down its cancel branch, so nothing is written.
    if (!LoteExiste) {
        kxAvisos().mensaje(
            QStringLiteral("Error, el lote %1 no existe en la base de datos. No se ha guardado ningún dato.")
                .arg(Parametros.IdLote));
        reject();
        return;
    }
    db::DataSet& lote = *componentes_.tLotes;
    // Everything the lot would refuse is refused here, with the dialog still open and the user put back in
    // the field (by key or by mouse alike), instead of ending the run when the launcher posts.
    try {
        // Goes first so that text still sitting in a control reaches its field; the checks and the
        // recalculation below read the fields.
        lote.updateRecord();
        comprobarEstanteria();
        lote.checkRequiredFields();
        comprobarLimites(lote);
    } catch (const db::FieldError& e) {
        // The error names its field, which is enough to find the control bound to it; the error is
        // then passed on so that it is still reported.
        ui::focusFieldControl(this, e.fieldName());
        throw;
    }
    // Accepted from the keyboard while still in the percentage edit, the typed percentage has not been left
    // yet: the kilos stored must be those of the percentage stored.
    if (Redondear(PorcentajeMostrado) !=
        lote.fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO")).asFloat())
        kxDBEditPorMermaExit();
    // Taken from the text shown, so the kilos stored are exactly those the user saw. It must
    // follow the recalculation above.
    lote.fieldByName(QStringLiteral("KILOSMERMAENVASADO"))
        .setAsFloat(sysx::toFloat(kxDBEditKilosMerma->text()));
    accept();
}

void TFormControlMermas::kxBoton1Click() {
    MostrarAyuda(TemaAyuda::ControlMermas, *componentes_.Modulo.Servicios);
}

// Opens the help on F1 alone; the keypad flag is ignored, but Shift, Ctrl or Alt with F1 does
// nothing here. The key is passed by reference, and setting it to 0 leaves no key for the caller
// to act on.
void TFormControlMermas::FormKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F1 && !(modifiers & ~Qt::KeypadModifier)) {
        kxBoton1Click();
        key = 0;
    }
}

void TFormControlMermas::formKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    FormKeyDown(key, modifiers);
}
