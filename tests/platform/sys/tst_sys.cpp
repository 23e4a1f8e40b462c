#include "sys/ConversionError.h"
#include "sys/Extended.h"
#include "sys/IniFile.h"
#include "sys/Mask.h"
#include "sys/Number.h"
#include "sys/ProcessArguments.h"
#include "sys/ProgramFolder.h"
#include "sys/SettingsError.h"
#include "sys/SettingsStore.h"
#include "sys/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

using namespace sysx;

namespace {

// Fixed locales handed to each call, so the results do not change with the language of the
// machine.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Only "en_US" gives English; any other name gives Spanish. The parseFloat table uses just these
// two, and localeTime builds its own locales for that reason.
QLocale localeNamed(const QString& name) {
    return name == QLatin1String("en_US") ? english : spanish;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing file shows up as a
    // difference in the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Opened without the Text flag, so the line ends reach the disk just as the test wrote them.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A path that nobody, not even root, can create: its parent is a plain file.
QString unwritablePath(const QTemporaryDir& dir) {
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    writeBytes(blocker, "x");
    // The result lies two levels below the plain file, so neither the folder "sub" nor the file in
    // it can be made.
    return blocker + QStringLiteral("/sub/file.ini");
}

} // namespace

class TestSys : public QObject {
    Q_OBJECT

private slots:
    void formatFloat_data();
    void formatFloat();
    void formatDateTime_data();
    void formatDateTime();
    void localeTime_data();
    void localeTime();
    void shortestText_data();
    void shortestText();
    void parseFloat_data();
    void parseFloat();
    void parseInt_data();
    void parseInt();
    void conversionErrors();
    void iniRoundTrip();
    void iniReadsForeignFile();
    void iniEraseAndDelete();
    void iniUnwritableFolder();
    void iniWindows1252_data();
    void iniWindows1252();
    void settingsRoundTrip();
    void settingsReadsHandWrittenFile();
    void settingsUnwritablePath();
    void programFolderHoldsExecutable();
    void ownFilePath_data();
    void ownFilePath();
    void startProgramPassesArgumentsUnsplit();
    void windowsCommandLineSplit_data();
    void windowsCommandLineSplit();
    void extendedLikeX87();
};

void TestSys::formatFloat_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("spanishText");
    QTest::addColumn<QString>("englishText");

