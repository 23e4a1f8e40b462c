#pragma once

#include "report/VistaPrevia.h"

#include <QString>
#include <QStringList>

class QAction;
class QTimer;
namespace db {
class DataSet;
}
namespace report {
struct Informe;
}

// Lays the report out over its open dataset and shows it in the preview with this module's additions (the
// permissions and export file of "ListaDireccionesEMail.ini", the save dialog with its export types, "Enviar
// email" and the unattended export). Returns when the preview has closed.
//
// The first page is laid out before the window opens and shown at once; the others follow from the event
// loop, one page per turn, so a long listing can be read and the window closed while the rest is still being
// read from the data. The preview keeps each page packed and the layout lets it go; when the last page is
// done the page count is written into the pages shown. A definition that does not fit the data throws
// std::invalid_argument before the window opens; an error while reading the data later is shown and leaves
// the pages done so far.
void MostrarVistaPrevia(const report::Informe& informe, db::DataSet& datos, QWidget* parent = nullptr);

// The preview of the module's listings. The suite's settings file "ListaDireccionesEMail.ini" (section
// "Configuracion") says whether the user may save or send the report (PuedeGuardar), names a file that
// reports go to without asking (NombreArchivo) and switches on the unattended export (GenerarPDF); the send
// leaves the file to attach (RutaAdjunto) and the type last saved (IndiceFiltroQRDefecto) there for the
// suite's e-mail program, which it then starts.
class TVistaPreviaListado : public report::VistaPrevia {
    Q_OBJECT
public:
    explicit TVistaPreviaListado(QWidget* parent = nullptr);
    ~TVistaPreviaListado() override;

    // Folder of "ListaDireccionesEMail.ini"; the program's folder while empty.
    static inline QString CarpetaConfiguracion;
    // The e-mail program to start. While empty: the suite setting "GestorEmails" under the suite's key
    // (ClaveRegistroSuite) when it names one, else Orsenta5_GestorEmails (.exe on Windows) in the program's
    // folder.
    static inline QString ProgramaGestorEmails;

    static QString RutaConfiguracion();
    static QString RutaGestorEmails();

    // The save dialog's entries, numbered 1 to 8 in this order.
    static const QStringList& FiltrosGuardar();
    // The code of a saved file's type by its extension (".PDF", any case); codigoActual for any other.
    static int CodigoTipo(const QString& extension, int codigoActual);

    // Reads the settings file, when there is one, each time the window becomes the active one.
    void FormActivate();
    // "Guardar": asks for a file and a type, and saves the report there.
    void SaveClick();
    // Exports the report to FFichero by its extension, without asking. False when no export handles that
    // type; throws std::runtime_error, naming the file, when it cannot be written.
    bool GuardarFichero();
    // "Enviar email": exports the report (to FFichero, or where the user says), records the file in the
    // settings file and starts the e-mail program.
    void SendMailClick();
    // The unattended export, a second after the report is complete.
    void Timer1Timer();

    // The file of the last export, or the one NombreArchivo names.
    QString FFichero;
    // Type code of the last saved file (CodigoTipo).
    int ExtensionIndicada = 0;
    // The settings as last read.
    bool PuedeGuardar = false;
    bool GenerarPDF = false;

    QAction* SaveReport = nullptr;
    QAction* SendMail = nullptr;
    QTimer* Timer1 = nullptr;

private:
    enum class Guardado { SinPermiso, Cancelado, Nativo, SinFiltro, Exportado, Fallido };
    Guardado guardarConDialogo();
    // GuardarFichero, telling the user when the file was not written.
    bool exportarSinPreguntar();
    void iniciarGestorEmails();
};
