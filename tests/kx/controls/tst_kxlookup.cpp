// The lookup edit on the suite database with a small article table: the search without window, the record
// it loads and the event it raises, bound and unbound and inside a grid, completion while typing, and the
// search window opened from the edit.
#include "TestDb.h"
#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"
#include "db/MemoryData.h"
#include "fb/Script.h"
#include "kx/controls/kxDBEditLookupSrc.h"
#include "kx/controls/kxDBGrid.h"
#include "kx/controls/kxGlifo.h"
#include "kx/controls/kxScan.h"
#include "kx/data/kxAvisos.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxRxMemoryData.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// Extends the suite's schema with two company groups and a few articles. Without a suite schema it
// returns an empty list and adds nothing. The codes are picked for the searches below: a shared
// prefix, the same code in two groups, and quotes and wildcards inside the code.
QStringList esquema() {
    QStringList s = TestDb::suiteSchema();
    if (s.isEmpty()) return {};
    s << QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Uno')")
      << QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (2, 'Dos')");
    // The texts are pasted between apostrophes in the INSERT, so an apostrophe has to be doubled
    // here: O''HARA is stored as O'HARA.
    const QList<std::tuple<int, QString, QString, int>> arts{
        {1, QStringLiteral("ART"), QStringLiteral("Jamon serrano"), 1},
        {2, QStringLiteral("ART1"), QStringLiteral("Jamon iberico"), 1},
        {3, QStringLiteral("ART2"), QStringLiteral("Paleta"), 1},
        {4, QStringLiteral("ART"), QStringLiteral("Jamon del grupo dos"), 2},
        {5, QStringLiteral("A\"B"), QStringLiteral("Comillas"), 1},
        {6, QStringLiteral("O''HARA"), QStringLiteral("Apostrofo"), 1},
        {7, QStringLiteral("50%OFF"), QStringLiteral("Porcentaje"), 1},
        {8, QStringLiteral("X_Y"), QStringLiteral("Subrayado"), 1},
        {9, QStringLiteral("XAY"), QStringLiteral("Parecido"), 1},
        {10, QStringLiteral("DESC1"), QStringLiteral("Descatalogado"), 1},
    };
    // The two texts are replaced in one arg call, but the calls after it scan the result again. A
    // code with a percent sign followed by a digit would be taken for a place marker; 50%OFF is
    // not. Only article 10 is marked as discontinued.
    for (const auto& [id, codigo, nombre, grupo] : arts)
        s << QStringLiteral(
                 "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DESCATALOGADO) "
                 "VALUES (%1, '%2', '%3', %4, %5)")
                 .arg(id)
                 .arg(codigo, nombre)
                 .arg(grupo)
                 .arg(id == 10 ? 1 : 0);
    return s;
}

using Conn = TestConn;

// One line of the statement per entry. IDARTICULOS must stay among the columns because the event
// handlers read it, and errorDeBaseDeDatos replaces the entry at index 1.
const QStringList kSql{QStringLiteral("SELECT A.CODIGO,"), QStringLiteral("A.NOMBRE,"),
                       QStringLiteral("A.DOBLESTOCK,"), QStringLiteral("A.IDARTICULOS"),
                       QStringLiteral("FROM ARTICULOS A")};

// Runs f on the modal window that the next call opens; fails the test when none opens.
void alAbrirModal(std::function<void(QWidget*)> f) {
    // The timer fires in the event loop that the modal window runs, so this has to be called
    // before the window is opened. If none opens, f runs at the next event processing with a null
    // pointer and must cope with it. Whatever f captures by reference must still exist then. The
    // reject() afterwards closes a window that f left open, which would otherwise block the test.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        f(w);
        if (w && w->isVisible()) static_cast<QDialog*>(w)->reject();
    });
}

} // namespace

class TestKxLookup : public QObject {
    Q_OBJECT
    TestDb base{esquema()};
    // One connection serves all the tests. It is opened in initTestCase and released in
    // cleanupTestCase.
    std::unique_ptr<Conn> conn;
    // The messages the controls would give the user, in order. Most tests expect it to stay empty.
    QStringList avisos;
    QStringList detalles;
    QStringList eventos; // IDARTICULOS of each OnConfirmarCambios

