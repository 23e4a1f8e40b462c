/*
 * A hand-painted push button whose look is worked out again at each paint from its stored state.
 * Setters store a value and ask for a repaint, and those that change the caption's extent first
 * refit the widget through ajustarTamano. paintEvent draws face, border and content, taking the
 * places of text and glyph from disposicion, while sizeHint measures the same text and glyph for
 * layouts. Mouse events drive the down state, which buttons of one group share as a radio set, and
 * a left press released inside ends in Click. Click sends stored keys to an associated control,
 * then runs the handler or else the linked action, whose caption and state the button mirrors.
 */
#include "kxBoton.h"

#include "kxFoco.h"
#include "kxGlifo.h"
#include "ui/SendKeys.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {
// Horizontal gap between the button's edge and its content. sizeHint adds it on both sides and
// disposicion starts from it, so both must use the same value.
constexpr int kMargen = 4;

// With i = 0 the result is desde and with i = 31 it is exactly hasta. Going from 0 to 255, i = 15
// gives 123.39, truncated to 123.
QColor mezcla(const QColor& desde, const QColor& hasta, int i) {
    // Per component, truncated: start + i * (end - start) / 31.
    auto c = [i](int a, int b) { return int(a + i * double(b - a) / 31.0); };
    return QColor(c(desde.red(), hasta.red()), c(desde.green(), hasta.green()),
                  c(desde.blue(), hasta.blue()));
}

// 32 horizontal bands from top to bottom (exclusive), between the columns left and right (exclusive).
void degradado(QPainter& p, int left, int right, int top, int bottom, const QColor& desde,
               const QColor& hasta) {
    const int s = bottom - top;
    if (s <= 0 || right <= left) return;
    for (int i = 0; i < 32; ++i) {
        // On a short area several steps fall on the same row and the last one painted wins: with s
        // = 10, steps 0 to 3 all give y = top.
        const int y = top + i * s / 31;
        if (y >= bottom) break;
        // The extra pixel makes neighbouring bands overlap, so integer division leaves no
        // unpainted row: with s = 62 the bands start 2 pixels apart and are 3 high. The minimum
        // cuts the last bands at bottom.
        const int alto = std::min(s / 31 + 1, bottom - y);
        p.fillRect(QRect(left, y, right - left, alto), mezcla(desde, hasta, i));
    }
}
} // namespace

TkxBoton::TkxBoton(QWidget* parent) : TkxBoton(QString(), parent) {}

TkxBoton::TkxBoton(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
    color_ = palette().color(QPalette::Button);
    // A click must not take the focus away from the control the user is working in; Click moves it
    // on purpose when there are keys to send.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt reports moves only while a mouse button is held, and onMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    resize(100, 23);
}

void TkxBoton::redibujar() {
    // A transparent button shows its parent through: the parent must paint that area again too, which
    // update() on a non-opaque widget does.
    update();
}

void TkxBoton::setAlignment(Qt::Alignment a) {
    // Vertical bits are dropped because disposicion centres the content vertically by itself.
    alignment_ = a & Qt::AlignHorizontal_Mask;
    ajustarTamano();
    redibujar();
}

void TkxBoton::setAutoSize(bool v) {
    autoSize_ = v;
    ajustarTamano();
    redibujar();
}

void TkxBoton::setCaption(const QString& c) {
    caption_ = c;
    ajustarTamano();
    redibujar();
}

void TkxBoton::setColor(const QColor& c) {
    color_ = c;
    redibujar();
}

void TkxBoton::setColorWhenDown(const QColor& c) {
    colorWhenDown_ = c;
    redibujar();
}

// Pressing a grouped button raises the others that have the same non-zero index and the same
// direct parent; equal indexes under another parent are a separate group. The siblings' flag is
// written directly rather than through setDown, so the search is not repeated for each of them. No
// handler or signal reports the change.
void TkxBoton::setDown(bool v) {
    if (v == down_) return;
    if (groupIndex_ != 0 && parentWidget()) {
        const auto hermanos = parentWidget()->findChildren<TkxBoton*>(Qt::FindDirectChildrenOnly);
        for (TkxBoton* b : hermanos) {
            if (b != this && b->groupIndex_ == groupIndex_ && b->down_) {
                b->down_ = false;
                b->redibujar();
            }
        }
    }
    down_ = v;
    redibujar();
}

