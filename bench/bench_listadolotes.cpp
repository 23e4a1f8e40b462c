// The lot listing ("LISTADO SITUACIÓN LOTES") of 10 000 lots in 200 articles, from opening its query (as the
// listing selection completes it) to a finished PDF file: the module's listing through the dataset and the
// report engine, against a baseline in the same run that reads the same statement's rows with the bare
// client and draws the same lines straight onto a QPdfWriter with a QPainter (its own figures, sums, groups
// and page breaks, no engine). Before timing, both are run once and their page counts printed side by side.
#include "BaseSuite.h"
#include "ConexionPrueba.h"
#include "Medianas.h"
#include "TestDb.h"
#include "comun/ConexionModulo.h"
#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"
#include "kx/data/kxIBQuery.h"
#include "report/DocumentoCompacto.h"
#include "report/EscritorPDF.h"
#include "report/Maquetacion.h"
#include "reports/ListadoLotes.h"
#include "schema/ActualizacionBD.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <map>

namespace {

using banco::carpeta;
using banco::database;

// 50 lots an article; BENCH_N sets the lots.
const int kLotes = medianas::escala(10000);
// Never below one, because the lots are dealt out with MOD(:I - 1, kArticulos) and a zero there
// would be a division by zero. With BENCH_N at 10, 10 / 50 gives 0 and the maximum makes it one
// article holding all ten lots.
const int kArticulos = std::max(kLotes / 50, 1);
constexpr int kDpi = 1200;

using Conexion = ConexionPrueba;

// Encodes a plain 300 by 150 image as PNG in memory. Its two to one shape is that of the 30 by 15
// mm box where listadoBase draws it, so it is not stretched there.
QByteArray logotipo() {
    QImage img(300, 150, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The company database with the module installed as its start-up does; one company with its logo, two
// warehouses and 200 articles (every other one double stock) of 50 lots each, open and closed, a few
// without manufacture date, every lot in one warehouse.
void construirBase(const QString& path) {
    InstalarModulo(path);
    fb::Attachment att = TestDb::connect(path);
    // Parents go in before the rows that refer to them: the group first, then the company,
    // warehouses and articles that carry its number 1, and the lots last.
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo')"));
    // The logo is bound to the question mark as a parameter, since PNG bytes cannot be written
    // inside the statement's text.
    TestDb::executeUnparsed(
        path,
        QStringLiteral("INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, LOGOTIPO) "
                       "VALUES (1, 1, 'Cárnicas del Valle S.L.', ?)"),
        {logotipo()});
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) "
                             "VALUES (1, 'CEN', 'Almacén Central', 1)"));
    TestDb::executeUnparsed(
        path, QStringLiteral("INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) "
                             "VALUES (2, 'SEC', 'Secadero', 1)"));
    // One block inserts all the articles on the server instead of a round trip for each. The names
    // with a colon are the block's own variables, not client parameters. MOD(:J, 2) gives double
    // stock to the odd articles, and the padded code (ART0002 before ART0010) keeps text order
    // equal to numeric order up to 9999.
    TestDb::executeUnparsed(
        path,
        QStringLiteral("EXECUTE BLOCK AS "
                       "DECLARE J INTEGER = 1; "
                       "BEGIN WHILE (J <= %1) DO BEGIN "
                       "  INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, "
                       "    LOTES) VALUES (:J, 'ART' || LPAD(:J, 4, '0'), 'Jamón serrano reserva ' || :J, 1, "
                       "    MOD(:J, 2), 1); "
                       "  J = J + 1; "
                       "END END")
            .arg(kArticulos));
    // Lots go round the articles in turn: with 200 articles, lots 1, 201 and 401 belong to article
    // 1. Lot 1 gets 500 + 37 + 0.25 = 537.25 kilos made, 1.5 in KILOSFINALESMERMA, the date
    // 2023-01-02, open state and warehouse 2. Multiples of 3 are closed and multiples of 97 have
    // no date. One LOTESALMACEN row goes in for each lot.
    TestDb::executeUnparsed(
        path, QStringLiteral("EXECUTE BLOCK AS "
                             "DECLARE I INTEGER = 1; "
                             "BEGIN WHILE (I <= %1) DO BEGIN "
                             "  INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, "
                             "    KILOSFINALESMERMA, FECHAFABRICACION, LOTECERRADOSN) "
                             "  VALUES (:I, 'L24-' || LPAD(:I, 6, '0'), 1 + MOD(:I - 1, %2), "
                             "    500 + MOD(:I * 37, 1500) + 0.25, MOD(:I, 9) * 1.5, "
                             "    IIF(MOD(:I, 97) = 0, NULL, CAST('2023-01-01' AS DATE) + MOD(:I, 700)), "
                             "    IIF(MOD(:I, 3) = 0, 1, 0)); "
                             "  INSERT INTO LOTESALMACEN (LOTE, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) "
                             "  VALUES (:I, 1 + MOD(:I, 2), MOD(:I, 11), MOD(:I, 7)); "
                             "  I = I + 1; "
                             "END END")
                  .arg(kLotes)
                  .arg(kArticulos));
    // Firebird keeps the selectivity of an index as it was last computed, so after this bulk load
    // the optimizer would still plan with figures from before the rows. The names are collected
    // first, and the statistics are set once the reading transaction has ended.
    QStringList indices;
    {
        fb::Transaction tr(att);
        fb::Statement st(tr,
                         QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                                        "('LOTES', 'LOTESALMACEN', 'ARTICULOS', 'ALMACENES', 'EMPRESAS')"),
                         false);
        st.execute(tr);
        // System names come padded with blanks, hence the trim before they are put into SET
        // STATISTICS.
        while (st.fetch())
            indices << st.value(0).toString().trimmed();
        st.close();
        tr.commit();
    }
    for (const QString& i : indices)
        TestDb::executeUnparsed(path, QStringLiteral("SET STATISTICS INDEX %1").arg(i));
}

