/*
 * Runs the dialog that either records one packaging run of a lot or closes the lot, working on the
 * lot row that the browser keeps open. AbrirConfirmarCierre builds the dialog, lets Preparar
 * choose the mode from the tag and the lot's closed flag, and then shows it. A run is typed in
 * tLotesEnvasados, posted, made permanent by reopening the history in qLotesEnvasados, and summed
 * into the lot row. A closing writes the final waste and the closed flag on the row, then whether
 * stock is left, and then opens the cost update. Since the row is shared, releerLote refreshes it
 * before decisions are taken, and reject cancels whatever is pending on it.
 */
#include "ConfirmarCierre.h"

#include "ActualizarCostos.h"
#include "comun/Ayuda.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "fb/Error.h"
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/controls/kxGlifo.h"
#include "kx/controls/uUPClickSplitter.h"
#include "schema/CierreLotesSQL.h"
#include "sys/FloatMask.h"
#include "sys/Number.h"
#include "ui/Colors.h"
#include "ui/DBEdit.h"
#include "ui/GroupBox.h"
#include "ui/Notices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

namespace {

// The colour constants are in blue-green-red order, as ui::colorFromBGR takes them, so 0x0000FF is
// red and 0xFF0000 is blue.
constexpr unsigned kRojo = 0x0000FF;
constexpr unsigned kAzul = 0xFF0000;
// Half blue and half green with no red, which gives teal; read in red-green-blue order the same
// number would be olive.
constexpr unsigned kVerdeAzulado = 0x808000;

// Shared by the field formats and the history's footer, so that a column and its sum show the same
// decimals. The question in envasadoPlausible takes its mask from the decimals in Parametros
// instead.
const QString kMascara = QStringLiteral("#,##0.00");

// Formats of the packaging figures, shared by the record being typed and the history.
void formatosEnvasado(db::DataSet& d) {
    for (const char* c : {"PERCHAS", "KILOSPESADOS", "KILOSMERMAENVASADO"})
        d.fieldByName(QString::fromLatin1(c)).displayFormat = kMascara;
    // The figure is already a percentage, not a fraction: 2.5 stands for 2.5%, which is how
    // kxDBEdit4Enter works it out.
    d.fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO")).displayFormat = QStringLiteral("#,##0.00%");
    d.fieldByName(QStringLiteral("FECHAENVASADO")).displayWidth = 18;
    d.fieldByName(QStringLiteral("SECADERO")).displayWidth = 25;
    // The datasets are opened for a single lot through IDLOTE, so the column would repeat the same
    // value on each row.
    d.fieldByName(QStringLiteral("LOTE")).visible = false;
    // Ranges and captions of the four figures. A percentage is bound to 0 to 100, so 120 is out of
    // range, while the quantities have just a very high ceiling.
    const struct {
        const char* campo;
        const char* etiqueta;
        double maximo;
    } limites[] = {{"PERCHAS", "Perchas", 1e12},
                   {"KILOSPESADOS", "Kilos Pesados", 1e12},
                   {"PORCENTAJEMERMAENVASADO", "% Merma", 100},
                   {"KILOSMERMAENVASADO", "Merma", 1e12}};
    for (const auto& l : limites) {
        db::Field& f = d.fieldByName(QString::fromLatin1(l.campo));
        f.setDisplayLabel(QString::fromUtf8(l.etiqueta));
        // Zero is within the range because a new record starts with its figures at 0. That the
        // kilos weighed must exceed 0 is checked apart, in kxButtonConfirmarClick.
        f.minValue = 0;
        f.maxValue = l.maximo;
    }
    d.fieldByName(QStringLiteral("FECHAENVASADO")).setDisplayLabel(QStringLiteral("Fecha Envasado"));
    d.fieldByName(QStringLiteral("SECADERO")).setDisplayLabel(QStringLiteral("Secadero"));
}

QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Takes a control out of the keyboard's path, and makes it read-only when it is a line edit.
// Another kind of control only loses the focus and needs its own read-only call, as the creation
// date gets in crearPanelTitulo.
void soloLectura(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(true);
    w->setFocusPolicy(Qt::NoFocus);
}

// A data edit named nombre in padre, on campo of fuente when it has one (else the dialog fills it itself).
TkxDBEdit* crearEdit(const QString& nombre, db::DataSource* fuente, const QString& campo, QWidget* padre) {
    auto* e = new TkxDBEdit(padre);
    e->setObjectName(nombre);
    if (fuente) {
        e->setDataSource(fuente);
        e->setDataField(campo);
    }
    return e;
}

TkxDBDateTimePicker* crearFecha(const QString& nombre, db::DataSource* fuente, const QString& campo,
                                QWidget* padre) {
    auto* d = new TkxDBDateTimePicker(padre);
    d->setObjectName(nombre);
    // Shows the day alone, although the dates that Preparar proposes for a packaging or a closing
    // carry the time of day too.
    d->setDisplayFormat(QStringLiteral(" dd/MM/yyyy"));
    d->setDataSource(fuente);
    d->setDataField(campo);
    return d;
}

// The caption label of an edit or a date: the one a refused value names.
void nombrar(QWidget* control, QLabel* l) {
    // The label is handed over through methods that each control class declares for itself, hence
    // the two casts. A control of another class still gets the buddy set below.
    if (auto* e = qobject_cast<TkxDBEdit*>(control)) {
        e->setEtiqueta1(l);
        e->setEtiqueta(true);
    } else if (auto* d = qobject_cast<TkxDBDateTimePicker*>(control)) {
        d->setEtiqueta1(l);
        d->setEtiqueta(true);
    }
    // The buddy is what makes the letter marked with & in the caption move the focus to the
    // control.
    l->setBuddy(control);
}

// The number typed in an edit, as the user left it; nothing when it is not a number.
std::optional<double> numeroTecleado(const TkxDBEdit* e) {
    // Reads the text and not the field, because the field keeps its earlier value until the edit
    // stores what was typed.
    return sysx::parseFloat(e->text().trimmed());
}

} // namespace

// Preparar runs before the dialog is shown, so the notice about a lot already closed comes up
// first, and an exception there means that the dialog never opens. The dialog is destroyed on
// return, which closes its datasets. The result of exec is not passed on, so a caller learns what
// changed from the data itself.
void AbrirConfirmarCierre(ComponentesCierreLotes& p, int tag, QWidget* parent) {
    auto dialogo = std::make_unique<TFormConfirmarCierre>(p, parent);
    dialogo->Preparar(tag);
    dialogo->exec();
}