    // Builds an unbound lookup on the shared connection. Each test adds what it needs, such as a
    // data source, options or a parent.
    std::unique_ptr<TkxDBEditLookup> lookup(const QStringList& sql = kSql) {
        auto l = std::make_unique<TkxDBEditLookup>();
        // The name matters: it is part of the error message that errorDeBaseDeDatos expects.
        l->setObjectName(QStringLiteral("kxDBEditLookupArticulo"));
        l->setDataBase(&conn->db);
        l->setSQL(sql);
        // Each entry is field name, width and title, separated by @.
        l->setFormatoCampos({QStringLiteral("CODIGO@18@Código"), QStringLiteral("NOMBRE@50@Nombre")});
        // The record is read inside the handler because the result dataset is closed again once
        // the event is over.
        l->OnConfirmarCambios = [this](TkxDBEditLookup* s) {
            eventos << s->DataSetResultado()->fieldByName(QStringLiteral("IDARTICULOS")).asString();
        };
        return l;
    }

private slots:
    void initTestCase() {
        conn = std::make_unique<Conn>(base.fresh());
        // The hooks collect the messages in lists, where the tests can compare them. They capture
        // this object, so cleanupTestCase puts the original ones back.
        kxAvisos().mensaje = [this](const QString& t) { avisos << t; };
        // Errors: the Spanish text the user reads, and the technical text apart as its details.
        kxAvisos().error = [this](const QString& t, const QString& d) {
            avisos << t;
            detalles << d;
        };
    }
    // Qt Test calls this before every test and every data row, so the lists hold only what the
    // current row produced.
    void init() {
        avisos.clear();
        detalles.clear();
        eventos.clear();
    }
    void cleanupTestCase() {
        // The connection goes first, while the database it belongs to still exists.
        conn.reset();
        kxRestaurarAvisos();
    }