// The statement as the listing selection leaves it with every box checked and "Todos".
QString sqlSeleccion() {
    // The base statement comes as a list of lines and its last one is taken to be the order, so a
    // line added after it in SQLBase would be the one removed here. The order matters to
    // listadoBase: it closes a group when the article changes, so the rows of an article must come
    // together.
    QStringList lineas = TFormListadoLotes::SQLBase();
    lineas.removeLast(); // the design's order, after the WHERE line
    lineas << QStringLiteral("ORDER BY A.CODIGO, L.NUMEROLOTE;");
    return lineas.join(u'\n');
}

// Pages of a PDF file, counted by their page objects ("/Type /Page", not "/Type /Pages").
size_t paginasPDF(const QString& fichero) {
    // A file that cannot be opened counts as 0 pages, which main treats as a failed comparison.
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray pdf = f.readAll();
    const QByteArray marca("/Type /Page");
    size_t n = 0;
    // The character after the marker decides: an "s" makes it the page tree node, which is
    // skipped. The test on the size keeps a marker at the very end of the data from reading past
    // it.
    for (qsizetype at = pdf.indexOf(marca); at >= 0; at = pdf.indexOf(marca, at + marca.size()))
        if (at + marca.size() >= pdf.size() || pdf[at + marca.size()] != 's') ++n;
    return n;
}

// The listing's query opened on every lot of the company, as the selection opens it.
TkxIBQuery& abrirLotes(TFormListadoLotes& listado) {
    // The query belongs to the form and is used again in every run, so it is closed before its
    // text changes. The parameters are set after the text that names them. Both values are 1, the
    // group and company that construirBase inserts. The caller closes the query when it has
    // finished with the rows.
    TkxIBQuery& q = *listado.qLotes;
    q.close();
    q.setSQL(sqlSeleccion());
    q.paramByName(QStringLiteral("IdGrupoEmpresas")).setValue(1);
    q.paramByName(QStringLiteral("IdEmpresas")).setValue(1);
    q.open();
    return q;
}

// The module: the query opened, the report laid out over it and written. Its pages are counted in the
// file outside the measured runs, as the baseline's are.
void listadoModulo(TFormListadoLotes& listado, const QString& fichero) {
    // The query has to stay open until the PDF is written, because the report takes its rows from
    // it; it is closed here so that the next run starts from a closed one.
    TkxIBQuery& q = abrirLotes(listado);
    // Written page by page as an export writes it.
    listado.informe().escribirPDF(q, fichero);
    q.close();
}

