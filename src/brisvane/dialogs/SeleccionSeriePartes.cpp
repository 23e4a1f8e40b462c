/*
 * Asks for the series, date, reference and notes of a warehouse document and returns them through
 * the caller's DatosParteMerma, which the dialog holds by reference. The series id is written
 * there as soon as the lookup confirms a series; the other values are copied only once accepting
 * has passed its checks. Rejecting the dialog resets the id, date, reference and notes, so the
 * caller's structure changes on that path too and its earlier contents are not restored.
 */
#include "SeleccionSeriePartes.h"

#include "comun/Parametros.h"
#include "db/DatabaseError.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxFilaBotones.h"
#include "kx/data/kxRxMemoryData.h"
#include "schema/CierreLotesSQL.h"
#include "ui/Colors.h"
#include "ui/Notices.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace {

// The bytes run blue, green, red: 0x800000 is blue 128 with no green and no red. Read as RGB it
// would come out dark red, hence colorFromBGR where it is used.
constexpr unsigned kAzulMarino = 0x800000;

// PARTEALMACEN.REFERENCIAPARTE and NOTASPARTE.
constexpr int kLongitudReferencia = 25;
// QPlainTextEdit has no maximum length of its own, so this limit is checked on accepting, while
// the reference is limited as it is typed.
constexpr int kLongitudNotas = 1024;