    // In the mask the comma always stands for grouping and the point for the decimals, whatever
    // the locale. Only the text that comes out uses the locale's own signs.
    const auto row = [](const char* name, const char* mask, double value, const QString& es,
                        const QString& en) {
        QTest::newRow(name) << QString::fromUtf8(mask) << value << es << en;
    };
    row("grouped 2 decimals", "#,##0.00", 1234.5, "1.234,50", "1,234.50");
    row("big grouping", "#,##0.00", 1234567.891, "1.234.567,89", "1,234,567.89");
    row("negative grouping", "#,##0.00", -1234567.891, "-1.234.567,89", "-1,234,567.89");
    // As a double 2.675 is slightly below its written value, and so is 1.005 in the next row.
    // Rounding the binary value would give 2.67 and 1.00; these rows ask for the rounding of the
    // number as a person writes it.
    row("2.675 rounds up", "#,##0.00", 2.675, "2,68", "2.68");
    row("1.005 rounds up", "#,##0.00", 1.005, "1,01", "1.01");
    // -0.125 is exact in binary, a true half. It goes away from zero to -0.13, where rounding to
    // even would give -0.12.
    row("exact half away from zero", "#,##0.00", -0.125, "-0,13", "-0.13");
    // The sign goes by the rounded number: nothing is left of -0.001 at two decimals, so no minus
    // is written.
    row("tiny negative is plain zero", "#,##0.00", -0.001, "0,00", "0.00");
    // The rounding carries through all digits and adds a seventh before the decimals, so the
    // grouping has to be worked out after rounding.
    row("carry into new group", "#,##0.00", 999999.995, "1.000.000,00", "1,000,000.00");
    row("zero 2 decimals", "#,##0.00", 0, "0,00", "0.00");
    row("optional decimals shown", "#,##0.##", 2.5, "2,5", "2.5");
    row("optional decimals hidden", "#,##0.##", 2, "2", "2");
    row("optional decimals rounded", "#,##0.##", 1234.567, "1.234,57", "1,234.57");
    // A mask with no 0 in it asks for no digit at all, so zero gives an empty text, and so does
    // -0.4 in the next row once it is rounded.
    row("#,### zero is empty", "#,###", 0, "", "");
    row("#,### rounds to zero is empty", "#,###", -0.4, "", "");
    row("#,### grouped", "#,###", 1234, "1.234", "1,234");
    // No digits follow the point, so the value is rounded to a whole number and the point itself
    // is not written.
    row("trailing point shows nothing", "#,##0.", 1234.6, "1.235", "1,235");
    row("#0 negative half", "#0", -5.5, "-6", "-6");
    row("#0 below one", "#0", 0.4, "0", "0");
    row("#0 many digits", "#0", 123456, "123456", "123456");
    row("#,##0 millions", "#,##0", -1234567, "-1.234.567", "-1,234,567");
    // 1e20 is beyond a 64-bit integer, which ends near 9.2e18, so the digits cannot be taken by
    // way of one.
    row("#,##0 huge", "#,##0", 1e20, "100.000.000.000.000.000.000", "100,000,000,000,000,000,000");
    row("three decimals", "#,##0.000", 0.0005, "0,001", "0.001");
    // The percent sign is copied and the value is not multiplied by 100: 12.345 becomes 12.35% and
    // not 1,234.50%.
    row("percent is a literal", "#,##0.00%", 12.345, "12,35%", "12.35%");
    row("required integer zeros", "0000", 42, "0042", "0042");
    row("quoted prefix", "'Kg '#,##0.000", 3.5, "Kg 3,500", "Kg 3.500");
    // The minus goes in front of the number and the literal text stays behind it.
    row("plain suffix after sign", "#,##0.00 Kg", -3.5, "-3,50 Kg", "-3.50 Kg");
    row("quoted ; is not a section", "\"a;b\" 0", 7, "a;b 7", "a;b 7");
    // Semicolons part the mask into positive, negative and zero. The negative part gets the number
    // without its sign, as the parentheses stand for it.
    row("negative section", "#,##0.00;(#,##0.00);Cero", -1234.5, "(1.234,50)", "(1,234.50)");
    row("zero section", "#,##0.00;(#,##0.00);Cero", 0, "Cero", "Cero");
    row("positive section", "#,##0.00;(#,##0.00);Cero", 5, "5,00", "5.00");
    // With the middle part empty the first one is used and the minus comes back: -2.25 is rounded
    // away from zero to -2.3.
    row("empty negative section uses positive", "#,##0.0;;-", -2.25, "-2,3", "-2.3");
    // Without a mask the text is that of shortestText: 0.1 + 0.2 is a little above 0.3 as a
    // double, and the excess does not show.
    row("empty mask is shortest text", "", 0.1 + 0.2, "0,3", "0.3");
}

void TestSys::formatFloat() {
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, spanishText);
    QFETCH(QString, englishText);
    // The qualified name is needed because the test slot of the same name hides the function
    // inside the class.
    QCOMPARE(sysx::formatFloat(mask, value, spanish), spanishText);
    QCOMPARE(sysx::formatFloat(mask, value, english), englishText);
}

void TestSys::formatDateTime_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");

    // Each part of the date and time has one digit, or two for the milliseconds, so it shows
    // whether a mask pads: dd gives 05 where d gives 5, and zzz gives 045.
    const QDateTime morning(QDate(2021, 3, 5), QTime(7, 8, 9, 45));
    const QDateTime evening(QDate(2021, 12, 25), QTime(19, 30, 0));
    const auto row = [](const char* mask, const QDateTime& value, const QString& text) {
        QTest::newRow(mask) << QString::fromUtf8(mask) << value << text;
    };
    row("dd/mm/yyyy", morning, "05/03/2021");
    row("' 'dd/mm/yyyy", morning, " 05/03/2021");
    row("\"Fecha: \"d/m/yy", morning, "Fecha: 5/3/21");
    row("DD/MM/YYYY", morning, "05/03/2021");
    row("yyyymmdd", morning, "20210305");
    row("hhnnss", morning, "070809");
    row("hh:nn:ss", evening, "19:30:00");
    // After an hour mm means minutes, which gives 08 here. On its own or between day and year it
    // means the month, which would be 03.
    row("hh:mm", morning, "07:08");
    row("h:n:s", morning, "7:8:9");
    row("d", morning, "5");
    row("m", evening, "12");
    row("yy", morning, "21");
    row("hh", morning, "07");
    row("zzz", morning, "045");
    // The am/pm mark turns the hours to twelve, 19:30 into 07:30, and its case follows the mask:
    // pm here and AM in the next row.
    row("hh:nn am/pm", evening, "07:30 pm");
    row("h AM/PM", morning, "7 AM");
    row("dddd d mmmm", morning, "viernes 5 marzo");
    // Five d's stand for the short date of the locale, not for a longer form of the day's name.
    row("ddddd", morning, "5/3/21");
    // c is the short date followed by the time. At midnight exactly, as in the row below, the time
    // is left out.
    row("c", evening, "25/12/21 19:30:00");
    QTest::newRow("c at midnight") << QStringLiteral("c") << QDateTime(QDate(2021, 3, 5), QTime(0, 0))
                                   << QStringLiteral("5/3/21");
    // An invalid date gives an empty text whatever literals the mask has, so no slashes are left
    // standing.
    QTest::newRow("invalid is empty") << QStringLiteral("dd/mm/yyyy") << QDateTime() << QString();
}

