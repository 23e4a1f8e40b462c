/*
 * Draws a splitter bar between two sibling widgets and resizes one of them, either by dragging or
 * by a click that collapses and restores it. The alignment decides the axis, which neighbour is
 * resized and where the arrows point. A press finds the neighbours if none are known yet and
 * records the starting size. Moves only shift a marker line, and the release applies the size or
 * counts as a click. Both routes end in aplicarTamano, whose FOldSize records the last applied
 * size and tells the next click whether to close or reopen.
 */
#include "uUPClickSplitter.h"

#include "kxGlifo.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

namespace {
// Starting thickness of every bar, and the smallest one accepted while the handle is shown.
constexpr int kGrosorMinimo = 7;

// True only when the parent's layout itself holds w as an item; with no parent or no layout it is
// false, and the caller then sets geometry by hand.
bool enLayout(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return p && p->layout() && p->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}
} // namespace

TUPClickSplitter::TUPClickSplitter(QWidget* parent) : QWidget(parent) {
    color_ = palette().color(QPalette::Button);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // when hovering over the handle.
    setMouseTracking(true);
    resize(kGrosorMinimo, 100);
    setFixedWidth(kGrosorMinimo);
    orientacionPorAlineacion();
    setCursor(cursorSplit_);
}

void TUPClickSplitter::setAlign(TAlign a) {
    // Rejected before any member changes, so a failed call leaves the bar as it was.
    if (a == alNone || a == alClient)
        throw std::invalid_argument(QStringLiteral("Value not allowed for %1 component.")
                                        .arg(QLatin1String(metaObject()->className()))
                                        .toStdString());
    // Thickness and axis are read before align_ changes, because afterwards they would describe
    // the new direction.
    const int g = grosor();
    const bool eraVertical = vertical();
    align_ = a;
    if (eraVertical != vertical()) {
        // The thickness stays the thickness when the bar turns.
        setMinimumSize(0, 0);
        // The old axis was locked by a fixed size. Unless both limits are lifted, a bar turned
        // from 7 wide to 7 high would stay 7 wide as well.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        fijarGrosor(g);
    }
    cursorSplit_ = vertical() ? Qt::SplitVCursor : Qt::SplitHCursor;
    setCursor(cursorSplit_);
    orientacionPorAlineacion();
    update();
}

// When vertical() is true the bar splits along y and its thickness is its height; otherwise it is
// its width.
void TUPClickSplitter::fijarGrosor(int g) {
    if (vertical())
        setFixedHeight(g);
    else
        setFixedWidth(g);
}

// Width is the thickness only when the bar splits along x; then it is fixed, and a handled bar
// refuses less than the minimum. Otherwise it is just the length and is freely resized.
void TUPClickSplitter::setWidth(int w) {
    if (!vertical() && handled_ && w < kGrosorMinimo)
        throw std::invalid_argument(
            QStringLiteral("Min. width for a handled TUPClickSplitter component is %1")
                .arg(kGrosorMinimo)
                .toStdString());
    if (vertical())
        resize(w, height());
    else
        fijarGrosor(w);
}

void TUPClickSplitter::setHeight(int h) {
    if (vertical() && handled_ && h < kGrosorMinimo)
        throw std::invalid_argument(
            QStringLiteral("Min. height for a handled TUPClickSplitter component is %1")
                .arg(kGrosorMinimo)
                .toStdString());
    if (vertical())
        fijarGrosor(h);
    else
        resize(width(), h);
}

// Showing the handle widens a bar that is too thin; hiding it leaves the thickness alone.
void TUPClickSplitter::setHandled(bool v) {
    handled_ = v;
    if (handled_ && grosor() < kGrosorMinimo) fijarGrosor(kGrosorMinimo);
    update();
}

void TUPClickSplitter::setHandleSize(int v) {
    handleSize_ = std::max(1, v);
    update();
}

void TUPClickSplitter::setHandleAlign(THandleAlign a) {
    handleAlign_ = a;
    update();
}

void TUPClickSplitter::setColor(const QColor& c) {
    color_ = c;
    update();
}

