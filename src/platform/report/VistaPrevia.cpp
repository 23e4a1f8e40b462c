/*
 * Shows a report in a window while its pages are still being laid out, and lets the user page,
 * zoom, search, print, save or open another. One document member is the shared state: the page
 * view, the thumbnails and the finder hold pointers to it and must be told after each change.
 * Pages come in through anadirPagina until terminar, and only then do printing, saving and opening
 * become available. Movement goes to the page view first, whose signals return through
 * paginaMostrada and zoomMostrado to refresh fields, status and buttons. Helpers before the window
 * set up the file dialogs and recognise printers that write files.
 */
#include "VistaPrevia.h"

#include "DocumentoGuardado.h"
#include "EscritorPDF.h"
#include "MiniaturasPaginas.h"
#include "VistaPaginas.h"
#include "ui/Notices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace report {

namespace {

// Codes stored as item data in the zoom list beside the real zoom factors. They are negative so
// that they cannot be mistaken for a zoom such as 1.0.
constexpr int kAjustePagina = -1;
constexpr int kAjusteAncho = -2;

// Rounds to a whole percentage: 1.25 gives "125 %" and 0.333 gives "33 %". The list and the status
// panel both use it, so they write the same zoom alike.
QString porcentaje(double zoom) {
    return QStringLiteral("%1 %").arg(qRound(zoom * 100));
}

// The action must already be in the bar, because its button exists only from then on. An action
// shown by another kind of widget, or not in the bar, is left as it is.
void conTexto(QToolBar* barra, QAction* a) {
    if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// The wait cursor for as long as a long job runs, whatever way it ends.
struct CursorEspera {
    // Override cursors stack in Qt, so each one set here needs the matching restore in the
    // destructor. An exception that leaves the scope runs that too.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

namespace {

// The folder of the last save, shared by all the dialogs and kept only while the program runs. It
// sits inside a function so that it is built on first use.
QString& carpetaGuardado() {
    static QString carpeta;
    return carpeta;
}

} // namespace

// Works on a plain QFileDialog as well as on a DialogoFichero, so opening and saving look the
// same. Only saving starts in the remembered folder; opening keeps the dialog's own starting
// place.
void prepararDialogoFichero(QFileDialog& dialogo, QFileDialog::AcceptMode modo) {
    const bool guardar = modo == QFileDialog::AcceptSave;
    if (guardar) dialogo.setDirectory(DialogoFichero::carpetaInicial());
    // The labels below are meant for Qt's own dialog; a native one may ignore them.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(modo);
    // Saving has to accept a name that does not exist yet, while opening requires a file that
    // does.
    dialogo.setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialogo.setLabelText(QFileDialog::Accept, guardar ? QStringLiteral("Guardar") : QStringLiteral("Abrir"));
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialogo.setLabelText(QFileDialog::LookIn,
                         guardar ? QStringLiteral("Guardar en:") : QStringLiteral("Buscar en:"));
}

DialogoFichero::DialogoFichero(QWidget* parent, const QString& titulo, QFileDialog::AcceptMode modo,
                               const QString& filtro)
    : QFileDialog(parent, titulo, QString(), filtro) {
    prepararDialogoFichero(*this, modo);
}

// Runs when the user confirms. Returning without calling the base class leaves the dialog open
// with what was typed; when opening, the name goes straight to the base class.
void DialogoFichero::accept() {
    if (acceptMode() == AcceptSave) {
        const QStringList elegidos = selectedFiles();
        // Only the last part of the path is judged, so a dot or a wildcard in a folder's name does
        // not block the save.
        const QString nombre = elegidos.isEmpty() ? QString() : QFileInfo(elegidos.constFirst()).fileName();
        // Enter on the proposed "*.PDF" would write a file of that name: the dialog waits for a real one.
        if (nombre.isEmpty() || nombre.contains(QLatin1Char('*')) || nombre.contains(QLatin1Char('?')) ||
            nombre.startsWith(QLatin1Char('.')))
            return;
    }
    QFileDialog::accept();
}

// Tries the remembered folder, then the user's documents, then the home folder. Each of the first
// two is checked on disk, since a folder used earlier may have been deleted or its drive removed.
QString DialogoFichero::carpetaInicial() {
    if (!carpetaGuardado().isEmpty() && QFileInfo(carpetaGuardado()).isDir()) return carpetaGuardado();
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documentos.isEmpty() && QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}

void DialogoFichero::olvidarCarpeta() {
    carpetaGuardado().clear();
}

// Takes the path of the file, not of its folder, and keeps the absolute folder, so a later change
// of working directory does not alter it.
void DialogoFichero::recordarCarpeta(const QString& ficheroGuardado) {
    carpetaGuardado() = QFileInfo(ficheroGuardado).absolutePath();
}

// True when a job sent to this printer would end up as a file: by its format, by an output file
// name already set, or by the printer's name. The name test looks for the fragments anywhere and
// in either case, so "Office PDF 2" counts as a file printer.
bool impresoraDeFichero(const QPrinter& impresora) {
    if (impresora.outputFormat() == QPrinter::PdfFormat || !impresora.outputFileName().isEmpty()) return true;
    static const QRegularExpression deFichero(QStringLiteral("pdf|xps|document writer|onenote"),
                                              QRegularExpression::CaseInsensitiveOption);
    return impresora.printerName().contains(deFichero);
}

// The order matters: the actions connect to the page view, the bar places the actions, and
// setDocumento writes into the labels of both bar and status line. Each must exist before the next
// step uses it.
VistaPrevia::VistaPrevia(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      buscador_(&documento_) {
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(QStringLiteral("Vista previa"));
    vista_ = new VistaPaginas(this);
    vista_->setObjectName(QStringLiteral("vistaPaginas"));
    miniaturas_ = new MiniaturasPaginas(this);
    miniaturas_->setObjectName(QStringLiteral("miniaturas"));
    crearAcciones();
    crearBarra();
    crearEstado();

    auto* division = new QSplitter(Qt::Horizontal, this);
    division->addWidget(miniaturas_);
    division->addWidget(vista_);
    division->setStretchFactor(1, 1);
    // The user can fold the thumbnails away by dragging the splitter, but not the pages. Extra
    // width goes to the pages too, by the stretch factor above.
    division->setCollapsible(1, false);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(barra_);
    auto* raya = new QFrame(this);
    raya->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    capas->addWidget(raya);
    capas->addWidget(division, 1);
    capas->addWidget(estado_);

    // The page view is the one source of the current page. A click on a thumbnail only asks the
    // view to move, and the thumbnails learn of the new page through paginaMostrada like
    // everything else.
    connect(vista_, &VistaPaginas::paginaCambiada, this, &VistaPrevia::paginaMostrada);
    connect(vista_, &VistaPaginas::zoomCambiado, this, &VistaPrevia::zoomMostrado);
    connect(miniaturas_, &MiniaturasPaginas::paginaElegida, vista_, &VistaPaginas::irAPagina);

    // Starts with an empty, unfinished report, so the window says it is being prepared and
    // printing and saving stay off until pages arrive and the report ends.
    setDocumento(Documento{}, false);
    // This becomes the size the window takes when the user restores it from the maximized state
    // set below.
    if (const QScreen* s = screen()) resize(s->availableGeometry().size() * 0.85);
    // A page is read best on all the screen there is.
    setWindowState(Qt::WindowMaximized);
    vista_->setFocus();
}

VistaPrevia::~VistaPrevia() = default;

// Builds an action owned by the window, with the first key in its tip: "Buscar siguiente" with F3
// reads "Buscar siguiente (F3)". Further keys work but are not shown, and with no keys the tip is
// the bare text.
QAction* VistaPrevia::accion(const QString& texto, IconoVista icono, const QList<QKeySequence>& teclas) {
    auto* a = new QAction(iconoVista(icono), texto, this);
    a->setShortcuts(teclas);
    a->setToolTip(teclas.isEmpty() ? texto
                                   : QStringLiteral("%1 (%2)").arg(
                                         texto, teclas.first().toString(QKeySequence::NativeText)));
    // On the window too, so the keys work wherever the focus is.
    addAction(a);
    return a;
}

void VistaPrevia::crearAcciones() {
    using K = QKeySequence;
    primera_ = accion(QStringLiteral("Primera página"), IconoVista::Primera,
                      {K(Qt::Key_Home), K(Qt::CTRL | Qt::Key_Home)});
    anterior_ = accion(QStringLiteral("Página anterior"), IconoVista::Anterior, {K(Qt::Key_PageUp)});
    siguiente_ = accion(QStringLiteral("Página siguiente"), IconoVista::Siguiente, {K(Qt::Key_PageDown)});
    ultima_ = accion(QStringLiteral("Última página"), IconoVista::Ultima,
                     {K(Qt::Key_End), K(Qt::CTRL | Qt::Key_End)});
    // Ctrl and the plus key of the main keyboard is Ctrl+= on many layouts.
    acercar_ =
        accion(QStringLiteral("Acercar"), IconoVista::Acercar, {K(K::ZoomIn), K(Qt::CTRL | Qt::Key_Equal)});
    alejar_ = accion(QStringLiteral("Alejar"), IconoVista::Alejar, {K(K::ZoomOut)});
    paginaCompleta_ = accion(QStringLiteral("Página completa"), IconoVista::PaginaCompleta);
    anchoPagina_ = accion(QStringLiteral("Ancho de página"), IconoVista::AnchoPagina);
    tamanoReal_ =
        accion(QStringLiteral("Tamaño real (100 %)"), IconoVista::TamanoReal, {K(Qt::CTRL | Qt::Key_0)});
    buscar_ = accion(QStringLiteral("Buscar"), IconoVista::Buscar, {K(K::Find)});
    buscarAnterior_ =
        accion(QStringLiteral("Buscar anterior"), IconoVista::BuscarAnterior, {K(Qt::SHIFT | Qt::Key_F3)});
    buscarSiguiente_ =
        accion(QStringLiteral("Buscar siguiente"), IconoVista::BuscarSiguiente, {K(Qt::Key_F3)});
    configurar_ = accion(QStringLiteral("Configurar página"), IconoVista::ConfigurarPagina);
    imprimir_ = accion(QStringLiteral("Imprimir"), IconoVista::Imprimir, {K(K::Print)});
    guardar_ = accion(QStringLiteral("Guardar"), IconoVista::Guardar, {K(K::Save)});
    // Built by hand because its icon comes from the widget style and not from the window's own
    // set. It therefore has to repeat what accion does, including addAction for the shortcut.
    abrir_ = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Abrir"), this);
    abrir_->setShortcut(K(K::Open));
    abrir_->setToolTip(
        QStringLiteral("Abrir un informe guardado (%1)").arg(K(K::Open).toString(K::NativeText)));
    addAction(abrir_);
    cerrar_ = accion(QStringLiteral("Cerrar"), IconoVista::Cerrar);

    connect(primera_, &QAction::triggered, this, [this] { irAPagina(0); });
    // No bounds check here or in the next: actualizarAcciones disables the actions at the first
    // and last page, which also stops their shortcuts.
    connect(anterior_, &QAction::triggered, this, [this] { irAPagina(paginaActual() - 1); });
    connect(siguiente_, &QAction::triggered, this, [this] { irAPagina(paginaActual() + 1); });
    connect(ultima_, &QAction::triggered, this, [this] { irAPagina(numeroPaginas() - 1); });
    connect(acercar_, &QAction::triggered, vista_, &VistaPaginas::acercar);
    connect(alejar_, &QAction::triggered, vista_, &VistaPaginas::alejar);
    connect(paginaCompleta_, &QAction::triggered, this,
            [this] { vista_->setAjuste(VistaPaginas::Ajuste::PaginaCompleta); });
    connect(anchoPagina_, &QAction::triggered, this,
            [this] { vista_->setAjuste(VistaPaginas::Ajuste::AnchoPagina); });
    connect(tamanoReal_, &QAction::triggered, this, [this] { vista_->setZoom(1.0); });
    connect(buscarSiguiente_, &QAction::triggered, this, [this] { buscarDesdeCampo(false); });
    connect(buscarAnterior_, &QAction::triggered, this, [this] { buscarDesdeCampo(true); });
    connect(configurar_, &QAction::triggered, this, &VistaPrevia::configurarPagina);
    connect(imprimir_, &QAction::triggered, this, &VistaPrevia::imprimirConDialogo);
    connect(guardar_, &QAction::triggered, this, &VistaPrevia::guardar);
    connect(abrir_, &QAction::triggered, this, &VistaPrevia::abrir);
    connect(cerrar_, &QAction::triggered, this, &VistaPrevia::cerrar);
}

void VistaPrevia::crearBarra() {
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("barraVistaPrevia"));
    barra_->setIconSize(QSize(22, 22));
    barra_->setMovable(false);

    campoPagina_ = new QLineEdit(barra_);
    campoPagina_->setObjectName(QStringLiteral("campoPagina"));
    campoPagina_->setAlignment(Qt::AlignCenter);
    // Room for six digits, as many as the validator below lets in, plus a few pixels for the
    // frame. Six digits also fit an int, so reading the field cannot overflow.
    campoPagina_->setMaximumWidth(campoPagina_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) +
                                  12);
    campoPagina_->setToolTip(QStringLiteral("Página: escriba su número y pulse Intro"));
    // Only digits get in; a number past either end goes to that end.
    campoPagina_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), campoPagina_));
    connect(campoPagina_, &QLineEdit::returnPressed, this, &VistaPrevia::irAPaginaEscrita);
    // Left without Intro: the field shows the page shown again.
    connect(campoPagina_, &QLineEdit::editingFinished, this, &VistaPrevia::actualizarEstadoPaginas);
    totalPaginas_ = new QLabel(barra_);
    totalPaginas_->setObjectName(QStringLiteral("totalPaginas"));
    totalPaginas_->setContentsMargins(4, 0, 4, 0);

    zoom_ = new QComboBox(barra_);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->setToolTip(QStringLiteral("Zoom"));
    zoom_->addItem(QStringLiteral("Página completa"), kAjustePagina);
    zoom_->addItem(QStringLiteral("Ancho de página"), kAjusteAncho);
    // The ladder's factors go in as the very doubles the view uses, so zoomMostrado can find the
    // matching entry by value.
    for (double e : VistaPaginas::escalones())
        zoom_->addItem(porcentaje(e), e);
    zoom_->setFocusPolicy(Qt::ClickFocus);
    // The activated signal comes only from the user's choice. When zoomMostrado sets the index
    // from code, this does not run, so the list and the view do not call each other in circles.
    connect(zoom_, &QComboBox::activated, this, [this](int i) {
        const double v = zoom_->itemData(i).toDouble();
        if (v == kAjustePagina)
            vista_->setAjuste(VistaPaginas::Ajuste::PaginaCompleta);
        else if (v == kAjusteAncho)
            vista_->setAjuste(VistaPaginas::Ajuste::AnchoPagina);
        else
            vista_->setZoom(v);
        // Gives the keyboard back to the pages, so the arrow keys scroll them instead of changing
        // the zoom entry.
        vista_->setFocus();
    });

    campoBuscar_ = new QLineEdit(barra_);
    campoBuscar_->setObjectName(QStringLiteral("campoBuscar"));
    campoBuscar_->setPlaceholderText(QStringLiteral("Buscar texto"));
    campoBuscar_->setClearButtonEnabled(true);
    campoBuscar_->addAction(iconoVista(IconoVista::Buscar), QLineEdit::LeadingPosition);
    campoBuscar_->setMaximumWidth(220);
    campoBuscar_->setToolTip(QStringLiteral("Buscar texto (%1); Intro o F3 busca el siguiente")
                                 .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    connect(campoBuscar_, &QLineEdit::returnPressed, this, [this] { buscarDesdeCampo(false); });
    // textEdited is sent for typing and not for setText, so when buscar fills the field itself the
    // search it is starting is not wiped.
    connect(campoBuscar_, &QLineEdit::textEdited, this, &VistaPrevia::consultaEditada);
    connect(buscar_, &QAction::triggered, this, [this] {
        campoBuscar_->setFocus(Qt::ShortcutFocusReason);
        campoBuscar_->selectAll();
    });
    cuentaAciertos_ = new QLabel(barra_);
    cuentaAciertos_->setObjectName(QStringLiteral("cuentaAciertos"));
    cuentaAciertos_->setContentsMargins(4, 0, 4, 0);

    barra_->addAction(primera_);
    barra_->addAction(anterior_);
    barra_->addWidget(campoPagina_);
    barra_->addWidget(totalPaginas_);
    barra_->addAction(siguiente_);
    barra_->addAction(ultima_);
    barra_->addSeparator();
    barra_->addAction(alejar_);
    barra_->addWidget(zoom_);
    barra_->addAction(acercar_);
    barra_->addAction(paginaCompleta_);
    barra_->addAction(anchoPagina_);
    barra_->addAction(tamanoReal_);
    barra_->addSeparator();
    barra_->addWidget(campoBuscar_);
    barra_->addAction(buscarAnterior_);
    barra_->addAction(buscarSiguiente_);
    barra_->addWidget(cuentaAciertos_);
    barra_->addSeparator();
    barra_->addAction(abrir_);
    barra_->addAction(configurar_);
    barra_->addAction(imprimir_);
    barra_->addAction(guardar_);
    // Kept because anadirAccion inserts the caller's buttons before this separator, which leaves
    // Cerrar last and on its own.
    antesDeCerrar_ = barra_->addSeparator();
    barra_->addAction(cerrar_);
    for (QAction* a : {imprimir_, guardar_, cerrar_})
        conTexto(barra_, a);
}