void TestSys::formatDateTime() {
    QFETCH(QString, mask);
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(sysx::formatDateTime(mask, value, spanish), text);
}

void TestSys::localeTime_data() {
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("es_ES") << "es_ES" << QTime(7, 8, 9) << "h:nn:ss"
                           << "7:08:09";
    // The locale's own long format has an am/pm mark; it is dropped and the hours run to 24, so
    // 19:05 stays 19:05. The format is given in the letters of the masks, with n for minutes.
    QTest::newRow("en_US has no am/pm") << "en_US" << QTime(19, 5, 0) << "h:nn:ss"
                                        << "19:05:00";
    QTest::newRow("de_DE two-digit hour") << "de_DE" << QTime(7, 8, 9) << "hh:nn:ss"
                                          << "07:08:09";
}

void TestSys::localeTime() {
    QFETCH(QString, localeName);
    QFETCH(QTime, time);
    QFETCH(QString, format);
    QFETCH(QString, text);
    const QLocale locale(localeName);
    // The format and the formatted time are checked for the same locale, so the two cannot drift
    // apart.
    QCOMPARE(longTimeFormat(locale), format);
    QCOMPARE(formatTime(time, locale), text);
}

void TestSys::shortestText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("spanishText");
    QTest::addColumn<QString>("englishText");

    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0,3"
                               << "0.3";
    QTest::newRow("no grouping") << 1234.5 << "1234,5"
                                 << "1234.5";
    QTest::newRow("negative") << -2.5 << "-2,5"
                              << "-2.5";
    QTest::newRow("integer") << 100.0 << "100"
                             << "100";
    // The sign of a negative zero is not written.
    QTest::newRow("negative zero") << -0.0 << "0"
                                   << "0";
    // Fifteen significant digits at most: enough to give back a number as it was typed, such as
    // 2.675, and few enough to hide the binary remainder of 0.1 + 0.2.
    QTest::newRow("third cut to 15 digits") << 1.0 / 3 << "0,333333333333333"
                                            << "0.333333333333333";
    QTest::newRow("typed value kept") << 2.675 << "2,675"
                                      << "2.675";
    // The largest size written out in full is 15 digits before the decimals. 1e15 has 16 and
    // changes to the form with an exponent.
    QTest::newRow("15 integer digits plain") << 123456789012345.0 << "123456789012345"
                                             << "123456789012345";
    QTest::newRow("1E15") << 1e15 << "1E15"
                          << "1E15";
    // The limit for small numbers: four decimals are still written plainly and 0.00001 becomes
    // 1E-5.
    QTest::newRow("0.0001 plain") << 0.0001 << "0,0001"
                                  << "0.0001";
    QTest::newRow("1E-5") << 0.00001 << "1E-5"
                          << "1E-5";
    QTest::newRow("mantissa with decimals") << -1.5e-7 << "-1,5E-7"
                                            << "-1.5E-7";
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << "-INF"
                              << "-INF";
}

void TestSys::shortestText() {
    QFETCH(double, value);
    QFETCH(QString, spanishText);
    QFETCH(QString, englishText);
    QCOMPARE(sysx::shortestText(value, spanish), spanishText);
    QCOMPARE(sysx::shortestText(value, english), englishText);
}

void TestSys::parseFloat_data() {
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    // The row's name holds the locale and the text, because one text can be good in one locale and
    // bad in the other, as "1.5" is.
    const auto good = [](const char* locale, const char* text, double value) {
        QTest::addRow("%s '%s'", locale, text) << locale << text << true << value;
    };
    // The value 0.0 only fills the column; the test does not look at it for rejected texts.
    const auto bad = [](const char* locale, const char* text) {
        QTest::addRow("%s '%s' rejected", locale, text) << locale << text << false << 0.0;
    };
    good("es_ES", "1,5", 1.5);
    good("en_US", "1.5", 1.5);
    good("es_ES", "  -2,25  ", -2.25);
    good("en_US", "+3", 3);
    good("es_ES", ",5", 0.5);
    good("es_ES", "1,5E3", 1500);
    good("en_US", "1e-2", 0.01);
    // The comparison takes 0 and -0 as equal, so this row asks for zero and says nothing of its
    // sign.
    good("en_US", "-0", 0);
    // In Spanish the point is the grouping sign, and grouping is not accepted when reading, as the
    // row "1.234,5" also shows. Taking it as 15 would turn a slip into a wrong amount.
    bad("es_ES", "1.5");
    bad("en_US", "1,5");
    bad("es_ES", "1.234,5");
    bad("en_US", "1.2.3");
    // Blanks are ignored around a number, as in "  -2,25  ", but not inside it.
    bad("es_ES", "1 000");
    bad("es_ES", "");
    bad("es_ES", "   ");
    bad("es_ES", "abc");
    bad("es_ES", "12a");
    bad("en_US", "1e");
    bad("en_US", "e5");
    bad("en_US", "--1");
    bad("en_US", ".");
    bad("en_US", "- 1");
    // The names of the special values are rejected, so a text never yields an infinity or a NaN.
    // That holds for 1e400 too, which is beyond the largest double, about 1.8e308.
    bad("en_US", "inf");
    bad("en_US", "nan");
    bad("en_US", "1e400");
}

