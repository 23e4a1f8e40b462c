// Start-up of the module: parameters, the shared routines, and the start-up
// sequence run in process against a real suite database.
#include "TestDb.h"
#include "app/Principal.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "comun/ServiciosModulo.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "sys/ConversionError.h"

#include <QProcess>
#include <QtTest>
#include <cfloat>
#include <cmath>
#include <random>

namespace {
// Both locales are fixed so that the decimal separator does not depend on the machine: 12,5 is a
// number in es and an error in en.
const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

// A full command line of 15 arguments. Messages number the parameters from 1, so parameter n is
// element n - 1: p8 is element 7, modo is parameter 12 and p15 the last. 1234 and 7 are the value
// of one argument each, which lets parametros() tell where a value came from.
QStringList linea(const QString& db, const QString& modo, const QString& p15 = QStringLiteral("0"),
                  const QString& p8 = QStringLiteral("12,5")) {
    return {db,
            QStringLiteral("SYSDBA"),
            QStringLiteral("secreto-no-mostrar"),
            QStringLiteral("1"),
            QStringLiteral("7"),
            QStringLiteral("3"),
            QStringLiteral("1234"),
            p8,
            QStringLiteral("250"),
            QStringLiteral("9"),
            QStringLiteral("2"),
            modo,
            QStringLiteral("1"),
            QStringLiteral("1"),
            p15};
}

} // namespace

// What the user would be told lands in mensajes through the replaced services. FormShow() gives
// the exit code, and separate queries through TestDb check what the start left in the database.
class TestApp : public QObject {
    Q_OBJECT
    SustitucionServicios servicios;
    TestDb suite{TestDb::suiteSchema()};
    TestDb demo{TestDb::suiteSchema() + TestDb::script(QStringLiteral("demo.sql"))};
    QStringList mensajes;
    QTemporaryDir cwd;

private slots:
    void initTestCase() {
        // Relative paths now fall in a new temporary directory, which makes the log check in
        // modoSinDialogoActualizaYTermina() meaningful.
        QDir::setCurrent(cwd.path());
        servicios->mostrarMensaje = [this](const QString& t) { mensajes << t; };
        // The details follow the text, as the box's "Mostrar detalles..." shows them.
        servicios->mostrarError = [this](const QString& t, const QString& d) {
            mensajes << (d.isEmpty() ? t : t + QStringLiteral("\n\n") + d);
        };
    }
    void init() { mensajes.clear(); }