// The module's preview: the report laid out page by page into the packed pages the preview keeps (each
// page let go by the layout once handed over), then saved from them as PDF.
void listadoPrevia(TFormListadoLotes& listado, const QString& fichero) {
    TkxIBQuery& q = abrirLotes(listado);
    const report::Informe& informe = listado.informe();
    report::Maquetacion m(informe, q);
    // Only the title and the page size are filled in: the compact document takes its format from
    // this one and receives its pages one by one below.
    report::Documento formato;
    formato.title = informe.titulo;
    formato.pageSize = informe.tamanoPagina;
    report::DocumentoCompacto vista(std::move(formato));
    // Each step lays out a page and then hands over whatever pages are ready, moving their rows
    // into the compact document, so that finished pages do not pile up in the layout.
    while (m.siguientePagina())
        m.entregarPaginas([&](const report::Pagina& p, std::vector<report::FilaDocumento> filas) {
            vista.anadirPagina(p, std::move(filas));
        });
    // These texts are known by page and element and are put into pages already packed. That is why
    // the loop runs after the last page has been added, and before the PDF is written, so that the
    // file carries them.
    for (const auto& t : m.textosTardios())
        vista.cambiarTexto(t.pagina, t.elemento, t.texto);
    report::escribirPDF(vista, fichero);
    q.close();
}

// The same page by hand, with the listing's geometry (mm from the margin) and fonts.
struct Columna {
    const char* titulo;
    // Both in millimetres, x from the left margin and not from the paper's edge. The last column
    // ends at 166 + 24 = 190, the width A4 leaves between two margins of 10.
    double x, ancho;
    Qt::Alignment alineacion;
};
// Only the heading row is drawn from this table. The detail lines and totals in listadoBase repeat
// the same positions and widths as literals, so a column moved here has to be moved there too.
const Columna kColumnas[] = {
    {"Artículo", 0, 24, Qt::AlignLeft},
    {"F. Fabricación", 24, 24, Qt::AlignLeft},
    {"Lote", 48, 20, Qt::AlignLeft},
    {"Almacén", 68, 14, Qt::AlignLeft},
    {"Fabricado", 82, 20, Qt::AlignRight},
    {"Vendido", 102, 22, Qt::AlignRight},
    {"% Merma", 124, 18, Qt::AlignRight},
    {"Merma", 142, 22, Qt::AlignRight},
    {"Lote Cerrado", 166, 24, Qt::AlignHCenter},
};
// Heights in millimetres. The first line of a page starts at 10 + 31 = 41 and the limit is 287,
// which leaves 246. An article of 50 lots takes 6 + 50 * 4.5 + 6 = 237, and the 9 left do not hold
// the next heading with its first line (10.5), so each such article fills one page.
constexpr double kCabecera = 31, kGrupo = 6, kDetalle = 4.5;