void TestSys::parseFloat() {
    QFETCH(QString, localeName);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = sysx::parseFloat(text, localeNamed(localeName));
    QCOMPARE(parsed.has_value(), valid);
    // A rejected text has no value to read. A wrong has_value() has already ended the test in the
    // comparison before, so the dereference here is reached only with a value.
    if (valid) QCOMPARE(*parsed, value);
}

void TestSys::parseInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << "42" << true << qint64(42);
    QTest::newRow("blanks and sign") << " -7 " << true << qint64(-7);
    QTest::newRow("plus") << "+3" << true << qint64(3);
    // The largest 64-bit number is taken, and one more, in the next row, is rejected and not
    // wrapped to a negative.
    QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("decimal") << "1.0" << false << qint64(0);
    QTest::newRow("trailing letter") << "12a" << false << qint64(0);
    QTest::newRow("sign apart") << "- 1" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
}

void TestSys::parseInt() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const auto parsed = sysx::parseInt(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) QCOMPARE(*parsed, value);
}

void TestSys::conversionErrors() {
    QCOMPARE(toFloat(QStringLiteral("1,5"), spanish), 1.5);
    QCOMPARE(toInt(QStringLiteral(" 12 ")), 12);
    try {
        // The value does not matter, only the exception. If none comes, QFAIL ends the test, since
        // otherwise it would pass without having checked the message.
        toFloat(QStringLiteral("abc"), spanish);
        QFAIL("no error for abc");
    } catch (const ConversionError& e) {
        QCOMPARE(e.message(), QStringLiteral("'abc' no es un valor numérico válido"));
    }
    try {
        // The number fits the 64 bits of parseInt but not an int, which ends at 2147483647, so
        // toInt has to check the range itself. The message is the same kind as for a text that is
        // no number at all.
        toInt(QStringLiteral("3000000000")); // beyond int
        QFAIL("no error for a value beyond int");
    } catch (const ConversionError& e) {
        QCOMPARE(e.message(), QStringLiteral("'3000000000' no es un valor entero válido"));
    }
}

