// The recall of 100 lots taken by 50 000 delivery-note lines of 2 000 customers and 5 000 warehouse-document
// lines: the module reading its data (LeerRetiradaLotes), writing it as a PDF, saving its CSV, and showing
// its first page, against baselines in the same run: the same statements executed by the bare client with
// every column of every row fetched and decoded, and for the PDF those rows drawn one line each by a bare
// QPainter on a QPdfWriter. Before timing, the rows the module read are checked against the baseline's.
#include "BaseSuite.h"
#include "ConexionPrueba.h"
#include "Medianas.h"
#include "TestDb.h"
#include "comun/Parametros.h"
#include "fb/NamedParams.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"
#include "report/EscritorCSV.h"
#include "report/EscritorPDF.h"
#include "reports/RetiradaLotes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <iostream>

namespace {

using banco::carpeta;
using banco::database;

// BENCH_N sets the delivery-note lines (50 000 unless told); the customers and warehouse lines follow them.
const int kLineasAlbaran = medianas::escala(50000), kClientes = std::max(kLineasAlbaran / 25, 1),
          kLineasParte = std::max(kLineasAlbaran / 10, 10);
// With 50 000 lines there are 5 000 notes for 2 000 customers, so each customer gets at least two,
// and each lot is taken by 500 lines. Raising the lines per note above 25 would leave customers
// without a note, and the check in main on their number would fail.
constexpr int kLotes = 100, kArticulos = 10, kLineasAlbaranPorAlbaran = 10, kLineasPartePorParte = 10;

// The numbers 1 to kLotes, the identifiers construirBase gives the lots. sentenciasCliente relies
// on the same run of numbers when it binds its parameters.
std::vector<int> lotes() {
    std::vector<int> ids;
    for (int i = 1; i <= kLotes; ++i)
        ids.push_back(i);
    return ids;
}

void bloque(const QString& path, const QString& cuerpo) {
    TestDb::executeUnparsed(path, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N INTEGER; "
                                                 "DECLARE L INTEGER; BEGIN ") +
                                      cuerpo + QStringLiteral(" END"));
}

