// The search window on the suite database with a small article table: the statements it builds, the rows
// and counts it shows for each search kind and variant, sorting, the tariff choice, F6, its keys and width.
#include "TestDb.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"
#include "fb/Script.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxScan.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns the suite schema plus two company groups and fourteen articles, or an empty list when
// the suite schema itself is empty, so no insert is ever left without its tables. The row counts
// expected further down are counted by hand on these articles: adding or renaming one means going
// through those numbers again.
QStringList esquema() {
    QStringList s = TestDb::suiteSchema();
    if (s.isEmpty()) return {};
    // The groups go in ahead of the articles, whose GRUPOEMPRESAS is 1 or 2. Only article 4
    // belongs to group 2, and it repeats the code ART of article 1, which lets tests tell the two
    // apart by group or by IDARTICULOS.
    s << QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Uno')")
      << QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (2, 'Dos')");
    // id, code, name, company group, discontinued, EAN
    const QList<std::tuple<int, QString, QString, int, int, QString>> arts{
        {1, QStringLiteral("ART"), QStringLiteral("Jamon serrano"), 1, 0, QStringLiteral("'8410001'")},
        {2, QStringLiteral("ART1"), QStringLiteral("Jamon iberico"), 1, 0, QStringLiteral("'8410002'")},
        {3, QStringLiteral("ART2"), QStringLiteral("Paleta"), 1, 0, QStringLiteral("'7700001'")},
        {4, QStringLiteral("ART"), QStringLiteral("Jamon grupo dos"), 2, 0, QStringLiteral("NULL")},
        {5, QStringLiteral("AB123"), QStringLiteral("Pieza AB"), 1, 0, QStringLiteral("NULL")},
        {6, QStringLiteral("CHORIZO1"), QStringLiteral("Chorizo casta"), 1, 0, QStringLiteral("NULL")},
        {7, QStringLiteral("CAS1"), QStringLiteral("CASTANO grande"), 1, 0, QStringLiteral("NULL")},
        {8, QStringLiteral("LOM1"), QStringLiteral("Lomo Castellano"), 1, 0, QStringLiteral("NULL")},
        {9, QStringLiteral("DESC1"), QStringLiteral("Descatalogado"), 1, 1, QStringLiteral("NULL")},
        {10, QStringLiteral("A\"B"), QStringLiteral("Comillas"), 1, 0, QStringLiteral("NULL")},
        {11, QStringLiteral("O''HARA"), QStringLiteral("Apostrofo"), 1, 0, QStringLiteral("NULL")},
        {12, QStringLiteral("50%OFF"), QStringLiteral("Porcentaje"), 1, 0, QStringLiteral("NULL")},
        {13, QStringLiteral("X_Y"), QStringLiteral("Subrayado"), 1, 0, QStringLiteral("NULL")},
        {14, QStringLiteral("XAY"), QStringLiteral("Parecido"), 1, 0, QStringLiteral("NULL")},
    };
    // The statement quotes the code and the name, but the EAN brings its own quotes so that NULL
    // can be written bare. For the same reason the apostrophe in O''HARA is doubled here and is
    // stored as O'HARA. Code and name are filled in by one arg call, so a marker inside the code
    // could not swallow the name; the percent sign of 50%OFF is harmless because no digit follows
    // it.
    for (const auto& [id, codigo, nombre, grupo, desc, ean] : arts)
        s << QStringLiteral(
                 "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DESCATALOGADO, "
                 "CODIGOEAN) VALUES (%1, '%2', '%3', %4, %5, %6)")
                 .arg(id)
                 .arg(codigo, nombre)
                 .arg(grupo)
                 .arg(desc)
                 .arg(ean);
    return s;
}

using Conn = TestConn;

// One entry per line of the statement. The order matters: tests replace entry 0 to change the code
// column and entry 1 to break the name column, and primerCodigo reads the code as field 0.
// IDARTICULOS is selected as well, which makes each row different even when two codes are equal.
const QStringList kSql{QStringLiteral("SELECT A.CODIGO,"), QStringLiteral("A.NOMBRE,"),
                       QStringLiteral("A.DOBLESTOCK,"), QStringLiteral("A.IDARTICULOS"),
                       QStringLiteral("FROM ARTICULOS A")};
// Field, width in characters and title, separated by @. The titles come back in the sort menu and
// in the list of other searches, and the widths decide how wide the window opens.
const QStringList kFormato{QStringLiteral("CODIGO@18@Código"), QStringLiteral("NOMBRE@50@Nombre")};