void TkxBoton::setFlat(bool v) {
    flat_ = v;
    redibujar();
}

void TkxBoton::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    // The image count is taken again from each new glyph, so a caller that wants a different count
    // must call setNumGlyphs after setGlyph.
    numGlyphs_ = kxNumeroImagenes(glyph);
    ajustarTamano();
    redibujar();
}

void TkxBoton::setNumGlyphs(int n) {
    numGlyphs_ = std::max(0, n);
    updateGeometry();
    redibujar();
}

void TkxBoton::setLayout(TkxBotonLayout l) {
    layout_ = l;
    // Only the hint depends on the layout: side by side the widths of text and glyph add up,
    // stacked the heights do. The auto size measures the caption alone, so it needs no refit here.
    updateGeometry();
    redibujar();
}

void TkxBoton::setLightColor(const QColor& c) {
    lightColor_ = c;
    redibujar();
}

void TkxBoton::setShadowColor(const QColor& c) {
    shadowColor_ = c;
    redibujar();
}

void TkxBoton::setStyle(TkxBotonStyle s) {
    style_ = s;
    // Choosing the modern style overwrites the alignment, and going back to another style does not
    // restore it. A later setAlignment still takes effect.
    if (s == bsModern) alignment_ = Qt::AlignHCenter;
    redibujar();
}

// Screens of 8 bits per pixel or fewer fall back to the normal style, except in design mode, which
// shows the chosen one. Drawing and measuring both ask here, so they agree on the style.
TkxBotonStyle TkxBoton::estiloEfectivo() const {
    if (designing_ || style_ == bsNormal) return style_;
    const QScreen* pantalla = screen();
    if (pantalla && pantalla->depth() <= 8) return bsNormal;
    return style_;
}

void TkxBoton::setTransparent(bool v) {
    transparent_ = v;
    redibujar();
}

void TkxBoton::SetWordWrap(bool v) {
    wordWrap_ = v;
    ajustarTamano();
    redibujar();
}

void TkxBoton::setDesigning(bool v) {
    designing_ = v;
    redibujar();
}

void TkxBoton::setControl(QWidget* control) {
    control_ = control;
    // Removing the control also blanks the caption, disables the button and forgets its keys.
    if (!control) Clear();
}

// Activo decides both whether the button is enabled and whether it is visible. The control is
// stored directly, not through setControl, because a null one would run Clear and wipe the caption
// and keys just given.
void TkxBoton::SetParametros(const QString& Titulo, bool Activo, const QString& BufferTeclas,
                             QWidget* ControlAsociado) {
    setCaption(Titulo);
    setEnabled(Activo);
    setVisible(Activo);
    teclas_ = BufferTeclas;
    control_ = ControlAsociado;
}

void TkxBoton::Clear() {
    setCaption(QString());
    setEnabled(false);
    teclas_.clear();
    control_ = nullptr;
}

// The keys go first, so the handler finds the control with the input already applied. They need
// both a non-empty key text and a control. onClick takes precedence over the action: when it is
// set the action is not triggered. The clicked signal is emitted last in either case.
void TkxBoton::Click() {
    if (!teclas_.isEmpty() && control_) {
        control_->setFocus(Qt::OtherFocusReason);
        // Delivered synchronously: the control has handled every key when SendKeys returns.
        ui::SendKeys(teclas_, nullptr, control_);
    }
    if (onClick)
        onClick();
    else if (action_)
        action_->trigger();
    emit clicked();
}

// Without word wrap the limit is wide enough for the text to take its natural size. With it the
// current width is the limit, at least 1, and the height grows with the lines. Mnemonic marks are
// not measured as characters.
QSize TkxBoton::medidaTexto(const QString& texto, const QFont& fuente) const {
    int flags = Qt::TextExpandTabs | Qt::TextShowMnemonic;
    QRect limite(0, 0, 10000, 10000);
    if (wordWrap_) {
        flags |= Qt::TextWordWrap;
        limite.setWidth(std::max(1, width()));
    }
    return QFontMetrics(fuente).boundingRect(limite, flags, texto).size();
}

// The added space is the gap between caption and glyph, since disposicion places them edge to
// edge. Measuring and drawing both have to use this text and not caption_.
QString TkxBoton::textoDibujado() const {
    if (!conGlifo() || caption_.isEmpty()) return caption_;
    return layout_ == blGlyphLeft ? QLatin1Char(' ') + caption_ : caption_ + QLatin1Char(' ');
}

