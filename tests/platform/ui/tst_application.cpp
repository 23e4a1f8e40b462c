// The application object: exceptions escaping event handlers are shown and the window stays open; Abort is
// silent.
#include "fb/Error.h"
#include "ui/Application.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// A control whose key handler raises whatever the test asks for.
class Lanzador : public QLabel {
public:
    std::function<void()> lanzar;
    using QLabel::QLabel;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F5 && lanzar) lanzar();
        QLabel::keyPressEvent(e);
    }
};

// Answers the next modal window from the event loop; records what it saw.
struct Ayudante {
    QString clase;
    QString texto;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    bool dialogoVisible = false;
    QPointer<QWidget> dialogo;

    void cerrarProximoModal(int intentos = 100) {
        QTimer::singleShot(10, [this, intentos] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                clase = QStringLiteral("QMessageBox");
                texto = box->text();
                icono = box->icon();
                dialogoVisible = dialogo && dialogo->isVisible();
                box->accept();
            } else if (intentos > 0) {
                cerrarProximoModal(intentos - 1);
            }
        });
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void muestraLaExcepcionYSigue_data();
    void muestraLaExcepcionYSigue();
    void abortEsSilencioso();
};

void TestApplication::muestraLaExcepcionYSigue_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("error de base de datos") << 0 << QStringLiteral("Violación de clave: LOTES");
    QTest::newRow("conflicto de bloqueo") << 1 << QStringLiteral("lock conflict on no wait transaction");
    QTest::newRow("error estandar") << 2 << QStringLiteral("Operación de coma flotante no válida");
}

void TestApplication::muestraLaExcepcionYSigue() {
    QFETCH(int, tipo);
    QFETCH(QString, texto);

    QDialog dialogo;
    auto* lanzador = new Lanzador(QStringLiteral("F5 falla"), &dialogo);
    lanzador->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&dialogo))->addWidget(lanzador);
    lanzador->lanzar = [tipo, texto] {
        if (tipo == 0) throw fb::Error(texto, 335544665);
        if (tipo == 1) throw fb::LockConflict(texto, 335544345);
        throw std::range_error(texto.toStdString());
    };

    Ayudante ayudante;
    ayudante.dialogo = &dialogo;
    bool seguiaAbierto = false;
    int resultado = -1;
    QTimer::singleShot(0, [&] {
        lanzador->setFocus();
        ayudante.cerrarProximoModal();
        QTest::keyClick(lanzador, Qt::Key_F5);
        // The handler failed, the box was answered, and the dialog keeps running its loop.
        seguiaAbierto = dialogo.isVisible();
        dialogo.done(42);
    });
    resultado = dialogo.exec();

    QCOMPARE(ayudante.clase, QStringLiteral("QMessageBox"));
    QCOMPARE(ayudante.texto, texto);
    QCOMPARE(ayudante.icono, QMessageBox::Critical);
    QVERIFY(ayudante.dialogoVisible);
    QVERIFY(seguiaAbierto);
    QCOMPARE(resultado, 42);
}

void TestApplication::abortEsSilencioso() {
    QDialog dialogo;
    auto* lanzador = new Lanzador(QStringLiteral("F5 aborta"), &dialogo);
    lanzador->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&dialogo))->addWidget(lanzador);
    lanzador->lanzar = [] { throw fb::Abort(); };

    Ayudante ayudante;
    ayudante.dialogo = &dialogo;
    bool seguiaAbierto = false;
    QTimer::singleShot(0, [&] {
        lanzador->setFocus();
        ayudante.cerrarProximoModal(5);
        QTest::keyClick(lanzador, Qt::Key_F5);
        seguiaAbierto = dialogo.isVisible();
        // Let the helper look for a box that must not be there.
        QTest::qWait(150);
        dialogo.reject();
    });
    dialogo.exec();

    QVERIFY(ayudante.clase.isEmpty());
    QVERIFY(seguiaAbierto);
}

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestApplication t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_application.moc"
