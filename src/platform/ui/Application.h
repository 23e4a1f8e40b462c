#pragma once

#include <QApplication>
#include <exception>

namespace ui {

// The application object. An exception that escapes an event handler never reaches Qt's event loop: it is
// shown in the error box and the window that raised it stays open; fb::Abort, the silent exception, is
// swallowed without a word.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The text of an exception as the user should read it (fb::Error's message, what() otherwise); an empty
    // text for fb::Abort.
    static QString exceptionText(std::exception_ptr error);
    // Shows the error box for the exception; nothing for fb::Abort. For code that catches at its own
    // boundary (start-up) and wants the same box.
    static void showException(std::exception_ptr error);
    // The error box itself.
    static void showError(const QString& text);
};

} // namespace ui