void TestSys::iniRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    {
        // The block ends the life of the writing object, so what is read below comes from the
        // file.
        IniFile ini(path);
        ini.writeString(QStringLiteral("Base"), QStringLiteral("Ruta"),
                        QStringLiteral("servidor:/datos/año.fdb"));
        ini.writeInteger(QStringLiteral("Base"), QStringLiteral("Puerto"), -3050);
        ini.writeBool(QStringLiteral("Opciones"), QStringLiteral("Avisar"), true);
        // Sections and keys are found without regard to case, so this replaces the first value in
        // its place. The file keeps the spelling of the first write, "Base" and "Ruta".
        ini.writeString(QStringLiteral("base"), QStringLiteral("RUTA"),
                        QStringLiteral("local.fdb")); // same key
        QVERIFY(ini.updateFile());
    }
    const QByteArray bytes = readBytes(path);
    // Fixes the exact layout: CR LF line ends, one empty line between sections, none at the end,
    // and true written as 1.
    QCOMPARE(bytes, QByteArray("[Base]\r\nRuta=local.fdb\r\nPuerto=-3050\r\n\r\n[Opciones]\r\nAvisar=1\r\n"));

    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("BASE"), QStringLiteral("ruta")), QStringLiteral("local.fdb"));
    QCOMPARE(ini.readInteger(QStringLiteral("Base"), QStringLiteral("Puerto"), 0), -3050);
    QCOMPARE(ini.readBool(QStringLiteral("opciones"), QStringLiteral("avisar"), false), true);
    QCOMPARE(ini.readString(QStringLiteral("Base"), QStringLiteral("Falta"), QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(ini.readSections(), QStringList({QStringLiteral("Base"), QStringLiteral("Opciones")}));

    // Texts outside ASCII are stored as single bytes.
    ini.writeString(QStringLiteral("Base"), QStringLiteral("Año"), QStringLiteral("Ñandú"));
    QVERIFY(ini.updateFile());
    // The bytes are ñ, Ñ and ú in Latin-1. The literal is split after \xd1 because the a that
    // follows would be read as one more hexadecimal digit.
    QVERIFY(readBytes(path).contains("A\xf1o=\xd1"
                                     "and\xfa\r\n"));
    // Case is ignored for accented letters too: AÑO finds Año.
    QCOMPARE(IniFile(path).readString(QStringLiteral("base"), QStringLiteral("AÑO")),
             QStringLiteral("Ñandú"));
}

void TestSys::iniReadsForeignFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foreign.ini"));
    // Mixed line ends, text before any section, comments, a line without '=', a broken header,
    // blanks around names and values, binary garbage, a duplicate key and no final line end.
    writeBytes(path, "garbage before sections\n"
                     "[ Conexion ]\r\n"
                     "; Servidor=comentado\n"
                     "  Servidor =  127.0.0.1  \r\n"
                     "una linea suelta\n"
                     "[roto\n"
                     "\x01\x02\xff=\n"
                     "Numero=12x\n"
                     "Servidor=duplicado\n"
                     "Activo=0");
    IniFile ini(path);
    // The blanks inside the header's brackets and around the value are gone, and of the two
    // Servidor lines the first one counts.
    QCOMPARE(ini.readString(QStringLiteral("conexion"), QStringLiteral("SERVIDOR")),
             QStringLiteral("127.0.0.1"));
    // The names come in file order with the duplicate included. The line without '=' is no key,
    // and the byte 0xff is read as the character U+00FF.
    QCOMPARE(ini.readSection(QStringLiteral("Conexion")),
             QStringList({QStringLiteral("Servidor"), QStringLiteral("\x01\x02\u00ff"),
                          QStringLiteral("Numero"), QStringLiteral("Servidor"), QStringLiteral("Activo")}));
    QCOMPARE(ini.readSectionValues(QStringLiteral("Conexion")).first(), QStringLiteral("Servidor=127.0.0.1"));
    // "12x" is not read as 12: a value that is not a whole number gives the default. The same text
    // read as a bool below gives its default too.
    QCOMPARE(ini.readInteger(QStringLiteral("Conexion"), QStringLiteral("Numero"), 7), 7);
    QCOMPARE(ini.readBool(QStringLiteral("Conexion"), QStringLiteral("Activo"), true), false);
    QCOMPARE(ini.readBool(QStringLiteral("Conexion"), QStringLiteral("Numero"), true), true);
    // The header without a closing bracket opens no section, so the lines after it still belong to
    // Conexion.
    QVERIFY(!ini.sectionExists(QStringLiteral("roto")));
    QVERIFY(!ini.valueExists(QStringLiteral("Conexion"), QStringLiteral("una linea suelta")));

    // Rewriting changes only the value written; everything the parser skipped stays where it was.
    ini.writeString(QStringLiteral("Conexion"), QStringLiteral("Activo"), QStringLiteral("1"));
    QVERIFY(ini.updateFile());
    // The line ends are the one other change: they all become CR LF, and the last line gets one.
    // Blanks, the comment, the broken header and the duplicate come out as they went in.
    QCOMPARE(readBytes(path), QByteArray("garbage before sections\r\n"
                                         "[ Conexion ]\r\n"
                                         "; Servidor=comentado\r\n"
                                         "  Servidor =  127.0.0.1  \r\n"
                                         "una linea suelta\r\n"
                                         "[roto\r\n"
                                         "\x01\x02\xff=\r\n"
                                         "Numero=12x\r\n"
                                         "Servidor=duplicado\r\n"
                                         "Activo=1\r\n"));
}

void TestSys::iniEraseAndDelete() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erase.ini"));
    // Section A comes twice, in different case, to show which of the two the calls work on.
    writeBytes(path, "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[a]\r\nw=4\r\n");
    IniFile ini(path);
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("X"));
    // The section goes with the empty line after it, so no double gap is left.
    ini.eraseSection(QStringLiteral("b"));
    // The new key goes behind the last key of the first A, before the empty line that closes the
    // section, and not into the second one.
    ini.writeString(QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("5"));
    QVERIFY(ini.updateFile());
    QCOMPARE(readBytes(path), QByteArray("[A]\r\ny=2\r\nv=5\r\n\r\n[a]\r\nw=4\r\n"));
    // Reading stops at the first section of that name as well: w=4 of the second is not in the
    // list.
    QCOMPARE(IniFile(path).readSectionValues(QStringLiteral("A")),
             QStringList({QStringLiteral("y=2"), QStringLiteral("v=5")}));
}

