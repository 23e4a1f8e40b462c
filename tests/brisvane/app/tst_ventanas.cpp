// The module's small shared windows: the confirmation dialog, the quick-help window and the help routine.
#include "Hijo.h"
#include "ModalDriver.h"
#include "comun/Ayuda.h"
#include "comun/AyudaRapida.h"
#include "comun/DialogoConfirmarProceso.h"
#include "comun/Funciones.h"
#include "comun/ServiciosModulo.h"
#include "kx/controls/kxBoton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <functional>

namespace {

// Renders the widget itself rather than the screen, and makes missing folders on the way. The
// result of save is dropped, so a picture that cannot be written fails no test. A repeated name
// replaces the earlier picture: the five rows of confirmarProceso leave one file.
void guardar(QWidget* w, const QString& nombre) {
#ifdef BRISVANE_SHOTS_DIR
    const QString dir = QStringLiteral(BRISVANE_SHOTS_DIR);
#else
    const QString dir = QDir::tempPath() + QStringLiteral("/brisvane_shots");
#endif
    QDir().mkpath(dir);
    w->grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}

} // namespace

class TestVentanas : public QObject {
    Q_OBJECT
private slots:
    void confirmarProceso_data();
    void confirmarProceso();
    void confirmacionConMemo();
    void ayudaRapida();
    void paginasDeAyuda_data();
    void paginasDeAyuda();
    void mostrarAyudaCreaNavegador();
    void mostrarAyudaSinPoderEscribir();
    void mostrarAyudaAvisaSiNoPuede_data();
    void mostrarAyudaAvisaSiNoPuede();
};

// One row for each way out of the dialog. Just the accept button and Enter on it may give true;
// the close box and Esc must count as a refusal.
void TestVentanas::confirmarProceso_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<bool>("resultado");
    QTest::newRow("Aceptar") << "aceptar" << true;
    QTest::newRow("Cancelar") << "cancelar" << false;
    QTest::newRow("caja de cierre") << "cerrar" << false;
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("Enter acepta") << "enter" << true;
}

