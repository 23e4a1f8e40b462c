#pragma once

#include <QString>

class QWidget;

namespace ui {

// Types a key sequence into the focused widget, in the classic SendKeys syntax:
//   plain characters           typed as they are (an upper-case letter with Shift)
//   + ^ %                      hold Shift, Ctrl, Alt for the next key, or for a (group) of keys
//   ~                          Enter
//   {NAME} / {NAME n}          a named key, n times: BKSP BS BACKSPACE BREAK CAPSLOCK CLEAR DEL DELETE DOWN
//                              END ENTER ESC ESCAPE F1..F16 HELP HOME INS LEFT NUMLOCK PGDN PGUP PRTSC RIGHT
//                              SCROLLLOCK TAB UP (any letter case)
//   {x} / {x n}                the character x itself, also { } + ^ % ~ ( )
// Every key goes through the normal key path (shortcuts first, then the focused widget and its parents), so
// "{TAB}" and "+{TAB}" move the focus exactly as Tab and Shift+Tab do. Keys are delivered synchronously:
// when the call returns they have been processed, and each key goes to the widget focused at that moment.
// The whole sequence is parsed before anything is typed: a sequence that cannot be parsed types nothing,
// returns false and leaves the reason in *error.
// hint names the widget meant to receive the keys when the application has no focused widget (a window that
// is not active yet): its window's focus widget is used then.
bool SendKeys(const QString& sequence, QString* error = nullptr, QWidget* hint = nullptr);

// Only parses: empty when the sequence is valid, else the reason.
QString CheckKeys(const QString& sequence);

} // namespace ui
