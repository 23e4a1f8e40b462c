// TkxDBEdit, TkxDBDateTimePicker and TkxDBImage: moving through a form, the focus look and its restore, and
// decimals typed with either separator.
#include "db/DataSource.h"
#include "db/MemoryData.h"
#include "kx/controls/kxDBDateTimePicker.h"
#include "kx/controls/kxDBEdit.h"
#include "kx/controls/kxDBImage.h"
#include "ui/Colors.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Renders the widget off screen and stores it as a PNG, creating the folder first because save()
// does not create one. Neither result is checked, so a picture that cannot be written does not
// decide a test.
void guardar(QWidget* w, const QString& nombre) {
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    w->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/") + nombre + QStringLiteral(".png"));
}

// The background expected on a focused control. aspectoConFocoYRestauracion first checks that
// ui::kColorFoco converts to this value, so its later comparisons rest on one known colour.
const QColor kAmarillo(255, 251, 210);

// A form: first edit, a lot-number edit with its label, a kilos edit with two labels, a date picker with its
// label, a picture with its label, and a last edit.
struct Formulario {
    // The dataset, the source and the window are declared in this order on purpose. Members are
    // destroyed in reverse, so the window and its bound controls go first, while the source and
    // dataset they point to still exist.
    db::MemoryData datos;
    db::DataSource fuente;
    QWidget ventana;
    // The pointers from here on are owned by ventana, which is the parent of each widget, so
    // nothing here deletes them. A test may delete a label early, and Qt then takes it off the
    // parent's list.
    QLineEdit* primero;
    QLabel* labelLote;
    TkxDBEdit* lote;
    QLabel* labelKilos;
    QLabel* labelUnidad;
    TkxDBEdit* kilos;
    QLabel* labelFecha;
    TkxDBDateTimePicker* fecha;
    QLabel* labelFoto;
    TkxDBImage* foto;
    QLineEdit* ultimo;

    // Builds the form and leaves it shown. Qt's default tab order follows the order of creation,
    // and the labels take no focus, so the chain is primero, lote, kilos, fecha, foto, ultimo. The
    // focus names expected by the tests depend on that order.
    Formulario() {
        datos.fieldDefs = {{QStringLiteral("NUMEROLOTE"), db::FieldType::String, 25},
                           {QStringLiteral("KILOS"), db::FieldType::Float},
                           {QStringLiteral("FECHA"), db::FieldType::DateTime},
                           {QStringLiteral("FOTO"), db::FieldType::Graphic}};
        datos.open();
        datos.append();
        datos.fieldByName(QStringLiteral("NUMEROLOTE")).setValue(QStringLiteral("L-7"));
        // The stored date also completes what a user leaves out: typing only "7" into the picker
        // is expected to give 7 March 2022. KILOS and FOTO receive no value in this row.
        datos.fieldByName(QStringLiteral("FECHA")).setValue(QDateTime(QDate(2022, 3, 5), QTime(0, 0)));
        datos.post();
        // The dataset is attached once its row is posted, so the controls bind to a stored row and
        // not to one still being inserted.
        fuente.setDataSet(&datos);

        auto* l = new QVBoxLayout(&ventana);
        primero = new QLineEdit(&ventana);
        primero->setObjectName(QStringLiteral("primero"));
        labelLote = new QLabel(QStringLiteral("Lote"), &ventana);
        lote = new TkxDBEdit(&ventana);
        lote->setObjectName(QStringLiteral("lote"));
        lote->setDataSource(&fuente);
        lote->setDataField(QStringLiteral("NUMEROLOTE"));
        lote->setEtiqueta1(labelLote);
        // Assigning a label is not enough. This switch makes the label follow the focus, and
        // aspectoConFocoYRestauracion turns it off to show that the label then stays plain.
        lote->setEtiqueta(true);
        labelKilos = new QLabel(QStringLiteral("Kilos"), &ventana);
        labelUnidad = new QLabel(QStringLiteral("Kg."), &ventana);
        kilos = new TkxDBEdit(&ventana);
        kilos->setObjectName(QStringLiteral("kilos"));
        kilos->setDataSource(&fuente);
        kilos->setDataField(QStringLiteral("KILOS"));
        kilos->setEtiqueta1(labelKilos);
        kilos->setEtiqueta2(labelUnidad);
        kilos->setEtiqueta(true);
        labelFecha = new QLabel(QStringLiteral("Fecha"), &ventana);
        fecha = new TkxDBDateTimePicker(&ventana);
        fecha->setObjectName(QStringLiteral("fecha"));
        fecha->setDataSource(&fuente);
        fecha->setDataField(QStringLiteral("FECHA"));
        fecha->setEtiqueta1(labelFecha);
        fecha->setEtiqueta(true);
        labelFoto = new QLabel(QStringLiteral("Foto"), &ventana);
        foto = new TkxDBImage(&ventana);
        foto->setObjectName(QStringLiteral("foto"));
        foto->setMinimumSize(60, 40);
        foto->setDataSource(&fuente);
        foto->setDataField(QStringLiteral("FOTO"));
        foto->setEtiqueta1(labelFoto);
        foto->setEtiqueta(true);
        ultimo = new QLineEdit(&ventana);
        ultimo->setObjectName(QStringLiteral("ultimo"));
        // The explicit list type is needed because the pointers have different classes and a
        // braced list could not deduce a common one. The visual order repeats the tab order.
        for (QWidget* w : std::initializer_list<QWidget*>{primero, labelLote, lote, labelKilos, labelUnidad,
                                                          kilos, labelFecha, fecha, labelFoto, foto, ultimo})
            l->addWidget(w);
        ventana.show();
        ventana.activateWindow();
        // Focus checks need an active window, since focusWidget() reports nothing for an inactive
        // application. A timeout only warns here, and the test goes on to its own focus checks.
        if (!QTest::qWaitForWindowActive(&ventana)) qWarning("window not active");
    }
};

