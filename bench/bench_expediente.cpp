// The dossier of a lot taken by 5 000 delivery-note lines and 500 warehouse-document lines: the module
// reading its data (LeerExpedienteLote) and writing it as a PDF, against a baseline in the same run that
// executes the same section statements with the bare client and fetches and decodes every column of every
// row. Before timing, the rows the module read are checked against the baseline's counts.
#include "BaseSuite.h"
#include "ConexionPrueba.h"
#include "Medianas.h"
#include "TestDb.h"
#include "comun/Parametros.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "fb/NamedParams.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Values.h"
#include "report/EscritorPDF.h"
#include "reports/ExpedienteLote.h"
#include "schema/ActualizacionBD.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <memory>

namespace {

using banco::carpeta;
using banco::database;

// BENCH_N sets the movements (one in eleven from a warehouse document); 5 500 unless told.
const int kMovimientos = medianas::escala(5500);
// The division drops the remainder and the delivery notes take it: 5 500 gives 5 000 and 500, 10
// 000 gives 9 091 and 909. Below 11 movements there are no warehouse lines.
const int kLineasAlbaran = kMovimientos - kMovimientos / 11, kLineasParte = kMovimientos / 11;
// The id construirBase gives the lot; the section statements and LeerExpedienteLote both ask for
// it.
constexpr int kLote = 1;

// A company with the module installed and one ham lot of 100 000 kg: its manufacture entry, then 50 delivery
// notes of 100 lines and 50 warehouse documents of 10 lines (outgoing), every line taking the lot, through
// the database's own triggers as the suite's documents do.
void construirBase(const QString& path) {
    // Goes first, so that what the module adds to the schema is in place when the rows enter.
    InstalarModulo(path);
    // Parents come before the rows that refer to them. The last three statements enter 10 000
    // units and 100 000 kg before anything leaves; at the default size the lines below take 5 000
    // x 8.5 + 500 x 7.25 = 46 125 kg, so stock remains.
    for (const char* sql : {
             "INSERT INTO GRUPOSEMPRESAS (IDGRUPOSEMPRESAS, NOMBRE) VALUES (1, 'Grupo')",
             "INSERT INTO EMPRESAS (IDEMPRESAS, GRUPOEMPRESAS, NOMBRE) VALUES (1, 1, 'Cárnicas del Valle "
             "S.L.')",
             "INSERT INTO ALMACENES (IDALMACENES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'EXP', "
             "'Expediciones', 1)",
             "INSERT INTO SERIESDOCUMENTOS (IDSERIESDOCUMENTOS, CODIGO, NOMBRE, EMPRESA) VALUES (1, 'A', "
             "'General', 1)",
             "INSERT INTO TABLAIVA (IDTABLAIVA, CODIGO, NOMBRE, PORCENTAJEIVA) VALUES (1, 'R10', 'Reducido', "
             "10)",
             "INSERT INTO CLIENTES (IDCLIENTES, CODIGO, NOMBRE, GRUPOEMPRESAS) VALUES (1, 'C1', "
             "'Supermercados del "
             "Sur', 1)",
             "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, NOMBRE, GRUPOEMPRESAS, DOBLESTOCK, LOTES) "
             "VALUES (1, 'JAM-CEBO', 'Jamón curado de cebo', 1, 1, 1)",
             "INSERT INTO LOTES (IDLOTES, NUMEROLOTE, ARTICULO, KILOSFABRICADOS, FECHAFABRICACION) "
             "VALUES (1, 'JC-2601', 1, 100000, '2026-01-10')",
             "INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, "
             "FECHAPARTE, "
             "ALMACEN) VALUES (1, 1, 1, 1, 'EF', '2026-01-10', 1)",
             "INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, "
             "ALMACEN, "
             "CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (1, 1, 1, 1, 1, 10000, 100000)",
             "INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
             "CANTIDADPEDIDASTOCK2) VALUES (1, 1, 10000, 100000)",
         })
        TestDb::executeUnparsed(path, QString::fromUtf8(sql));
    TestDb::executeUnparsed(
        path,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N INTEGER; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "  N = 1 + (I - 1 - MOD(I - 1, 100)) / 100; "
            "  IF (MOD(I - 1, 100) = 0) THEN "
            "    INSERT INTO ALBARANESVENTA (IDALBARANESVENTA, EMPRESA, SERIEDOCUMENTO, NUMERO, "
            "      FECHAALBARAN, CLIENTE, ALMACEN) VALUES (:N, 1, 1, :N, "
            "      CAST('2026-02-01' AS DATE) + :N, 1, 1); "
            "  INSERT INTO LINEASALBARANVENTA (IDLINEASALBARANVENTA, ALBARANVENTA, NUMEROLINEA, ARTICULO, "
            "    ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2, TIPOIVA) VALUES (:I, :N, :I, 1, 1, 1, 8.5, 1); "
            "  INSERT INTO LOTESLINEAALBVENTA (LOTE, LINEAALBVENTA, CANTIDADPEDIDASTOCK1, "
            "    CANTIDADPEDIDASTOCK2) VALUES (1, :I, 1, 8.5); "
            "  I = I + 1; END END")
            .arg(kLineasAlbaran));
    TestDb::executeUnparsed(
        path,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N INTEGER; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "  N = 2 + (I - 1 - MOD(I - 1, 10)) / 10; "
            "  IF (MOD(I - 1, 10) = 0) THEN "
            "    INSERT INTO PARTEALMACEN (IDPARTEALMACEN, EMPRESA, SERIEDOCUMENTO, NUMERO, TIPOMOVIMIENTO, "
            "      FECHAPARTE, ALMACEN, REFERENCIAPARTE) VALUES (:N, 1, 1, :N, 'S', "
            "      CAST('2026-03-01' AS DATE) + :N, 1, 'Consumo interno ' || :N); "
            "  INSERT INTO LINEASPARTEALMACEN (IDLINEASPARTEALMACEN, PARTEALMACEN, NUMEROLINEA, ARTICULO, "
            "    ALMACEN, CANTIDADSTOCK1, CANTIDADSTOCK2) VALUES (:I + 1, :N, :I, 1, 1, 1, 7.25); "
            "  INSERT INTO LOTESLINEAPARTEALMACEN (LOTE, LINEAPARTEALMACEN, CANTIDADPEDIDASTOCK1, "
            "    CANTIDADPEDIDASTOCK2) VALUES (1, :I + 1, 1, 7.25); "
            "  I = I + 1; END END")
            .arg(kLineasParte));
}

