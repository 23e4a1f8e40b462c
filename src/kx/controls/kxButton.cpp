/*
 * Push button whose icon is cut from a strip of images and whose keys can move through a form.
 * Both glyph setters end in aplicarGlifo, which rebuilds the whole icon from the strip and the
 * image count. With enterToTab_ set, a key is first tried as a click or a focus move; what is left
 * goes to onKeyDown and then to the base class.
 */
#include "kxButton.h"

#include "kxGlifo.h"

#include <QKeyEvent>
#include <QMouseEvent>

TkxButton::TkxButton(QWidget* parent) : QPushButton(parent) {}

TkxButton::TkxButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void TkxButton::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    numGlyphs_ = kxNumeroImagenes(glyph);
    aplicarGlifo();
}

void TkxButton::setNumGlyphs(int n) {
    numGlyphs_ = std::max(0, n);
    aplicarGlifo();
}

void TkxButton::aplicarGlifo() {
    QIcon icono;
    const QPixmap activo = kxImagenGlifo(glyph_, numGlyphs_, 0);
    if (!activo.isNull()) {
        icono.addPixmap(activo, QIcon::Normal);
        // Without a second image no Disabled pixmap is added, and QIcon derives a greyed one from
        // the normal image.
        const QPixmap inactivo = kxImagenGlifo(glyph_, numGlyphs_, 1);
        if (!inactivo.isNull()) icono.addPixmap(inactivo, QIcon::Disabled);
        setIconSize(activo.size());
    }
    setIcon(icono);
}

void TkxButton::keyPressEvent(QKeyEvent* event) {
    // Down presses the button instead of moving on; the other moves are the form's usual ones.
    if (enterToTab_ && event->key() == Qt::Key_Down && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        click();
        kxTeclaAnulada(onKeyDown, event);
        return;
    }
    if ((enterToTab_ && kxMoverFoco(this, event, onKeyDown)) || kxTeclaAnulada(onKeyDown, event)) return;
    QPushButton::keyPressEvent(event);
}

void TkxButton::mousePressEvent(QMouseEvent* event) {
    if ((focusPolicy() & Qt::ClickFocus) && window()->focusWidget() != this) {
        event->ignore();
        return;
    }
    QPushButton::mousePressEvent(event);
}
