/*
 * Opens the help page of a numbered topic in the desktop's viewer. PaginaAyuda maps the number to
 * a file name, and MostrarAyuda looks for that file in the program folder and opens it only if it
 * exists. The Navegador registry value is checked on the way but does not change what opens.
 */
#include "Ayuda.h"

#include "Funciones.h"
#include "sys/ProgramFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <stdexcept>

QString PaginaAyuda(int tema) {
    switch (tema) {
    case 1:
        return QStringLiteral("envasadoycierredelotes.htm");
    case 2:
        return QStringLiteral("aadirenvasadoycerrarlote.htm");
    case 3:
        return QStringLiteral("insercindedatosparaelcontroldemermas.htm");
    case 4:
        return QStringLiteral("procesodeventasdeloslotes.htm");
    default:
        return {};
    }
}

void MostrarAyuda(int tema) {
    const QString pagina = PaginaAyuda(tema);
    QString carpeta;
    try {
        carpeta = sysx::programFolder();
        const QVariant valor = LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"));
        int navegador = 0;
        if (!valor.isValid()) {
            EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"), 0, RegistroEntero);
        } else {
            bool ok = false;
            // Text such as "abc" ends in the catch below, which warns the user and opens nothing;
            // " 2 " passes once trimmed.
            navegador = valor.toString().trimmed().toInt(&ok);
            if (!ok) throw std::invalid_argument("Navegador no es un número");
        }
        // The suite names the browser it prefers; pages open in the desktop's own viewer here, which is the
        // browser the user chose for the desktop.
        Q_UNUSED(navegador);
    } catch (...) {
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             QStringLiteral("Aviso, No es posible visualizar el fichero de Ayuda ..."));
        return;
    }
    // Topics outside 1 to 4 end here without a message, after the registry value has been checked.
    if (pagina.isEmpty()) return;
    const QString fichero = QDir(carpeta).filePath(pagina);
    if (QFileInfo::exists(fichero)) QDesktopServices::openUrl(QUrl::fromLocalFile(fichero));
}