// Gives the object name of the application's focused widget, or an empty string when nothing has
// the focus. Comparing names lets the data tables describe focus as plain text.
QString enfocado() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies rows for the one it
// is named after. Each test builds its own Formulario, so only process-wide state such as the
// default locale and the clipboard outlives it.
class TestKxDBControles : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so a row that switched to en_US does not affect
    // the next one. Tests that need another locale set it afterwards, before building the form.
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void enterYFlechasMueven_data();
    void enterYFlechasMueven();
    void aspectoConFocoYRestauracion();
    void tag9999ConservaElColor();
    void etiquetaDestruidaSeOlvida();
    void decimales_data();
    void decimales();
    void fechaF3AbreCalendario();
    void fechaTecleadaSeEscribeAlSalir_data();
    void fechaTecleadaSeEscribeAlSalir();
    void imagenEtiquetasYMenu();
};

void TestKxDBControles::enterYFlechasMueven_data() {
    QTest::addColumn<QString>("desde");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("enterToTab");
    QTest::addColumn<QString>("hasta");

    QTest::newRow("edit enter") << "lote" << int(Qt::Key_Return) << true << "kilos";
    QTest::newRow("edit abajo") << "lote" << int(Qt::Key_Down) << true << "kilos";
    QTest::newRow("edit arriba") << "lote" << int(Qt::Key_Up) << true << "primero";
    // With the switch off, Return leaves the focus where it was, so the start and the end are the
    // same control.
    QTest::newRow("edit sin EnterToTab") << "lote" << int(Qt::Key_Return) << false << "lote";
    QTest::newRow("fecha enter") << "fecha" << int(Qt::Key_Return) << true << "foto";
    QTest::newRow("fecha abajo") << "fecha" << int(Qt::Key_Down) << true << "foto";
    QTest::newRow("fecha arriba") << "fecha" << int(Qt::Key_Up) << true << "kilos";
    // This row sends Key_Enter, the keypad key, where the other Enter rows send Key_Return. Qt
    // gives them different codes, so both have to be handled.
    QTest::newRow("imagen enter") << "foto" << int(Qt::Key_Enter) << true << "ultimo";
    QTest::newRow("imagen arriba") << "foto" << int(Qt::Key_Up) << true << "fecha";
}