    // Leaving the edit after typing: what is loaded, what the edit shows, which event is raised.
    void codigoTecleado_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("opciones"); // 1 group filter, 2 company filter
        QTest::addColumn<int>("grupo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("id"); // empty: nothing loaded, no event
        // Leaves out article 10, the only discontinued one, and gives the lookup a statement that
        // already has a WHERE of its own.
        const QStringList conWhere = kSql + QStringList{QStringLiteral("WHERE A.DESCATALOGADO = 0")};
        const QStringList gruposDesc =
            kSql + QStringList{QStringLiteral("ORDER BY A.CODIGO, A.GRUPOEMPRESAS DESC")};
        QTest::newRow("exact match ignores case") << kSql << 0 << 0 << "art"
                                                  << "ART"
                                                  << "1";
        // ART, ART1 and ART2 begin with "ar", but confirming wants a whole code, so the text stays
        // as typed.
        QTest::newRow("a prefix alone loads nothing") << kSql << 0 << 0 << "ar"
                                                      << "ar"
                                                      << "";
        // Articles 1 and 4 share the code ART. Sorting the groups downwards puts group 2 first, so
        // article 4 is loaded.
        QTest::newRow("duplicate codes: first under ORDER BY") << gruposDesc << 0 << 0 << "ART"
                                                               << "ART"
                                                               << "4";
        // The same order as in the row above, but the filter leaves only group 1, so article 1 is
        // loaded instead of 4.
        QTest::newRow("company group filter") << gruposDesc << 1 << 1 << "ART"
                                              << "ART"
                                              << "1";
        QTest::newRow("WHERE in the statement: AND") << conWhere << 0 << 0 << "art1"
                                                     << "ART1"
                                                     << "2";
        // DESC1 exists but the statement excludes it. If the lookup's condition were not joined
        // with AND, article 10 would appear.
        QTest::newRow("WHERE in the statement still filters") << conWhere << 0 << 0 << "DESC1"
                                                              << "DESC1"
                                                              << "";
        QTest::newRow("double quote") << kSql << 0 << 0 << "a\"b"
                                      << "A\"B"
                                      << "5";
        QTest::newRow("apostrophe") << kSql << 0 << 0 << "o'hara"
                                    << "O'HARA"
                                    << "6";
        QTest::newRow("percent in the code") << kSql << 0 << 0 << "50%off"
                                             << "50%OFF"
                                             << "7";
        // As a pattern, X_Y also fits XAY. Article 8 must win, because its code equals the text.
        QTest::newRow("underscore in the code") << kSql << 0 << 0 << "X_Y"
                                                << "X_Y"
                                                << "8";
        QTest::newRow("underscore is a wildcard, exact match decides") << kSql << 0 << 0 << "xay"
                                                                       << "XAY"
                                                                       << "9";
        // A lone percent sign as a pattern would fit every code, but no code is equal to it, so
        // nothing is loaded.
        QTest::newRow("percent alone") << kSql << 0 << 0 << "%"
                                       << "%"
                                       << "";
        // The text must travel as a value and not as part of the statement: it matches no code,
        // raises no error and stays in the edit.
        QTest::newRow("statement text typed") << kSql << 0 << 0 << "') OR 1=1 --"
                                              << "') OR 1=1 --"
                                              << "";
        // Far longer than any code in the table. It has to end as an ordinary miss, without an
        // error message.
        QTest::newRow("very long text") << kSql << 0 << 0 << QString(3000, u'A') << QString(3000, u'A') << "";
    }
    void codigoTecleado() {
        QFETCH(QStringList, sql);
        QFETCH(int, opciones);
        QFETCH(int, grupo);
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        QFETCH(QString, id);
        auto l = lookup(sql);
        if (opciones == 1) l->setOpcionesBusqueda({TOpciones::Filtrar_por_Grupo_de_Empresas});
        // Set in every row, but it restricts the search only when the group option is on. The rows
        // without the option leave it at 0 and still find their articles.
        l->ValorGrupoEmpresas = grupo;
        l->setText(texto);
        l->ConfirmarValor();
        QCOMPARE(avisos, QStringList());
        QCOMPARE(l->text(), mostrado);
        // Compares the whole list, so a second event for the same value would fail as well as a
        // wrong article.
        QCOMPARE(eventos, id.isEmpty() ? QStringList() : QStringList{id});
        QCOMPARE(l->SQL(), sql); // the statement is given back as it was
        QVERIFY(!l->DataSetResultado()->active());
    }

    void primeroYUltimo_data() {
        QTest::addColumn<bool>("primero");
        QTest::addColumn<bool>("ultimo");
        QTest::addColumn<QString>("codigo");
        // In character order the digit of 50%OFF comes before the letters, and the underscore
        // comes after A, so X_Y follows XAY and is the last code.
        QTest::newRow("first") << true << false << "50%OFF";
        QTest::newRow("last") << false << true << "X_Y";
        QTest::newRow("both: last wins") << true << true << "X_Y";
    }
    void primeroYUltimo() {
        QFETCH(bool, primero);
        QFETCH(bool, ultimo);
        QFETCH(QString, codigo);
        auto l = lookup();
        // The empty text restricts nothing, so the whole table takes part and the two flags decide
        // which end of it is loaded.
        l->CargarDataSetResultadoSinVentana(QString(), true, primero, ultimo);
        QCOMPARE(eventos.size(), 1);
        QCOMPARE(l->text(), codigo);
        // The event consumed the record.
        QVERIFY(!l->DataSetCargado());
        QVERIFY(!l->DataSetResultado()->active());
    }