// What the lookup hands to the window, with the values most tests want.
struct Apertura {
    // With these flags off the window treats the table as an ordinary one: discontinued articles
    // are listed, no company filter is added and opening without text loads the rows at once.
    bool compras = false, articulos = false, clientes = false, repetidos = false, empresa = false,
         grupo = false;
    // The company group to filter by; busqueda sets it together with the grupo flag, using 0 for
    // no filter.
    int valor = 0;
    // Search kind at opening: 0 by code, 1 by name, 2 scan, which finds the text anywhere in the
    // name.
    int tipo = 0;
    QStringList sql = kSql;
    QStringList formato = kFormato;
    QStringList origen;
    QString texto;
    // The large variant filters by the text; the small one lists everything and moves to the
    // match, unless funcGrande makes it filter too.
    bool grande = true, funcGrande = false, rejilla = false, contar = true, auxiliares = false;
    // How many leading characters of the code to skip: the window puts that many underscores
    // before the text.
    int ignorar = 0;
    db::Params params;
};

// Code of the current row, which is the first row only while nothing has moved the cursor. Tests
// use this to check positioning as well as order. A closed query gives an empty string.
QString primerCodigo(TkxScan& s) {
    return s.kxQueryScan->active() ? s.kxQueryScan->field(0).asString() : QString();
}

// Takes what follows the last line break, so it finds the ORDER BY only because the window writes
// it as the last line of the statement.
QString ultimaLinea(const QString& sql) {
    return sql.section(u'\n', -1);
}

} // namespace

// The database and its connection are built once and shared, since the tests only query. A test
// describes an opening in an Apertura, gets a shown window from abrir and then checks its
// statement, rows, labels and the messages collected in avisos. The windows hold a pointer to the
// connection, so they must be gone before cleanupTestCase drops it; being locals of the tests,
// they are.
class TestKxScan : public QObject {
    Q_OBJECT
    TestDb base{esquema()};
    // Declared after base so that it is destroyed before it, even if cleanupTestCase did not run.
    std::unique_ptr<Conn> conn;
    // Texts the user would have read, in order. An empty list at the end of a step is how tests
    // check that nothing went wrong.
    QStringList avisos;
    // Technical texts of the errors. init does not empty this list, so a test should read its last
    // entry or clear it first.
    QStringList detalles;

    // Builds a window from the opening data, shows it and lets pending events run, so that callers
    // can check it straight away. The caller owns the window. The initialisers follow the order in
    // which the fields are declared, as the language demands: a new field has to be inserted at
    // its own place.
    std::unique_ptr<TkxScan> abrir(const Apertura& a) {
        auto s = std::make_unique<TkxScan>();
        s->Inicializar({.Compras = a.compras,
                        .Articulos = a.articulos,
                        .Clientes = a.clientes,
                        .Repetidos = a.repetidos,
                        .UsarEmpresa = a.empresa,
                        .UsarGrupoEmpresas = a.grupo,
                        .GrupoEmpresas = a.valor,
                        .TipoOrdenacion = a.tipo,
                        .TextoSQL = a.sql,
                        .FormatoCampos = a.formato,
                        .OrigenFormatoCampos = a.origen,
                        .TextoScan = a.texto,
                        .CaptionVentana = QStringLiteral("Artículos"),
                        .DataBase = &conn->db,
                        .Parametros = a.params,
                        .VerGrande = a.grande,
                        .Funcionamiento_Grande = a.funcGrande,
                        .ControlEnRejilla = a.rejilla,
                        .ContarRegistros = a.contar,
                        .UsarDatosAuxiliares = a.auxiliares,
                        .CodTarifa = QStringLiteral("T1"),
                        .NombTarifa = QStringLiteral("Tarifa uno"),
                        .CodTarifaCli = QStringLiteral("T2"),
                        .NombTarifaCli = QStringLiteral("Tarifa cliente"),
                        .CodAlmacen = QStringLiteral("ALM"),
                        .NombAlmacen = QStringLiteral("Central"),
                        .Caract_Ignorar_Codigo = a.ignorar});
        // Nothing blocks here: the window is shown without an event loop of its own, and a test
        // reads the outcome later through result.
        s->show();
        QCoreApplication::processEvents();
        return s;
    }

    // Gives 0 both for a closed query and for one without rows; a test that must tell them apart
    // also checks active. Where a test has a local named filas, the call needs the class name in
    // front.
    static int filas(TkxScan& s) { return s.kxQueryScan->active() ? s.kxQueryScan->recordCount() : 0; }

private slots:
    // Replaces the message handlers so that a notice is recorded instead of stopping the run with
    // a dialog. They capture this object, which is why cleanupTestCase has to restore the former
    // ones.
    void initTestCase() {
        conn = std::make_unique<Conn>(base.fresh());
        kxAvisos().mensaje = [this](const QString& t) { avisos << t; };
        // Errors: the Spanish text the user reads, and the technical text apart as its details.
        kxAvisos().error = [this](const QString& t, const QString& d) {
            avisos << t;
            detalles << d;
        };
        // Saving an image does not create folders, so the one for the window pictures must exist
        // before variantes runs.
        QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
    }
    // Qt Test calls this before each test function and again before each data row, so one row's
    // messages do not reach the next.
    void init() { avisos.clear(); }
    void cleanupTestCase() {
        conn.reset();
        kxRestaurarAvisos();
    }

