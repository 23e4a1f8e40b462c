// TkxBoton: toggle groups, parameters, glyph and caption placement, frame drawing and the key sequence it
// types on click.
#include "kx/controls/kxBoton.h"
#include "kx/controls/kxGlifo.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace {

// The directory macro must expand to a string literal, because it is joined to the literal next to
// it at compile time. mkpath also succeeds when the directory already exists, so each call may
// repeat it. The picture comes from grab(), which renders the widget itself and not what the
// screen shows.
void guardar(QWidget* w, const QString& nombre) {
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    w->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/") + nombre + QStringLiteral(".png"));
}

// A glyph of two 16x16 images: green enabled, grey disabled, on a fuchsia background.
QPixmap glifoDoble() {
    // Each half is 16 pixels wide and holds an 8x8 square, at x 4 to 11 in the first and x 20 to
    // 27 in the second. Pixel (6, 6) of either half is therefore inside its square, and the
    // bottom-left pixel (0, 15) is background. The tests below probe those two points.
    QPixmap p(32, 16);
    p.fill(QColor(255, 0, 255));
    QPainter g(&p);
    g.fillRect(4, 4, 8, 8, Qt::green);
    g.fillRect(20, 4, 8, 8, Qt::gray);
    return p;
}

// Every call renders the widget again, so the colour belongs to the state at the moment of the
// call. Coordinates count from the widget's own top-left corner.
QColor pixel(QWidget* w, int x, int y) {
    return w->grab().toImage().pixelColor(x, y);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own widgets, so no state passes from one to another.
class TestKxBoton : public QObject {
    Q_OBJECT
private slots:
    void grupos_data();
    void grupos();
    void parametrosYLimpiar();
    void glifos();
    void disposicion_data();
    void disposicion();
    void marcoPlanoYDeshabilitado();
    void clicEscribeTeclasEnSuControl();
    void accion();
    void autoSize();
    void autoSizeDaLaMedidaALaDisposicion_data();
    void autoSizeDaLaMedidaALaDisposicion();
    void capturas();
};

// Clicks and expected state are both strings of button letters. In the last row "aab" presses a,
// releases it with the second click, which AllowAllUp permits, and then presses b, so only "b"
// stays down.
void TestKxBoton::grupos_data() {
    QTest::addColumn<int>("grupo");
    QTest::addColumn<bool>("allowAllUp");
    QTest::addColumn<QString>("clics"); // buttons clicked in order: a, b
    QTest::addColumn<QString>("abajo"); // which are down after them

    QTest::newRow("sin grupo vuelve arriba") << 0 << false << "a"
                                             << "";
    QTest::newRow("grupo: pulsar uno") << 1 << false << "a"
                                       << "a";
    QTest::newRow("grupo: pulsar otro suelta el primero") << 1 << false << "ab"
                                                          << "b";
    QTest::newRow("grupo: repetir sin AllowAllUp sigue abajo") << 1 << false << "aa"
                                                               << "a";
    QTest::newRow("grupo: repetir con AllowAllUp suelta") << 1 << true << "aa"
                                                          << "";
    QTest::newRow("grupo: AllowAllUp y cambiar") << 1 << true << "aab"
                                                 << "b";
}

void TestKxBoton::grupos() {
    QFETCH(int, grupo);
    QFETCH(bool, allowAllUp);
    QFETCH(QString, clics);
    QFETCH(QString, abajo);

    QWidget panel;
    TkxBoton a(QStringLiteral("A"), &panel);
    TkxBoton b(QStringLiteral("B"), &panel);
    b.move(0, 30);
    // Another group and another parent must not be touched.
    TkxBoton otroGrupo(QStringLiteral("C"), &panel);
    otroGrupo.move(0, 60);
    // One above the tested index, so this button shares the parent with a and b but not their
    // group. Clicks on those two must leave it down.
    otroGrupo.setGroupIndex(grupo + 1);
    otroGrupo.setDown(true);
    QWidget otroPanel;
    TkxBoton otroPadre(QStringLiteral("D"), &otroPanel);
    // Same index under a different parent, which shows that a group reaches no further than the
    // siblings in one parent. In the row with index 0 it also checks that setDown holds a button
    // that belongs to no group.
    otroPadre.setGroupIndex(grupo);
    otroPadre.setDown(true);
    for (TkxBoton* x : {&a, &b}) {
        x->setGroupIndex(grupo);
        x->setAllowAllUp(allowAllUp);
    }
    panel.show();
    // Counts calls to the handler, not changes of state. With "aa" and no AllowAllUp the second
    // click leaves a as it was, yet two calls are expected.
    int pulsaciones = 0;
    a.onClick = [&] { ++pulsaciones; };
    b.onClick = [&] { ++pulsaciones; };
    for (QChar c : clics)
        QTest::mouseClick(c == QLatin1Char('a') ? &a : &b, Qt::LeftButton);

    QCOMPARE(a.down(), abajo.contains(QLatin1Char('a')));
    QCOMPARE(b.down(), abajo.contains(QLatin1Char('b')));
    QCOMPARE(pulsaciones, clics.size());
    QVERIFY(otroGrupo.down());
    QVERIFY(otroPadre.down());
}

// The button starts without caption, is filled through SetParametros, then hidden, filled again
// and finally cleared by taking its control away.
void TestKxBoton::parametrosYLimpiar() {
    QWidget panel;
    QLineEdit edit(&panel);
    TkxBoton b(&panel);
    QCOMPARE(b.size(), QSize(100, 23));
    // isVisible() is true only when the parent is visible too, so the panel has to be shown before
    // the checks on the button's visibility.
    panel.show();
    b.SetParametros(QStringLiteral("Ver Stock por Lotes"), true, QStringLiteral("{F4}"), &edit);
    QCOMPARE(b.caption(), QStringLiteral("Ver Stock por Lotes"));
    QVERIFY(b.isEnabled());
    QVERIFY(b.isVisible());
    QCOMPARE(b.teclas(), QStringLiteral("{F4}"));
    QCOMPARE(b.control(), &edit);

    // The flag governs two things at once: false both disables the button and hides it.
    b.SetParametros(QStringLiteral("Borrar Línea"), false, QString(), &edit);
    QVERIFY(!b.isEnabled());
    QVERIFY(!b.isVisible());

    // Filled again with the flag set, so that the caption, the enabled state and the keys all have
    // something to lose when the control goes.
    b.SetParametros(QStringLiteral("Otra"), true, QStringLiteral("x"), &edit);
    b.setControl(nullptr); // forgetting the control clears the button
    QVERIFY(b.caption().isEmpty());
    QVERIFY(!b.isEnabled());
    QVERIFY(b.teclas().isEmpty());
    QVERIFY(!b.control());
}

// The count of images follows the shape of the picture: 32x16 gives two, and a null pixmap gives
// none. setNumGlyphs overrides that count until another glyph is set.
void TestKxBoton::glifos() {
    TkxBoton b;
    b.setGlyph(glifoDoble());
    QCOMPARE(b.numGlyphs(), 2);
    b.setNumGlyphs(1); // set after the glyph, as the forms do, it wins
    QCOMPARE(b.numGlyphs(), 1);
    b.setGlyph(QPixmap());
    QCOMPARE(b.numGlyphs(), 0);
    QCOMPARE(kxNumeroImagenes(kxGlifoRecurso(QStringLiteral("AYUDA"))), 2);
    QVERIFY(!kxGlifoRecurso(QStringLiteral("UPCLICK_UP")).isNull());

    // The disabled button draws the second image.
    b.setGlyph(glifoDoble());
    b.resize(40, 24);
    // Taken by value while the button is enabled. The copy keeps the enabled image for the
    // transparency check at the end, after the button has been disabled.
    const TkxBoton::Disposicion activa = b.disposicion();
    QCOMPARE(activa.imagen.toImage().pixelColor(6, 6), QColor(Qt::green));
    b.setEnabled(false);
    // Point (6, 6) of the second image is (22, 6) in the source picture, inside the grey square
    // that begins at x 20.
    QCOMPARE(b.disposicion().imagen.toImage().pixelColor(6, 6), QColor(Qt::gray));
    // The bottom-left colour is transparent.
    QVERIFY(activa.imagen.toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(0, 15).alpha() == 0);
}

// Layouts and alignments travel as int, so the enums need no registration with Qt's meta-type
// system; the test casts them back.
void TestKxBoton::disposicion_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<bool>("conTexto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    QTest::addColumn<bool>("abajo");

    QTest::newRow("ayuda 28x25 moderna sin texto")
        << int(blGlyphLeft) << int(Qt::AlignHCenter) << false << 28 << 25 << false;
    // Left aligned would put the glyph at the margin; a glyph with no caption is centred instead (the general
    // help button is a plain 32x30 button), as it looks misplaced anywhere else.
    QTest::newRow("ayuda 32x30 sin texto, alineado izquierda")
        << int(blGlyphLeft) << int(Qt::AlignLeft) << false << 32 << 30 << false;
    // Neither the top layout nor the right alignment may count here: without a caption a 16x16
    // glyph in 40x40 belongs at (12, 12).
    QTest::newRow("sin texto, glifo arriba, derecha")
        << int(blGlyphTop) << int(Qt::AlignRight) << false << 40 << 40 << false;
    QTest::newRow("glifo izquierda, alineado izquierda")
        << int(blGlyphLeft) << int(Qt::AlignLeft) << true << 150 << 30 << false;
    QTest::newRow("glifo izquierda, derecha")
        << int(blGlyphLeft) << int(Qt::AlignRight) << true << 150 << 30 << false;
    QTest::newRow("glifo derecha, centrado")
        << int(blGlyphRight) << int(Qt::AlignHCenter) << true << 150 << 30 << false;
    QTest::newRow("glifo arriba, centrado")
        << int(blGlyphTop) << int(Qt::AlignHCenter) << true << 100 << 60 << false;
    // The one row with the button down, so the only one where the expected positions carry the
    // one-pixel shift.
    QTest::newRow("glifo abajo, izquierda, pulsado")
        << int(blGlyphBottom) << int(Qt::AlignLeft) << true << 100 << 60 << true;
}

// The expected positions are computed from the measured size of the caption rectangle, so the test
// does not depend on the font of the machine. The button is never shown: disposicion() has to work
// from its size and properties alone.
void TestKxBoton::disposicion() {
    QFETCH(int, layout);
    QFETCH(int, alineacion);
    QFETCH(bool, conTexto);
    QFETCH(int, ancho);
    QFETCH(int, alto);
    QFETCH(bool, abajo);

    TkxBoton b;
    b.resize(ancho, alto);
    b.setGlyph(glifoDoble());
    b.setCaption(conTexto ? QStringLiteral("Ver Stock") : QString());
    b.setLayout(TkxBotonLayout(layout));
    b.setAlignment(Qt::Alignment(alineacion));
    b.setGroupIndex(abajo ? 3 : 0);
    b.setDown(abajo);
    const TkxBoton::Disposicion d = b.disposicion();
    // A pressed button moves glyph and caption together, one pixel right and one pixel down.
    const int off = abajo ? 1 : 0;
    const QRect t = d.rectTexto;
    const QRect g = d.rectGlifo;
    QCOMPARE(g.size(), QSize(16, 16));
    if (!conTexto) {
        QVERIFY(t.isNull());
        // Integer division rounds down. A 28x25 button gives (12 / 2, 9 / 2) = (6, 4).
        QCOMPARE(g.topLeft(), QPoint((ancho - 16) / 2, (alto - 16) / 2)); // centred
        return;
    }
    // The blank that separates glyph and caption stands on the glyph's side.
    QCOMPARE(d.texto, layout == blGlyphLeft ? QStringLiteral(" Ver Stock") : QStringLiteral("Ver Stock "));
    const int TW = t.width(), TH = t.height();
    // Each branch knows only the alignments that the data rows use with that layout. For example,
    // the else under blGlyphLeft stands for right alignment and blGlyphRight assumes centring. A
    // row with a new combination needs its own expectation here.
    switch (layout) {
    case blGlyphLeft:
        QCOMPARE(t.top(), (alto - TH) / 2 + off);
        QCOMPARE(g.top(), (alto - 16) / 2 + off);
        if (alineacion == Qt::AlignLeft) {
            // The margin is 4 pixels and the glyph 16 wide, so the caption starts at 20 with no
            // further gap. The blank inside the text does the separating.
            QCOMPARE(g.left(), 4 + off);
            QCOMPARE(t.left(), 16 + 4 + off);
        } else {
            // The caption ends 4 pixels before the right edge and the glyph touches its left side.
            // With a caption 60 wide in 150, the caption starts at 86 and the glyph at 70.
            QCOMPARE(t.left(), ancho - TW - 4 + off);
            QCOMPARE(g.left(), ancho - TW - 4 - 16 + off);
        }
        break;
    case blGlyphRight:
        // Caption and glyph are centred as one block. A caption 60 wide in 150 starts at (150 - 60
        // - 16) / 2 = 37, and the glyph follows at 97.
        QCOMPARE(t.left(), (ancho - TW - 16) / 2 + off);
        QCOMPARE(g.left(), t.left() + TW);
        break;
    case blGlyphTop:
        // Vertically the two form one block, but horizontally each is centred by itself. With a
        // caption 14 high in 60, the glyph is at 15 and the caption at 31.
        QCOMPARE(g.top(), (alto - TH - 16) / 2 + off);
        QCOMPARE(t.top(), g.top() + 16);
        QCOMPARE(t.left(), (ancho - TW) / 2 + off);
        QCOMPARE(g.left(), (ancho - 16) / 2 + off);
        break;
    case blGlyphBottom:
        // Here the caption leads and the glyph hangs below it, both at the left margin. As the row
        // is pressed, that margin is 4 + 1 = 5.
        QCOMPARE(t.top(), (alto - TH - 16) / 2 + off);
        QCOMPARE(g.top(), t.top() + TH);
        QCOMPARE(t.left(), 4 + off);
        QCOMPARE(g.left(), 4 + off);
        break;
    }
}

// The frame is judged by two pixels: (5, 0) on the top edge and (5, 22) on the bottom one, the
// last row of the default height of 23. The steps build on each other, so the state left by one is
// the start of the next.
void TestKxBoton::marcoPlanoYDeshabilitado() {
    QWidget panel;
    panel.resize(200, 100);
    TkxBoton b(QStringLiteral("Plano"), &panel);
    b.move(40, 40);
    // Face, light and shadow get three clearly different colours, so one pixel tells which of them
    // was drawn.
    b.setColor(QColor(200, 200, 200));
    b.setLightColor(Qt::white);
    b.setShadowColor(Qt::black);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    // Normal: light top-left, dark bottom-right.
    QCOMPARE(pixel(&b, 5, 0), QColor(Qt::white));
    QCOMPARE(pixel(&b, 5, 22), QColor(Qt::black));
    // Down: swapped.
    b.setGroupIndex(1);
    b.setDown(true);
    QCOMPARE(pixel(&b, 5, 0), QColor(Qt::black));
    // Raised again before the flat checks, which expect the bare face colour where a pressed
    // button shows its frame.
    b.setDown(false);

    // Flat: no frame until the mouse is over it (wherever the offscreen pointer happens to be).
    QEvent fuera(QEvent::Leave);
    QApplication::sendEvent(&b, &fuera);
    b.setFlat(true);
    QCOMPARE(pixel(&b, 5, 0), QColor(200, 200, 200));
    // The event is sent straight to the button, so the test needs no real pointer movement. Its
    // three positions are local, window and global.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&b, &enter);
    QVERIFY(b.cursorOnButton());
    QCOMPARE(pixel(&b, 5, 0), QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    QCOMPARE(pixel(&b, 5, 0), QColor(200, 200, 200));

    // Disabled in bsNormal: never a frame, even when not flat.
    b.setFlat(false);
    b.setEnabled(false);
    QCOMPARE(pixel(&b, 5, 0), QColor(200, 200, 200));

    // Transparent: the parent shows through.
    b.setEnabled(true);
    // The panel fills itself with a colour used nowhere else in the test, so finding it inside the
    // button proves that the button painted no face there.
    panel.setAutoFillBackground(true);
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, QColor(10, 120, 10));
    panel.setPalette(p);
    b.setTransparent(true);
    b.setFlat(true);
    // Grabs the panel and not the button, since the parent's background is part of the result only
    // there.
    QCOMPARE(panel.grab().toImage().pixelColor(b.x() + 50, b.y() + 1), QColor(10, 120, 10));

    // bsModern: the face runs from the light colour to the face colour and back, and choosing it centres the
    // caption.
    b.setTransparent(false);
    b.setStyle(bsModern);
    QCOMPARE(b.alignment(), Qt::Alignment(Qt::AlignHCenter));
    // Column 95 is near the right edge, away from the centred caption. With a light colour of 255
    // and a face of 200, row 2 must still be near the light, row 7 near the face and row 20 near
    // the light again.
    QVERIFY(pixel(&b, 95, 2).red() > 230);
    QVERIFY(pixel(&b, 95, 7).red() < 215);
    QVERIFY(pixel(&b, 95, 20).red() > 240);
}

// Follows one click: the button moves the focus to its control, types the keys there and only then
// calls onClick.
void TestKxBoton::clicEscribeTeclasEnSuControl() {
    QWidget ventana;
    // Tab order follows the order of creation, so {TAB} in destino leads to siguiente. Creating
    // the edits in another order changes the expected focus.
    QLineEdit primero(&ventana);
    QLineEdit destino(&ventana);
    QLineEdit siguiente(&ventana);
    destino.move(0, 30);
    siguiente.move(0, 60);
    TkxBoton b(QStringLiteral("Borrar"), &ventana);
    b.move(0, 90);
    ventana.show();
    ventana.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    // The focus starts away from destino, so the text can arrive there only if the button moves
    // the focus itself.
    primero.setFocus();

    QString textoAlPulsar;
    QWidget* focoAlPulsar = nullptr;
    b.onClick = [&] {
        // The whole sequence has been handled before the click handler runs.
        textoAlPulsar = destino.text();
        focoAlPulsar = QApplication::focusWidget();
    };
    // "abc" is typed, {BS} removes the c, which leaves "ab", and {TAB} moves on to the next edit.
    b.SetParametros(QStringLiteral("Borrar"), true, QStringLiteral("abc{BS}{TAB}"), &destino);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(textoAlPulsar, QStringLiteral("ab"));
    QCOMPARE(focoAlPulsar, &siguiente);
    // The button itself never takes the focus.
    QVERIFY(!b.hasFocus());

    // A release outside the button is no click.
    textoAlPulsar.clear();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(500, 5));
    QVERIFY(textoAlPulsar.isEmpty());
    QCOMPARE(destino.text(), QStringLiteral("ab"));
}

