// The application object and the notices: exceptions escaping event handlers are shown once, in Spanish,
// and the window stays open; Abort is silent; a lost connection is told once and ends every loop.
#include "ModalDriver.h"
#include "db/DatabaseError.h"
#include "db/MemoryData.h"
#include "db/Params.h"
#include "fb/Client.h"
#include "fb/Error.h"
#include "sys/ConversionError.h"
#include "ui/Application.h"
#include "ui/Notices.h"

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
    // May be left empty: the key handler checks it first, since calling an empty std::function
    // would itself throw std::bad_function_call and pass for the error under test.
    std::function<void()> lanzar;
    using QLabel::QLabel;

protected:
    // The throw leaves before QLabel sees the key, so the exception travels out through Qt's event
    // delivery, as it would from a real handler. Other keys, and F5 with nothing to raise, get the
    // usual label handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F5 && lanzar) lanzar();
        QLabel::keyPressEvent(e);
    }
};

// Answers the next modal window from the event loop; records what it saw.
struct Ayudante {
    QString clase;
    QString texto;
    QString detalles;
    // Counts the boxes answered, so a test can tell an error told once from one told twice or not
    // at all.
    int cajas = 0;
    // Starts at a value the tests do not expect, so a callback that never ran cannot pass for a
    // Critical box.
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    bool dialogoVisible = false;
    // Optional. QPointer turns null when the widget dies, and a null one simply leaves
    // dialogoVisible false.
    QPointer<QWidget> dialogo;

    // Has to be called before the action that opens the box, because a modal box blocks its caller
    // until it is answered. The callback then runs from the box's own event loop. It captures
    // this, so the helper must outlive a search that is still pending.
    void cerrarProximoModal(int intentos = 100) {
        alAbrirseModal<QMessageBox>(
            [this](QMessageBox* box) {
                clase = QStringLiteral("QMessageBox");
                texto = box->text();
                detalles = box->detailedText();
                icono = box->icon();
                ++cajas;
                // Read while the box is still open: it shows that the failing dialog stays on
                // screen behind its error.
                dialogoVisible = dialogo && dialogo->isVisible();
                // Ends the box's loop, which lets the key press that caused the error return to
                // the test.
                box->accept();
            },
            false, intentos);
    }
};

} // namespace

// QtTest runs these slots in declaration order, taking the rows of a test from the slot of the
// same name ending in _data. The default locale and the record of a lost connection are
// process-wide, so a test that depends on one sets it first.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void muestraLaExcepcionYSigue_data();
    void muestraLaExcepcionYSigue();
    void abortEsSilencioso();
    void textos_data();
    void textos();
    void conexionPerdidaUnaVezYTermina();
    void traduccionesDeQt();
};

void TestApplication::muestraLaExcepcionYSigue_data() {
    // Selects what F5 throws: 0 is fb::Error, 1 is fb::LockConflict and any other value is
    // std::out_of_range. The third column is both the message of the exception and the expected
    // details.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("detalles");
    QTest::newRow("error de base de datos")
        << 0 << QStringLiteral("La base de datos no ha podido realizar la operación.")
        << QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint on table LOTES");
    QTest::newRow("conflicto de bloqueo")
        << 1
        << QStringLiteral(
               "Otro usuario está modificando este registro en este momento. No se ha guardado nada; "
               "inténtelo de nuevo más tarde.")
        << QStringLiteral("lock conflict on no wait transaction");
    // An exception from outside the database layer gets a generic text, but its what() must still
    // reach the details.
    QTest::newRow("error estandar") << 2 << QStringLiteral("Error desconocido")
                                    << QStringLiteral("vector::_M_range_check");
}

void TestApplication::muestraLaExcepcionYSigue() {
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(QString, detalles);

    QDialog dialogo;
    auto* lanzador = new Lanzador(QStringLiteral("F5 falla"), &dialogo);
    lanzador->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&dialogo))->addWidget(lanzador);
    lanzador->lanzar = [tipo, detalles] {
        if (tipo == 0) throw fb::Error(detalles, 335544665);
        if (tipo == 1) throw fb::LockConflict(detalles, 335544345);
        throw std::out_of_range(detalles.toStdString());
    };

    Ayudante ayudante;
    ayudante.dialogo = &dialogo;
    bool seguiaAbierto = false;
    int resultado = -1;
    // The timer fires only once exec() is running, so the failure happens inside the dialog's own
    // loop. Capturing the locals by reference works because exec() keeps this function's frame
    // alive meanwhile.
    QTimer::singleShot(0, [&] {
        lanzador->setFocus();
        ayudante.cerrarProximoModal();
        QTest::keyClick(lanzador, Qt::Key_F5);
        // The handler failed, the box was answered, and the dialog keeps running its loop.
        seguiaAbierto = dialogo.isVisible();
        // 42 is neither QDialog::Rejected (0) nor Accepted (1), so getting it back from exec()
        // proves that this call closed the dialog and not the error handling.
        dialogo.done(42);
    });
    resultado = dialogo.exec();

    QCOMPARE(ayudante.clase, QStringLiteral("QMessageBox"));
    QCOMPARE(ayudante.texto, texto);
    QCOMPARE(ayudante.detalles, detalles);
    QCOMPARE(ayudante.cajas, 1);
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
        // Five attempts instead of the default hundred, because no box is expected and the search
        // should be over soon after the wait below.
        ayudante.cerrarProximoModal(5);
        QTest::keyClick(lanzador, Qt::Key_F5);
        seguiaAbierto = dialogo.isVisible();
        // Let the helper look for a box that must not be there.
        QTest::qWait(150);
        dialogo.reject();
    });
    dialogo.exec();

    // The callback sets clase first of all, so an empty value means that no message box was
    // answered.
    QVERIFY(ayudante.clase.isEmpty());
    QVERIFY(seguiaAbierto);
}

