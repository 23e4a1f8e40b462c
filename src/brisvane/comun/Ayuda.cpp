#include "Ayuda.h"

#include "Funciones.h"
#include "sys/ProgramFolder.h"
#include "sys/SettingsError.h"
#include "ui/Notices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <stdexcept>

namespace {

struct PaginaDeTema {
    TemaAyuda tema;
    QString pagina;
};
const PaginaDeTema kPaginas[] = {
    {TemaAyuda::CierreLotes, QStringLiteral("envasadoycierredelotes.htm")},
    {TemaAyuda::ConfirmarCierre, QStringLiteral("aadirenvasadoycerrarlote.htm")},
    {TemaAyuda::ControlMermas, QStringLiteral("insercindedatosparaelcontroldemermas.htm")},
    {TemaAyuda::LotesVenta, QStringLiteral("procesodeventasdeloslotes.htm")},
};

} // namespace

QString PaginaAyuda(TemaAyuda tema) {
    for (const PaginaDeTema& p : kPaginas)
        if (p.tema == tema) return p.pagina;
    return {};
}

void MostrarAyuda(TemaAyuda tema, const ServiciosModulo& servicios) {
    if (servicios.mostrarAyuda) return servicios.mostrarAyuda(tema);
    const QString pagina = PaginaAyuda(tema);
    bool mostrada = false;
    try {
        const QVariant valor = LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"));
        if (!valor.isValid()) {
            // The store is the machine's, which only an administrator may write: for anyone else the
            // choice stays unmade and the page opens in the desktop's viewer all the same.
            try {
                EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"), 0, RegistroEntero);
            } catch (const sysx::SettingsError&) {
            }
        } else {
            bool ok = false;
            valor.toString().trimmed().toInt(&ok);
            if (!ok) throw std::invalid_argument("Navegador no es un número");
        }
        // The suite names the browser it prefers; pages open in the desktop's own viewer here, which is the
        // browser the user chose for the desktop.
        const QString carpeta = servicios.carpetaAyuda
                                    ? servicios.carpetaAyuda()
                                    : QDir(sysx::programFolder()).filePath(QStringLiteral("ayuda"));
        const QString fichero = QDir(carpeta).filePath(pagina);
        mostrada = !pagina.isEmpty() && QFileInfo::exists(fichero) &&
                   (servicios.abrirPaginaAyuda ? servicios.abrirPaginaAyuda(fichero)
                                               : QDesktopServices::openUrl(QUrl::fromLocalFile(fichero)));
    } catch (...) {
        mostrada = false;
    }
    if (!mostrada) ui::showWarning(QStringLiteral("Aviso, No es posible visualizar el fichero de Ayuda ..."));
}
