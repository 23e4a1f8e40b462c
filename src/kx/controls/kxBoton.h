#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;

enum TkxBotonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TkxBotonStyle { bsNormal, bsEncarta, bsModern };

// The maker's self-drawn button: a caption and a glyph in one of three styles, flat and transparent modes,
// toggle groups, an action link, and a key sequence it types into another control when clicked. It never
// takes the focus, so clicking it leaves the user where they were.
class TkxBoton : public QWidget {
    Q_OBJECT
public:
    explicit TkxBoton(QWidget* parent = nullptr);
    explicit TkxBoton(const QString& caption, QWidget* parent = nullptr);

    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    bool allowAllUp() const { return allowAllUp_; }
    void setAllowAllUp(bool v) { allowAllUp_ = v; }
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    QString caption() const { return caption_; }
    void setCaption(const QString& c);
    // The face colour (the button face of the palette until set).
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    // An invalid colour means none: the face keeps Color while down.
    QColor colorWhenDown() const { return colorWhenDown_; }
    void setColorWhenDown(const QColor& c);
    bool down() const { return down_; }
    void setDown(bool v);
    bool flat() const { return flat_; }
    void setFlat(bool v);
    const QPixmap& glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    int groupIndex() const { return groupIndex_; }
    void setGroupIndex(int v) { groupIndex_ = v; }
    TkxBotonLayout layout() const { return layout_; }
    void setLayout(TkxBotonLayout l);
    QColor lightColor() const { return lightColor_; }
    void setLightColor(const QColor& c);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int n);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& c);
    TkxBotonStyle style() const { return style_; }
    void setStyle(TkxBotonStyle s);
    bool transparent() const { return transparent_; }
    void setTransparent(bool v);
    bool wordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    void setWordWrap(bool v) { SetWordWrap(v); }

    QAction* action() const { return action_; }
    void setAction(QAction* action);
    // The control that receives the key sequence; setting none clears the button.
    QWidget* control() const { return control_; }
    void setControl(QWidget* control);
    QString teclas() const { return teclas_; }
    bool cursorOnButton() const { return bCursorOnButton; }
    // Whether the button is drawn (and handled) as a design-time control.
    bool designing() const { return designing_; }
    void setDesigning(bool v);

    void SetParametros(const QString& Titulo, bool Activo, const QString& BufferTeclas,
                       QWidget* ControlAsociado);
    void Clear();
    // Types the key sequence into its control (when both are set), then runs the click handler or the action.
    void Click();

    // Where the caption and the glyph go for the current size, style and state (in pixels, relative to the
    // button); empty rectangles for what is not drawn.
    struct Disposicion {
        QString texto;
        QRect rectTexto;
        QRect rectGlifo;
        QPixmap imagen;
    };
    Disposicion disposicion() const;
    // The style actually drawn: bsModern and bsEncarta fall back to bsNormal on a screen of 256 colours or
    // fewer.
    TkxBotonStyle estiloEfectivo() const;

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> onMouseDown;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> onMouseUp;
    std::function<void(Qt::KeyboardModifiers, QPoint)> onMouseMove;
    std::function<void(int& key, Qt::KeyboardModifiers)> onKeyDown;
    std::function<void(int& key, Qt::KeyboardModifiers)> onKeyUp;
    std::function<void(QChar& key)> onKeyPress;
    // Published for the forms that assign them; the button never takes the focus, so they are never raised.
    std::function<void()> onEnter;
    std::function<void()> onExit;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void redibujar();
    void ajustarTamano();
    bool conGlifo() const { return numGlyphs_ > 0 && !glyph_.isNull(); }
    // The caption as drawn: with a glyph, a blank on the glyph's side.
    QString textoDibujado() const;
    QSize tamanoGlifo() const;
    // Measured as auto size measures: tabs expanded, wrapped at the button's width with WordWrap.
    QSize medidaTexto(const QString& texto, const QFont& fuente) const;
    void sincronizarAccion();
    int desplazamiento(TkxBotonStyle estilo) const;
    QFont fuenteTexto(TkxBotonStyle estilo) const;

    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool allowAllUp_ = false;
    bool autoSize_ = false;
    QString caption_;
    QColor color_;
    QColor colorWhenDown_;
    bool down_ = false;
    bool flat_ = false;
    QPixmap glyph_;
    int groupIndex_ = 0;
    TkxBotonLayout layout_ = blGlyphLeft;
    QColor lightColor_ = Qt::white;
    int numGlyphs_ = 0;
    QColor shadowColor_ = Qt::black;
    TkxBotonStyle style_ = bsNormal;
    bool transparent_ = false;
    bool wordWrap_ = false;
    bool designing_ = false;

    QString teclas_;            // FTeclas
    QPointer<QWidget> control_; // FControl
    bool bCursorOnButton = false;
    bool pulsado_ = false; // the left button went down on us
    QPointer<QAction> action_;
};
