// The lot and packaging listings over a small company database with the module installed: their statements
// completed as the listing selection completes them, opened, laid out and written to a PDF, whose text
// (pdftotext -layout, one line per band) is what is checked. Each line is compared with its blanks
// collapsed, so the checks read the printed columns in their order without depending on their widths.
#include "ConexionPrueba.h"
#include "TestDb.h"
#include "comun/ConexionModulo.h"
#include "comun/Parametros.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "kx/data/kxIBQuery.h"
#include "report/EscritorPDF.h"
#include "report/PartirTexto.h"
#include "reports/ListadoEnvasados.h"
#include "reports/ListadoLotes.h"
#include "schema/ActualizacionBD.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);
const QLocale en(QLocale::English, QLocale::UnitedStates);
const QDateTime kMomento(QDate(2024, 5, 6), QTime(7, 8, 9));

// A logo with something to see in it: stretched or cropped, it shows in the page pictures.
QByteArray logotipo() {
    QImage img(240, 120, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 128));
    QPainter p(&img);
    p.setBrush(QColor(255, 200, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(10, 10, 100, 100));
    p.fillRect(QRect(130, 30, 100, 60), Qt::white);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Company 1 of group 1 prints. Company 2 shares the group (its rows must not double the lines); group 2
// with its article, warehouse and lot must not print at all. Per lot: number, article, kilos manufactured
// (KF), final waste kilos (KFM), manufacture date, closed flag. The warehouse stock is set where it would
// change the figures if it counted.
const QStringList kFixture = {
    "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo Brisa')",
    "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (2, 'Otro grupo')",
    "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE) VALUES (2, 1, 'Segunda empresa del grupo')",
    "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE) VALUES (3, 2, 'Empresa ajena')",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'CEN', 'Central', 1)",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (2, 'SEC', 'Secadero', 1)",
    "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (3, 'OTR', 'Ajeno', 2)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (1, 'ART-SIM', 'Paleta curada', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (2, 'ART-DOB', 'Lomo embuchado', 1, 1, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (3, 'ART-CER', 'Chorizo sin kilos', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (4, 'ART-DOS', 'Salchichón extra', 1, 0, 1)",
    "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
    "VALUES (5, 'AJ-001', 'Artículo ajeno', 2, 0, 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (1, 'L-CERR', 1, 100, 4, '2024-03-10', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (2, 'L-ABIE', 1, 250, 0, '2024-03-12', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (3, 'L-SINF', 1, 50, 10, NULL, 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (4, 'D-CERR', 2, 100, 4, '2024-02-01', 1)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (5, 'D-ABIE', 2, 300, 0, '2024-02-05', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (6, 'D-MIL', 2, 1234.5, 234.5, '2024-02-07', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (7, 'Z-1', 3, 0, 0, '2024-01-15', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (8, 'W-DOS', 4, 80, 20, '2024-04-01', 0)",
    "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, FECHAFABRICACION, "
    "LOTECERRADOSN) VALUES (9, 'X-1', 5, 10, 1, '2024-01-01', 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (1, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (2, 1, 30, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (3, 2, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (4, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (5, 1, 7, 50)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (6, 2, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (7, 1, 0, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (8, 1, 12, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (8, 2, 3, 0)",
    "INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (9, 3, 0, 0)",
    // IDLOTESENVASADOS, LOTE, FECHAENVASADO, PERCHAS, KILOSPESADOS, PORCENTAJEMERMAENVASADO,
    // KILOSMERMAENVASADO, SECADERO
    "INSERT INTO LOTESENVASADOS VALUES (1, 4, '2024-02-20', 20, 1234.5, 2.5, 30.86, 'SEC-1')",
    "INSERT INTO LOTESENVASADOS VALUES (2, 8, '2024-04-10', 8, 64.25, 3, 1.93, 'SEC-2')",
    "INSERT INTO LOTESENVASADOS VALUES (3, 9, '2024-01-20', 1, 9, 10, 1, 'AJENO')",
};

using Conexion = ConexionPrueba;

// The module's objects as start-up installs them, then the data (with group 1) and company 1 with its logo.
void prepararBase(const QString& path, const QStringList& datos) {
    InstalarModulo(path);
    TestDb::execute(path, datos);
    TestDb::execute(path,
                    QStringLiteral("INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, LOGOTIPO) "
                                   "VALUES (1, 1, 'Cárnicas Brisa S.L.', ?)"),
                    {logotipo()});
}

