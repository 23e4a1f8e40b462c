#include "Application.h"

#include "fb/Error.h"

#include <QMessageBox>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
    }
    return false;
}

QString Application::exceptionText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const fb::Abort&) {
        return {};
    } catch (const fb::Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void Application::showException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const fb::Abort&) {
        return;
    } catch (...) {
        showError(exceptionText(std::current_exception()));
    }
}

void Application::showError(const QString& text) {
    // Parented to the active window so the box stays over the dialog that failed, which keeps running.
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), text);
}

} // namespace ui
