#include "app/Principal.h"
#include "kx/data/kxAvisos.h"
#include "sys/ProcessArguments.h"
#include "ui/Application.h"
#include "ui/FirstPaintProbe.h"
#include "ui/Notices.h"

int main(int argc, char** argv) {
    bool sinPantalla = false;
#ifdef Q_OS_LINUX
    // Started without a screen (a script, a service): run without windows, messages go to standard error.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        sinPantalla = true;
    }
#endif
    // Errors escaping a dialog's event handlers are shown and the dialog stays open.
    ui::Application app(argc, argv);
    ui::installFirstPaintProbe(app);
    // Names the per-user folder where the schema update's log goes when the working folder is not writable.
    QCoreApplication::setApplicationName(QStringLiteral("Brisvane"));
    ui::useStandardErrorOnly(sinPantalla);
    // The maker's components tell the user through the program's own boxes.
    kxAvisos() =
        KxAvisos{[](const QString& texto) { ui::showInformation(texto); },
                 [](const QString& texto) { return ui::askYesNo(texto); },
                 [](const QString& texto, const QString& detalles) { ui::showError(texto, detalles); }};
    // The run ends when the start-up sequence says so, not when a dialog closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // The suite passes the database password as parameter 3: once copied, it goes from the process list.
    sysx::eraseArgument(argc, argv, 3);
    TFormPrincipal principal;
    principal.argumentos = args;
    principal.Iniciar();
    return app.exec();
}
