// TkxButton: Enter, Up and Down on a form of buttons and edits, with and without EnterToTab.
#include "kx/controls/kxButton.h"
#include "kx/controls/kxGlifo.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// Puts a button between two edits in a dialog, sends it one key per row and checks where the focus
// lands and whether the button was clicked.
class TestKxButton : public QObject {
    Q_OBJECT
private slots:
    void teclas_data();
    void teclas();
    void glifo();
};

// With EnterToTab, Enter and Up only move the focus, and Down takes over the click. Without it
// Enter clicks and Down does not.
void TestKxButton::teclas_data() {
    QTest::addColumn<bool>("enterToTab");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("foco"); // object name of the focused widget afterwards
    QTest::addColumn<int>("clics");
    QTest::addColumn<int>("resultado"); // the dialog's result (0 = still open)

    QTest::newRow("enter pasa al siguiente") << true << int(Qt::Key_Return) << "despues" << 0 << 0;
    QTest::newRow("enter del teclado numerico") << true << int(Qt::Key_Enter) << "despues" << 0 << 0;
    QTest::newRow("arriba vuelve al anterior") << true << int(Qt::Key_Up) << "antes" << 0 << 0;
    QTest::newRow("abajo pulsa") << true << int(Qt::Key_Down) << "kxButtonAceptar" << 1 << 0;
    QTest::newRow("sin EnterToTab enter pulsa")
        << false << int(Qt::Key_Return) << "kxButtonAceptar" << 1 << 0;
    // An empty name means that the focus is not checked in this row; only the absence of a click
    // counts.
    QTest::newRow("sin EnterToTab abajo no pulsa") << false << int(Qt::Key_Down) << "" << 0 << 0;
}

void TestKxButton::teclas() {
    QFETCH(bool, enterToTab);
    QFETCH(int, tecla);
    QFETCH(QString, foco);
    QFETCH(int, clics);
    QFETCH(int, resultado);

    QDialog dialogo;
    auto* l = new QVBoxLayout(&dialogo);
    auto* antes = new QLineEdit(&dialogo);
    antes->setObjectName(QStringLiteral("antes"));
    // Created and laid out between the two edits, so "antes" and "despues" are its neighbours in
    // the tab order.
    auto* boton = new TkxButton(QStringLiteral("&Aceptar"), &dialogo);
    boton->setObjectName(QStringLiteral("kxButtonAceptar"));
    auto* despues = new QLineEdit(&dialogo);
    despues->setObjectName(QStringLiteral("despues"));
    l->addWidget(antes);
    l->addWidget(boton);
    l->addWidget(despues);
    QVERIFY(boton->enterToTab()); // the default
    boton->setEnterToTab(enterToTab);
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    int teclaVista = 0;
    // The handler receives the key by reference and could change it. Here it only records it,
    // leaving the button's own handling as it is.
    boton->onKeyDown = [&](int& k, Qt::KeyboardModifiers) { teclaVista = k; };
    dialogo.show();
    dialogo.activateWindow();
    // Without an active window there is no focus widget, and the focus checks below would fail.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    boton->setFocus();

    QTest::keyClick(boton, Qt::Key(tecla));
    if (!foco.isEmpty()) {
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }
    QCOMPARE(pulsado, clics);
    QCOMPARE(dialogo.result(), resultado);
    // The form's key handler still hears the key.
    QCOMPARE(teclaVista, tecla);
}

// The picture holds two images, yet the icon must measure 16x16, the size of one.
void TestKxButton::glifo() {
    TkxButton b(QStringLiteral("&Cancelar"));
    b.setGlyph(kxGlifoRecurso(QStringLiteral("CANCELAR")));
    QCOMPARE(b.numGlyphs(), 2);
    QVERIFY(!b.icon().isNull());
    QCOMPARE(b.iconSize(), QSize(16, 16));
    b.show();
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    b.grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/kxbutton.png"));
    // Grabbed again after disabling, to have both states as pictures.
    b.setEnabled(false);
    b.grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/kxbutton_deshabilitado.png"));
}

QTEST_MAIN(TestKxButton)
#include "tst_kxbutton.moc"
