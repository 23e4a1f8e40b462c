#include "Notices.h"

#include "db/DatabaseError.h"
#include "fb/Client.h"
#include "fb/Error.h"
#include "sys/ConversionError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <limits>

namespace ui {
namespace {

bool connectionLost = false;

QString number(double v) {
    return QLocale().toString(v, 'g', 15);
}

QString inputText(const db::FieldError& e) {
    using K = db::FieldError::Kind;
    switch (e.kind()) {
    case K::Required:
        return QStringLiteral("El campo \"%1\" es obligatorio: escriba un valor.").arg(e.label());
    case K::Conversion:
        return e.text().isEmpty() ? QStringLiteral("El valor del campo \"%1\" no es válido.").arg(e.label())
                                  : QStringLiteral("\"%1\" no es un valor válido para el campo \"%2\".")
                                        .arg(e.text(), e.label());
    case K::Range:
        if (e.high() >= std::numeric_limits<double>::max() / 2)
            return e.low() == 0
                       ? QStringLiteral("El campo \"%1\" no admite valores negativos.").arg(e.label())
                       : QStringLiteral("El valor del campo \"%1\" no puede ser menor que %2.")
                             .arg(e.label(), number(e.low()));
        return QStringLiteral("El valor del campo \"%1\" debe estar entre %2 y %3.")
            .arg(e.label(), number(e.low()), number(e.high()));
    case K::Characters:
        if (const auto c = fb::unsupportedCharacter(e.text()))
            return QStringLiteral("El campo \"%1\" contiene el carácter \"%2\", que la base de datos no "
                                  "puede guardar. Escríbalo de otra forma.")
                .arg(e.label(), QString(*c));
        return QStringLiteral("El campo \"%1\" contiene caracteres que la base de datos no puede guardar.")
            .arg(e.label());
    }
    return e.message();
}

ErrorNotice notice(ErrorNotice::Kind kind, const QString& text, const QString& details = {}) {
    return ErrorNotice{kind, text, details};
}

void toStandardError(const QString& caption, const QString& text, const QString& details) {
    QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    if (!details.isEmpty()) line += QStringLiteral(" (") + details + u')';
    std::fprintf(stderr, "brisvane: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool standardErrorOnly = false;

bool withScreen() {
    return !standardErrorOnly && qobject_cast<QApplication*>(QCoreApplication::instance());
}

void defaultShow(NoticeKind kind, const QString& caption, const QString& text, const QString& details) {
    toStandardError(caption, text, details);
    if (!withScreen()) return;
    const QMessageBox::Icon icon = kind == NoticeKind::Error     ? QMessageBox::Critical
                                   : kind == NoticeKind::Warning ? QMessageBox::Warning
                                                                 : QMessageBox::Information;
    // Parented to the active window so the box stays over the dialog, which keeps running.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

bool defaultAsk(const QString& caption, const QString& text, bool yesByDefault) {
    if (!withScreen()) {
        // Nobody can answer: the safe answer is No.
        toStandardError(caption, text + QStringLiteral(" [No]"), {});
        return false;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString appCaption() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Brisvane") : name;
}

} // namespace

ErrorNotice describeError(std::exception_ptr error) {
    using K = ErrorNotice::Kind;
    try {
        std::rethrow_exception(error);
    } catch (const fb::Abort&) {
        return notice(K::Silent, {});
    } catch (const db::RecordChanged& e) {
        return notice(
            K::Conflict,
            QStringLiteral(
                "Otro usuario ha modificado este registro mientras usted lo editaba. Sus cambios no se "
                "han guardado, para no deshacer los del otro usuario."),
            e.message());
    } catch (const fb::LockConflict& e) {
        return notice(K::Conflict,
                      QStringLiteral("Otro usuario está modificando este registro en este momento. No se ha "
                                     "guardado nada; inténtelo de nuevo más tarde."),
                      e.message());
    } catch (const fb::ConnectionLost& e) {
        return notice(
            K::ConnectionLost,
            QStringLiteral("Se ha perdido la conexión con la base de datos. Los cambios pendientes no "
                           "se han guardado y el programa se cerrará."),
            e.message());
    } catch (const db::FieldError& e) {
        return notice(K::Input, inputText(e));
    } catch (const fb::UnsupportedText& e) {
        return notice(
            K::Input,
            QStringLiteral("El texto \"%1\" contiene el carácter \"%2\", que la base de datos no puede "
                           "guardar. Escríbalo de otra forma.")
                .arg(e.text(), QString(e.character())));
    } catch (const sysx::ConversionError& e) {
        return notice(K::Input, e.message());
    } catch (const UserError& e) {
        return notice(K::Input, e.message());
    } catch (const fb::Error& e) {
        return notice(K::Database, QStringLiteral("La base de datos no ha podido realizar la operación."),
                      e.message());
    } catch (const std::exception& e) {
        return notice(K::Unknown, QStringLiteral("Error desconocido"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return notice(K::Unknown, QStringLiteral("Error desconocido"));
    }
}

void showException(std::exception_ptr error) {
    const ErrorNotice n = describeError(error);
    switch (n.kind) {
    case ErrorNotice::Kind::Silent:
        return;
    case ErrorNotice::Kind::ConnectionLost:
        if (connectionLost) return;
        connectionLost = true;
        showError(n.text, n.details);
        // Every modal loop returns; the start-up sequence then ends the run with its error code.
        QCoreApplication::exit(1);
        return;
    default:
        showError(n.text, n.details);
    }
}

void showError(const QString& text, const QString& details) {
    noticeHooks().show(NoticeKind::Error, QStringLiteral("Error"), text, details);
}

void showInformation(const QString& text, const QString& caption) {
    noticeHooks().show(NoticeKind::Information, caption.isEmpty() ? appCaption() : caption, text, {});
}

void showWarning(const QString& text, const QString& caption) {
    noticeHooks().show(NoticeKind::Warning, caption.isEmpty() ? appCaption() : caption, text, {});
}

bool askYesNo(const QString& text, const QString& caption, bool yesByDefault) {
    return noticeHooks().ask(caption, text, yesByDefault);
}

NoticeHooks& noticeHooks() {
    static NoticeHooks hooks{defaultShow, defaultAsk};
    return hooks;
}

void restoreNoticeHooks() {
    noticeHooks() = NoticeHooks{defaultShow, defaultAsk};
}

void useStandardErrorOnly(bool on) {
    standardErrorOnly = on;
}

bool connectionLossReported() {
    return connectionLost;
}

void resetConnectionLoss() {
    connectionLost = false;
}

} // namespace ui