// The statement as the listing selection leaves it with every box checked and "Todos": the base cut back
// to its WHERE line, then the order.
QString seleccion(const QStringList& base) {
    QStringList lineas = base;
    const QRegularExpression where(QStringLiteral("(^|\\s)WHERE(\\s|$)"));
    const auto linea = std::find_if(lineas.begin(), lineas.end(),
                                    [&](const QString& l) { return where.match(l).hasMatch(); });
    if (linea != lineas.end()) lineas.erase(linea + 1, lineas.end());
    lineas << QStringLiteral("ORDER BY A.CODIGO, L.NUMEROLOTE;");
    return lineas.join(u'\n');
}

// The report laid out at a fixed moment and written to a PDF; its text page by page, each page as
// its non-empty lines with blanks collapsed.
QList<QStringList> imprimir(const report::Informe& definicion, db::DataSet& datos, const QString& pdf,
                            const QString& captura = {}) {
    report::Informe informe = definicion;
    informe.momento = kMomento;
    report::escribirPDF(informe.generar(datos), pdf);
    if (!captura.isEmpty()) {
        QDir().mkpath(QStringLiteral(BRISVANE_SHOTS_DIR));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                           QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                           QStringLiteral(BRISVANE_SHOTS_DIR "/") + captura});
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QList<QStringList> paginas;
    QStringList paginasTexto = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (paginasTexto.size() > 1 && paginasTexto.last().trimmed().isEmpty()) paginasTexto.removeLast();
    for (const QString& texto : paginasTexto) {
        QStringList lineas;
        for (const QString& l : texto.split(u'\n')) {
            const QString s = l.simplified();
            if (!s.isEmpty()) lineas << s;
        }
        paginas << lineas;
    }
    return paginas;
}

QStringList todas(const QList<QStringList>& paginas) {
    QStringList r;
    for (const QStringList& p : paginas)
        r << p;
    return r;
}

// True when the lines appear one after the other somewhere in the text.
bool contiene(const QStringList& texto, const QStringList& bloque) {
    for (qsizetype i = 0; i + bloque.size() <= texto.size(); ++i)
        if (texto.mid(i, bloque.size()) == bloque) return true;
    return false;
}

const QString kTitulosLotes =
    QStringLiteral("Artículo F. Fabricación Lote Almacén Fabricado Vendido % Merma Merma Lote Cerrado");

} // namespace

class TestListados : public QObject {
    Q_OBJECT
    TestDb suite{TestDb::suiteSchema()};
    QString base;
    QTemporaryDir salida;