void TestKxDBControles::enterYFlechasMueven() {
    QFETCH(QString, desde);
    QFETCH(int, tecla);
    QFETCH(bool, enterToTab);
    QFETCH(QString, hasta);
    Formulario f;
    // The rows name controls by text, so the start is found through its object name. The QVERIFY
    // that follows stops the test before a misspelt name turns into a null pointer.
    QWidget* origen = f.ventana.findChild<QWidget*>(desde);
    QVERIFY(origen);
    f.lote->setEnterToTab(enterToTab);
    f.fecha->setEnterToTab(enterToTab);
    f.foto->setEnterToTab(enterToTab);
    origen->setFocus();
    // Read after focusing and before the key, so the comparison at the end sees only what the key
    // itself did to the date.
    const QDate antes = f.fecha->date();
    QTest::keyClick(origen, Qt::Key(tecla));
    QCOMPARE(enfocado(), hasta);
    // Down moves the focus instead of stepping the date.
    QCOMPARE(f.fecha->date(), antes);
}

void TestKxDBControles::aspectoConFocoYRestauracion() {
    Formulario f;
    // The reference colours are read before the test moves the focus to these controls. Comparing
    // with them later proves a restore without fixing the colours of the platform style.
    const QColor baseEdit = f.kilos->palette().color(QPalette::Base);
    const QColor baseFecha = f.fecha->palette().color(QPalette::Base);
    const QColor textoLabel = f.labelKilos->palette().color(QPalette::WindowText);
    // The italic is set before the label is first highlighted. A restore that merely cleared the
    // bold or went back to a default font could otherwise not be told from one that brings back
    // the label's own font.
    f.labelUnidad->setFont([&] {
        QFont i = f.labelUnidad->font();
        i.setItalic(true);
        return i;
    }());
    QCOMPARE(ui::colorFromBGR(ui::kColorFoco), kAmarillo);

    // The focus goes through lote on its way to kilos, so lote has been highlighted and left by
    // the time its normal look is checked below.
    f.primero->setFocus();
    QTest::keyClick(f.primero, Qt::Key_Tab);
    QTest::keyClick(f.lote, Qt::Key_Tab);
    QCOMPARE(enfocado(), QStringLiteral("kilos"));
    QCOMPARE(f.kilos->palette().color(QPalette::Base), kAmarillo);
    QVERIFY(f.kilos->font().bold());
    for (QLabel* l : {f.labelKilos, f.labelUnidad}) {
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(l->font().bold());
    }
    // The edit that was left is back to normal.
    QCOMPARE(f.lote->palette().color(QPalette::Base), baseEdit);
    QVERIFY(!f.lote->font().bold());
    QVERIFY(!f.labelLote->font().bold());
    guardar(&f.ventana, QStringLiteral("kxdbedit_con_foco"));

    // Nothing in this test calls setEnterToTab, so this Return also shows that the control moves
    // on with its default settings.
    QTest::keyClick(f.kilos, Qt::Key_Return);
    QCOMPARE(enfocado(), QStringLiteral("fecha"));
    QCOMPARE(f.kilos->palette().color(QPalette::Base), baseEdit);
    QVERIFY(!f.kilos->font().bold());
    QCOMPARE(f.labelKilos->palette().color(QPalette::WindowText), textoLabel);
    QVERIFY(!f.labelKilos->font().bold());
    QVERIFY(f.labelUnidad->font().italic()); // the label's own style comes back
    QCOMPARE(f.fecha->palette().color(QPalette::Base), kAmarillo);
    QVERIFY(f.fecha->font().bold());
    QCOMPARE(f.labelFecha->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(f.labelFecha->font().bold());
    guardar(&f.ventana, QStringLiteral("kxdbdatetimepicker_con_foco"));

    // Return takes the focus from the picker to the picture, so one key press gives both checks:
    // the picker restored and the picture's label highlighted.
    QTest::keyClick(f.fecha, Qt::Key_Return);
    QCOMPARE(f.fecha->palette().color(QPalette::Base), baseFecha);
    QVERIFY(!f.fecha->font().bold());
    QVERIFY(!f.labelFecha->font().bold());
    QCOMPARE(f.labelFecha->palette().color(QPalette::WindowText), textoLabel);
    // The picture only turns its labels bold.
    QVERIFY(f.labelFoto->font().bold());
    QCOMPARE(f.labelFoto->palette().color(QPalette::WindowText), textoLabel);
    QTest::keyClick(f.foto, Qt::Key_Return);
    QVERIFY(!f.labelFoto->font().bold());

    // Without Etiqueta the labels stay as they are.
    f.lote->setEtiqueta(false);
    f.lote->setFocus();
    // The switch covers the labels only. The edit itself still turns bold, as the next check
    // shows.
    QVERIFY(!f.labelLote->font().bold());
    QVERIFY(f.lote->font().bold());
}

// An edit with tag 9999 keeps its background when focused but still takes the bold font, so the
// tag exempts the colour and not the whole focus look.
void TestKxDBControles::tag9999ConservaElColor() {
    Formulario f;
    const QColor base = f.lote->palette().color(QPalette::Base);
    f.lote->setTag(9999);
    f.lote->setFocus();
    QCOMPARE(f.lote->palette().color(QPalette::Base), base);
    QVERIFY(f.lote->font().bold());
    f.primero->setFocus();
    QVERIFY(!f.lote->font().bold());
}

// Labels can be destroyed before the edit that highlights them. The edit has to forget such a
// pointer, or the next focus change would write to freed memory.
void TestKxDBControles::etiquetaDestruidaSeOlvida() {
    Formulario f;
    delete f.labelKilos;
    // The switch stays on while one of the two labels remains. It reads false only after
    // labelUnidad is deleted as well.
    QVERIFY(f.kilos->etiqueta());
    f.kilos->setFocus(); // the remaining label still lights up
    QVERIFY(f.labelUnidad->font().bold());
    f.primero->setFocus();
    delete f.labelUnidad;
    QVERIFY(!f.kilos->etiqueta1());
    QVERIFY(!f.kilos->etiqueta());
    // This last round trip has no check of its own. It runs the highlight and the restore with
    // both labels gone, where a stale pointer would be used.
    f.kilos->setFocus();
    f.primero->setFocus();
}

void TestKxDBControles::decimales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");

    QTest::newRow("es: punto escribe coma") << "es_ES"
                                            << "12.5"
                                            << "12,5" << 12.5;
    QTest::newRow("es: coma") << "es_ES"
                              << "12,5"
                              << "12,5" << 12.5;
    // Traced key by key: 1, the comma is accepted, 2, the point is dropped because a separator is
    // already there, 5, the second comma is dropped, 3. The text is 1,253.
    QTest::newRow("es: segundo separador ignorado") << "es_ES"
                                                    << "1,2.5,3"
                                                    << "1,253" << 1.253;
    // A letter that the numeric field rejects counts as the separator, so 7k25 becomes 7,25.
    QTest::newRow("es: letra rechazada es el separador") << "es_ES"
                                                         << "7k25"
                                                         << "7,25" << 7.25;
    // The comma is already in place when x arrives, so x is dropped and 7,2 followed by 5 gives
    // 7,25.
    QTest::newRow("es: letra con separador ya puesto") << "es_ES"
                                                       << "7,2x5"
                                                       << "7,25" << 7.25;
    QTest::newRow("en: coma escribe punto") << "en_US"
                                            << "3,75"
                                            << "3.75" << 3.75;
    // The leading minus has to pass unchanged and must not be taken for a rejected key that stands
    // for the separator.
    QTest::newRow("en: punto") << "en_US"
                               << "-3.75"
                               << "-3.75" << -3.75;
    QTest::newRow("en: segundo separador ignorado") << "en_US"
                                                    << "3.7,5"
                                                    << "3.75" << 3.75;
}

