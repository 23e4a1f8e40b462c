/*
 * Translates a key sequence into strokes and delivers them as Qt key events. Parser walks the text
 * and has characterStroke or namedStroke build each Stroke; only when the whole text has parsed
 * does SendKeys pass the strokes one by one to deliver. keyTarget is asked again before each
 * stroke, because the previous key may have moved the focus or closed a window. CheckKeys runs the
 * same parser and drops the strokes.
 */
#include "SendKeys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

// The widget overload of QTest goes through this entry of QtGui to give shortcuts their chance before the
// focused widget sees the key; we want the same order for the keys we type.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace ui {
namespace {

// One key press as the events carry it; text stays empty for a key that types nothing.
struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Names are stored in upper case, so a lookup must convert to upper case first. ENTER is the main
// Return key, not the keypad's Key_Enter.
const QHash<QString, int>& namedKeys() {
    static const QHash<QString, int> keys = [] {
        QHash<QString, int> k{
            {"BKSP", Qt::Key_Backspace},
            {"BS", Qt::Key_Backspace},
            {"BACKSPACE", Qt::Key_Backspace},
            {"BREAK", Qt::Key_Pause},
            {"CAPSLOCK", Qt::Key_CapsLock},
            {"CLEAR", Qt::Key_Clear},
            {"DEL", Qt::Key_Delete},
            {"DELETE", Qt::Key_Delete},
            {"DOWN", Qt::Key_Down},
            {"END", Qt::Key_End},
            {"ENTER", Qt::Key_Return},
            {"ESC", Qt::Key_Escape},
            {"ESCAPE", Qt::Key_Escape},
            {"HELP", Qt::Key_Help},
            {"HOME", Qt::Key_Home},
            {"INS", Qt::Key_Insert},
            {"LEFT", Qt::Key_Left},
            {"NUMLOCK", Qt::Key_NumLock},
            {"PGDN", Qt::Key_PageDown},
            {"PGUP", Qt::Key_PageUp},
            {"PRTSC", Qt::Key_Print},
            {"RIGHT", Qt::Key_Right},
            {"SCROLLLOCK", Qt::Key_ScrollLock},
            {"TAB", Qt::Key_Tab},
            {"UP", Qt::Key_Up},
        };
        // Relies on Qt numbering the function keys consecutively: F16 is Key_F1 + 15.
        for (int i = 1; i <= 16; ++i)
            k.insert(QStringLiteral("F%1").arg(i), Qt::Key_F1 + i - 1);
        return k;
    }();
    return keys;
}

// The key a keyboard produces a character with; nullopt for characters no key types.
std::optional<Stroke> characterStroke(QChar c, Qt::KeyboardModifiers held) {
    // A character outside the basic plane arrives as two surrogate halves, neither of which is a
    // key by itself.
    if (c.category() == QChar::Other_Control || c.isNonCharacter() || c.isSurrogate()) return std::nullopt;
    Stroke s{0, held, QString(c)};
    if (c.isLetter() && c.isUpper()) s.modifiers |= Qt::ShiftModifier;
    if (c.isLetter()) {
        // Qt's letter codes are those of the capitals: "a" gives Key_A with text "a", and under a
        // held Shift the text becomes "A".
        s.key = c.toUpper().unicode();
        if (s.modifiers & Qt::ShiftModifier) s.text = c.toUpper();
    } else if (c == QLatin1Char(' ')) {
        s.key = Qt::Key_Space;
    } else {
        // For printable Latin-1 characters the Qt key code equals the character code, so "5" gives
        // Key_5.
        s.key = c.unicode();
    }
    // With Ctrl or Alt a key types no text: it is a command (Ctrl+C, Alt+A for a mnemonic).
    if (s.modifiers & (Qt::ControlModifier | Qt::AltModifier)) s.text.clear();
    return s;
}

Stroke namedStroke(int key, Qt::KeyboardModifiers held) {
    Stroke s{key, held, {}};
    if (key == Qt::Key_Tab && (held & Qt::ShiftModifier)) s.key = Qt::Key_Backtab; // as a keyboard sends it
    // These keys carry a control character as text, but not while Ctrl or Alt is held.
    if (!(held & (Qt::ControlModifier | Qt::AltModifier))) {
        if (key == Qt::Key_Return)
            s.text = QStringLiteral("\r");
        else if (key == Qt::Key_Tab)
            s.text = QStringLiteral("\t");
        else if (key == Qt::Key_Backspace)
            s.text = QStringLiteral("\b");
        else if (key == Qt::Key_Escape)
            s.text = QString(QChar(27));
        else if (key == Qt::Key_Delete)
            s.text = QString(QChar(127));
    }
    return s;
}

// Recursive descent over one shared position. The held modifiers are passed by value, so a
// modifier ends with the key or group it precedes.
class Parser {
public:
    explicit Parser(const QString& text) : t_(text) {}