    // The lookup's ORDER BY holds for every kind; without one, code searches sort by code, the others by
    // name.
    void orden_data() {
        // The expected first rows follow from the data. By code, 50%OFF leads because digits sort
        // before letters. By name, Apostrofo leads, the article with code O'HARA; in descending
        // order Subrayado leads, with code X_Y.
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("primero");
        const QStringList porNombreDesc = kSql + QStringList{QStringLiteral("ORDER BY A.NOMBRE DESC")};
        QTest::newRow("code, default order") << kSql << 0 << "ORDER BY A.CODIGO"
                                             << "50%OFF";
        QTest::newRow("name, default order") << kSql << 1 << "ORDER BY A.NOMBRE"
                                             << "O'HARA";
        QTest::newRow("scan, default order") << kSql << 2 << "ORDER BY A.NOMBRE"
                                             << "O'HARA";
        QTest::newRow("code, own order") << porNombreDesc << 0 << "ORDER BY A.NOMBRE DESC"
                                         << "X_Y";
        QTest::newRow("scan, own order") << porNombreDesc << 2 << "ORDER BY A.NOMBRE DESC"
                                         << "X_Y";
    }
    void orden() {
        QFETCH(QStringList, sql);
        QFETCH(int, tipo);
        QFETCH(QString, orden);
        QFETCH(QString, primero);
        Apertura a;
        a.sql = sql;
        a.tipo = tipo;
        auto s = abrir(a);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(ultimaLinea(s->kxQueryScan->sql()), orden);
        QCOMPARE(primerCodigo(*s), primero);
        // All fourteen articles, the discontinued one included, because the opening does not say
        // that the table holds articles.
        QCOMPARE(s->StaticTextNumeroRegistros->text(), QStringLiteral("Nº Reg: 14"));
        // The count reuses the FROM part of the search but drops the column list and the ORDER BY,
        // so both statements cover the same rows.
        QVERIFY(s->kxQueryScanCount->sql().startsWith(
            QStringLiteral("SELECT COUNT(*) AS contador\nFROM ARTICULOS A")));
        QVERIFY(!s->kxQueryScanCount->sql().contains(QStringLiteral("ORDER")));
    }

    void distinct_data() {
        QTest::addColumn<QString>("primeraLinea");
        QTest::addColumn<bool>("repetidos");
        QTest::addColumn<QString>("construida");
        QTest::addColumn<int>("filas");
        // DISTINCT goes in just before the code column, after a FIRST clause if there is one, and
        // only when that column is in upper case, the statement lacks it and repeated values are
        // not wanted. The double space is part of the expected text. Since IDARTICULOS is
        // selected, no row is lost: the count stays at 14, or 5 with FIRST 5.
        QTest::newRow("upper-case column")
            << "SELECT A.CODIGO," << false << "SELECT  DISTINCT A.CODIGO," << 14;
        QTest::newRow("mixed-case column gets none")
            << "SELECT A.Codigo," << false << "SELECT A.Codigo," << 14;
        QTest::newRow("already distinct")
            << "SELECT DISTINCT A.CODIGO," << false << "SELECT DISTINCT A.CODIGO," << 14;
        QTest::newRow("repeated values wanted") << "SELECT A.CODIGO," << true << "SELECT A.CODIGO," << 14;
        QTest::newRow("after FIRST") << "SELECT FIRST 5 A.CODIGO," << false
                                     << "SELECT FIRST 5  DISTINCT A.CODIGO," << 5;
    }
    void distinct() {
        QFETCH(QString, primeraLinea);
        QFETCH(bool, repetidos);
        QFETCH(QString, construida);
        QFETCH(int, filas);
        Apertura a;
        // Writing to the entry detaches this copy of the list, so the shared constant stays as it
        // was.
        a.sql[0] = primeraLinea;
        a.repetidos = repetidos;
        auto s = abrir(a);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(s->kxQueryScan->sql().section(u'\n', 0, 0), construida);
        QCOMPARE(TestKxScan::filas(*s), filas);
        // The code field is the last word of the line without its comma, in the case it was
        // written: from SELECT FIRST 5 A.CODIGO, the window must keep A.CODIGO.
        QCOMPARE(s->CampoScanCodigo(),
                 primeraLinea.contains(u'C') ? primeraLinea.section(u' ', -1).chopped(1) : QString());
    }

