// Warehouse documents on the main module: defaults, numbering, the stock check of
// outgoing lines, lot lines and what each step leaves committed for other users.
#include "TestDb.h"
#include "app/Principal.h"
#include "comun/Parametros.h"
#include "fb/Error.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kx/data/kxAvisos.h"
#include "schema/PartesAlmacen.h"

#include <QtTest>
#include <memory>

namespace {
// Set as the default locale in initTestCase. The expected stock message writes figures with a
// decimal comma, such as 10,5, so the "decimals" row depends on it.
const QLocale es(QLocale::Spanish, QLocale::Spain);

// Company 1 works with two units, company 2 with one. Article 1 keeps one unit and is
// sold by boxes of 12; article 2 keeps two units; article 3 tracks no stock; article 4
// has no stock row and no box size. Note 1 has line 1, the newest delivery-note line;
// note 2 has none yet.
const char* const datos = R"(
INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo');
INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, DOBLESTOCK) VALUES (1, 1, 'Embutidos', 1);
INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, DOBLESTOCK) VALUES (2, 1, 'Distribución', 0);
INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS, EMPRESA) VALUES (1, 'CEN', 'Central', 1, 1);
INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (1, 'A', 'General', 1);
INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (2, 'MER', 'Mermas', 1);
INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (3, 'A', 'General', 2);
INSERT INTO TABLAIVA (IDTABLAIVA, CODIGO, NOMBRE, PORCENTAJEIVA) VALUES (1, 'G21', 'General', 21);
INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'C1', 'Casa Curro', 1);
INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, UNIDADESCAJA, TIPOIVA)
VALUES (1, 'JAM', 'Jamón', 1, 0, 1, 12, 1);
INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, TIPOIVA)
VALUES (2, 'PAL', 'Paleta', 1, 1, 1, 1);
INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, TIPOIVA)
VALUES (3, 'POR', 'Portes', 1, 0, 0, 1);
INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, AFECTASTOCK, TIPOIVA)
VALUES (4, 'LOM', 'Lomo', 1, 0, 1, 1);
INSERT INTO ARTICULOSALMACEN (ARTICULOCARACTERISTICA, ALMACEN) VALUES (1, 1);
INSERT INTO ARTICULOSALMACEN (ARTICULOCARACTERISTICA, ALMACEN) VALUES (2, 1);
INSERT INTO ARTICULOSALMACEN (ARTICULOCARACTERISTICA, ALMACEN, STOCKASIGNADO1) VALUES (3, 1, 5);
INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO) VALUES (1, 'L-01', 1);
INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO) VALUES (2, 'L-02', 1);
INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, FECHAALBARAN, CLIENTE, ALMACEN)
VALUES (1, 1, 1, '2025-03-01', 1, 1);
INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, FECHAALBARAN, CLIENTE, ALMACEN)
VALUES (2, 1, 1, '2025-03-02', 1, 1);
INSERT INTO LINEASALBARANVENTA (ALBARANVENTA, ARTICULO, ALMACEN, CANTIDADSTOCK1, TIPOIVA)
VALUES (1, 1, 1, 2, 1);
)";

// Text of a refused outgoing line. The places take the stock, the reserved part and the
// difference, such as 10, 4 and 6. Tests compare it whole, so the runs of spaces and the line ends
// in the order \n\r count too.
const QString sinStock =
    QStringLiteral("    No existe Stock suficiente. Stock Almacen  =  %1\n\r"
                   "                                       Stock Reservado  =  %2\n\r"
                   "                                                                -------------- \n\r"
                   "                                              Stock Total  =  %3");
} // namespace