// What the user reads for each kind of error, from the one table.
void TestApplication::textos_data() {
    using K = ui::ErrorNotice::Kind;
    using F = db::FieldError::Kind;
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("clase");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("detalles"); // the technical text, kept out of what the user reads
    QTest::newRow("abort") << 0 << int(K::Silent) << QString() << QString();
    QTest::newRow("changed meanwhile")
        << 1 << int(K::Conflict)
        << QStringLiteral(
               "Otro usuario ha modificado este registro mientras usted lo editaba. Sus cambios no se "
               "han guardado, para no deshacer los del otro usuario.")
        << QStringLiteral("*");
    QTest::newRow("connection lost") << 2 << int(K::ConnectionLost)
                                     << QStringLiteral(
                                            "Se ha perdido la conexión con la base de datos. Los "
                                            "cambios pendientes no se han guardado y el programa se "
                                            "cerrará.")
                                     << QStringLiteral("connection shutdown");
    QTest::newRow("required") << 10 + int(F::Required) << int(K::Input)
                              << QStringLiteral("El campo \"Lote\" es obligatorio: escriba un valor.")
                              << QString();
    QTest::newRow("conversion") << 10 + int(F::Conversion) << int(K::Input)
                                << QStringLiteral("\"x1\" no es un valor válido para el campo \"Lote\".")
                                << QString();
    QTest::newRow("range") << 10 + int(F::Range) << int(K::Input)
                           << QStringLiteral("El valor del campo \"Lote\" debe estar entre 0 y 100.")
                           << QString();
    QTest::newRow("characters") << 10 + int(F::Characters) << int(K::Input)
                                << QStringLiteral("El campo \"Lote\" contiene el carácter \"€\", que la base "
                                                  "de datos no puede guardar. Escríbalo de otra forma.")
                                << QString();
    QTest::newRow("text the connection cannot carry")
        << 3 << int(K::Input)
        << QStringLiteral(
               "El texto \"5 €\" contiene el carácter \"€\", que la base de datos no puede guardar. "
               "Escríbalo de otra forma.")
        << QString();
    QTest::newRow("typed number") << 4 << int(K::Input)
                                  << QStringLiteral("'1x' no es un valor numérico válido") << QString();
    // The data layer's and the engine's own English goes into the details, never into the text.
    const QString fallo = QStringLiteral("El programa no ha podido realizar la operación con los datos. Los "
                                         "detalles son para el servicio técnico.");
    QTest::newRow("parameter not found")
        << 5 << int(K::Database) << fallo << QStringLiteral("Parameter 'LOTE' not found");
    QTest::newRow("dataset not in edit mode")
        << 6 << int(K::Database) << fallo << QStringLiteral("tLotes: Dataset not in edit or insert mode");
    QTest::newRow("field not found") << 7 << int(K::Database) << fallo
                                     << QStringLiteral("tLotes: Field 'NADA' not found");
    QTest::newRow("engine error") << 8 << int(K::Database)
                                  << QStringLiteral("La base de datos no ha podido realizar la operación.")
                                  << QStringLiteral("Dynamic SQL Error");
    QTest::newRow("the program's own refusal")
        << 9 << int(K::Input) << QStringLiteral("El lote 7 no existe.") << QString();
}