// The images stand side by side in one pixmap: a 32x16 glyph with 2 images gives 16x16.
QSize TkxBoton::tamanoGlifo() const {
    return conGlifo() ? QSize(glyph_.width() / numGlyphs_, glyph_.height()) : QSize(0, 0);
}

void TkxBoton::ajustarTamano() {
    // A layout asks the size hint, which follows the caption while auto size is on.
    updateGeometry();
    if (!autoSize_) return;
    const QSize medida = medidaTexto(caption_, font());
    QRect g = geometry();
    // Right-aligned captions keep the right edge in place and move the left one: with right() at
    // 199 and a text 60 wide, left becomes 140. Other alignments keep the left edge.
    const bool derecha = (QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignRight) != 0;
    if (derecha)
        g.setLeft(g.right() + 1 - medida.width());
    else
        g.setWidth(medida.width());
    g.setHeight(medida.height());
    setGeometry(g);
}

QSize TkxBoton::sizeHint() const {
    if (!autoSize_) return QSize(100, 23);
    // Inside a layout the hint is the size: room for the caption and the glyph as they are drawn, the
    // caption in its widest font (bold while an Encarta button is down), and the drawing's margins.
    QFont fuente = font();
    if (estiloEfectivo() == bsEncarta) fuente.setBold(true);
    const QString texto = textoDibujado();
    const QSize t = texto.isEmpty() ? QSize(0, 0) : medidaTexto(texto, fuente);
    const QSize g = tamanoGlifo();
    // A caption of 50x14 beside a 16x16 glyph needs 66x16, and 74x20 with the margins; stacked it
    // needs 50x30, and 58x34 with them.
    const QSize contenido = layout_ == blGlyphLeft || layout_ == blGlyphRight
                                ? QSize(t.width() + g.width(), std::max(t.height(), g.height()))
                                : QSize(std::max(t.width(), g.width()), t.height() + g.height());
    return contenido.grownBy(QMargins(kMargen, 2, kMargen, 2));
}

int TkxBoton::desplazamiento(TkxBotonStyle estilo) const {
    // A pressed button shows its face one pixel down and right; the Encarta style turns its caption bold
    // instead.
    return down_ && (estilo == bsNormal || estilo == bsModern) ? 1 : 0;
}

QFont TkxBoton::fuenteTexto(TkxBotonStyle estilo) const {
    QFont f = font();
    if (estilo == bsEncarta && down_) f.setBold(true);
    return f;
}