// Three panels: 0 for the page, 1 for the zoom and 2 for messages. The first two reserve the width
// of a long text so that they do not jump as numbers change; the third has no minimum and takes
// the space left over.
void VistaPrevia::crearEstado() {
    estado_ = new QStatusBar(this);
    estado_->setObjectName(QStringLiteral("estado"));
    estado_->setSizeGripEnabled(false);
    const int anchos[] = {
        fontMetrics().horizontalAdvance(QStringLiteral("Página 0000 de 0000 (preparando…)")) + 16,
        fontMetrics().horizontalAdvance(QStringLiteral("Zoom: 000 %")) + 16, 0};
    for (int i = 0; i < 3; ++i) {
        paneles_[i] = new QLabel(estado_);
        paneles_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        paneles_[i]->setContentsMargins(4, 0, 4, 0);
        paneles_[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        if (anchos[i] > 0) paneles_[i]->setMinimumWidth(anchos[i]);
        estado_->addWidget(paneles_[i], i == 2 ? 1 : 0);
    }
}

// Replaces the whole report; with terminado false, pages may follow through anadirPagina. The
// document is assigned into the same member, so its address stays the same, but the finder, the
// thumbnails and the view must each be handed it again to drop what they held of the old one. The
// flags are set first because the refresh at the end reads them.
void VistaPrevia::setDocumento(Documento documento, bool terminado) {
    documento_ = DocumentoCompacto(std::move(documento));
    terminado_ = terminado;
    cancelado_ = false;
    // A hit is a position in the old document and means nothing in the new one.
    acierto_.reset();
    buscador_.setDocumento(&documento_);
    miniaturas_->setDocumento(&documento_);
    vista_->setDocumento(&documento_, &buscador_);
    const QString& titulo = documento_.formato().title;
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Vista previa")
                                    : QStringLiteral("Vista previa - ") + titulo);
    // Called directly because the new report may show the same page number and zoom as the old
    // one, and the labels and buttons must be refreshed even if the view signals no change.
    paginaMostrada(vista_->paginaActual());
    zoomMostrado(vista_->zoom());
    if (terminado_) avisarTerminado();
}