// A section statement executed with the company and the lot bound.
std::unique_ptr<fb::Statement> ejecutarSeccion(fb::Transaction& tr, const QStringList& sql) {
    const QString texto = sql.join(u'\n');
    std::vector<QVariant> params;
    // One value for each entry of names, in that order. EMPRESA, in any case, gets company 1;
    // whatever other name a statement uses gets the lot, so a new kind of parameter would need its
    // own branch here.
    for (const QString& n : fb::parseNamedParams(texto).names)
        params.emplace_back(n.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) == 0 ? 1 : kLote);
    // Handed over executed and still open: the caller fetches from it and closes it, and has to do
    // so before tr ends.
    auto st = std::make_unique<fb::Statement>(tr, texto);
    st->execute(tr, params);
    return st;
}

// The section statements by the bare client: executed with the lot bound, every row fetched and every
// column decoded. Returns the rows read.
size_t seccionesCliente(fb::Attachment& att) {
    size_t filas = 0;
    fb::Transaction tr(att);
    for (const QStringList& sql : SentenciasExpediente()) {
        const std::unique_ptr<fb::Statement> seccion = ejecutarSeccion(tr, sql);
        fb::Statement& st = *seccion;
        const auto& c = st.outputs();
        while (st.fetch()) {
            // The values are dropped at once; DoNotOptimize keeps the decoding from being removed,
            // since its cost is what is being measured.
            for (const fb::Column& col : c)
                benchmark::DoNotOptimize(fb::decode(col, st.row()));
            ++filas;
        }
        st.close();
    }
    // The sections are just read, so there is nothing to commit.
    tr.rollback();
    return filas;
}