// A company with the module installed: 10 hams, 100 lots of them made into SEC by one manufacture entry,
// 5 000 delivery notes of 10 lines for 2 000 customers and 500 outgoing warehouse documents of 10 lines,
// every line taking one of the lots in turn, through the database's own triggers as the suite's documents do.
void construirBase(const QString& path) {
    InstalarModulo(path);
    // In order of dependence: the group before its company, then the warehouse and the series, and
    // last document 1, the entry to which the lines of all the lots are attached.
    for (const char* sql : {
             "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo')",
             "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE, NOMBRESTOCK1, NOMBRESTOCK2, "
             "DOBLESTOCK) "
             "VALUES (1, 1, 'Cárnicas del Valle S.L.', 'Piezas', 'Kilos', 1)",
             "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'SEC', "
             "'Secaderos', "
             "1)",
             "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (1, 'A', "
             "'General', 1)",
             "INSERT INTO TABLAIVA (IDTABLAIVA, CODIGO, NOMBRE, PORCENTAJEIVA) VALUES (1, 'R10', 'Reducido', "
             "10)",
             "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, "
             "FECHAPARTE, ALMACEN) VALUES (1, 1, 1, 1, 'EF', '2026-01-10', 1)",
         })
        TestDb::executeUnparsed(path, QString::fromUtf8(sql));
    // Customer 7 becomes C00007 with CIF B00000007. The running number keeps the codes distinct,
    // and the number of customers follows BENCH_N.
    bloque(path, QStringLiteral(
                     "WHILE (I <= %1) DO BEGIN "
                     "  INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, CIF, DIRECCION, CODIGOPOSTAL, "
                     "    POBLACION, TELEFONO, GRUPOEMPRESAS) VALUES (:I, 'C' || LPAD(:I, 5, '0'), "
                     "    'Cliente número ' || :I || ', S.L.', 'B' || LPAD(:I, 8, '0'), "
                     "    'Calle del Mercado ' || :I, '41001', 'Sevilla', '954' || LPAD(:I, 6, '0'), 1); "
                     "  I = I + 1; END")
                     .arg(kClientes));
    // No statement here inserts into CARACTERISTICASARTICULO, so the later blocks look its
    // identifier up by article instead of supposing that it equals the article's number.
    bloque(path,
           QStringLiteral("WHILE (I <= %1) DO BEGIN "
                          "  INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, "
                          "    LOTES) VALUES (:I, 'JAM-' || :I, 'Jamón curado ' || :I, 1, 1, 1); "
                          "  I = I + 1; END")
               .arg(kArticulos));
    // Lots go round the ten articles: lot 11 belongs to article 1 again. Each one enters with 10
    // 000 pieces and 100 000 kilos, far above the 550 pieces and 4 612.5 kilos that the default
    // run takes from it (500 lines of 8.5 and 50 of 7.25). The lines use the identifiers 1 to
    // kLotes of LINEASPARTEALMACEN.
    bloque(path, QStringLiteral(
                     "WHILE (I <= %1) DO BEGIN "
                     "  N = 1 + MOD(I - 1, %2); "
                     "  INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, "
                     "    FECHAFABRICACION, FECHACADUCIDAD) VALUES (:I, 'JC-' || LPAD(:I, 4, '0'), :N, "
                     "    100000, '2026-01-10', '2028-01-10'); "
                     "  INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, "
                     "    ARTICULO, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (:I, 1, :I, "
                     "    (SELECT IDCARACTERISTICASARTICULO FROM CARACTERISTICASARTICULO "
                     "     WHERE ARTICULO = :N), 1, 10000, 100000); "
                     "  INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, "
                     "    CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) VALUES (:I, :I, 10000, 100000); "
                     "  I = I + 1; END")
                     .arg(kLotes)
                     .arg(kArticulos));
    bloque(path, QStringLiteral(
                     "WHILE (I <= %1) DO BEGIN "
                     "  N = 1 + (I - 1 - MOD(I - 1, %2)) / %2; L = 1 + MOD(I - 1, %3); "
                     "  IF (MOD(I - 1, %2) = 0) THEN "
                     "    INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, "
                     "      FECHAALBARAN, CLIENTE, ALMACEN) VALUES (:N, 1, 1, :N, "
                     "      CAST('2026-02-01' AS DATE) + MOD(:N, 300), 1 + MOD(:N - 1, %4), 1); "
                     "  INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, "
                     "    ARTICULO, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (:I, :N, :I, "
                     "    (SELECT IDCARACTERISTICASARTICULO FROM CARACTERISTICASARTICULO "
                     "     WHERE ARTICULO = 1 + MOD(:L - 1, %5)), 1, 1, 8.5, 1); "
                     "  INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, "
                     "    CANTIDADPEDIDASTOCK2) VALUES (:L, :I, 1, 8.5); "
                     "  I = I + 1; END")
                     .arg(kLineasAlbaran)
                     .arg(kLineasAlbaranPorAlbaran)
                     .arg(kLotes)
                     .arg(kClientes)
                     .arg(kArticulos));
    // Documents start at 2 because 1 is the manufacture entry, and line identifiers are moved up
    // by kLotes because the entry's lines hold the first ones. The last line, 5 000, falls in
    // document 2 + 499 = 501 with identifier 5 100, lot 100 and article 10, which is again that
    // lot's own article.
    bloque(path, QStringLiteral(
                     "WHILE (I <= %1) DO BEGIN "
                     "  N = 2 + (I - 1 - MOD(I - 1, %2)) / %2; "
                     "  IF (MOD(I - 1, %2) = 0) THEN "
                     "    INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, "
                     "      TIPOMOVIMIENTO, FECHAPARTE, ALMACEN, REFERENCIAPARTE) VALUES (:N, 1, 1, :N, "
                     "      'S', CAST('2026-03-01' AS DATE) + MOD(:N, 200), 1, 'Consumo interno ' || :N); "
                     "  INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, "
                     "    ARTICULO, ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (:I + %3, :N, :I, "
                     "    (SELECT IDCARACTERISTICASARTICULO FROM CARACTERISTICASARTICULO "
                     "     WHERE ARTICULO = 1 + MOD(MOD(:I - 1, %3), %4)), 1, 1, 7.25); "
                     "  INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, "
                     "    CANTIDADPEDIDASTOCK1, CANTIDADPEDIDASTOCK2) "
                     "    VALUES (1 + MOD(:I - 1, %3), :I + %3, 1, 7.25); "
                     "  I = I + 1; END")
                     .arg(kLineasParte)
                     .arg(kLineasPartePorParte)
                     .arg(kLotes)
                     .arg(kArticulos));
}