// The document grows first, since the finder, the thumbnails and the view read the new page from
// it when told. The current page may not change, so the totals and the buttons are refreshed here:
// with page 1 of 1 shown, a second page turns "Página siguiente" on.
void VistaPrevia::anadirPagina(const Pagina& pagina, std::vector<FilaDocumento> filas) {
    documento_.anadirPagina(pagina, std::move(filas));
    buscador_.paginasAnadidas();
    miniaturas_->paginasAnadidas();
    vista_->paginasAnadidas();
    actualizarEstadoPaginas();
    actualizarAcciones();
    // A page that comes after the end still makes a finished report: whoever waits for the end hears it
    // again.
    if (terminado_) avisarTerminado();
}

// Changes one text of a page already shown. The number of pages and their size stay the same, so a
// repaint of the view is enough, without a new layout of the scroll bars.
void VistaPrevia::cambiarTexto(int pagina, int elemento, const QString& texto) {
    documento_.cambiarTexto(pagina, elemento, texto);
    buscador_.paginaCambiada(pagina);
    miniaturas_->paginaCambiada(pagina);
    vista_->viewport()->update();
}

// Marks the report as complete, which turns on printing, saving and opening. A second call does
// nothing, so the end is not announced twice by it.
void VistaPrevia::terminar() {
    if (terminado_) return;
    terminado_ = true;
    actualizarEstadoPaginas();
    actualizarAcciones();
    avisarTerminado();
}

