#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace ui {

// A refusal the program explains itself (a record that is not there, a step that cannot be taken): its
// message is what the user reads, as it stands.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Everything the program tells the user goes through here: errors turned into one Spanish text from one
// table, plain messages, warnings and yes/no questions, each in one box with Spanish buttons.

enum class NoticeKind { Information, Warning, Error };

// What the user is told about an exception.
struct ErrorNotice {
    enum class Kind {
        Silent,         // the silent abort: nothing is shown
        Conflict,       // another user holds or changed the record
        ConnectionLost, // the database is gone; the run cannot go on
        Input,          // a value the user gave: required, conversion, range, characters
        Database,       // anything else the database or the data layer reported
        Unknown
    };
    Kind kind = Kind::Unknown;
    QString text;    // the Spanish sentence the user reads
    QString details; // the engine's or library's own text, for whoever supports the user
};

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