// The recall's statements by the bare client, the lots bound: every row fetched and every column decoded,
// each row handed to alFila. Returns the rows read.
size_t sentenciasCliente(fb::Attachment& att, const std::vector<QStringList>& sentencias,
                         const std::function<void(const std::vector<QVariant>&)>& alFila = {},
                         std::vector<qint64>* tiempos = nullptr) {
    size_t filas = 0;
    fb::Transaction tr(att);
    // One vector serves all the rows and is cleared for each, which saves allocating it anew. A
    // callback that wants to keep values beyond its call has to copy them.
    std::vector<QVariant> valores;
    QElapsedTimer reloj;
    for (const QStringList& sql : sentencias) {
        // Restarted for each statement, so each time covers joining the text, preparing,
        // executing, fetching and closing, plus whatever the callback does.
        reloj.start();
        const QString texto = sql.join(u'\n');
        // Values follow the order in which the names are listed. EMPRESA gets company 1; for the
        // others the first character is dropped and the rest read as an index from zero, so index
        // 0 binds lot 1 and index 99 binds lot 100.
        std::vector<QVariant> params;
        for (const QString& n : fb::parseNamedParams(texto).names)
            params.emplace_back(
                n.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) == 0 ? 1 : n.mid(1).toInt() + 1);
        fb::Statement st(tr, texto);
        st.execute(tr, params);
        const auto& c = st.outputs();
        while (st.fetch()) {
            valores.clear();
            for (const fb::Column& col : c)
                valores.push_back(fb::decode(col, st.row()));
            // Keeps the compiler from dropping the decoding when no callback uses the values, as
            // that work is part of what is measured.
            benchmark::DoNotOptimize(valores.data());
            if (alFila) alFila(valores);
            ++filas;
        }
        st.close();
        if (tiempos) tiempos->push_back(reloj.elapsed());
    }
    // Rows were only fetched, so there is nothing to commit. The statements are already closed and
    // destroyed by this point.
    tr.rollback();
    return filas;
}

// One list shared by main, which fills it, and by the baselines, which read it. Until it is filled
// a baseline would run no statement and report zero rows, so main does it before any benchmark
// starts.
std::vector<QStringList>& sentencias() {
    static std::vector<QStringList> s;
    return s;
}

// Counts what the module holds in the same units as the statements' rows: one for the company,
// then lots, their orders, the deliveries of all customers, the stock and the movements. It
// matches the baseline only while the module keeps one element for each row it reads.
size_t filasModulo(const RetiradaLotes& r) {
    size_t entregas = 0;
    for (const RetiradaLotes::Cliente& c : r.clientes)
        entregas += c.entregas.size();
    size_t ordenes = 0;
    for (const RetiradaLotes::Lote& l : r.lotes)
        ordenes += l.ordenes.size();
    return 1 + r.lotes.size() + ordenes + entregas + r.existencias.size() + r.movimientos.size();
}

