/*
 * Turns exceptions, messages and yes/no questions into calls on one replaceable pair of hooks. The
 * public functions fill in the caption and go through noticeHooks(), whose defaults open modal
 * boxes when a widgets application runs and otherwise use standard error alone. Two flags last for
 * the whole process: one forces standard error, the other lets a lost connection be told once
 * until resetConnectionLoss() clears it.
 */
#include "Notices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace ui {
namespace {

bool connectionLost = false;

void toStandardError(const QString& caption, const QString& text, const QString& details) {
    QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    if (!details.isEmpty()) line += QStringLiteral(" (") + details + u')';
    std::fprintf(stderr, "brisvane: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool standardErrorOnly = false;

bool withScreen() {
    // The cast gives null for a QCoreApplication without widgets and before any application
    // exists, where a QMessageBox could not be built.
    return !standardErrorOnly && qobject_cast<QApplication*>(QCoreApplication::instance());
}

void defaultShow(NoticeKind kind, const QString& caption, const QString& text, const QString& details) {
    // Written even when a box follows, so the notice also stays in the output of a run with a
    // screen.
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
    // Escape or closing the box counts as No, since only the Yes button gives true.
    return box.exec() == QMessageBox::Yes;
}

QString appCaption() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Brisvane") : name;
}

} // namespace

ErrorNotice describeError(std::exception_ptr error) {
    return db::describeError(std::move(error));
}

void showException(std::exception_ptr error) {
    const ErrorNotice n = describeError(error);
    switch (n.kind) {
    case ErrorNotice::Kind::Silent:
        return;
    case ErrorNotice::Kind::ConnectionLost:
        if (connectionLost) return;
        // Set before the box opens: its nested event loop can deliver another failure of the same
        // connection, which must find the flag set and not open a second box.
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
    // Unlike the other notices, an empty caption is passed on as it is.
    return noticeHooks().ask(caption, text, yesByDefault);
}

NoticeHooks& noticeHooks() {
    // Built on first use and returned by reference, so a replacement assigned through it holds for
    // later notices until restoreNoticeHooks().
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