void TestSys::iniUnwritableFolder() {
    QTemporaryDir dir;
    IniFile ini(unwritablePath(dir));
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    // A failed write is told by the result and not by an exception, and the values stay in memory,
    // as the next check shows.
    QVERIFY(!ini.updateFile());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));
}

// The suite writes its INI files in the Windows code page, where 0x80-0x9F are printable (Latin-1 would read
// its "€" as a control character and write a "€" typed here as '?').
void TestSys::iniWindows1252_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    const auto both = [](const char* name, const QString& text, const QByteArray& bytes) {
        QTest::newRow(name) << text << bytes << text;
    };
    both("euro is 0x80", QStringLiteral("12,50 €"), "12,50 \x80");
    both("quotes, dash, ellipsis", QStringLiteral("“Jamón” – ‘ibérico’…"),
         "\x93Jam\xf3n\x94 \x96 \x91ib\xe9rico\x92\x85");
    both("letters of 0x8A-0x9F", QStringLiteral("ŠŒŽšœžŸ"), "\x8a\x8c\x8e\x9a\x9c\x9e\x9f");
    both("Latin-1 range unchanged", QStringLiteral("Ñandú ¿año?"),
         "\xd1"
         "and\xfa \xbf"
         "a\xf1o?");
    // Windows reads the five undefined bytes as the control characters of the same number.
    both("undefined bytes kept", QStringLiteral("\u0081\u008d\u008f\u0090\u009d"), "\x81\x8d\x8f\x90\x9d");
    QTest::newRow("outside the code page")
        << QStringLiteral("A\u0101中") << QByteArray("A??") << QStringLiteral("A??");
    QTest::newRow("outside the BMP is one '?'")
        << QStringLiteral("x\U0001F356y") << QByteArray("x?y") << QStringLiteral("x?y");
}

void TestSys::iniWindows1252() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.ini"));
    IniFile out(written);
    out.writeString(QStringLiteral("S"), QStringLiteral("K"), text);
    QVERIFY(out.updateFile());
    QCOMPARE(readBytes(written), "[S]\r\nK=" + bytes + "\r\n");

    const QString suite = dir.filePath(QStringLiteral("suite.ini"));
    writeBytes(suite, "[S]\r\nK=" + bytes + "\r\n");
    QCOMPARE(IniFile(suite).readString(QStringLiteral("S"), QStringLiteral("K")), readBack);
    QCOMPARE(toWindows1252(fromWindows1252(bytes)), bytes);
}

void TestSys::settingsRoundTrip() {
    QTemporaryDir dir;
    // The folder "registry" does not exist yet, so the store has to create it on the first write.
    const QString path = dir.filePath(QStringLiteral("registry/registry.ini"));
    // A store made without a path takes it from this variable, which keeps the test away from the
    // user's own settings.
    qputenv("BRISVANE_SETTINGS", path.toLocal8Bit());
    const QString key = QStringLiteral("\\Software\\Kelmora\\Orsenta5 SQL");

    QVERIFY(!SettingsStore().readValue(key, QStringLiteral("Empresa")).isValid()); // no file yet
    {
        SettingsStore store;
        store.writeValue(key, QStringLiteral("Empresa"), 7, SettingsStore::IntegerValue);
        // A text that looks like a number. The kind is stored with the value, so it has to come
        // back as the string "10" and not as an int.
        store.writeValue(key, QStringLiteral("Ruta"), QStringLiteral("10"), SettingsStore::StringValue);
        store.writeValue(key, QStringLiteral("Otro"), QStringLiteral("x"), 2); // unknown type: nothing
        // A value that does not fit its kind raises the error and leaves nothing behind; the check
        // on "Mal" further down confirms it.
        QVERIFY_THROWS_EXCEPTION(
            SettingsError,
            store.writeValue(key, QStringLiteral("Mal"), QStringLiteral("abc"), SettingsStore::IntegerValue));
    }
    qunsetenv("BRISVANE_SETTINGS");

    // From here the path is given directly, so this store reads from disk what the other one
    // wrote. Key and name are asked for in another case to show that it does not matter.
    SettingsStore store(path);
    const QVariant number = store.readValue(key.toUpper(), QStringLiteral("empresa"));
    QCOMPARE(number.typeId(), QMetaType::Int);
    QCOMPARE(number.toInt(), 7);
    const QVariant text = store.readValue(key, QStringLiteral("Ruta"));
    QCOMPARE(text.typeId(), QMetaType::QString);
    QCOMPARE(text.toString(), QStringLiteral("10"));
    QVERIFY(!store.readValue(key, QStringLiteral("Otro")).isValid());
    QVERIFY(!store.readValue(key, QStringLiteral("Mal")).isValid());
    // The value exists, but under another key: there is no search beyond the key asked for.
    QVERIFY(!store.readValue(QStringLiteral("\\Software\\Otra"), QStringLiteral("Empresa")).isValid());
}

void TestSys::settingsReadsHandWrittenFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.ini"));
    // Each value starts with a mark for its kind. Only the first mark is taken off, so B is the
    // text "int:1"; a value without a mark, like C, is a text as a whole; and D, marked as a
    // number without being one, counts as absent.
    writeBytes(path, "[\\Software\\Kelmora]\nA=int:-5\nB=str:int:1\nC=sin marca\nD=int:nada\n");
    const SettingsStore store(path);
    const QString key = QStringLiteral("\\Software\\Kelmora");
    // Comparing QVariants checks the type along with the value: "-5" as a text would not pass.
    QCOMPARE(store.readValue(key, QStringLiteral("A")), QVariant(-5));
    QCOMPARE(store.readValue(key, QStringLiteral("B")), QVariant(QStringLiteral("int:1")));
    QCOMPARE(store.readValue(key, QStringLiteral("C")), QVariant(QStringLiteral("sin marca")));
    QVERIFY(!store.readValue(key, QStringLiteral("D")).isValid());
}

void TestSys::settingsUnwritablePath() {
    QTemporaryDir dir;
    SettingsStore store(unwritablePath(dir));
    // Reading where no file can be is not an error and gives an invalid value. Only the write
    // throws, unlike IniFile::updateFile, which returns false.
    QVERIFY(!store.readValue(QStringLiteral("\\K"), QStringLiteral("N")).isValid());
    QVERIFY_THROWS_EXCEPTION(SettingsError, store.writeValue(QStringLiteral("\\K"), QStringLiteral("N"), 1,
                                                             SettingsStore::IntegerValue));
}

void TestSys::programFolderHoldsExecutable() {
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QFileInfo::exists(QDir(programFolder()).filePath(executable)));
    // The build's folder can be written: the program's own files stay beside it, as they always have.
    QCOMPARE(sysx::ownFilePath(QStringLiteral("Rejillas.ini")),
             QDir(programFolder()).filePath(QStringLiteral("Rejillas.ini")));
}

void TestSys::ownFilePath_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<QString>("expected");
    const QString user = QStringLiteral("/home/ana/.config/Brisvane");
    QTest::newRow("writable folder: beside the program")
        << true << false << user << QStringLiteral("/opt/suite/Rejillas.ini");
    QTest::newRow("file left writable in a closed folder: the shared one")
        << false << true << user << QStringLiteral("/opt/suite/Rejillas.ini");
    QTest::newRow("installed: the user's own")
        << false << false << user << user + QStringLiteral("/Rejillas.ini");
    QTest::newRow("no user folder: beside, to fail there")
        << false << false << QString() << QStringLiteral("/opt/suite/Rejillas.ini");
}

void TestSys::ownFilePath() {
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileWritable);
    QFETCH(QString, userFolder);
    QFETCH(QString, expected);
    QCOMPARE(chooseOwnFilePath(QStringLiteral("Rejillas.ini"), QStringLiteral("/opt/suite"), folderWritable,
                               fileWritable, userFolder),
             expected);
}

void TestSys::startProgramPassesArgumentsUnsplit() {
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    if (touch.isEmpty()) QSKIP("no touch program here");
    QTemporaryDir dir;
    // A shell would split this name at the blank and stop at the ';'.
    const QString name = QStringLiteral("a b;c'd");
    // The name is relative, so the file appears in dir only if the third argument is used as the
    // working folder.
    QVERIFY(startProgram(touch, {name}, dir.path()));
    // The started program may still be running when startProgram returns, so the file is waited
    // for.
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(name)));
    // A program that does not exist has to give false at once, not a start that fails later
    // unseen.
    QVERIFY(!startProgram(dir.filePath(QStringLiteral("no-such-program"))));
}

