#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum THandleAlign { haLeft, haCenter, haRight };
enum TClickOrientation { coLeft, coRight, coUp, coDown };

// A splitter bar between two neighbouring controls of the same parent. Dragging it resizes the neighbour it
// is aligned with (never below MinSize, and always leaving MinSize to the rest); a click collapses that
// neighbour to nothing and the next click gives it back its size, with arrows on the handle showing which
// way the next click moves the bar.
//
// The neighbours are the siblings touching the bar on either side. Siblings managed by a layout are resized
// through their fixed height (width); siblings placed by hand are moved directly, and the neighbour on the
// far side takes up the space the resized one gives or takes, as a client-aligned control would.
class TUPClickSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TUPClickSplitter(QWidget* parent = nullptr);

    TAlign align() const { return align_; }
    // Top, bottom, left or right; none and client are refused with an error.
    void setAlign(TAlign a);
    bool handled() const { return handled_; }
    void setHandled(bool v);
    int handleSize() const { return handleSize_; }
    void setHandleSize(int v);
    THandleAlign handleAlign() const { return handleAlign_; }
    void setHandleAlign(THandleAlign a);
    int minSize() const { return minSize_; }
    void setMinSize(int v) { minSize_ = std::max(0, v); }
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    QString version() const { return QStringLiteral("Version 0.7"); }
    void setVersion(const QString&) {}
    // The bar's thickness; a handled bar is at least 7 pixels thick, thinner sizes are refused with an error.
    void setWidth(int w);
    void setHeight(int h);

    TClickOrientation orientacion() const { return orientacion_; }
    QWidget* ctrl1() const { return ctrl1_; }
    QWidget* ctrl2() const { return ctrl2_; }
    // The handle area in the bar's coordinates.
    QRect handleRect() const;
    // Looks for the neighbours again (done on the first show; call it after rearranging the siblings).
    void buscarVecinos();
    // The control a drag or a click resizes: ctrl1 for a top or left bar, ctrl2 otherwise.
    QWidget* controlRedimensionado() const;

    std::function<void(int& nuevoTamano, bool& aceptar)> onCanResize;
    std::function<void()> onMoved;
    std::function<void()> onPaint;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool vertical() const {
        return align_ == alTop || align_ == alBottom;
    } // a horizontal bar, split vertical
    int grosor() const { return vertical() ? height() : width(); }
    void fijarGrosor(int g);
    int tamanoDe(const QWidget* w) const { return vertical() ? w->height() : w->width(); }
    void orientacionPorAlineacion();
    void clic();
    void aplicarTamano(int tamano);
    int tamanoMaximo(QWidget* control) const;
    void moverLinea(int tamano);
    // The arrow for the current orientation, with its transparent colour masked out.
    QPixmap flecha() const;

    TAlign align_ = alLeft;
    bool handled_ = true;
    int handleSize_ = 80;
    THandleAlign handleAlign_ = haCenter;
    int minSize_ = 30;
    QColor color_;
    TClickOrientation orientacion_ = coLeft;

    QPointer<QWidget> ctrl1_;
    QPointer<QWidget> ctrl2_;
    QPointer<QWidget> control_; // being resized by a drag
    QWidget* linea_ = nullptr;  // the pattern line shown while dragging
    QPoint posicionInicial_;
    int tamanoInicial_ = 0;
    bool arrastrando_ = false;
    bool movido_ = false;
    int FNewSize = 0;
    int FOldSize = -1;
    int FOldControlSize = 0;
    int FMaxSize = 0;
    Qt::CursorShape cursorSplit_ = Qt::SplitHCursor;
};
