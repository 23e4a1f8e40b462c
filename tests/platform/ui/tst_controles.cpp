// The platform's data-aware controls and small widgets on a memory table.
#include "ModalDriver.h"
#include "UiTestMain.h"
#include "db/DataSource.h"
#include "db/MemoryData.h"
#include "ui/DBDatePicker.h"
#include "ui/DBEdit.h"
#include "ui/DBImage.h"
#include "ui/GroupBox.h"
#include "ui/InputBox.h"
#include "ui/Notices.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Grabs the widget's current look off-screen and stores it as a PNG named after nombre. mkpath
// creates missing parent directories and succeeds when they already exist, so cases can call this
// in any order.
void guardar(QWidget* w, const QString& nombre) {
    QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    w->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/") + nombre + QStringLiteral(".png"));
}

// A lot table with one record.
struct Tabla {
    // Declared before fuente on purpose: members are destroyed in reverse order, so the data
    // source goes away while the dataset it points to still exists.
    db::MemoryData datos;
    db::DataSource fuente;
    Tabla() {
        // The definitions must be in place before open(), and their names are what the cases pass
        // to setDataField.
        datos.fieldDefs = {{QStringLiteral("NUMEROLOTE"), db::FieldType::String, 25},
                           {QStringLiteral("KILOS"), db::FieldType::Float},
                           {QStringLiteral("FECHA"), db::FieldType::DateTime},
                           {QStringLiteral("FOTO"), db::FieldType::Graphic}};
        datos.open();
        // append() and post() leave one stored record and the dataset browsing, so a case can
        // recognise the first change by the switch to Edit. FOTO gets no value here;
        // imagenDesdeBlob stores its own.
        datos.append();
        datos.fieldByName(QStringLiteral("NUMEROLOTE")).setValue(QStringLiteral("L-001"));
        datos.fieldByName(QStringLiteral("KILOS")).setValue(12.5);
        // The time of day is not midnight, so a case can tell whether a change of date kept it or
        // dropped it.
        datos.fieldByName(QStringLiteral("FECHA")).setValue(QDateTime(QDate(2022, 12, 1), QTime(10, 30)));
        datos.post();
        fuente.setDataSet(&datos);
    }
};

// A top-level window with a spare line edit, otro, that gives the focus somewhere to go. Qt's tab
// order follows creation, and otro is created first, so Tab from the last control a case creates
// wraps round to otro although otro is laid out at the bottom.
struct Ventana {
    QWidget w;
    QVBoxLayout* l = new QVBoxLayout(&w);
    QLineEdit* otro = new QLineEdit(&w);
    // Call it after adding the controls to the layout, since otro is appended here. The wait
    // matters because focus changes take effect in the active window. A failing QVERIFY returns
    // from this helper and not from the case that called it.
    void mostrar() {
        l->addWidget(otro);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
};

// Blue for x from 0 to 9 and red from 10 to 19, so that one pixel from each half shows that a
// picture came through whole and not mirrored. The painter is a temporary: it ends with its
// statement, before the image is returned.
QImage imagenPrueba() {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter(&img).fillRect(0, 0, 10, 10, Qt::blue);
    return img;
}

} // namespace

// Each private slot is run by Qt Test as a case, and a slot ending in _data supplies the rows for
// the slot of the same name. init() runs again before each row, which lets a case change the
// default locale without restoring it.
class TestControles : public QObject {
    Q_OBJECT
private slots:
    // Each case starts from the Spanish locale whatever the one before set.
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void editMuestraYEscribeElCampo();
    void editRechazaLetrasEnNumeros();
    void editSinCampoConservaSuTexto();
    void editErrorDeConversionConservaElFoco();
    void fechaEscribeElCampoYAbreCalendario();
    void fechaTecleada_data();
    void fechaTecleada();
    void fechaTecleadaTrasClic_data();
    void fechaTecleadaTrasClic();
    void fechaLeida_data();
    void fechaLeida();
    void fechaNoValidaRechazada();
    void fechaTecleadaEntera_data();
    void fechaTecleadaEntera();
    void fechaEnBlancoDeSoloLectura();
    void imagenDesdeBlob();
    void grupoDeOpciones();
    void grupoDeOpcionesConTeclado();
    void cajaDeGrupoDeshabilitaHijos();
    void inputBox_data();
    void inputBox();
};