    // Filters, search kinds and hostile texts: the rows found and the count shown agree.
    void busqueda_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("articulos");
        QTest::addColumn<int>("grupo"); // 0: no company-group filter
        QTest::addColumn<int>("esperadas");
        const QStringList conWhere = kSql + QStringList{QStringLiteral("WHERE A.GRUPOEMPRESAS = 2")};
        // The statement's own WHERE leaves only article 4. In the next row the text x is added to
        // that condition, and since the code ART does not start with X nothing is left.
        QTest::newRow("WHERE of the statement, AND of the text") << conWhere << 0 << "" << false << 0 << 1;
        QTest::newRow("WHERE and text") << conWhere << 0 << "x" << false << 0 << 0;
        // Fourteen articles less the one of group 2.
        QTest::newRow("company group") << kSql << 0 << "" << false << 1 << 13;
        // DESC1 is the only code starting with D and it is discontinued. The next row shows that a
        // code search matches from the start: ART twice, ART1, ART2, AB123 and A"B make six, while
        // CAS1 and XAY do not count.
        QTest::newRow("articles hide discontinued") << kSql << 0 << "d" << true << 0 << 0;
        QTest::newRow("articles by code") << kSql << 0 << "a" << true << 0 << 6;
        QTest::newRow("name in any case") << kSql << 1 << "jam" << false << 0 << 3;
        // The three names hold casta, CASTANO and Castellano, one for each case form, at the
        // start, in the middle or at the end of the name.
        QTest::newRow("scan in three case forms") << kSql << 2 << "cast" << false << 0 << 3;
        QTest::newRow("double quote") << kSql << 0 << "a\"" << false << 0 << 1;
        QTest::newRow("apostrophe") << kSql << 0 << "o'h" << false << 0 << 1;
        // Wildcards typed by the user keep their meaning: %OFF finds 50%OFF, and X_ finds both X_Y
        // and XAY.
        QTest::newRow("percent is a wildcard") << kSql << 0 << "%OFF" << false << 0 << 1;
        QTest::newRow("underscore is a wildcard") << kSql << 0 << "X_" << false << 0 << 2;
        QTest::newRow("statement text typed") << kSql << 0 << "') OR 1=1 --" << false << 0 << 0;
        // A text far longer than the column must find nothing and raise no message, not end in a
        // database error.
        QTest::newRow("very long text") << kSql << 2 << QString(3000, u'j') << false << 0 << 0;
    }
    void busqueda() {
        QFETCH(QStringList, sql);
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        QFETCH(bool, articulos);
        QFETCH(int, grupo);
        QFETCH(int, esperadas);
        Apertura a;
        a.sql = sql;
        a.tipo = tipo;
        a.texto = texto;
        a.articulos = articulos;
        // The flag and the value travel separately, so 0 in the data row switches the filter off
        // instead of asking for group 0.
        a.grupo = grupo != 0;
        a.valor = grupo;
        auto s = abrir(a);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(filas(*s), esperadas);
        QCOMPARE(s->StaticTextNumeroRegistros->text(), QStringLiteral("Nº Reg: %1").arg(esperadas));
        // The typed text has to reach the database as a parameter value, never as part of the
        // statement.
        if (texto.contains(QStringLiteral("1=1")))
            QVERIFY(!s->kxQueryScan->sql().contains(QStringLiteral("1=1")));
    }

    // The patterns' parameters never shadow the lookup's own.
    void parametrosPropios() {
        // The lookup brings a parameter with the very name a pattern might be given. ART alone
        // would match four codes; with group 2 still in force only article 4 remains. Its id is
        // checked because article 1 has the same code.
        Apertura a;
        a.sql << QStringLiteral("WHERE A.GRUPOEMPRESAS = :KXPATRON0_A");
        a.params.add(QStringLiteral("KXPATRON0_A")).setValue(2);
        a.texto = QStringLiteral("ART");
        auto s = abrir(a);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(filas(*s), 1);
        QCOMPARE(s->kxQueryScan->fieldByName(QStringLiteral("IDARTICULOS")).asInteger(), 4);
    }

    void descatalogados() {
        Apertura a;
        a.articulos = true;
        a.texto = QStringLiteral("DESC");
        auto s = abrir(a);
        QVERIFY(!s->CheckBoxDescatalogados->isHidden());
        QCOMPARE(filas(*s), 0);
        // The test searches again with F2 after ticking the box; the same text DESC then finds
        // DESC1.
        s->CheckBoxDescatalogados->setChecked(true);
        QTest::keyClick(s->wwIncrementalSearchScan, Qt::Key_F2);
        QCOMPARE(filas(*s), 1);
    }

    // A large article or customer window opened without text shows nothing until the user searches.
    void grandeSinTexto_data() {
        QTest::addColumn<bool>("articulos");
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("cuenta");
        // The question marks stand for a count that was not made: the query stays closed, unlike a
        // search that found 0 rows. The text art gives four: ART twice, ART1 and ART2.
        QTest::newRow("articles, no text") << true << false << ""
                                           << "Nº Reg: ¿?";
        QTest::newRow("articles with text") << true << false << "art"
                                            << "Nº Reg: 4";
        QTest::newRow("other table, no text") << false << false << ""
                                              << "Nº Reg: 14";
    }
    void grandeSinTexto() {
        QFETCH(bool, articulos);
        QFETCH(bool, clientes);
        QFETCH(QString, texto);
        QFETCH(QString, cuenta);
        Apertura a;
        a.articulos = articulos;
        a.clientes = clientes;
        a.texto = texto;
        auto s = abrir(a);
        QCOMPARE(s->StaticTextNumeroRegistros->text(), cuenta);
        QCOMPARE(s->kxQueryScan->active(), cuenta != QStringLiteral("Nº Reg: ¿?"));
        // The window opened empty must still work as usual: typing a code and pressing F2 opens
        // the query and replaces the question marks with the count.
        if (articulos && texto.isEmpty()) {
            QTest::keyClicks(s->wwIncrementalSearchScan, QStringLiteral("ART1"));
            QTest::keyClick(s->wwIncrementalSearchScan, Qt::Key_F2);
            QCOMPARE(s->StaticTextNumeroRegistros->text(), QStringLiteral("Nº Reg: 1"));
        }
    }

    void botonF6_data() {
        QTest::addColumn<bool>("articulos");
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<bool>("compras");
        QTest::addColumn<QString>("boton"); // empty: hidden
        // For articles the purchases flag decides between seeing stocks and quick creation;
        // customers get quick creation; any other table hides the button.
        QTest::newRow("articles, sales") << true << false << false << "F6   Ver Stocks";
        QTest::newRow("articles, purchases") << true << false << true << "F6   Alta Rápida";
        QTest::newRow("customers") << false << true << false << "F6   Alta Rápida";
        QTest::newRow("other table") << false << false << false << "";
    }
    void botonF6() {
        QFETCH(bool, articulos);
        QFETCH(bool, clientes);
        QFETCH(bool, compras);
        QFETCH(QString, boton);
        Apertura a;
        a.articulos = articulos;
        a.clientes = clientes;
        a.compras = compras;
        // The text makes the large article and customer windows load at opening, and it matches
        // one row, so the code handed to the F6 handler is known.
        a.texto = QStringLiteral("ART2");
        auto s = abrir(a);
        QCOMPARE(s->BotonF6->isHidden(), boton.isEmpty());
        if (!boton.isEmpty()) QCOMPARE(s->BotonF6->text(), boton);
        QCOMPARE(s->CheckBoxDescatalogados->isHidden(), !articulos);

        // The dash is a value the window would not send, so a handler that was not called cannot
        // pass for one that got an empty code.
        QObject* remitente = nullptr;
        QString codigo = QStringLiteral("-");
        s->FOnF6Click = [&](QObject* r, const QString& c) {
            remitente = r;
            codigo = c;
        };
        // The key is pressed in the grid, yet the handler receives the search box as sender. This
        // also holds for the table whose button is hidden. With the query closed the handler is
        // still called, with an empty code.
        s->kxDBGridScan->setFocus();
        QTest::keyClick(s->kxDBGridScan, Qt::Key_F6);
        QCOMPARE(remitente, s->wwIncrementalSearchScan);
        QCOMPARE(codigo, QStringLiteral("ART2"));
        s->kxQueryScan->close();
        QTest::keyClick(s->kxDBGridScan, Qt::Key_F6);
        QCOMPARE(codigo, QString());
    }

    // Both variants: controls, positions, and where the small window stands after loading.
    void variantes_data() {
        QTest::addColumn<bool>("grande");
        QTest::addColumn<bool>("funcGrande");
        QTest::addColumn<int>("xF2");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("actual");
        // AR matches four codes. The large window shows just those; the small one keeps all 14
        // rows and stands on ART, past 50%OFF, A"B and AB123, which sort before it; the small one
        // working as large filters again but keeps the small layout, with F2 at 190.
        QTest::newRow("large filters") << true << false << 241 << 4 << "ART";
        QTest::newRow("small lists all, positioned") << false << false << 190 << 14 << "ART";
        QTest::newRow("small working as large") << false << true << 190 << 4 << "ART";
    }
    void variantes() {
        QFETCH(bool, grande);
        QFETCH(bool, funcGrande);
        QFETCH(int, xF2);
        QFETCH(int, filas);
        QFETCH(QString, actual);
        Apertura a;
        a.grande = grande;
        a.funcGrande = funcGrande;
        a.texto = QStringLiteral("AR");
        auto s = abrir(a);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(s->SBF2->x(), xF2);
        QCOMPARE(s->BevelOtrasBusquedas->isHidden(), !grande);
        QCOMPARE(s->LabelComodin->isHidden(), !grande);
        QCOMPARE(TestKxScan::filas(*s), filas);
        QCOMPARE(primerCodigo(*s), actual);
        QCOMPARE(s->wwIncrementalSearchScan->text(), QStringLiteral("AR"));
        QCOMPARE(s->LabelF2->text(), QStringLiteral("   F2\nCódigo"));
        QCOMPARE(s->LabelF4->text(), QStringLiteral("   F4\nNombre"));
        // A label narrower than its size hint would cut off its text, which depends on the font in
        // use.
        for (QLabel* l : {s->LabelF2, s->LabelF4, s->LabelF5})
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        // The small window working as large would be saved under the same name as the plain small
        // one and replace its picture.
        if (!funcGrande)
            s->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/kxscan_%1.png")
                               .arg(grande ? QStringLiteral("grande") : QStringLiteral("pequena")));
    }

    void caracteresIgnorados() {
        Apertura a;
        a.texto = QStringLiteral("123");
        // Two skipped characters turn 123 into __123, where each underscore matches any one
        // character, so AB123 is found.
        a.ignorar = 2;
        auto s = abrir(a);
        QCOMPARE(s->TextoScan(), QStringLiteral("__123"));
        QCOMPARE(s->wwIncrementalSearchScan->text(), QStringLiteral("__123"));
        QCOMPARE(filas(*s), 1);
        QCOMPARE(primerCodigo(*s), QStringLiteral("AB123"));
        // Only the typed part is selected, so the next key replaces 123 and leaves the
        // underscores. The check retries because the selection may be made after the events abrir
        // has processed.
        QTRY_COMPARE(s->wwIncrementalSearchScan->selectedText(), QStringLiteral("123"));
    }

    // Typing searches again from the fifth character only while autoscan is on.
    void autoscan() {
        Apertura a;
        auto s = abrir(a);
        // Autoscan starts off, so the five characters of CHORI only move the cursor and the count
        // stays at 14. Once it is on, one more character makes CHORIZ and triggers a search that
        // leaves one row. Backspace switches it off again, so correcting the text does not search
        // at each key.
        QVERIFY(!s->AutoScanActivo());
        s->wwIncrementalSearchScan->setFocus();
        QTest::keyClicks(s->wwIncrementalSearchScan, QStringLiteral("CHORI"));
        QCOMPARE(s->StaticTextNumeroRegistros->text(), QStringLiteral("Nº Reg: 14"));
        QCOMPARE(primerCodigo(*s), QStringLiteral("CHORIZO1")); // positioned, not searched
        s->chkDesactivarAutoscan->click();
        s->chkDesactivarAutoscan->click();
        QVERIFY(s->AutoScanActivo());
        QTest::keyClicks(s->wwIncrementalSearchScan, QStringLiteral("Z"));
        QCOMPARE(s->StaticTextNumeroRegistros->text(), QStringLiteral("Nº Reg: 1"));
        QTest::keyClick(s->wwIncrementalSearchScan, Qt::Key_Backspace);
        QVERIFY(!s->AutoScanActivo());
    }

    void ancho_data() {
        QTest::addColumn<QStringList>("formato");
        QTest::addColumn<bool>("tarifa");
        QTest::addColumn<int>("ancho");
        // The width is 6 pixels per character of the columns, kept between 600 and 1000. Here 30
        // characters give 180, raised to 600; 300 characters give 1800, cut to 1000; 60 and 70
        // give 780.
        QTest::newRow("narrow opens 600")
            << QStringList{QStringLiteral("CODIGO@10@Código"), QStringLiteral("NOMBRE@20@Nombre")} << false
            << 600;
        QTest::newRow("wide is clamped to 1000")
            << QStringList{QStringLiteral("CODIGO@100@Código"), QStringLiteral("NOMBRE@200@Nombre")} << false
            << 1000;
        QTest::newRow("in between") << QStringList{QStringLiteral("CODIGO@60@Código"),
                                                   QStringLiteral("NOMBRE@70@Nombre")}
                                    << false << 780;
        QTest::newRow("a wider title counts plus 5")
            << QStringList{QStringLiteral("CODIGO@2@Código largo"), QStringLiteral("NOMBRE@100@Nombre")}
            << false << 708;
        // The columns add up to 100 characters, which alone would give 600, so the 753 comes from
        // showing the tariff.
        QTest::newRow("tariff shown: 753")
            << QStringList{QStringLiteral("CODIGO@10@Código"), QStringLiteral("NOMBRE@90@Nombre")} << true
            << 753;
        // The column with the unreadable width counts as nothing, not even for its title: 150
        // characters by 6 make 900.
        QTest::newRow("width not a number adds nothing")
            << QStringList{QStringLiteral("CODIGO@x@Código"), QStringLiteral("NOMBRE@150@Nombre")} << false
            << 900;
    }
    void ancho() {
        QFETCH(QStringList, formato);
        QFETCH(bool, tarifa);
        QFETCH(int, ancho);
        Apertura a;
        a.formato = formato;
        a.auxiliares = tarifa;
        // With auxiliary data the statement carries the tariff parameter, as a lookup's would. No
        // article has the code T1, so the condition removes no row.
        if (tarifa) {
            a.sql << QStringLiteral("WHERE A.CODIGO <> :ParCodigoTarifa");
            a.params.add(QStringLiteral("ParCodigoTarifa")).setValue(QStringLiteral("T1"));
        }
        auto s = abrir(a);
        QCOMPARE(s->width(), ancho);
        // Centred for the width it opened with, not for the one it had when it was placed. The test screen is
        // 800 wide: a wider window is kept on it by the platform.
        const QRect pantalla = s->screen()->availableGeometry();
        if (s->width() <= pantalla.width()) QCOMPARE(s->frameGeometry().center(), pantalla.center());
    }

    void ordenarPorTitulo() {
        Apertura a;
        auto s = abrir(a);
        // No title has been clicked yet, so there is no field to sort by: the window says so
        // instead of running a statement.
        s->Reordenar(true);
        QCOMPARE(avisos, QStringList{QStringLiteral("Error, Imposible Ordenar por este Campo")});
        avisos.clear();
        detalles.clear();

        // Clicking a title only notes the field and opens the menu without waiting for a choice;
        // the sort happens when one of its actions is triggered.
        s->kxDBGridScanTitleButtonClick(QStringLiteral("CODIGO"));
        QVERIFY(s->PopupMenuScan->isVisible());
        QCOMPARE(s->OrdenarelCampoDescendente->text(),
                 QStringLiteral("Ordenar Descendente por el Campo:   Código"));
        QCOMPARE(s->OrdenarelCampoAscendente->text(),
                 QStringLiteral("Ordenar Ascendente por el Campo:   Código"));
        s->OrdenarelCampoDescendente->trigger();
        // Triggering the action from code does not close the menu, and an open menu takes the
        // keyboard, so it is hidden before the F2 below.
        s->PopupMenuScan->hide();
        QCOMPARE(avisos, QStringList());
        QCOMPARE(ultimaLinea(s->kxQueryScan->sql()), QStringLiteral("ORDER BY CODIGO DESC"));
        // X_Y comes before XAY in descending order because the underscore sorts after the capital
        // letters.
        QCOMPARE(primerCodigo(*s), QStringLiteral("X_Y"));
        QCOMPARE(filas(*s), 14);
        // The next search builds its own order again.
        QTest::keyClick(s->wwIncrementalSearchScan, Qt::Key_F2);
        QCOMPARE(primerCodigo(*s), QStringLiteral("50%OFF"));
    }

    void tarifa() {
        Apertura a;
        a.auxiliares = true;
        a.sql << QStringLiteral("WHERE A.CODIGO <> :ParCodigoTarifa");
        // The value ART makes the tariff visible in the row count: the condition drops the two
        // articles with that code, leaving 12. Choosing the customer's tariff puts T2 into the
        // same parameter and searches again, which brings both back.
        a.params.add(QStringLiteral("ParCodigoTarifa")).setValue(QStringLiteral("ART"));
        auto s = abrir(a);
        QCOMPARE(s->LabelAlmacenStock->text(), QStringLiteral("Almacén: ALM Central"));
        QCOMPARE(s->RGTarifaVentas->items(), (QStringList{QStringLiteral("   Defecto T1 Tarifa uno"),
                                                          QStringLiteral("   Cliente   T2 Tarifa cliente")}));
        QCOMPARE(filas(*s), 12);
        s->RGTarifaVentas->button(1)->click();
        QCOMPARE(avisos, QStringList());
        QCOMPARE(filas(*s), 14); // no code is T2
    }

    void otrasBusquedas() {
        Apertura a;
        // The list of other searches is filled from the formats, so a third format adds a third
        // entry, even for a field that the statement does not select.
        a.formato << QStringLiteral("CODIGOEAN@20@EAN");
        auto s = abrir(a);
        QCOMPARE(s->ComboBoxOtrasBusquedas->count(), 3);
        QCOMPARE(s->ComboBoxOtrasBusquedas->currentText(), QStringLiteral("Código"));
        QString titulo;
        // The call below opens a modal dialog and returns only when it is closed, so the answer
        // has to be queued first; the timer fires inside the dialog's own event loop. If no dialog
        // appears, the title stays empty and the comparison after the call fails.
        QTimer::singleShot(0, [&titulo] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            titulo = w->windowTitle();
            w->findChild<QLineEdit*>(QStringLiteral("edit"))->setText(QStringLiteral("8410"));
            static_cast<QDialog*>(w)->accept();
        });
        // Entry 2 is the EAN field. The search becomes a scan on A.CODIGOEAN, and 8410 is found in
        // 8410001 and 8410002 but not in 7700001.
        s->ComboBoxOtrasBusquedasChange(2);
        QCOMPARE(titulo, QStringLiteral("Scan por EAN"));
        QCOMPARE(s->windowTitle(), QStringLiteral("Artículos Scan por EAN"));
        QCOMPARE(s->TipoOrdenacionActual(), 2);
        QCOMPARE(s->CampoOrdenacion(), QStringLiteral("A.CODIGOEAN"));
        QCOMPARE(filas(*s), 2);
        QCOMPARE(avisos, QStringList());
    }

    // The window's keys act wherever the focus is.
    void teclas() {
        Apertura a;
        auto s = abrir(a);
        // The focus starts in the grid to show that F4 is caught there too. It changes the search
        // to names and takes the focus back to the search box; Down returns it to the grid, where
        // Return accepts.
        s->kxDBGridScan->setFocus();
        QTest::keyClick(s->kxDBGridScan, Qt::Key_F4);
        QCOMPARE(s->TipoOrdenacionActual(), 1);
        QCOMPARE(s->windowTitle(), QStringLiteral("Artículos Búsqueda por Nombre de ARTICULOS"));
        QVERIFY(s->wwIncrementalSearchScan->hasFocus());
        QTest::keyClick(s->wwIncrementalSearchScan, Qt::Key_F5);
        QCOMPARE(s->windowTitle(), QStringLiteral("Artículos Scan por Nombre de ARTICULOS"));
        QTest::keyClick(s->wwIncrementalSearchScan, Qt::Key_Down);
        QVERIFY(s->kxDBGridScan->hasFocus());
        QTest::keyClick(s->kxDBGridScan, Qt::Key_Return);
        QCOMPARE(s->result(), int(QDialog::Accepted));
        // The query stays open after accepting, because the chosen row is read from it.
        QVERIFY(s->kxQueryScan->active());

        auto t = abrir(a);
        QTest::keyClick(t->wwIncrementalSearchScan, Qt::Key_Escape);
        QCOMPARE(t->result(), int(QDialog::Rejected));
        QVERIFY(t->isHidden());

        // Opened with the focus in the grid; a double click chooses the row.
        a.rejilla = true;
        auto u = abrir(a);
        // The application reports a focus widget only while one of its windows is active, so the
        // test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(u.get()));
        QCOMPARE(QApplication::focusWidget(), u->kxDBGridScan);
        // Row 1 is the second one: by code 50%OFF comes first and A"B next. Mouse events go to the
        // viewport, the widget that receives them in an item view.
        const QRect celda = u->kxDBGridScan->visualRect(u->kxDBGridScan->model()->index(1, 0));
        QTest::mouseClick(u->kxDBGridScan->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(u->kxDBGridScan->viewport(), Qt::LeftButton, {}, celda.center());
        QCOMPARE(u->result(), int(QDialog::Accepted));
        QCOMPARE(primerCodigo(*u), QStringLiteral("A\"B"));
    }

    // A column that does not exist makes the engine reject the statement. The failure ends in a
    // message: the window stays open with its query closed, and no exception reaches the caller.
    void errorDeBaseDeDatos() {
        Apertura a;
        a.sql[1] = QStringLiteral("A.NOEXISTE,");
        auto s = abrir(a);
        // Opening may report more than one message, so the checks look at the last one; this one
        // guards them, since last on an empty list is not allowed.
        QVERIFY(!avisos.isEmpty());
        QVERIFY(avisos.last().startsWith(QStringLiteral("Error en el Scan, detalles:\n")));
        // The engine's English is the details; the user reads Spanish.
        QCOMPARE(avisos.last(),
                 QStringLiteral(
                     "Error en el Scan, detalles:\nError en SCAN: La base de datos no ha podido realizar la "
                     "operación."));
        QVERIFY(detalles.last().contains(QStringLiteral("NOEXISTE")));
        QVERIFY(!s->kxQueryScan->active());
        QVERIFY(s->isVisible());
    }
};

// Creates the QApplication that the widgets need before building the test object. The moc include
// after it is required because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestKxScan)
#include "tst_kxscan.moc"