    // The patterns travel in parameters of their own: a caller's parameter that looks like them keeps its
    // value.
    void parametrosPropios() {
        // The statement uses a parameter with a name like the ones the lookup might use for its
        // own patterns.
        QStringList sql = kSql;
        sql << QStringLiteral("WHERE A.GRUPOEMPRESAS = :KXPATRON0_A");
        auto l = lookup(sql);
        db::Params p;
        // Group 2 holds only article 4 under the code ART. Getting article 1, or nothing, would
        // mean that the value had been overwritten.
        p.add(QStringLiteral("KXPATRON0_A")).setValue(2);
        l->setParametrosSQL(p);
        l->setText(QStringLiteral("ART"));
        l->ConfirmarValor();
        QCOMPARE(avisos, QStringList());
        QCOMPARE(eventos, QStringList{QStringLiteral("4")});

        // Names are found without regard to case. An unknown name gives null and one message, and
        // the list was still empty just before.
        QVERIFY(l->ParamByName(QStringLiteral("kxpatron0_a")));
        QVERIFY(!l->ParamByName(QStringLiteral("NoExiste")));
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().startsWith(QStringLiteral("Error en ParamByName\n")));
    }

    void errorDeBaseDeDatos() {
        QStringList sql = kSql;
        // Replaces the name column with one that the table lacks, so the server rejects the
        // statement when it is prepared.
        sql[1] = QStringLiteral("A.NOEXISTE,");
        auto l = lookup(sql);
        l->setText(QStringLiteral("ART"));
        l->ConfirmarValor();
        QCOMPARE(eventos, QStringList());
        // The query may have told its own part already; the lookup's message comes last.
        QVERIFY(!avisos.isEmpty());
        QVERIFY(avisos.last().startsWith(QStringLiteral(
            "Error al Cargar el DataSet Resultado \"Sin Ventana\":\nkxDBEditLookupArticulo\n")));
        // The engine's English is the details; the user reads Spanish.
        QVERIFY(
            avisos.last().endsWith(QStringLiteral("La base de datos no ha podido realizar la operación.")));
        QVERIFY(detalles.last().contains(QStringLiteral("NOEXISTE")));
        // The failure must leave no trace in the control: the statement is back to what was set,
        // and the typed text is kept.
        QCOMPARE(l->SQL(), sql);
        QCOMPARE(l->text(), QStringLiteral("ART"));
    }

    void opciones_data() {
        // Options are passed as int because QList<int> is a type that test data columns can hold
        // without further declaration.
        QTest::addColumn<QList<int>>("dadas");
        QTest::addColumn<QList<int>>("quedan");
        using O = TOpciones;
        // The two company filters exclude each other. Given together, both are dropped and neither
        // wins, while the unrelated option stays.
        QTest::newRow("both company filters cancel")
            << QList<int>{int(O::Filtrar_por_Empresa), int(O::Filtrar_por_Grupo_de_Empresas),
                          int(O::Es_Compras)}
            << QList<int>{int(O::Es_Compras)};
        QTest::newRow("articles and customers cancel")
            << QList<int>{int(O::Es_Tabla_Articulos), int(O::Es_Tabla_Clientes), int(O::Filtrar_por_Empresa)}
            << QList<int>{int(O::Filtrar_por_Empresa)};
        QTest::newRow("others kept") << QList<int>{int(O::Incluir_Valores_Repetidos),
                                                   int(O::Usar_Datos_Auxiliares)}
                                     << QList<int>{int(O::Incluir_Valores_Repetidos),
                                                   int(O::Usar_Datos_Auxiliares)};
    }
    void opciones() {
        QFETCH(QList<int>, dadas);
        QFETCH(QList<int>, quedan);
        // The set is filled without any check by incluir; the contradictory pairs are removed when
        // it is handed to setOpcionesBusqueda.
        TConjuntoOpciones c, esperado;
        for (int o : dadas)
            c.incluir(TOpciones(o));
        for (int o : quedan)
            esperado.incluir(TOpciones(o));
        TkxDBEditLookup l;
        l.setOpcionesBusqueda(c);
        QVERIFY(l.OpcionesBusqueda() == esperado);
    }

    // Checks the button inside the edit and the margins that keep the text clear of it. No
    // database is needed for this.
    void geometriaYBoton() {
        TkxDBEditLookup l;
        QCOMPARE(l.width(), 135);
        QCOMPARE(l.Boton()->width(), 16);
        QCOMPARE(l.Boton()->height(), l.height() - 4);
        // With the default width of 135 the button starts at 119. The text margin on that side is
        // the button's width plus 2, here 18.
        QCOMPARE(l.Boton()->x(), l.width() - 16);
        QCOMPARE(l.textMargins().right(), 18);
        // Neither 75 nor 0 is taken as a width: both leave 16, whereas the 30 set afterwards is
        // accepted.
        l.setWidthButton(75);
        QCOMPARE(l.WidthButton(), 16);
        l.setWidthButton(0);
        QCOMPARE(l.WidthButton(), 16);
        l.setWidthButton(30);
        QCOMPARE(l.Boton()->width(), 30);
        // On the left the button sits at x 0 and the margins change sides: 30 + 2 = 32 on the left
        // and only 1 on the right.
        l.setSide(TSide::sbLeft);
        QCOMPARE(l.Boton()->x(), 0);
        QCOMPARE(l.textMargins().left(), 32);
        QCOMPARE(l.textMargins().right(), 1);
        l.setVisibleButton(false);
        // A hidden button still reports a width of 1, not 0 and not the 30 set before.
        QCOMPARE(l.WidthButton(), 1);
        QVERIFY(l.Boton()->isHidden());

        const QImage encendido = kxGlifoRecurso(QStringLiteral("ICONOBOTON")).toImage();
        const QImage apagado = kxGlifoRecurso(QStringLiteral("ICONOBOTONAPAGADO")).toImage();
        // If the two pictures were missing or equal, the comparisons below would pass without
        // proving anything.
        QVERIFY(!encendido.isNull() && encendido != apagado);
        QCOMPARE(l.ImageButton().toImage(), encendido);
        l.setEnabled(false);
        QCOMPARE(l.ImageButton().toImage(), apagado);
        QVERIFY(!l.Boton()->isEnabled());
        l.setEnabled(true);
        QCOMPARE(l.ImageButton().toImage(), encendido);
        QCOMPARE(avisos, QStringList());
    }

    // Bound to a field: what reaches the field on leaving, in each dataset state.
    void vinculado_data() {
        QTest::addColumn<bool>("editando");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("eventosEsperados");
        QTest::newRow("match while editing") << true << "art2"
                                             << "ART2" << 1;
        QTest::newRow("match in browse puts it in edit") << false << "art2"
                                                         << "ART2" << 1;
        // While editing, a code that is not found still reaches the field as typed, but no event
        // is raised, since no record was loaded.
        QTest::newRow("no match keeps the typed text") << true << "zz"
                                                       << "zz" << 0;
        // In browse a miss must not put the dataset in edit, so the field keeps its old value.
        QTest::newRow("no match in browse writes nothing") << false << "zz"
                                                           << "VIEJO" << 0;
    }
    void vinculado() {
        QFETCH(bool, editando);
        QFETCH(QString, texto);
        QFETCH(QString, campo);
        QFETCH(int, eventosEsperados);
        // Table and data source are declared before the lookup, so they are destroyed after it and
        // the bound control never outlives its data.
        db::MemoryData tabla;
        tabla.fieldDefs = {{QStringLiteral("CODART"), db::FieldType::String, 18}};
        tabla.open();
        tabla.append();
        tabla.fieldByName(QStringLiteral("CODART")).setAsString(QStringLiteral("VIEJO"));
        // post() returns the table to browse, and only the rows marked as editing go back to edit.
        tabla.post();
        if (editando) tabla.edit();
        db::DataSource ds;
        ds.setDataSet(&tabla);
        auto l = lookup();
        l->setDataSource(&ds);
        l->setDataField(QStringLiteral("CODART"));
        // Binding loads the field's value into the edit, so the typed text below really replaces
        // something.
        QCOMPARE(l->text(), QStringLiteral("VIEJO"));
        l->setText(texto);
        l->ConfirmarValor();
        QCOMPARE(tabla.fieldByName(QStringLiteral("CODART")).asString(), campo);
        QCOMPARE(eventos.size(), eventosEsperados);
        QCOMPARE(avisos, QStringList());
    }

    // Entering and leaving with the keyboard, an empty edit, the labels and completion while typing.
    void foco() {
        QWidget form;
        auto* capa = new QVBoxLayout(&form);
        auto* etiqueta = new QLabel(QStringLiteral("Artículo"));
        auto l = lookup();
        auto* otro = new QLineEdit;
        capa->addWidget(etiqueta);
        // The layout gives the lookup to the form as a child, although the unique_ptr still owns
        // it. As the pointer is declared after the form, the lookup is destroyed first and leaves
        // the form's children before they are deleted.
        capa->addWidget(l.get());
        capa->addWidget(otro);
        l->setEtiqueta1(etiqueta);
        l->setEtiqueta(true);
        // Saved before the label is ever highlighted, to check that leaving the edit brings the
        // same colour back.
        const QColor antes = etiqueta->palette().color(QPalette::WindowText);
        // Chosen before the form is shown. Otherwise the lookup, first in the tab order, would get
        // the focus and have highlighted its label already.
        otro->setFocus();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), otro);

        l->setFocus(Qt::TabFocusReason);
        QCOMPARE(etiqueta->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(etiqueta->font().bold());
        otro->setFocus(Qt::TabFocusReason);
        QCOMPARE(etiqueta->palette().color(QPalette::WindowText), antes);
        QCOMPARE(eventos, QStringList()); // an empty edit is not searched

        l->AutoScan = true;
        l->setFocus(Qt::TabFocusReason);
        // Completion adds the rest of the found code as selected text and leaves the typed letters
        // alone, so "ar" with ART becomes "arT" with only the T selected.
        QTest::keyClicks(l.get(), QStringLiteral("ar"));
        QCOMPARE(l->text(), QStringLiteral("arT"));
        QCOMPARE(l->selectedText(), QStringLiteral("T"));
        QCOMPARE(eventos, QStringList()); // completion confirms nothing
        // Leaving is what confirms: the text takes the stored form ART and the event is raised for
        // the first time.
        QTest::keyClick(l.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), otro);
        QCOMPARE(l->text(), QStringLiteral("ART"));
        QCOMPARE(eventos, QStringList{QStringLiteral("1")});

        // The text is still ART and nothing is typed, yet leaving again searches again, so the
        // second event is expected.
        l->setFocus(Qt::TabFocusReason);
        l->AutoScan = false;
        QTest::keyClick(l.get(), Qt::Key_Return); // Enter moves on like Tab
        QCOMPARE(QApplication::focusWidget(), otro);
        QCOMPARE(eventos.size(), 2);
        QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
        form.grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/kxlookup.png"));
    }

    // F2 and the button open the search window; choosing a row raises the event once.
    void ventana_data() {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("soloLectura");
        QTest::addColumn<bool>("conectada");
        QTest::addColumn<bool>("abre");
        // In the rows for F2 and the button, the window opens only with a connection and an edit
        // that can be written to. F4 and F5 open it in other search modes and are cancelled.
        QTest::newRow("F2") << "F2" << false << true << true;
        QTest::newRow("button") << "boton" << false << true << true;
        QTest::newRow("F2 read-only") << "F2" << true << true << false;
        QTest::newRow("button read-only") << "boton" << true << true << false;
        QTest::newRow("F2 without connection") << "F2" << false << false << false;
        QTest::newRow("F4 searches by name, cancelled") << "F4" << false << true << true;
        QTest::newRow("F5 scans, cancelled") << "F5" << false << true << true;
    }
    void ventana() {
        QFETCH(QString, como);
        QFETCH(bool, soloLectura);
        QFETCH(bool, conectada);
        QFETCH(bool, abre);
        QWidget form;
        auto* capa = new QVBoxLayout(&form);
        auto l = lookup();
        capa->addWidget(l.get());
        capa->addWidget(new QLineEdit);
        db::IBDatabase sinConexion;
        if (!conectada) l->setDataBase(&sinConexion);
        QObject* remitente = nullptr;
        l->OnButtonClick = [&remitente](QObject* s) { remitente = s; };
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        l->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(l.get(), QStringLiteral("AR"));
        // Only after typing, because a read-only edit ignores the keys and would stay empty.
        l->setReadOnly(soloLectura);

        // The window's mode for each way of opening: 1 for F4, 2 for F5 and 0 for F2 and the
        // button. Only in mode 0 does the test go on to choose a row.
        const int tipoEsperado = como == u"F4" ? 1 : como == u"F5" ? 2 : 0;
        const bool elige = abre && tipoEsperado == 0;
        bool abierta = false;
        int tipo = -1;
        QString caja;
        // Prepared before the key or click, since that call does not return until the window
        // closes. In rows that open nothing it receives no window and leaves abierta false.
        alAbrirModal([&](QWidget* w) {
            auto* scan = qobject_cast<TkxScan*>(w);
            if (!scan) return;
            abierta = true;
            tipo = scan->TipoOrdenacionActual();
            caja = scan->wwIncrementalSearchScan->text();
            if (tipo != 0) {
                scan->BitBtnCancelar->click();
                return;
            }
            // Moves the window's query to article 3 and accepts it. If the row is missing, QVERIFY
            // leaves the lambda and alAbrirModal closes the window, so the test does not hang.
            QVERIFY(scan->kxQueryScan->locate(QStringLiteral("CODIGO"), QStringLiteral("ART2")));
            scan->grab().save(QStringLiteral(BRISVANE_SHOTS_DIR "/kxscan_desde_lookup.png"));
            scan->BitBtnAceptar->click();
        });
        if (como == u"boton")
            l->Boton()->click();
        else
            QTest::keyClick(l.get(), como == u"F2" ? Qt::Key_F2 : como == u"F4" ? Qt::Key_F4 : Qt::Key_F5);
        // Lets the pending timer fire in the rows without a window, while the variables it refers
        // to still exist.
        QCoreApplication::processEvents();
        QCOMPARE(abierta, abre);
        if (abre) {
            QCOMPARE(tipo, tipoEsperado);
            // The search box starts with the text typed in the edit.
            QCOMPARE(caja, QStringLiteral("AR"));
        }
        // The click handler runs even when the edit is read-only and no window opens. The sender
        // it gets is the inner button, not the lookup.
        if (como == u"boton") QCOMPARE(remitente, l->Boton());
        QCOMPARE(eventos, elige ? QStringList{QStringLiteral("3")} : QStringList());
        // Cancelling, or never opening, leaves the typed text as it was.
        QCOMPARE(l->text(), elige ? QStringLiteral("ART2") : QStringLiteral("AR"));
        if (!elige) return;
        // Closing the modal window does not guarantee that the form is active again, and the focus
        // check needs it active.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(l->hasFocus());
        QTest::keyClick(l.get(), Qt::Key_Tab);
        QCOMPARE(eventos.size(), 1); // leaving after the window searches nothing more
        QCOMPARE(avisos, QStringList());
    }

    // Esc goes on to the parent: in a dialog it works the dialog's cancel.
    void escapeAlPadre() {
        QDialog dialogo;
        auto* capa = new QVBoxLayout(&dialogo);
        auto l = lookup();
        capa->addWidget(l.get());
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        l->setFocus();
        QTest::keyClick(l.get(), Qt::Key_Escape);
        // Retries while events are processed, so the dialog may close a little after the key.
        QTRY_VERIFY(!dialogo.isVisible());
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
    }

    // The lookup as the in-place editor of a grid cell, as a form control or built per edit.
    void enRejilla_data() {
        // In the first case the grid borrows a lookup that the test owns; in the second it asks a
        // factory for a new one. Both get the same set-up from preparar.
        QTest::addColumn<bool>("control");
        QTest::newRow("form control") << true;
        QTest::newRow("editor factory") << false;
    }
    void enRejilla() {
        QFETCH(bool, control);
        db::MemoryData lineas;
        lineas.fieldDefs = {{QStringLiteral("LINEA"), db::FieldType::Integer, 0},
                            {QStringLiteral("NOMBRELOTE"), db::FieldType::String, 18}};
        lineas.open();
        lineas.append();
        lineas.fieldByName(QStringLiteral("LINEA")).setAsInteger(1);
        // Posted, so the edit in the cell starts from a table in browse.
        lineas.post();
        db::DataSource ds;
        ds.setDataSet(&lineas);
        TkxDBGrid grid;
        grid.GuardarColumnas = false;
        grid.setOptions(ui::GridOption::Editing | ui::GridOption::Titles | ui::GridOption::EnterToTab);
        grid.setDataSource(&ds);
        // Each entry is field, width and title separated by tabs. Their order sets the column
        // numbers used below.
        grid.setSelected({QStringLiteral("LINEA\t5\tLínea"), QStringLiteral("NOMBRELOTE\t18\tLote")});
        auto preparar = [this, &ds](TkxDBEditLookup* l) {
            l->setDataBase(&conn->db);
            l->setSQL(kSql);
            l->setDataSource(&ds);
            l->setDataField(QStringLiteral("NOMBRELOTE"));
            // The handler comes from here and not from lookup(), because these controls are built
            // without that function.
            l->OnConfirmarCambios = [this](TkxDBEditLookup* s) {
                eventos << s->DataSetResultado()->fieldByName(QStringLiteral("IDARTICULOS")).asString();
            };
        };
        // Exists in both rows but is given to the grid only as a form control. Being declared
        // after the grid, it is destroyed before it.
        TkxDBEditLookup propio;
        if (control) {
            preparar(&propio);
            grid.setColumnControl(QStringLiteral("NOMBRELOTE"), &propio);
        } else {
            grid.setColumnEditor(QStringLiteral("NOMBRELOTE"), [&](QWidget* parent, db::Field&) -> QWidget* {
                auto* l = new TkxDBEditLookup(parent);
                preparar(l);
                return l;
            });
        }
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        // Columns count from zero, so 1 is NOMBRELOTE, the one with the lookup.
        grid.setSelectedIndex(1);
        grid.startEdit();
        // The focus tells which widget is editing the cell, and this works the same for the
        // borrowed lookup and for one from the factory.
        auto* editor = qobject_cast<TkxDBEditLookup*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("art1"));
        // Enter confirms the code, loads article 2 and writes its stored form ART1 to the field.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(lineas.fieldByName(QStringLiteral("NOMBRELOTE")).asString(), QStringLiteral("ART1"));
        QCOMPARE(eventos, QStringList{QStringLiteral("2")});
        QCOMPARE(avisos, QStringList());

        // F2 from the cell: the row chosen in the window reaches the field.
        grid.setFocus();
        // The edit is started anew and the editor looked up again, because the earlier pointer may
        // belong to an editor that is gone.
        grid.startEdit();
        editor = qobject_cast<TkxDBEditLookup*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("ART"));
        bool abierta = false;
        alAbrirModal([&](QWidget* w) {
            auto* scan = qobject_cast<TkxScan*>(w);
            if (!scan) return;
            abierta = true;
            QVERIFY(scan->kxQueryScan->locate(QStringLiteral("CODIGO"), QStringLiteral("ART2")));
            scan->BitBtnAceptar->click();
        });
        QTest::keyClick(editor, Qt::Key_F2);
        // Checked at once: the key returns only after the window has closed, so the flag is
        // already set.
        QVERIFY(abierta);
        QCoreApplication::processEvents();
        QCOMPARE(avisos, QStringList());
        if (!control) return; // an editor the grid made itself is gone with the focus
        QCOMPARE(lineas.fieldByName(QStringLiteral("NOMBRELOTE")).asString(), QStringLiteral("ART2"));
        // One event for the typed code and one for the row chosen in the window, with no extra one
        // from the change of focus.
        QCOMPARE(eventos, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    }
};

// Supplies main() with the QApplication that the controls and the modal windows need.
QTEST_MAIN(TestKxLookup)
#include "tst_kxlookup.moc"
