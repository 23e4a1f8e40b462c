#pragma once

#include <QDialog>
#include <functional>

class QKeyEvent;

namespace ui {

// Puts a window in the middle of the available area of its screen, frame included.
void centerOnScreen(QWidget* window);

// Key preview: the handler sees every key pressed in a window, wherever the focus is inside it (widgets
// added later included), before the focused widget does; it returns true to keep the key from the widget.
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent*)> handler_;
};

// The house dialog: it opens in the middle of the screen once it has its final size (unless it belongs to
// a window the user can see, which Qt centres it over), its form sees every key first (formKeyDown), F1
// anywhere shows its help, and Esc works its cancel button (QDialog's own reject).
class DialogBase : public QDialog {
    Q_OBJECT
public:
    explicit DialogBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~DialogBase() override;

    // What F1 does; nothing when unset.
    std::function<void()> onHelp;

protected:
    // The form's part of every key, before the focused control: set key to 0 to swallow it. The base
    // handles F1.
    virtual void formKeyDown(int& key, Qt::KeyboardModifiers modifiers);
    // Runs once, when the dialog is first shown and placed (the design's FormShow).
    virtual void firstShow() {}
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    KeyPreview preview_;
    bool placed_ = false;
};

} // namespace ui
