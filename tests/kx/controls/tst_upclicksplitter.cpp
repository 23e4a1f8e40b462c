// TUPClickSplitter: click to collapse and restore, drag limits, its refusals and its events.
#include "kx/controls/uUPClickSplitter.h"

#include <QDir>
#include <QFrame>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Saves a picture of the window for looking at; nothing compares it. The folder is created on each
// call, which does no harm if it exists.
void guardar(QWidget* w, const QString& nombre) {
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    w->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/") + nombre + QStringLiteral(".png"));
}

// The parent owns the panel. Without the automatic background fill the palette colour would not be
// painted and the pictures would not show where a panel ends.
QFrame* panel(QWidget* padre, const QString& nombre, const QColor& color) {
    auto* p = new QFrame(padre);
    p->setObjectName(nombre);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, color);
    p->setPalette(pal);
    return p;
}

// A 300x400 window: a top panel 200 high, a 9-pixel silver bar aligned to the top, and a client panel below,
// placed by hand or by a layout.
struct Ventana {
    QWidget w;
    // The panel the bar resizes, in both alignments. With alBottom it lies below the bar in spite
    // of its name, and abajo lies above it.
    QFrame* arriba;
    TUPClickSplitter* barra;
    QFrame* abajo;

    // Builds the same start with either placing: 200 for the resized panel, 9 for the bar and 191
    // for the other, 400 in all. The window owns the three widgets.
    explicit Ventana(bool conLayout, TAlign align = alTop) {
        w.resize(300, 400);
        arriba = panel(&w, QStringLiteral("arriba"), Qt::darkCyan);
        barra = new TUPClickSplitter(&w);
        // Set before the height, because height is the bar's thickness only when it lies
        // horizontally, and a new bar starts as alLeft.
        barra->setAlign(align);
        barra->setHeight(9);
        barra->setColor(QColor(192, 192, 192));
        abajo = panel(&w, QStringLiteral("abajo"), Qt::darkYellow);
        QFrame* primero = align == alTop ? arriba : abajo;
        QFrame* segundo = align == alTop ? abajo : arriba;
        if (conLayout) {
            auto* l = new QVBoxLayout(&w);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            // Both heights are fixed first so that the layout starts with the same numbers as the
            // placing by hand.
            primero->setFixedHeight(align == alTop ? 200 : 191);
            segundo->setFixedHeight(align == alTop ? 191 : 200);
            l->addWidget(primero);
            l->addWidget(barra);
            l->addWidget(segundo, 1);
            // The second panel is then freed, and its stretch lets it take or give up the room
            // when the bar moves.
            segundo->setMinimumHeight(0);
            segundo->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            primero->setGeometry(0, 0, 300, align == alTop ? 200 : 191);
            barra->setGeometry(0, primero->height(), 300, 9);
            segundo->setGeometry(0, primero->height() + 9, 300, 400 - primero->height() - 9);
        }
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) qWarning("not exposed");
    }
};

// Presses, moves half-way, moves to the end and releases, so that the bar sees a drag under way
// and not a single jump. The points are relative to the bar; x 20 lies outside the centred handle,
// so the whole bar can be dragged.
void arrastrar(TUPClickSplitter* b, int dy) {
    const QPoint desde(20, 4);
    QTest::mousePress(b, Qt::LeftButton, {}, desde);
    QTest::mouseMove(b, desde + QPoint(0, dy / 2));
    QTest::mouseMove(b, desde + QPoint(0, dy));
    QTest::mouseRelease(b, Qt::LeftButton, {}, desde + QPoint(0, dy));
}

} // namespace

class TestUPClickSplitter : public QObject {
    Q_OBJECT
private slots:
    void valoresIniciales();
    void clicCierraYAbre_data();
    void clicCierraYAbre();
    void arrastreConLimites_data();
    void arrastreConLimites();
    void barraInferior();
    void sinAsaNoHaceNada();
    void onCanResizePuedeNegarse();
    void errores();
};