// Follows one string field through the ways its edit writes back: losing the focus, Enter, and a
// post of the dataset. It then goes the opposite way, from field to edit.
void TestControles::editMuestraYEscribeElCampo() {
    Tabla t;
    Ventana v;
    auto* e = new ui::DBEdit(&v.w);
    e->setDataSource(&t.fuente);
    e->setDataField(QStringLiteral("NUMEROLOTE"));
    v.l->addWidget(e);
    v.mostrar();
    QCOMPARE(e->text(), QStringLiteral("L-001"));

    e->setFocus();
    // With everything selected, the first key replaces L-001 instead of adding to it.
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("L-002"));
    // Typing alone puts the dataset into Edit, before any text has been handed to the field.
    QCOMPARE(t.datos.state(), db::DataSetState::Edit);
    // Nothing reaches the field while the user is typing.
    QCOMPARE(t.datos.fieldByName(QStringLiteral("NUMEROLOTE")).asString(), QStringLiteral("L-001"));
    guardar(&v.w, QStringLiteral("dbedit_editando"));
    v.otro->setFocus();
    QCOMPARE(t.datos.fieldByName(QStringLiteral("NUMEROLOTE")).asString(), QStringLiteral("L-002"));

    // Enter writes too, and a post asks the edit for its pending text.
    e->setFocus();
    // End drops any selection, so the X is added at the end: L-002 becomes L-002X.
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, QStringLiteral("X"));
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(t.datos.fieldByName(QStringLiteral("NUMEROLOTE")).asString(), QStringLiteral("L-002X"));
    // The Y is still pending in the focused edit when post() runs. Finding L-002XY in the record
    // shows that the pending text was collected before the record was stored.
    QTest::keyClicks(e, QStringLiteral("Y"));
    t.datos.post();
    QCOMPARE(t.datos.fieldByName(QStringLiteral("NUMEROLOTE")).asString(), QStringLiteral("L-002XY"));

    // A value changed by code shows at once.
    t.datos.edit();
    // The edit still has the focus here, and that does not stop the field's new value from
    // replacing its text.
    t.datos.fieldByName(QStringLiteral("NUMEROLOTE")).setValue(QStringLiteral("L-999"));
    QCOMPARE(e->text(), QStringLiteral("L-999"));
}

// An edit that no field backs is a plain edit: taking and leaving the focus keeps its text.
void TestControles::editSinCampoConservaSuTexto() {
    QWidget form;
    auto* libre = new ui::DBEdit(&form);
    auto* otro = new QLineEdit(&form);
    auto* lay = new QVBoxLayout(&form);
    lay->addWidget(libre);
    lay->addWidget(otro);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // No data source or field has been set. The text must survive both moments at which a bound
    // edit could exchange it with a field, so it is compared once after the focus returns and once
    // after it leaves.
    libre->setText(QStringLiteral("Bodega 7"));
    otro->setFocus();
    libre->setFocus();
    QCOMPARE(libre->text(), QStringLiteral("Bodega 7"));
    otro->setFocus();
    QCOMPARE(libre->text(), QStringLiteral("Bodega 7"));
}

// The letters are dropped key by key while the comma gets through: 1x5,2a5 leaves 15,25. The comma
// is the decimal sign of the Spanish locale set in init(), so leaving the edit stores 15.25.
void TestControles::editRechazaLetrasEnNumeros() {
    Tabla t;
    Ventana v;
    auto* e = new ui::DBEdit(&v.w);
    e->setDataSource(&t.fuente);
    e->setDataField(QStringLiteral("KILOS"));
    v.l->addWidget(e);
    v.mostrar();
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("1x5,2a5"));
    QCOMPARE(e->text(), QStringLiteral("15,25"));
    v.otro->setFocus();
    QCOMPARE(t.datos.fieldByName(QStringLiteral("KILOS")).asFloat(), 15.25);
}

// The text 1,2,3 is made only of characters that a number may contain, so the key filter lets it
// in, and the failure comes later, when the whole text is converted.
void TestControles::editErrorDeConversionConservaElFoco() {
    Tabla t;
    Ventana v;
    auto* e = new ui::DBEdit(&v.w);
    e->setDataSource(&t.fuente);
    e->setDataField(QStringLiteral("KILOS"));
    v.l->addWidget(e);
    v.mostrar();
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("1,2,3"));
    bool fallo = false;
    try {
        // Called directly so that the conversion error arrives in this try block. Moving the focus
        // would raise it inside a Qt event handler, and Qt does not support exceptions passing
        // through those.
        e->updateRecord();
    } catch (const std::exception&) {
        fallo = true;
    }
    QVERIFY(fallo);
    QCOMPARE(QApplication::focusWidget(), e);
    // The failed write must leave the stored value alone: the field still holds the 12.5 from
    // Tabla.
    QCOMPARE(t.datos.fieldByName(QStringLiteral("KILOS")).asFloat(), 12.5);
    // The typing is still pending: fixing it writes it.
    e->setText(QStringLiteral("7,5"));
    // This write succeeds because the failed one did not discard the pending state. With the
    // Spanish comma, 7,5 is stored as 7.5.
    e->updateRecord();
    QCOMPARE(t.datos.fieldByName(QStringLiteral("KILOS")).asFloat(), 7.5);
}

