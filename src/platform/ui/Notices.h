#pragma once

#include "db/ErrorNotice.h"
#include "sys/UserError.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace ui {

using UserError = sysx::UserError;

// Everything the program tells the user goes through here: errors turned into one Spanish text from one
// table, plain messages, warnings and yes/no questions, each in one box with Spanish buttons.

enum class NoticeKind { Information, Warning, Error };

// What the user is told about an exception (the data layers' table, and the program's own refusals).
using ErrorNotice = db::ErrorNotice;

ErrorNotice describeError(std::exception_ptr error);

// Shows the exception in the error box (nothing for the silent abort). A lost connection is told once in
// the run, and then every event loop ends with exit code 1: no dialog can do anything useful without
// its database.
void showException(std::exception_ptr error);
void showError(const QString& text, const QString& details = {});
void showInformation(const QString& text, const QString& caption = {});
void showWarning(const QString& text, const QString& caption = {});
// True only when the user answered Yes.
bool askYesNo(const QString& text, const QString& caption = QStringLiteral("Confirmar"),
              bool yesByDefault = true);

// Where notices go. The defaults show boxes over the active window when there is a screen and write to
// standard error otherwise (a question nobody can answer is answered No). Tests and runs without a screen
// replace them.
struct NoticeHooks {
    std::function<void(NoticeKind, const QString& caption, const QString& text, const QString& details)> show;
    std::function<bool(const QString& caption, const QString& text, bool yesByDefault)> ask;
};
NoticeHooks& noticeHooks();
void restoreNoticeHooks();
// For a run without a screen: the default hooks write to standard error only, nobody could close a box.
void useStandardErrorOnly(bool on);

// Whether the lost connection was already told in this run (so that the end of the run does not tell it
// again), and a way for tests to start over.
bool connectionLossReported();
void resetConnectionLoss();

} // namespace ui