// Every test runs on a new database and a new main module, both made in init. The tests drive the
// module's datasets as a form would, then check two sides: what the dataset shows, and what a
// separate attachment can read, which tells whether the step was committed. Notices are caught in
// mensajes, so a silent refusal and one with a message can be told apart.
class TestPartesAlmacen : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::suiteSchema()};
    // Database of the running test. The module and the separate attachments of committed and
    // ejecutar all open this same path.
    QString path;
    // Made in init and destroyed in cleanup, so no dataset state passes from one test, or one data
    // row, to the next.
    std::unique_ptr<TFormPrincipal> p;
    // Notices raised since init, in order. An empty list after a fb::Abort means that the step was
    // refused without a word.
    QStringList mensajes;

    // What another user sees: a second attachment reading committed data.
    QVariant committed(const QString& sql) { return TestDb::committed(path, sql); }
    // Changes data from outside the module's transaction, as another user would. The closing
    // semicolon is added here, so sql is a single statement without one.
    void ejecutar(const QString& sql) {
        fb::Attachment att = TestDb::connect(path);
        fb::runScript(att, sql + u';');
    }
    // Field of the header's current record. It reads and writes the live dataset, so setting a
    // value also runs what the module does on that change, such as numbering when the series is
    // set.
    db::Field& cab(const char* n) {
        return p->PartesAlmacen.tPartesAlmacen->fieldByName(QString::fromLatin1(n));
    }
    db::Field& lin(const char* n) {
        return p->PartesAlmacen.tLineasPartesAlmacen->fieldByName(QString::fromLatin1(n));
    }
    db::Field& lot(const char* n) {
        return p->PartesAlmacen.tLotesLineaParteAlmacen->fieldByName(QString::fromLatin1(n));
    }

    // Stores a header and leaves it open on that record, which new lines need for their defaults.
    // Opening for id 0 gives an empty dataset to append to. Setting the series draws the number,
    // and the post commits, so the returned id can be used from other attachments.
    int nuevoParte(const QString& tipo) {
        TkxIBDataSet* t = p->PartesAlmacen.tPartesAlmacen;
        t->close();
        t->paramByName(QStringLiteral("IdParteAlmacen")).setAsInteger(0);
        t->open();
        t->append();
        cab("TIPOMOVIMIENTO").setAsString(tipo);
        cab("SERIEDOCUMENTO").setAsInteger(1);
        cab("REFERENCIAPARTE").setAsString(QStringLiteral("REF-7"));
        t->post();
        return cab("IDPARTEALMACEN").asInteger();
    }
    // Closes first so that the new parameter takes effect and the rows are read again from the
    // database. Afterwards the dataset stands on the document's first line.
    void abrirLineas(int parte) {
        p->PartesAlmacen.tLineasPartesAlmacen->close();
        p->PartesAlmacen.tLineasPartesAlmacen->paramByName(QStringLiteral("IDPARTEALMACEN"))
            .setAsInteger(parte);
        p->PartesAlmacen.tLineasPartesAlmacen->open();
    }
    // Adds a line through the module, with its checks and its commit. An outgoing document needs
    // enough stock for it, or an article that the check leaves alone; otherwise the post throws
    // fb::Abort.
    void nuevaLinea(int parte, int articulo, double c1, double c2 = 0) {
        abrirLineas(parte);
        p->PartesAlmacen.tLineasPartesAlmacen->append();
        lin("ARTICULO").setAsInteger(articulo);
        lin("CANTIDADSTOCK1").setAsFloat(c1);
        lin("CANTIDADSTOCK2").setAsFloat(c2);
        p->PartesAlmacen.tLineasPartesAlmacen->post();
    }
    // A line of the document in edit state: one stored with cantidad when guardada, a new one otherwise.
    TkxIBDataSet* lineaEnEdicion(int parte, int articulo, bool guardada, double cantidad) {
        TkxIBDataSet* t = p->PartesAlmacen.tLineasPartesAlmacen;
        // The stored line goes through the same post and stock check as any other, so cantidad
        // must be acceptable for the type of document.
        if (guardada) nuevaLinea(parte, articulo, cantidad);
        abrirLineas(parte);
        if (guardada) {
            // Edits the line the dataset opened on. That is the one just stored, provided the
            // document had no lines before.
            t->edit();
        } else {
            t->append();
            lin("ARTICULO").setAsInteger(articulo);
            lin("CANTIDADSTOCK1").setAsFloat(cantidad);
        }
        return t;
    }
    // Counts through the second attachment, so a line posted but not committed would not be
    // counted.
    int lineasGuardadas(int parte) {
        return committed(QStringLiteral("SELECT COUNT(*) FROM LINEASPARTEALMACEN WHERE PARTEALMACEN = %1")
                             .arg(parte))
            .toInt();
    }