// Right-aligned so that each caption ends next to its field; the parent owns the label.
QLabel* etiqueta(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Runs the dialog to its end and returns true only when it was accepted with a series chosen. The
// dialog keeps a reference to datos, which is valid because exec() returns before this function
// does. The parent is the modal window active at the time, or none.
bool SeleccionarSerieParte(DatosParteMerma& datos, ComponentesCierreLotes& componentes) {
    auto dialogo =
        std::make_unique<TFormSeleccionSeriePartes>(datos, componentes, QApplication::activeModalWidget());
    return dialogo->exec() == QDialog::Accepted && datos.IdSerie != 0;
}

TFormSeleccionSeriePartes::TFormSeleccionSeriePartes(DatosParteMerma& datos,
                                                     ComponentesCierreLotes& componentes, QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      datos_(datos) {
    setObjectName(QStringLiteral("FormSeleccionSeriePartes"));
    setWindowTitle(QStringLiteral(" Seleccionar la Serie para los Partes de Almacén"));
    resize(520, 400);

    crearCabecera();
    QGridLayout* campos = crearCampos(componentes.Modulo);
    // Needs the two calls above: it places the title, the help and the field grid in the main
    // layout and chains the tab order through the fields. cargar comes last because it writes into
    // those controls.
    crearPie(campos);
    cargar();
}

// The title and the quick help above the fields.
void TFormSeleccionSeriePartes::crearCabecera() {
    PanelTitulo = new QLabel(QStringLiteral("Parte de Almacén (por Control de Merma)"), this);
    PanelTitulo->setObjectName(QStringLiteral("PanelTitulo"));
    PanelTitulo->setAlignment(Qt::AlignCenter);
    PanelTitulo->setFrameShape(QFrame::StyledPanel);
    PanelTitulo->setMinimumHeight(34);
    {
        QFont f = PanelTitulo->font();
        f.setBold(true);
        // Scaled from the inherited font, so the title follows the application's size: 10 points
        // become 12.
        f.setPointSizeF(f.pointSizeF() * 1.2);
        PanelTitulo->setFont(f);
        QPalette p = PanelTitulo->palette();
        p.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
        PanelTitulo->setPalette(p);
    }

    MemoAyudaRapida = new QPlainTextEdit(this);
    MemoAyudaRapida->setObjectName(QStringLiteral("MemoAyudaRapida"));
    MemoAyudaRapida->setPlainText(
        QStringLiteral("    Seleccionar los Datos siguientes para la creación del Parte de Almacén, \n"
                       "donde se aplicará la salida de Stock por Merma del Artículo seleccionado."));
    MemoAyudaRapida->setReadOnly(true);
    MemoAyudaRapida->setFocusPolicy(Qt::NoFocus);
    MemoAyudaRapida->setFixedHeight(52);
    {
        QPalette p = MemoAyudaRapida->palette();
        // Painting the text background in the window colour makes the read-only help look like
        // part of the dialog, not like a field to fill in.
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        MemoAyudaRapida->setPalette(p);
    }
}

// The series, date, reference and notes, each with its caption.
QGridLayout* TFormSeleccionSeriePartes::crearCampos(const ConexionModulo& modulo) {
    auto* labelSerie = etiqueta(QStringLiteral("&Serie"), this);
    kxDBEditLookupSerie = new TkxDBEditLookup(this);
    kxDBEditLookupSerie->setObjectName(QStringLiteral("kxDBEditLookupSerie"));
    kxDBEditLookupSerie->setDataBase(modulo.IBDBRISVANE);
    kxDBEditLookupSerie->setSQL(SQLSeleccionSeriePartes::buscarSeries);
    kxDBEditLookupSerie->setFormatoCampos(
        {QStringLiteral("CODIGO@4@Código"), QStringLiteral("NOMBRE@35@Nombre")});
    kxDBEditLookupSerie->setOpcionesBusqueda({TOpciones::Filtrar_por_Empresa});
    kxDBEditLookupSerie->setEtiqueta1(labelSerie);
    kxDBEditLookupSerie->setEtiqueta(true);
    kxDBEditLookupSerie->setFixedWidth(110);
    // This is how a series id gets into datos_: the text of the edit alone does not set it.
    kxDBEditLookupSerie->OnConfirmarCambios = [this](TkxDBEditLookup*) {
        kxDBEditLookupSerieConfirmarCambios();
    };
    // The buddy is what makes the ampersand in the caption work: Alt+S moves the focus to the
    // lookup. The other captions are tied to their fields in the same way.
    labelSerie->setBuddy(kxDBEditLookupSerie);

    auto* labelFecha = etiqueta(QStringLiteral("&Fecha y Hora"), this);
    kxDBDateTimePickerFecha = new TkxDBDateTimePicker(this);
    kxDBDateTimePickerFecha->setObjectName(QStringLiteral("kxDBDateTimePickerFecha"));
    // Shows the day only; the time is kept apart in hora_ and joined to the date on accepting.
    kxDBDateTimePickerFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    kxDBDateTimePickerFecha->setFixedWidth(110);
    kxDBDateTimePickerFecha->setEtiqueta1(labelFecha);
    kxDBDateTimePickerFecha->setEtiqueta(true);
    labelFecha->setBuddy(kxDBDateTimePickerFecha);

    auto* labelReferencia = etiqueta(QStringLiteral("&Referencia"), this);
    kxDBEditReferencia = new TkxDBEdit(this);
    kxDBEditReferencia->setObjectName(QStringLiteral("kxDBEditReferencia"));
    kxDBEditReferencia->setMaxLength(kLongitudReferencia);
    kxDBEditReferencia->setEtiqueta1(labelReferencia);
    kxDBEditReferencia->setEtiqueta(true);
    labelReferencia->setBuddy(kxDBEditReferencia);

    auto* labelNotas = etiqueta(QStringLiteral("&Notas"), this);
    // Replaces the vertical centring from etiqueta, since the notes field is several lines high
    // and its caption belongs beside the first one.
    labelNotas->setAlignment(Qt::AlignRight | Qt::AlignTop);
    DBMemoNotasParte = new QPlainTextEdit(this);
    DBMemoNotasParte->setObjectName(QStringLiteral("DBMemoNotasParte"));
    DBMemoNotasParte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on from the notes, as from any other field; Enter starts a new line.
    DBMemoNotasParte->setTabChangesFocus(true);
    labelNotas->setBuddy(DBMemoNotasParte);

    // Created without a parent and returned to the constructor; it gets its owner when crearPie
    // adds it to the main layout.
    auto* datosLayout = new QGridLayout;
    datosLayout->setHorizontalSpacing(10);
    datosLayout->setColumnStretch(1, 1);
    datosLayout->addWidget(labelSerie, 0, 0);
    datosLayout->addWidget(kxDBEditLookupSerie, 0, 1, Qt::AlignLeft);
    datosLayout->addWidget(labelFecha, 1, 0);
    datosLayout->addWidget(kxDBDateTimePickerFecha, 1, 1, Qt::AlignLeft);
    datosLayout->addWidget(labelReferencia, 2, 0);
    datosLayout->addWidget(kxDBEditReferencia, 2, 1);
    datosLayout->addWidget(labelNotas, 3, 0);
    datosLayout->addWidget(DBMemoNotasParte, 3, 1);
    // The notes row takes the spare height, and the other rows keep theirs.
    datosLayout->setRowStretch(3, 1);
    return datosLayout;
}

void TFormSeleccionSeriePartes::crearPie(QGridLayout* campos) {
    const TkxFilaBotones botonera = kxCrearFilaBotones(this, QString(), QStringLiteral("BitBtnAceptar"),
                                                       QStringLiteral("BitBtnCancelar"));
    BitBtnAceptar = botonera.Aceptar;
    BitBtnCancelar = botonera.Cancelar;
    BitBtnAceptar->setToolTip(QStringLiteral("Aplica los cambios."));
    BitBtnCancelar->setToolTip(QStringLiteral("Cancela los cambios."));
    // Goes through BitBtnAceptarClick and not straight to accept(), so that a failed check can
    // keep the dialog open.
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] { BitBtnAceptarClick(); });

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(12, 12, 12, 10);
    todo->addWidget(PanelTitulo);
    todo->addWidget(MemoAyudaRapida);
    todo->addLayout(campos, 1);
    todo->addWidget(linea);
    todo->addLayout(botonera.Fila);

    // Each call places its second control right after its first, so the pairs must follow one
    // another in this order to form a single chain from the series to the cancel button.
    QWidget::setTabOrder(kxDBEditLookupSerie, kxDBDateTimePickerFecha);
    QWidget::setTabOrder(kxDBDateTimePickerFecha, kxDBEditReferencia);
    QWidget::setTabOrder(kxDBEditReferencia, DBMemoNotasParte);
    QWidget::setTabOrder(DBMemoNotasParte, BitBtnAceptar);
    QWidget::setTabOrder(BitBtnAceptar, BitBtnCancelar);
}