    QList<QStringList> listadoLotes(const QString& path, const QLocale& locale, const QString& captura = {},
                                    int empresa = 1) {
        QLocale::setDefault(locale);
        Conexion c(path);
        TFormListadoLotes listado(c.modulo());
        abrirLotes(listado, empresa);
        return imprimir(listado.informe(), *listado.qLotes, salida.filePath(QStringLiteral("lotes.pdf")),
                        captura);
    }
    // The lot listing's statement as the selection leaves it with everything chosen, open for a company.
    static void abrirLotes(TFormListadoLotes& listado, int empresa) {
        TkxIBQuery& q = *listado.qLotes;
        q.close();
        q.setSQL(seleccion(q.sql().split(u'\n')));
        q.paramByName(QStringLiteral("IdGrupoEmpresas")).setValue(1);
        q.paramByName(QStringLiteral("IdEmpresas")).setValue(empresa);
        q.open();
    }

private slots:
    void initTestCase() {
        Parametros.Decimales = 2;
        base = suite.fresh();
        prepararBase(base, kFixture);
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void sentenciasBase();
    void lineasYTotalesPorArticulo_data();
    void lineasYTotalesPorArticulo();
    void cabeceraYOrden();
    void variasPaginas();
    void sinLotesUnaPagina();
    void textoLargoEntero();
    void envasados();
};

// The selection cuts each statement back to its WHERE line: everything it keeps must be the base itself.
void TestListados::sentenciasBase() {
    const QStringList lotes = TFormListadoLotes::SQLBase();
    QCOMPARE(lotes.first(), QStringLiteral("SELECT"));
    QCOMPARE(lotes[lotes.size() - 2],
             QStringLiteral("WHERE (A.GRUPOEMPRESAS = :IdGrupoEmpresas) AND (E.IDEMPRESAS = :IdEmpresas)"));
    QCOMPARE(lotes.last(), QStringLiteral("ORDER BY A.CODIGO, L.FECHAFABRICACION, L.NUMEROLOTE;"));
    const QStringList envasados = TFormListadoEnvasados::SQLBase();
    QCOMPARE(envasados[envasados.size() - 2],
             QStringLiteral("WHERE (A.GRUPOEMPRESAS = :IdGrupoEmpresa)  AND (E.IDEMPRESAS = :IdEmpresa)"));
    QCOMPARE(envasados.last(), QString());

    // Opened with the base order, the company's name is NOMBRE1 and the article's stays NOMBRE.
    Conexion c(base);
    TFormListadoLotes listado(c.modulo());
    QCOMPARE(listado.qLotes->sql(), lotes.join(u'\n'));
    listado.qLotes->paramByName(QStringLiteral("IdGrupoEmpresas")).setValue(1);
    listado.qLotes->paramByName(QStringLiteral("IdEmpresas")).setValue(1);
    listado.qLotes->open();
    QCOMPARE(listado.qLotes->fieldByName(QStringLiteral("NOMBRE1")).asString(),
             QStringLiteral("Cárnicas Brisa S.L."));
    QCOMPARE(listado.qLotes->fieldByName(QStringLiteral("NOMBRE")).asString(),
             QStringLiteral("Chorizo sin kilos"));
}

// One article's block: its heading, its lines (lot and warehouse) and its totals, as printed.
void TestListados::lineasYTotalesPorArticulo_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("bloque");
    // L-CERR: closed, KF 100, KFM 4: 4 left without closing, 4 sold, 4 %. L-ABIE: open with no final waste:
    // all 250 left and sold, 0 % (its stock of 30 plays no part). L-SINF has no manufacture date.
    // The totals' 26,50 % is 100 - 294 * 100 / 400, not the mean of the lines' percentages (28 %).
    QTest::newRow("una unidad: cerrado, abierto sin merma, sin fecha")
        << es
        << QStringList{"ART-SIM Paleta curada", "12/03/2024 L-ABIE CEN 250,00 250,00 0,00% 250,00 No",
                       "10/03/2024 L-CERR CEN 100,00 4,00 4,00% 4,00 Si",
                       "L-SINF SEC 50,00 40,00 80,00% 40,00 No", "Totales...: 400,00 294,00 26,50% 294,00"};
    // The same closed lot of a two-unit article sold 96. An open one with no final waste sold nothing yet.
    // Totals: 100 - 330,5 * 100 / 1634,5.
    const QStringList doble{"ART-DOB Lomo embuchado", "05/02/2024 D-ABIE CEN 300,00 0,00 100,00% 300,00 No",
                            "01/02/2024 D-CERR CEN 100,00 96,00 4,00% 4,00 Si",
                            "07/02/2024 D-MIL SEC 1.234,50 234,50 81,00% 1.000,00 No",
                            "Totales...: 1.634,50 330,50 79,78% 1.304,00"};
    QTest::newRow("dos unidades: cerrado vende 96") << es << doble;
    QStringList dobleEn = doble;
    for (QString& l : dobleEn)
        l.replace(u',', u'#')
            .replace(u'.', u',')
            .replace(u'#', u'.')
            .replace(QStringLiteral("Totales,,,:"), QStringLiteral("Totales...:"));
    QTest::newRow("dos unidades, en_US") << en << dobleEn;
    // Nothing manufactured in the whole group: the totals have no percentage to show (no division by 0).
    QTest::newRow("grupo sin kilos fabricados")
        << es
        << QStringList{"ART-CER Chorizo sin kilos", "15/01/2024 Z-1 CEN 0,00 0,00 0,00% 0,00 No",
                       "Totales...: 0,00 0,00 0,00"};
    // One line per warehouse that holds the lot, each saying which; the lot's figures print on its first
    // line only and count once in the totals (they once added up every warehouse's line: 160,00
    // manufactured for a lot of 80), so that the column adds up to its total in a spreadsheet too.
    QTest::newRow("lote en dos almacenes: dos líneas, una vez en los totales")
        << es
        << QStringList{"ART-DOS Salchichón extra", "01/04/2024 W-DOS CEN 80,00 60,00 75,00% 60,00 No",
                       "01/04/2024 W-DOS SEC No", "Totales...: 80,00 60,00 25,00% 60,00"};
}

void TestListados::lineasYTotalesPorArticulo() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, bloque);
    const QStringList texto = todas(listadoLotes(base, locale));
    QVERIFY2(contiene(texto, bloque), qPrintable(texto.join(u'\n')));
}