void TestKxDBControles::decimales() {
    QFETCH(QString, locale);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(double, valor);
    // Widgets take the default locale when they are created, so this must come before the form is
    // built.
    QLocale::setDefault(QLocale(locale));
    Formulario f;
    f.kilos->setFocus();
    // Selecting everything makes the first key replace what the edit shows, so the result holds
    // only the typed keys.
    f.kilos->selectAll();
    QTest::keyClicks(f.kilos, teclas);
    QCOMPARE(f.kilos->text(), texto);
    QTest::keyClick(f.kilos, Qt::Key_Return);
    // Return has moved the focus on, and the text is now a number in the record. QCOMPARE allows a
    // small relative difference between doubles, so the parsed value need not match bit for bit.
    QCOMPARE(f.datos.fieldByName(QStringLiteral("KILOS")).asFloat(), valor);

    // A text field takes every key as it is.
    f.lote->setFocus();
    f.lote->selectAll();
    // The same keys go to a String field, so 7k25 stays 7k25 and 1,2.5,3 keeps its three
    // separators. The conversion depends on the field type.
    QTest::keyClicks(f.lote, teclas);
    QCOMPARE(f.lote->text(), teclas);
}

void TestKxDBControles::fechaF3AbreCalendario() {
    Formulario f;
    // With EnterToTab off, F3 must still open the calendar, so that key does not depend on the
    // switch.
    f.fecha->setEnterToTab(false);
    int vista = 0;
    // The handler takes the key by reference and only records it here. Leaving it unchanged lets
    // F3 continue to the picker after the form has seen it.
    f.fecha->onKeyDown = [&](int& k, Qt::KeyboardModifiers) { vista = k; };
    f.fecha->setFocus();
    QTest::keyClick(f.fecha, Qt::Key_F3);
    // The macro keeps the event loop running until the condition holds or time runs out, so the
    // pop-up need not be open when the key click returns.
    QTRY_VERIFY(f.fecha->calendarOpen());
    QCOMPARE(vista, int(Qt::Key_F3));
    guardar(f.fecha->calendarWidget()->window(), QStringLiteral("kxdbdatetimepicker_calendario"));
    // Picking a day writes the date.
    f.fecha->calendarWidget()->setSelectedDate(QDate(2022, 3, 9));
    // Selecting a date from code changes the selection but does not emit clicked, which Qt sends
    // for a mouse click. The signal is emitted by hand with the same day to stand for the user's
    // click.
    emit f.fecha->calendarWidget()->clicked(QDate(2022, 3, 9));
    QTRY_VERIFY(!f.fecha->calendarOpen());
    QCOMPARE(f.fecha->date(), QDate(2022, 3, 9));
    // The picker already shows the new day. The record is read only after the focus has left, the
    // moment at which the edit is expected to be written.
    f.primero->setFocus();
    QCOMPARE(f.datos.fieldByName(QStringLiteral("FECHA")).asDateTime().date(), QDate(2022, 3, 9));
    // The trip through the pop-up leaves nothing highlighted behind.
    QCOMPARE(f.labelFecha->palette().color(QPalette::WindowText),
             f.labelLote->palette().color(QPalette::WindowText));
    QVERIFY(!f.labelFecha->font().bold());
    QCOMPARE(f.fecha->palette().color(QPalette::Base), f.lote->palette().color(QPalette::Base));
    QVERIFY(!f.fecha->font().bold());
}

