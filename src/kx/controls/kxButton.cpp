#include "kxButton.h"

#include "kxGlifo.h"
#include "ui/SendKeys.h"

#include <QKeyEvent>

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
        const QPixmap inactivo = kxImagenGlifo(glyph_, numGlyphs_, 1);
        if (!inactivo.isNull()) icono.addPixmap(inactivo, QIcon::Disabled);
        setIconSize(activo.size());
    }
    setIcon(icono);
}

void TkxButton::keyPressEvent(QKeyEvent* event) {
    if (enterToTab_ && !(event->modifiers() & ~Qt::KeypadModifier)) {
        QString teclas;
        bool pulsar = false;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            teclas = QStringLiteral("{TAB}");
            break;
        case Qt::Key_Up:
            teclas = QStringLiteral("+{TAB}");
            break;
        case Qt::Key_Down:
            pulsar = true;
            break;
        default:
            break;
        }
        if (pulsar || !teclas.isEmpty()) {
            event->accept();
            if (pulsar)
                click();
            else
                ui::SendKeys(teclas, nullptr, this);
            kxTeclaAnulada(onKeyDown, event);
            return;
        }
    }
    if (kxTeclaAnulada(onKeyDown, event)) return;
    QPushButton::keyPressEvent(event);
}