// Covers the date picker bound to a field: a date set while it has the focus, the calendar opened
// by key and by code, and a null value in both directions.
void TestControles::fechaEscribeElCampoYAbreCalendario() {
    Tabla t;
    Ventana v;
    auto* d = new ui::DBDatePicker(&v.w);
    d->setDataSource(&t.fuente);
    d->setDataField(QStringLiteral("FECHA"));
    v.l->addWidget(d);
    v.mostrar();
    QCOMPARE(d->date(), QDate(2022, 12, 1));

    d->setFocus();
    // Setting the date on the focused picker counts as an edit by the user: the dataset enters
    // Edit at once, and the field is compared after the focus has moved to otro.
    d->setDate(QDate(2023, 1, 15));
    QCOMPARE(t.datos.state(), db::DataSetState::Edit);
    v.otro->setFocus();
    // The time of day of the record survives a change of date.
    QCOMPARE(t.datos.fieldByName(QStringLiteral("FECHA")).asDateTime(),
             QDateTime(QDate(2023, 1, 15), QTime(10, 30)));

    d->setFocus();
    QTest::keyClick(d, Qt::Key_F3);
    // The calendar may open or close on a later pass of the event loop, so its state is polled
    // with QTRY_VERIFY instead of being read once.
    QTRY_VERIFY(d->calendarOpen());
    // The calendar sits in a top-level window of its own, so it is that window, and not the form,
    // which is photographed and closed.
    guardar(d->calendarWidget()->window(), QStringLiteral("datepicker_calendario"));
    d->calendarWidget()->window()->close();
    QTRY_VERIFY(!d->calendarOpen());
    d->openCalendar();
    QTRY_VERIFY(d->calendarOpen());
    d->calendarWidget()->window()->close();

    // A null field shows a blank picker and gets null back.
    t.datos.fieldByName(QStringLiteral("FECHA")).clear();
    // The clear() above is possible because the dataset is still in Edit from the change of date.
    // The picker must go blank at once, without needing the focus.
    QVERIFY(d->isNull());
    QVERIFY(d->text().trimmed().isEmpty());
    // post() collects pending values from the controls, so this shows that a blank picker hands
    // back null and not some default date.
    t.datos.post();
    QVERIFY(t.datos.fieldByName(QStringLiteral("FECHA")).isNull());
}

// The record holds 1 December 2022, or null when enBlanco is set. Parts that are not typed come
// from that date, so 3/4 read day first gives 3 April 2022.
void TestControles::fechaTecleada_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("formato"); // empty: the locale's own
    QTest::addColumn<bool>("enBlanco");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QDate>("esperada");

    // A blank picker has no date of its own to complete from, so a day typed alone takes its month
    // and year from today.
    const QDate hoy = QDate::currentDate();
    // The leading blank is literal text in the format, ahead of the day. Typing must reach the day
    // section in spite of it.
    const QString conBlanco = QStringLiteral(" dd/MM/yyyy");
    QTest::newRow("es blanco delante")
        << "es_ES" << conBlanco << false << "25/12/2027" << QDate(2027, 12, 25);
    QTest::newRow("es solo el dia") << "es_ES" << conBlanco << false << "7" << QDate(2022, 12, 7);
    // A day that could still take a second digit.
    QTest::newRow("es dia de una cifra que admite otra")
        << "es_ES" << conBlanco << false << "1" << QDate(2022, 12, 1);
    QTest::newRow("es dia de dos cifras") << "es_ES" << conBlanco << false << "25" << QDate(2022, 12, 25);
    // Day and month are replaced and the year stays: 3 April of the record's 2022.
    QTest::newRow("es dia y mes") << "es_ES" << conBlanco << false << "3/4" << QDate(2022, 4, 3);
    // Hyphens and dots, as in the next row, move between sections just as the slash of the format
    // does.
    QTest::newRow("es guiones") << "es_ES" << conBlanco << false << "3-4-2026" << QDate(2026, 4, 3);
    QTest::newRow("es puntos, año corto") << "es_ES" << conBlanco << false << "3.4.26" << QDate(2026, 4, 3);
    QTest::newRow("es año corto que Qt rechaza")
        << "es_ES" << conBlanco << false << "3/4/12" << QDate(2012, 4, 3);
    // An empty formato leaves the picker with the format of the default locale, which is day first
    // for es_ES and month first for en_US.
    QTest::newRow("es formato del idioma") << "es_ES"
                                           << "" << false << "25/12/2027" << QDate(2027, 12, 25);
    QTest::newRow("es en blanco") << "es_ES" << conBlanco << true << "25/12/2027" << QDate(2027, 12, 25);
    QTest::newRow("es en blanco solo el dia")
        << "es_ES" << conBlanco << true << "7" << QDate(hoy.year(), hoy.month(), 7);
    QTest::newRow("en blanco delante")
        << "en_US" << conBlanco << false << "25/12/2027" << QDate(2027, 12, 25);
    QTest::newRow("en formato del idioma") << "en_US"
                                           << "" << false << "12/25/2027" << QDate(2027, 12, 25);
    // Month first, so the 7 is the month: 1 December 2022 becomes 1 July 2022, with day and year
    // kept.
    QTest::newRow("en solo el mes") << "en_US"
                                    << "" << false << "7" << QDate(2022, 7, 1);
    QTest::newRow("en en blanco") << "en_US"
                                  << "" << true << "12/25/2027" << QDate(2027, 12, 25);
    // Nothing is typed, and the null expected date sends the case into its branch for an untouched
    // record.
    QTest::newRow("en blanco sin tocar") << "es_ES" << conBlanco << true << "" << QDate();
}

