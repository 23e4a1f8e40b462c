#pragma once

#include "BuscadorTexto.h"
#include "DocumentoCompacto.h"
#include "IconosVista.h"
#include "Pagina.h"

#include <QDialog>
#include <QFileDialog>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QStatusBar;
class QToolBar;

namespace report {

class MiniaturasPaginas;
class VistaPaginas;

// Sets up a file dialog to save or open a report: Qt's own dialog on every desktop, so that its texts are
// the Spanish ones given here. A save opens where the user last saved a report in this run, the documents
// folder the first time.
void prepararDialogoFichero(QFileDialog& dialogo, QFileDialog::AcceptMode modo);

// The dialog to save or open a report (prepararDialogoFichero). A save refuses a name that names no file
// (nothing, or only a pattern such as the proposed "*.PDF"): the dialog stays for a name. A file saved
// through it is remembered as the folder of the next save.
class DialogoFichero : public QFileDialog {
public:
    DialogoFichero(QWidget* parent, const QString& titulo, QFileDialog::AcceptMode modo,
                   const QString& filtro = {});
    void accept() override;
    // The folder a save dialog opens in; forgets the one remembered (for a fresh start).
    static QString carpetaInicial();
    static void olvidarCarpeta();
    static void recordarCarpeta(const QString& ficheroGuardado);
};

// Whether a printer writes a file instead of paper: Qt's own print to file (PDF), a file name set on it, or
// a printer known to make files (a PDF or XPS printer, a document writer).
bool impresoraDeFichero(const QPrinter& impresora);

// The report preview window: pages with thumbnails, zoom, navigation, text search, print set-up and print,
// save, and a toolbar and status bar that whoever opens it can extend. Run it modally (exec) or show it.
//
// It can be fed while the report is laid out: setDocumento with the format and no pages, then anadirPagina
// for each page (the first one is shown as soon as it comes), then terminar. Printing and saving wait for
// the whole report. The pages are kept packed (DocumentoCompacto) and unpacked as they are shown, printed or
// saved, so a report of thousands of pages is held at about what it says.
class VistaPrevia : public QDialog {
    Q_OBJECT
public:
    explicit VistaPrevia(QWidget* parent = nullptr);
    ~VistaPrevia() override;

    // The report as it stands: finished, or a beginning (format and first pages) that more pages follow.
    void setDocumento(Documento documento, bool terminado = true);
    // A page laid out after the ones shown, with the rows (FilaDocumento) it starts, if any.
    void anadirPagina(const Pagina& pagina, std::vector<FilaDocumento> filas = {});
    // Writes another text into a text item of a page given before (the page count, known at the end).
    void cambiarTexto(int pagina, int elemento, const QString& texto);
    // No more pages come.
    void terminar();
    bool terminado() const { return terminado_; }
    const DocumentoCompacto& documento() const { return documento_; }

    int numeroPaginas() const { return documento_.numeroPaginas(); }
    int paginaActual() const; // from 0; -1 while there is no page
    void irAPagina(int pagina);

    // The toolbar, for whoever opens the window. anadirAccion puts an action (with its caption beside its
    // picture) after the window's own file actions and before Cerrar, in the order they are added.
    QToolBar* barraHerramientas() const { return barra_; }
    QAction* anadirAccion(const QString& texto, std::function<void()> alPulsar, const QIcon& icono = {});

    // The status bar has three panels: the page (0), the zoom (1), and one left to whoever opens the window
    // (2). The window writes the first two itself.
    void mostrarEstado(int panel, const QString& texto);
    QString estado(int panel) const;

    // What the Guardar button does; while unset, guardarComoPDF.
    std::function<void()> alGuardar;
    // Whether printing may go to a file: the reason it may not (told as it stands), or empty when it may.
    // Asked at each print; while unset, it may. When it may not, the print dialog offers no file and a
    // printer that makes files is refused.
    std::function<QString()> motivoSinFichero;
    // Runs each time the window becomes the active one.
    std::function<void()> alActivarse;