// Works out what is drawn and where, without painting. A missing text or image leaves its
// rectangle unset, so paintEvent tests the text and image before using them.
TkxBoton::Disposicion TkxBoton::disposicion() const {
    Disposicion d;
    const int W = width();
    const int H = height();
    const TkxBotonStyle estilo = estiloEfectivo();
    const int offset = desplazamiento(estilo);

    if (conGlifo()) {
        // A disabled button shows the second image; a glyph of one image has nothing better to show.
        const int indice = !isEnabled() && numGlyphs_ > 1 ? 1 : 0;
        d.imagen = kxImagenGlifo(glyph_, numGlyphs_, indice);
    }
    d.texto = textoDibujado();

    const QFontMetrics fm(fuenteTexto(estilo));
    const QSize ts = d.texto.isEmpty()
                         ? QSize(0, 0)
                         : fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::TextShowMnemonic, d.texto).size();
    const int TW = ts.width();
    const int TH = ts.height();
    const int GW = tamanoGlifo().width();
    const int GH = tamanoGlifo().height();

    // In a right-to-left layout left and right swap here, so the branches below deal with screen
    // sides. Whatever is neither right nor centred counts as left.
    const Qt::Alignment al = QStyle::visualAlignment(layoutDirection(), alignment_);
    const bool izquierda = !(al & (Qt::AlignRight | Qt::AlignHCenter));
    const bool derecha = (al & Qt::AlignRight) != 0;
    int tx = 0, ty = 0, gx = 0, gy = 0;
    switch (layout_) {
    case blGlyphLeft:
    case blGlyphRight:
        ty = (H - TH) / 2;
        gy = (H - GH) / 2;
        // With W = 100, TW = 50 and GW = 16, left gives gx = 4 and tx = 20, right gives gx = 30
        // and tx = 46, and centred gives gx = 17 and tx = 33.
        if (layout_ == blGlyphLeft) {
            if (izquierda) {
                gx = kMargen;
                tx = GW + kMargen;
            } else if (derecha) {
                tx = W - TW - kMargen;
                gx = W - TW - kMargen - GW;
            } else {
                gx = (W - TW - GW) / 2;
                tx = gx + GW;
            }
        } else {
            if (izquierda) {
                tx = kMargen;
                gx = TW + kMargen;
            } else if (derecha) {
                tx = W - TW - GW - kMargen;
                gx = W - GW - kMargen;
            } else {
                tx = (W - TW - GW) / 2;
                gx = tx + TW;
            }
        }
        break;
    case blGlyphTop:
    case blGlyphBottom:
        // Text and glyph are centred vertically as one block: with H = 40, TH = 14 and GH = 16, a
        // glyph on top gets gy = 5 and the text ty = 21. Horizontally each one is aligned on its
        // own.
        if (layout_ == blGlyphTop) {
            gy = (H - TH - GH) / 2;
            ty = gy + GH;
        } else {
            ty = (H - TH - GH) / 2;
            gy = ty + TH;
        }
        if (izquierda) {
            tx = gx = kMargen;
        } else if (derecha) {
            tx = W - TW - kMargen;
            gx = W - GW - kMargen;
        } else {
            tx = (W - TW) / 2;
            gx = (W - GW) / 2;
        }
        break;
    }
    // A glyph with no caption (the help buttons) belongs in the middle whatever the alignment says: at the
    // margin it looks misplaced on a button cut to its size.
    if (d.texto.isEmpty()) gx = (W - GW) / 2;
    // The pressed offset is added once, at the end, so text and glyph move together whatever
    // branch placed them.
    if (!d.texto.isEmpty()) d.rectTexto = QRect(tx + offset, ty + offset, TW, TH);
    if (!d.imagen.isNull()) d.rectGlifo = QRect(gx + offset, gy + offset, GW, GH);
    return d;
}

void TkxBoton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int W = width();
    const int H = height();
    const TkxBotonStyle estilo = estiloEfectivo();
    const int offset = desplazamiento(estilo);
    const QColor cara = down_ && colorWhenDown_.isValid() ? colorWhenDown_ : color_;

    if (!transparent_) {
        if (estilo == bsModern) {
            // The top quarter fades from the light colour to the face and the rest fades back to
            // light. The offset moves the meeting row down one pixel while the button is pressed.
            degradado(p, 2, W - 2, 2, H / 4 + offset, lightColor_, cara);
            degradado(p, 2, W - 2, H / 4 + offset, H - 1, cara, lightColor_);
        } else {
            p.fillRect(rect(), cara);
        }
    }

    if (estilo == bsModern) {
        p.setBrush(Qt::NoBrush);
        p.setPen(down_ ? shadowColor_ : cara);
        p.drawRect(1, 1, W - 3, H - 3);
        p.setPen(shadowColor_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRoundedRect(QRectF(0, 0, W - 1, H - 1), 3, 3);
    } else if (isEnabled() && (!flat_ || bCursorOnButton || down_ || designing_)) {
        // Swapping the two colours makes the same four lines look sunken instead of raised.
        const QColor claro = down_ ? shadowColor_ : lightColor_;
        const QColor oscuro = down_ ? lightColor_ : shadowColor_;
        p.setPen(claro);
        p.drawLine(0, 0, W - 1, 0);
        p.drawLine(0, 0, 0, H - 1);
        p.setPen(oscuro);
        p.drawLine(W - 1, 0, W - 1, H - 1);
        p.drawLine(0, H - 1, W - 1, H - 1);
    }

    const Disposicion d = disposicion();
    if (!d.imagen.isNull()) p.drawPixmap(d.rectGlifo.topLeft(), d.imagen);
    if (!d.texto.isEmpty()) {
        p.setFont(fuenteTexto(estilo));
        p.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText)
                             : palette().color(QPalette::Disabled, QPalette::ButtonText));
        // Keeps a caption longer than the button from painting over the one-pixel border.
        p.setClipRect(QRect(1, 1, W - 2, H - 2));
        p.drawText(d.rectTexto, Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, d.texto);
    }
    if (designing_) {
        // The clip set for the caption would cut off the dotted outline, which runs along the
        // outermost pixels.
        p.setClipping(false);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(0, 0, W - 1, H - 1);
    }
}

