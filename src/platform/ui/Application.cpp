#include "Application.h"

#include "Notices.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

// Our boxes speak Spanish whatever the user's language (their texts and "Aceptar" are ours); the button that
// shows an error's details is Qt's own and would otherwise stay in English in an English session.
class BotonesDeCajas : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QMessageBox") != 0) return {};
        if (qstrcmp(source, "Show Details...") == 0) return QStringLiteral("Mostrar detalles...");
        if (qstrcmp(source, "Hide Details...") == 0) return QStringLiteral("Ocultar detalles...");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installTranslator(new BotonesDeCajas(this));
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