// Keeps a reference to componentes, not a copy, so the caller's components must outlive the
// dialog. No lot is read here: the mode and the texts of the lot come from Preparar, the history
// from FormShow.
TFormConfirmarCierre::TFormConfirmarCierre(ComponentesCierreLotes& componentes, QWidget* parent)
    : ui::DialogBase(parent,
                     Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      componentes_(componentes) {
    setObjectName(QStringLiteral("FormConfirmarCierre"));
    setWindowTitle(QStringLiteral("Confirmar Cierre de Lote"));
    resize(900, 660);
    // The datasets first: the packaging edits and the history are bound to them.
    crearDatos();
    crearVentana();
}

// Creates two datasets over the same SELECT. tLotesEnvasados is editable and holds the run being
// typed; qLotesEnvasados reads the stored runs for the history grid. Keeping them apart lets the
// history be reopened and walked through without moving the record under the edits.
void TFormConfirmarCierre::crearDatos() {
    const ConexionModulo& modulo = componentes_.Modulo;
    tLotesEnvasados = modulo.Crear<TkxIBDataSet>(QStringLiteral("tLotesEnvasados"));
    tLotesEnvasados->setParent(this);
    tLotesEnvasados->setSelectSQL(SQLLotesEnvasados::select.join(u'\n'));
    tLotesEnvasados->insertSQL = SQLLotesEnvasados::insert;
    tLotesEnvasados->modifySQL = SQLLotesEnvasados::modify;
    tLotesEnvasados->deleteSQL = SQLLotesEnvasados::remove;
    // The key comes from the generator when the record is appended, so a run has its identifier
    // before it is posted.
    tLotesEnvasados->generatorField = {QStringLiteral("IDLOTESENVASADOS"),
                                       QStringLiteral("GENIDLOTESENVASADOS"), 1,
                                       db::GeneratorApplyEvent::OnNewRecord};
    tLotesEnvasados->ControlTransacciones = true;
    tLotesEnvasados->CommitOnDelete = true;
    // Posting a run does not commit it by itself. kxButtonConfirmarClick counts on abrirHistorico
    // for that, right after the post.
    tLotesEnvasados->CommitOnPost = false;
    tLotesEnvasados->AvisoCommit = true;
    tLotesEnvasados->ControlAuditoria = true;
    // Formats and required marks are set after each opening, when the fields are there to receive
    // them. The required marks are what checkRequiredFields tests before a run is posted.
    tLotesEnvasados->afterOpen = [](db::DataSet& d) {
        formatosEnvasado(d);
        d.fieldByName(QStringLiteral("LOTE")).required = true;
        d.fieldByName(QStringLiteral("FECHAENVASADO")).required = true;
    };
    // A figure the user never touches is stored as 0 and not as null. For the kilos weighed that 0
    // is also what makes the confirmation refuse an untouched run.
    tLotesEnvasados->onNewRecord = [](db::DataSet& d) {
        for (const char* c : {"PERCHAS", "KILOSPESADOS", "PORCENTAJEMERMAENVASADO", "KILOSMERMAENVASADO"})
            d.fieldByName(QString::fromLatin1(c)).setAsFloat(0);
    };
    dsLotesEnvasados = modulo.CrearFuente(QStringLiteral("dsLotesEnvasados"), tLotesEnvasados);
    dsLotesEnvasados->setParent(this);

    qLotesEnvasados = modulo.Crear<TkxIBQuery>(QStringLiteral("qLotesEnvasados"));
    qLotesEnvasados->setParent(this);
    qLotesEnvasados->setSQL(SQLLotesEnvasados::select);
    qLotesEnvasados->afterOpen = [](db::DataSet& d) { formatosEnvasado(d); };
    dsqLotesEnvasados = modulo.CrearFuente(QStringLiteral("dsqLotesEnvasados"), qLotesEnvasados);
    dsqLotesEnvasados->setParent(this);
}

// The order matters: the groups bind their edits to the sources made in crearDatos, and disponer
// places and chains widgets that must exist by then.
void TFormConfirmarCierre::crearVentana() {
    crearPanelTitulo();
    crearGrupoCierre();
    crearGrupoEnvasado();
    crearPie();
    crearHistorico();
    disponer();
    onHelp = [this] { kxBoton1Click(); };
}

// ---- title panel: what lot this is
void TFormConfirmarCierre::crearPanelTitulo() {
    db::DataSource* lote = componentes_.dsCierresLotes;
    PanelTitulo = new QFrame(this);
    PanelTitulo->setObjectName(QStringLiteral("PanelTitulo"));
    PanelTitulo->setFrameShape(QFrame::StyledPanel);
    auto* titulo = new QGridLayout(PanelTitulo);
    // Bound to no field because it shows two of them, the article's code and name, which Preparar
    // joins with a dash.
    kxDBEditArticulos = crearEdit(QStringLiteral("kxDBEditArticulos"), nullptr, {}, PanelTitulo);
    {
        QFont f = kxDBEditArticulos->font();
        f.setBold(true);
        kxDBEditArticulos->setFont(f);
        QPalette pal = kxDBEditArticulos->palette();
        pal.setColor(QPalette::Text, ui::colorFromBGR(kRojo));
        kxDBEditArticulos->setPalette(pal);
    }
    kxDBEditLote = crearEdit(QStringLiteral("kxDBEditLote"), lote, QStringLiteral("NUMEROLOTE"), PanelTitulo);
    kxDBEditPerchasFabricadas = crearEdit(QStringLiteral("kxDBEditPerchasFabricadas"), lote,
                                          QStringLiteral("PERCHASFABRICADAS"), PanelTitulo);
    kxDBDateTimePickeFechaCreacion = crearFecha(QStringLiteral("kxDBDateTimePickeFechaCreacion"), lote,
                                                QStringLiteral("FECHAFABRICACION"), PanelTitulo);
    // Set here because soloLectura makes nothing but line edits read-only.
    kxDBDateTimePickeFechaCreacion->setReadOnly(true);
    kxDBEditUsuarioCierre = crearEdit(QStringLiteral("kxDBEditUsuarioCierre"), nullptr, {}, PanelTitulo);
    // Not bound to the lot row. Preparar fills it with the stored notes and the closing writes its
    // text back, so notes changed before leaving with Salir are dropped.
    MemoObservaciones = new QPlainTextEdit(PanelTitulo);
    MemoObservaciones->setObjectName(QStringLiteral("MemoObservaciones"));
    // Tab must go on to the closing date instead of inserting a tab character in the notes.
    MemoObservaciones->setTabChangesFocus(true);
    MemoObservaciones->setFixedHeight(48);
    for (QWidget* w :
         {static_cast<QWidget*>(kxDBEditArticulos), static_cast<QWidget*>(kxDBEditLote),
          static_cast<QWidget*>(kxDBEditPerchasFabricadas), static_cast<QWidget*>(kxDBEditUsuarioCierre)})
        soloLectura(w);
    kxDBDateTimePickeFechaCreacion->setFocusPolicy(Qt::NoFocus);
    titulo->addWidget(etiqueta(QStringLiteral("Artículo"), PanelTitulo), 0, 0);
    titulo->addWidget(kxDBEditArticulos, 0, 1, 1, 5);
    titulo->addWidget(etiqueta(QStringLiteral("Lote"), PanelTitulo), 1, 0);
    titulo->addWidget(kxDBEditLote, 1, 1);
    titulo->addWidget(etiqueta(QStringLiteral("Perchas Fabr."), PanelTitulo), 1, 2);
    titulo->addWidget(kxDBEditPerchasFabricadas, 1, 3);
    titulo->addWidget(etiqueta(QStringLiteral("Fecha Creación"), PanelTitulo), 1, 4);
    titulo->addWidget(kxDBDateTimePickeFechaCreacion, 1, 5);
    titulo->addWidget(etiqueta(QStringLiteral("Usuario"), PanelTitulo), 2, 0);
    titulo->addWidget(kxDBEditUsuarioCierre, 2, 1);
    auto* labelObs = etiqueta(QStringLiteral("&Observaciones"), PanelTitulo);
    labelObs->setBuddy(MemoObservaciones);
    titulo->addWidget(labelObs, 3, 0, Qt::AlignRight | Qt::AlignTop);
    titulo->addWidget(MemoObservaciones, 3, 1, 1, 5);
    titulo->setColumnStretch(1, 2);
    titulo->setColumnStretch(3, 1);
    titulo->setColumnStretch(5, 1);
}

// ---- the lot's state and its closing
void TFormConfirmarCierre::crearGrupoCierre() {
    db::DataSource* lote = componentes_.dsCierresLotes;
    GroupBoxCierre = new ui::GroupBox(QStringLiteral(" Estado Lote "), this);
    GroupBoxCierre->setObjectName(QStringLiteral("GroupBoxCierre"));
    auto* cierre = new QGridLayout(GroupBoxCierre);
    LabelFechaCierre = etiqueta(QStringLiteral("Fecha Cierre"), GroupBoxCierre);
    kxDBDateTimePickerFechaCierre = crearFecha(QStringLiteral("kxDBDateTimePickerFechaCierre"), lote,
                                               QStringLiteral("FECHACIERRELOTE"), GroupBoxCierre);
    nombrar(kxDBDateTimePickerFechaCierre, LabelFechaCierre);
    kxDBEditKilosFabricados = crearEdit(QStringLiteral("kxDBEditKilosFabricados"), lote,
                                        QStringLiteral("KILOSFABRICADOS"), GroupBoxCierre);
    LabelKilosVendidos = etiqueta(QStringLiteral("Kilos Vendidos"), GroupBoxCierre);
    // Bound to the kilos sold to begin with; FormShow moves it to the kilos weighed when the
    // parameters ask for them.
    kxDBEditKilosVendidos = crearEdit(QStringLiteral("kxDBEditKilosVendidos"), lote,
                                      QStringLiteral("KilosVendidos"), GroupBoxCierre);
    kxDBEditMermaEnvasado = crearEdit(QStringLiteral("kxDBEditMermaEnvasado"), lote,
                                      QStringLiteral("KILOSMERMAENVASADO"), GroupBoxCierre);
    kxDBEditPorMerma = crearEdit(QStringLiteral("kxDBEditPorMerma"), lote,
                                 QStringLiteral("PORCENTAJEMERMAENVASADO"), GroupBoxCierre);
    // Must come before the loop below, which also locks the two waste edits this call creates.
    crearPanelMermaCierre(lote);
    // These six show stored or calculated figures. The closing date is the one value of this group
    // that the user can type.
    for (TkxDBEdit* e : {kxDBEditKilosFabricados, kxDBEditKilosVendidos, kxDBEditMermaEnvasado,
                         kxDBEditPorMerma, kxDBEditKilosMerma, kxDBEdit2})
        soloLectura(e);
    kxButtonConfirmarLote = new TkxButton(QStringLiteral("&Confirmar Cierre Lote"), GroupBoxCierre);
    kxButtonConfirmarLote->setObjectName(QStringLiteral("kxButtonConfirmarLote"));
    kxButtonConfirmarLote->setGlyph(kxGlifoRecurso(QStringLiteral("ACEPTAR")));
    // In a dialog, Enter would otherwise press an auto-default button, and here Enter in an edit
    // has to move on and not confirm. The other buttons are set likewise.
    kxButtonConfirmarLote->setAutoDefault(false);
    kxButtonConfirmarLote->setMinimumHeight(30);
    connect(kxButtonConfirmarLote, &QPushButton::clicked, this, [this] { kxButtonConfirmarLoteClick(); });
    cierre->addWidget(LabelFechaCierre, 0, 0);
    cierre->addWidget(kxDBDateTimePickerFechaCierre, 0, 1, 1, 3);
    cierre->addWidget(etiqueta(QStringLiteral("Kilos Fabricados"), GroupBoxCierre), 1, 0);
    cierre->addWidget(kxDBEditKilosFabricados, 1, 1, 1, 3);
    cierre->addWidget(LabelKilosVendidos, 2, 0);
    cierre->addWidget(kxDBEditKilosVendidos, 2, 1, 1, 3);
    cierre->addWidget(etiqueta(QStringLiteral("Merma Envasado"), GroupBoxCierre), 3, 0);
    cierre->addWidget(kxDBEditMermaEnvasado, 3, 1);
    cierre->addWidget(etiqueta(QStringLiteral("%"), GroupBoxCierre), 3, 2);
    cierre->addWidget(kxDBEditPorMerma, 3, 3);
    cierre->addWidget(PanelMermaCierre, 4, 0, 1, 4);
    cierre->addWidget(kxButtonConfirmarLote, 5, 0, 1, 4);
    cierre->setColumnStretch(1, 1);
    cierre->setColumnStretch(3, 1);
}

// Builds the strip with the waste the closing would leave, in kilos and as a percentage. Both
// edits show fields of the lot row that kxButtonConfirmarLoteClick copies into the final waste
// fields, so the user sees beforehand what will be stored.
void TFormConfirmarCierre::crearPanelMermaCierre(db::DataSource* lote) {
    PanelMermaCierre = new QFrame(GroupBoxCierre);
    PanelMermaCierre->setObjectName(QStringLiteral("PanelMermaCierre"));
    // Without it a plain child frame does not paint its own background, and the teal set in the
    // palette would not be seen.
    PanelMermaCierre->setAutoFillBackground(true);
    {
        QPalette pal = PanelMermaCierre->palette();
        pal.setColor(QPalette::Window, ui::colorFromBGR(kVerdeAzulado));
        pal.setColor(QPalette::WindowText, Qt::white);
        PanelMermaCierre->setPalette(pal);
    }
    kxDBEditKilosMerma = crearEdit(QStringLiteral("kxDBEditKilosMerma"), lote,
                                   QStringLiteral("StockSinCierre"), PanelMermaCierre);
    kxDBEdit2 =
        crearEdit(QStringLiteral("kxDBEdit2"), lote, QStringLiteral("PorcentajeMerma"), PanelMermaCierre);
    auto* merma = new QHBoxLayout(PanelMermaCierre);
    merma->setContentsMargins(6, 4, 6, 4);
    auto* labelMermaCierre = new QLabel(QStringLiteral("Merma Cierre"), PanelMermaCierre);
    QFont fb = labelMermaCierre->font();
    fb.setBold(true);
    labelMermaCierre->setFont(fb);
    merma->addWidget(labelMermaCierre);
    merma->addWidget(kxDBEditKilosMerma, 1);
    merma->addWidget(new QLabel(QStringLiteral("%"), PanelMermaCierre));
    merma->addWidget(kxDBEdit2, 1);
}

// ---- one packaging run
void TFormConfirmarCierre::crearGrupoEnvasado() {
    GroupBoxEnvasado = new ui::GroupBox(QStringLiteral(" Añadir Envasado "), this);
    GroupBoxEnvasado->setObjectName(QStringLiteral("GroupBoxEnvasado"));
    auto* envasado = new QGridLayout(GroupBoxEnvasado);
    LabelFechaEnvasado = etiqueta(QStringLiteral("Fecha &Envasado"), GroupBoxEnvasado);
    kxDBDateTimePickerFechaEnvasado =
        crearFecha(QStringLiteral("kxDBDateTimePickerFechaEnvasado"), dsLotesEnvasados,
                   QStringLiteral("FECHAENVASADO"), GroupBoxEnvasado);
    nombrar(kxDBDateTimePickerFechaEnvasado, LabelFechaEnvasado);
    envasado->addWidget(LabelFechaEnvasado, 0, 0);
    envasado->addWidget(kxDBDateTimePickerFechaEnvasado, 0, 1);
    // Each entry carries the address of a member pointer, so that the loop both creates the edit
    // and stores it where the other methods look for it.
    const struct {
        TkxDBEdit** edit;
        const char* nombre;
        const char* campo;
        const char* etiqueta;
    } edits[] = {{&kxDBEditPerchas, "kxDBEditPerchas", "PERCHAS", "&Perchas"},
                 {&kxDBEdit1, "kxDBEdit1", "KILOSPESADOS", "&Kilos Pesados"},
                 {&kxDBEdit3, "kxDBEdit3", "PORCENTAJEMERMAENVASADO", "% &Merma"},
                 {&kxDBEdit4, "kxDBEdit4", "KILOSMERMAENVASADO", "Me&rma"},
                 {&kxDBEdit5, "kxDBEdit5", "SECADERO", "Seca&dero"}};
    // Row 0 holds the date, so the five edits take rows 1 to 5 and the counter ends at 6, the row
    // of the button.
    int fila = 1;
    for (const auto& e : edits) {
        *e.edit = crearEdit(QString::fromLatin1(e.nombre), dsLotesEnvasados, QString::fromLatin1(e.campo),
                            GroupBoxEnvasado);
        QLabel* l = etiqueta(QString::fromUtf8(e.etiqueta), GroupBoxEnvasado);
        nombrar(*e.edit, l);
        envasado->addWidget(l, fila, 0);
        envasado->addWidget(*e.edit, fila, 1);
        ++fila;
    }
    // The same 25 characters that formatosEnvasado gives the column as its display width.
    kxDBEdit5->setMaxLength(25);
    // Both confirm buttons answer to Alt+C. They do not clash, because Preparar leaves at most one
    // of the two groups enabled.
    kxButtonConfirmar = new TkxButton(QStringLiteral("&Confirmar Envasado"), GroupBoxEnvasado);
    kxButtonConfirmar->setObjectName(QStringLiteral("kxButtonConfirmar"));
    kxButtonConfirmar->setGlyph(kxGlifoRecurso(QStringLiteral("ACEPTAR")));
    kxButtonConfirmar->setAutoDefault(false);
    kxButtonConfirmar->setMinimumHeight(30);
    connect(kxButtonConfirmar, &QPushButton::clicked, this, [this] { kxButtonConfirmarClick(); });
    envasado->addWidget(kxButtonConfirmar, fila, 0, 1, 2);
    envasado->setColumnStretch(1, 1);
}

// ---- foot: what the closing waste means, help and Salir
void TFormConfirmarCierre::crearPie() {
    // Left empty here: FormShow writes the text, which depends on whether the waste is measured
    // against kilos sold or weighed.
    LabelHelp = new QLabel(this);
    LabelHelp->setObjectName(QStringLiteral("LabelHelp"));
    LabelHelp->setWordWrap(true);
    {
        QPalette pal = LabelHelp->palette();
        pal.setColor(QPalette::WindowText, ui::colorFromBGR(kAzul));
        LabelHelp->setPalette(pal);
    }
    kxBoton1 = kxCrearBotonAyuda(this, QStringLiteral("kxBoton1"));
    kxBoton1->onClick = [this] { kxBoton1Click(); };
    kxButtonCancelar = new TkxButton(QStringLiteral("  &Salir"), this);
    kxButtonCancelar->setObjectName(QStringLiteral("kxButtonCancelar"));
    kxButtonCancelar->setGlyph(kxGlifoRecurso(QStringLiteral("CANCELAR")));
    kxButtonCancelar->setAutoDefault(false);
    kxButtonCancelar->setMinimumSize(110, 30);
    connect(kxButtonCancelar, &QPushButton::clicked, this, [this] { kxButtonCancelarClick(); });
}

// ---- the lot's packaging history, under a splitter that folds it away
void TFormConfirmarCierre::crearHistorico() {
    kxDBGridHistorico = new TkxDBGrid(this);
    kxDBGridHistorico->setObjectName(QStringLiteral("kxDBGridHistorico"));
    kxDBGridHistorico->GuardarColumnas = true;
    kxDBGridHistorico->setReadOnly(true);
    kxDBGridHistorico->setOption(ui::GridOption::Editing, false);
    kxDBGridHistorico->setOption(ui::GridOption::RowSelect);
    kxDBGridHistorico->setOption(ui::GridOption::ShowFooter);
    // The grid shows the query of stored runs, so the run being typed does not appear in it until
    // it is confirmed and the history is reopened.
    kxDBGridHistorico->setDataSource(dsqLotesEnvasados);
    // In each entry the field name, the column width and the caption are separated by tabs, so a
    // caption must not contain one.
    kxDBGridHistorico->setSelected({QStringLiteral("FECHAENVASADO\t18\tFecha Envasado\tT"),
                                    QStringLiteral("PERCHAS\t15\tPerchas\tT"),
                                    QStringLiteral("KILOSPESADOS\t15\tKilos Pesados\tT"),
                                    QStringLiteral("PORCENTAJEMERMAENVASADO\t15\t% Merma\tT"),
                                    QStringLiteral("KILOSMERMAENVASADO\t15\tKilos Merma\tT"),
                                    QStringLiteral("SECADERO\t26\tSecadero\tT")});
    // This hook queries the database, which is why the destructor removes it before anything is
    // closed.
    kxDBGridHistorico->onUpdateFooter = [this](ui::DataGrid&) { kxDBGridHistoricoUpdateFooter(); };
    kxDBGridHistorico->onKeyDown = [this](ui::DataGrid&, int& key, Qt::KeyboardModifiers m) {
        kxDBGridHistoricoKeyDown(key, m);
    };
    kxDBGridHistorico->setFixedHeight(190);
    Splitter = new TUPClickSplitter(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setAlign(alBottom);
    Splitter->setHeight(9);
    Splitter->setMinSize(60);
}

void TFormConfirmarCierre::disponer() {
    // The upper part goes in a widget of its own with all the stretch, so that extra height goes
    // to it while the splitter and the history keep theirs.
    auto* arriba = new QWidget(this);
    auto* superior = new QVBoxLayout(arriba);
    superior->setContentsMargins(10, 10, 10, 4);
    superior->addWidget(PanelTitulo);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(GroupBoxCierre, 1);
    grupos->addWidget(GroupBoxEnvasado, 1);
    superior->addLayout(grupos, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(kxBoton1);
    pie->addWidget(LabelHelp, 1);
    pie->addWidget(kxButtonCancelar);
    superior->addLayout(pie);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(arriba, 1);
    todo->addWidget(Splitter);
    todo->addWidget(kxDBGridHistorico);

    // One chain serves both modes: Tab skips disabled controls, so with the closing group off it
    // goes from the notes to the packaging date, and with the packaging group off from the closing
    // button to Salir.
    QWidget::setTabOrder(MemoObservaciones, kxDBDateTimePickerFechaCierre);
    QWidget::setTabOrder(kxDBDateTimePickerFechaCierre, kxButtonConfirmarLote);
    QWidget::setTabOrder(kxButtonConfirmarLote, kxDBDateTimePickerFechaEnvasado);
    QWidget::setTabOrder(kxDBDateTimePickerFechaEnvasado, kxDBEditPerchas);
    QWidget::setTabOrder(kxDBEditPerchas, kxDBEdit1);
    QWidget::setTabOrder(kxDBEdit1, kxDBEdit3);
    QWidget::setTabOrder(kxDBEdit3, kxDBEdit4);
    QWidget::setTabOrder(kxDBEdit4, kxDBEdit5);
    QWidget::setTabOrder(kxDBEdit5, kxButtonConfirmar);
    QWidget::setTabOrder(kxButtonConfirmar, kxButtonCancelar);
    QWidget::setTabOrder(kxButtonCancelar, kxDBGridHistorico);
}

TFormConfirmarCierre::~TFormConfirmarCierre() {
    // Closing the history must not query the database for its footer (the connection may be gone).
    kxDBGridHistorico->onUpdateFooter = nullptr;
    // The controls go before the datasets they show, which are children of the dialog too.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // With the controls gone, closing the datasets has no widget left to notify. The datasets
    // themselves are destroyed afterwards, as children of the dialog.
    FormClose();
}

// Chooses the mode. A closed lot goes to mostrarCerrado whatever the tag; tag 2 puts the lot row
// in edit with a proposed closing date; another tag appends a new packaging run. It must be called
// once the dialog is built and before it is shown.
void TFormConfirmarCierre::Preparar(int tag) {
    db::DataSet& lote = *componentes_.tCierresLotes;
    // Decide on the lot as it is now: another user may have closed it since the list was read.
    releerLote();
    // Read after releerLote, so the notes, which the closing writes back whole, start from the
    // ones stored now.
    MemoObservaciones->setPlainText(lote.fieldByName(QStringLiteral("OBSERVACIONES")).asString());
    kxDBEditArticulos->setText(lote.fieldByName(QStringLiteral("CODIGO")).asString() + QStringLiteral(" - ") +
                               lote.fieldByName(QStringLiteral("NOMBRE")).asString());
    kxDBEditUsuarioCierre->setText(Parametros.UsuarioBD);

    if (lote.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() != 0) {
        mostrarCerrado();
        return;
    }
    if (tag == 2) {
        lote.edit();
        // Editing reads the row again: a lot closed meanwhile is only shown.
        if (lote.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() != 0) {
            lote.cancel();
            mostrarCerrado();
            return;
        }
        // A proposal that the user can change. It stays pending in the edited row, and reject
        // cancels it if the lot is not closed in the end.
        lote.fieldByName(QStringLiteral("FECHACIERRELOTE")).setAsDateTime(QDateTime::currentDateTime());
        GroupBoxCierre->setEnabled(true);
        GroupBoxEnvasado->setEnabled(false);
        kxButtonConfirmar->setEnabled(false);
        kxDBDateTimePickerFechaCierre->setFocus();
        return;
    }
    // In this mode the lot row is not put in edit. It is edited briefly once the run is stored, so
    // typing a run does not keep a pending change on the lot.
    GroupBoxCierre->setEnabled(false);
    kxButtonConfirmarLote->setEnabled(false);
    GroupBoxEnvasado->setEnabled(true);
    tLotesEnvasados->close();
    tLotesEnvasados->paramByName(QStringLiteral("IDLOTE"))
        .setValue(lote.fieldByName(QStringLiteral("IDLOTES")).value());
    tLotesEnvasados->open();
    tLotesEnvasados->append();
    // The link to the lot is not typed by the user and the field is required, so it has to be
    // filled in right after the append.
    tLotesEnvasados->fieldByName(QStringLiteral("LOTE"))
        .setValue(lote.fieldByName(QStringLiteral("IDLOTES")).value());
    tLotesEnvasados->fieldByName(QStringLiteral("FECHAENVASADO")).setAsDateTime(QDateTime::currentDateTime());
    kxDBDateTimePickerFechaEnvasado->setFocus();
}

// Puts the dialog in its closed state. cerrado_ is what both confirm handlers test first, so
// neither writes even if called; the title panel and the two groups are disabled, and the focus
// goes to the history, which stays enabled for browsing.
void TFormConfirmarCierre::mostrarCerrado() {
    cerrado_ = true;
    soloConsulta_ = true;
    ui::showInformation(QStringLiteral("¡¡ El Lote ya ha sido Cerrado !!"));
    GroupBoxCierre->setEnabled(false);
    GroupBoxEnvasado->setEnabled(false);
    PanelTitulo->setEnabled(false);
    kxDBGridHistorico->setFocus();
}

// Brings the lot row up to date with the database. With no edit in progress it refreshes the
// record. During an edit it cancels and edits again, since editing reads the row anew, and puts
// back the closing date alone; other pending values are dropped. With no row it does nothing.
// Callers check LOTECERRADOSN afterwards when their next step depends on it.
void TFormConfirmarCierre::releerLote() {
    auto& lote = *componentes_.tCierresLotes;
    if (lote.isEmpty()) return;
    if (!lote.isEditing()) {
        lote.refreshRecord();
        return;
    }
    // A closing in progress keeps the date the user gave it.
    const QVariant fechaCierre = lote.fieldByName(QStringLiteral("FECHACIERRELOTE")).value();
    // The date has to be copied before this line, because cancelling throws away everything
    // pending on the row.
    lote.cancel();
    lote.edit();
    lote.fieldByName(QStringLiteral("FECHACIERRELOTE")).setValue(fechaCierre);
}

// Opens the history and fits the texts to the parameters. VerKilosPesados decides which figure is
// set against the kilos manufactured, and the field, its caption and the help text change together
// so that they tell the same.
void TFormConfirmarCierre::FormShow() {
    abrirHistorico();
    const bool pesados = Parametros.VerKilosPesados != 0;
    kxDBEditKilosVendidos->setDataField(pesados ? QStringLiteral("KilosPesados")
                                                : QStringLiteral("KilosVendidos"));
    LabelKilosVendidos->setText(pesados ? QStringLiteral("Kilos Pesados") : QStringLiteral("Kilos Vendidos"));
    LabelHelp->setText(
        (pesados ? QStringLiteral("La Merma de Cierre corresponde a la Diferencia de lo Fabricado y "
                                  "Lo Pesado, ")
                 : QStringLiteral("La Merma de Cierre corresponde a la Diferencia de lo Fabricado y "
                                  "Lo Vendido, ")) +
        u'\n' +
        QStringLiteral("indicando la Merma de Envasado a nivel informativo para posibles "
                       "valoraciones."));
}

// Reads the stored runs of the current lot again. The query is closed first so that the parameter
// takes effect on opening, and the footer is worked out at once from the same lot.
void TFormConfirmarCierre::abrirHistorico() {
    qLotesEnvasados->close();
    qLotesEnvasados->paramByName(QStringLiteral("IDLOTE"))
        .setValue(componentes_.tCierresLotes->fieldByName(QStringLiteral("IDLOTES")).value());
    qLotesEnvasados->open();
    kxDBGridHistoricoUpdateFooter();
}

void TFormConfirmarCierre::FormClose() {
    qLotesEnvasados->close();
    tLotesEnvasados->close();
}

// Stores the typed run and then brings the lot's packaging waste up to date. The checks go first,
// then the post, then the history, whose rows give the sum written on the lot. The dialog closes
// with accept when both parts are done; if the lot is locked it stays open so that the second part
// can be repeated.
void TFormConfirmarCierre::kxButtonConfirmarClick() {
    // In closing mode the packaging dataset was never opened, so there is no run to confirm.
    if (!tLotesEnvasados->active() || cerrado_) return;
    db::DataSet& envasado = *tLotesEnvasados;
    // The record is not in edit when the user confirms again after a lock conflict: the run is
    // already stored, so neither these checks nor the post below are repeated.
    if (envasado.isEditing()) {
        try {
            // Takes the text still in the focused edit into the record. Without it a figure typed
            // just before Alt+C would not be checked or stored.
            envasado.updateRecord();
            envasado.checkRequiredFields();
        } catch (const db::FieldError& e) {
            // The focus goes to the control of the refused field, and the error is thrown on so
            // that the user still reads it.
            ui::focusFieldControl(this, e.fieldName());
            throw;
        }
    }
    if (envasado.fieldByName(QStringLiteral("KILOSPESADOS")).asFloat() <= 0) {
        ui::showInformation(
            QStringLiteral("Para Confirmar un Envasado la Cantidad Pesada debe de ser Superior a 0"));
        kxDBEdit1->setFocus();
        return;
    }
    db::DataSet& lote = *componentes_.tCierresLotes;
    if (!envasadoPlausible()) return;
    // Another user may have closed the lot while this run was typed: a closed lot takes no more packaging.
    releerLote();
    if (lote.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() != 0) {
        envasado.cancel();
        mostrarCerrado();
        return;
    }
    if (envasado.isEditing()) envasado.post();
    // Opening the history commits the run: from here it is stored.
    abrirHistorico();
    // The waste is summed again from all the stored runs instead of adding this one to the lot's
    // old total. Confirming twice therefore gives the same result, and runs stored by other users
    // are included.
    double suma = 0;
    const db::Field& kilos = qLotesEnvasados->fieldByName(QStringLiteral("KILOSMERMAENVASADO"));
    for (qLotesEnvasados->first(); !qLotesEnvasados->eof(); qLotesEnvasados->next())
        suma += kilos.asFloat();
    // Walking through the query moved the grid's row too, so it is left at the top again.
    qLotesEnvasados->first();

    try {
        lote.edit();
        lote.fieldByName(QStringLiteral("KILOSMERMAENVASADO")).setAsFloat(suma);
        const double kf = lote.fieldByName(QStringLiteral("KILOSFABRICADOS")).asFloat();
        // A lot without kilos manufactured has no packaging-waste percentage.
        db::Field& porcentaje = lote.fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO"));
        // For instance, runs with 3 and 2 kilos of waste give a sum of 5; on a lot of 200 kilos
        // manufactured that is 5 * 100 / 200 = 2.5%.
        if (kf != 0)
            porcentaje.setAsFloat(Redondear(suma * 100 / kf));
        else
            porcentaje.clear();
        lote.post();
    } catch (const fb::LockConflict&) {
        // The run is stored; only the lot's totals wait for the other user. Confirming again brings them up
        // to date from every run stored by then.
        if (lote.isEditing()) lote.cancel();
        ui::showWarning(
            QStringLiteral("Otro usuario está modificando este lote en este momento. El envasado se "
                           "ha guardado, pero la merma de envasado del lote no se ha actualizado: "
                           "pulse de nuevo «Confirmar Envasado» en unos instantes."));
        kxButtonConfirmar->setFocus();
        return;
    }
    kxDBGridHistoricoUpdateFooter();
    accept();
}

// Compares the kilos packaged with the kilos manufactured and returns true when the run may be
// stored. With 1000 manufactured, 900 in the history and 150 typed, the total of 1050 brings up
// the question. It reads the history, which must be open, and changes nothing in the run.
bool TFormConfirmarCierre::envasadoPlausible() {
    const db::DataSet& lote = *componentes_.tCierresLotes;
    const double fabricados = lote.fieldByName(QStringLiteral("KILOSFABRICADOS")).asFloat();
    double envasados = tLotesEnvasados->fieldByName(QStringLiteral("KILOSPESADOS")).asFloat();
    const db::Field& pesados = qLotesEnvasados->fieldByName(QStringLiteral("KILOSPESADOS"));
    for (qLotesEnvasados->first(); !qLotesEnvasados->eof(); qLotesEnvasados->next())
        envasados += pesados.asFloat();
    qLotesEnvasados->first();
    // Both sides are rounded first, so that the tiny residue of adding decimals does not bring up
    // the question when the totals are equal. Packaging exactly what was manufactured passes.
    if (Redondear(envasados) <= Redondear(fabricados)) return true;
    // More packaged than the lot made is a typing slip far more often than a fact: asked first, No by
    // default, the run left as typed.
    const sysx::FloatMask mascara(MascaraDecimales(Parametros.Decimales));
    if (ui::askYesNo(QStringLiteral("Con este envasado el lote tendría %1 kilos envasados, más de los %2 "
                                    "fabricados.\n¿Desea guardarlo de todas formas?")
                         .arg(mascara.format(envasados), mascara.format(fabricados)),
                     QStringLiteral("Confirmar"), false))
        return true;
    kxDBEdit1->setFocus();
    return false;
}

// Closes the lot in three steps: the waste, user, notes and closed flag in one post; then whether
// the lot still has stock; then the cost update. Until the first post succeeds nothing is closed,
// and a refusal leaves the dialog ready for another try.
void TFormConfirmarCierre::kxButtonConfirmarLoteClick() {
    if (cerrado_) return;
    db::DataSet& lote = *componentes_.tCierresLotes;
    // Brings a closing date still being typed into the row before the question takes the focus
    // away.
    lote.updateRecord();
    if (!ui::askYesNo(QStringLiteral("Una vez cerrado el Lote no podrá ser modificado, ¿Desea Continuar?")))
        return;
    // Normally the row has been in edit since Preparar. It is not when a refused closing could not
    // be read again, and then the edit starts here, with a closing date if the row has none.
    if (!lote.isEditing()) {
        lote.edit();
        if (lote.fieldByName(QStringLiteral("FECHACIERRELOTE")).isNull())
            lote.fieldByName(QStringLiteral("FECHACIERRELOTE")).setAsDateTime(QDateTime::currentDateTime());
    }
    // Checked last thing before writing, because an edit started just above may have read a row
    // that another user has closed.
    if (lote.fieldByName(QStringLiteral("LOTECERRADOSN")).asInteger() != 0) {
        lote.cancel();
        mostrarCerrado();
        return;
    }
    try {
        // The calculated remainder becomes the stored final waste. It must be set before the
        // percentage below is read, as that one is calculated from the row.
        lote.fieldByName(QStringLiteral("KILOSFINALESMERMA"))
            .setValue(lote.fieldByName(QStringLiteral("StockSinCierre")).value());
        // Setting the final waste recalculated the row: the percentage is the one that follows from it.
        lote.fieldByName(QStringLiteral("PORCENTAJEMERMAFINAL"))
            .setValue(lote.fieldByName(QStringLiteral("PorcentajeMerma")).value());
        lote.fieldByName(QStringLiteral("USUARIOCIERRE")).setAsInteger(Parametros.IdUsuario);
        lote.fieldByName(QStringLiteral("LOTECERRADOSN")).setAsInteger(1);
        // The notes come from the memo, which is not bound to the row, so this is where they reach
        // it.
        lote.fieldByName(QStringLiteral("OBSERVACIONES")).setAsString(MemoObservaciones->toPlainText());
        lote.post();
    } catch (...) {
        // Refused (a character the database cannot hold, another user's change...): nothing is closed. The
        // row goes back to what is stored, keeping the closing date given, so that confirming again closes
        // it; left as it was, it read as closed and the next confirmation closed nothing.
        try {
            releerLote();
        } catch (...) {
            // The refusal rethrown below is what the user must read; a failed re-read must not hide it.
        }
        throw;
    }
    // Set as soon as the closing is posted. If one of the steps below fails, pressing the button
    // again does not close the lot a second time.
    cerrado_ = true;

    // Asks for the lot's quantity in the session's warehouse, to record whether anything is left
    // there.
    const auto disponible = componentes_.Modulo.Consulta(SQLConfirmarCierre::cantidadLoteAlmacen);
    disponible->paramByName(QStringLiteral("ParLote"))
        .setValue(lote.fieldByName(QStringLiteral("IDLOTES")).value());
    disponible->paramByName(QStringLiteral("ParAlmacen")).setValue(Parametros.IdAlmacen);
    disponible->open();
    // No row counts as no stock. The test is for a quantity other than 0, so a negative one, such
    // as -2, also marks the lot as available.
    const bool hay =
        !disponible->isEmpty() && disponible->fieldByName(QStringLiteral("CANTIDAD")).asFloat() != 0;
    disponible->close();
    // A second edit with its own post: the closing is already posted by now and does not depend on
    // this mark.
    lote.edit();
    lote.fieldByName(QStringLiteral("DISPONIBLE")).setAsInteger(hay ? 1 : 0);
    lote.post();

    // The arguments come from the lot row after both posts, so the cost update gets the closing
    // date the user settled on. This dialog is accepted once the cost update returns.
    AbrirActualizarCostos(componentes_, lote.fieldByName(QStringLiteral("ARTICULO")).asInteger(),
                          lote.fieldByName(QStringLiteral("IDLOTES")).asInteger(),
                          lote.fieldByName(QStringLiteral("FECHACIERRELOTE")).asDateTime(),
                          lote.fieldByName(QStringLiteral("FECHAFABRICACION")).asDateTime(),
                          QStringLiteral("   ") + kxDBEditArticulos->text());
    accept();
}

void TFormConfirmarCierre::kxButtonCancelarClick() {
    reject();
}

void TFormConfirmarCierre::reject() {
    // Salir, Esc and the close box alike: nothing pending is left on the lot (no closing date on a lot that
    // was not closed) and a packaging run not confirmed is dropped.
    db::DataSet& lote = *componentes_.tCierresLotes;
    // The row is in the browser's dataset, which outlives this dialog, so an edit left open would
    // remain there.
    if (lote.isEditing()) lote.cancel();
    if (tLotesEnvasados->isEditing()) tLotesEnvasados->cancel();
    ui::DialogBase::reject();
}

// Works out the waste in kilos from the percentage typed: 2.5% of 200 kilos weighed gives 5. A
// text that is not a number, or one not above 0, leaves the kilos as they are.
void TFormConfirmarCierre::kxDBEdit3Enter() {
    if (!tLotesEnvasados->isEditing()) return;
    const std::optional<double> p = numeroTecleado(kxDBEdit3);
    if (!p || *p <= 0) return;
    const double pesados = tLotesEnvasados->fieldByName(QStringLiteral("KILOSPESADOS")).asFloat();
    tLotesEnvasados->fieldByName(QStringLiteral("KILOSMERMAENVASADO")).setAsFloat(pesados * *p / 100);
}

// The inverse of kxDBEdit3Enter: 5 kilos of waste out of 200 weighed give 2.5%. The base is the
// weight of this run, whereas the lot's own percentage is taken over the kilos manufactured. With
// no weight yet it does nothing, which also avoids dividing by 0.
void TFormConfirmarCierre::kxDBEdit4Enter() {
    if (!tLotesEnvasados->isEditing()) return;
    const std::optional<double> k = numeroTecleado(kxDBEdit4);
    const double pesados = tLotesEnvasados->fieldByName(QStringLiteral("KILOSPESADOS")).asFloat();
    if (!k || *k <= 0 || pesados <= 0) return;
    tLotesEnvasados->fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO")).setAsFloat(*k * 100 / pesados);
}

// F8 deletes the history's current run after a question. The deletion goes through a statement by
// identifier, because the history is a query. The key is consumed even when the user answers No,
// so nothing else acts on it.
void TFormConfirmarCierre::kxDBGridHistoricoKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_F8 || (modifiers & ~Qt::KeypadModifier) || qLotesEnvasados->isEmpty()) return;
    key = 0;
    if (!ui::askYesNo(QStringLiteral("¿Deseas Eliminar la Línea Seleccionada?"))) return;
    // Copied after the question and before the deletion, while the query still stands on the
    // chosen row.
    const QVariant id = qLotesEnvasados->fieldByName(QStringLiteral("IDLOTESENVASADOS")).value();
    {
        const auto borrar = componentes_.Modulo.Consulta(SQLConfirmarCierre::borrarEnvasado);
        borrar->paramByName(QStringLiteral("IDLOTEENVASADO")).setValue(id);
        borrar->execSQL();
    }
    abrirHistorico();
    // The database has recomputed the lot's packaging waste: the lot row takes it, so that nothing written
    // from this row later puts the old figures back.
    releerLote();
}

// Writes the lot's sums under the history. The grid calls it when its footer needs updating, and
// abrirHistorico calls it after each reading. With the history closed or no lot there is nothing
// to sum.
void TFormConfirmarCierre::kxDBGridHistoricoUpdateFooter() {
    if (!qLotesEnvasados->active() || componentes_.tCierresLotes->isEmpty()) return;
    // The lot's packaging sums: the main module's query that the browser's rows use too.
    TkxIBQuery& suma = *componentes_.qSumaLotesEnvasados;
    // The query is shared, so it is closed on each way out, exceptions included, and the browser
    // never finds it open on this dialog's lot.
    const auto cerrar = qScopeGuard([&suma] { suma.close(); });
    suma.close();
    suma.paramByName(QStringLiteral("IDLOTE"))
        .setValue(componentes_.tCierresLotes->fieldByName(QStringLiteral("IDLOTES")).value());
    suma.open();
    const sysx::FloatMask mascara(kMascara);
    // The percentage is left out because adding the percentages of several runs means nothing.
    for (const char* c : {"PERCHAS", "KILOSPESADOS", "KILOSMERMAENVASADO"}) {
        const QString campo = QString::fromLatin1(c);
        kxDBGridHistorico->setFooterCellText(campo, mascara.format(suma.fieldByName(campo).asFloat()));
    }
}

void TFormConfirmarCierre::kxBoton1Click() {
    MostrarAyuda(TemaAyuda::ConfirmarCierre, *componentes_.Modulo.Servicios);
}

void TFormConfirmarCierre::formKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is masked out because it just tells where the key is. With Ctrl, Alt or
    // Shift held, the key is left alone.
    if (key == Qt::Key_F1 && !(modifiers & ~Qt::KeypadModifier)) {
        kxBoton1Click();
        key = 0;
        return;
    }
    // Enter in the waste edits works out the other figure from the text as typed, before the edit stores
    // it and moves on.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & ~Qt::KeypadModifier)) {
        // The key is not set to 0 here, so Enter goes on to the edit, which stores its text and
        // moves the focus. Neither calculation moves the focus, so one press runs one of them at
        // most.
        if (focusWidget() == kxDBEdit3) kxDBEdit3Enter();
        if (focusWidget() == kxDBEdit4) kxDBEdit4Enter();
    }
}