    // On failure error is filled and out may already hold the strokes before the bad spot, so the
    // caller must not use them.
    bool parse(std::vector<Stroke>& out, QString& error) {
        while (pos_ < t_.size()) {
            if (!parseItem(out, {}, error)) return false;
        }
        return true;
    }

private:
    // One key (with its modifier prefix) or one parenthesised group.
    bool parseItem(std::vector<Stroke>& out, Qt::KeyboardModifiers held, QString& error) {
        const QChar c = t_.at(pos_);
        if (c == QLatin1Char('+') || c == QLatin1Char('^') || c == QLatin1Char('%')) {
            ++pos_;
            if (pos_ >= t_.size()) {
                error = QStringLiteral("Key sequence ends after the modifier '%1'").arg(c);
                return false;
            }
            const Qt::KeyboardModifier m = c == QLatin1Char('+')   ? Qt::ShiftModifier
                                           : c == QLatin1Char('^') ? Qt::ControlModifier
                                                                   : Qt::AltModifier;
            // Prefixes add up: "+^a" recurses twice and reaches "a" with Shift and Ctrl held.
            return parseItem(out, held | m, error);
        }
        if (c == QLatin1Char('(')) {
            ++pos_;
            // Each item inside gets the modifiers held outside: "+(ab)c" gives Shift+A, Shift+B
            // and a plain c. An empty group is valid and types nothing.
            while (pos_ < t_.size() && t_.at(pos_) != QLatin1Char(')')) {
                if (!parseItem(out, held, error)) return false;
            }
            if (pos_ >= t_.size()) {
                error = QStringLiteral("Unclosed '(' in key sequence");
                return false;
            }
            ++pos_;
            return true;
        }
        if (c == QLatin1Char(')')) {
            error = QStringLiteral("Unexpected ')' at position %1 of the key sequence").arg(pos_ + 1);
            return false;
        }
        if (c == QLatin1Char('}')) {
            error = QStringLiteral("Unexpected '}' at position %1 of the key sequence").arg(pos_ + 1);
            return false;
        }
        if (c == QLatin1Char('~')) {
            ++pos_;
            out.push_back(namedStroke(Qt::Key_Return, held));
            return true;
        }
        if (c == QLatin1Char('{')) return parseBraced(out, held, error);
        ++pos_;
        const auto s = characterStroke(c, held);
        if (!s) {
            error =
                QStringLiteral("No key types the character U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            return false;
        }
        out.push_back(*s);
        return true;
    }

    bool parseBraced(std::vector<Stroke>& out, Qt::KeyboardModifiers held, QString& error) {
        const qsizetype open = pos_;
        // "{}}" and "{{}" name the braces themselves, so the closing brace is searched after the first
        // character.
        const qsizetype close = t_.indexOf(QLatin1Char('}'), open + 2);
        // "{}" ends here too: the search starts beyond its brace and finds no other.
        if (open + 1 >= t_.size() || close < 0) {
            error = QStringLiteral("Unclosed '{' in key sequence");
            return false;
        }
        const QString body = t_.mid(open + 1, close - open - 1);
        pos_ = close + 1;
        QString name = body;
        int count = 1;
        const qsizetype blank = body.lastIndexOf(QLatin1Char(' '));
        // A blank at position 0 is the key itself, so "{ }" types a space. In "{TAB 3}" the last
        // blank is at 3, giving the name TAB and the count 3; "{  3}" gives three spaces.
        if (blank > 0) {
            bool ok = false;
            count = body.mid(blank + 1).toInt(&ok);
            // A count of 0 is accepted and types nothing.
            if (!ok || count < 0) {
                error = QStringLiteral("Bad repeat count in {%1}").arg(body);
                return false;
            }
            name = body.left(blank);
        }
        std::optional<Stroke> s;
        // A single character skips the syntax checks of parseItem, which is how "{+}" types a plus
        // sign.
        if (name.size() == 1) {
            s = characterStroke(name.at(0), held);
        } else {
            const auto it = namedKeys().constFind(name.toUpper());
            if (it != namedKeys().constEnd()) s = namedStroke(*it, held);
        }
        if (!s) {
            error = QStringLiteral("Unknown key name {%1}").arg(name);
            return false;
        }
        for (int i = 0; i < count; ++i)
            out.push_back(*s);
        return true;
    }

    // Only a reference, so the text must outlive the parser.
    const QString& t_;
    qsizetype pos_ = 0;
};

// The real focus comes first, then the focus widget of the hint's window, then the hint itself,
// then the active window's focus widget. The hint reads as null once its widget has been deleted.
QWidget* keyTarget(const QPointer<QWidget>& hint) {
    if (QWidget* w = QApplication::focusWidget()) return w;
    if (hint) {
        QWidget* w = hint->window()->focusWidget();
        return w ? w : hint.data();
    }
    if (QWidget* active = QApplication::activeWindow()) return active->focusWidget();
    return nullptr;
}

void deliver(const Stroke& s, QWidget* target) {
    // The press may delete its target, for example by closing a dialog, so the raw pointer is not
    // used afterwards.
    QPointer<QWidget> guard(target);
    // True means a shortcut took the key, and the widget must not get the press as well. The
    // release is sent either way.
    if (!qt_sendShortcutOverrideEvent(target, 0, s.key, s.modifiers, s.text)) {
        QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
        QApplication::sendEvent(target, &press);
    }
    // The release goes to whoever has the focus now, as on a real keyboard.
    QWidget* releaseTarget = QApplication::focusWidget();
    if (!releaseTarget) releaseTarget = guard.data();
    if (releaseTarget) {
        QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
        QApplication::sendEvent(releaseTarget, &release);
    }
}

} // namespace

QString CheckKeys(const QString& sequence) {
    std::vector<Stroke> strokes;
    QString error;
    // The result can be ignored because each failing path of the parser sets error.
    Parser(sequence).parse(strokes, error);
    return error;
}

bool SendKeys(const QString& sequence, QString* error, QWidget* hint) {
    std::vector<Stroke> strokes;
    QString reason;
    if (!Parser(sequence).parse(strokes, reason)) {
        if (error) *error = reason;
        return false;
    }
    const QPointer<QWidget> hintGuard(hint);
    for (const Stroke& s : strokes) {
        // A stroke without a target is skipped and the rest go on; the return value tells only
        // whether the sequence parsed.
        if (QWidget* target = keyTarget(hintGuard)) deliver(s, target);
    }
    if (error) error->clear();
    return true;
}

} // namespace ui