// Typed, not set: separators move through the sections and never out of the picker, and the date reaches the
// field when the picker is left.
void TestControles::fechaTecleada() {
    QFETCH(QString, locale);
    QFETCH(QString, formato);
    QFETCH(bool, enBlanco);
    QFETCH(QString, teclas);
    QFETCH(QDate, esperada);
    // Set before any widget exists, because the picker takes its language and its default format
    // from this locale.
    QLocale::setDefault(QLocale(locale));
    Tabla t;
    if (enBlanco) {
        // Clearing needs Edit, and the post returns the dataset to Browse, the state that the
        // untouched row checks for at the end.
        t.datos.edit();
        t.datos.fieldByName(QStringLiteral("FECHA")).clear();
        t.datos.post();
    }
    Ventana v;
    // Created after otro and before the picker, which gives the tab order otro, antes, picker. One
    // Tab from antes reaches the picker, and one Tab from the picker wraps round to otro.
    auto* antes = new QLineEdit(&v.w);
    v.l->addWidget(antes);
    auto* d = new ui::DBDatePicker(&v.w);
    if (!formato.isEmpty()) d->setDisplayFormat(formato);
    d->setDataSource(&t.fuente);
    d->setDataField(QStringLiteral("FECHA"));
    v.l->addWidget(d);
    v.mostrar();
    QCOMPARE(d->isNull(), enBlanco);
    if (enBlanco) QVERIFY(d->text().trimmed().isEmpty());

    antes->setFocus();
    // The picker is entered with a real Tab and not with setFocus(), because Qt's date edits use
    // the reason for the focus change to choose the section where typing starts.
    QTest::keyClick(antes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d);
    QTest::keyClicks(d, teclas);
    QCOMPARE(QApplication::focusWidget(), d);
    // A single Tab must leave the picker whichever section the typing ended in. The empty text of
    // otro then shows that none of the typed keys went astray.
    QTest::keyClick(d, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v.otro);
    QVERIFY(v.otro->text().isEmpty());
    const db::Field& campo = t.datos.fieldByName(QStringLiteral("FECHA"));
    if (esperada.isNull()) {
        // Passing through a blank picker changes nothing.
        QVERIFY(d->isNull());
        QVERIFY(campo.isNull());
        QCOMPARE(t.datos.state(), db::DataSetState::Browse);
        return;
    }
    QCOMPARE(d->date(), esperada);
    // Only the date part is compared, since the rows that start from a null record have no time of
    // day to keep.
    QCOMPARE(campo.asDateTime().date(), esperada);
}

// A clerk clicks into the date, anywhere, or presses Home, and types the whole date: the digits start the
// section the cursor is in instead of being refused by a full section.
void TestControles::fechaTecleadaTrasClic_data() {
    // The fraction is multiplied by the width of the inner line edit, so 0.08 lands near its left
    // end, in the day, and 0.8 towards its right.
    QTest::addColumn<double>("donde"); // where the click lands, as a fraction of the text's width
    QTest::addColumn<bool>("inicio");  // Home after the click
    QTest::newRow("click inside the day") << 0.08 << false;
    QTest::newRow("click on the year, then Home") << 0.8 << true;
}