// The password's place in the command line that Windows keeps for Task Manager: masking the wrong span would
// leave the password on view, or break the arguments after it.
void TestSys::windowsCommandLineSplit_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("argument"); // as written; empty when there is none
    const auto row = [](const char* name, const char* line, int index, const char* argument) {
        QTest::newRow(name) << QString::fromUtf8(line) << index << QString::fromUtf8(argument);
    };
    row("plain", "brisvane.exe db SYSDBA clave 1", 3, "clave");
    row("blanks and tabs between", "brisvane.exe  db\t SYSDBA \t clave", 3, "clave");
    row("quoted blanks", R"(brisvane.exe "C:\Datos SQL\emp.fdb" SYSDBA "mi clave" 1)", 3, R"("mi clave")");
    row("escaped quote inside", R"(brisvane.exe db SYSDBA "di \"no\" ya" 1)", 3, R"("di \"no\" ya")");
    row("escaped quote outside quotes", R"(brisvane.exe db SYSDBA a\"b 1)", 3, R"(a\"b)");
    // Two backslashes before the closing quote are one backslash, and the quote still closes.
    row("folder ending in a backslash", R"(brisvane.exe "C:\Datos SQL\\" SYSDBA clave 1)", 3, "clave");
    row("three backslashes: one and a quote", R"(brisvane.exe db SYSDBA "a\\\" b" 1)", 3, R"("a\\\" b")");
    row("backslashes before a letter", R"(brisvane.exe C:\bd\\emp.fdb SYSDBA clave)", 3, "clave");
    row("backslash before a blank", R"(brisvane.exe db SYSDBA clave\ 1)", 3, R"(clave\)");
    row("quotes inside a word", R"(brisvane.exe db SYSDBA cla"ve con"blancos 1)", 3, R"(cla"ve con"blancos)");
    row("empty argument", R"(brisvane.exe db "" clave)", 3, "clave");
    row("missing", "brisvane.exe db SYSDBA", 3, "");
}

void TestSys::windowsCommandLineSplit() {
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, argument);
    const std::wstring text = line.toStdWString();
    std::size_t begin = 0;
    std::size_t end = 0;
    const bool found = findCommandLineArgument(text, index, begin, end);
    QCOMPARE(found, !argument.isEmpty());
    if (found) QCOMPARE(QString::fromStdWString(text.substr(begin, end - begin)), argument);
}

// The software extended format against the x87 one, operation by operation: random significands over every
// alignment of two operands, ties included (an odd significand plus half its last place, a product or
// quotient that falls on a half), the conversion to double with its own ties.
void TestSys::extendedLikeX87() {
#if LDBL_MANT_DIG == 64
    using sysx::Extended;
    const auto native = [](const Extended& x) {
        const long double v = std::ldexp(static_cast<long double>(x.significand), x.exponent);
        return x.negative ? -v : v;
    };
    const auto same = [&](const Extended& got, long double want) { return native(got) == want; };
    std::mt19937_64 random(7);
    int failures = 0;
    QString first;
    const auto check = [&](bool ok, const char* op, const Extended& a, const Extended& b) {
        if (ok) return;
        if (failures++ == 0)
            first = QStringLiteral("%1 %2e%3 %4e%5")
                        .arg(QLatin1String(op))
                        .arg(a.significand, 0, 16)
                        .arg(a.exponent)
                        .arg(b.significand, 0, 16)
                        .arg(b.exponent);
    };
    for (int i = 0; i < 200000; ++i) {
        const bool negative = random() & 1;
        Extended a{negative, random() | (std::uint64_t(1) << 63), int(random() % 40) - 80};
        Extended b{negative, random() | (std::uint64_t(1) << 63), a.exponent - int(random() % 140)};
        if (i % 4 == 1) b.significand = (std::uint64_t(1) << 63) | (random() & 0xF); // few bits: exact halves
        if (i % 4 == 2) a.significand |= 1;                                          // odd: ties go up
        check(same(a + b, native(a) + native(b)), "+", a, b);
        check(same(b + a, native(b) + native(a)), "+", b, a);
        check(same(a * b, native(a) * native(b)), "*", a, b);
        check(same(a / b, native(a) / native(b)), "/", a, b);
        check(same(b / a, native(b) / native(a)), "/", b, a);
        check(a.toDouble() == static_cast<double>(native(a)), "double", a, b);
        std::int64_t whole = 0;
        const Extended small{negative, a.significand, -int(random() % 64) - 1};
        check(small.truncated(whole) && whole == static_cast<std::int64_t>(native(small)), "trunc", small, b);
    }
    QVERIFY2(failures == 0,
             qPrintable(QString::number(failures) + QStringLiteral(" failures, first ") + first));
    for (int n = -19; n <= 19; ++n) {
        long double exact = 1;
        for (int k = 0; k < std::abs(n); ++k)
            exact *= 10;
        QCOMPARE(native(sysx::powerOfTen(n)), n < 0 ? 1.0L / exact : exact);
    }
#else
    QSKIP("no x87 long double to compare with");
#endif
}

// The main without a GUI creates a QCoreApplication, which applicationFilePath needs, and runs on
// machines with no display.
QTEST_GUILESS_MAIN(TestSys)
#include "tst_sys.moc"