// Announces the end from the event loop, after the caller has returned, and joins requests made
// meanwhile into one: a finished report given two more pages in the same handler sends a single
// informeTerminado. Being queued on this object, the call is dropped if the window is destroyed
// first.
void VistaPrevia::avisarTerminado() {
    if (avisoPendiente_) return;
    avisoPendiente_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a receiver which adds a page can have the end
            // announced again.
            avisoPendiente_ = false;
            emit informeTerminado();
        },
        Qt::QueuedConnection);
}

int VistaPrevia::paginaActual() const {
    return vista_->paginaActual();
}

void VistaPrevia::irAPagina(int pagina) {
    vista_->irAPagina(pagina);
}

// The single place that follows a change of page, whether it came from a key, a thumbnail, the
// page field, a search or scrolling. The page is -1 when there is none.
void VistaPrevia::paginaMostrada(int pagina) {
    miniaturas_->setPaginaActual(pagina);
    actualizarEstadoPaginas();
    actualizarAcciones();
    emit paginaCambiada(pagina);
}

void VistaPrevia::zoomMostrado(double zoom) {
    paneles_[1]->setText(QStringLiteral("Zoom: ") + porcentaje(zoom));
    // A zoom that is not on the ladder gives -1, which leaves the list with nothing selected; the
    // status panel still tells the percentage. A fit wins over a match by value, so a page fitted
    // at exactly 100 % still reads "Página completa".
    int i = zoom_->findData(zoom);
    if (vista_->ajuste() == VistaPaginas::Ajuste::PaginaCompleta) i = zoom_->findData(kAjustePagina);
    if (vista_->ajuste() == VistaPaginas::Ajuste::AnchoPagina) i = zoom_->findData(kAjusteAncho);
    zoom_->setCurrentIndex(i);
}

