// A lot listing of 10 000 records in 200 articles, from the data to a finished PDF file: through the banded
// report engine, against a baseline in the same run that draws the same lines straight onto a QPdfWriter
// with a QPainter (own pagination, no engine). The engine's layout alone is timed too.
#include "Medianas.h"
#include "db/MemoryData.h"
#include "report/EscritorPDF.h"
#include "report/Informe.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>

namespace {

const int kRegistros = medianas::escala(10000); // BENCH_N sets it
constexpr int kArticulos = 200;
// Resolution of the baseline's PDF in dots per inch; listadoBase derives its millimetre scale from
// it, 1200 / 25.4 = about 47.24 units per mm.
constexpr int kDpi = 1200;

// Columns of the listing: x and width in mm, right-aligned when numeric.
struct Columna {
    const char* campo;
    const char* titulo;
    double x, ancho;
    // Format of the value in the engine. A leading '#' also marks the column as numeric and
    // right-aligned; the baseline ignores the mask and formats by its own code.
    const char* mascara;
};
// The engine takes its titles and detail cells from this table, but the baseline takes only its
// titles: its rows, like the totals of both sides, repeat these x and width figures as literals. A
// column moved here has to be moved there too.
const Columna kColumnas[] = {
    {"FECHA", "F. Fabricación", 0, 22, "dd/mm/yyyy"}, {"NUMEROLOTE", "Lote", 22, 28, ""},
    {"KILOS", "Fabricado", 50, 26, "#,##0.00"},       {"VENDIDO", "Vendido", 76, 26, "#,##0.00"},
    {"PORCENTAJE", "% Merma", 102, 24, "#,##0.00%"},  {"MERMA", "Merma", 126, 26, "#,##0.00"},
    {"CERRADO", "Lote Cerrado", 156, 24, ""},
};
// Heights in mm of the page header, a detail line and a group heading or footer. Both sides break
// pages by them, so the page counts can agree.
constexpr double kCabecera = 30, kDetalle = 4.5, kGrupo = 6;

// One directory for the whole run, created on the first call and deleted with its PDF files when
// the program ends.
QTemporaryDir& carpeta() {
    static QTemporaryDir dir;
    return dir;
}

// The logo is encoded to PNG in memory, since the data carries it as a blob. At 300 x 150 pixels
// it has the 2:1 shape of the 30 x 15 mm box it is drawn in.
QByteArray logotipo() {
    QImage img(300, 150, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Fills the dataset on the first call and returns the same object afterwards. Its cursor is shared
// by whoever reads it, so a reader cannot assume it stands on the first record.
db::MemoryData& datos() {
    static db::MemoryData m;
    if (m.active()) return m;
    // The order of these definitions gives the numbers used in field(0) to field(11), here and in
    // listadoBase. The engine's report refers to the fields by name, so a reordering would upset
    // only the numbered uses.
    m.fieldDefs = {{QStringLiteral("ARTICULO"), db::FieldType::Integer},
                   {QStringLiteral("CODIGO"), db::FieldType::String, 20},
                   {QStringLiteral("NOMBRE"), db::FieldType::String, 60},
                   {QStringLiteral("NUMEROLOTE"), db::FieldType::String, 20},
                   {QStringLiteral("FECHA"), db::FieldType::Date},
                   {QStringLiteral("KILOS"), db::FieldType::Float},
                   {QStringLiteral("VENDIDO"), db::FieldType::Float},
                   {QStringLiteral("PORCENTAJE"), db::FieldType::Float},
                   {QStringLiteral("MERMA"), db::FieldType::Float},
                   {QStringLiteral("CERRADO"), db::FieldType::Integer},
                   {QStringLiteral("EMPRESA"), db::FieldType::String, 60},
                   {QStringLiteral("LOGOTIPO"), db::FieldType::Blob}};
    m.open();
    const QByteArray logo = logotipo();
    for (int i = 0; i < kRegistros; ++i) {
        // Integer division keeps the records of an article together, as the group breaks need.
        // With 10 000 records the divisor is 50: records 0 to 49 belong to article 0, and 9 950 to
        // 9 999 to article 199.
        const int articulo = i / (kRegistros / kArticulos);
        // Varied but repeatable figures. Record 41 gives 41 * 37 = 1517, modulo 1500 = 17, so
        // 517.25 kg; its waste is (41 % 9) * 1.5 = 7.5 kg, which leaves 509.75 sold and 1.45 %.
        // The kilos start at 500.25, so the percentage never divides by zero.
        const double kilos = 500 + (i * 37) % 1500 + 0.25;
        const double merma = (i % 9) * 1.5;
        m.append();
        m.field(0).setValue(articulo);
        m.field(1).setValue(QStringLiteral("ART%1").arg(articulo, 4, 10, QLatin1Char('0')));
        m.field(2).setValue(QStringLiteral("Jamón serrano reserva %1").arg(articulo));
        m.field(3).setValue(QStringLiteral("L24-%1").arg(i, 5, 10, QLatin1Char('0')));
        m.field(4).setValue(QDate(2024, 1, 1).addDays(i % 365));
        m.field(5).setValue(kilos);
        m.field(6).setValue(kilos - merma);
        m.field(7).setValue(merma * 100 / kilos);
        m.field(8).setValue(merma);
        m.field(9).setValue(i % 3 == 0 ? 1 : 0);
        m.field(10).setValue(QStringLiteral("Cárnicas del Valle S.L."));
        m.field(11).setValue(logo);
        m.post();
    }
    return m;
}

// Describes the listing without touching the data: a page header, one group by article and a
// detail band. Positions are in mm, and nothing is laid out until generar walks the records.
report::Informe listado() {
    using namespace report;
    Informe inf;
    inf.titulo = QStringLiteral("LISTADO SITUACIÓN LOTES");
    const QColor teal(0, 128, 128);
    const Estilo derecha{fuente(8), Qt::black, Qt::AlignRight | Qt::AlignVCenter};
    inf.cabeceraPagina.alto = kCabecera;
    inf.cabeceraPagina.reglaInferior = true;
    inf.cabeceraPagina.elementos = {
        Imagen{.rect = {0, 0, 30, 15}, .campo = QStringLiteral("LOGOTIPO")},
        TextoDato{
            .rect = {35, 0, 90, 6}, .campo = QStringLiteral("EMPRESA"), .estilo = {fuente(10, true), teal}},
        Etiqueta{.rect = {140, 0, 12, 5}, .texto = QStringLiteral("Fecha"), .estilo = {fuente(8), teal}},
        DatoSistema{
            .rect = {152, 0, 38, 5}, .tipo = DatoSistema::Tipo::FechaHora, .estilo = {fuente(8), teal}},
        Etiqueta{.rect = {40, 8, 110, 8},
                 .texto = QStringLiteral("LISTADO SITUACIÓN LOTES"),
                 .estilo = {fuente(14, true), Qt::black, Qt::AlignCenter}},
        Etiqueta{.rect = {140, 6, 12, 5}, .texto = QStringLiteral("Página")},
        DatoSistema{.rect = {152, 6, 12, 5}, .tipo = DatoSistema::Tipo::NumeroPagina},
        Rectangulo{.rect = {0, 23, 190, 6}, .relleno = QColor(192, 192, 192)},
    };
    // The titles go into the list behind the grey rectangle that lies at the same 23 mm, the order
    // in which the baseline paints them.
    for (const Columna& c : kColumnas)
        inf.cabeceraPagina.elementos.push_back(
            Etiqueta{.rect = {c.x, 23, c.ancho, 6}, .texto = QString::fromUtf8(c.titulo)});
    Grupo g;
    // A new value in this field starts a group, so the records have to arrive sorted by article,
    // as datos makes them.
    g.campo = QStringLiteral("ARTICULO");
    g.cabecera.alto = kGrupo;
    g.cabecera.elementos = {
        TextoDato{.rect = {0, 0, 30, 6}, .campo = QStringLiteral("CODIGO"), .estilo = {fuente(9, true)}},
        TextoDato{.rect = {30, 0, 120, 6}, .campo = QStringLiteral("NOMBRE"), .estilo = {fuente(9, true)}}};
    g.pie.alto = kGrupo;
    // Each total has the x and width of the detail column it adds up: 50 for KILOS, 76 for
    // VENDIDO, 102 for the percentage and 126 for MERMA.
    g.pie.elementos = {
        Linea{.linea = {50, 0.2, 152, 0.2}},
        Etiqueta{.rect = {22, 0, 28, 6}, .texto = QStringLiteral("Totales...:")},
        Suma{.rect = {50, 0, 26, 6},
             .campo = QStringLiteral("KILOS"),
             .mascara = QStringLiteral("#,##0.00"),
             .estilo = derecha},
        Suma{.rect = {76, 0, 26, 6},
             .campo = QStringLiteral("VENDIDO"),
             .mascara = QStringLiteral("#,##0.00"),
             .estilo = derecha},
        Expresion{.rect = {102, 0, 24, 6},
                  .campos = {QStringLiteral("KILOS"), QStringLiteral("VENDIDO")},
                  .valor = [](const Sumas& s) -> std::optional<double> {
                      const double k = s(QStringLiteral("KILOS"));
                      // Without kilos there is no percentage to give; the baseline leaves its cell
                      // blank in the same case.
                      if (k == 0) return std::nullopt;
                      // The percentage comes from the group's sums, not from an average of the
                      // lines. Lots of 1000 and 500 kg that lose 10 and 20 kg give 100 - 1470 *
                      // 100 / 1500 = 2 %, while the average of 1 % and 4 % would be 2.5 %.
                      return 100 - s(QStringLiteral("VENDIDO")) * 100 / k;
                  },
                  .mascara = QStringLiteral("#,##0.00%"),
                  .estilo = derecha},
        Suma{.rect = {126, 0, 26, 6},
             .campo = QStringLiteral("MERMA"),
             .mascara = QStringLiteral("#,##0.00"),
             .estilo = derecha},
    };
    // The vector takes a copy, so the group has to be complete by now; a later change to g would
    // not reach the report.
    inf.grupos.push_back(g);
    inf.detalle.alto = kDetalle;
    for (const Columna& c : kColumnas) {
        // The date mask begins with 'd' and the empty ones with nothing, so those columns stay
        // left-aligned like text.
        const bool numero = QByteArray(c.mascara).startsWith('#');
        inf.detalle.elementos.push_back(TextoDato{
            .rect = {c.x, 0, c.ancho, kDetalle},
            .campo = QString::fromLatin1(c.campo),
            .mascara = QString::fromLatin1(c.mascara),
            .estilo = numero ? derecha : Estilo{fuente(8), Qt::black, Qt::AlignLeft | Qt::AlignVCenter},
            .nombre = QString::fromLatin1(c.campo)});
    }
    // Turns the stored 1 or 0 into Si or No on each printed line. It finds the cell by the nombre
    // given above, and compares with "1", so the column has to keep its empty mask.
    inf.detalle.antesDeImprimir = [](BandaImpresa& b) {
        b.cambiarTexto(QStringLiteral("CERRADO"), b.texto(QStringLiteral("CERRADO")) == QLatin1String("1")
                                                      ? QStringLiteral("Si")
                                                      : QStringLiteral("No"));
    };
    return inf;
}

// The dataset is obtained before the loop, so filling it is not timed. Each pass builds the
// definition, lays it out and writes the PDF to the same path; the size counter therefore
// describes the last pass.
void BM_Motor(benchmark::State& state) {
    db::MemoryData& m = datos();
    const QString fichero = carpeta().filePath(QStringLiteral("motor.pdf"));
    size_t paginas = 0;
    for (auto _ : state) {
        const report::Informe inf = listado();
        const report::Documento doc = inf.generar(m);
        report::escribirPDF(doc, fichero);
        paginas = doc.pages.size();
    }
    state.counters["pages"] = double(paginas);
    state.counters["bytes"] = double(QFile(fichero).size());
}

// The same work as BM_Motor up to the document, without the PDF; the difference between the two is
// roughly the cost of writing it.
void BM_MotorSoloMaquetacion(benchmark::State& state) {
    db::MemoryData& m = datos();
    for (auto _ : state) {
        const report::Informe inf = listado();
        const report::Documento doc = inf.generar(m);
        benchmark::DoNotOptimize(doc.pages.data());
    }
}

// What a listing written by hand would do: walk the records, format each value, draw it, break pages itself.
// Returns the pages.
int listadoBase(const QString& fichero) {
    db::MemoryData& m = datos();
    // Takes the default locale, which main sets to Spanish before this runs; hence the decimal
    // comma, 517,25.
    const QLocale locale;
    {
        QPdfWriter writer(fichero);
        writer.setResolution(kDpi);
        // No page margins, so coordinates count from the edge of the paper; the 10 mm border comes
        // from izquierda and from the starting y.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                         QPageLayout::Millimeter));
        QPainter p(&writer);
        const double mm = kDpi / 25.4;
        // Corrects the point sizes should the writer report a logical resolution other than kDpi;
        // when both are 1200 the factor is 1 and 8 points stay 8.
        const double escala = double(kDpi) / writer.logicalDpiY();
        auto letra = [&](double puntos, bool negrita) {
            QFont f;
            f.setPointSizeF(puntos * escala);
            f.setBold(negrita);
            return f;
        };
        const QFont normal = letra(8, false), negrita = letra(9, true), titulo = letra(14, true);
        const QFont empresa = letra(10, true);
        const QColor teal(0, 128, 128);
        auto texto = [&](double x, double y, double w, double h, const QString& s, Qt::Alignment a) {
            p.drawText(QRectF(x * mm, y * mm, w * mm, h * mm), int(a | Qt::AlignVCenter) | Qt::TextSingleLine,
                       s);
        };
        // Read once, so every page carries the same time.
        const QString ahora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy H:mm:ss"));
        // Left edge and lower limit in mm: an A4 sheet is 297 high, less a 10 mm border.
        const double izquierda = 10, fondo = 287;
        double y = 0;
        int pagina = 0;
        QImage logo;
        QByteArray bytesLogo;
        // Starts a page and leaves y at 40, where the body begins. It reads the logo and company
        // from the current record, and changes the font, so callers set theirs after any call that
        // may break the page.
        auto cabecera = [&] {
            // The painter has already opened the first page, so only later calls ask for one. The
            // increment also leaves pagina at the number to print, from 1 up.
            if (pagina++ > 0) writer.newPage();
            y = 10;
            const QByteArray b = m.field(11).asBytes();
            // The picture is decoded only when its bytes change, not again for each page.
            if (b != bytesLogo) {
                bytesLogo = b;
                logo = QImage::fromData(b);
            }
            p.drawImage(QRectF(izquierda * mm, y * mm, 30 * mm, 15 * mm), logo);
            p.setFont(empresa);
            p.setPen(teal);
            texto(izquierda + 35, y, 90, 6, m.field(10).asString(), Qt::AlignLeft);
            p.setFont(normal);
            texto(izquierda + 140, y, 12, 5, QStringLiteral("Fecha"), Qt::AlignLeft);
            texto(izquierda + 152, y, 38, 5, ahora, Qt::AlignLeft);
            p.setPen(Qt::black);
            p.setFont(titulo);
            texto(izquierda + 40, y + 8, 110, 8, QStringLiteral("LISTADO SITUACIÓN LOTES"), Qt::AlignHCenter);
            p.setFont(normal);
            texto(izquierda + 140, y + 6, 12, 5, QStringLiteral("Página"), Qt::AlignLeft);
            texto(izquierda + 152, y + 6, 12, 5, QString::number(pagina), Qt::AlignLeft);
            p.fillRect(QRectF(izquierda * mm, (y + 23) * mm, 190 * mm, 6 * mm), QColor(192, 192, 192));
            for (const Columna& c : kColumnas)
                texto(izquierda + c.x, y + 23, c.ancho, 6, QString::fromUtf8(c.titulo), Qt::AlignLeft);
            y += kCabecera;
            p.drawLine(QLineF(izquierda * mm, (y - 0.1) * mm, (izquierda + 190) * mm, (y - 0.1) * mm));
        };
        // Makes room for a block of the given height, breaking the page if it would pass fondo. A
        // block that ends exactly at 287 still fits.
        auto sitio = [&](double alto) {
            if (y + alto > fondo) cabecera();
        };
        auto numero = [&](double v) { return locale.toString(v, 'f', 2); };
        // Rewinds before the first header, which already reads fields; an earlier walk leaves the
        // cursor at the end.
        m.first();
        cabecera();
        // Starts invalid, so the first record counts as a new article, yet no footer is drawn
        // before it.
        QVariant articulo;
        double kilos = 0, vendido = 0, merma = 0;
        // Prints the totals gathered so far, so it has to run before they are reset for the next
        // article.
        auto pie = [&] {
            sitio(kGrupo);
            p.drawLine(QLineF((izquierda + 50) * mm, (y + 0.2) * mm, (izquierda + 152) * mm, (y + 0.2) * mm));
            p.setFont(normal);
            texto(izquierda + 22, y, 28, kGrupo, QStringLiteral("Totales...:"), Qt::AlignLeft);
            texto(izquierda + 50, y, 26, kGrupo, numero(kilos), Qt::AlignRight);
            texto(izquierda + 76, y, 26, kGrupo, numero(vendido), Qt::AlignRight);
            texto(izquierda + 102, y, 24, kGrupo,
                  kilos == 0 ? QString() : numero(100 - vendido * 100 / kilos) + QLatin1Char('%'),
                  Qt::AlignRight);
            texto(izquierda + 126, y, 26, kGrupo, numero(merma), Qt::AlignRight);
            y += kGrupo;
        };
        while (!m.eof()) {
            if (m.field(0).value() != articulo) {
                if (articulo.isValid()) pie();
                articulo = m.field(0).value();
                kilos = vendido = merma = 0;
                // Asks for the heading and one line together, so a heading is never left alone at
                // the foot of a page. With 50 lots an article ends at 40 + 6 + 225 + 6 = 277; the
                // next needs 10.5 more, 287.5 passes 287, and it opens a new page.
                sitio(kGrupo + kDetalle);
                p.setFont(negrita);
                texto(izquierda, y, 30, kGrupo, m.field(1).asString(), Qt::AlignLeft);
                texto(izquierda + 30, y, 120, kGrupo, m.field(2).asString(), Qt::AlignLeft);
                y += kGrupo;
            }
            kilos += m.field(5).asFloat();
            vendido += m.field(6).asFloat();
            merma += m.field(8).asFloat();
            sitio(kDetalle);
            // Set for each line because the group heading leaves the bold font selected.
            p.setFont(normal);
            texto(izquierda, y, 22, kDetalle,
                  m.field(4).value().toDate().toString(QStringLiteral("dd/MM/yyyy")), Qt::AlignLeft);
            texto(izquierda + 22, y, 28, kDetalle, m.field(3).asString(), Qt::AlignLeft);
            texto(izquierda + 50, y, 26, kDetalle, numero(m.field(5).asFloat()), Qt::AlignRight);
            texto(izquierda + 76, y, 26, kDetalle, numero(m.field(6).asFloat()), Qt::AlignRight);
            texto(izquierda + 102, y, 24, kDetalle, numero(m.field(7).asFloat()) + QLatin1Char('%'),
                  Qt::AlignRight);
            texto(izquierda + 126, y, 26, kDetalle, numero(m.field(8).asFloat()), Qt::AlignRight);
            texto(izquierda + 156, y, 24, kDetalle,
                  m.field(9).asInteger() == 1 ? QStringLiteral("Si") : QStringLiteral("No"), Qt::AlignLeft);
            y += kDetalle;
            m.next();
        }
        // No change of article follows the last group, so its footer is drawn here; with no
        // records there is none.
        if (articulo.isValid()) pie();
        // Finishes the PDF, so that its size can be read once the function returns.
        p.end();
        return pagina;
    }
}

void BM_Base(benchmark::State& state) {
    const QString fichero = carpeta().filePath(QStringLiteral("base.pdf"));
    int paginas = 0;
    for (auto _ : state)
        paginas = listadoBase(fichero);
    state.counters["pages"] = paginas;
    state.counters["bytes"] = double(QFile(fichero).size());
}

} // namespace

BENCHMARK(BM_Base)->Apply(medianas::medianas);
BENCHMARK(BM_Motor)->Apply(medianas::medianas);
BENCHMARK(BM_MotorSoloMaquetacion)->Apply(medianas::medianas);

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // Fills the dataset now, outside the measurements.
    datos();
    {
        // Both sides print the same pages, or there is nothing to compare.
        const int base = listadoBase(carpeta().filePath(QStringLiteral("base.pdf")));
        // Only the layout is needed to count the engine's pages, so no file is written.
        const size_t motor = listado().generar(datos()).pages.size();
        std::cout << "pages: engine " << motor << ", baseline " << base << "\n";
        if (motor != size_t(base)) {
            std::cerr << "The engine and the baseline print different documents: nothing to compare.\n";
            return 1;
        }
    }
    auto& t = medianas::correr(argc, argv);
    // The keys are the names of the registered functions; a benchmark renamed above has to be
    // renamed here too.
    const double base = t["BM_Base"], motor = t["BM_Motor"], maquetacion = t["BM_MotorSoloMaquetacion"];
    std::cout << "\n(medians of 5 repetitions, " << kRegistros << " records in " << kArticulos << " groups)\n"
              << "baseline, QPainter on QPdfWriter by hand: " << base << " ms\n"
              << "engine, data to PDF file:                 " << motor << " ms (goal: under 2000 ms)\n"
              << "engine, layout only:                      " << maquetacion << " ms\n"
              << "ratio engine / baseline: " << (base > 0 ? motor / base : 0.0) << "\n";
    benchmark::Shutdown();
    return 0;
}
