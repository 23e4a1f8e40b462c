#pragma once

#include "kxFoco.h"

#include <QPixmap>
#include <QPushButton>

// The maker's bitmap push button. With EnterToTab (the default), Enter moves to the next control, Up to the
// previous one and Down clicks the button, so a form can be worked from the keyboard's right-hand block.
class TkxButton : public QPushButton {
    Q_OBJECT
public:
    explicit TkxButton(QWidget* parent = nullptr);
    explicit TkxButton(const QString& caption, QWidget* parent = nullptr);

    bool enterToTab() const { return enterToTab_; }
    void setEnterToTab(bool v) { enterToTab_ = v; }

    // Image 1 of the glyph is shown while enabled, image 2 (when there is one) while disabled.
    const QPixmap& glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int n);

    TkxKeyHandler onKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A press that could not take the focus from the control being left (its value was refused and the user
    // told) is not a click: the user is back in that control and has not pressed anything yet.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void aplicarGlifo();

    bool enterToTab_ = true;
    QPixmap glyph_;
    int numGlyphs_ = 0;
};