// Pages count from 0 inside and from 1 on screen: page 2 of 10 in an unfinished report shows "3"
// in the field, "de 10…" beside it and "Página 3 de 10 (preparando…)" below.
void VistaPrevia::actualizarEstadoPaginas() {
    const int n = numeroPaginas();
    const int p = paginaActual();
    const QString sigue = terminado_ ? QString() : QStringLiteral("…");
    totalPaginas_->setText(QStringLiteral("de %1").arg(n) + sigue);
    // Pages keep arriving while the user types a number, and each one comes through here. A field
    // that has the focus and has been edited is left alone, or the digits would vanish in
    // mid-typing.
    if (!campoPagina_->hasFocus() || !campoPagina_->isModified())
        campoPagina_->setText(p >= 0 ? QString::number(p + 1) : QString());
    if (n == 0)
        paneles_[0]->setText(terminado_ ? QStringLiteral("Sin páginas")
                                        : QStringLiteral("Preparando el informe…"));
    else
        paneles_[0]->setText(QStringLiteral("Página %1 de %2").arg(p + 1).arg(n) +
                             (terminado_ ? QString() : QStringLiteral(" (preparando…)")));
    vista_->setAviso(terminado_ ? QStringLiteral("El informe no tiene páginas")
                                : QStringLiteral("Preparando el informe…"));
}