// Draws the listing in a single pass over the rows, with y as the running position in millimetres
// and the lambdas below sharing it, the page number and the sums. Returns the pages started.
size_t listadoBase(fb::Attachment& att, const QString& fichero) {
    fb::Transaction tr(att);
    fb::Statement st(tr, sqlSeleccion());
    // The values go by position here, not by name as in abrirLotes; as both are 1, their order
    // makes no difference.
    st.execute(tr, {1, 1});
    const auto& c = st.outputs();
    // Finds a column by its name from position desde onwards. A missing name ends the process,
    // since the baseline could not draw the same listing without it.
    auto columna = [&](const char* nombre, int desde = 0) {
        for (size_t i = size_t(desde); i < c.size(); ++i)
            if (c[i].name == QLatin1String(nombre)) return int(i);
        std::cerr << "no column " << nombre << "\n";
        std::exit(1);
    };
    // NOMBRE appears twice in the result, the article's first and then the company's, so the
    // second search starts just after the first match. This depends on the order of the columns in
    // the statement and on cNombre being initialised before cEmpresa.
    const int cArticulo = columna("ARTICULO"), cCodigo = columna("CODIGO"), cNombre = columna("NOMBRE"),
              cEmpresa = columna("NOMBRE", cNombre + 1), cLote = columna("NUMEROLOTE"),
              cFecha = columna("FECHAFABRICACION"), cKf = columna("KILOSFABRICADOS"),
              cFinales = columna("KILOSFINALESMERMA"), cCerrado = columna("LOTECERRADOSN"),
              cDoble = columna("DOBLESTOCK"), cLogo = columna("LOGOTIPO"),
              cAlmacen = columna("CODIGOALMACEN");

    // Resolution and page layout are set before the painter is created, because beginning to paint
    // starts the first page with the settings of that moment. The margins are zero, so coordinates
    // count from the corner of the paper and the drawing code adds its own 10 mm.
    QPdfWriter writer(fichero);
    writer.setResolution(kDpi);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter p(&writer);
    const double mm = kDpi / 25.4;
    // Corrects the point sizes should the writer's logical resolution differ from kDpi; when they
    // are equal the factor is 1 and the sizes stay as given.
    const double escala = double(kDpi) / writer.logicalDpiY();
    auto letra = [&](double puntos, bool negrita) {
        QFont f;
        f.setPointSizeF(puntos * escala);
        f.setBold(negrita);
        return f;
    };
    // Built once, so that drawing a row only selects a font and does not construct one.
    const QFont normal = letra(8, false), negrita8 = letra(8, true), negrita9 = letra(9, true),
                titulo = letra(14, true), empresa = letra(10, true);
    const QColor teal(0, 128, 128);
    // Takes millimetres, x from the margin and y from the top of the paper: x = 24 starts 34 mm
    // from the paper's edge. Vertical centring works only together with the single line flag.
    auto texto = [&](double x, double y, double w, double h, const QString& s, Qt::Alignment a) {
        p.drawText(QRectF((10 + x) * mm, y * mm, w * mm, h * mm),
                   int(a | Qt::AlignVCenter) | Qt::TextSingleLine, s);
    };
    const QLocale locale;
    auto numero = [&](double v) { return locale.toString(v, 'f', 2); };
    // Taken once, so all the pages show the same time.
    const QString ahora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The lowest position a block may reach: 297 mm of A4 less a margin of 10.
    const double fondo = 287;
    double y = 0;
    int pagina = 0;
    QImage logo;
    QString nombreEmpresa;
    // Starts a page and leaves y just below the column headings. The painter has already opened
    // the first page, so newPage is called from the second on. It leaves the pen black and the
    // bold 8 point font selected, so callers choose their font after a possible break, not before.
    auto cabecera = [&] {
        if (pagina++ > 0) writer.newPage();
        y = 10;
        if (!logo.isNull()) p.drawImage(QRectF(10 * mm, y * mm, 30 * mm, 15 * mm), logo);
        p.setPen(teal);
        p.setFont(empresa);
        texto(34, y, 100, 6, nombreEmpresa, Qt::AlignLeft);
        p.setFont(normal);
        texto(140, y, 13, 5, QStringLiteral("Fecha"), Qt::AlignLeft);
        texto(153, y, 37, 5, ahora, Qt::AlignLeft);
        p.setPen(Qt::black);
        texto(140, y + 5, 13, 5, QStringLiteral("Página"), Qt::AlignLeft);
        texto(153, y + 5, 20, 5, QString::number(pagina), Qt::AlignLeft);
        p.setFont(titulo);
        texto(30, y + 15, 130, 8, QStringLiteral("LISTADO SITUACIÓN LOTES"), Qt::AlignHCenter);
        // The grey band is filled before the headings are drawn, or it would cover them.
        p.fillRect(QRectF(10 * mm, (y + 24.5) * mm, 190 * mm, 6 * mm), QColor(192, 192, 192));
        p.setFont(negrita8);
        for (const Columna& col : kColumnas)
            texto(col.x, y + 24.5, col.ancho, 6, QString::fromUtf8(col.titulo), col.alineacion);
        y += kCabecera;
        p.drawLine(QLineF(10 * mm, (y - 0.1) * mm, 200 * mm, (y - 0.1) * mm));
    };
    // Makes room for a block of that height, breaking the page if it would pass the limit; a block
    // that ends exactly at 287 still fits.
    auto sitio = [&](double alto) {
        if (y + alto > fondo) cabecera();
    };
    // Invalid until the first group opens, which tells the loop that there is no earlier group to
    // total.
    QVariant articulo;
    double fabricados = 0, vendidos = 0, sinCierre = 0;
    // Prints the totals of the group that ends, so it has to run before the sums are reset. The
    // percentage comes from the sums, not from an average of the lines: 1000 made and 900 sold
    // give 100 - 90 = 10. With nothing made it stays blank instead of dividing by zero.
    auto pie = [&] {
        sitio(kGrupo);
        p.drawLine(QLineF(92 * mm, (y + 0.3) * mm, 174 * mm, (y + 0.3) * mm));
        p.setFont(negrita8);
        texto(48, y, 20, kGrupo, QStringLiteral("Totales...:"), Qt::AlignLeft);
        texto(82, y, 20, kGrupo, numero(fabricados), Qt::AlignRight);
        texto(102, y, 22, kGrupo, numero(vendidos), Qt::AlignRight);
        texto(124, y, 18, kGrupo,
              fabricados == 0 ? QString() : numero(100 - vendidos * 100 / fabricados) + u'%', Qt::AlignRight);
        texto(142, y, 22, kGrupo, numero(sinCierre), Qt::AlignRight);
        y += kGrupo;
    };
    bool primera = true;
    while (st.fetch()) {
        const unsigned char* m = st.row();
        if (primera) {
            // The company and its logo are the same on every row: read once, from the first.
            primera = false;
            nombreEmpresa = fb::decode(c[size_t(cEmpresa)], m).toString();
            // Set before the first cabecera, which draws both the name and the logo. If the bytes
            // are no readable image the result is null and the heading leaves the logo out.
            logo = QImage::fromData(st.value(cLogo).toByteArray());
            cabecera();
        }
        const QVariant art = fb::decode(c[size_t(cArticulo)], m);
        if (art != articulo) {
            // The order counts: the footer still needs the old article's sums, and only then are
            // they cleared for the new one.
            if (articulo.isValid()) pie();
            articulo = art;
            fabricados = vendidos = sinCierre = 0;
            // Asks for the heading and one detail line together (10.5 mm), so that a heading is
            // not left alone at the foot of a page.
            sitio(kGrupo + kDetalle);
            p.setFont(negrita9);
            texto(0, y, 24, kGrupo, fb::decode(c[size_t(cCodigo)], m).toString(), Qt::AlignLeft);
            texto(24, y, 166, kGrupo, fb::decode(c[size_t(cNombre)], m).toString(), Qt::AlignLeft);
            y += kGrupo;
        }
        const double kf = fb::decode(c[size_t(cKf)], m).toDouble();
        const double finales = fb::decode(c[size_t(cFinales)], m).toDouble();
        const bool cerrado = fb::decode(c[size_t(cCerrado)], m).toInt() != 0;
        // A closed lot takes its final figure, an open one what remains after subtracting it. Sold
        // is then the rest of the kilos for a double stock article and that same figure for the
        // others. Lot 1, open and double stock, gives 537.25 - 1.5 = 535.75 here and 1.50 sold;
        // lot 2, open and single stock, gives 574.25 - 3 = 571.25 in both.
        const double sc = cerrado ? finales : kf - finales;
        const double vendido = kf > 0 ? (fb::decode(c[size_t(cDoble)], m).toInt() != 0 ? kf - sc : sc) : 0;
        // Equality is tested first: a lot with no kilos made has none sold either, so it prints a
        // zero percentage and never reaches the division.
        const QString porcentaje = kf == vendido ? numero(0) + u'%'
                                   : kf != 0     ? numero(Redondear(sc * 100 / kf)) + u'%'
                                                 : QString();
        fabricados += kf;
        vendidos += vendido;
        sinCierre += sc;
        // Room is made before the font is set, since a page break here leaves the heading's bold
        // font selected.
        sitio(kDetalle);
        p.setFont(normal);
        const QVariant fecha = fb::decode(c[size_t(cFecha)], m);
        // A lot without manufacture date leaves the cell blank.
        texto(24, y, 24, kDetalle,
              fecha.isValid() ? fecha.toDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString(),
              Qt::AlignLeft);
        texto(48, y, 20, kDetalle, fb::decode(c[size_t(cLote)], m).toString(), Qt::AlignLeft);
        texto(68, y, 14, kDetalle, fb::decode(c[size_t(cAlmacen)], m).toString(), Qt::AlignLeft);
        texto(82, y, 20, kDetalle, numero(kf), Qt::AlignRight);
        texto(102, y, 22, kDetalle, numero(vendido), Qt::AlignRight);
        texto(124, y, 18, kDetalle, porcentaje, Qt::AlignRight);
        texto(142, y, 22, kDetalle, numero(sc), Qt::AlignRight);
        texto(166, y, 24, kDetalle,
              fb::decode(c[size_t(cCerrado)], m).toInt() == 1 ? QStringLiteral("Si") : QStringLiteral("No"),
              Qt::AlignHCenter);
        y += kDetalle;
    }
    // Without rows the loop draws no heading, so one is drawn here and the document still has a
    // page, with no company name or logo.
    if (primera) cabecera();
    // The last article has no following one to trigger its totals, so they are printed after the
    // loop.
    if (articulo.isValid()) pie();
    // Ending the painter completes the PDF, so the file is whole when the caller counts its pages
    // or reads its size.
    p.end();
    st.close();
    tr.commit();
    return size_t(pagina);
}

