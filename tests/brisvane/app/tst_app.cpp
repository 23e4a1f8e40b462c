// Start-up of the module: parameters, the shared routines, and the start-up
// sequence run in process against a real suite database.
#include "TestDb.h"
#include "app/Funciones.h"
#include "app/Parametros.h"
#include "app/Principal.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "sys/ConversionError.h"

#include <QtTest>

namespace {
// Passed explicitly, so the parsing rows do not depend on the machine's locale: the decimal sign
// is a comma in Spanish and a point in English.
const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);

// Builds the fifteen start-up arguments. p8 and p15 are named by their position counted from 1, so
// they sit at indexes 7 and 14, and modo at index 11. The fixed values are compared by the tests,
// so changing one means changing the checks too.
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

class TestApp : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::suiteSchema()};
    // Collects messages and errors alike, in the order they were raised.
    QStringList mensajes;
    QTemporaryDir cwd;

private slots:
    void initTestCase() {
        // Relative file names now fall in a temporary directory; the log check in
        // modoSinDialogoActualizaYTermina counts on that.
        QDir::setCurrent(cwd.path());
        // Both functions are replaced so that a message is recorded and the tests can examine it.
        TFormPrincipal::mostrarMensaje = [this](const QString& t) { mensajes << t; };
        TFormPrincipal::mostrarError = [this](const QString& t) { mensajes << t; };
    }
    // Qt Test runs this before each test function and each data row, so message counts start from
    // zero.
    void init() { mensajes.clear(); }

    // A non-empty error column means that reading must fail with exactly that message; the value
    // columns of such a row are not compared.
    void parametros_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<int>("verKilosPesados");
        QTest::addColumn<bool>("materiaPrima2");
        QTest::addColumn<QString>("error");
        QTest::newRow("comma, Spanish") << linea("db", "2") << es << 12.5 << 0 << false << QString();
        // The point is the Spanish group separator, yet "12.5" must be refused and not read as
        // 125.
        QTest::newRow("point, Spanish") << linea("db", "2", "0", "12.5") << es << 0.0 << 0 << false
                                        << QStringLiteral("'12.5' no es un valor numérico válido");
        QTest::newRow("point, English")
            << linea("db", "2", "0", "12.5") << en << 12.5 << 0 << false << QString();
        QTest::newRow("comma, English") << linea("db", "2", "0", "12,5") << en << 0.0 << 0 << false
                                        << QStringLiteral("'12,5' no es un valor numérico válido");
        // In mode 2 the last argument is a whole number that ends up in VerKilosPesados.
        QTest::newRow("mode 2 weighed 2") << linea("db", "2", "2") << es << 12.5 << 2 << false << QString();
        // In mode 3 the last argument is a flag that only the exact text "1" turns on; the rows
        // below expect "01", " 1" and "true" to leave it off.
        QTest::newRow("mode 3 raw material") << linea("db", "3", "1") << es << 12.5 << 0 << true << QString();
        QTest::newRow("mode 3 01") << linea("db", "3", "01") << es << 12.5 << 0 << false << QString();
        QTest::newRow("mode 3 blank 1") << linea("db", "3", " 1") << es << 12.5 << 0 << false << QString();
        QTest::newRow("mode 3 true") << linea("db", "3", "true") << es << 12.5 << 0 << false << QString();
        // mid(0, 14) drops the fifteenth argument. Mode 4 does without it, while in mode 2 the
        // absent value is read as an empty text and fails as a whole number.
        QTest::newRow("mode 4 without 15")
            << linea("db", "4").mid(0, 14) << es << 12.5 << 0 << false << QString();
        QTest::newRow("mode 2 without 15") << linea("db", "2").mid(0, 14) << es << 0.0 << 0 << false
                                           << QStringLiteral("'' no es un valor entero válido");
        // Only one argument contains 250, so just that one becomes 2x0. The appended empty string
        // also makes the list one longer than usual.
        QTest::newRow("letters in a number")
            << (QStringList(linea("db", "2")) << QString())
                   .replaceInStrings(QStringLiteral("250"), QStringLiteral("2x0"))
            << es << 0.0 << 0 << false << QStringLiteral("'2x0' no es un valor numérico válido");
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
            // Reached only when nothing was thrown, so a row that expects an error fails here.
            QVERIFY2(error.isEmpty(), "expected a conversion error");
        } catch (const sysx::ConversionError& e) {
            // Also catches an unexpected failure: the message then differs from the row's empty
            // error.
            QCOMPARE(e.message(), error);
            return;
        }
        QCOMPARE(p.PorcentajeMermaEnvasado, porcentaje);
        QCOMPARE(p.VerKilosPesados, verKilosPesados);
        QCOMPARE(p.MateriaPrimaEnStock2, materiaPrima2);
        // The seventh argument, 1234, is read as KilosFabricados in all these rows; modes 3 and 4
        // also take it as IdDocumento, with the fifth argument, 7, as the line.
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
        QTest::newRow("2: 2.3456") << 2 << 2.3456 << 2.35 << "#,##0.00";
        QTest::newRow("2: -2.3456") << 2 << -2.3456 << -2.35 << "#,##0.00";
        // Halves go away from zero, in both directions: 1.5 gives 2 and -1.5 gives -2.
        QTest::newRow("0: 1.5") << 0 << 1.5 << 2.0 << "#,###";
        QTest::newRow("0: -1.5") << 0 << -1.5 << -2.0 << "#,###";
        QTest::newRow("0: -1.005") << 0 << -1.005 << -1.0 << "#,###";
        QTest::newRow("2: 123.456") << 2 << 123.456 << 123.46 << "#,##0.00";
        QTest::newRow("1: 123.45") << 1 << 123.45 << 123.5 << "#,##0.0";
        // A negative count rounds to the left of the decimal point: -1 means tens, so 15 becomes
        // 20.
        QTest::newRow("-1") << -1 << 15.0 << 20.0 << "#,##0.";
    }
    void redondeo() {
        QFETCH(int, decimales);
        QFETCH(double, valor);
        QFETCH(double, esperado);
        QFETCH(QString, mascara);
        // Redondear takes its decimals from the global Parametros, whereas MascaraDecimales gets
        // them as an argument.
        Parametros.Decimales = decimales;
        QCOMPARE(Redondear(valor), esperado);
        QCOMPARE(MascaraDecimales(decimales), mascara);
        Parametros.Decimales = 2;
        // A value too large to round must throw instead of returning some number.
        QVERIFY_THROWS_EXCEPTION(std::range_error, Redondear(1e300));
    }

    void fechasSql() {
        const QDateTime d(QDate(2022, 12, 1), QTime(7, 5, 9));
        // Month first and no leading zeros: 1 December 2022 is 12/1/2022.
        QCOMPARE(FechaSQL(d), QStringLiteral("12/1/2022"));
        QCOMPARE(FechaSQL(QDateTime(QDate(2021, 3, 5), QTime())), QStringLiteral("3/5/2021"));
        // Only the start is compared, which leaves room for a fraction after the seconds.
        QVERIFY(FechaSQLFinDia(d).startsWith(QStringLiteral("12/1/2022 23:59:59")));
        // The hour may come with or without a leading zero.
        QVERIFY(FechaHoraSQL(d).startsWith(QStringLiteral("12/1/2022 7:05:09")) ||
                FechaHoraSQL(d).startsWith(QStringLiteral("12/1/2022 07:05:09")));
    }

    void registro() {
        QTemporaryDir dir;
        // Sends the registry functions to a file in the temporary directory, so no real settings
        // are touched.
        qputenv("BRISVANE_SETTINGS", dir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        // A missing entry must read as an invalid QVariant, to be told apart from the stored 0
        // checked below.
        QVERIFY(!LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador")).isValid());
        EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Navegador"), 0, RegistroEntero);
        EscribirRegistro(ClaveRegistroSuite, QStringLiteral("Nombre"), QStringLiteral("x"), 2);
        QCOMPARE(LeerRegistro(ClaveRegistroSuite, QStringLiteral("Navegador")), QVariant(0));
        // The entry was written with type 2, not RegistroEntero, and must read back as if it were
        // absent.
        QVERIFY(!LeerRegistro(ClaveRegistroSuite, QStringLiteral("Nombre")).isValid());
        qunsetenv("BRISVANE_SETTINGS");
    }

    // Without arguments the start-up must stop with code 1 and a single message, leaving the
    // connection closed.
    void sinParametros() {
        TFormPrincipal p;
        QCOMPARE(p.FormShow(), 1);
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
        QStringList args = linea(caso == u"database" ? path + QStringLiteral(".missing") : path,
                                 QStringLiteral("5"));
        // The fourth argument must be a number, so "A1" makes the start-up fail although the
        // database exists.
        if (caso == u"warehouse") args[3] = QStringLiteral("A1");
        QLocale::setDefault(es);
        TFormPrincipal p;
        p.argumentos = args;
        QVERIFY(p.FormShow() != 0);
        QCOMPARE(mensajes.size(), 1);
        // The password is one of the arguments and must not leak into the text shown to the user.
        QVERIFY(!mensajes.front().contains(QStringLiteral("secreto")));
        QVERIFY(!p.IBDBRISVANE->connected());
        if (caso != u"database") // untouched: the module is still not registered
            QCOMPARE(
                TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM BDO5 WHERE OBJID = 81")).toInt(),
                0);
    }

    void modoSinDialogoActualizaYTermina() {
        const QString path = suite.fresh();
        QLocale::setDefault(es);
        // The second pass starts on the database the first one updated; the count of 1 after the
        // loop shows that registering again adds no second row.
        for (int vez = 0; vez < 2; ++vez) {
            TFormPrincipal p;
            p.argumentos = linea(path, QStringLiteral("5"));
            QCOMPARE(p.FormShow(), 0);
            QVERIFY(mensajes.isEmpty());
            QVERIFY(!p.IBDBRISVANE->connected());
            // User and password come from the second and third arguments.
            QCOMPARE(p.IBDBRISVANE->params,
                     (QStringList{"user_name=SYSDBA", "password=secreto-no-mostrar", "lc_ctype=ISO8859_1"}));
        }
        QCOMPARE(
            TestDb::committed(path, QStringLiteral("SELECT COUNT(*) FROM BDO5 WHERE OBJID = 81")).toInt(), 1);
        QVERIFY(!QFile::exists(QStringLiteral("Actualizacion_AsistenciaTelefonica.log")));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this .cpp and not in
// a header.
QTEST_MAIN(TestApp)
#include "tst_app.moc"