// The same rows drawn by bare QPainter on a QPdfWriter: every section's rows one line each, every column a
// text in its cell (dates as dates, figures with two decimals; a text wider than its cell measured once and
// wrapped onto a second line, as the dossier does), under a page head with the title and the page number
// and the section's column titles. Returns the rows drawn; pages gives the pages.
size_t dibujoCliente(fb::Attachment& att, const QString& fichero, size_t& paginas) {
    constexpr int kDpi = 1200;
    // Millimetres: the height of a line, the top of the page and the limit for rows, which leaves
    // 10 of A4's 297 at the foot.
    constexpr double kFila = 4.2, kArriba = 10, kFondo = 287;
    QPdfWriter writer(fichero);
    writer.setResolution(kDpi);
    // With no margins in the layout, coordinates start at the paper's edge; the 10 mm on the left
    // are added in texto.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter p(&writer);
    // mm is the device units in a millimetre, about 47.2 at 1200 dpi. escala corrects the point
    // sizes when the writer's logical resolution is not kDpi, and is 1 when they match.
    const double mm = kDpi / 25.4, escala = double(kDpi) / writer.logicalDpiY();
    QFont normal, negrita, titulo;
    normal.setPointSizeF(7 * escala);
    negrita.setPointSizeF(7 * escala);
    negrita.setBold(true);
    titulo.setPointSizeF(12 * escala);
    titulo.setBold(true);
    // Measured on the writer, not the screen, so that widths come in the same units as ancho * mm.
    const QFontMetricsF medida(normal, &writer);
    // The default locale, which prepararBase has set to Spanish: 8.5 is printed as 8,50.
    const QLocale locale;
    paginas = 0;
    size_t filas = 0;
    double y = kFondo;
    // Takes its measures in millimetres and draws at the current y, captured by reference, so
    // callers move y themselves after a line. partir chooses between wrapping the text in its cell
    // and keeping it on one line.
    auto texto = [&](double x, double ancho, double alto, const QString& s, Qt::Alignment a, bool partir) {
        p.drawText(QRectF((10 + x) * mm, y * mm, ancho * mm, alto * mm),
                   int(a | Qt::AlignVCenter) | (partir ? Qt::TextWordWrap : Qt::TextSingleLine), s);
    };
    fb::Transaction tr(att);
    for (const QStringList& sql : SentenciasExpediente()) {
        const std::unique_ptr<fb::Statement> seccion = ejecutarSeccion(tr, sql);
        fb::Statement& st = *seccion;
        const auto& c = st.outputs();
        // The 210 mm of the page less 10 on each side, shared equally: eight columns get 23.75 mm
        // each. The maximum with 1 avoids a division by zero.
        const double ancho = 190.0 / double(std::max<size_t>(c.size(), 1));
        auto cabecera = [&] {
            // The writer already has its first page when painting begins, so newPage() is called
            // from the second head on. The increment also leaves the number to print.
            if (paginas++ > 0) writer.newPage();
            y = kArriba;
            p.setFont(titulo);
            texto(0, 150, kFila, QStringLiteral("EXPEDIENTE DEL LOTE JC-2601"), Qt::AlignLeft, false);
            p.setFont(normal);
            texto(160, 30, kFila, QStringLiteral("Página %1").arg(paginas), Qt::AlignRight, false);
            y += 2 * kFila;
            p.setFont(negrita);
            for (size_t i = 0; i < c.size(); ++i)
                texto(double(i) * ancho, ancho, kFila, c[i].name, Qt::AlignLeft, false);
            y += kFila;
            // Back to the plain font, because a head can fall in the middle of a section and the
            // rows after it set none.
            p.setFont(normal);
        };
        // Each section opens a page of its own, even when it has no rows. The head ends at 10 + 3
        // x 4.2 = 22.6 mm, which leaves room for 62 single lines above 287.
        cabecera();
        // A row is worked out whole before any of it is drawn, since its height depends on all its
        // cells. The buffers are reused from row to row.
        std::vector<QString> celdas(c.size());
        std::vector<bool> partidas(c.size());
        std::vector<Qt::Alignment> alineaciones(c.size());
        while (st.fetch()) {
            double alto = kFila;
            for (size_t i = 0; i < c.size(); ++i) {
                const QVariant v = fb::decode(c[i], st.row());
                alineaciones[i] = Qt::AlignLeft;
                if (v.typeId() == QMetaType::Double) {
                    celdas[i] = locale.toString(v.toDouble(), 'f', 2);
                    alineaciones[i] = Qt::AlignRight;
                } else if (v.typeId() == QMetaType::QDateTime) {
                    celdas[i] = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
                } else {
                    celdas[i] = v.toString();
                }
                // Texts of up to six characters are taken to fit and are not measured, which
                // spares the cost on short figures. A single wide cell gives the whole row two
                // lines.
                partidas[i] = celdas[i].size() > 6 && medida.horizontalAdvance(celdas[i]) > ancho * mm;
                if (partidas[i]) alto = 2 * kFila;
            }
            // Tested before drawing, so a row is never split between pages; the new head resets y,
            // and the row goes under it.
            if (y + alto > kFondo) cabecera();
            for (size_t i = 0; i < c.size(); ++i)
                texto(double(i) * ancho, ancho, alto, celdas[i], alineaciones[i], partidas[i]);
            y += alto;
            ++filas;
        }
        st.close();
    }
    tr.rollback();
    // Ends the painting, which completes the file before the caller goes on to use it.
    p.end();
    return filas;
}

