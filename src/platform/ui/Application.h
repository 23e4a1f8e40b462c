#pragma once

#include <QApplication>
#include <exception>

namespace ui {

// The application object. An exception that escapes an event handler never reaches Qt's event loop: it is
// shown once through the notices (Notices.h) and the window that raised it stays open; fb::Abort, the
// silent exception, is swallowed without a word. Qt's own texts (standard buttons, context menus, file
// dialogs) follow the user's language when Qt's translations for it are installed.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Loads Qt's own translations for the default locale; false when there are none for it.
    static bool loadQtTranslations();
};

} // namespace ui