void TkxBoton::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (onMouseDown) onMouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() != Qt::LeftButton) return;
    pulsado_ = true;
    // A button without a group goes down until the release. A grouped one stays down, and pressing
    // it again raises it only when allowAllUp_ permits a group with no button down.
    if (groupIndex_ == 0 || !down_)
        setDown(true);
    else if (allowAllUp_)
        setDown(false);
    // The base handler ignores the event, which would pass it on to the parent. Other mouse
    // buttons return earlier and do go on to the parent.
    event->accept();
}

void TkxBoton::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (onMouseUp) onMouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() != Qt::LeftButton) return;
    // A click needs a press that began on this button and a release inside it, so dragging out
    // cancels it. A grouped button keeps the state its press gave it even then.
    const bool click = pulsado_ && rect().contains(event->position().toPoint());
    pulsado_ = false;
    // Raised before Click, so the handler already sees an ungrouped button up.
    if (groupIndex_ == 0) setDown(false);
    event->accept();
    if (click) Click();
}

void TkxBoton::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (onMouseMove) onMouseMove(event->modifiers(), event->position().toPoint());
}

void TkxBoton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click presses the button as any press does.
    mousePressEvent(event);
    if (onDblClick) onDblClick();
}

void TkxBoton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    bCursorOnButton = true;
    redibujar();
    if (onMouseEnter) onMouseEnter();
}

void TkxBoton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    bCursorOnButton = false;
    redibujar();
    if (onMouseExit) onMouseExit();
}

void TkxBoton::keyPressEvent(QKeyEvent* event) {
    if (kxTeclaAnulada(onKeyDown, event)) return;
    if (onKeyPress && !event->text().isEmpty()) {
        QChar c = event->text().at(0);
        // The handler may set the character to null to stop the key here. Replacing it with
        // another character changes nothing, because the original event is what goes on to the
        // base class.
        onKeyPress(c);
        if (c.isNull()) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TkxBoton::keyReleaseEvent(QKeyEvent* event) {
    if (kxTeclaAnulada(onKeyUp, event)) return;
    QWidget::keyReleaseEvent(event);
}

void TkxBoton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) ajustarTamano();
    // The enabled state selects the glyph image, the text colour and the bevel, so a change of it
    // needs a repaint.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) redibujar();
}

// Links the button to an action, dropping the connections of the previous one first. A null action
// only unlinks: caption, glyph and state stay as they were.
void TkxBoton::setAction(QAction* action) {
    if (action_) disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    if (!action) return;
    const QVariant grupo = action->property("GroupIndex");
    // The action's group is taken only when the button has none of its own, and likewise its icon
    // below only when there is no glyph. Values taken from one action are therefore not replaced
    // by those of the next.
    if (grupo.isValid() && groupIndex_ == 0) groupIndex_ = grupo.toInt();
    if (glyph_.isNull() && !action->icon().isNull()) {
        const QList<QSize> tamanos = action->icon().availableSizes();
        const QSize tam = tamanos.isEmpty() ? QSize(16, 16) : tamanos.first();
        // Fuchsia is the transparent colour of a glyph: the image is drawn on it so that only the image
        // shows.
        QPixmap glifo(tam);
        glifo.fill(QColor(255, 0, 255));
        QPainter p(&glifo);
        action->icon().paint(&p, QRect(QPoint(0, 0), tam));
        p.end();
        setGlyph(glifo);
    }
    connect(action, &QAction::changed, this, [this] { sincronizarAccion(); });
    connect(action, &QAction::toggled, this, [this](bool marcado) {
        // The checked state is tied to Down only for a toggle button that may be released by a click.
        if (groupIndex_ != 0 && allowAllUp_) setDown(marcado);
    });
    // The action may be destroyed before the button; clearing the pointer keeps Click and
    // sincronizarAccion from using it afterwards.
    connect(action, &QObject::destroyed, this, [this] { action_ = nullptr; });
    sincronizarAccion();
}

// Runs on linking and again at each change of the action, so a caption, tooltip, enabled or
// visible state set by hand lasts only until the action next changes.
void TkxBoton::sincronizarAccion() {
    if (!action_) return;
    setCaption(action_->text());
    setEnabled(action_->isEnabled());
    setVisible(action_->isVisible());
    setToolTip(action_->toolTip());
}