void TUPClickSplitter::orientacionPorAlineacion() {
    switch (align_) {
    case alTop:
        orientacion_ = coUp;
        break;
    case alBottom:
        orientacion_ = coDown;
        break;
    case alRight:
        orientacion_ = coRight;
        break;
    default:
        orientacion_ = coLeft;
        break;
    }
}

// The handle crosses the full thickness and is placed along the length. With length 100 and handle
// size 40, it starts at 2, 30 or 58 for haLeft, haCenter and haRight.
QRect TUPClickSplitter::handleRect() const {
    const int largo = vertical() ? width() : height();
    int inicio = 0;
    switch (handleAlign_) {
    case haLeft:
        inicio = 2;
        break;
    case haCenter:
        inicio = largo / 2 - handleSize_ / 2;
        break;
    case haRight:
        inicio = largo - 2 - handleSize_;
        break;
    }
    return vertical() ? QRect(inicio, 0, handleSize_, height()) : QRect(0, inicio, width(), handleSize_);
}

// Probes one point just before the bar and one just after it, both at its leading corner, and
// keeps the first sibling containing each. A bar at x 100, 7 wide, probes x 99 and x 107.
void TUPClickSplitter::buscarVecinos() {
    ctrl1_ = ctrl2_ = nullptr;
    QWidget* padre = parentWidget();
    if (!padre) return;
    const QRect g = geometry();
    const QPoint antes = vertical() ? QPoint(g.left(), g.top() - 1) : QPoint(g.left() - 1, g.top());
    const QPoint despues =
        vertical() ? QPoint(g.left(), g.top() + g.height()) : QPoint(g.left() + g.width(), g.top());
    const auto hermanos = padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : hermanos) {
        // isVisibleTo looks at visibility relative to the parent, so siblings count even while the
        // parent itself is not on screen yet.
        if (w == this || w == linea_ || !w->isVisibleTo(padre) || !w->isEnabled() || w->isWindow()) continue;
        QRect r = w->geometry();
        // A collapsed control still counts as a neighbour.
        if (r.width() == 0) r.setWidth(1);
        if (r.height() == 0) r.setHeight(1);
        if (!ctrl1_ && r.contains(antes)) ctrl1_ = w;
        if (!ctrl2_ && r.contains(despues)) ctrl2_ = w;
    }
}

// Top and left bars resize the neighbour before them, the others the one after. Null when that
// side has no neighbour.
QWidget* TUPClickSplitter::controlRedimensionado() const {
    return align_ == alTop || align_ == alLeft ? ctrl1_.data() : ctrl2_.data();
}

void TUPClickSplitter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The search runs again only while both neighbours are missing; one found is enough to stop
    // it.
    if (!ctrl1_ && !ctrl2_) buscarVecinos();
}

QPixmap TUPClickSplitter::flecha() const {
    QString nombre;
    switch (orientacion_) {
    case coLeft:
        nombre = QStringLiteral("UPCLICK_LEFT");
        break;
    case coRight:
        nombre = QStringLiteral("UPCLICK_RIGHT");
        break;
    case coUp:
        nombre = QStringLiteral("UPCLICK_UP");
        break;
    case coDown:
        nombre = QStringLiteral("UPCLICK_DOWN");
        break;
    }
    return kxImagenGlifo(kxGlifoRecurso(nombre), 1, 0);
}

void TUPClickSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color_);
    if (handled_) {
        const QRect h = handleRect();
        p.setPen(palette().color(QPalette::Dark));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the
        // reduction.
        p.drawRect(h.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(h.left() + 1, h.top() + 1, h.right() - 1, h.top() + 1);
        p.drawLine(h.left() + 1, h.top() + 1, h.left() + 1, h.bottom() - 1);
        const QPixmap f = flecha();
        if (vertical()) {
            p.drawPixmap(h.left() + 4, 2, f);
            // QRect::right() is the last pixel inside, so 1 is added to reach the edge. A handle
            // from 30, 40 long, with an arrow 8 wide puts it at 58, leaving 4 pixels free.
            p.drawPixmap(h.right() + 1 - 4 - f.width(), 2, f);
        } else {
            p.drawPixmap(2, h.top() + 4, f);
            p.drawPixmap(2, h.bottom() + 1 - 4 - f.height(), f);
        }
    }
    // Ended before the callback so that onPaint can open its own painter on this widget; Qt allows
    // one at a time.
    p.end();
    if (onPaint) onPaint();
}