private slots:
    // Runs once, before the first test.
    void initTestCase() { QLocale::setDefault(es); }

    void init() {
        path = suite.fresh();
        {
            // The block closes this attachment before the module opens its own on the same file.
            fb::Attachment att = TestDb::connect(path);
            fb::runScript(att, QString::fromUtf8(datos));
        }
        mensajes.clear();
        // Takes the place of the normal notice handler. The lambda holds this object, so cleanup
        // has to put the handler back.
        kxAvisos().mensaje = [this](const QString& t) { mensajes << t; };
        // These globals are set before the module exists. They come back as defaults of new
        // records: company 1, warehouse 1 and user 3 are what cabeceraNuevaYNumero expects in
        // EMPRESA, ALMACEN and USUARIOALTA.
        Parametros.IdEmpresa = 1;
        Parametros.IdAlmacen = 1;
        Parametros.IdUsuario = 3;
        p = std::make_unique<TFormPrincipal>();
        // Name and connection parameters have to be in place before open, and the database must be
        // open before its transaction starts.
        p->IBDBRISVANE->databaseName = path;
        p->IBDBRISVANE->params =
            QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
        p->IBDBRISVANE->open();
        p->IBTBRISVANE->startTransaction();
    }

    // Qt Test calls this after every test and data row, failed ones included. The module goes
    // first, so a notice raised while it is being destroyed still reaches mensajes.
    void cleanup() {
        p.reset();
        kxRestaurarAvisos();
    }

    void cabeceraNuevaYNumero() {
        // The lot being closed tells the warehouse's code and name.
        auto* cierres = new TkxIBQuery(p.get());
        cierres->setDatabase(p->IBDBRISVANE);
        cierres->setSQL(
            QStringLiteral("SELECT CODIGO AS CODIGOALMACEN, NOMBRE AS NOMBREALMACEN FROM ALMACENES"));
        cierres->open();
        // Has to be assigned before the append, since the code and name of the warehouse are
        // expected on the new header straight after it.
        p->PartesAlmacen.tCierresLotes = cierres;
        TkxIBDataSet* t = p->PartesAlmacen.tPartesAlmacen;
        t->paramByName(QStringLiteral("IdParteAlmacen")).setAsInteger(0);
        t->open();
        t->append();
        QCOMPARE(cab("CODIGOALMACEN").asString(), QStringLiteral("CEN"));
        QCOMPARE(cab("NOMBREALMACEN").asString(), QStringLiteral("Central"));
        QCOMPARE(cab("USUARIOALTA").asInteger(), 3);
        QCOMPARE(cab("EMPRESA").asInteger(), 1);
        QCOMPARE(cab("ALMACEN").asInteger(), 1);
        QCOMPARE(cab("FECHAPARTE").asDateTime().date(), QDate::currentDate());
        // Appending alone draws no number; that waits for the series.
        QVERIFY(cab("NUMERO").isNull());
        cab("TIPOMOVIMIENTO").setAsString(QStringLiteral("S"));

        // Every change reserves a number at once; the second one is the document's.
        cab("SERIEDOCUMENTO").setAsInteger(1);
        QCOMPARE(cab("NUMERO").asInteger(), 1);
        cab("SERIEDOCUMENTO").setAsInteger(1);
        QCOMPARE(cab("NUMERO").asInteger(), 2);
        // The counter is already committed at 2 while the header is still being typed, and the
        // next check finds no stored header. A number drawn for a document that is then given up
        // is therefore used up.
        QCOMPARE(committed(QStringLiteral("SELECT ULTIMONUMERO FROM CONTADORESPARTEALMACEN "
                                          "WHERE EMPRESA = 1 AND SERIEDOCUMENTO = 1"))
                     .toInt(),
                 2);
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) FROM PARTEALMACEN")).toInt(), 0);

        // A series of another company has no number: the last one stays, silently.
        cab("SERIEDOCUMENTO").setAsInteger(3);
        QCOMPARE(cab("NUMERO").asInteger(), 2);
        // Series 2 has a counter of its own, so its first number is 1 even though series 1 has
        // already reached 2.
        cab("SERIEDOCUMENTO").setAsInteger(2);
        QCOMPARE(cab("NUMERO").asInteger(), 1);
        QVERIFY(mensajes.isEmpty());

        t->post();
        const int id = cab("IDPARTEALMACEN").asInteger();
        // The stored number is 1, from series 2, the last one chosen that could give a number.
        QCOMPARE(
            committed(QStringLiteral("SELECT NUMERO FROM PARTEALMACEN WHERE IDPARTEALMACEN = %1").arg(id))
                .toInt(),
            1);
        QCOMPARE(committed(
                     QStringLiteral("SELECT USUARIOALTA FROM PARTEALMACEN WHERE IDPARTEALMACEN = %1").arg(id))
                     .toInt(),
                 3);
        // The header's lines follow it when it opens.
        QVERIFY(p->PartesAlmacen.tLineasPartesAlmacen->active());
        // Article 3 tracks no stock, so this line posts on an outgoing document without preparing
        // any stock figures.
        nuevaLinea(id, 3, 1);
        t->close();
        t->paramByName(QStringLiteral("IdParteAlmacen")).setAsInteger(id);
        t->open();
        QCOMPARE(p->PartesAlmacen.tLineasPartesAlmacen->recordCount(), 1);
    }

    void numeroNoDisponible() {
        // The call itself fails: the message, and the header keeps its number and still posts.
        p->PartesAlmacen.sObtenerNumeroParteAlmacen->setStoredProcName(QStringLiteral("PRNOEXISTE"));
        TkxIBDataSet* t = p->PartesAlmacen.tPartesAlmacen;
        t->paramByName(QStringLiteral("IdParteAlmacen")).setAsInteger(0);
        t->open();
        t->append();
        cab("TIPOMOVIMIENTO").setAsString(QStringLiteral("E"));
        // Typed by hand before the series is set, so that there is a number to lose if the failed
        // call were to write one.
        cab("NUMERO").setAsInteger(40);
        cab("SERIEDOCUMENTO").setAsInteger(1);
        // A failing call gives one message, unlike a series of another company, which leaves the
        // number alone in silence.
        QCOMPARE(mensajes, QStringList{QStringLiteral("Error al buscar número de Parte ... ")});
        QCOMPARE(cab("NUMERO").asInteger(), 40);
        QCOMPARE(t->state(), db::DataSetState::Insert);
        t->post();
        QCOMPARE(committed(QStringLiteral("SELECT NUMERO FROM PARTEALMACEN")).toInt(), 40);
    }

    // A new line takes its type, reference, document and date from the open header, so the header
    // must be on the right record before the append.
    void lineaNueva() {
        const int id = nuevoParte(QStringLiteral("S"));
        abrirLineas(id);
        p->PartesAlmacen.tLineasPartesAlmacen->append();
        QCOMPARE(lin("Total").value(), QVariant(0.0));
        QCOMPARE(lin("TIPODIMENSIONARTICULO").asString(), QStringLiteral("A"));
        QCOMPARE(lin("TipoMovimiento").asString(), QStringLiteral("S"));
        QCOMPARE(lin("REFERENCIALINEAS").asString(), QStringLiteral("REF-7"));
        QCOMPARE(lin("PARTEALMACEN").asInteger(), id);
        QCOMPARE(lin("ALMACEN").asInteger(), 1);
        QCOMPARE(lin("FECHAPARTEALMACEN").asDateTime(), cab("FECHAPARTE").asDateTime());
        // The line number is still empty at this stage; the append gives none.
        QVERIFY(lin("NUMEROLINEA").isNull());
        lin("PRECIO").setAsFloat(2.5);
        lin("CANTIDADSTOCK1").setAsFloat(4);
        lin("GASTO").setAsFloat(1);
        // Price times quantity plus expense: 2.5 * 4 + 1 = 11. It is up to date before the post.
        QCOMPARE(lin("Total").asFloat(), 11.0);

        // Without an article the line vanishes without a word.
        QVERIFY_THROWS_EXCEPTION(fb::Abort, p->PartesAlmacen.tLineasPartesAlmacen->post());
        // The refused post also cancels the insert. The dataset goes back to browsing and the
        // typed values are gone, so a caller can't correct the line and post it again.
        QCOMPARE(p->PartesAlmacen.tLineasPartesAlmacen->state(), db::DataSetState::Browse);
        QVERIFY(p->PartesAlmacen.tLineasPartesAlmacen->isEmpty());
        QVERIFY(mensajes.isEmpty());
        QCOMPARE(lineasGuardadas(id), 0);
    }

    // Each row gives the stock and the reserved part of the article, the two quantities typed and
    // the message expected. What is free is actual minus asignado.
    void comprobacionStock_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("articulo");
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("asignado");
        QTest::addColumn<double>("c1");
        QTest::addColumn<double>("c2");
        QTest::addColumn<bool>("guardada");   // the quantity is typed on a stored line
        QTest::addColumn<QString>("mensaje"); // empty: the line posts
        // 10 in stock less 4 reserved leaves 6, so 7 is refused and exactly 6 goes through.
        const QString seis = sinStock.arg(QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("6"));
        QTest::newRow("S, 7 of 6") << "S" << 1 << 10.0 << 4.0 << 7.0 << 0.0 << false << seis;
        QTest::newRow("S, 6 of 6") << "S" << 1 << 10.0 << 4.0 << 6.0 << 0.0 << false << QString();
        QTest::newRow("SC, 7 of 6") << "SC" << 1 << 10.0 << 4.0 << 7.0 << 0.0 << false << seis;
        QTest::newRow("ST, 7 of 6, stored") << "ST" << 1 << 10.0 << 4.0 << 7.0 << 0.0 << true << seis;
        // Free stock is 1 - 4 = -3, yet a line of 0 posts: a line that takes nothing out is not
        // refused.
        QTest::newRow("S, 0 of -3") << "S" << 1 << 1.0 << 4.0 << 0.0 << 0.0 << false << QString();
        QTest::newRow("E ignores stock") << "E" << 1 << 1.0 << 4.0 << 7.0 << 0.0 << false << QString();
        QTest::newRow("EF ignores stock") << "EF" << 1 << 1.0 << 4.0 << 7.0 << 0.0 << false << QString();
        QTest::newRow("decimals") << "S" << 1 << 10.5 << 4.25 << 7.0 << 0.0 << false
                                  << sinStock.arg(QStringLiteral("10,5"), QStringLiteral("4,25"),
                                                  QStringLiteral("6,25"));
        // Two units: only the second counts, whatever the first says.
        QTest::newRow("double, 7 of 6") << "S" << 2 << 10.0 << 4.0 << 0.0 << 7.0 << false << seis;
        QTest::newRow("double, 7 of 6, stored") << "S" << 2 << 10.0 << 4.0 << 0.0 << 7.0 << true << seis;
        // Unit 1 has nothing in stock and the line asks for 500 of it. The line still posts,
        // because its 6 of unit 2 are just what is free there.
        QTest::newRow("double, 6 of 6, unit 1 short")
            << "S" << 2 << 10.0 << 4.0 << 500.0 << 6.0 << true << QString();
        // Free stock would be 0 - 5 = -5, but the article is marked as not affecting stock, so 7
        // goes through.
        QTest::newRow("no stock tracking") << "S" << 3 << 0.0 << 5.0 << 7.0 << 0.0 << false << QString();
        // The article has no row for the warehouse, so there is nothing to compare with and the
        // line is let through.
        QTest::newRow("no stock row") << "S" << 4 << 0.0 << 0.0 << 7.0 << 0.0 << false << QString();
    }
    void comprobacionStock() {
        QFETCH(QString, tipo);
        QFETCH(int, articulo);
        QFETCH(double, actual);
        QFETCH(double, asignado);
        QFETCH(double, c1);
        QFETCH(double, c2);
        QFETCH(bool, guardada);
        QFETCH(QString, mensaje);
        // Article 2 is the one with two units in the test data. The flag picks the column suffix:
        // for it the figures go to STOCKACTUAL2 and STOCKASIGNADO2, and the unit 1 columns become
        // 0. The plain %3 and %4 places format doubles in the C locale, so 10.5 stays valid SQL
        // under the Spanish default.
        const bool doble = articulo == 2;
        // Only the unit in use has the figures of the row; the other one would decide otherwise.
        ejecutar(QStringLiteral("UPDATE ARTICULOSALMACEN SET STOCKACTUAL%1 = %3, STOCKASIGNADO%1 = %4, "
                                "STOCKACTUAL%2 = 0, STOCKASIGNADO%2 = 0 WHERE ARTICULOCARACTERISTICA = %5")
                     .arg(doble ? 2 : 1)
                     .arg(doble ? 1 : 2)
                     .arg(actual)
                     .arg(asignado)
                     .arg(articulo));
        const int id = nuevoParte(tipo);
        // A stored line is first saved with 0, so it takes nothing from the stock and the figures
        // set above still hold when the real quantity is typed.
        TkxIBDataSet* t = lineaEnEdicion(id, articulo, guardada, 0);
        lin("CANTIDADSTOCK1").setAsFloat(c1);
        lin("CANTIDADSTOCK2").setAsFloat(c2);
        const QString guardado =
            QStringLiteral("SELECT SUM(CANTIDADSTOCK1 + CANTIDADSTOCK2) FROM LINEASPARTEALMACEN "
                           "WHERE PARTEALMACEN = %1")
                .arg(id);
        if (mensaje.isEmpty()) {
            t->post();
            QVERIFY(mensajes.isEmpty());
            QCOMPARE(committed(guardado).toDouble(), c1 + c2);
        } else {
            // A refusal throws fb::Abort after one message and cancels the edit. A new line
            // disappears, while a stored one stays with its old quantity of 0.
            QVERIFY_THROWS_EXCEPTION(fb::Abort, t->post());
            QCOMPARE(mensajes, QStringList{mensaje});
            QCOMPARE(t->state(), db::DataSetState::Browse);
            QCOMPARE(t->recordCount(), guardada ? 1 : 0);
            QCOMPARE(committed(guardado).toDouble(), 0.0);
        }
    }

    void lineaGuardadaYSuStock_data() {
        QTest::addColumn<bool>("cabecera"); // the document's header is open, as when closing a lot
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("reservado"); // reserved after the stored line took its 500
        QTest::addColumn<QString>("mensaje");  // empty: the line posts
        // 600 in the warehouse; the stored outgoing line took 500 of them, so the stock row
        // shows 100. Weighing the line's full 500 against those 100 would refuse an edit that
        // only writes its lots, so a stored line has its own 500 at hand, only what an edit adds
        // must be there, and the message shows the stock as the line finds it (600). Lot
        // assignment opens the lines without their header: the check still runs there, so a
        // raise beyond stock is refused whoever drives the lines.
        for (const bool cabecera : {true, false}) {
            const char* const c = cabecera ? "header open" : "no header";
            // Starts a row whose first column is already filled, so the rows below begin at
            // cambio. The label includes the header state, which keeps the names of both passes
            // distinct.
            const auto fila = [&](const char* caso) -> QTestData& {
                return QTest::addRow("%s, %s", c, caso) << cabecera;
            };
            fila("new line beyond stock")
                << "nueva" << 150.0 << 0.0
                << sinStock.arg(QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("100"));
            fila("new line within stock") << "nueva" << 100.0 << 0.0 << QString();
            // Free stock is now 100 - 150 = -50, but going from 500 down to 450 adds nothing, so
            // the line posts.
            fila("quantity lowered, stock reserved since") << "cantidad" << 450.0 << 150.0 << QString();
            // The quantity stays at 500 and adds nothing, so the later reservation does not block
            // writing the lots.
            fila("only the associated lots, stock reserved since") << "lotes" << 500.0 << 150.0 << QString();
            // 580 adds 80 to the stored 500, and the stock row still has 100.
            fila("quantity raised within the line's own stock") << "cantidad" << 580.0 << 0.0 << QString();
            // 650 adds 150 with 100 left. The message counts the line's own 500 back in: 100 + 500
            // = 600.
            fila("quantity raised beyond stock")
                << "cantidad" << 650.0 << 0.0
                << sinStock.arg(QStringLiteral("600"), QStringLiteral("0"), QStringLiteral("600"));
            // 520 adds 20, but 100 - 150 leaves nothing free. With the line's 500 counted back in,
            // the message shows 600 in stock, 150 reserved and 450 in total, less than the 520
            // asked for.
            fila("quantity raised beyond what reservations left")
                << "cantidad" << 520.0 << 150.0
                << sinStock.arg(QStringLiteral("600"), QStringLiteral("150"), QStringLiteral("450"));
        }
    }
    void lineaGuardadaYSuStock() {
        QFETCH(bool, cabecera);
        QFETCH(QString, cambio);
        QFETCH(double, cantidad);
        QFETCH(double, reservado);
        QFETCH(QString, mensaje);
        ejecutar(QStringLiteral("UPDATE ARTICULOSALMACEN SET STOCKACTUAL1 = 600, STOCKASIGNADO1 = 0 "
                                "WHERE ARTICULOCARACTERISTICA = 1"));
        const int id = nuevoParte(QStringLiteral("S"));
        nuevaLinea(id, 1, 500);
        // The reservation has to come after the line is stored. With 150 reserved from the start
        // only 450 of the 600 would be free, and the line of 500 would be refused.
        ejecutar(
            QStringLiteral("UPDATE ARTICULOSALMACEN SET STOCKASIGNADO1 = %1 WHERE ARTICULOCARACTERISTICA = 1")
                .arg(reservado));
        // Confirms the starting point of all the rows: storing the line took its 500 from the 600.
        QCOMPARE(committed(QStringLiteral("SELECT STOCKACTUAL1 FROM ARTICULOSALMACEN "
                                          "WHERE ARTICULOCARACTERISTICA = 1 AND ALMACEN = 1"))
                     .toDouble(),
                 100.0);
        // Closed before the lines are opened again, so in these rows the check has to work without
        // a header to look at.
        if (!cabecera) p->PartesAlmacen.tPartesAlmacen->close();
        abrirLineas(id);
        TkxIBDataSet* t = p->PartesAlmacen.tLineasPartesAlmacen;
        if (cambio == u"nueva") {
            t->append();
            lin("PARTEALMACEN").setAsInteger(id); // what the header gives when it is open
            lin("ALMACEN").setAsInteger(1);
            lin("ARTICULO").setAsInteger(1);
            lin("CANTIDADSTOCK1").setAsFloat(cantidad);
        } else {
            t->edit();
            // Writes the lots and leaves the quantity untouched, which is how assigning lots uses
            // a stored line.
            if (cambio == u"lotes")
                lin("LOTESASOCIADOS").setAsString(QStringLiteral("L-01 L-02"));
            else
                lin("CANTIDADSTOCK1").setAsFloat(cantidad);
        }
        const QString lineas =
            QStringLiteral(
                "SELECT COUNT(*), SUM(CANTIDADSTOCK1) FROM LINEASPARTEALMACEN WHERE PARTEALMACEN = %1")
                .arg(id);
        // A new line adds to the stored 500, while an edit replaces it: 100 more gives 600, an
        // edit to 450 gives 450.
        const double total = cambio == u"nueva" ? 500 + cantidad : cantidad;
        if (mensaje.isEmpty()) {
            QVERIFY_THROWS_NO_EXCEPTION(t->post());
            QVERIFY(mensajes.isEmpty());
            const QVariantList r = TestDb::committedRow(path, lineas);
            QCOMPARE(r[0].toInt(), cambio == u"nueva" ? 2 : 1);
            QCOMPARE(r[1].toDouble(), total);
            if (cambio == u"lotes")
                QCOMPARE(
                    committed(QStringLiteral("SELECT LOTESASOCIADOS FROM LINEASPARTEALMACEN")).toString(),
                    QStringLiteral("L-01 L-02"));
        } else {
            // After a refusal the database still has the one line with its 500, whether the change
            // was a new line or an edit.
            QVERIFY_THROWS_EXCEPTION(fb::Abort, t->post());
            QCOMPARE(mensajes, QStringList{mensaje});
            const QVariantList r = TestDb::committedRow(path, lineas);
            QCOMPARE(r[0].toInt(), 1);
            QCOMPARE(r[1].toDouble(), 500.0);
        }
    }

    void unidadesPorCaja_data() {
        QTest::addColumn<int>("articulo");
        QTest::addColumn<bool>("guardada");
        QTest::addColumn<double>("unidades");
        QTest::addColumn<double>("cantidad");
        // 3 boxes of 12 make 36, which replaces the 5 stored before.
        QTest::newRow("12 a box") << 1 << true << 3.0 << 36.0;
        // Without a box size the 3 typed does not stay: both the units and the quantity end at 0,
        // so the stored 5 is lost as well.
        QTest::newRow("no box size") << 4 << true << 0.0 << 0.0;
        // On a line not yet stored the units don't touch the quantity, which keeps its 5.
        QTest::newRow("new line left alone") << 1 << false << 3.0 << 5.0;
    }
    void unidadesPorCaja() {
        QFETCH(int, articulo);
        QFETCH(bool, guardada);
        QFETCH(double, unidades);
        QFETCH(double, cantidad);
        // An incoming document, so the stock check can't refuse the 36 units.
        const int id = nuevoParte(QStringLiteral("E"));
        TkxIBDataSet* t = lineaEnEdicion(id, articulo, guardada, 5);
        // The conversion happens on this assignment, before any post, so the two checks that
        // follow read the edited record.
        lin("UNIDADES").setAsFloat(3);
        QCOMPARE(lin("UNIDADES").asFloat(), unidades);
        QCOMPARE(lin("CANTIDADSTOCK1").asFloat(), cantidad);
        t->post();
        QCOMPARE(committed(QStringLiteral("SELECT CANTIDADSTOCK1 FROM LINEASPARTEALMACEN")).toDouble(),
                 cantidad);
        QCOMPARE(committed(QStringLiteral("SELECT UNIDADES FROM LINEASPARTEALMACEN")).toDouble(), unidades);
    }

    void articuloDeLineaGuardada() {
        const int id = nuevoParte(QStringLiteral("E"));
        nuevaLinea(id, 1, 5);
        QVERIFY(mensajes.isEmpty()); // choosing the article of a new line is free
        abrirLineas(id);
        TkxIBDataSet* t = p->PartesAlmacen.tLineasPartesAlmacen;
        t->edit();
        // A second pending change, there to show that the refusal drops the whole edit and not
        // just the article.
        lin("OBSERVACIONES").setAsString(QStringLiteral("cambiada"));
        lin("ARTICULO").setAsInteger(2);
        QCOMPARE(mensajes,
                 QStringList{QStringLiteral("No puede cambiar el Artículo de una línea dada de alta ...")});
        // The edit is cancelled on the spot, without waiting for a post. Code that sets more
        // fields after the article would find the dataset no longer in edit state.
        QCOMPARE(t->state(), db::DataSetState::Browse);
        QCOMPARE(lin("ARTICULO").asInteger(), 1);
        QVERIFY(lin("OBSERVACIONES").isNull());
        QCOMPARE(committed(QStringLiteral("SELECT ARTICULO FROM LINEASPARTEALMACEN")).toInt(), 1);
    }

    // Lot lines refuse a missing lot and a lot already on the same line, both without a message
    // and with the insert cancelled. Each successful post commits.
    void loteRepetidoEnLinea() {
        const int id = nuevoParte(QStringLiteral("E"));
        nuevaLinea(id, 1, 5);
        abrirLineas(id);
        const int linea = lin("IDLINEASPARTEALMACEN").asInteger();
        TkxIBDataSet* t = p->PartesAlmacen.tLotesLineaParteAlmacen;
        t->paramByName(QStringLiteral("IDLINEAPARTEALMACEN")).setAsInteger(linea);
        t->open();
        const QString cuenta =
            QStringLiteral("SELECT COUNT(*) FROM LOTESLINEAPARTEALMACEN WHERE LINEAPARTEALMACEN = %1")
                .arg(linea);

        t->append();
        QCOMPARE(lot("CANTIDADPEDIDASTOCK1").value(), QVariant(0.0));
        QCOMPARE(lot("CANTIDADPEDIDASTOCK2").value(), QVariant(0.0));
        // The tests give the line's id by hand on every new lot line.
        lot("LINEAPARTEALMACEN").setAsInteger(linea);
        QVERIFY_THROWS_EXCEPTION(fb::Abort, t->post()); // no lot yet
        QVERIFY(t->isEmpty());

        t->append();
        lot("LOTE").setAsInteger(1);
        lot("LINEAPARTEALMACEN").setAsInteger(linea);
        lot("CANTIDADPEDIDASTOCK1").setAsFloat(5);
        t->post();
        QCOMPARE(lot("NOMBRELOTE").asString(), QStringLiteral("L-01")); // read back after the post
        QCOMPARE(committed(cuenta).toInt(), 1);

        // Lot 1 is already on this line, so the second one is refused even with another quantity,
        // and the first stays as it was.
        t->append();
        lot("LOTE").setAsInteger(1);
        lot("LINEAPARTEALMACEN").setAsInteger(linea);
        lot("CANTIDADPEDIDASTOCK1").setAsFloat(2);
        QVERIFY_THROWS_EXCEPTION(fb::Abort, t->post());
        QCOMPARE(t->recordCount(), 1);
        QVERIFY(mensajes.isEmpty());

        // Editing the stored lot line must not count as repeating its own lot; going from 5 to 8
        // posts.
        t->first();
        t->edit();
        lot("CANTIDADPEDIDASTOCK1").setAsFloat(8);
        t->post();
        QCOMPARE(
            committed(QStringLiteral("SELECT CANTIDADPEDIDASTOCK1 FROM LOTESLINEAPARTEALMACEN")).toDouble(),
            8.0);

        // Another lot on the same line is accepted. No quantity is typed, so it keeps the default
        // of 0.
        t->append();
        lot("LOTE").setAsInteger(2);
        lot("LINEAPARTEALMACEN").setAsInteger(linea);
        t->post();
        QCOMPARE(committed(cuenta).toInt(), 2);
    }

    void movimientoDeLaLinea() {
        const int id = nuevoParte(QStringLiteral("E"));
        nuevaLinea(id, 1, 5);
        abrirLineas(id);
        // Storing the line has given it a warehouse movement, and reopening the lines makes its id
        // readable here.
        const int mov = lin("MOVIMIENTOALMACEN").asInteger();
        QVERIFY(mov > 0);
        TkxIBDataSet* t = p->PartesAlmacen.tMovimientosAlmacen;
        t->paramByName(QStringLiteral("ParIdMovimiento")).setAsInteger(mov);
        t->open();
        t->edit();
        t->fieldByName(QStringLiteral("LOTE")).setAsInteger(1);
        t->post();
        const QString lote =
            QStringLiteral("SELECT LOTE FROM MOVIMIENTOSALMACEN WHERE IDMOVIMIENTOSALMACEN = %1").arg(mov);
        // The movement never commits by itself; the next commit of anyone else carries it.
        QVERIFY(committed(lote).isNull());
        // Any committing post would do; article 3 tracks no stock, so the line brings no stock
        // figures into play.
        nuevaLinea(id, 3, 1);
        QCOMPARE(committed(lote).toInt(), 1);
    }

    // Deleting a document line commits at once, unlike deleting a delivery-note line. It also
    // marks both the lines and their header as modified.
    void borrarLinea() {
        const int id = nuevoParte(QStringLiteral("E"));
        nuevaLinea(id, 1, 5);
        abrirLineas(id);
        p->PartesAlmacen.tLineasPartesAlmacen->remove();
        QCOMPARE(lineasGuardadas(id), 0);
        QVERIFY(p->PartesAlmacen.tLineasPartesAlmacen->GetEstadoModificado());
        QVERIFY(p->PartesAlmacen.tPartesAlmacen->GetEstadoModificado());
    }

    void lineasDeAlbaran() {
        TkxIBDataSet* t = p->PartesAlmacen.tLineasAlbaranVenta;
        t->paramByName(QStringLiteral("ParIdAlbaranVenta")).setAsInteger(1);
        t->open();
        QVERIFY(t->locate(QStringLiteral("IDLINEASALBARANVENTA"), 1));
        QCOMPARE(t->fieldByName(QStringLiteral("IDARTICULO")).asInteger(), 1);
        t->edit();
        t->fieldByName(QStringLiteral("CANTIDADSTOCK1")).setAsFloat(3);
        t->post();
        // Needs no WHERE, because the test data has a single delivery-note line. Once that line is
        // gone there is no row, and the value reads as null.
        const QString cantidad = QStringLiteral("SELECT CANTIDADSTOCK1 FROM LINEASALBARANVENTA");
        QCOMPARE(committed(cantidad).toDouble(), 3.0);
        // Deleting waits for the next commit.
        t->remove();
        QCOMPARE(committed(cantidad).toDouble(), 3.0);
        // Commits the pending delete and keeps the transaction going, so the module can carry on
        // with it.
        p->IBTBRISVANE->commitRetaining();
        QVERIFY(committed(cantidad).isNull());
    }

    void lineaDeAlbaranNueva_data() {
        QTest::addColumn<bool>("generadorAtrasado");
        QTest::newRow("generator in step") << false;
        // Rows written with ids of their own leave the generator behind: it hands out line 1 again.
        QTest::newRow("generator behind the stored lines") << true;
    }
    void lineaDeAlbaranNueva() {
        // Lines inserted through the dataset while another note's line is the newest one:
        // every later edit and delete must reach the line the record shows, and only it.
        QFETCH(bool, generadorAtrasado);
        if (generadorAtrasado) ejecutar(QStringLiteral("SET GENERATOR GENIDLINEASALBARANVENTA TO 0"));
        TkxIBDataSet* t = p->PartesAlmacen.tLineasAlbaranVenta;
        // The reference has to be written out as return type: a plain lambda would return by
        // value, and the setters would not reach the dataset's own field.
        const auto f = [t](const char* n) -> db::Field& { return t->fieldByName(QString::fromLatin1(n)); };
        t->paramByName(QStringLiteral("ParIdAlbaranVenta")).setAsInteger(2);
        t->open();
        // Returns the id the record shows after the post. The rest of the test uses it to check
        // that it is also the id in the database.
        const auto nueva = [&](double cantidad) {
            t->append();
            f("ALBARANVENTA").setAsInteger(2);
            f("ARTICULO").setAsInteger(1);
            f("ALMACEN").setAsInteger(1);
            f("TIPOIVA").setAsInteger(1);
            f("CANTIDADSTOCK1").setAsFloat(cantidad);
            t->post();
            return f("IDLINEASALBARANVENTA").asInteger();
        };
        const int primera = nueva(4);
        const int segunda = nueva(5);
        QVERIFY(primera != segunda);
        // Committed note and quantity of one line, or an empty list when no line has that id.
        const auto linea = [this](int idLinea) {
            return TestDb::committedRow(
                path, QStringLiteral("SELECT ALBARANVENTA, CANTIDADSTOCK1 FROM LINEASALBARANVENTA "
                                     "WHERE IDLINEASALBARANVENTA = %1")
                          .arg(idLinea));
        };
        QCOMPARE(linea(primera), (QVariantList{2, 4.0}));
        QCOMPARE(linea(segunda), (QVariantList{2, 5.0}));

        // Goes back from the second line to the first, so the edit has to follow the current
        // record and not the last id given out.
        QVERIFY(t->locate(QStringLiteral("IDLINEASALBARANVENTA"), primera));
        t->edit();
        f("CANTIDADSTOCK1").setAsFloat(6);
        t->post();
        QCOMPARE(linea(primera), (QVariantList{2, 6.0}));
        QCOMPARE(linea(segunda), (QVariantList{2, 5.0}));
        QCOMPARE(linea(1), (QVariantList{1, 2.0}));

        QVERIFY(t->locate(QStringLiteral("IDLINEASALBARANVENTA"), segunda));
        t->remove();
        p->IBTBRISVANE->commitRetaining();
        QVERIFY(linea(segunda).isEmpty());
        QCOMPARE(linea(primera), (QVariantList{2, 6.0}));
        QCOMPARE(linea(1), (QVariantList{1, 2.0}));
    }

    // Two units are in use when both the company and the article keep them. Either one alone gives
    // false, and so does an article that does not exist.
    void dobleStock_data() {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<int>("articulo");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("both double") << 1 << 2 << true;
        QTest::newRow("single article") << 1 << 1 << false;
        QTest::newRow("single company") << 2 << 2 << false;
        QTest::newRow("unknown article") << 1 << 999 << false;
    }
    void dobleStock() {
        QFETCH(int, empresa);
        QFETCH(int, articulo);
        QFETCH(bool, esperado);
        QCOMPARE(DobleStock(p->PartesAlmacen, empresa, articulo), esperado);
        // Calls a procedure that does not exist. The failure comes back as false and no exception
        // gets out, even in the row that gave true before.
        p->PartesAlmacen.sDobleStock->setStoredProcName(QStringLiteral("PRNOEXISTE"));
        QCOMPARE(DobleStock(p->PartesAlmacen, empresa, articulo), false);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class, for the program to link.
QTEST_MAIN(TestPartesAlmacen)
#include "tst_partesalmacen.moc"