void TestKxDBControles::fechaTecleadaSeEscribeAlSalir_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<QDate>("esperada");
    QTest::addColumn<bool>("haciaAtras"); // entered with Shift+Tab from the next control

    // Both locales get the same rows with the same dates. en_US puts the month first in its own
    // dates, so equal results show that the picker's format decides the order and not the locale.
    for (const char* locale : {"es_ES", "en_US"}) {
        // Returns the new row so that the values can be streamed into it, and puts the locale into
        // its name to keep the names distinct.
        const auto fila = [&](const char* nombre) -> QTestData& {
            return QTest::addRow("%s %s", locale, nombre);
        };
        fila("tab") << locale << "25/12/2027"
                    << "tab" << QDate(2027, 12, 25) << false;
        fila("enter") << locale << "25-12-2027"
                      << "enter" << QDate(2027, 12, 25) << false;
        // Points are accepted in place of the slashes, and the two-digit year 27 has to become
        // 2027.
        fila("abajo") << locale << "25.12.27"
                      << "abajo" << QDate(2027, 12, 25) << false;
        fila("clic en otro control") << locale << "25/12/2027"
                                     << "foco" << QDate(2027, 12, 25) << false;
        fila("post sin salir") << locale << "25/12/2027"
                               << "post" << QDate(2027, 12, 25) << false;
        // Only the day is typed. Month and year stay as stored, so 5 March 2022 becomes 7 March
        // 2022.
        fila("solo el dia, tab") << locale << "7"
                                 << "tab" << QDate(2022, 3, 7) << false;
        fila("solo el dia, post") << locale << "7"
                                  << "post" << QDate(2022, 3, 7) << false;
        // Coming in with Shift+Tab, typing must still begin at the day: 3.4.26 is 3 April 2026.
        fila("entrando hacia atras") << locale << "3.4.26"
                                     << "tab" << QDate(2026, 4, 3) << true;
    }
}