// What the document had when the dialog opened, and the time of day it keeps.
void TFormSeleccionSeriePartes::cargar() {
    // Series belong to one company: only those of the run's company are offered.
    kxDBEditLookupSerie->ValorGrupoEmpresas = Parametros.IdEmpresa;
    kxDBEditLookupSerie->setText(datos_.CodigoSerie);
    kxDBEditReferencia->setText(datos_.Referencia);
    DBMemoNotasParte->setPlainText(datos_.Notas);
    // Read once so that the day and the time belong to the same instant; two readings around
    // midnight could differ by a day. The FechaParte the caller passed in is not used: the dialog
    // opens on today.
    const QDateTime ahora = QDateTime::currentDateTime();
    kxDBDateTimePickerFecha->setDate(ahora.date());
    hora_ = ahora.time();
    kxDBEditLookupSerie->setFocus();
}

// Writes the id at once, before the user accepts. That is why cancelling has to set it back to 0.
void TFormSeleccionSeriePartes::kxDBEditLookupSerieConfirmarCambios() {
    datos_.IdSerie = kxDBEditLookupSerie->DataSetResultado()
                         ->fieldByName(QStringLiteral("IDSERIESDOCUMENTOS"))
                         .asInteger();
}

// Checks the series, date, reference and notes in that order and stops at the first one refused,
// with the focus on that field. The text and date go into datos_ only after the last check, so a
// refusal leaves them as they were, although the series id may already have changed.
void TFormSeleccionSeriePartes::BitBtnAceptarClick() {
    // A code typed and accepted without leaving the edit (Alt+A) is taken as if the user had left it. An
    // emptied edit keeps the series confirmed before.
    if (kxDBEditLookupSerie->hasFocus() && !kxDBEditLookupSerie->text().isEmpty() &&
        !kxDBEditLookupSerie->DataSetCargado())
        kxDBEditLookupSerie->ConfirmarValor();
    // Zero means no series, the same value that cancelling leaves. It is tested after
    // ConfirmarValor because that call may have just set it.
    if (datos_.IdSerie == 0) {
        ui::showInformation(QStringLiteral("Debe de Seleccionar obligatoriamente una Serie"));
        kxDBEditLookupSerie->setFocus();
        return;
    }
    // Accepting from the keyboard can leave the focus in the picker, so the typed text is taken
    // first; otherwise the null test and the date stored below could refer to the previous value.
    kxDBDateTimePickerFecha->commitText();
    if (kxDBDateTimePickerFecha->isNull()) {
        ui::showInformation(QStringLiteral("Debe indicar la Fecha del Parte de Almacén"));
        kxDBDateTimePickerFecha->setFocus();
        return;
    }
    try {
        db::checkStorableText(QStringLiteral("Referencia"), kxDBEditReferencia->text());
    } catch (...) {
        // The handler only brings the user back to the refused text; the bare throw passes the
        // same exception on and ends the method before anything is copied.
        kxDBEditReferencia->setFocus();
        kxDBEditReferencia->selectAll();
        throw;
    }
    const QString notas = DBMemoNotasParte->toPlainText();
    try {
        db::checkStorableText(QStringLiteral("Notas"), notas);
    } catch (...) {
        DBMemoNotasParte->setFocus();
        throw;
    }
    // size() counts UTF-16 units, and each line break counts as one: 1024 are accepted, 1025
    // refused. The message gives both the limit and the current length.
    if (notas.size() > kLongitudNotas) {
        ui::showInformation(QStringLiteral("Las Notas no pueden tener más de %1 caracteres (tienen %2).")
                                .arg(kLongitudNotas)
                                .arg(notas.size()));
        DBMemoNotasParte->setFocus();
        return;
    }
    datos_.CodigoSerie = kxDBEditLookupSerie->text();
    datos_.Referencia = kxDBEditReferencia->text();
    // Joins the chosen day to the time the dialog was opened: opened at 10:15 with 3 May chosen,
    // the result is 3 May at 10:15, however long the user took.
    datos_.FechaParte = QDateTime(kxDBDateTimePickerFecha->date(), hora_);
    datos_.Notas = notas;
    accept();
}

// Despite its name it closes nothing; it only resets the caller's data, and reject() calls it.
void TFormSeleccionSeriePartes::BitBtnCancelarClick() {
    datos_.Referencia.clear();
    datos_.FechaParte = QDateTime::currentDateTime();
    datos_.Notas.clear();
    datos_.IdSerie = 0;
}

// Qt sends Esc and the title bar's close box through reject(), so doing the reset here covers
// those exits as well. It runs before the base call, so the data is already reset when exec()
// returns.
void TFormSeleccionSeriePartes::reject() {
    BitBtnCancelarClick();
    ui::DialogBase::reject();
}