void TestControles::fechaTecleadaTrasClic() {
    QFETCH(double, donde);
    QFETCH(bool, inicio);
    // An American locale with a day-first format: the digits must follow the picker's format and
    // not the order of the language.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Ventana v;
    auto* d = new ui::DatePicker(&v.w);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(QDate(2026, 12, 15));
    v.l->addWidget(d);
    v.mostrar();
    // The text lives in a line edit inside the picker, and the click has to be sent there. The
    // focus is then reported on the picker itself, which is why the keys go to d.
    QLineEdit* texto = d->findChild<QLineEdit*>();
    QVERIFY(texto);
    QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(int(texto->width() * donde), texto->height() / 2));
    QCOMPARE(QApplication::focusWidget(), d);
    if (inicio) QTest::keyClick(d, Qt::Key_Home);
    // Eight digits without separators are split by the format into 01, 12 and 2025. The date is
    // read after Tab, because leaving the picker is what completes the typing.
    QTest::keyClicks(d, QStringLiteral("01122025"));
    QTest::keyClick(d, Qt::Key_Tab);
    QCOMPARE(d->date(), QDate(2025, 12, 1));
}

// What a run of typed keys says as a date, without any widget.
void TestControles::fechaLeida_data() {
    // Rows for readTypedDate. Sections are counted from 0 in the order of the format, so for the
    // Spanish format 0 is the day, 1 the month and 2 the year. Partial and NotADate come with a
    // null date.
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<int>("seccion"); // where the typing began
    QTest::addColumn<int>("tipo");    // TypedDate::Kind
    QTest::addColumn<QDate>("fecha");
    // The kinds travel as plain integers, which Qt Test can store in a column and print without
    // registering the enum.
    const int parte = int(ui::TypedDate::Kind::Partial), fecha = int(ui::TypedDate::Kind::Date),
              mala = int(ui::TypedDate::Kind::NotADate);
    const QString es = QStringLiteral(" dd/MM/yyyy"), en = QStringLiteral("M/d/yyyy");
    QTest::newRow("separators") << "15/06/2028" << es << 0 << fecha << QDate(2028, 6, 15);
    QTest::newRow("any separator, short parts") << "5-6.28" << es << 0 << fecha << QDate(2028, 6, 5);
    QTest::newRow("eight digits") << "15062028" << es << 0 << fecha << QDate(2028, 6, 15);
    // Two digits each for day, month and year. The short year is added to the 2000 that the case
    // passes in, so 99 becomes 2099.
    QTest::newRow("six digits") << "150699" << es << 0 << fecha << QDate(2099, 6, 15);
    QTest::newRow("month first") << "6/15/2028" << en << 0 << fecha << QDate(2028, 6, 15);
    // The digits are still split as 06, 15 and 2028 although this format writes month and day with
    // a single letter each.
    QTest::newRow("month first, digits") << "06152028" << en << 0 << fecha << QDate(2028, 6, 15);
    // A whole date is the date wherever the typing began (a click on the year).
    QTest::newRow("whole date from the year") << "15/06/2028" << es << 2 << fecha << QDate(2028, 6, 15);
    QTest::newRow("doubled separator") << "15//06/2028" << es << 0 << fecha << QDate(2028, 6, 15);
    QTest::newRow("the day") << "7" << es << 0 << parte << QDate();
    QTest::newRow("day and month") << "7/6" << es << 0 << parte << QDate();
    // Begun in section 2, the digits are a year alone, and a year alone is a part to be completed
    // and not an error.
    QTest::newRow("the year after a click") << "2029" << es << 2 << parte << QDate();
    // Read from the day, 1506 fills day and month and leaves the year open, hence Partial.
    QTest::newRow("digits across sections") << "1506" << es << 0 << parte << QDate();
    QTest::newRow("nothing but a separator") << "/" << es << 0 << parte << QDate();
    QTest::newRow("31 February") << "31/02/2028" << es << 0 << mala << QDate();
    QTest::newRow("month 13") << "15/13/2028" << es << 0 << mala << QDate();
    QTest::newRow("day-first date in a month-first format") << "15/06/2028" << en << 0 << mala << QDate();
    // Partial is given only to parts that can exist: no month has a day 32, so nothing typed later
    // could complete it.
    QTest::newRow("day 32 alone") << "32" << es << 0 << mala << QDate();
    QTest::newRow("month 15 after the day") << "3/15" << es << 0 << mala << QDate();
    // Two parts begun at the year leave the second without a section to go to. Three parts would
    // have been read as a whole date, as in the row above that starts from the year.
    QTest::newRow("two parts from the year") << "06/2028" << es << 2 << mala << QDate();
    QTest::newRow("four parts") << "1/2/3/4" << es << 0 << mala << QDate();
    // Two and four digits are accepted for a year, and three are refused instead of being read as
    // the year 202.
    QTest::newRow("three-digit year") << "15/06/202" << es << 0 << mala << QDate();
    QTest::newRow("too many digits") << "150620281" << es << 0 << mala << QDate();
    QTest::newRow("letters") << "15 junio 2028" << es << 0 << mala << QDate();
}