// The baseline's PDF: each row the statements give drawn as one line of its values on A4 pages, with a
// title on each page. Returns the pages.
int pdfPintado(fb::Attachment& att, const QString& fichero) {
    constexpr int kDpi = 300;
    QPdfWriter writer(fichero);
    writer.setResolution(kDpi);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter p(&writer);
    const double mm = kDpi / 25.4;
    QFont letra;
    // Seven points, corrected by the ratio between kDpi and the writer's logical resolution, which
    // is 1 when the two agree. The title takes twice that size.
    letra.setPointSizeF(7 * double(kDpi) / writer.logicalDpiY());
    QFont titulo = letra;
    titulo.setPointSizeF(letra.pointSizeF() * 2);
    titulo.setBold(true);
    const QLocale locale;
    // Starts beyond the 285 limit so that the first row opens the first page through the same path
    // as the later breaks. If no row comes, no title is drawn and the function returns 0.
    double y = 300;
    int paginas = 0;
    sentenciasCliente(att, sentencias(), [&](const std::vector<QVariant>& fila) {
        if (y > 285) {
            // The painter has already opened the first page, so a new one is asked for only from
            // the second on. The row font is selected again after the title.
            if (paginas++ > 0) writer.newPage();
            p.setFont(titulo);
            p.drawText(QRectF(10 * mm, 10 * mm, 190 * mm, 8 * mm), Qt::AlignHCenter | Qt::TextSingleLine,
                       QStringLiteral("RETIRADA DE LOTES"));
            p.setFont(letra);
            // Rows start at 25 mm and advance by 4.2, so a page holds 62 of them: the last is
            // drawn at 281.2 and the next position, 285.4, is over the limit.
            y = 25;
        }
        double x = 10;
        // Cells are 18 mm wide at steps of 19, from 10 to 181, so at most ten values of a row are
        // drawn. Any further ones have still been fetched and decoded.
        for (size_t i = 0; i < fila.size() && x < 200; ++i, x += 19) {
            const QVariant& v = fila[i];
            // Only values decoded as double are right aligned and given two decimals; other types
            // are printed as their plain text.
            const bool numero = v.typeId() == QMetaType::Double;
            p.drawText(QRectF(x * mm, y * mm, 18 * mm, 4 * mm),
                       (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                       numero ? locale.toString(v.toDouble(), 'f', 2) : v.toString());
        }
        y += 4.2;
    });
    // The painter was declared after the writer, so it is destroyed first on return, which
    // finishes the PDF while its writer still exists.
    return paginas;
}

// Only the connection is outside the loop; each run opens its transaction and prepares the
// statements again.
void BM_SentenciasCliente(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    size_t filas = 0;
    for (auto _ : state)
        filas = sentenciasCliente(att, sentencias());
    state.counters["rows"] = double(filas);
}

// Times the reading and the building of the module's structure, together with the brief walk that
// counts its rows and its destruction. Its row counter should equal that of BM_SentenciasCliente.
void BM_DatosRetirada(benchmark::State& state) {
    ConexionPrueba c(database());
    size_t filas = 0;
    for (auto _ : state)
        filas = filasModulo(LeerRetiradaLotes(c.bd, lotes(), 1));
    state.counters["rows"] = double(filas);
}

// Each run reads the rows again through sentenciasCliente, so the time holds both the data and the
// drawing, as the module's PDF benchmark does.
void BM_PDFPintado(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    const QString fichero = carpeta().filePath(QStringLiteral("pintado.pdf"));
    int paginas = 0;
    for (auto _ : state)
        paginas = pdfPintado(att, fichero);
    state.counters["pages"] = double(paginas);
}

void BM_RetiradaPDF(benchmark::State& state) {
    ConexionPrueba c(database());
    const QString fichero = carpeta().filePath(QStringLiteral("retirada.pdf"));
    size_t paginas = 0;
    for (auto _ : state) {
        // Reading, layout and writing all fall inside the loop, so this is the whole way from the
        // database to the file.
        const report::Documento d = DocumentoRetirada(LeerRetiradaLotes(c.bd, lotes(), 1));
        report::escribirPDF(d, fichero);
        paginas = d.pages.size();
    }
    state.counters["pages"] = double(paginas);
}

// What "Guardar" as CSV takes in the preview, which holds the recall already laid out.
void BM_RetiradaCSV(benchmark::State& state) {
    ConexionPrueba c(database());
    // Read and laid out before the loop, so only the writing of the CSV is timed.
    const report::Documento d = DocumentoRetirada(LeerRetiradaLotes(c.bd, lotes(), 1));
    const QString fichero = carpeta().filePath(QStringLiteral("retirada.csv"));
    for (auto _ : state)
        report::escribirCSV(d, fichero);
    state.counters["bytes"] = double(QFile(fichero).size());
}

// What the preview needs before its first page shows: the data, the layout, and that page drawn at the
// screen's resolution.
void BM_PrimeraPagina(benchmark::State& state) {
    ConexionPrueba c(database());
    for (auto _ : state) {
        const report::Documento d = DocumentoRetirada(LeerRetiradaLotes(c.bd, lotes(), 1));
        // An A4 page at 96 dots an inch: 210 / 25.4 * 96 is 793.7 and 297 / 25.4 * 96 is 1122.5,
        // both rounded up. The size has to agree with the 96 passed to dibujarPagina below.
        QImage imagen(794, 1123, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        // Declared after the image so that it is destroyed before it, as a painter must not
        // outlive the device it draws on.
        QPainter p(&imagen);
        report::dibujarPagina(p, d.pages.front(), 96);
        benchmark::DoNotOptimize(imagen.bits());
    }
}

} // namespace

// main looks up the medians by these function names, so a renamed benchmark has to be renamed
// there as well.
BENCHMARK(BM_SentenciasCliente)->Apply(medianas::medianas);
BENCHMARK(BM_DatosRetirada)->Apply(medianas::medianas);
BENCHMARK(BM_PDFPintado)->Apply(medianas::medianas);
BENCHMARK(BM_RetiradaPDF)->Apply(medianas::medianas);
BENCHMARK(BM_RetiradaCSV)->Apply(medianas::medianas);
BENCHMARK(BM_PrimeraPagina)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    // Comes before the application object, since Qt picks its platform plugin while building it.
    banco::sinPantalla();
    QApplication app(argc, argv);
    banco::prepararBase(construirBase, "database");
    {
        ConexionPrueba c(database());
        // The statements are made for kLotes lots, the same number that lotes() gives the module,
        // so both sides ask for the same recall. They are stored here for the benchmarks that run
        // later.
        sentencias() = SentenciasRetirada(c.bd, kLotes);
        fb::Attachment att = TestDb::connect(database());
        const RetiradaLotes r = LeerRetiradaLotes(c.bd, lotes(), 1);
        std::vector<qint64> porSentencia;
        // The baseline runs without a callback, so its times are those of reading and decoding
        // alone.
        const size_t modulo = filasModulo(r), base = sentenciasCliente(att, sentencias(), {}, &porSentencia);
        // The names in this heading are fixed text in the order of the statements; a statement
        // added or moved in SentenciasRetirada would need the same change here.
        std::cout << "bare client per statement (company, lots, orders, deliveries, stock, movements):";
        for (const qint64 ms : porSentencia)
            std::cout << ' ' << ms;
        std::cout << " ms\n";
        size_t entregas = 0;
        for (const RetiradaLotes::Cliente& cl : r.clientes)
            entregas += cl.entregas.size();
        std::cout << "rows: module " << modulo << ", baseline " << base << "; lots " << r.lotes.size()
                  << ", customers " << r.clientes.size() << ", delivered lines " << entregas
                  << ", warehouse lines " << r.movimientos.size() << ", delivered " << r.entregado << " kg\n";
        // Equal totals alone could hide two errors that cancel out, so the parts are also checked
        // against what construirBase inserted. The movements include the manufacture entry, one
        // line for each lot: 5 000 + 100 = 5 100 by default.
        if (modulo != base || r.lotes.size() != size_t(kLotes) || r.clientes.size() != size_t(kClientes) ||
            entregas != size_t(kLineasAlbaran) || r.movimientos.size() != size_t(kLineasParte + kLotes)) {
            std::cerr << "The module and the baseline read different rows: nothing to compare.\n";
            return 1;
        }
        QElapsedTimer t;
        t.start();
        const report::Documento d = DocumentoRetirada(r);
        // restart returns the time so far and sets the clock to zero, so each figure covers only
        // its own step.
        const qint64 maquetacion = t.restart();
        report::escribirPDF(d, carpeta().filePath(QStringLiteral("partes.pdf")));
        const qint64 pdf = t.restart();
        report::escribirCSV(d, carpeta().filePath(QStringLiteral("partes.csv")));
        // Since C++17 the operands of << are evaluated from left to right, so the CSV time is read
        // before pdfPintado runs at the end of the same expression and does not include it.
        std::cout << "one run: data " << r.milisegundos << " ms, layout " << maquetacion << " ms, PDF " << pdf
                  << " ms, CSV " << t.elapsed() << " ms, " << d.pages.size() << " pages; baseline pages "
                  << pdfPintado(att, carpeta().filePath(QStringLiteral("pintado.pdf"))) << "\n";
    }
    // Runs after the inner block has closed its connections, and only if the rows agreed, as a
    // mismatch has already returned.
    auto& t = medianas::correr(argc, argv);
    const double base = t["BM_SentenciasCliente"], datos = t["BM_DatosRetirada"],
                 pintado = t["BM_PDFPintado"], pdf = t["BM_RetiradaPDF"], csv = t["BM_RetiradaCSV"],
                 primera = t["BM_PrimeraPagina"];
    // Gives 0 when the divisor has no time, instead of dividing by zero.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::cout << "\n(medians of 5 repetitions; " << kLotes << " lots, " << kLineasAlbaran
              << " delivery-note lines of " << kClientes << " customers, " << kLineasParte
              << " warehouse-document lines)\n"
              << "baseline, the statements by the bare client:      " << base << " ms\n"
              << "recall data (LeerRetiradaLotes):                  " << datos << " ms, ratio "
              << ratio(datos, base) << " (goal: within 1.5)\n"
              << "baseline, those rows drawn by QPainter on a PDF:  " << pintado << " ms\n"
              << "recall data and its PDF file:                     " << pdf << " ms\n"
              << "its CSV file, from the recall laid out:           " << csv << " ms\n"
              << "recall data to its first page drawn:              " << primera << " ms\n"
              << "ratio recall PDF / bare drawing: " << ratio(pdf, pintado) << "\n";
    benchmark::Shutdown();
    return 0;
}
