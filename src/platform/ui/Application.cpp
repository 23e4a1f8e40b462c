#include "Application.h"

#include "Notices.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    loadQtTranslations();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
    }
    return false;
}

bool Application::loadQtTranslations() {
    static QTranslator* qt = nullptr;
    if (qt) {
        removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    auto* t = new QTranslator(instance());
    if (!t->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    installTranslator(t);
    qt = t;
    return true;
}

} // namespace ui