// The four lists plus one row that belongs to none of them. main compares this sum with the rows
// the section statements return, so a new list in the dossier has to be added here.
size_t filasModulo(const ExpedienteLote& e) {
    return 1 + e.almacenes.size() + e.envasados.size() + e.ordenes.size() + e.movimientos.size();
}

void BM_SeccionesCliente(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    size_t filas = 0;
    for (auto _ : state)
        filas = seccionesCliente(att);
    state.counters["rows"] = double(filas);
}

void BM_DatosExpediente(benchmark::State& state) {
    // Connected outside the loop, so that an iteration is the reading alone.
    ConexionPrueba c(database());
    size_t filas = 0;
    for (auto _ : state)
        filas = filasModulo(LeerExpedienteLote(c.bd, kLote, 1));
    state.counters["rows"] = double(filas);
}

void BM_DibujoCliente(benchmark::State& state) {
    fb::Attachment att = TestDb::connect(database());
    const QString fichero = carpeta().filePath(QStringLiteral("cliente.pdf"));
    size_t paginas = 0;
    // Runs the section statements again on each pass and writes over the same file, so the time
    // covers reading, drawing and writing, as in BM_ExpedientePDF.
    for (auto _ : state)
        dibujoCliente(att, fichero, paginas);
    state.counters["pages"] = double(paginas);
}

void BM_ExpedientePDF(benchmark::State& state) {
    ConexionPrueba c(database());
    const QString fichero = carpeta().filePath(QStringLiteral("expediente.pdf"));
    size_t paginas = 0;
    for (auto _ : state) {
        // The lot is read anew on each pass, so this time contains that of BM_DatosExpediente plus
        // the layout and the PDF.
        const report::Documento d =
            DocumentoExpediente(LeerExpedienteLote(c.bd, kLote, 1), QDateTime::currentDateTime());
        report::escribirPDF(d, fichero);
        paginas = d.pages.size();
    }
    state.counters["pages"] = double(paginas);
    // Size of the file the last pass left.
    state.counters["bytes"] = double(QFile(fichero).size());
}

} // namespace