// The button takes caption, group, glyph, enabled state and down state from the action, and a
// click on the button triggers the action.
void TestKxBoton::accion() {
    QWidget panel;
    QAction act(QStringLiteral("Imprimir"));
    QPixmap icono(16, 16);
    icono.fill(Qt::blue);
    act.setIcon(QIcon(icono));
    act.setCheckable(true);
    // QAction has no group number of its own, so it travels as a dynamic property under this name.
    act.setProperty("GroupIndex", 2);
    int disparos = 0;
    QObject::connect(&act, &QAction::triggered, [&] { ++disparos; });
    TkxBoton b(&panel);
    b.setAllowAllUp(true);
    b.setAction(&act);
    QCOMPARE(b.caption(), QStringLiteral("Imprimir"));
    QCOMPARE(b.groupIndex(), 2);
    QCOMPARE(b.numGlyphs(), 1);
    act.setEnabled(false);
    QVERIFY(!b.isEnabled());
    act.setEnabled(true);
    // setChecked does not emit triggered, so the counter is still 0 before Click() and the
    // expected 1 comes from the click alone.
    act.setChecked(true);
    QVERIFY(b.down());
    panel.show();
    b.Click();
    QCOMPARE(disparos, 1);
}

void TestKxBoton::autoSize() {
    QWidget panel;
    TkxBoton b(QStringLiteral("Corto"), &panel);
    // The left edge is at 100 and the width is 100, so the right edge is at 200. With right
    // alignment that edge is the fixed one, and a change of width moves x instead.
    b.setGeometry(100, 10, 100, 23);
    b.setAlignment(Qt::AlignRight);
    b.setAutoSize(true);
    // Measured with the mnemonic flag, under which an ampersand marks a shortcut and takes no
    // width.
    const QSize medida = b.fontMetrics().size(Qt::TextShowMnemonic, QStringLiteral("Corto"));
    QCOMPARE(b.width(), medida.width());
    QCOMPARE(b.x() + b.width(), 200); // the right edge stays
    b.setCaption(QStringLiteral("Un texto bastante más largo"));
    QCOMPARE(b.x() + b.width(), 200);
    QVERIFY(b.width() > medida.width());
}