void VistaPrevia::actualizarAcciones() {
    const int n = numeroPaginas();
    const int p = paginaActual();
    primera_->setEnabled(p > 0);
    anterior_->setEnabled(p > 0);
    // The test for p >= 0 matters when no page is current: -1 is below n - 1 for any report with
    // pages and would turn these on. With a single page, p is 0 and all four movements are off.
    siguiente_->setEnabled(p >= 0 && p < n - 1);
    ultima_->setEnabled(p >= 0 && p < n - 1);
    campoPagina_->setEnabled(n > 0);
    for (QAction* a : {buscar_, buscarSiguiente_, buscarAnterior_})
        a->setEnabled(n > 0);
    // A report is printed or saved whole, never a part still being laid out.
    imprimir_->setEnabled(terminado_ && n > 0);
    guardar_->setEnabled(terminado_ && n > 0);
    // Another report takes the window only once this one has stopped coming in.
    abrir_->setEnabled(terminado_);
}

void VistaPrevia::irAPaginaEscrita() {
    bool ok = false;
    const int n = campoPagina_->text().toInt(&ok);
    // Marks the typed number as dealt with; otherwise actualizarEstadoPaginas would take it for
    // typing in progress and leave it in the field.
    campoPagina_->setModified(false);
    if (ok) irAPagina(n - 1);
    // What is shown is the page gone to: the nearest one for a number past the end, the same one for an
    // empty field.
    actualizarEstadoPaginas();
}

// Emptying the finder's query also makes the next buscar see a different text, so it searches
// afresh even if the user types the same words again.
void VistaPrevia::consultaEditada() {
    // The marks of the last search go as soon as the text changes: they would point at another text.
    buscador_.setConsulta(QString());
    acierto_.reset();
    vista_->setAciertoActual(std::nullopt);
    cuentaAciertos_->clear();
}

// With nothing to look for, the keys for next and previous lead the user to the search field
// instead.
void VistaPrevia::buscarDesdeCampo(bool haciaAtras) {
    if (campoBuscar_->text().isEmpty()) {
        buscar_->trigger();
        return;
    }
    buscar(campoBuscar_->text(), haciaAtras);
}

// Finds the next or previous hit, marks it and shows its place among all of them. Returns false
// for an empty text, without any message, and for a text that is not found, after telling the
// user.
bool VistaPrevia::buscar(const QString& texto, bool haciaAtras) {
    if (texto.isEmpty()) return false;
    if (campoBuscar_->text() != texto) campoBuscar_->setText(texto);
    if (texto != buscador_.consulta()) {
        buscador_.setConsulta(texto);
        acierto_.reset();
    }
    // After the user moved to another page, the search goes on from there.
    if (acierto_ && acierto_->pagina != paginaActual()) acierto_.reset();
    // With a hit, the search continues from it; without one, it starts at the current page. The
    // max turns the -1 of a report without a current page into page 0.
    acierto_ = buscador_.siguiente(acierto_, std::max(paginaActual(), 0), haciaAtras);
    vista_->setAciertoActual(acierto_);
    if (!acierto_) {
        cuentaAciertos_->clear();
        ui::showInformation(QStringLiteral("No se encuentra el texto"), QStringLiteral("Buscar"));
        return false;
    }
    cuentaAciertos_->setText(
        QStringLiteral("%1 de %2").arg(buscador_.ordinal(*acierto_)).arg(buscador_.totalAciertos()));
    return true;
}

// Adds a caller's button to the left of the last separator, after those added before. The window
// owns the action; the pointer returned lets the caller enable or change it. An empty function
// gives a button that does nothing.
QAction* VistaPrevia::anadirAccion(const QString& texto, std::function<void()> alPulsar, const QIcon& icono) {
    auto* a = new QAction(icono, texto, this);
    // A toolbar button shows no mnemonic and takes no Alt key of its own: the marked letter becomes the
    // action's shortcut, and the tip reads without the mark.
    const QKeySequence tecla = QKeySequence::mnemonic(texto);
    if (!tecla.isEmpty()) a->setShortcut(tecla);
    QString tip = texto;
    // A doubled mark means a real ampersand, so it is set aside as a control character while the
    // single marks are removed: "A && &B" becomes "A & B".
    tip.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    a->setToolTip(tip);
    connect(a, &QAction::triggered, this, [f = std::move(alPulsar)] {
        if (f) f();
    });
    barra_->insertAction(antesDeCerrar_, a);
    // Has to follow the insertion, which is what creates the button.
    conTexto(barra_, a);
    return a;
}

