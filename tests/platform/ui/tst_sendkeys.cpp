// The key-sequence sender on real widgets: focus moves, typed text, modifiers and shortcuts, and sequences
// it refuses.
#include "ui/SendKeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with four edits in tab order, a push button with a mnemonic and a multi-line edit.
struct Formulario {
    QWidget ventana;
    QLineEdit* e[4];
    QPushButton* boton;
    QTextEdit* memo;
    int pulsaciones = 0;
    int atajos = 0;
    int atajosShift = 0;

    Formulario() {
        auto* l = new QVBoxLayout(&ventana);
        for (int i = 0; i < 4; ++i) {
            e[i] = new QLineEdit(&ventana);
            e[i]->setObjectName(QStringLiteral("e%1").arg(i));
            l->addWidget(e[i]);
        }
        boton = new QPushButton(QStringLiteral("&Borrar"), &ventana);
        l->addWidget(boton);
        memo = new QTextEdit(&ventana);
        l->addWidget(memo);
        QObject::connect(boton, &QPushButton::clicked, [this] { ++pulsaciones; });
        QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), &ventana),
                         &QShortcut::activated, [this] { ++atajos; });
        QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")), &ventana),
                         &QShortcut::activated, [this] { ++atajosShift; });
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        e[0]->setFocus();
    }
};

} // namespace

class TestSendKeys : public QObject {
    Q_OBJECT
private slots:
    void tabulaComoElTeclado_data();
    void tabulaComoElTeclado();
    void escribeTexto_data();
    void escribeTexto();
    void atajosYModificadores();
    void secuenciaErroneaNoEscribeNada_data();
    void secuenciaErroneaNoEscribeNada();
};

void TestSendKeys::tabulaComoElTeclado_data() {
    QTest::addColumn<int>("desde");
    QTest::addColumn<QString>("secuencia");
    QTest::addColumn<int>("tabs"); // real Tab presses that must end at the same widget (negative: Shift+Tab)

    QTest::newRow("tab") << 0 << "{TAB}" << 1;
    QTest::newRow("shift-tab") << 2 << "+{TAB}" << -1;
    QTest::newRow("tab repetido") << 0 << "{TAB 3}" << 3;
    QTest::newRow("tab minusculas") << 1 << "{tab}" << 1;
    QTest::newRow("vuelta atras desde la primera") << 0 << "+{TAB}" << -1;
    QTest::newRow("hasta el boton y el memo") << 3 << "{TAB}{TAB}" << 2;
}

void TestSendKeys::tabulaComoElTeclado() {
    QFETCH(int, desde);
    QFETCH(QString, secuencia);
    QFETCH(int, tabs);

    QWidget* esperado = nullptr;
    {
        Formulario f;
        f.e[desde]->setFocus();
        for (int i = 0; i < std::abs(tabs); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            tabs < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        esperado = QApplication::focusWidget();
        QVERIFY(esperado);
        const QString nombre = esperado->objectName();
        const QString clase = QString::fromLatin1(esperado->metaObject()->className());

        Formulario g;
        g.e[desde]->setFocus();
        QString error;
        QVERIFY(ui::SendKeys(secuencia, &error));
        QVERIFY(error.isEmpty());
        QWidget* obtenido = QApplication::focusWidget();
        QVERIFY(obtenido);
        QCOMPARE(obtenido->objectName(), nombre);
        QCOMPARE(QString::fromLatin1(obtenido->metaObject()->className()), clase);
        // Moving the focus types nothing.
        for (QLineEdit* e : g.e)
            QVERIFY(e->text().isEmpty());
    }
}

void TestSendKeys::escribeTexto_data() {
    QTest::addColumn<QString>("secuencia");
    QTest::addColumn<QString>("texto");

    QTest::newRow("letras y cifras") << "Lote 12b"
                                     << "Lote 12b";
    QTest::newRow("mayusculas con shift") << "+a+(bc)d"
                                          << "ABCd";
    QTest::newRow("acentos") << "Cálculo Ñ"
                             << "Cálculo Ñ";
    QTest::newRow("llaves y especiales") << "{{}x{}}{+}{^}{%}{~}{(}{)}"
                                         << "{x}+^%~()";
    QTest::newRow("repeticion") << "{a 3}{- 2}"
                                << "aaa--";
    QTest::newRow("borrar y mover") << "abcd{LEFT 2}{BS}{DEL}X{HOME}<{END}>"
                                    << "<aXd>";
    QTest::newRow("control a selecciona todo") << "viejo^az"
                                               << "z";
}

void TestSendKeys::escribeTexto() {
    QFETCH(QString, secuencia);
    QFETCH(QString, texto);
    Formulario f;
    QVERIFY(ui::SendKeys(secuencia));
    QCOMPARE(f.e[0]->text(), texto);
    QCOMPARE(QApplication::focusWidget(), f.e[0]);
}

void TestSendKeys::atajosYModificadores() {
    Formulario f;
    // Alt + the mnemonic letter presses the button through the shortcut map, as a keyboard does.
    // A shortcut of the window sees its keys before the focused edit, as with a keyboard.
    QVERIFY(ui::SendKeys(QStringLiteral("^g")));
    QCOMPARE(f.atajos, 1);
    QVERIFY(f.e[0]->text().isEmpty());
    QVERIFY(ui::SendKeys(QStringLiteral("+^(g)")));
    QCOMPARE(f.atajos, 1);
    QCOMPARE(f.atajosShift, 1);

    // Press and release both arrive: a space on a focused button clicks it.
    f.boton->setFocus();
    QVERIFY(ui::SendKeys(QStringLiteral(" ")));
    QCOMPARE(f.pulsaciones, 1);

    // Enter (both spellings) breaks lines in a multi-line edit; the keys go where the focus is now.
    f.memo->setFocus();
    QVERIFY(ui::SendKeys(QStringLiteral("uno~dos{ENTER}tres")));
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("uno\ndos\ntres"));

    // The focus moves in the middle of a sequence: the text after the Tab goes to the next edit.
    f.e[1]->setFocus();
    QVERIFY(ui::SendKeys(QStringLiteral("ab{TAB}cd")));
    QCOMPARE(f.e[1]->text(), QStringLiteral("ab"));
    QCOMPARE(f.e[2]->text(), QStringLiteral("cd"));
}

void TestSendKeys::secuenciaErroneaNoEscribeNada_data() {
    QTest::addColumn<QString>("secuencia");
    QTest::newRow("nombre desconocido") << "abc{NOEXISTE}def";
    QTest::newRow("llave sin cerrar") << "abc{TAB";
    QTest::newRow("llave de cierre suelta") << "abc}";
    QTest::newRow("parentesis sin cerrar") << "+(abc";
    QTest::newRow("modificador al final") << "abc^";
    QTest::newRow("repeticion no numerica") << "{TAB x}";
    QTest::newRow("caracter de control") << QStringLiteral("ab") + QChar(7);
}

void TestSendKeys::secuenciaErroneaNoEscribeNada() {
    QFETCH(QString, secuencia);
    Formulario f;
    QString error;
    QVERIFY(!ui::SendKeys(secuencia, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ui::CheckKeys(secuencia), error);
    QVERIFY(f.e[0]->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), f.e[0]);
}

QTEST_MAIN(TestSendKeys)
#include "tst_sendkeys.moc"