void TestUPClickSplitter::valoresIniciales() {
    TUPClickSplitter s;
    QCOMPARE(s.align(), alLeft);
    QVERIFY(s.handled());
    QCOMPARE(s.handleSize(), 80);
    QCOMPARE(s.handleAlign(), haCenter);
    QCOMPARE(s.minSize(), 30);
    QCOMPARE(s.width(), 7);
    QCOMPARE(s.orientacion(), coLeft);
    // The version cannot be changed: the setter accepts the text and the property keeps its own.
    s.setVersion(QStringLiteral("2.0"));
    QCOMPARE(s.version(), QStringLiteral("Version 0.7"));
    s.setAlign(alRight);
    QCOMPARE(s.orientacion(), coRight);
    s.setAlign(alBottom);
    QCOMPARE(s.orientacion(), coDown);
    s.setAlign(alTop);
    QCOMPARE(s.orientacion(), coUp);
    s.setHeight(9);
    s.resize(200, 9);
    // In a bar 200 long, the 80-long handle is centred at (200 - 80) / 2 = 60. At the left it
    // keeps a margin of 2, and at the right it starts at 200 - 80 - 2 = 118.
    QCOMPARE(s.handleRect(), QRect(60, 0, 80, 9));
    s.setHandleAlign(haLeft);
    QCOMPARE(s.handleRect(), QRect(2, 0, 80, 9));
    s.setHandleAlign(haRight);
    QCOMPARE(s.handleRect(), QRect(118, 0, 80, 9));
}

void TestUPClickSplitter::clicCierraYAbre_data() {
    QTest::addColumn<bool>("conLayout");
    QTest::newRow("a mano") << false;
    QTest::newRow("en un layout") << true;
}

void TestUPClickSplitter::clicCierraYAbre() {
    QFETCH(bool, conLayout);
    Ventana v(conLayout);
    int clics = 0, movidos = 0;
    v.barra->onClick = [&] { ++clics; };
    v.barra->onMoved = [&] { ++movidos; };
    QCOMPARE(v.barra->ctrl1(), v.arriba);
    QCOMPARE(v.barra->ctrl2(), v.abajo);
    guardar(&v.w, QStringLiteral("upclicksplitter_abierto"));

    // x 10 is outside the handle, which spans 110 to 190 here, and the click still collapses the
    // panel. The second click is on the handle and does the same job.
    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(10, 4));
    // These checks retry because a layout may apply the new sizes only when events are processed.
    // 391 below is the window's 400 less the bar's 9.
    QTRY_COMPARE(v.arriba->height(), 0);
    QCOMPARE(v.barra->orientacion(), coDown);
    QCOMPARE(clics, 1);
    QCOMPARE(movidos, 1);
    QTRY_COMPARE(v.barra->y(), 0);
    QTRY_COMPARE(v.abajo->height(), 391); // the client panel takes the room
    guardar(&v.w, QStringLiteral("upclicksplitter_cerrado"));

    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(150, 4));
    QTRY_COMPARE(v.arriba->height(), 200);
    QCOMPARE(v.barra->orientacion(), coUp);
    QTRY_COMPARE(v.barra->y(), 200);
    QTRY_COMPARE(v.abajo->height(), 191);

    // Again, now with the size remembered from the last opening.
    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(150, 4));
    QTRY_COMPARE(v.arriba->height(), 0);
    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(150, 4));
    QTRY_COMPARE(v.arriba->height(), 200);
}

void TestUPClickSplitter::arrastreConLimites_data() {
    QTest::addColumn<bool>("conLayout");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("alto");

    QTest::newRow("abajo 50") << false << 50 << 250;
    QTest::newRow("arriba 50") << false << -50 << 150;
    // 200 - 190 would leave 10, under the minimum of 30, so the panel stops at 30 and does not
    // collapse; only a click takes it to 0.
    QTest::newRow("arriba hasta MinSize") << false << -190 << 30;
    // 400 - 30 (MinSize left to the rest) - 9 (the bar) = 361
    QTest::newRow("abajo hasta el maximo") << false << 300 << 361;
    QTest::newRow("layout: arriba hasta MinSize") << true << -500 << 30;
    QTest::newRow("layout: abajo 40") << true << 40 << 240;
}

void TestUPClickSplitter::arrastreConLimites() {
    QFETCH(bool, conLayout);
    QFETCH(int, dy);
    QFETCH(int, alto);
    Ventana v(conLayout);
    int movidos = 0;
    v.barra->onMoved = [&] { ++movidos; };
    arrastrar(v.barra, dy);
    QTRY_COMPARE(v.arriba->height(), alto);
    // The resized panel starts at the top, so its height is also the bar's position. The next two
    // checks make sure that no gap or overlap is left down to 400.
    QTRY_COMPARE(v.barra->y(), alto);
    QTRY_COMPARE(v.abajo->y(), alto + 9);
    QTRY_COMPARE(v.abajo->y() + v.abajo->height(), 400);
    // The number of moves reported during a drag is left open; at least one is required.
    QVERIFY(movidos >= 1);
    // A drag is no click: the bar stays open and the arrows keep pointing up.
    QCOMPARE(v.barra->orientacion(), coUp);
}