void TestControles::fechaLeida() {
    QFETCH(QString, tecleado);
    QFETCH(QString, formato);
    QFETCH(int, seccion);
    QFETCH(int, tipo);
    QFETCH(QDate, fecha);
    // The 2000 is the base for short years, and seccion tells the function which part the first
    // typed number belongs to.
    const ui::TypedDate leida = ui::readTypedDate(tecleado, formato, 2000, seccion);
    QCOMPARE(int(leida.kind), tipo);
    QCOMPARE(leida.date, fecha);
}

// A typed text that is no date is refused when the picker is left: the message names the picker's label,
// the picker keeps the date it had and the focus, and the record is not touched.
void TestControles::fechaNoValidaRechazada() {
    Tabla t;
    Ventana v;
    auto* etiqueta = new QLabel(QStringLiteral("Fecha &Caducidad:"), &v.w);
    auto* d = new ui::DBDatePicker(&v.w);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The buddy label supplies the name used in the message, without its ampersand and its final
    // colon: "Fecha &Caducidad:" appears as "Fecha Caducidad".
    etiqueta->setBuddy(d);
    d->setDataSource(&t.fuente);
    d->setDataField(QStringLiteral("FECHA"));
    v.l->addWidget(etiqueta);
    v.l->addWidget(d);
    v.mostrar();
    QStringList avisos;
    // A copy of the hooks, put back before the first comparison. The replacement holds a reference
    // to the local avisos, and a failed QCOMPARE returns at once, so leaving it installed would
    // let a later notice write to a destroyed list.
    const ui::NoticeHooks antes = ui::noticeHooks();
    ui::noticeHooks().show = [&](ui::NoticeKind, const QString&, const QString& texto, const QString&) {
        avisos << texto;
    };
    d->setFocus();
    QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d, QStringLiteral("31/02/2028"));
    QTest::keyClick(d, Qt::Key_Tab);
    ui::noticeHooks() = antes;
    // The whole list is compared, so the notice must have come exactly once. Its sample date is
    // written in the picker's own format.
    QCOMPARE(avisos, QStringList{QStringLiteral("\"31/02/2028\" no es una fecha válida para el campo \"Fecha "
                                                "Caducidad\"; escriba una fecha como 15/06/2028.")});
    QCOMPARE(QApplication::focusWidget(), d);
    QCOMPARE(d->date(), QDate(2022, 12, 1));
    // The time is compared as well, which shows that the refused text did not rewrite the field in
    // any way.
    QCOMPARE(t.datos.fieldByName(QStringLiteral("FECHA")).asDateTime(),
             QDateTime(QDate(2022, 12, 1), QTime(10, 30)));
    // Mended, it goes through.
    QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d, QStringLiteral("28/02/2028"));
    QTest::keyClick(d, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v.otro);
    QCOMPARE(t.datos.fieldByName(QStringLiteral("FECHA")).asDateTime().date(), QDate(2028, 2, 28));
    // Without a label the field's name says which date it is.
    t.datos.fieldByName(QStringLiteral("FECHA")).setDisplayLabel(QStringLiteral("Fecha de envasado"));
    // Without a buddy, label() falls back to the display label set on the field just above.
    etiqueta->setBuddy(nullptr);
    QCOMPARE(d->label(), QStringLiteral("Fecha de envasado"));
}

// The whole date typed over the old one, however the clerk got into the text: Ctrl+A as in any text field,
// Home, End, a click anywhere. The forms' formats (with and without the leading blank) under both languages.
void TestControles::fechaTecleadaEntera_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("entrada"); // "ctrl+a", "home", "end", "click:<fraction>", "" (Tab in only)
    QTest::addColumn<QString>("teclas");
    // Ten ways in, some made of two steps separated by a blank. With two locales, two formats and
    // four spellings of the same date they make 160 rows.
    const QStringList entradas = {"",          "ctrl+a",    "home",       "end",         "click:0.05",
                                  "click:0.4", "click:0.7", "click:0.97", "ctrl+a home", "end ctrl+a"};
    for (const char* locale : {"es_ES", "en_US"})
        for (const char* formato : {" dd/MM/yyyy", "dd/MM/yyyy"})
            for (const QString& e : entradas)
                for (const char* teclas : {"15/06/2028", "15062028", "15-6-2028", "15/6/28"})
                    QTest::addRow("%s '%s' %s %s", locale, formato, qPrintable(e.isEmpty() ? "tab" : e),
                                  teclas)
                        << locale << formato << e << teclas;
}