    // Asks for a file name and writes the report there as PDF.
    void guardarComoPDF();
    // Shows a report saved in our own formats (QRP, QRX) in place of the current one; a file that cannot be
    // read is told and the current report stays. Returns whether the file was shown.
    bool abrirFichero(const QString& fichero);
    // Prints on a printer already set up: the range it carries (all pages, a page range, the current page),
    // in its page order, at its resolution, each page from the paper's corner (shrunk when the paper is
    // smaller than the report's).
    void imprimir(QPrinter& impresora);
    // The printer the print set-up and print dialogs work on; it keeps the user's choices between prints,
    // and starts on the report's paper.
    QPrinter& impresora();
    // Puts the report's paper size and orientation on a printer.
    void ajustarPapel(QPrinter& impresora) const;

    // Looks for a text, case and accents aside, from the current hit or page on. Says so when it is not in
    // the report; returns whether it is.
    bool buscar(const QString& texto, bool haciaAtras = false);

public slots:
    void imprimirConDialogo();
    void configurarPagina();
    void guardar();
    // Asks for a saved report and shows it (abrirFichero).
    void abrir();
    // Stops the report (cancelado, when it is not finished) and closes the window: the close button, Esc
    // and the window's own close all come here.
    void cerrar();
    void reject() override;

signals:
    // The report is complete: the document was set finished, terminar was called after the last page, or a
    // page came to a finished report. Sent from the event loop, so a handler connected after setDocumento
    // and before exec hears it.
    void informeTerminado();
    // The window was closed before the report was complete: whoever lays it out can stop.
    void cancelado();
    void paginaCambiada(int pagina);

protected:
    bool event(QEvent* event) override;

private:
    void crearAcciones();
    void crearBarra();
    void crearEstado();
    QAction* accion(const QString& texto, IconoVista icono, const QList<QKeySequence>& teclas = {});
    void paginaMostrada(int pagina);
    void zoomMostrado(double zoom);
    void irAPaginaEscrita();
    void actualizarEstadoPaginas();
    void actualizarAcciones();
    void avisarTerminado();
    void buscarDesdeCampo(bool haciaAtras);
    void consultaEditada();

    DocumentoCompacto documento_;
    bool terminado_ = false;
    bool avisoPendiente_ = false;
    bool cancelado_ = false;
    BuscadorTexto buscador_;
    std::optional<PosicionAcierto> acierto_;
    std::unique_ptr<QPrinter> impresora_;

    QToolBar* barra_ = nullptr;
    VistaPaginas* vista_ = nullptr;
    MiniaturasPaginas* miniaturas_ = nullptr;
    QLineEdit* campoPagina_ = nullptr;
    QLabel* totalPaginas_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLineEdit* campoBuscar_ = nullptr;
    QLabel* cuentaAciertos_ = nullptr;
    QStatusBar* estado_ = nullptr;
    QLabel* paneles_[3] = {};

    QAction* primera_ = nullptr;
    QAction* anterior_ = nullptr;
    QAction* siguiente_ = nullptr;
    QAction* ultima_ = nullptr;
    QAction* acercar_ = nullptr;
    QAction* alejar_ = nullptr;
    QAction* paginaCompleta_ = nullptr;
    QAction* anchoPagina_ = nullptr;
    QAction* tamanoReal_ = nullptr;
    QAction* buscar_ = nullptr;
    QAction* buscarSiguiente_ = nullptr;
    QAction* buscarAnterior_ = nullptr;
    QAction* configurar_ = nullptr;
    QAction* imprimir_ = nullptr;
    QAction* guardar_ = nullptr;
    QAction* abrir_ = nullptr;
    QAction* cerrar_ = nullptr;
    QAction* antesDeCerrar_ = nullptr; // where added actions go
};

} // namespace report