// Everything is mirrored: the arrows point down while the panel is open and up when it is
// collapsed, and dragging upwards makes it larger. Nothing here uses a layout, so the sizes are
// checked at once, without retries.
void TestUPClickSplitter::barraInferior() {
    Ventana v(false, alBottom);
    QCOMPARE(v.barra->controlRedimensionado(), v.arriba); // the panel below the bar, here named "arriba"
    QCOMPARE(v.arriba->height(), 200);
    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(10, 4));
    QCOMPARE(v.arriba->height(), 0);
    QCOMPARE(v.barra->orientacion(), coUp);
    // Collapsed, the bar rests on the bottom edge of the window.
    QCOMPARE(v.barra->y() + 9, 400);
    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(10, 4));
    QCOMPARE(v.arriba->height(), 200);
    // Reopening must move the panel's top as well as its height, since its bottom edge stays at
    // 400.
    QCOMPARE(v.arriba->y(), 200);
    QCOMPARE(v.barra->orientacion(), coDown);
    arrastrar(v.barra, -40);
    QCOMPARE(v.arriba->height(), 240);
    QCOMPARE(v.abajo->height(), 400 - 240 - 9);
}

void TestUPClickSplitter::sinAsaNoHaceNada() {
    Ventana v(false);
    // The handle governs collapsing by click, not the click event or dragging.
    v.barra->setHandled(false);
    int clics = 0;
    v.barra->onClick = [&] { ++clics; };
    QTest::mouseClick(v.barra, Qt::LeftButton, {}, QPoint(150, 4));
    QCOMPARE(v.arriba->height(), 200);
    QCOMPARE(clics, 1); // the event still runs
    guardar(&v.w, QStringLiteral("upclicksplitter_sin_asa"));
    // Dragging still works.
    arrastrar(v.barra, 20);
    QCOMPARE(v.arriba->height(), 220);
}

void TestUPClickSplitter::onCanResizePuedeNegarse() {
    Ventana v(false);
    // The handler gets the proposed size before it is applied; setting aceptar to false refuses
    // it.
    v.barra->onCanResize = [](int& tamano, bool& aceptar) {
        if (tamano > 230) aceptar = false;
    };
    arrastrar(v.barra, 20);
    QCOMPARE(v.arriba->height(), 220);
    // A drag whose last position is refused keeps the last accepted one.
    arrastrar(v.barra, 60);
    QVERIFY(v.arriba->height() <= 230);
    QVERIFY(v.arriba->height() >= 220);
}

void TestUPClickSplitter::errores() {
    TUPClickSplitter s;
    // Runs a setter and returns the text of its exception, or an empty string if it threw nothing.
    auto mensaje = [](const std::function<void()>& f) -> QString {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    };
    QCOMPARE(mensaje([&] { s.setAlign(alNone); }),
             QStringLiteral("Value not allowed for TUPClickSplitter component."));
    QCOMPARE(mensaje([&] { s.setAlign(alClient); }),
             QStringLiteral("Value not allowed for TUPClickSplitter component."));
    // A refused value leaves the property as it was, here and for the width below.
    QCOMPARE(s.align(), alLeft);
    QCOMPARE(mensaje([&] { s.setWidth(5); }),
             QStringLiteral("Min. width for a handled TUPClickSplitter component is 7"));
    QCOMPARE(s.width(), 7);
    // The minimum applies to the thickness, so after turning the bar horizontal it is the height
    // that is checked.
    s.setAlign(alTop);
    QCOMPARE(mensaje([&] { s.setHeight(6); }),
             QStringLiteral("Min. height for a handled TUPClickSplitter component is 7"));
    // Without a handle a thin bar is allowed; turning the handle on makes it 7 again.
    s.setHandled(false);
    QCOMPARE(mensaje([&] { s.setHeight(3); }), QString());
    QCOMPARE(s.height(), 3);
    s.setHandled(true);
    // The 3 allowed without a handle is raised to 7 with no exception, unlike a direct call with
    // too small a value.
    QCOMPARE(s.height(), 7);
}

QTEST_MAIN(TestUPClickSplitter)
#include "tst_upclicksplitter.moc"