// Largest size that still leaves minSize_ to the far neighbour. With a parent 400 wide, control
// 100, bar 7 and minimum 30, it is 400 - 30 - 107 + 100 = 363. Needs a parent, which a found
// control guarantees.
int TUPClickSplitter::tamanoMaximo(QWidget* control) const {
    const QWidget* padre = parentWidget();
    int total = vertical() ? padre->contentsRect().height() : padre->contentsRect().width();
    int ocupado = 0;
    // What alignment would have stacked along the bar's axis: every visible sibling spanning the parent
    // across the axis, except the far neighbour, which only takes what is left.
    const QWidget* lejano = control == ctrl1_ ? ctrl2_.data() : ctrl1_.data();
    const auto hermanos = padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : hermanos) {
        if (w == lejano || w == linea_ || !w->isVisibleTo(padre) || w->isWindow()) continue;
        const QRect r = w->geometry();
        const bool apilado =
            vertical()
                ? r.width() >= padre->contentsRect().width() && r.left() <= padre->contentsRect().left()
                : r.height() >= padre->contentsRect().height() && r.top() <= padre->contentsRect().top();
        // The bar and the control count even when they do not span the parent; the control's own
        // size is added back in the result.
        if (apilado || w == this || w == control) ocupado += tamanoDe(w);
    }
    return total - minSize_ - ocupado + tamanoDe(control);
}

// Places the marker where the bar would end up for the given size, leaving the real widgets
// untouched. It is created on first use as a child of the parent, which is why the sibling
// searches skip linea_.
void TUPClickSplitter::moverLinea(int tamano) {
    if (!linea_) {
        linea_ = new QWidget(parentWidget());
        linea_->setAttribute(Qt::WA_TransparentForMouseEvents);
        linea_->setAutoFillBackground(true);
        QPalette pal = linea_->palette();
        pal.setBrush(QPalette::Window, QBrush(Qt::black, Qt::Dense4Pattern));
        linea_->setPalette(pal);
    }
    const QRect c = control_->geometry();
    QRect r = geometry();
    switch (align_) {
    case alTop:
        r.moveTop(c.top() + tamano);
        break;
    case alBottom:
        // The control's far edge stays put. With top 200, height 100, new size 120 and a bar 7
        // high, the line goes to 173.
        r.moveTop(c.top() + c.height() - tamano - r.height());
        break;
    case alLeft:
        r.moveLeft(c.left() + tamano);
        break;
    case alRight:
        r.moveLeft(c.left() + c.width() - tamano - r.width());
        break;
    default:
        break;
    }
    linea_->setGeometry(r);
    linea_->raise();
    linea_->show();
}

void TUPClickSplitter::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (!ctrl1_ && !ctrl2_) buscarVecinos();
    control_ = controlRedimensionado();
    if (!control_) return;
    posicionInicial_ = event->position().toPoint();
    tamanoInicial_ = tamanoDe(control_);
    // Starting from the current size means that a drag whose every step is refused ends where it
    // began.
    FNewSize = tamanoInicial_;
    FMaxSize = tamanoMaximo(control_);
    arrastrando_ = true;
    movido_ = false;
    moverLinea(FNewSize);
    event->accept();
}

void TUPClickSplitter::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if (!arrastrando_) {
        setCursor(handled_ && handleRect().contains(pos) ? Qt::ArrowCursor : cursorSplit_);
        return;
    }
    // Positions are relative to the bar, which stays still until release, so the difference is the
    // whole drag distance and not a step.
    const QPoint d = pos - posicionInicial_;
    const int desplazamiento = vertical() ? d.y() : d.x();
    // Stays set even if the pointer returns to its start, so such a gesture is never taken as a
    // click.
    if (desplazamiento != 0) movido_ = true;
    // For bottom and right bars, moving towards the origin enlarges the control, so the sign is
    // reversed.
    int tamano = align_ == alTop || align_ == alLeft ? tamanoInicial_ + desplazamiento
                                                     : tamanoInicial_ - desplazamiento;
    // std::clamp requires ordered bounds; the inner max keeps them so when the parent has less
    // room than minSize_.
    tamano = std::clamp(tamano, minSize_, std::max(minSize_, FMaxSize));
    bool aceptar = true;
    if (onCanResize) onCanResize(tamano, aceptar);
    // A refused size leaves FNewSize and the line at the last accepted position.
    if (!aceptar) return;
    FNewSize = std::max(tamano, minSize_);
    moverLinea(FNewSize);
}