// A panel number outside 0 to 2 is ignored. Panels 0 and 1 are rewritten at the next change of
// page or zoom, so a message meant to last belongs in panel 2.
void VistaPrevia::mostrarEstado(int panel, const QString& texto) {
    if (panel >= 0 && panel < 3) paneles_[panel]->setText(texto);
}

QString VistaPrevia::estado(int panel) const {
    return panel >= 0 && panel < 3 ? paneles_[panel]->text() : QString();
}

// The caller can take over saving by setting alGuardar; the PDF dialog is then not shown at all.
void VistaPrevia::guardar() {
    if (alGuardar)
        alGuardar();
    else
        guardarComoPDF();
}

void VistaPrevia::guardarComoPDF() {
    DialogoFichero dialogo(this, QStringLiteral("Guardar informe"), QFileDialog::AcceptSave,
                           QStringLiteral("Documento PDF (*.pdf)"));
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    if (!documento_.formato().title.isEmpty()) {
        QString nombre = documento_.formato().title;
        // Characters that file systems reserve become underscores, so a title like "Ventas 01/02"
        // proposes "Ventas 01_02.pdf" instead of pointing into a folder.
        nombre.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
        dialogo.selectFile(nombre + QStringLiteral(".pdf"));
    }
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    const QString fichero = dialogo.selectedFiles().constFirst();
    try {
        // Lives inside the try block, so the normal cursor is back before the handler shows its
        // message.
        CursorEspera espera;
        escribirPDF(documento_, fichero);
    } catch (const std::exception& e) {
        ui::showError(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after a successful write, so a folder where saving failed is not offered next
    // time.
    DialogoFichero::recordarCarpeta(fichero);
    mostrarEstado(2, QStringLiteral("Informe guardado: ") + QDir::toNativeSeparators(fichero));
}

void VistaPrevia::abrir() {
    QFileDialog dialogo(this, QStringLiteral("Abrir informe"), QString(),
                        QStringLiteral("Informes guardados (*.QRP *.qrp *.QRX *.qrx)"));
    prepararDialogoFichero(dialogo, QFileDialog::AcceptOpen);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    abrirFichero(dialogo.selectedFiles().constFirst());
}

// Reads into a local document first: if the file cannot be read, the error is shown and the report
// on screen stays as it was. A file read is a complete report, so it is set as finished.
bool VistaPrevia::abrirFichero(const QString& fichero) {
    Documento leido;
    try {
        CursorEspera espera;
        leido = leerDocumento(fichero);
    } catch (const std::exception& e) {
        ui::showError(QString::fromUtf8(e.what()));
        return false;
    }
    setDocumento(std::move(leido), true);
    mostrarEstado(2, QDir::toNativeSeparators(fichero));
    return true;
}

// Creates the printer at its first use and keeps it, so what is chosen in the page setup is still
// there when printing. The job's name is set on each call, as the report in the window may have
// changed.
QPrinter& VistaPrevia::impresora() {
    if (!impresora_) {
        impresora_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ajustarPapel(*impresora_);
    }
    const QString& titulo = documento_.formato().title;
    impresora_->setDocName(titulo.isEmpty() ? QStringLiteral("Informe") : titulo);
    return *impresora_;
}

// Qt wants the sheet upright and the turn given apart. A report of 297 x 210 mm is passed as 210 x
// 297 mm with landscape orientation; passed as it is, it would be turned twice. Margins are zero
// because page positions already count from the paper's edge.
void VistaPrevia::ajustarPapel(QPrinter& impresora) const {
    const QSizeF mm = documento_.formato().pageSize;
    const bool apaisada = mm.width() > mm.height();
    const QPageSize papel(apaisada ? mm.transposed() : mm, QPageSize::Millimeter);
    impresora.setPageLayout(QPageLayout(papel, apaisada ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(), QPageLayout::Millimeter));
}

void VistaPrevia::configurarPagina() {
    QPageSetupDialog dialogo(&impresora(), this);
    dialogo.setWindowTitle(QStringLiteral("Configurar página"));
    dialogo.exec();
}

// Asks for printer and pages, then prints. A non-empty answer from motivoSinFichero forbids
// printing to a file and is the text shown as the reason; without that function, files are
// allowed.
void VistaPrevia::imprimirConDialogo() {
    if (!terminado_ || numeroPaginas() == 0) return;
    const QString sinFichero = motivoSinFichero ? motivoSinFichero() : QString();
    QPrinter& destino = impresora();
    // A file left named from an earlier print would make this one a file too.
    if (!sinFichero.isEmpty()) {
        destino.setOutputFileName(QString());
        destino.setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dialogo(&destino, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setMinMax(1, numeroPaginas());
    QAbstractPrintDialog::PrintDialogOptions opciones =
        QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCurrentPage;
    if (sinFichero.isEmpty()) opciones |= QAbstractPrintDialog::PrintToFile;
    dialogo.setOptions(opciones);
    if (dialogo.exec() != QDialog::Accepted) return;
    // Hiding the dialog's file option is not enough, because the user can still pick a printer
    // that writes files. The choice is known only once the dialog closes.
    if (!sinFichero.isEmpty() && impresoraDeFichero(destino)) {
        // Printing to a file is saving by another door: refused as the save is.
        ui::showWarning(sinFichero);
        return;
    }
    imprimir(destino);
}

// Turns the printer's settings into a list of page numbers in sending order, copies included, and
// then draws them one by one. It shows no dialog for choosing, so the printer must come already
// set up.
void VistaPrevia::imprimir(QPrinter& impresora) {
    const int n = numeroPaginas();
    std::vector<int> paginas;
    switch (impresora.printRange()) {
    case QPrinter::CurrentPage:
        if (paginaActual() >= 0) paginas.push_back(paginaActual());
        break;
    case QPrinter::PageRange:
        // The printer's ranges count from 1: "2-3" in a report of five pages gives the indexes 1
        // and 2. A range choice with no ranges given prints everything.
        for (int p = 0; p < n; ++p)
            if (impresora.pageRanges().isEmpty() || impresora.pageRanges().contains(p + 1))
                paginas.push_back(p);
        break;
    default:
        for (int p = 0; p < n; ++p)
            paginas.push_back(p);
    }
    if (paginas.empty()) {
        ui::showInformation(QStringLiteral("No hay páginas que imprimir en las elegidas."),
                            QStringLiteral("Imprimir"));
        return;
    }
    if (impresora.pageOrder() == QPrinter::LastPageFirst) std::reverse(paginas.begin(), paginas.end());
    // Most printers make the copies themselves; for the others they are sent one after another.
    const int copias = impresora.supportsMultipleCopies() ? 1 : std::max(1, impresora.copyCount());
    std::vector<int> orden;
    // For pages 0 and 1 in two copies, collated order is 0, 1, 0, 1 and the other is 0, 0, 1, 1.
    // When the printer makes the copies, copias is 1 and either way gives each page once.
    for (int c = 0; c < copias && impresora.collateCopies(); ++c)
        orden.insert(orden.end(), paginas.begin(), paginas.end());
    if (!impresora.collateCopies())
        for (int p : paginas)
            orden.insert(orden.end(), size_t(copias), p);

    // The page's positions are measured from the paper's corner, not from the printable area.
    impresora.setFullPage(true);
    CursorEspera espera;
    QPainter painter;
    if (!painter.begin(&impresora)) {
        ui::showError(QStringLiteral("No se puede imprimir: la impresora no está disponible."));
        return;
    }
    const double dpi = impresora.resolution();
    const QSizeF papel = impresora.pageLayout().fullRectPixels(int(dpi)).size();
    // Page size is in millimetres and there are 25.4 in an inch: 210 mm at 600 dpi is about 4961
    // pixels.
    const QSizeF pagina = documento_.formato().pageSize * (dpi / 25.4);
    // One factor for both directions keeps the proportions, and the 1.0 stops a small page from
    // being enlarged. An A4 page on A5 paper gets about 0.705, the smaller of 148/210 and 210/297.
    const double escala = std::min({1.0, papel.width() / pagina.width(), papel.height() / pagina.height()});
    for (size_t i = 0; i < orden.size(); ++i) {
        // Beginning the painter already opens the first sheet, so a new one is asked for only from
        // the second on. If the printer refuses, the loop stops and the state is examined after
        // the job is closed.
        if (i > 0 && !impresora.newPage()) break;
        // The scale is undone after each page; otherwise it would multiply from sheet to sheet.
        painter.save();
        painter.scale(escala, escala);
        dibujarPagina(painter, *documento_.pagina(orden[i]), dpi);
        painter.restore();
    }
    painter.end();
    if (impresora.printerState() == QPrinter::Error)
        ui::showError(
            QStringLiteral("La impresora ha rechazado el trabajo: el informe no se ha impreso entero."));
}

void VistaPrevia::cerrar() {
    reject();
}

// Closing the window, Escape and the Cerrar button all arrive here. Leaving an unfinished report
// tells whoever is producing it to stop, once per report: setDocumento clears the flag for the
// next.
void VistaPrevia::reject() {
    if (!terminado_ && !cancelado_) {
        cancelado_ = true;
        emit cancelado();
    }
    QDialog::reject();
}

// The dialog handles the event first, so alActivarse runs with the activation already processed.
// It is called each time the window becomes active, not just the first.
bool VistaPrevia::event(QEvent* event) {
    const bool r = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && alActivarse) alActivarse();
    return r;
}

} // namespace report