void TestKxBoton::autoSizeDaLaMedidaALaDisposicion_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("estilo");
    QTest::newRow("glifo izquierda") << int(blGlyphLeft) << int(bsNormal);
    QTest::newRow("glifo derecha") << int(blGlyphRight) << int(bsNormal);
    QTest::newRow("glifo arriba") << int(blGlyphTop) << int(bsNormal);
    QTest::newRow("glifo abajo") << int(blGlyphBottom) << int(bsNormal);
    // If the pressed caption is bold, as the row's name says, it is wider than the raised one, and
    // the size hint must already leave room for it.
    QTest::newRow("encarta, negrita al pulsar") << int(blGlyphLeft) << int(bsEncarta);
}

// Inside a layout the size hint is the button's size: the caption and the glyph must fit the drawing's clip
// rectangle, and a new caption must reach the layout.
void TestKxBoton::autoSizeDaLaMedidaALaDisposicion() {
    QFETCH(int, layout);
    QFETCH(int, estilo);
    QWidget panel;
    auto* caja = new QHBoxLayout(&panel);
    auto* b = new TkxBoton(QStringLiteral("Ver Stock por Lotes"), &panel);
    b->setGlyph(glifoDoble());
    b->setLayout(TkxBotonLayout(layout));
    b->setStyle(TkxBotonStyle(estilo));
    b->setAutoSize(true);
    caja->addWidget(b);
    caja->addStretch();
    panel.resize(400, 60); // room to spare: the button takes its hint, the stretch the rest
    panel.show();
    // Runs the layout pass now, so the button has its final size before the first measurement.
    caja->activate();

    // QVERIFY inside the lambda leaves only the lambda. A failure is recorded, but the test
    // function goes on after the call.
    const auto cabe = [b] {
        b->setGroupIndex(1);
        for (bool abajo : {false, true}) {
            b->setDown(abajo);
            const TkxBoton::Disposicion d = b->disposicion();
            // One pixel less on every side, as the drawing leaves the border to the frame. The
            // pressed state is the tighter case, because its contents are shifted by one.
            const QRect recorte(1, 1, b->width() - 2, b->height() - 2);
            QVERIFY(recorte.contains(d.rectTexto));
            QVERIFY(recorte.contains(d.rectGlifo));
        }
        b->setDown(false);
    };
    cabe();
    const int antes = b->width();
    b->setCaption(QStringLiteral("Ver Stock por Lotes y por Almacén"));
    QCoreApplication::processEvents(); // the layout's request for a new pass
    QVERIFY(b->width() > antes);
    cabe();
}