void TestControles::fechaTecleadaEntera() {
    QFETCH(QString, locale);
    QFETCH(QString, formato);
    QFETCH(QString, entrada);
    QFETCH(QString, teclas);
    QLocale::setDefault(QLocale(locale));
    Tabla t;
    Ventana v;
    auto* antes = new QLineEdit(&v.w);
    v.l->addWidget(antes);
    auto* d = new ui::DBDatePicker(&v.w);
    d->setDisplayFormat(formato);
    d->setDataSource(&t.fuente);
    d->setDataField(QStringLiteral("FECHA"));
    v.l->addWidget(d);
    v.mostrar();
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d);
    QLineEdit* texto = d->findChild<QLineEdit*>();
    // The steps run in order before any date key. SkipEmptyParts turns the empty entry into no
    // steps at all, leaving the picker as Tab found it.
    for (const QString& paso : entrada.split(' ', Qt::SkipEmptyParts)) {
        if (paso == "ctrl+a")
            QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
        else if (paso == "home")
            QTest::keyClick(d, Qt::Key_Home);
        else if (paso == "end")
            QTest::keyClick(d, Qt::Key_End);
        else if (paso.startsWith("click:")) {
            // For click:0.4, mid(6) gives 0.4, a fraction of the edit's width. The position is
            // capped 2 pixels past the end of the text, so a large fraction lands beside the last
            // digit and not far out in the empty space.
            const int x = qMin(int(texto->width() * paso.mid(6).toDouble()),
                               texto->fontMetrics().horizontalAdvance(texto->text()) + 2);
            QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(x, texto->height() / 2));
        }
    }
    QTest::keyClicks(d, teclas);
    QTest::keyClick(d, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v.otro);
    // The expected result does not depend on the row: each way in and each spelling must give 15
    // June 2028, with the record's 10:30 kept.
    QCOMPARE(d->date(), QDate(2028, 6, 15));
    QCOMPARE(t.datos.fieldByName(QStringLiteral("FECHA")).asDateTime(),
             QDateTime(QDate(2028, 6, 15), QTime(10, 30)));
}

void TestControles::fechaEnBlancoDeSoloLectura() {
    Ventana v;
    auto* d = new ui::DatePicker(&v.w);
    // The date typed here is a valid one, so a picker that stays null shows that read-only blocked
    // the keys and that leaving did not fill in a date.
    d->setNull();
    d->setReadOnly(true);
    v.l->addWidget(d);
    v.mostrar();
    d->setFocus();
    QTest::keyClicks(d, QStringLiteral("25/12/2027"));
    v.otro->setFocus();
    QVERIFY(d->isNull());
}

void TestControles::imagenDesdeBlob() {
    Tabla t;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // BMP stores the pixels without loss, which is what allows exact comparisons of colour later.
    imagenPrueba().save(&buffer, "BMP");
    t.datos.edit();
    t.datos.fieldByName(QStringLiteral("FOTO")).setValue(bytes);
    t.datos.post();

    Ventana v;
    auto* img = new ui::DBImage(&v.w);
    img->setMinimumSize(60, 40);
    img->setDataSource(&t.fuente);
    img->setDataField(QStringLiteral("FOTO"));
    v.l->addWidget(img);
    v.mostrar();
    // picture() returns the image in its own size of 20 by 10, although the widget is at least 60
    // by 40. The pixel at x 15 belongs to the red half.
    QCOMPARE(img->picture().size(), QSize(20, 10));
    QCOMPARE(img->picture().pixelColor(15, 5), QColor(Qt::red));
    guardar(img, QStringLiteral("dbimage"));

    // Clearing acts on the record immediately: it starts the edit and nulls the field without
    // waiting for the focus to leave.
    img->clearPicture();
    QVERIFY(img->picture().isNull());
    QCOMPARE(t.datos.state(), db::DataSetState::Edit);
    QVERIFY(t.datos.fieldByName(QStringLiteral("FOTO")).isNull());

    img->loadPicture(imagenPrueba());
    t.datos.post();
    QImage leida;
    // The field holds an encoded image file, and loadFromData recognises its format from the
    // bytes. The pixel at x 5 belongs to the blue half.
    QVERIFY(leida.loadFromData(t.datos.fieldByName(QStringLiteral("FOTO")).asBytes()));
    QCOMPARE(leida.pixelColor(5, 5), QColor(Qt::blue));
}