// The connection and the form are made once, outside the loop, so the time covers opening the
// query, laying out and writing. Each run overwrites the same file, and the counters describe the
// last one.
void BM_ListadoModulo(benchmark::State& state) {
    Conexion c(database());
    TFormListadoLotes listado(c.modulo());
    const QString fichero = carpeta().filePath(QStringLiteral("modulo.pdf"));
    for (auto _ : state)
        listadoModulo(listado, fichero);
    state.counters["pages"] = double(paginasPDF(fichero));
    state.counters["bytes"] = double(QFile(fichero).size());
}

// The connection is left out of the time as in the module's benchmark, while the transaction, the
// preparing of the statement and the drawing are inside it.
void BM_Base(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    const QString fichero = carpeta().filePath(QStringLiteral("base.pdf"));
    size_t paginas = 0;
    for (auto _ : state)
        paginas = listadoBase(att, fichero);
    state.counters["pages"] = double(paginas);
    state.counters["bytes"] = double(QFile(fichero).size());
}

} // namespace

// The function names registered here are the keys main uses to look up the medians, so renaming
// one means changing it there too.
BENCHMARK(BM_Base)->Apply(medianas::medianas);
BENCHMARK(BM_ListadoModulo)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    long memoriaBase = 0, memoriaModulo = 0, memoriaPrevia = 0;
    // Called before the application object exists, because Qt chooses its platform plugin when
    // that object is built.
    banco::sinPantalla();
    QApplication app(argc, argv);
    banco::prepararBase(construirBase, "lots");
    {
        // These live in an inner block, so the form and both connections are gone before the timed
        // runs open their own.
        Conexion c(database());
        TFormListadoLotes listado(c.modulo());
        fb::Attachment att = TestDb::connect(database());
        listadoModulo(listado, carpeta().filePath(QStringLiteral("modulo.pdf")));
        listadoBase(att, carpeta().filePath(QStringLiteral("base.pdf")));
        const size_t modulo = paginasPDF(carpeta().filePath(QStringLiteral("modulo.pdf")));
        const size_t base = paginasPDF(carpeta().filePath(QStringLiteral("base.pdf")));
        std::cout << "pages: module " << modulo << ", baseline " << base << "\n";
        // Equal counts of zero would mean that neither file could be read, so zero is refused as
        // well.
        if (modulo != base || modulo == 0) {
            std::cerr << "The module and the baseline print different documents: nothing to compare.\n";
            return 1;
        }
        // Peak memory of each, over what the process held before it.
        memoriaBase =
            medianas::picoDe([&] { listadoBase(att, carpeta().filePath(QStringLiteral("base.pdf"))); });
        // These runs come after the first ones above, so one-time costs such as loading fonts are
        // not charged to whichever is measured first.
        memoriaModulo = medianas::picoDe(
            [&] { listadoModulo(listado, carpeta().filePath(QStringLiteral("modulo.pdf"))); });
        memoriaPrevia = medianas::picoDe(
            [&] { listadoPrevia(listado, carpeta().filePath(QStringLiteral("previa.pdf"))); });
        // The preview is checked only now because its file does not exist until the memory run has
        // written it.
        if (const size_t enPrevia = paginasPDF(carpeta().filePath(QStringLiteral("previa.pdf")));
            enPrevia != base) {
            std::cerr << "The preview's pages differ from the baseline's: " << enPrevia << "\n";
            return 1;
        }
    }
    auto& t = medianas::correr(argc, argv);
    // Looked up by benchmark name, in milliseconds. The ratios below test their divisor, so a
    // baseline that gives no time prints 0 instead of dividing by it.
    const double base = t["BM_Base"], modulo = t["BM_ListadoModulo"];
    std::cout << "\n(medians of 5 repetitions, " << kLotes << " lots in " << kArticulos << " articles)\n"
              << "baseline, bare client and QPainter on QPdfWriter: " << base << " ms\n"
              << "lot listing, query opened to PDF file:           " << modulo
              << " ms (goal: under 2000 ms)\n"
              << "peak memory: listing " << memoriaModulo / 1024.0 << " MB, baseline " << memoriaBase / 1024.0
              << " MB, ratio " << (memoriaBase > 0 ? double(memoriaModulo) / memoriaBase : 0.0) << "\n"
              << "peak memory: laid out into the preview's packed pages and saved from them "
              << memoriaPrevia / 1024.0 << " MB, ratio "
              << (memoriaBase > 0 ? double(memoriaPrevia) / memoriaBase : 0.0) << "\n"
              << "ratio listing / baseline: " << (base > 0 ? modulo / base : 0.0) << "\n";
    benchmark::Shutdown();
    return 0;
}