// Compares nothing: it draws each style and state and saves the pictures for a person to look at.
void TestKxBoton::capturas() {
    QWidget panel;
    panel.resize(360, 120);
    struct Caso {
        TkxBotonStyle estilo;
        bool abajo;
        bool activo;
        QString nombre;
    };
    const Caso casos[] = {{bsNormal, false, true, "normal"},
                          {bsNormal, true, true, "normal_abajo"},
                          {bsNormal, false, false, "normal_deshabilitado"},
                          {bsEncarta, true, true, "encarta_abajo"},
                          {bsModern, false, true, "moderno"},
                          {bsModern, true, true, "moderno_abajo"}};
    int i = 0;
    for (const Caso& c : casos) {
        auto* b = new TkxBoton(QStringLiteral("Ver Stock"), &panel);
        // Three buttons to a row. For i = 4 the column is 1 and the row 1, which gives x 125 and y
        // 60.
        b->setGeometry(10 + (i % 3) * 115, 10 + (i / 3) * 50, 110, 30);
        b->setGlyph(kxGlifoRecurso(QStringLiteral("AYUDA")));
        b->setColor(QColor(212, 208, 200));
        b->setStyle(c.estilo);
        // Each button has a group to itself. In a shared group, pressing one would raise another
        // that should stay down in the picture of the whole panel.
        b->setGroupIndex(10 + i);
        b->setDown(c.abajo);
        b->setEnabled(c.activo);
        // From the second round on the panel is already visible, and a child added to a visible
        // parent stays hidden until it is shown.
        b->show();
        panel.show();
        guardar(b, QStringLiteral("kxboton_") + c.nombre);
        ++i;
    }
    auto* ayuda = new TkxBoton(&panel);
    ayuda->setGeometry(10, 100, 28, 25);
    ayuda->setStyle(bsModern);
    ayuda->setGlyph(kxGlifoRecurso(QStringLiteral("AYUDA")));
    ayuda->show();
    guardar(ayuda, QStringLiteral("kxboton_ayuda"));
    guardar(&panel, QStringLiteral("kxboton_todos"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestKxBoton)
#include "tst_kxboton.moc"