void TestListados::cabeceraYOrden() {
    const QList<QStringList> paginas = listadoLotes(base, es, QStringLiteral("listadolotes"));
    QCOMPARE(paginas.size(), 1);
    const QStringList& p = paginas.front();
    QVERIFY2(p.size() > 5, qPrintable(p.join(u'\n')));
    QCOMPARE(p[0], QStringLiteral("Cárnicas Brisa S.L. Fecha 06/05/2024 07:08:09"));
    QCOMPARE(p[1], QStringLiteral("Página 1"));
    QCOMPARE(p[2], QStringLiteral("LISTADO SITUACIÓN LOTES"));
    QCOMPARE(p[3], kTitulosLotes);
    // By article code; company 2 of the group doubles nothing, group 2 is left out.
    QStringList cabeceras;
    for (const QString& l : p)
        if (l.startsWith(QStringLiteral("ART-")) || l.startsWith(QStringLiteral("AJ-"))) cabeceras << l;
    QCOMPARE(cabeceras, (QStringList{"ART-CER Chorizo sin kilos", "ART-DOB Lomo embuchado",
                                     "ART-DOS Salchichón extra", "ART-SIM Paleta curada"}));
    QCOMPARE(p.filter(QStringLiteral("Totales...:")).size(), 4);
    QCOMPARE(p.size(), 4 + 4 + 9 + 4);
}

// Enough lots for more than one page: the page header on every page, the first article running over the
// page break with its heading again on the next page (so that no page lists lots of no article) and one
// total, the second article's totals its own.
void TestListados::variasPaginas() {
    QStringList datos{
        "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo Brisa')",
        "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
        "VALUES (1, 'P-1', 'Jamón largo', 1, 0, 1)",
        "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
        "VALUES (2, 'P-2', 'Paleta corta', 1, 0, 1)",
        "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'CEN', 'Central', 1)"};
    // 70 open lots of 10 kilos with 1 of final waste, then 3 closed ones of 20 with 5.
    for (int i = 1; i <= 73; ++i) {
        const bool primero = i <= 70;
        datos << QStringLiteral(
                     "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
                     "FECHAFABRICACION, LOTECERRADOSN) VALUES (%1, 'N-%2', %3, %4, %5, '2024-01-02', %6)")
                     .arg(i)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(primero ? 1 : 2)
                     .arg(primero ? 10 : 20)
                     .arg(primero ? 1 : 5)
                     .arg(primero ? 0 : 1)
              << QStringLiteral("INSERT INTO LOTESALMACEN (LOTE, ALMACEN) VALUES (%1, 1)").arg(i);
    }
    const QString path = suite.fresh();
    prepararBase(path, datos);
    const QList<QStringList> paginas = listadoLotes(path, es);

    QVERIFY2(paginas.size() >= 2, qPrintable(todas(paginas).join(u'\n')));
    for (int i = 0; i < paginas.size(); ++i) {
        const QStringList& p = paginas[i];
        QVERIFY(p.size() > 4);
        QVERIFY2(p[0].startsWith(QStringLiteral("Cárnicas Brisa S.L. Fecha")), qPrintable(p[0]));
        QCOMPARE(p[1], QStringLiteral("Página %1").arg(i + 1));
        QCOMPARE(p[2], QStringLiteral("LISTADO SITUACIÓN LOTES"));
        QCOMPARE(p[3], kTitulosLotes);
    }
    const QStringList texto = todas(paginas);
    QCOMPARE(
        texto
            .filter(QRegularExpression(QStringLiteral("^02/01/2024 N-\\d{3} CEN 10,00 9,00 90,00% 9,00 No$")))
            .size(),
        70);
    QCOMPARE(
        texto
            .filter(QRegularExpression(QStringLiteral("^02/01/2024 N-\\d{3} CEN 20,00 5,00 25,00% 5,00 Si$")))
            .size(),
        3);
    QCOMPARE(
        texto.filter(QStringLiteral("Totales...:")),
        (QStringList{"Totales...: 700,00 630,00 10,00% 630,00", "Totales...: 60,00 15,00 75,00% 15,00"}));
    QCOMPARE(texto.filter(QRegularExpression(QStringLiteral("^P-\\d "))),
             (QStringList{"P-1 Jamón largo", "P-1 Jamón largo (continuación)", "P-2 Paleta corta"}));
    // The article going on over the page break says so under the page header of the next page.
    QCOMPARE(paginas[1][4], QStringLiteral("P-1 Jamón largo (continuación)"));
}