// The form's own format starts with a blank; the keys are typed as a user types them.
void TestKxDBControles::fechaTecleadaSeEscribeAlSalir() {
    QFETCH(QString, locale);
    QFETCH(QString, teclas);
    QFETCH(QString, salida);
    QFETCH(QDate, esperada);
    QFETCH(bool, haciaAtras);
    QLocale::setDefault(QLocale(locale));
    Formulario f;
    f.fecha->setDisplayFormat(QStringLiteral(" dd/MM/yyyy"));
    // The cast gives both branches of the conditional a common type, since TkxDBImage* and
    // TkxDBEdit* do not convert to each other.
    QWidget* desde = haciaAtras ? static_cast<QWidget*>(f.foto) : f.kilos;
    desde->setFocus();
    // The picker is entered with a real key and not with setFocus(), so it receives the focus
    // reason a user would cause. That reason differs between Tab and Shift+Tab.
    QTest::keyClick(desde, Qt::Key_Tab, haciaAtras ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(enfocado(), QStringLiteral("fecha"));
    QTest::keyClicks(f.fecha, teclas);
    // The separators move inside the picker, never to the next control.
    QCOMPARE(enfocado(), QStringLiteral("fecha"));

    if (salida == QLatin1String("tab"))
        QTest::keyClick(f.fecha, Qt::Key_Tab);
    else if (salida == QLatin1String("enter"))
        QTest::keyClick(f.fecha, Qt::Key_Return);
    else if (salida == QLatin1String("abajo"))
        QTest::keyClick(f.fecha, Qt::Key_Down);
    else if (salida == QLatin1String("foco"))
        f.primero->setFocus();
    else
        f.datos.post();
    // Each way out has its own end point: a direct focus change ends on primero, a post leaves the
    // focus in the picker, and Tab, Return and Down go on to foto.
    QCOMPARE(enfocado(), salida == QLatin1String("foco")   ? QStringLiteral("primero")
                         : salida == QLatin1String("post") ? QStringLiteral("fecha")
                                                           : QStringLiteral("foto"));
    QCOMPARE(f.fecha->date(), esperada);
    // The record must hold the typed date in the post case too, where the focus never leaves the
    // picker and so cannot trigger the write.
    QCOMPARE(f.datos.fieldByName(QStringLiteral("FECHA")).asDateTime().date(), esperada);
}

void TestKxDBControles::imagenEtiquetasYMenu() {
    Formulario f;
    QStringList entradas;
    // A separator has no useful text, so it is written as a dash. The comparison then covers the
    // order and grouping of the menu as well as its captions.
    for (QAction* a : f.foto->menu()->actions())
        entradas << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entradas, (QStringList{"Insertar Imagen", "Borrar Imagen", "-", "Cortar Imagen", "Copiar Imagen",
                                    "Pegar Imagen"}));
    QCOMPARE(f.foto->dialogoAbrir()->windowTitle(), QStringLiteral("Seleccione una Imagen"));

    // A single opaque colour makes any one pixel enough to recognise the picture. The exact
    // comparison also requires the colour to survive being stored in the field.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(img);
    f.foto->accionPegar()->trigger();
    // The dataset was browsing before the paste, so pasting has to start the edit by itself before
    // it can write the field.
    QCOMPARE(f.datos.state(), db::DataSetState::Edit);
    QVERIFY(!f.datos.fieldByName(QStringLiteral("FOTO")).isNull());
    f.datos.post();
    QCOMPARE(f.foto->picture().pixelColor(3, 3), QColor(Qt::darkGreen));
    guardar(f.foto, QStringLiteral("kxdbimage"));

    // The clipboard is emptied so that the picture found there after the cut can only have come
    // from the cut.
    QGuiApplication::clipboard()->clear();
    f.foto->accionCortar()->trigger();
    QVERIFY(f.datos.fieldByName(QStringLiteral("FOTO")).isNull());
    QCOMPARE(QGuiApplication::clipboard()->image().pixelColor(3, 3), QColor(Qt::darkGreen));

    // Pastes what the cut left on the clipboard, so the delete that follows has a picture to
    // remove.
    f.foto->accionPegar()->trigger();
    f.foto->accionBorrar()->trigger();
    QVERIFY(f.datos.fieldByName(QStringLiteral("FOTO")).isNull());
    QVERIFY(f.foto->picture().isNull());
}

// The class is declared in a source file, so its generated meta-object code has to be included
// after it, as the next line does.
QTEST_MAIN(TestKxDBControles)
#include "tst_kxdbcontroles.moc"