void TestVentanas::confirmarProceso() {
    QFETCH(QString, accion);
    QFETCH(bool, resultado);
    QString titulo, mensaje, aceptar, cancelar;
    QSize tamano;
    // These two start at the opposite of what is expected below, so the test cannot pass on values
    // that the lambda did not fill in.
    bool memoVisible = true;
    bool conIcono = false;
    // Arranged before ConfirmarProceso, which does not return until the dialog has been answered.
    // The texts, size and states are copied out here because the dialog belongs to that call and
    // is not at hand afterwards.
    alAbrirseModal([&](QWidget* m) {
        auto* d = qobject_cast<TFormConfirmarProceso*>(m);
        QVERIFY(d);
        titulo = d->windowTitle();
        mensaje = hijo<QLabel>(d, "LabelMensaje")->text();
        aceptar = hijo<QPushButton>(d, "BotonAceptar")->text();
        cancelar = hijo<QPushButton>(d, "BotonCancelar")->text();
        tamano = d->size();
        memoVisible = hijo<QPlainTextEdit>(d, "Memo")->isVisible();
        conIcono = !hijo<QLabel>(d, "Imagen")->pixmap().isNull();
        // The picture comes before the answer, while the dialog is still on screen.
        guardar(d, QStringLiteral("confirmarproceso"));
        if (accion == QLatin1String("aceptar"))
            QTest::mouseClick(hijo<QPushButton>(d, "BotonAceptar"), Qt::LeftButton);
        else if (accion == QLatin1String("cancelar"))
            QTest::mouseClick(hijo<QPushButton>(d, "BotonCancelar"), Qt::LeftButton);
        else if (accion == QLatin1String("cerrar"))
            d->close();
        else if (accion == QLatin1String("esc"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            QTest::keyClick(hijo<QPushButton>(d, "BotonAceptar"), Qt::Key_Return);
    });
    QCOMPARE(ConfirmarProceso(QStringLiteral("Cierre de Lote"), QStringLiteral("¿Desea cerrar el lote L-7?")),
             resultado);
    QCOMPARE(titulo, QStringLiteral("Cierre de Lote"));
    QCOMPARE(mensaje, QStringLiteral("¿Desea cerrar el lote L-7?"));
    QCOMPARE(aceptar, QStringLiteral("&Aceptar"));
    QCOMPARE(cancelar, QStringLiteral("&Cancelar"));
    QCOMPARE(tamano, QSize(447, 219));
    QVERIFY(!memoVisible);
    QVERIFY(conIcono);
}

void TestVentanas::confirmacionConMemo() {
    // Here the dialog is built directly and shown with show, which does not block, so its children
    // can be checked in line without a modal driver.
    TFormConfirmarProceso d;
    QCOMPARE(d.Icono, QStyle::SP_MessageBoxQuestion);
    QVERIFY(!d.VerMemo);
    // VerMemo and TextoMemo are plain fields: setting them changes nothing on screen by itself, so
    // they are filled in before the dialog is shown.
    d.VerMemo = true;
    d.TextoMemo = QStringLiteral("Lotes afectados: L-7, L-8");
    d.setMensaje(QStringLiteral("¿Continuar?"));
    d.show();
    QCOMPARE(hijo<QPlainTextEdit>(&d, "Memo")->height(), 75);
    QCOMPARE(hijo<QPlainTextEdit>(&d, "Memo")->toPlainText(), QStringLiteral("Lotes afectados: L-7, L-8"));
    guardar(&d, QStringLiteral("confirmarproceso_memo"));
}

void TestVentanas::ayudaRapida() {
    TFormAyudaRapida f;
    QCOMPARE(f.windowTitle(), QStringLiteral("  Pantalla de Ayuda"));
    QCOMPARE(hijo<QLabel>(&f, "PanelTitulo")->text(), QStringLiteral("Sobre el Cálculo del P.M.C."));
    QCOMPARE(hijo<TkxBoton>(&f, "kxBotonCerrar")->caption(), QStringLiteral("Cerrar"));
    QVERIFY(hijo<QTextEdit>(&f, "TextoAyuda")->isReadOnly());
    f.AgregarLinea(QStringLiteral("Precio Medio de Coste"), Qt::darkBlue, true);
    f.AgregarLinea(QStringLiteral("Se calcula con los últimos lotes cerrados."));
    f.AgregarLinea(QStringLiteral("Nota final"), Qt::red, false, true);

    // The zero timer is queued now but fires only once exec below runs its event loop. The checks
    // therefore see the window after it has been shown, which is when the lines are rearranged.
    QTimer::singleShot(0, [&] {
        // On show the closing empty line has gone to the top and the view starts at the beginning.
        const QTextDocument* doc = hijo<QTextEdit>(&f, "TextoAyuda")->document();
        // Three lines were added and one is empty, hence four blocks: 0 is the empty one, 1 is the
        // first line added and 3 is "Nota final".
        QCOMPARE(doc->blockCount(), 4);
        QVERIFY(doc->firstBlock().text().isEmpty());
        QCOMPARE(doc->findBlockByNumber(1).text(), QStringLiteral("Precio Medio de Coste"));
        QCOMPARE(doc->lastBlock().text(), QStringLiteral("Nota final"));
        QCOMPARE(hijo<QTextEdit>(&f, "TextoAyuda")->textCursor().position(), 0);
        QTextCursor c(doc->findBlockByNumber(1));
        // charFormat looks at the character before the cursor, so after one step it reports the
        // format of the "P" of "Precio".
        c.movePosition(QTextCursor::NextCharacter);
        QVERIFY(c.charFormat().fontWeight() == QFont::Bold);
        guardar(&f, QStringLiteral("ayudarapida"));
        // Esc closes it wherever the focus is.
        hijo<QTextEdit>(&f, "TextoAyuda")->setFocus();
        QTest::keyClick(hijo<QTextEdit>(&f, "TextoAyuda"), Qt::Key_Escape);
    });
    // Keeps a failed Esc from hanging the test: after 5 seconds it rejects f and exec returns. A
    // single-shot timer is inactive once it has fired, so isActive after exec tells the two
    // endings apart.
    QTimer guardia;
    guardia.setSingleShot(true);
    QObject::connect(&guardia, &QTimer::timeout, &f, &QDialog::reject);
    guardia.start(5000);
    f.exec();
    QVERIFY(guardia.isActive()); // closed by Esc, not by the guard

    TFormAyudaRapida g;
    // A fresh window for the other way out, the close button. The click is queued for the same
    // reason as above: g.exec blocks until the window closes.
    QTimer::singleShot(0, [&] { QTest::mouseClick(hijo<TkxBoton>(&g, "kxBotonCerrar"), Qt::LeftButton); });
    guardia.start(5000);
    g.exec();
    QVERIFY(guardia.isActive());
}

void TestVentanas::paginasDeAyuda_data() {
    QTest::addColumn<int>("tema");
    QTest::addColumn<QString>("pagina");
    QTest::newRow("1") << 1 << "envasadoycierredelotes.htm";
    QTest::newRow("2") << 2 << "aadirenvasadoycerrarlote.htm";
    QTest::newRow("3") << 3 << "insercindedatosparaelcontroldemermas.htm";
    QTest::newRow("4") << 4 << "procesodeventasdeloslotes.htm";
    // 0 and 5 sit just outside the topics 1 to 4 and must give an empty name.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("5") << 5 << "";
}

void TestVentanas::paginasDeAyuda() {
    QFETCH(int, tema);
    QFETCH(QString, pagina);
    QCOMPARE(PaginaAyuda(TemaAyuda(tema)), pagina);
}

// Help pages from folder: the pages opened instead of a browser, and whether a box came up.
struct AyudaVigilada {
    // Bare file names in the order they were opened; the folder is cut off so that they compare
    // directly with PaginaAyuda.
    QStringList abiertas;
    bool aviso = false;
    SustitucionServicios servicios;
    explicit AyudaVigilada(const QString& carpeta) {
        // Captured by value, since the service is called after the constructor's parameter may
        // have gone.
        servicios->carpetaAyuda = [carpeta] { return carpeta; };
        // The lambda holds this, so the object must stay where it is, neither copied nor moved,
        // while help is being asked for. Returning true reports the page as opened.
        servicios->abrirPaginaAyuda = [this](const QString& fichero) {
            abiertas << QFileInfo(fichero).fileName();
            return true;
        };
        // Closing the box matters as much as noting it: a modal box left open would hold up the
        // test.
        alAbrirseModal(
            [this](QWidget* m) {
                aviso = true;
                m->close();
            },
            false, 20);
    }
};

void TestVentanas::mostrarAyudaCreaNavegador() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("registry.ini"));
    // Set before the first call so that settings are read from and written to the temporary
    // folder.
    qputenv("BRISVANE_SETTINGS", ini.toLocal8Bit());
    // Pages 1 and 2 are installed; 3 is not.
    for (int tema : {1, 2}) {
        // Opening for writing creates the file. An empty one is enough, as no browser reads it.
        QFile f(dir.filePath(PaginaAyuda(TemaAyuda(tema))));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    AyudaVigilada ayuda(dir.path());
    MostrarAyuda(TemaAyuda(1));
    // The store began without this value, so the 0 was written by the call above.
    QCOMPARE(LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador")), QVariant(0));
    // A second call reads the 0 it left.
    MostrarAyuda(TemaAyuda(2));
    // Runs the event loop for a while, so that a box arriving late is still noticed before aviso
    // is read.
    QTest::qWait(300);
    QVERIFY(!ayuda.aviso);
    QCOMPARE(ayuda.abiertas, (QStringList{PaginaAyuda(TemaAyuda(1)), PaginaAyuda(TemaAyuda(2))}));
    qunsetenv("BRISVANE_SETTINGS");
}

// An ordinary user cannot write the machine's store: the page opens all the same and nothing is written.
void TestVentanas::mostrarAyudaSinPoderEscribir() {
    QTemporaryDir dir;
    // A settings file under a plain file: no folder can be made for it, not even by an administrator.
    QFile tapon(dir.filePath(QStringLiteral("etc")));
    QVERIFY(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    const QString ini = dir.filePath(QStringLiteral("etc/xdg/brisvane/registry.ini"));
    qputenv("BRISVANE_SETTINGS", ini.toLocal8Bit());
    // The page is present, so the unwritable store is the one obstacle in this test.
    QFile pagina(dir.filePath(PaginaAyuda(TemaAyuda(4))));
    QVERIFY(pagina.open(QIODevice::WriteOnly));
    pagina.close();
    AyudaVigilada ayuda(dir.path());
    MostrarAyuda(TemaAyuda(4));
    QTest::qWait(300);
    QVERIFY(!ayuda.aviso);
    QCOMPARE(ayuda.abiertas, QStringList{PaginaAyuda(TemaAyuda(4))});
    // An invalid value means nothing is stored, unlike the 0 left when the store can be written.
    // The size check below shows that the blocking file was not written to either.
    QVERIFY(!LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador")).isValid());
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("etc"))).size(), 0);
    qunsetenv("BRISVANE_SETTINGS");
}

// The user is told the help cannot be shown, never left waiting for a page that does not come.
void TestVentanas::mostrarAyudaAvisaSiNoPuede_data() {
    QTest::addColumn<bool>("navegadorValido");
    QTest::newRow("browser setting not a number") << false;
    // The setting is a good "0" and the folder holds no pages, so the missing file alone must
    // bring up the notice.
    QTest::newRow("page not installed") << true;
}

void TestVentanas::mostrarAyudaAvisaSiNoPuede() {
    QFETCH(bool, navegadorValido);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("registry.ini"));
    qputenv("BRISVANE_SETTINGS", ini.toLocal8Bit());
    EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"),
                     navegadorValido ? QStringLiteral("0") : QStringLiteral("Firefox"), RegistroTexto);
    SustitucionServicios servicios;
    servicios->carpetaAyuda = [&] { return dir.path(); };
    bool abierta = false;
    // The assignment is also the return value: it records the call and reports success.
    servicios->abrirPaginaAyuda = [&](const QString&) { return abierta = true; };
    QString texto;
    alAbrirseModal([&](QWidget* m) {
        // Any other kind of window leaves texto empty, which fails the comparison below, but it is
        // closed all the same so that MostrarAyuda can return.
        if (auto* box = qobject_cast<QMessageBox*>(m)) texto = box->text();
        m->close();
    });
    MostrarAyuda(TemaAyuda(3));
    QCOMPARE(texto, QStringLiteral("Aviso, No es posible visualizar el fichero de Ayuda ..."));
    QVERIFY(!abierta);
    qunsetenv("BRISVANE_SETTINGS");
}

// Widgets need a full application object, which this macro creates.
QTEST_MAIN(TestVentanas)
#include "tst_ventanas.moc"