// A company with no lots still gets its page, with the page header and nothing under it.
void TestListados::sinLotesUnaPagina() {
    const QList<QStringList> paginas = listadoLotes(base, es, {}, 99);
    QCOMPARE(paginas, (QList<QStringList>{{"Fecha 06/05/2024 07:08:09", "Página 1", "LISTADO SITUACIÓN LOTES",
                                           kTitulosLotes}}));
}

// A lot number too long for its column goes on under itself in the lot listing: whole on paper (no text
// runs into the next column) and whole for the exports.
void TestListados::textoLargoEntero() {
    const QString numero = QStringLiteral("JC-2025/11-000123-SEC-NOR"); // the longest number LOTES holds
    QStringList datos{
        "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo Brisa')",
        "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
        "VALUES (1, 'P-1', 'Jamón largo', 1, 0, 1)",
        "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'CEN', 'Central', 1)",
        QStringLiteral(
            "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, KILOSFINALESMERMA, "
            "FECHAFABRICACION, LOTECERRADOSN) VALUES (1, '%1', 1, 10, 1, '2024-01-02', 0)")
            .arg(numero),
        "INSERT INTO LOTESALMACEN (LOTE, ALMACEN) VALUES (1, 1)"};
    const QString path = suite.fresh();
    prepararBase(path, datos);
    QLocale::setDefault(es);
    Conexion c(path);
    TFormListadoLotes listado(c.modulo());
    abrirLotes(listado, 1);
    const report::Documento doc = listado.informe().generar(*listado.qLotes);
    QStringList partes;
    QString completo;
    for (const auto& item : doc.pages.front().items) {
        const auto* t = std::get_if<report::TextoPagina>(&item);
        if (!t || doc.rows[size_t(t->row)].kind != report::TipoFila::Detalle || t->rect.left() != 10 + 48)
            continue;
        partes << t->text;
        if (!t->lineaSeguida) completo = t->textoDatos();
        // Each line fits the lot's column, so nothing runs into the warehouse's.
        QVERIFY2(report::anchoTexto(t->text, t->font) <= t->rect.width() + 1e-6, qPrintable(t->text));
    }
    QVERIFY2(partes.size() > 1, qPrintable(partes.join(u'|')));
    QCOMPARE(partes.join(QString()), numero);
    QCOMPARE(completo, numero);
}

// One line per packaging record and warehouse of its lot, with every column in its place.
void TestListados::envasados() {
    QLocale::setDefault(es);
    Conexion c(base);
    TFormListadoEnvasados listado(c.modulo());
    TkxIBQuery& q = *listado.qLotesEnvasados;
    q.setSQL(seleccion(q.sql().split(u'\n')));
    q.paramByName(QStringLiteral("IdGrupoEmpresa")).setValue(1);
    q.paramByName(QStringLiteral("IdEmpresa")).setValue(1);
    q.open();
    const QList<QStringList> paginas =
        imprimir(listado.informe(), q, salida.filePath(QStringLiteral("envasados.pdf")),
                 QStringLiteral("listadoenvasados"));

    QCOMPARE(paginas.size(), 1);
    const QStringList& p = paginas.front();
    QVERIFY2(p.size() == 7, qPrintable(p.join(u'\n')));
    QCOMPARE(p[0], QStringLiteral("Cárnicas Brisa S.L. Fecha 06/05/2024 07:08:09"));
    QCOMPARE(p[1], QStringLiteral("Página 1"));
    QCOMPARE(p[2], QStringLiteral("LISTADO LOTES ENVASADOS"));
    QCOMPARE(p[3], QStringLiteral(
                       "F. Envasado Artículo Almacén Lote Perchas Kilos Pesados % Merma Merma Secadero"));
    QCOMPARE(p.mid(4),
             (QStringList{"20/02/2024 ART-DOB Lomo embuchado CEN D-CERR 20,00 1.234,50 2,50% 30,86 SEC-1",
                          "10/04/2024 ART-DOS Salchichón extra CEN W-DOS 8,00 64,25 3,00% 1,93 SEC-2",
                          "10/04/2024 ART-DOS Salchichón extra SEC W-DOS 8,00 64,25 3,00% 1,93 SEC-2"}));
}

QTEST_MAIN(TestListados)
#include "tst_listados.moc"