    void parametros_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<int>("verKilosPesados");
        QTest::addColumn<bool>("materiaPrima2");
        QTest::addColumn<QString>("error");
        QTest::newRow("comma, Spanish") << linea("db", "2") << es << 12.5 << 0 << false << QString();
        // In a row with an error the three value columns are not compared: the test returns once
        // the message matches.
        QTest::newRow("point, Spanish")
            << linea("db", "2", "0", "12.5") << es << 0.0 << 0 << false
            << QStringLiteral("Parámetro 8 (PorcentajeMermaEnvasado): '12.5' no es un valor numérico válido");
        QTest::newRow("point, English")
            << linea("db", "2", "0", "12.5") << en << 12.5 << 0 << false << QString();
        QTest::newRow("comma, English")
            << linea("db", "2", "0", "12,5") << en << 0.0 << 0 << false
            << QStringLiteral("Parámetro 8 (PorcentajeMermaEnvasado): '12,5' no es un valor numérico válido");
        // Parameter 15 changes meaning with the mode: in mode 2 it is a whole number for
        // VerKilosPesados, in mode 3 a flag that the exact text 1 sets. 01, a blank before the 1
        // and true all read as false without an error.
        QTest::newRow("mode 2 weighed 2") << linea("db", "2", "2") << es << 12.5 << 2 << false << QString();
        QTest::newRow("mode 3 raw material") << linea("db", "3", "1") << es << 12.5 << 0 << true << QString();
        QTest::newRow("mode 3 01") << linea("db", "3", "01") << es << 12.5 << 0 << false << QString();
        QTest::newRow("mode 3 blank 1") << linea("db", "3", " 1") << es << 12.5 << 0 << false << QString();
        QTest::newRow("mode 3 true") << linea("db", "3", "true") << es << 12.5 << 0 << false << QString();
        // mid(0, 14) drops the last argument. Mode 4 accepts that, while mode 2 reads the absent
        // one as an empty text and refuses it.
        QTest::newRow("mode 4 without 15")
            << linea("db", "4").mid(0, 14) << es << 12.5 << 0 << false << QString();
        QTest::newRow("mode 2 without 15")
            << linea("db", "2").mid(0, 14) << es << 0.0 << 0 << false
            << QStringLiteral("Parámetro 15 (VerKilosPesados): '' no es un valor entero válido");
        // replaceInStrings works on all the arguments, but only parameter 9 contains 250. The
        // empty text added at the end makes a sixteenth argument, which is not what gets refused.
        QTest::newRow("letters in a number")
            << (QStringList(linea("db", "2")) << QString())
                   .replaceInStrings(QStringLiteral("250"), QStringLiteral("2x0"))
            << es << 0.0 << 0 << false
            << QStringLiteral("Parámetro 9 (CosteGeneral): '2x0' no es un valor numérico válido");
        // Figures that cannot be rounded, or decimals nobody shows, are named at the start; they ended the
        // run later with "Error desconocido".
        QTest::newRow("a cost beyond any plant's")
            << (QStringList(linea("db", "2")) << QString())
                   .replaceInStrings(QStringLiteral("250"), QStringLiteral("1e300"))
            << es << 0.0 << 0 << false
            << QStringLiteral("Parámetro 9 (CosteGeneral): '1e300' está fuera del rango admitido (de "
                              "-1.000.000.000 a 1.000.000.000).");
        QStringList decimales30 = linea("db", "2");
        decimales30[10] = QStringLiteral("30");
        QTest::newRow("30 decimals") << decimales30 << es << 0.0 << 0 << false
                                     << QStringLiteral("Parámetro 11 (Decimales): '30' está fuera del rango "
                                                       "admitido (de -4 a 8).");
    }
    void parametros() {
        QFETCH(QStringList, args);
        QFETCH(QLocale, locale);
        QFETCH(double, porcentaje);
        QFETCH(int, verKilosPesados);
        QFETCH(bool, materiaPrima2);
        QFETCH(QString, error);
        ParametrosModulo p;
        try {
            p = LeerParametros(args, locale);
            QVERIFY2(error.isEmpty(), "expected a conversion error");
        } catch (const sysx::ConversionError& e) {
            QCOMPARE(e.message(), error);
            return;
        }
        QCOMPARE(p.PorcentajeMermaEnvasado, porcentaje);
        QCOMPARE(p.VerKilosPesados, verKilosPesados);
        QCOMPARE(p.MateriaPrimaEnStock2, materiaPrima2);
        // Parameter 7 gives the kilos, and in modes 3 and 4 the same 1234 is also the document id,
        // with parameter 5 as its line.
        QCOMPARE(p.KilosFabricados, 1234.0);
        QCOMPARE(p.ClaveBD, QStringLiteral("secreto-no-mostrar"));
        if (p.Modo == 3 || p.Modo == 4) {
            QCOMPARE(p.IdDocumento, 1234);
            QCOMPARE(p.IdLineaDocumento, 7);
        }
    }

    void redondeo_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("mascara");
        // Decimals pass through the global setting here. Halves go away from zero on both sides,
        // 1.5 to 2 and -1.5 to -2; a negative count rounds to tens, so with -1 the value 15
        // becomes 20. The mask for 0 decimals is #,###, not #,##0.
        QTest::newRow("2: 2.3456") << 2 << 2.3456 << 2.35 << "#,##0.00";
        QTest::newRow("2: -2.3456") << 2 << -2.3456 << -2.35 << "#,##0.00";
        QTest::newRow("0: 1.5") << 0 << 1.5 << 2.0 << "#,###";
        QTest::newRow("0: -1.5") << 0 << -1.5 << -2.0 << "#,###";
        QTest::newRow("0: -1.005") << 0 << -1.005 << -1.0 << "#,###";
        QTest::newRow("2: 123.456") << 2 << 123.456 << 123.46 << "#,##0.00";
        QTest::newRow("1: 123.45") << 1 << 123.45 << 123.5 << "#,##0.0";
        QTest::newRow("-1") << -1 << 15.0 << 20.0 << "#,##0.";
    }
    void redondeo() {
        QFETCH(int, decimales);
        QFETCH(double, valor);
        QFETCH(double, esperado);
        QFETCH(QString, mascara);
        Parametros.Decimales = decimales;
        QCOMPARE(Redondear(valor), esperado);
        QCOMPARE(MascaraDecimales(decimales), mascara);
        // Back to 2 for the tests that follow. 1e300 has no rounded value to return, so the call
        // must throw.
        Parametros.Decimales = 2;
        QVERIFY_THROWS_EXCEPTION(std::range_error, Redondear(1e300));
    }

    // Halves as extended precision sees them: an exact half (0.125, 2.5, 1234567.125) goes away from zero,
    // while 1.115 or 2.675, a little under their halves in binary, go down. Pinned, so a build whose rounding
    // differs (a long double of 64 bits, as MSVC has) fails here; 684 979 of 4 000 000 values gave other
    // cents that way. (Computed with the C library's powl, 0.01 came out one unit of the last place high and
    // 0.125 gave 0,12: no rounding of halves away from zero.)
    void redondeoExtendido_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("esperado");
        // The expected values follow the stored double: 8.345 and 10.005 are stored a little above
        // their halves and go up to 8.35 and 10.01, while 1.45 and 4.35 are stored a little below
        // and go down to 1.4 and 4.3.
        const struct {
            double valor;
            int decimales;
            double esperado;
        } casos[] = {{0.125, 2, 0.13},   {-0.125, 2, -0.13}, {2.675, 2, 2.67},
                     {-2.675, 2, -2.67}, {1.005, 2, 1.0},    {-1.005, 2, -1.0},
                     {0.5, 0, 1.0},      {-0.5, 0, -1.0},    {2.5, 0, 3.0},
                     {1.0005, 3, 1.0},   {2.0005, 3, 2.001}, {0.0, 2, 0.0},
                     {-0.0, 2, 0.0},     {1.115, 2, 1.11},   {8.345, 2, 8.35},
                     {1.45, 1, 1.4},     {0.285, 2, 0.28},   {1234567.125, 2, 1234567.13},
                     {0.045, 2, 0.04},   {10.005, 2, 10.01}, {4.35, 1, 4.3},
                     {0.615, 2, 0.61}};
        // Seventeen digits show the stored value in the row name: 2.675 appears as
        // 2.6749999999999998, which explains its 2.67.
        for (const auto& c : casos)
            QTest::addRow("%.17g to %d", c.valor, c.decimales) << c.valor << c.decimales << c.esperado;
    }
    void redondeoExtendido() {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(double, esperado);
        // QCOMPARE on doubles is fuzzy, to about one part in 10^12; a cent of difference in these
        // values is far larger. -0.0 and 0.0 compare equal.
        QCOMPARE(Redondear(valor, decimales), esperado);
    }
    // Where the compiler's long double is the x87 format, the software arithmetic must agree with it on
    // every value, halves and their neighbours above all.
    void redondeoComoElExtendidoNativo() {
#if LDBL_MANT_DIG == 64
        // The reference works in the compiler's own extended type. Adding a half with the sign of
        // the value and then truncating toward zero rounds halves outwards: 0.125 / 0.01 + 0.5 is
        // 13, giving 0.13, and -0.125 gives -13 and -0.13.
        const auto nativo = [](double valor, int decimales) {
            // One divided by an exact power gives the nearest value to 0.01. A factor one unit too
            // high would bring 0.125 / f under 12.5, and the truncation would give 12.
            const long double f = 1.0L / std::pow(10.0L, static_cast<long double>(decimales)); // exact power
            const long double h = valor < 0 ? -0.5L : 0.5L;
            const auto entero = static_cast<long long>(static_cast<long double>(valor) / f + h);
            return static_cast<double>(static_cast<long double>(entero) * f);
        };
        // The fixed seed repeats the same values on every run of a build, so a reported mismatch
        // can be reproduced.
        std::mt19937_64 azar(20270102);
        std::uniform_int_distribution<long long> centimos(-100000000, 100000000);
        std::uniform_real_distribution<double> cualquiera(-1e6, 1e6);
        int distintos = 0;
        QString primero;
        for (int i = 0; i < 1000000; ++i) {
            const int decimales = i % 5;
            const double paso = std::pow(10.0, -decimales);
            // A half of the last place, its neighbours one ulp away, and an arbitrary value.
            const double mitad = (double(centimos(azar)) + 0.5) * paso;
            for (double v :
                 {mitad, std::nextafter(mitad, 1e300), std::nextafter(mitad, -1e300), cualquiera(azar)}) {
                // Compared exactly, not with QCOMPARE, whose tolerance would hide a last-bit
                // difference.
                if (Redondear(v, decimales) == nativo(v, decimales)) continue;
                if (distintos++ == 0)
                    primero = QString::number(v, 'g', 17) + u'@' + QString::number(decimales);
            }
        }
        QVERIFY2(distintos == 0,
                 qPrintable(QString::number(distintos) + QStringLiteral(", first ") + primero));
#else
        QSKIP("no x87 long double to compare with");
#endif
    }

    void fechasSql() {
        // Single-digit day, hour, minute and second show which fields are padded: the date has the
        // month first and no leading zeros, minutes and seconds have two digits.
        const QDateTime d(QDate(2022, 12, 1), QTime(7, 5, 9));
        QCOMPARE(FechaSQL(d), QStringLiteral("12/1/2022"));
        QCOMPARE(FechaSQL(QDateTime(QDate(2021, 3, 5), QTime())), QStringLiteral("3/5/2021"));
        QVERIFY(FechaSQLFinDia(d).startsWith(QStringLiteral("12/1/2022 23:59:59")));
        QVERIFY(FechaHoraSQL(d).startsWith(QStringLiteral("12/1/2022 7:05:09")) ||
                FechaHoraSQL(d).startsWith(QStringLiteral("12/1/2022 07:05:09")));
    }

    void registro() {
        QTemporaryDir dir;
        // Points the settings at a file in the temporary directory, so the test starts from an
        // empty store.
        qputenv("BRISVANE_SETTINGS", dir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        // A name not yet written gives an invalid variant; the 0 stored below must come back
        // valid, so the two can be told apart.
        QVERIFY(!LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador")).isValid());
        EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"), 0, RegistroEntero);
        EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Nombre"), QStringLiteral("x"), 2);
        QCOMPARE(LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador")), QVariant(0));
        QVERIFY(!LeerRegistro(ClaveRegistroSuite, QStringLiteral("Nombre")).isValid());
        // Unset before dir goes, so later tests do not use a path into a removed directory.
        qunsetenv("BRISVANE_SETTINGS");
    }

    void sinParametros() {
        TFormPrincipal p;
        QCOMPARE(p.FormShow(), 1);
        // argumentos is left as constructed, so the start ends with one message and code 1,
        // without a connection.
        QCOMPARE(mensajes, QStringList{QStringLiteral("Error, faltan parámetros de entrada")});
        QVERIFY(!p.IBDBRISVANE->connected());
    }

    void fallosDeArranque_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("non-numeric warehouse") << "warehouse";
        QTest::newRow("missing database") << "database";
    }
    void fallosDeArranque() {
        QFETCH(QString, caso);
        const QString path = suite.fresh();
        // Mode 5 opens no dialog, so FormShow() returns by itself even if the failure goes
        // unnoticed.
        QStringList args =
            linea(caso == u"database" ? path + QStringLiteral(".missing") : path, QStringLiteral("5"));
        if (caso == u"warehouse") args[3] = QStringLiteral("A1");
        QLocale::setDefault(es);
        TFormPrincipal p;
        p.argumentos = args;
        QVERIFY(p.FormShow() != 0);
        QCOMPARE(mensajes.size(), 1);
        // No failure message may quote the password, which begins with secreto.
        QVERIFY(!mensajes.front().contains(QStringLiteral("secreto")));
        QVERIFY(!p.IBDBRISVANE->connected());
        // The missing file cannot be queried. In the other case the refused parameter must stop
        // the start before the module registers itself under 81.
        if (caso != u"database") // untouched: the module is still not registered
            QCOMPARE(
                TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM BDO5 WHERE OBJID = 81")).toInt(),
                0);
    }

    // A start that cannot work is refused before any dialog, with a message that says why, exit code 1, and
    // the database as it was (not even the module's schema update). As first written: a server that does not
    // listen was "Se ha perdido la conexión… cambios pendientes…", a read-only database was found out at
    // Aceptar, a lot, article or warehouse that is not there gave an empty dialog and exit code 0.
    void arranqueRechazado_data() {
        QTest::addColumn<QString>(
            "base"); // how the database is reached: "local", "puerto", "host", "lectura"
        QTest::addColumn<int>("posicion"); // the parameter changed (0: none)
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensaje"); // %1: the database's name
        const QString servidor = QStringLiteral(
            "No se ha podido conectar con el servidor \"%2\" de la base de datos \"%1\". Compruebe que el "
            "servidor está en marcha y que su nombre y puerto son correctos.");
        // The two-argument arg() replaces both markers in one pass, so %1 is put back as itself
        // and stays for arranqueRechazado() to fill with the database name.
        QTest::newRow("a server that does not listen")
            << "puerto" << 0 << QString()
            << servidor.arg(QStringLiteral("%1"), QStringLiteral("localhost/3999"));
        QTest::newRow("an unknown host")
            << "host" << 0 << QString()
            << servidor.arg(QStringLiteral("%1"), QStringLiteral("servidor.invalid"));
        QTest::newRow("a read-only database")
            << "lectura" << 0 << QString()
            << QStringLiteral(
                   "La base de datos \"%1\" es de solo lectura; el módulo de lotes necesita escribir "
                   "en ella. Pida al administrador que la ponga en lectura y escritura.");
        QTest::newRow("a warehouse that is not there")
            << "local" << 4 << "99" << QStringLiteral("El almacén 99 no existe.");
        QTest::newRow("mode 1, a lot that is not there")
            << "local" << 5 << "999" << QStringLiteral("El lote 999 no existe.");
        QTest::newRow("mode 2, an article that is not there")
            << "local" << 6 << "999" << QStringLiteral("El artículo 999 no existe.");
    }
    void arranqueRechazado() {
        QFETCH(QString, base);
        QFETCH(int, posicion);
        QFETCH(QString, valor);
        QFETCH(QString, mensaje);
        QLocale::setDefault(es);
        const QString path = demo.fresh();
        if (base == u"lectura") {
            QProcess gfix;
            gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"),
                                                QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
            // A missing gfix or a failure to change the mode skips the row, since a writable
            // database would not test it.
            if (!gfix.waitForFinished(20000) || gfix.exitCode() != 0) QSKIP("gfix is not there");
        }
        // Tables, triggers and lots are counted in one row, so a schema update that adds tables or
        // triggers, or a new lot, changes it. It uses path, not nombre, so it also works in the
        // rows whose server cannot be reached.
        const auto huella = [&path] {
            return TestDb::committedRow(path, QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS), "
                                                             "(SELECT COUNT(*) FROM RDB$TRIGGERS), (SELECT "
                                                             "COUNT(*) FROM LOTES) FROM RDB$DATABASE"));
        };
        const QVariantList antes = huella();
        const QString nombre = base == u"puerto" ? QStringLiteral("localhost/3999:") + path
                               : base == u"host" ? QStringLiteral("servidor.invalid:") + path
                                                 : path;
        // Mode 1 on lot 3 of warehouse 2 unless the row says otherwise; mode 2 for the article.
        QStringList args = linea(nombre, posicion == 6 ? QStringLiteral("2") : QStringLiteral("1"));
        args[3] = QStringLiteral("2");
        args[4] = QStringLiteral("3");
        args[5] = QStringLiteral("1");
        // Applied after the values above so that it wins: position 5 with 999 overwrites lot 3 in
        // element 4.
        if (posicion != 0) args[posicion - 1] = valor;
        TFormPrincipal p;
        p.argumentos = args;
        QCOMPARE(p.FormShow(), 1);
        QCOMPARE(mensajes.size(), 1);
        // Only the start of the message is compared, since mostrarError may append details after a
        // blank line. A shorter message still fails.
        QCOMPARE(mensajes.front().left(mensaje.arg(nombre).size()), mensaje.arg(nombre));
        QCOMPARE(huella(), antes);
    }

    void modoSinDialogoActualizaYTermina() {
        const QString path = suite.fresh();
        QLocale::setDefault(es);
        // The second round opens the database the first one updated: it must end with 0 again and
        // not register the module twice, as the count of 1 below checks.
        for (int vez = 0; vez < 2; ++vez) {
            TFormPrincipal p;
            p.argumentos = linea(path, QStringLiteral("5"));
            QCOMPARE(p.FormShow(), 0);
            QVERIFY(mensajes.isEmpty());
            QVERIFY(!p.IBDBRISVANE->connected());
            QCOMPARE(p.IBDBRISVANE->params,
                     (QStringList{"user_name=SYSDBA", "password=secreto-no-mostrar", "lc_ctype=ISO8859_1"}));
        }
        QCOMPARE(
            TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM BDO5 WHERE OBJID = 81")).toInt(), 1);
        QVERIFY(!QFile::exists(QStringLiteral("Actualizacion_AsistenciaTelefonica.log")));
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