void TUPClickSplitter::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !arrastrando_) return;
    arrastrando_ = false;
    if (linea_) linea_->hide();
    // A click needs a release inside the bar with no movement along its axis.
    const bool click = !movido_ && rect().contains(event->position().toPoint());
    if (movido_) {
        aplicarTamano(FNewSize);
        if (onMoved) onMoved();
    }
    if (click && handled_) clic();
    if (click && onClick) onClick();
}

// Toggles the control between zero and its remembered size. From 120, the first click stores 120
// and asks for 0; the next finds FOldSize at 0 and asks for 120. The minimum used in dragging does
// not apply here.
void TUPClickSplitter::clic() {
    if (!control_) control_ = controlRedimensionado();
    if (!control_) return;
    int tamano = 0;
    // -1 means no size has been applied yet, so the control is measured; later the last applied
    // size is used.
    if (FOldSize == -1) {
        FOldControlSize = tamanoDe(control_);
    } else if (FOldSize > 0) {
        FOldControlSize = FOldSize;
    } else {
        tamano = FOldControlSize;
    }
    switch (orientacion_) {
    case coLeft:
        orientacion_ = coRight;
        break;
    case coRight:
        orientacion_ = coLeft;
        break;
    case coUp:
        orientacion_ = coDown;
        break;
    case coDown:
        orientacion_ = coUp;
        break;
    }
    bool aceptar = true;
    if (onCanResize) onCanResize(tamano, aceptar);
    if (aceptar) aplicarTamano(tamano);
    update();
}

void TUPClickSplitter::aplicarTamano(int tamano) {
    if (!control_ || tamano == FOldSize) return;
    // Read now because FOldSize is overwritten at the end.
    const bool estabaCerrado = FOldSize == 0;
    QWidget* lejano = control_ == ctrl1_ ? ctrl2_.data() : ctrl1_.data();
    // A layout would undo geometry set by hand, so the size is fixed instead and the layout moves
    // the bar and the far neighbour.
    if (enLayout(control_)) {
        if (vertical())
            control_->setFixedHeight(tamano);
        else
            control_->setFixedWidth(tamano);
    } else {
        // Without a layout the three rectangles are worked out together so that they stay
        // adjacent, with the far neighbour absorbing the difference.
        QRect c = control_->geometry();
        QRect b = geometry();
        QRect l = lejano ? lejano->geometry() : QRect();
        switch (align_) {
        case alTop:
            c.setHeight(tamano);
            b.moveTop(c.top() + tamano);
            if (lejano) l.setTop(b.top() + b.height());
            break;
        case alBottom:
            c.setTop(c.top() + c.height() - tamano);
            b.moveTop(c.top() - b.height());
            if (lejano) l.setBottom(b.top() - 1);
            break;
        case alLeft:
            c.setWidth(tamano);
            b.moveLeft(c.left() + tamano);
            if (lejano) l.setLeft(b.left() + b.width());
            break;
        case alRight:
            // setLeft keeps the right edge. A control at 300, 100 wide, growing to 150 starts at
            // 250; a bar 7 wide moves to 243 and the far neighbour ends at 242.
            c.setLeft(c.left() + c.width() - tamano);
            b.moveLeft(c.left() - b.width());
            if (lejano) l.setRight(b.left() - 1);
            break;
        default:
            break;
        }
        control_->setGeometry(c);
        setGeometry(b);
        if (lejano) lejano->setGeometry(l);
    }
    update();
    if (onMoved) onMoved();
    // A closed control can also be reopened by dragging, which does not pass through clic, so the
    // arrows are reset here to the direction of the alignment.
    if (estabaCerrado) orientacionPorAlineacion();
    FOldSize = tamano;
}