void TestApplication::textos() {
    QFETCH(int, caso);
    QFETCH(int, clase);
    QFETCH(QString, texto);
    QFETCH(QString, detalles);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const auto lanzar = [caso]() -> std::exception_ptr {
        try {
            switch (caso) {
            case 0:
                throw fb::Abort();
            case 1:
                throw db::RecordChanged(QStringLiteral("tLotes"));
            case 2:
                throw fb::ConnectionLost(QStringLiteral("connection shutdown"), 335544856);
            case 3:
                fb::toConnection(QStringLiteral("5 €"));
                break;
            case 4:
                throw sysx::ConversionError(QStringLiteral("'1x' no es un valor numérico válido"));
            case 5: {
                db::Params p;
                p.byName(QStringLiteral("LOTE"));
                break;
            }
            case 6:
            case 7: {
                db::MemoryData d;
                d.setObjectName(QStringLiteral("tLotes"));
                d.fieldDefs = {{QStringLiteral("LOTE"), db::FieldType::Integer}};
                d.open();
                if (caso == 6) {
                    d.append();
                    d.post();
                    d.fieldByName(QStringLiteral("LOTE")).setValue(1);
                }
                d.fieldByName(QStringLiteral("NADA"));
                break;
            }
            case 8:
                throw fb::Error(QStringLiteral("Dynamic SQL Error"));
            case 9:
                throw ui::UserError(QStringLiteral("El lote 7 no existe."));
            default:
                throw db::FieldError(db::FieldError::Kind(caso - 10), QStringLiteral("Lote"),
                                     caso - 10 == int(db::FieldError::Kind::Characters)
                                         ? QStringLiteral("5 €")
                                         : QStringLiteral("x1"),
                                     0, 100);
            }
        } catch (...) {
            return std::current_exception();
        }
        return {};
    };
    const ui::ErrorNotice n = ui::describeError(lanzar());
    QCOMPARE(int(n.kind), clase);
    QCOMPARE(n.text, texto);
    if (detalles == u"*")
        QVERIFY(!n.details.isEmpty());
    else
        QCOMPARE(n.details, detalles);
}

// The first lost connection is told and ends every loop (the dialog's included) with exit code 1; the
// errors that follow from it are not told again.
void TestApplication::conexionPerdidaUnaVezYTermina() {
    // The report of a loss outlives a single test; one left from before would silence the box
    // expected here.
    ui::resetConnectionLoss();
    QDialog dialogo;
    auto* lanzador = new Lanzador(QStringLiteral("F5 pierde la conexión"), &dialogo);
    lanzador->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(&dialogo))->addWidget(lanzador);
    lanzador->lanzar = [] {
        throw fb::ConnectionLost(QStringLiteral("Error reading data from the connection"));
    };
    Ayudante ayudante;
    // Stands for the application's main loop, with the dialog's loop nested inside it.
    QEventLoop exterior;
    // The first timer fires in the outer loop and opens the dialog there; the second, armed just
    // before exec(), fires in the dialog's loop. The connection is thus lost with both loops
    // running.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            lanzador->setFocus();
            ayudante.cerrarProximoModal();
            QTest::keyClick(lanzador, Qt::Key_F5);
        });
        dialogo.exec();
    });
    // Keeps a failure from hanging the test. The dialog is closed first, as the outer loop cannot
    // return while the nested one runs, and 99 cannot be mistaken for the expected 1. With
    // exterior as context, the timer dies with the loop.
    QTimer::singleShot(5000, &exterior, [&] {
        dialogo.reject();
        exterior.exit(99);
    });
    const int codigo = exterior.exec();
    QCOMPARE(codigo, 1);
    QCOMPARE(ayudante.cajas, 1);
    QVERIFY(ayudante.texto.startsWith(QStringLiteral("Se ha perdido la conexión")));
    QVERIFY(ui::connectionLossReported());
    // Told once: the next one is silent.
    int mostradas = 0;
    const ui::NoticeHooks antes = ui::noticeHooks();
    // Counts notices instead of opening them. The lambda refers to the local mostradas, so it must
    // not stay installed after this function.
    ui::noticeHooks().show = [&](ui::NoticeKind, const QString&, const QString&, const QString&) {
        ++mostradas;
    };
    ui::showException(std::make_exception_ptr(fb::ConnectionLost(QStringLiteral("x"))));
    QCOMPARE(mostradas, 0);
    ui::noticeHooks() = antes;
    ui::resetConnectionLoss();
}

// Qt's own buttons and menus speak Spanish for a Spanish user.
void TestApplication::traduccionesDeQt() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QVERIFY(ui::Application::loadQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Loading again must displace the Spanish texts loaded above: the same lookup goes from
    // "Cancelar" back to "Cancel".
    ui::Application::loadQtTranslations();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // Except in our boxes, which are Spanish throughout: the details button of an error too.
    QCOMPARE(QCoreApplication::translate("QMessageBox", "Show Details..."),
             QStringLiteral("Mostrar detalles..."));
}

// Written out because QTEST_MAIN would create a plain QApplication, while these tests need
// ui::Application around their event handlers. It must exist before the first widget.
int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    // Fixes the logical resolution at 96 dpi, so font sizes do not vary with the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestApplication t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_application.moc"