void TestControles::grupoDeOpciones() {
    ui::RadioGroup g(QStringLiteral("Estado"));
    int clics = 0;
    g.onClick = [&] { ++clics; };
    g.setItems({QStringLiteral("Abiertos"), QStringLiteral("Cerrados"), QStringLiteral("Todos")});
    // Filling the items chooses none of them, and -1 is the index for no choice.
    QCOMPARE(g.itemIndex(), -1);
    g.setItemIndex(2);
    QCOMPARE(g.itemIndex(), 2);
    QCOMPARE(clics, 0); // code does not click
    g.show();
    QTest::mouseClick(g.button(0), Qt::LeftButton);
    QCOMPARE(g.itemIndex(), 0);
    QCOMPARE(clics, 1);
    g.setItemIndex(-1);
    QCOMPARE(g.itemIndex(), -1);
    g.setItemIndex(1);
    // Changing the number of columns rearranges the buttons, and the chosen item must survive
    // that.
    g.setColumns(2);
    QCOMPARE(g.itemIndex(), 1);
    guardar(&g, QStringLiteral("radiogroup"));
}

// Tab enters the group on the item chosen and leaves it at the next control; the arrows choose, as the user's
// click does. (The buttons each took a tab stop, and the arrows moved the focus without choosing.)
void TestControles::grupoDeOpcionesConTeclado() {
    QWidget ventana;
    auto* antes = new QLineEdit(&ventana);
    auto* g = new ui::RadioGroup(QStringLiteral(" Ver "), &ventana);
    g->setItems({QStringLiteral("Pendientes"), QStringLiteral("Cerrados"), QStringLiteral("Todos")});
    g->setColumns(3);
    g->setItemIndex(1);
    // Created after the group has its buttons, so it follows them in Qt's tab order and is the
    // next stop when Tab leaves the group.
    auto* despues = new QLineEdit(&ventana);
    auto* l = new QVBoxLayout(&ventana);
    l->addWidget(antes);
    l->addWidget(g);
    l->addWidget(despues);
    QList<int> elegidos;
    // Reading itemIndex() inside the handler also checks the order of things: the new choice must
    // already be in place when onClick runs.
    g->onClick = [&] { elegidos << g->itemIndex(); };
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), g->button(1));
    QTest::keyClick(g->button(1), Qt::Key_Right);
    QCOMPARE(g->itemIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), g->button(2));
    QTest::keyClick(g->button(2), Qt::Key_Right); // round to the first
    QTest::keyClick(g->button(0), Qt::Key_Up);
    QCOMPARE(g->itemIndex(), 2);
    // Three arrows, three choices: right from 1 to 2, right again wraps to 0, and up from 0 wraps
    // back to 2.
    QCOMPARE(elegidos, (QList<int>{2, 0, 2}));
    QTest::keyClick(g->button(2), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), despues);
    QTest::keyClick(despues, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), g->button(2));
}

void TestControles::cajaDeGrupoDeshabilitaHijos() {
    ui::GroupBox caja(QStringLiteral("Filtro"));
    auto* a = new QLineEdit(&caja);
    auto* b = new ui::SpinEdit(&caja);
    (new QVBoxLayout(&caja))->addWidget(a);
    caja.layout()->addWidget(b);
    // Disabled on its own before the box is, so that the end of the case can tell this state from
    // the one inherited from the box.
    b->setEnabled(false);
    caja.setEnabled(false);
    QVERIFY(!a->isEnabled());
    guardar(&caja, QStringLiteral("groupbox_deshabilitado"));
    caja.setEnabled(true);
    QVERIFY(a->isEnabled());
    QVERIFY(!b->isEnabled()); // disabled on its own, it stays so
}

void TestControles::inputBox_data() {
    QTest::addColumn<bool>("aceptar");
    QTest::addColumn<QString>("resultado");
    // In both rows the dialog's edit is changed to Nuevo. Accepting returns that text, and
    // cancelling must discard it and return the default passed to InputBox.
    QTest::newRow("aceptar") << true << "Nuevo";
    QTest::newRow("cancelar") << false << "Por defecto";
}

void TestControles::inputBox() {
    QFETCH(bool, aceptar);
    QFETCH(QString, resultado);
    QString titulo;
    // Registered before InputBox is called, because that call does not return until the dialog has
    // been closed. The handler fills in the dialog and closes it, and the title is kept in a local
    // to be compared afterwards.
    alAbrirseModal([&](QWidget* m) {
        titulo = m->windowTitle();
        auto* edit = m->findChild<QLineEdit*>(QStringLiteral("edit"));
        edit->setText(QStringLiteral("Nuevo"));
        guardar(m, QStringLiteral("inputbox"));
        auto* dlg = qobject_cast<QDialog*>(m);
        aceptar ? dlg->accept() : dlg->reject();
    });
    QCOMPARE(ui::InputBox(QStringLiteral("Referencia"), QStringLiteral("Escriba la referencia"),
                          QStringLiteral("Por defecto")),
             resultado);
    QCOMPARE(titulo, QStringLiteral("Referencia"));
}

BRISVANE_UI_TEST_MAIN(TestControles)
#include "tst_controles.moc"
