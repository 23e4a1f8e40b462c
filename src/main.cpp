#include "app/Principal.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
#ifdef Q_OS_LINUX
    // Started without a screen (a script, a service): run without windows, messages go to standard error.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Errors escaping a dialog's event handlers are shown and the dialog stays open.
    ui::Application app(argc, argv);
    // The run ends when the start-up sequence says so, not when a dialog closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    TFormPrincipal principal;
    FormPrincipal = &principal;
    principal.argumentos = args;
    principal.Iniciar();
    return app.exec();
}