BENCHMARK(BM_SeccionesCliente)->Apply(medianas::medianas);
BENCHMARK(BM_DatosExpediente)->Apply(medianas::medianas);
BENCHMARK(BM_DibujoCliente)->Apply(medianas::medianas);
BENCHMARK(BM_ExpedientePDF)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform when it is constructed.
    banco::sinPantalla();
    QApplication app(argc, argv);
    banco::prepararBase(construirBase, "lot");
    {
        // The block closes these connections before the benchmarks open theirs.
        ConexionPrueba c(database());
        fb::Attachment att = TestDb::connect(database());
        const ExpedienteLote e = LeerExpedienteLote(c.bd, kLote, 1);
        const size_t modulo = filasModulo(e), base = seccionesCliente(att);
        std::cout << "rows: module " << modulo << ", baseline " << base << "; movements "
                  << e.movimientos.size() << ", balance difference " << e.balance.diferencia << "\n";
        // The extra movement is the manufacture entry: 5 000 + 500 + 1 = 5 501 by default. A
        // mismatch ends the program before anything is timed.
        if (modulo != base || e.movimientos.size() != size_t(kLineasAlbaran + kLineasParte + 1)) {
            std::cerr << "The module and the baseline read different rows: nothing to compare.\n";
            return 1;
        }
    }
    {
        // Where the time of the document goes: the layout, then the PDF.
        ConexionPrueba c(database());
        const ExpedienteLote e = LeerExpedienteLote(c.bd, kLote, 1);
        QElapsedTimer r;
        r.start();
        const report::Documento d = DocumentoExpediente(e, QDateTime::currentDateTime());
        // restart() returns the layout's time and sets the clock to zero, so that elapsed() below
        // counts the PDF alone.
        const qint64 maquetacion = r.restart();
        report::escribirPDF(d, carpeta().filePath(QStringLiteral("partes.pdf")));
        std::cout << "one run: layout " << maquetacion << " ms, PDF " << r.elapsed() << " ms, "
                  << d.pages.size() << " pages\n";
        fb::Attachment att = TestDb::connect(database());
        size_t paginas = 0;
        const size_t filas = dibujoCliente(att, carpeta().filePath(QStringLiteral("cliente.pdf")), paginas);
        std::cout << "the bare drawing: " << filas << " rows on " << paginas << " pages\n";
        // The drawing counts the rows it printed, so this checks that both documents carry the
        // same amount of data before their times are compared.
        if (filas != filasModulo(e)) {
            std::cerr << "The module and the bare drawing print different rows: nothing to compare.\n";
            return 1;
        }
    }
    auto& t = medianas::correr(argc, argv);
    // A benchmark the command line filtered out reads as 0 here; the ratios below then print 0
    // when their divisor is the one missing.
    const double base = t["BM_SeccionesCliente"], datos = t["BM_DatosExpediente"],
                 pdf = t["BM_ExpedientePDF"], dibujo = t["BM_DibujoCliente"];
    std::cout << "\n(medians of 5 repetitions, a lot on " << kLineasAlbaran << " delivery-note lines and "
              << kLineasParte << " warehouse-document lines)\n"
              << "baseline, section statements by the bare client: " << base << " ms\n"
              << "dossier data (LeerExpedienteLote):              " << datos << " ms, ratio "
              << (base > 0 ? datos / base : 0.0) << " (goal: within 2)\n"
              << "the bare client's rows drawn by bare QPainter:  " << dibujo << " ms\n"
              << "dossier data and its PDF file:                  " << pdf << " ms\n"
              << "ratio dossier PDF / bare drawing: " << (dibujo > 0 ? pdf / dibujo : 0.0) << "\n";
    benchmark::Shutdown();
    return 0;
}
