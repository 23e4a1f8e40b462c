/*
 * Writes small reports through each export filter and checks what comes out with programs that
 * know nothing of the exporter: pdftotext, xmllint, LibreOffice, iconv and Python. The documents
 * come from three builders made by hand (a plain grouped listing, one of odd items and a full
 * listing with column titles) and, for the letter-like case, from the composer. A test finds its
 * filter by extension, exports into a shared temporary directory, runs a reader over the file and
 * compares the result with tables kept beside the builders. The two native formats are read back
 * into a document and compared item by item, and are also damaged and cut to see that reading
 * fails. Two things outlast a single test: the default locale set before the first one, and the
 * filter that the registry test adds.
 */
#include "report/Composicion.h"
#include "report/DocumentoGuardado.h"
#include "report/FiltroExportacion.h"
#include "report/FormatoQRP.h"
#include "report/FormatoQRX.h"
#include "report/NumeroMostrado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <stdexcept>

using namespace report;

namespace {

using Kind = TextoPagina::Kind;

// Family and size are part of what the tests expect: the workbook test looks for "DejaVu Sans 9pt"
// in the cells, so a change here has to be made there too.
const QFont kLetra(QStringLiteral("DejaVu Sans"), 9);
// The HTML test finds this font again as font-size:14pt and font-weight:700 in the title's style.
const QFont kTitulo(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
// 192 is c0 in hexadecimal, which is why the HTML test looks for the background #c0c0c0.
const QColor kPlata(192, 192, 192);

// Makes one text item in a box 5 mm high, with x, y and w in millimetres as well: a box at 100, 33
// of width 30 comes out in the HTML as left:100.00mm;top:33.00mm;width:30.00mm;height:5.00mm. The
// row is the index of the item's band in the document's row list, and is not checked here, which
// lets the odd document pass -1 and 99.
TextoPagina texto(double x, double y, double w, const QString& s, int row, Kind kind = Kind::Text,
                  Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter, const QFont& font = kLetra) {
    TextoPagina t;
    t.rect = QRectF(x, y, w, 5);
    t.text = s;
    t.font = font;
    t.alignment = a;
    t.row = row;
    t.kind = kind;
    return t;
}

// A red left half and a blue right half, so that a picture that comes back mirrored from side to
// side does not compare equal. The format is set to one with alpha because the comparison of
// native documents looks at the format as well as at the pixels.
QImage logotipo() {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixelColor(x, y, QColor(20, 40, 220));
    return image;
}

// Puts the logo, the title, the page number and the rule under one row index, which makes them a
// single band although they stand at different heights. The printed text has "de 2" fixed in it,
// so this header suits documents of two pages.
void cabecera(Pagina& page, int row, int number) {
    page.items.push_back(ImagenPagina{QRectF(10, 10, 20, 10), logotipo(), row});
    page.items.push_back(texto(35, 10, 110, QStringLiteral("Listado de lotes — Almacén Central"), row,
                               Kind::Text, Qt::AlignLeft | Qt::AlignVCenter, kTitulo));
    page.items.push_back(texto(150, 10, 50, QStringLiteral("Página %1 de 2").arg(number), row, Kind::Text,
                               Qt::AlignRight | Qt::AlignVCenter));
    page.items.push_back(LineaPagina{QLineF(10, 22, 200, 22), 0.3, Qt::black, row});
}

// Lays out one line of the listing; cells must hold five texts in the order lot, date, amount,
// percentage and place, as they are indexed without a check. The x positions are the same for each
// line, which is what the text export test relies on when it compares where the columns of two
// lines begin and end.
void detalle(Pagina& page, double y, int row, const QStringList& cells) {
    page.items.push_back(texto(12, y, 30, cells[0], row));
    page.items.push_back(texto(45, y, 25, cells[1], row, Kind::Date));
    page.items.push_back(texto(100, y, 30, cells[2], row, Kind::Number, Qt::AlignRight | Qt::AlignVCenter));
    page.items.push_back(texto(135, y, 20, cells[3], row, Kind::Number, Qt::AlignRight | Qt::AlignVCenter));
    page.items.push_back(texto(160, y, 40, cells[4], row));
}

// Two pages as the engine lays a grouped listing out: a page header with a logo on each page, a shaded
// group header, detail lines with Spanish numbers, dates and accents, the group's total and a summary.
Documento ejemplo() {
    Documento d;
    d.title = QStringLiteral("Lotes de jamón");
    // The row number given to each item below is an index into this list: 0 to 3 are bands of the
    // first page and 4 to 7 of the second. Adding a band in the middle means renumbering the items
    // that follow it.
    d.rows = {{TipoFila::CabeceraPagina, 0}, {TipoFila::CabeceraGrupo, 0},  {TipoFila::Detalle, 0},
              {TipoFila::Detalle, 0},        {TipoFila::CabeceraPagina, 1}, {TipoFila::Detalle, 1},
              {TipoFila::PieGrupo, 1},       {TipoFila::Resumen, 1}};
    Pagina first;
    cabecera(first, 0, 1);
    first.items.push_back(RectanguloPagina{QRectF(10, 25, 190, 6), kPlata, 1});
    // A copy of the base font at the same size, for the group header and the totals; the workbook
    // test reads the weight back from those cells.
    QFont bold = kLetra;
    bold.setBold(true);
    first.items.push_back(texto(12, 25.5, 100, QStringLiteral("Artículo: Jamón ibérico"), 1, Kind::Text,
                                Qt::AlignLeft | Qt::AlignVCenter, bold));
    // The last text has both a quote and a semicolon, the two characters that force quoting in a
    // CSV file with semicolons: it must come out as "Estantería ""A""; nivel 2" with its quotes
    // doubled.
    detalle(first, 33, 2,
            {QStringLiteral("L-0001"), QStringLiteral("15/03/2024"), QStringLiteral("1.234,50"),
             QStringLiteral("4,00%"), QStringLiteral("Estantería \"A\"; nivel 2")});
    detalle(first, 38, 3,
            {QStringLiteral("L-0002"), QStringLiteral("16/03/2024"), QStringLiteral("-12,75"),
             QStringLiteral("12,50%"), QStringLiteral("Ñandú")});
    Pagina second;
    cabecera(second, 4, 2);
    detalle(second, 25, 5,
            {QStringLiteral("L-0003"), QStringLiteral("01/04/2024"), QStringLiteral("987.654,32"),
             QStringLiteral("0,00%"), QStringLiteral("Cámara frigorífica")});
    second.items.push_back(LineaPagina{QLineF(100, 31, 130, 31), 0.2, Qt::black, 6});
    second.items.push_back(texto(12, 32, 80, QStringLiteral("Total Jamón ibérico"), 6, Kind::Text,
                                 Qt::AlignLeft | Qt::AlignVCenter, bold));
    // The sum of the three detail amounts: 1.234,50 less 12,75 gives 1.221,75, and 987.654,32 more
    // gives 988.876,07. Its box has the same x and width as the amounts of the lines, so both end
    // on the same edge.
    second.items.push_back(texto(100, 32, 30, QStringLiteral("988.876,07"), 6, Kind::Number,
                                 Qt::AlignRight | Qt::AlignVCenter, bold));
    second.items.push_back(texto(12, 45, 80, QStringLiteral("Fin del listado"), 7));
    d.pages = {first, second};
    return d;
}

// What the engine should never give but an export must survive without losing a text: an item left of
// the paper, overlapping texts of one band, rows missing from the row list or never numbered, an empty
// text, a rectangle of no size with no colour, an empty image, slanted and upright rules, an empty page.
Documento raro() {
    Documento d;
    // Row 0 is the whole list, so an item with row 99 points past its end. The exports by row are
    // expected to put the items with -1 first on their page, then those of row 0, then those of
    // 99.
    d.rows = {{TipoFila::Detalle, 0}};
    Pagina page;
    page.items.push_back(texto(-5, 20, 20, QStringLiteral("Fuera del papel"), 0));
    page.items.push_back(texto(50, 40, 40, QStringLiteral("Solapado uno"), 0));
    page.items.push_back(texto(60, 40, 40, QStringLiteral("Solapado dos"), 0));
    page.items.push_back(texto(50, 60, 40, QStringLiteral("Fila desconocida"), 99));
    page.items.push_back(texto(50, 80, 40, QStringLiteral("Sin fila"), -1));
    page.items.push_back(texto(100, 80, 40, QString(), -1));
    // A default QColor is an invalid one, which here stands for no fill; the comparison of
    // documents asks for its validity too, so a reader that gives back black instead is caught.
    page.items.push_back(RectanguloPagina{QRectF(30, 30, 0, 0), QColor(), 0});
    page.items.push_back(ImagenPagina{QRectF(120, 20, 10, 10), QImage(), 0});
    page.items.push_back(LineaPagina{QLineF(10, 100, 60, 150), 0.5, Qt::red, 99});
    page.items.push_back(LineaPagina{QLineF(70, 100, 70, 150), 0.5, Qt::blue, 99});
    // The second page has no items but still counts: the PDF must have two pages and the text
    // export one form feed.
    d.pages = {page, Pagina{}};
    return d;
}

// The texts of the odd document that an export has to keep. Its sixth text is empty and is left
// out, as a search for an empty text would succeed in any output.
const QStringList kTextosRaros = {QStringLiteral("Fuera del papel"), QStringLiteral("Solapado uno"),
                                  QStringLiteral("Solapado dos"), QStringLiteral("Fila desconocida"),
                                  QStringLiteral("Sin fila")};

// The document as a table, when its page header has no strip of column titles: every band that printed
// text, as printed. The page header is left out (title and page number are no data, and used to fill the
// first row), and numbers lose their thousands and percent signs, so that a spreadsheet in either locale
// reads them as numbers.
const QList<QStringList> kTabla = {
    {QStringLiteral("Artículo: Jamón ibérico")},
    {QStringLiteral("L-0001"), QStringLiteral("15/03/2024"), QStringLiteral("1234,50"),
     QStringLiteral("4,00"), QStringLiteral("Estantería \"A\"; nivel 2")},
    {QStringLiteral("L-0002"), QStringLiteral("16/03/2024"), QStringLiteral("-12,75"),
     QStringLiteral("12,50"), QStringLiteral("Ñandú")},
    {QStringLiteral("L-0003"), QStringLiteral("01/04/2024"), QStringLiteral("987654,32"),
     QStringLiteral("0,00"), QStringLiteral("Cámara frigorífica")},
    {QStringLiteral("Total Jamón ibérico"), QStringLiteral("988876,07")},
    {QStringLiteral("Fin del listado")},
};

// A listing as the engine lays one out over two pages: a letterhead (logo, company, date and page), the
// title and a shaded strip of column titles in the page header; a group header with the article's code
// under its own title and its name across the line; detail lines with a date, amounts and percentages;
// the group's totals under a label; the article's header printed again on the second page; a second
// article whose line has no percentage; and the summary's grand total.
Documento listado() {
    Documento d;
    d.title = QStringLiteral("Listado situación lotes");
    // Set in 8 points, as the module's listings are.
    const QFont plain(QStringLiteral("DejaVu Sans"), 8);
    QFont bold = plain;
    bold.setBold(true);
    // Hides the helper of the same name inside this function so that texts get the 8 point font
    // unless another is given. A default QFont stands for "none given", so a caller cannot ask for
    // the application's default font through it.
    auto texto = [&plain](double x, double y, double w, const QString& s, int row, Kind kind = Kind::Text,
                          Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter, const QFont& font = QFont()) {
        return ::texto(x, y, w, s, row, kind, a, font == QFont() ? plain : font);
    };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Appends a band and returns its index for the items to carry. Rows are therefore numbered in
    // the order in which the helpers below are called, and those calls must follow the order of
    // the print, the first page before the second.
    auto add = [&d](TipoFila kind, int page, bool again = false) {
        d.rows.push_back({kind, page, again});
        return int(d.rows.size()) - 1;
    };
    // Prints the whole page header as one band: letterhead, title, shaded strip and rule share one
    // row index though they fill several lines. The page is counted from 0 and printed from 1.
    auto head = [&](Pagina& p, int page) {
        const int row = add(TipoFila::CabeceraPagina, page);
        p.items.push_back(ImagenPagina{QRectF(10, 10, 30, 15), logotipo(), row});
        p.items.push_back(texto(44, 10, 100, QStringLiteral("Cárnicas del Sur, S.L."), row));
        p.items.push_back(texto(150, 10, 13, QStringLiteral("Fecha"), row));
        p.items.push_back(texto(163, 10, 37, QStringLiteral("05/06/2024 10:30:00"), row, Kind::Date));
        p.items.push_back(texto(150, 15, 13, QStringLiteral("Página"), row));
        p.items.push_back(texto(163, 15, 20, QString::number(page + 1), row));
        // The title is made apart because its box has to be 8 mm high for 14 point letters, where
        // the helper gives 5. Setting the height keeps the top at 25, so the box ends at 33, above
        // the strip that begins at 39.5.
        TextoPagina title = texto(40, 25, 130, QStringLiteral("LISTADO SITUACIÓN LOTES"), row, Kind::Text,
                                  Qt::AlignCenter, kTitulo);
        title.rect.setHeight(8);
        p.items.push_back(title);
        // The strip runs from 39.5 to 45.5 and so encloses the titles, whose boxes go from 40 to
        // 45.
        p.items.push_back(RectanguloPagina{QRectF(10, 39.5, 190, 6), kPlata, row});
        // Position, width, text and side of each column title. From the second title on, positions
        // and widths match those used for the detail lines, and "Artículo" stands over the group's
        // code; the table exports have nothing but this geometry to tie a value to its title, so
        // change both together.
        const QList<std::tuple<double, double, QString, Qt::Alignment>> titles = {
            {10, 24, QStringLiteral("Artículo"), Qt::AlignLeft},
            {34, 24, QStringLiteral("F. Fabricación"), Qt::AlignLeft},
            {58, 20, QStringLiteral("Lote"), Qt::AlignLeft},
            {78, 22, QStringLiteral("Fabricado"), Qt::AlignRight},
            {100, 18, QStringLiteral("% Merma"), Qt::AlignRight},
            {118, 24, QStringLiteral("Lote Cerrado"), Qt::AlignHCenter}};
        for (const auto& [x, w, s, a] : titles) {
            TextoPagina t = texto(x, 40, w, s, row, Kind::Text, a | Qt::AlignVCenter, bold);
            p.items.push_back(t);
        }
        p.items.push_back(LineaPagina{QLineF(10, 46, 200, 46), 0.2, Qt::black, row});
    };
    // The code stands under the title "Artículo", while the name runs from 34 to 200 across
    // several columns; the expected table gives the name a column of its own, "Artículo (2)". On a
    // repeated header the printed name has "(continuación)" added, yet the lines below it must be
    // exported with the plain name, like those of the first page.
    auto group = [&](Pagina& p, int page, double y, const QString& code, const QString& name, bool again) {
        const int row = add(TipoFila::CabeceraGrupo, page, again);
        p.items.push_back(texto(10, y, 24, code, row, Kind::Text, Qt::AlignLeft | Qt::AlignVCenter, bold));
        p.items.push_back(texto(34, y, 166, again ? name + QStringLiteral(" (continuación)") : name, row,
                                Kind::Text, Qt::AlignLeft | Qt::AlignVCenter, bold));
    };
    // One detail line from five texts: date, lot, kilos, percentage and whether the lot is closed.
    // The article is not printed here; the expected table takes it from the group header above. An
    // empty text still makes an item, as with the percentage of L-0004, and has to leave an empty
    // cell without moving the next one.
    auto line = [&](Pagina& p, int page, double y, const QStringList& c) {
        const int row = add(TipoFila::Detalle, page);
        p.items.push_back(texto(34, y, 24, c[0], row, Kind::Date));
        p.items.push_back(texto(58, y, 20, c[1], row));
        p.items.push_back(texto(78, y, 22, c[2], row, Kind::Number, right));
        p.items.push_back(texto(100, y, 18, c[3], row, Kind::Number, right));
        p.items.push_back(texto(118, y, 24, c[4], row, Kind::Text, Qt::AlignCenter));
    };
    // Prints a total for a group or for the whole listing, told apart by kind alone, since both
    // carry the label "Totales...:". The expected table shows "Total" for a group's foot and
    // "Total general" for the summary in its first column, and leaves the printed label out of the
    // column "Lote" where it stands.
    auto totals = [&](Pagina& p, int page, double y, TipoFila kind, const QString& kilos,
                      const QString& pct) {
        const int row = add(kind, page);
        p.items.push_back(LineaPagina{QLineF(78, y, 118, y), 0.2, Qt::black, row});
        p.items.push_back(texto(58, y, 20, QStringLiteral("Totales...:"), row, Kind::Text,
                                Qt::AlignLeft | Qt::AlignVCenter, bold));
        p.items.push_back(texto(78, y, 22, kilos, row, Kind::Number, right, bold));
        p.items.push_back(texto(100, y, 18, pct, row, Kind::Number, right, bold));
    };
    Pagina first, second;
    // The calls run in print order because each of them takes the next row index. The second page
    // opens with its own header and then the article's header again, flagged as repeated, before
    // the line that continues the group.
    head(first, 0);
    group(first, 0, 48, QStringLiteral("JAM-IB"), QStringLiteral("Jamón ibérico"), false);
    line(first, 0, 54, {"15/03/2024", "L-0001", "1.234,50", "4,00%", "Si"});
    line(first, 0, 59, {"16/03/2024", "L-0002", "-12,75", "12,50%", "No"});
    head(second, 1);
    group(second, 1, 48, QStringLiteral("JAM-IB"), QStringLiteral("Jamón ibérico"), true);
    line(second, 1, 54, {"01/04/2024", "L-0003", "987.654,32", "0,00%", "No"});
    totals(second, 1, 59, TipoFila::PieGrupo, QStringLiteral("988.876,07"), QStringLiteral("3,10%"));
    group(second, 1, 66, QStringLiteral("PAL-01"), QStringLiteral("Paleta curada"), false);
    line(second, 1, 72, {"02/04/2024", "L-0004", "50,00", "", "Si"});
    // A lot number too long for its column goes on under itself; its first line holds it whole.
    for (auto& item : second.items)
        if (auto* t = std::get_if<TextoPagina>(&item); t && t->text == QStringLiteral("L-0004")) {
            // The printed text stays "L-0004" while this one holds the whole value, and the
            // expected table has "L-0004 bis" in a single cell.
            t->textoCompleto = QStringLiteral("L-0004 bis");
            // The copy is taken after the whole text was set, so that text must be cleared again:
            // left in place, the second printed line would carry the full value too. The copy
            // keeps the row index and is marked as a following line, which ties it to the line
            // above.
            TextoPagina more = *t;
            more.rect.translate(0, 3.5);
            more.text = QStringLiteral("bis");
            more.textoCompleto.clear();
            more.lineaSeguida = true;
            // Appending may move the items in memory, which ends the validity of t and of the
            // loop's own iterators; the break must follow at once.
            second.items.push_back(more);
            break;
        }
    // This group has a single line, so its total is that line's 50,00. The grand total below adds
    // both groups: 988.876,07 and 50,00 make 988.926,07. The amounts have to stay consistent, as
    // the table test adds the lines up and compares them with both kinds of total.
    totals(second, 1, 77, TipoFila::PieGrupo, QStringLiteral("50,00"), QString());
    totals(second, 1, 85, TipoFila::Resumen, QStringLiteral("988.926,07"), QString());
    d.pages = {first, second};
    return d;
}

// The listing's data as a table: the column titles, the article leading each line, the totals marked.
const QList<QStringList> kTablaListado = {
    {"", "Artículo", "Artículo (2)", "F. Fabricación", "Lote", "Fabricado", "% Merma", "Lote Cerrado"},
    {"", "JAM-IB", "Jamón ibérico", "15/03/2024", "L-0001", "1234,50", "4,00", "Si"},
    {"", "JAM-IB", "Jamón ibérico", "16/03/2024", "L-0002", "-12,75", "12,50", "No"},
    {"", "JAM-IB", "Jamón ibérico", "01/04/2024", "L-0003", "987654,32", "0,00", "No"},
    {"Total", "JAM-IB", "Jamón ibérico", "", "", "988876,07", "3,10", ""},
    {"", "PAL-01", "Paleta curada", "02/04/2024", "L-0004 bis", "50,00", "", "Si"},
    {"Total", "PAL-01", "Paleta curada", "", "", "50,00", "", ""},
    {"Total general", "", "", "", "", "988926,07", "", ""},
};

// A file that cannot be opened gives the same empty result as an empty file. The callers find out
// through what they expect inside: a failed conversion, for instance, leads to a sheet without
// rows and so to a wrong count.
QByteArray leer(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content of the file, as opening for writing alone truncates it. It gives no
// sign of failure.
void escribir(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The outcome of a run. A text in error covers each way of failing, from a program not found to an
// exit code other than 0, so callers need to test nothing else; code stays -1 when the program did
// not run, did not end in time or crashed. The two outputs are filled in once the program has
// ended, also when it ended badly.
struct Proceso {
    int code = -1;
    QByteArray out, err;
    QString error; // why it could not run
};

// Runs one of the readers. A reader that is missing is a failure of the machine's setup, never a reason
// to pass: scripts/setup installs every one of them.
Proceso ejecutar(const QString& name, const QStringList& args, int timeoutMs = 180000) {
    Proceso r;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        r.error = QStringLiteral("%1 no está instalado (scripts/setup lo instala)").arg(name);
        return r;
    }
    QProcess p;
    p.start(program, args);
    // The wait also returns false when the program could not be started, in which case the kill
    // has nothing to do. After a real timeout the second wait lets the killed process end before
    // its QProcess is destroyed, which would otherwise warn about a process still running.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.error = QStringLiteral("%1 no terminó: %2").arg(name, p.errorString());
        return r;
    }
    // After a crash the exit code has no meaning, so it is replaced by -1 and cannot pass for a
    // success.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    if (r.code != 0)
        r.error = QStringLiteral("%1 acabó con %2: %3").arg(name).arg(r.code).arg(QString::fromUtf8(r.err));
    return r;
}

// Compares family, size in points, weight, italic, underline and strike-out, and gives both fonts
// in full when one of them differs. Other properties of a QFont do not count as a difference.
QString diferenciaFuente(const QFont& a, const QFont& b) {
    if (a.family() != b.family() || a.pointSizeF() != b.pointSizeF() || a.weight() != b.weight() ||
        a.italic() != b.italic() || a.underline() != b.underline() || a.strikeOut() != b.strikeOut())
        return QStringLiteral("fuente %1 / %2").arg(a.toString(), b.toString());
    return {};
}

// What differs between two documents, empty when they are the same in every attribute.
QString diferencia(const Documento& a, const Documento& b) {
    // Works from the outside in and returns at the first difference, named so that a failed test
    // says where it is. Each count is compared before the loop that uses it, so the indexes into
    // the second document stay within range.
    if (a.title != b.title) return QStringLiteral("título «%1» / «%2»").arg(a.title, b.title);
    if (a.pageSize != b.pageSize || a.margins != b.margins) return QStringLiteral("página o márgenes");
    if (a.rows.size() != b.rows.size()) return QStringLiteral("número de filas");
    for (size_t i = 0; i < a.rows.size(); ++i)
        if (a.rows[i].kind != b.rows[i].kind || a.rows[i].page != b.rows[i].page)
            return QStringLiteral("fila %1").arg(i);
    if (a.pages.size() != b.pages.size()) return QStringLiteral("número de páginas");
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const auto& ia = a.pages[p].items;
        const auto& ib = b.pages[p].items;
        if (ia.size() != ib.size()) return QStringLiteral("elementos de la página %1").arg(p);
        for (size_t i = 0; i < ia.size(); ++i) {
            const QString where = QStringLiteral("página %1, elemento %2: ").arg(p).arg(i);
            // Both items must be of the same class before their content is compared: the std::get
            // calls below would throw if the second document held another alternative at this
            // place.
            if (ia[i].index() != ib[i].index()) return where + QStringLiteral("clase");
            if (const auto* t = std::get_if<TextoPagina>(&ia[i])) {
                const auto& u = std::get<TextoPagina>(ib[i]);
                if (t->rect != u.rect || t->text != u.text || t->color != u.color ||
                    t->alignment != u.alignment || t->row != u.row || t->kind != u.kind)
                    return where + QStringLiteral("texto «%1» / «%2»").arg(t->text, u.text);
                if (const QString f = diferenciaFuente(t->font, u.font); !f.isEmpty()) return where + f;
            } else if (const auto* l = std::get_if<LineaPagina>(&ia[i])) {
                const auto& m = std::get<LineaPagina>(ib[i]);
                if (l->line != m.line || l->width != m.width || l->color != m.color || l->row != m.row)
                    return where + QStringLiteral("línea");
            } else if (const auto* r = std::get_if<RectanguloPagina>(&ia[i])) {
                const auto& s = std::get<RectanguloPagina>(ib[i]);
                // Validity is compared beside the colour itself, as an invalid colour means a
                // rectangle without fill and must not come back as a filled one.
                if (r->rect != s.rect || r->fill != s.fill || r->fill.isValid() != s.fill.isValid() ||
                    r->row != s.row)
                    return where + QStringLiteral("rectángulo");
            } else {
                // Whatever is not a text, a line or a rectangle is taken as a picture; std::get
                // throws should another kind of item ever be added without its own branch here.
                const auto& g = std::get<ImagenPagina>(ia[i]);
                const auto& h = std::get<ImagenPagina>(ib[i]);
                // The format is part of the comparison: the native test stores the logo both with
                // and without an alpha channel, and each has to come back as it was.
                if (g.rect != h.rect || g.row != h.row || g.image.format() != h.image.format() ||
                    g.image != h.image)
                    return where + QStringLiteral("imagen");
            }
        }
    }
    return {};
}

// The pages of pdftotext's output, which ends every page with a form feed.
QStringList paginasPDF(const QString& pdf) {
    // The layout option keeps texts that stand side by side on the paper on one line of the
    // output, which lets the tests look for a lot and its amount in the same line. The final dash
    // sends the text to standard output.
    const Proceso p =
        ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A failed run comes back as a single page starting with "ERROR: ", so that the checks that
    // look for texts in it print the reason.
    if (!p.error.isEmpty()) return {QStringLiteral("ERROR: ") + p.error};
    // Fonts print "fi" as one ligature glyph, which the text extraction returns as such.
    QStringList pages = QString::fromUtf8(p.out).normalized(QString::NormalizationForm_KC).split(u'\f');
    // Splitting after the last form feed leaves one empty piece too many, and just that one is
    // removed. One blank sheet gives a lone form feed, two empty pieces and so one page; a written
    // page followed by a blank one gives three pieces and so two pages.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The line of the text that holds the needle, or an empty string.
QString lineaCon(const QString& text, const QString& needle) {
    // Stops at the first line that matches, so the needle should be a text that the page has once.
    // When nothing matches, the empty result makes the following check for an amount fail.
    for (const QString& line : text.split(u'\n'))
        if (line.contains(needle)) return line;
    return {};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase before them,
// and calls a slot once for each row that its companion ending in _data gives. The order matters
// for the registry: the filter added by registro is still there for the slots after it.
class TestExportacion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void numeroMostrado_data();
    void numeroMostrado();
    void registro();
    void ficheroImposible_data();
    void ficheroImposible();

    void pdf();
    void html();
    void rtf();
    void xls();
    void txt();
    void csv();
    void rtfCabeceraEntera();
    void tablaListado_data();
    void tablaListado();
    void tablaSinTitulos_data();
    void tablaSinTitulos();
    void documentosRaros_data();
    void documentosRaros();

    void nativo_data();
    void nativo();
    void nativoDanado_data();
    void nativoDanado();
    void nativoCortado();

private:
    // Converts with LibreOffice, which starts in a profile of this run's own; returns the new file's path.
    QString convertir(const QStringList& files, const QString& format);

    // Receives the files of all the tests, with LibreOffice's results in its folder "convertidos",
    // and is deleted with the object. A conversion is named after its source, so two sources with
    // the same base name and target format would overwrite each other there.
    QTemporaryDir dir_;
    // LibreOffice hands a call over to an instance already running on the same profile; a profile
    // of its own keeps a session open on the desktop from taking over the conversions.
    QTemporaryDir profile_;
};

// If a check fails here, Qt Test skips the test functions, so none of them runs without its
// directories.
void TestExportacion::initTestCase() {
    // Number texts of the fixture are Spanish; the lone-separator case of the reader depends on it.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QVERIFY(dir_.isValid());

    QVERIFY(profile_.isValid());
}

// Returns the error of the run, empty when LibreOffice ended well, and the callers test it with
// isEmpty(). The results are found by name: informe.rtf converted to pdf becomes
// convertidos/informe.pdf, and for "txt:Text" the part before the colon is the extension. Several
// files may go in one call, which saves starting LibreOffice for each of them.
QString TestExportacion::convertir(const QStringList& files, const QString& format) {
    QStringList args = {QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(profile_.path()).toString(),
                        QStringLiteral("--headless"),
                        QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"),
                        format,
                        QStringLiteral("--outdir"),
                        dir_.filePath(QStringLiteral("convertidos"))};
    args += files;
    const Proceso p = ejecutar(QStringLiteral("soffice"), args);
    return p.error;
}

// Each row gives a text, the locale it is read under and what must come of it. In the rows that
// are no number the last four values just fill the columns, as the test stops before fetching
// them.
void TestExportacion::numeroMostrado_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<bool>("percent");

    QTest::newRow("es grouped") << "1.234,50"
                                << "es_ES" << true << 1234.5 << 2 << true << false;
    QTest::newRow("en grouped") << "1,234.50"
                                << "en_US" << true << 1234.5 << 2 << true << false;
    // With both separators present the last one is the decimal one, whatever the locale says: here
    // the point, though the locale is Spanish. The next row is the same case the other way round.
    QTest::newRow("en text under es") << "1,234.50"
                                      << "es_ES" << true << 1234.5 << 2 << true << false;
    QTest::newRow("es text under en") << "1.234,50"
                                      << "en_US" << true << 1234.5 << 2 << true << false;
    QTest::newRow("millions") << "987.654.321,125"
                              << "es_ES" << true << 987654321.125 << 3 << true << false;
    // A single separator with three digits after it can be read both ways, and the locale decides:
    // under Spanish "1.234" is 1234 with no decimals, under English it is 1.234 with three. The
    // two rows with a comma mirror this.
    QTest::newRow("lone dot es: thousands") << "1.234"
                                            << "es_ES" << true << 1234.0 << 0 << true << false;
    QTest::newRow("lone dot en: decimals") << "1.234"
                                           << "en_US" << true << 1.234 << 3 << false << false;
    QTest::newRow("lone comma es: decimals") << "1,234"
                                             << "es_ES" << true << 1.234 << 3 << false << false;
    QTest::newRow("lone comma en: thousands") << "1,234"
                                              << "en_US" << true << 1234.0 << 0 << true << false;
    // The comma is the English thousands separator, but a single digit after it cannot be a group
    // of three, so it has to be the decimal one even here.
    QTest::newRow("two decimals, either locale") << "12,5"
                                                 << "en_US" << true << 12.5 << 1 << false << false;
    // The value is the number as printed, 4 and not 0.04; the sign is reported apart in percent.
    QTest::newRow("percent kept as shown") << "4,00%"
                                           << "es_ES" << true << 4.0 << 2 << false << true;
    QTest::newRow("negative percent, spaced") << "-12,5 %"
                                              << "es_ES" << true << -12.5 << 1 << false << true;
    // The sign is the typographic minus, U+2212, not the hyphen of the keyboard.
    QTest::newRow("minus sign") << "\u2212"
                                   "3,25"
                                << "es_ES" << true << -3.25 << 2 << false << false;
    QTest::newRow("accounting negative") << "(1.234,50)"
                                         << "es_ES" << true << -1234.5 << 2 << true << false;
    // The group is set off by a narrow no-break space, which must be read as part of the number,
    // yet grouped is expected false: the flag does not count this kind of group.
    QTest::newRow("no-break space groups") << "1\u202f234,50"
                                           << "fr_FR" << true << 1234.5 << 2 << false << false;
    // Expected as plain 0.0; the test looks at the sign bit as well, because -0.0 compares equal
    // to 0.0.
    QTest::newRow("negative zero is zero") << "-0,00"
                                           << "es_ES" << true << 0.0 << 2 << false << false;
    QTest::newRow("integer") << "42"
                             << "es_ES" << true << 42.0 << 0 << false << false;
    // Repeated dots could be thousands separators, but the groups after them have one digit
    // instead of three, so the text is no number.
    QTest::newRow("bad groups") << "1.2.3"
                                << "es_ES" << false << 0.0 << 0 << false << false;
    QTest::newRow("two decimal separators") << "1,234,5.6,7"
                                            << "es_ES" << false << 0.0 << 0 << false << false;
    QTest::newRow("currency stays text") << "12,00 €"
                                         << "es_ES" << false << 0.0 << 0 << false << false;
    QTest::newRow("word") << "n/d"
                          << "es_ES" << false << 0.0 << 0 << false << false;
    QTest::newRow("empty") << ""
                           << "es_ES" << false << 0.0 << 0 << false << false;
    QTest::newRow("separator at the end") << "12,"
                                          << "es_ES" << false << 0.0 << 0 << false << false;
}

void TestExportacion::numeroMostrado() {
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(bool, number);
    const auto n = leerNumeroMostrado(text, QLocale(locale));
    QCOMPARE(n.has_value(), number);
    // Without a number the optional is empty and must not be read further.
    if (!number) return;
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, grouped);
    QFETCH(bool, percent);
    QCOMPARE(n->value, value); // exact: the nearest double to the decimal shown
    // Refuses a negative zero, which the comparison of values above lets through.
    QVERIFY(!std::signbit(n->value) || value < 0);
    QCOMPARE(n->decimals, decimals);
    QCOMPARE(n->grouped, grouped);
    QCOMPARE(n->percent, percent);
}

namespace {

// A filter whose extension is written in lower case, to be told apart from the platform's "HTM".
// It writes nothing, since the test looks it up and never exports with it.
class FiltroPropio : public FiltroExportacion {
public:
    QString extension() const override { return QStringLiteral("htm"); }
    QString descripcion() const override { return QStringLiteral("propio"); }
    void exportar(const Documento&, const QString&) const override {}
};

} // namespace

void TestExportacion::registro() {
    QStringList extensions;
    for (const FiltroExportacion* f : filtrosExportacion()) {
        extensions << f->extension();
        QVERIFY(!f->descripcion().isEmpty());
    }
    // The order is compared too, not just the set of types.
    QCOMPARE(extensions, QStringList({"QRP", "HTM", "PDF", "RTF", "XLS", "TXT", "QRX", "CSV"}));
    for (const QString& ext : extensions) {
        // Compares the pointers: both spellings must lead to the same filter object, not to two of
        // the same kind.
        QCOMPARE(buscarFiltro(ext), buscarFiltro(ext.toLower()));
        QCOMPARE(buscarFiltro(ext)->extension(), ext);
    }
    QCOMPARE(buscarFiltro(QStringLiteral("DOC")), nullptr);
    QCOMPARE(buscarFiltro(QString()), nullptr);

    // The type as written wins over its upper-cased form.
    const FiltroExportacion* platform = buscarFiltro(QStringLiteral("htm"));
    // The registry takes the filter over and keeps it until the program ends. From here on a
    // search for "htm" finds this one, which writes no file, so the tests that run later have to
    // ask for "HTML's" type in capitals, as "HTM".
    registrarFiltro(std::make_unique<FiltroPropio>());
    QCOMPARE(buscarFiltro(QStringLiteral("htm"))->descripcion(), QStringLiteral("propio"));
    QCOMPARE(buscarFiltro(QStringLiteral("HTM")), platform);
    QCOMPARE(buscarFiltro(QStringLiteral("Htm")), platform);
    // The eight filters listed above and the new one: registering adds a filter and does not
    // replace the one with the same letters.
    QCOMPARE(filtrosExportacion().size(), size_t(9));
}

void TestExportacion::ficheroImposible_data() {
    QTest::addColumn<QString>("extension");
    for (const QString ext : {"QRP", "HTM", "PDF", "RTF", "XLS", "TXT", "QRX", "CSV"})
        QTest::newRow(qPrintable(ext)) << ext;
}

// Checks that each filter reports a file it cannot create by throwing, with a message that begins
// with "No se puede escribir" and names the file. The extension stays in capitals in the target's
// name, and that same name must appear in the message.
void TestExportacion::ficheroImposible() {
    QFETCH(QString, extension);
    // Not even root can create a file under a plain file.
    const QString blocker = dir_.filePath(QStringLiteral("bloqueo"));
    escribir(blocker, "x");
    const QString target = blocker + QStringLiteral("/informe.") + extension;
    try {
        buscarFiltro(extension)->exportar(ejemplo(), target);
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(message.contains(target) && message.startsWith(QStringLiteral("No se puede escribir")),
                 qPrintable(message));
    }
}

// Reads the text back page by page. Finding an amount in the line of its lot shows that both are
// printed at the same height, and the amount of the third lot must not appear on the first page,
// which shows that the pages are kept apart.
void TestExportacion::pdf() {
    const QString file = dir_.filePath(QStringLiteral("informe.pdf"));
    buscarFiltro(QStringLiteral("PDF"))->exportar(ejemplo(), file);
    const QStringList pages = paginasPDF(file);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[0].contains(QStringLiteral("Listado de lotes — Almacén Central")), qPrintable(pages[0]));
    QVERIFY(pages[0].contains(QStringLiteral("Página 1 de 2")));
    QVERIFY(lineaCon(pages[0], QStringLiteral("L-0001")).contains(QStringLiteral("1.234,50")));
    QVERIFY(pages[0].contains(QStringLiteral("Ñandú")));
    QVERIFY(!pages[0].contains(QStringLiteral("987.654,32")));
    QVERIFY(lineaCon(pages[1], QStringLiteral("Total Jamón ibérico")).contains(QStringLiteral("988.876,07")));
}

void TestExportacion::html() {
    const QString file = dir_.filePath(QStringLiteral("informe.htm"));
    buscarFiltro(QStringLiteral("HTM"))->exportar(ejemplo(), file);
    // Parses the file without printing it. The parser can complain about the markup and still end
    // with 0, so what it wrote to its error output is checked as well as its exit code.
    const Proceso check =
        ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file});
    QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
    QVERIFY2(check.err.isEmpty(), check.err.constData()); // libxml2 has nothing to complain about

    // Runs one query over the exported page. A failure becomes part of the answer, as "ERROR: "
    // and the reason, so the comparison that follows fails and shows it.
    auto xpath = [&file](const QString& expression) {
        const Proceso p = ejecutar(QStringLiteral("xmllint"),
                                   {QStringLiteral("--html"), QStringLiteral("--xpath"), expression, file});
        QString out = p.error.isEmpty() ? QString::fromUtf8(p.out) : QStringLiteral("ERROR: ") + p.error;
        if (out.endsWith(u'\n')) out.chop(1); // xmllint ends its answer with a line end
        return out;
    };
    QCOMPARE(xpath(QStringLiteral("count(//div[@class='pagina'])")), QStringLiteral("2"));
    QCOMPARE(xpath(QStringLiteral("string(//meta/@charset)")), QStringLiteral("utf-8"));
    const QString first = xpath(QStringLiteral("string(//div[@id='pagina1'])"));
    QVERIFY2(first.contains(QStringLiteral("Artículo: Jamón ibérico")), qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("Estantería \"A\"; nivel 2")));
    QVERIFY(!first.contains(QStringLiteral("987.654,32")));
    QVERIFY(
        xpath(QStringLiteral("string(//div[@id='pagina2'])")).contains(QStringLiteral("Fin del listado")));

    // Placed where the paper has it, right-aligned amounts ending on their box's right edge.
    const QString amount = xpath(QStringLiteral("string(//div[@id='pagina1']/div[.='1.234,50']/@style)"));
    QVERIFY2(amount.contains(QStringLiteral("left:100.00mm;top:33.00mm;width:30.00mm;height:5.00mm;")),
             qPrintable(amount));
    QVERIFY(amount.contains(QStringLiteral("justify-content:flex-end")));
    const QString title =
        xpath(QStringLiteral("string(//div[@id='pagina1']/div[starts-with(.,'Listado')]/@style)"));
    QVERIFY2(title.contains(QStringLiteral("font-size:14pt")) &&
                 title.contains(QStringLiteral("font-weight:700")),
             qPrintable(title));
    QVERIFY(xpath(QStringLiteral("string(//div[@id='pagina1']/div[@class='r']/@style)"))
                .contains(QStringLiteral("background:#c0c0c0")));

    // The logo travels inside the page and decodes to the same pixels.
    const QString src = xpath(QStringLiteral("string(//div[@id='pagina2']/img/@src)"));
    const QString prefix = QStringLiteral("data:image/png;base64,");
    QVERIFY(src.startsWith(prefix));
    QImage logo;
    QVERIFY(logo.loadFromData(QByteArray::fromBase64(src.mid(prefix.size()).toLatin1()), "PNG"));
    // The PNG reader chooses the format of the picture it returns, so it is brought to that of the
    // logo before comparing; otherwise equal pixels could count as different.
    QCOMPARE(logo.convertToFormat(QImage::Format_ARGB32), logotipo());
}

void TestExportacion::rtf() {
    const QString file = dir_.filePath(QStringLiteral("informe.rtf"));
    buscarFiltro(QStringLiteral("RTF"))->exportar(ejemplo(), file);
    const QByteArray bytes = leer(file);
    QVERIFY(bytes.startsWith("{\\rtf1"));
    // Goes over each byte because a single accent written raw would depend on the reader's code
    // page.
    for (char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "RTF is 7-bit text; accents go escaped");

    const QString odd = dir_.filePath(QStringLiteral("raro.rtf"));
    buscarFiltro(QStringLiteral("RTF"))->exportar(raro(), odd);

    // Writer lays it out again: its PDF must show both pages, each band on one line, in order.
    QVERIFY2(convertir({file, odd}, QStringLiteral("pdf")).isEmpty(),
             "LibreOffice could not convert the RTF");
    const QStringList oddPages = paginasPDF(dir_.filePath(QStringLiteral("convertidos/raro.pdf")));
    // The second page of the odd document has nothing on it, and must still be there after the way
    // through Writer and the PDF.
    QCOMPARE(oddPages.size(), 2);
    for (const QString& t : kTextosRaros)
        QVERIFY2(oddPages[0].contains(t), qPrintable(t + u'\n' + oddPages[0]));

    const QString pdf = dir_.filePath(QStringLiteral("convertidos/informe.pdf"));
    const QStringList pages = paginasPDF(pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[0].contains(QStringLiteral("Listado de lotes — Almacén Central")), qPrintable(pages[0]));
    const QString line = lineaCon(pages[0], QStringLiteral("L-0002"));
    // The blanks between the columns may be any number, as they depend on the layout, but the five
    // texts must stand on one line and in this order.
    QVERIFY2(QRegularExpression(QStringLiteral("L-0002 +16/03/2024 +-12,75 +12,50% +Ñandú"))
                 .match(line)
                 .hasMatch(),
             qPrintable(line));
    QVERIFY(
        lineaCon(pages[0], QStringLiteral("L-0001")).contains(QStringLiteral("Estantería \"A\"; nivel 2")));
    QVERIFY(pages[0].indexOf(QStringLiteral("Artículo")) < pages[0].indexOf(QStringLiteral("L-0001")));
    QVERIFY(pages[0].indexOf(QStringLiteral("L-0001")) < pages[0].indexOf(QStringLiteral("L-0002")));
    QVERIFY(!pages[0].contains(QStringLiteral("L-0003")));
    QVERIFY(lineaCon(pages[1], QStringLiteral("Total Jamón ibérico")).contains(QStringLiteral("988.876,07")));
    QVERIFY(pages[1].indexOf(QStringLiteral("L-0003")) < pages[1].indexOf(QStringLiteral("Fin del listado")));

    const Proceso images = ejecutar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY2(images.error.isEmpty(), qPrintable(images.error));
    // Header, separator, then one line per image: each page shows its logo.
    const QStringList rows = QString::fromUtf8(images.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
    // Takes the first column of the list, the page number, from each entry. A page can have more
    // than one entry, so repeated numbers are dropped and what remains says which pages show a
    // picture.
    QStringList pagesWithImages;
    for (const QString& row : rows)
        pagesWithImages << row.simplified().section(u' ', 0, 0);
    pagesWithImages.removeDuplicates();
    QCOMPARE(pagesWithImages, QStringList({"1", "2"}));
}

namespace {

// One cell as the sheet holds it. An empty type means a cell without content; value is filled for
// numbers and date for dates, while text is what LibreOffice shows and so depends on its locale
// and on the cell's format.
struct CeldaHoja {
    QString type; // office:value-type
    QString value;
    QString date; // office:date-value
    QString text;
    QString font; // as LibreOffice resolved the cell's style: "family size weight"
};

// The cells of the first sheet of a flat OpenDocument spreadsheet, rows and columns repeated out.
QList<QList<CeldaHoja>> hoja(const QByteArray& fods) {
    // Reads the file in one pass, which works because fonts and styles are declared before the
    // table that uses them. The text properties stand inside their style, so the name of the last
    // style seen says whose they are, and a cell finds its font through its style name. Reading
    // ends with the first table.
    QList<QList<CeldaHoja>> rows;
    QHash<QString, QString> faces; // font face name -> family
    QHash<QString, QString> fonts; // cell style name -> font
    QString style;
    QXmlStreamReader xml(fods);
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.qualifiedName() == u"table:table") break;
        if (!xml.isStartElement()) continue;
        const auto attrs = xml.attributes();
        if (xml.qualifiedName() == u"style:font-face")
            faces[attrs.value(QStringLiteral("style:name")).toString()] =
                attrs.value(QStringLiteral("svg:font-family")).toString().remove(u'\'');
        if (xml.qualifiedName() == u"style:style")
            style = attrs.value(QStringLiteral("style:name")).toString();
        if (xml.qualifiedName() == u"style:text-properties")
            fonts[style] =
                QStringList({faces.value(attrs.value(QStringLiteral("style:font-name")).toString()),
                             attrs.value(QStringLiteral("fo:font-size")).toString(),
                             attrs.value(QStringLiteral("fo:font-weight")).toString()})
                    .join(u' ');
        if (xml.qualifiedName() == u"table:table") inTable = true;
        if (!inTable) continue;
        if (xml.qualifiedName() == u"table:table-row") {
            rows.append(QList<CeldaHoja>());
        } else if (xml.qualifiedName() == u"table:table-cell" ||
                   xml.qualifiedName() == u"table:covered-table-cell") {
            CeldaHoja cell{attrs.value(QStringLiteral("office:value-type")).toString(),
                           attrs.value(QStringLiteral("office:value")).toString(),
                           attrs.value(QStringLiteral("office:date-value")).toString(),
                           {},
                           fonts.value(attrs.value(QStringLiteral("table:style-name")).toString())};
            // Without the attribute the conversion gives 0, which counts as one cell.
            const int repeat =
                std::max(1, attrs.value(QStringLiteral("table:number-columns-repeated")).toInt());
            // Consumes the cell up to its end. The paragraphs of its text are joined with nothing
            // between them, and elements of other kinds are skipped with all they contain.
            while (xml.readNextStartElement())
                if (xml.qualifiedName() == u"text:p")
                    cell.text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    xml.skipCurrentElement();
            // A sheet can end its rows with one empty cell repeated up to its last column; the
            // limit keeps that from adding thousands of cells, which would be trimmed below
            // anyway.
            for (int i = 0; i < std::min(repeat, 64); ++i)
                rows.back().append(cell);
        }
    }
    // Empty cells are dropped from the end of a row, and then empty rows from the end of the
    // sheet. Those in the middle stay, so that the indexes still match columns and rows of the
    // sheet.
    for (auto& row : rows)
        while (!row.isEmpty() && row.back().type.isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

void TestExportacion::xls() {
    const QString file = dir_.filePath(QStringLiteral("informe.xls"));
    buscarFiltro(QStringLiteral("XLS"))->exportar(ejemplo(), file);
    QVERIFY(leer(file).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));

    // A long listing: its strings need many CONTINUE records, some strings are cut across two of them,
    // and the workbook passes 7 MB, where the compound document's sector table no longer fits its header.
    auto notes = [](int r) {
        // Each note begins with its own number, so no two are equal and none can be stored once
        // for several cells. With 1400 letters and more in each, 3000 notes make over four million
        // characters.
        return QStringLiteral("Observación %1: ").arg(r) + QString(1400, QChar(u'a' + r % 26));
    };
    Documento large;
    large.rows.resize(3000);
    large.pages.resize(1);
    for (int r = 0; r < 3000; ++r) {
        // The lines are 1 mm apart while their boxes are 5 mm high, so they overlap on the paper;
        // it is the row index that has to keep them as 3000 separate rows.
        large.pages[0].items.push_back(texto(
            10, r, 60, QStringLiteral("Lote %1 de jamón ibérico de bellota, curación larga").arg(r), r));
        large.pages[0].items.push_back(
            texto(80, r, 20, QLocale().toString(r * 1.25, 'f', 2), r, Kind::Number));
        large.pages[0].items.push_back(texto(110, r, 60, notes(r), r));
    }
    const QString largeFile = dir_.filePath(QStringLiteral("largo.xls"));
    buscarFiltro(QStringLiteral("XLS"))->exportar(large, largeFile);

    const QString oddFile = dir_.filePath(QStringLiteral("raro.xls"));
    buscarFiltro(QStringLiteral("XLS"))->exportar(raro(), oddFile);

    // The three workbooks go through a single run of LibreOffice.
    QVERIFY2(convertir({file, largeFile, oddFile}, QStringLiteral("fods")).isEmpty(),
             "LibreOffice could not convert the workbooks");
    QStringList oddTexts;
    for (const auto& row : hoja(leer(dir_.filePath(QStringLiteral("convertidos/raro.fods")))))
        for (const CeldaHoja& cell : row)
            oddTexts << cell.text;
    // Drops the blank cells that fill the gaps, as this check is about which texts survive and in
    // which order.
    oddTexts.removeAll(QString());
    QCOMPARE(oddTexts, QStringList({"Sin fila", "Fuera del papel", "Solapado uno", "Solapado dos",
                                    "Fila desconocida"}));

    const auto rows = hoja(leer(dir_.filePath(QStringLiteral("convertidos/informe.fods"))));
    QCOMPARE(rows.size(), kTabla.size());
    const QList<double> amounts = {1234.5, -12.75, 987654.32};
    const QList<double> percents = {4, 12.5, 0};
    const QStringList dates = {"2024-03-15", "2024-03-16", "2024-04-01"};
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r].size(), kTabla[r].size());
        for (int c = 0; c < rows[r].size(); ++c) {
            const CeldaHoja& cell = rows[r][c];
            // Rows 1 to 3 are the detail lines, where column 2 has the amount and column 3 the
            // percentage. The total in row 4 has its amount in column 1, because without column
            // titles a row has just the texts that were printed, one after another.
            const bool number = r >= 1 && r <= 3 && (c == 2 || c == 3);
            if (number) {
                QCOMPARE(cell.type, QStringLiteral("float"));
                QCOMPARE(cell.value.toDouble(), c == 2 ? amounts[r - 1] : percents[r - 1]);
            } else if (r >= 1 && r <= 3 && c == 1) {
                // A date is a date of the sheet, which sorts by day, no longer the text it printed.
                QCOMPARE(cell.type, QStringLiteral("date"));
                // Compares the beginning, so a time of day after the date does not matter.
                QVERIFY2(cell.date.startsWith(dates[r - 1]), qPrintable(cell.date));
                QCOMPARE(cell.text, kTabla[r][c]);
            } else if (r == 4 && c == 1) {
                QCOMPARE(cell.type, QStringLiteral("float"));
                QCOMPARE(cell.value.toDouble(), 988876.07);
            } else {
                QCOMPARE(cell.type, QStringLiteral("string"));
                QCOMPARE(cell.text, kTabla[r][c]);
            }
        }
    }
    // The format keeps what the paper showed: two decimals, and the percent sign beside the number shown.
    QVERIFY2(rows[1][2].text.contains(QStringLiteral("234")) &&
                 rows[1][2].text.endsWith(QStringLiteral("50")),
             qPrintable(rows[1][2].text));
    QVERIFY2(rows[1][3].text.endsWith(QStringLiteral("00%")), qPrintable(rows[1][3].text));
    // Cells keep the report's fonts.
    QCOMPARE(rows[0][0].font, QStringLiteral("DejaVu Sans 9pt bold"));
    QCOMPARE(rows[1][0].font, QStringLiteral("DejaVu Sans 9pt normal"));
    QCOMPARE(rows[4][1].font, QStringLiteral("DejaVu Sans 9pt bold"));

    const auto long_ = hoja(leer(dir_.filePath(QStringLiteral("convertidos/largo.fods"))));
    QCOMPARE(long_.size(), 3000);
    // The first two rows, the last one and two in between; row 817, for one, must give 817 times
    // 1.25, which is 1021.25. A string put together wrongly where it was cut would show in the
    // long note.
    for (int r : {0, 1, 817, 1999, 2999}) {
        QCOMPARE(long_[r][0].text,
                 QStringLiteral("Lote %1 de jamón ibérico de bellota, curación larga").arg(r));
        QCOMPARE(long_[r][1].value.toDouble(), r * 1.25);
        QCOMPARE(long_[r][2].text, notes(r));
    }
}

void TestExportacion::txt() {
    const QString file = dir_.filePath(QStringLiteral("informe.txt"));
    buscarFiltro(QStringLiteral("TXT"))->exportar(ejemplo(), file);
    // Converting from UTF-8 to UTF-8 changes nothing, but iconv ends with an error at the first
    // invalid byte, so this checks the encoding and gives the text in one step.
    const Proceso valid =
        ejecutar(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                           QStringLiteral("-t"), QStringLiteral("UTF-8"), file});
    QVERIFY2(valid.error.isEmpty(), qPrintable(valid.error));
    const QString text = QString::fromUtf8(valid.out);
    const QStringList pages = text.split(u'\f');
    QCOMPARE(pages.size(), 2);
    const QStringList lines = pages[0].split(u'\n');
    const qsizetype title = lines.indexOf(lineaCon(pages[0], QStringLiteral("Listado de lotes")));
    const qsizetype group = lines.indexOf(lineaCon(pages[0], QStringLiteral("Artículo")));
    const qsizetype one = lines.indexOf(lineaCon(pages[0], QStringLiteral("L-0001")));
    const qsizetype two = lines.indexOf(lineaCon(pages[0], QStringLiteral("L-0002")));
    // Besides the order, the two detail lines have to be neighbours: a blank line between them
    // would break the last condition.
    QVERIFY(title >= 0 && title < group && group < one && one + 1 == two);
    // Columns line up: left-aligned texts start together, right-aligned amounts end together.
    for (const QString& column : {QStringLiteral("15/03/2024"), QStringLiteral("Estantería")})
        QCOMPARE(lines[one].indexOf(column),
                 lines[two].indexOf(column == QStringLiteral("15/03/2024") ? QStringLiteral("16/03/2024")
                                                                           : QStringLiteral("Ñandú")));
    // Gives the column just after a text, for comparing right-aligned ones: "1.234,50" has eight
    // characters and "-12,75" six, so they begin two columns apart and end together.
    auto end = [](const QString& line, const QString& s) { return line.indexOf(s) + s.size(); };
    QCOMPARE(end(lines[one], QStringLiteral("1.234,50")), end(lines[two], QStringLiteral("-12,75")));
    QCOMPARE(end(lines[one], QStringLiteral("4,00%")), end(lines[two], QStringLiteral("12,50%")));
    QVERIFY(lines[title].contains(QStringLiteral("Página 1 de 2")));
    const QString total = lineaCon(pages[1], QStringLiteral("Total Jamón ibérico"));
    QCOMPARE(end(total, QStringLiteral("988.876,07")),
             end(lineaCon(pages[1], QStringLiteral("L-0003")), QStringLiteral("987.654,32")));
}

void TestExportacion::csv() {
    const QString file = dir_.filePath(QStringLiteral("informe.csv"));
    buscarFiltro(QStringLiteral("CSV"))->exportar(ejemplo(), file);
    const QByteArray bytes = leer(file);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // One line end for each row, the last included; as no text of this document contains one, any
    // extra would be a row too many.
    QCOMPARE(bytes.count("\r\n"), kTabla.size());
    QVERIFY(bytes.contains("\"Estantería \"\"A\"\"; nivel 2\""));

    // Python's reader in strict mode raises an error on malformed quoting, which ends the program
    // with a code other than 0. It prints the rows as JSON, so that the texts arrive here without
    // a CSV reader of the test's own; the encoding chosen drops the mark at the start of the file.
    const Proceso p =
        ejecutar(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';', strict=True))))\n"),
                  file});
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QList<QStringList> rows;
    for (const auto& row : QJsonDocument::fromJson(p.out).array())
        rows << row.toVariant().toStringList();
    QCOMPARE(rows, kTabla);
}

namespace {

// The rows of a CSV file as Python's csv module reads them.
QList<QStringList> filasCSV(const QString& file) {
    // A failure is returned as one row with the reason in it, which cannot match the expected rows
    // and is shown by the comparison.
    const Proceso p =
        ejecutar(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';', strict=True))))\n"),
                  file});
    QList<QStringList> rows;
    if (!p.error.isEmpty()) return {{QStringLiteral("ERROR: ") + p.error}};
    for (const auto& row : QJsonDocument::fromJson(p.out).array())
        rows << row.toVariant().toStringList();
    return rows;
}

} // namespace

void TestExportacion::rtfCabeceraEntera() {
    // The page header of a listing prints several lines (letterhead, title, column titles): Writer must
    // show every one of them, where one row of the letterhead's height used to clip all but the first.
    const QString file = dir_.filePath(QStringLiteral("listado.rtf"));
    buscarFiltro(QStringLiteral("RTF"))->exportar(listado(), file);
    QVERIFY2(convertir({file}, QStringLiteral("txt:Text")).isEmpty(), "LibreOffice could not read the RTF");
    const QString text = QString::fromUtf8(leer(dir_.filePath(QStringLiteral("convertidos/listado.txt"))));
    for (const QString& s :
         kTablaListado[0] + QStringList{"LISTADO SITUACIÓN LOTES", "Cárnicas del Sur, S.L.",
                                        "05/06/2024 10:30:00", "Jamón ibérico (continuación)",
                                        "Paleta curada", "988.926,07"}) {
        // Neither is printed on the paper: the empty title heads the column that marks the totals,
        // and "Artículo (2)" is the title that the table exports give to the column of the
        // article's name.
        if (s.isEmpty() || s.startsWith(QStringLiteral("Artículo ("))) continue;
        QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
    }
    QVERIFY(text.indexOf(QStringLiteral("LISTADO SITUACIÓN LOTES")) <
            text.indexOf(QStringLiteral("% Merma")));
    QVERIFY(text.indexOf(QStringLiteral("% Merma")) < text.indexOf(QStringLiteral("L-0001")));

    // And on paper the strip of titles stays one line above the lines, in the columns' order.
    QVERIFY2(convertir({file}, QStringLiteral("pdf")).isEmpty(), "LibreOffice could not convert the RTF");
    const QStringList pages = paginasPDF(dir_.filePath(QStringLiteral("convertidos/listado.pdf")));
    QCOMPARE(pages.size(), 2);
    const QString strip = lineaCon(pages[0], QStringLiteral("% Merma"));
    // The title "F. Fabricación" may break in its narrow column, so its second word need not be on
    // this line; the other titles must be.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("Artículo +F\\.( Fabricación)? +Lote +Fabricado +% Merma +Lote Cerrado"))
                 .match(strip)
                 .hasMatch(),
             qPrintable(pages[0]));
    QVERIFY2(lineaCon(pages[1], QStringLiteral("L-0003")).contains(QStringLiteral("987.654,32")),
             qPrintable(pages[1]));
}

void TestExportacion::tablaListado_data() {
    QTest::addColumn<QString>("extension");
    QTest::newRow("CSV") << QStringLiteral("CSV");
    QTest::newRow("XLS") << QStringLiteral("XLS");
}

// Exports the same listing as CSV and as a workbook and brings both to the same rows of text. The
// sheet's cells are kept besides, for the checks on types and fonts at the end, which a CSV file
// cannot answer.
void TestExportacion::tablaListado() {
    QFETCH(QString, extension);
    const QString file = dir_.filePath(QStringLiteral("tabla.") + extension.toLower());
    buscarFiltro(extension)->exportar(listado(), file);
    QList<QStringList> rows;
    QList<QList<CeldaHoja>> cells;
    if (extension == QStringLiteral("CSV")) {
        rows = filasCSV(file);
    } else {
        QVERIFY2(convertir({file}, QStringLiteral("fods")).isEmpty(),
                 "LibreOffice could not read the workbook");
        cells = hoja(leer(dir_.filePath(QStringLiteral("convertidos/tabla.fods"))));
        // Read back by value: what the sheet shows depends on LibreOffice's own locale.
        QLocale spanish(QLocale::Spanish, QLocale::Spain);
        // The expected table has no thousands separators: the value 1234.5 must read "1234,50",
        // not "1.234,50".
        spanish.setNumberOptions(QLocale::OmitGroupSeparator);
        for (const auto& row : cells) {
            QStringList texts;
            for (const CeldaHoja& c : row)
                texts << (c.type == QStringLiteral("float")  ? spanish.toString(c.value.toDouble(), 'f', 2)
                          : c.type == QStringLiteral("date") ? QDate::fromString(c.date.left(10), Qt::ISODate)
                                                                   .toString(QStringLiteral("dd/MM/yyyy"))
                                                             : c.text);
            rows << texts;
        }
    }
    QList<QStringList> expected = kTablaListado;
    if (extension == QStringLiteral("XLS"))
        for (QStringList& row : expected) // the sheet has no empty cells at the end of a row
            while (!row.isEmpty() && row.back().isEmpty())
                row.removeLast();
    QCOMPARE(rows, expected);

    // What a spreadsheet is for: the kilos of the lines add up to the totals, and the dates sort by day.
    double lines = 0, totals = 0, all = 0;
    // Starts after the row of titles. Column 5 holds the kilos, and the first column says what a
    // row is: empty for a line, "Total" for a group and anything else for the grand total. The
    // three sums must come to 988926.07 each.
    for (int r = 1; r < rows.size(); ++r) {
        const double kilos = QLocale(QLocale::Spanish).toDouble(rows[r][5]);
        (rows[r][0].isEmpty() ? lines : rows[r][0] == QStringLiteral("Total") ? totals : all) += kilos;
    }
    QCOMPARE(lines, totals);
    QCOMPARE(lines, all);
    if (cells.isEmpty()) return;
    // One entry for each of rows 1 to 5. The fourth is the first group's total, which has no date,
    // so its cell must have no type at all.
    const QStringList dates = {"2024-03-15", "2024-03-16", "2024-04-01", "", "2024-04-02"};
    for (int r = 1; r <= dates.size(); ++r) {
        const CeldaHoja& date = cells[r][3];
        if (dates[r - 1].isEmpty()) {
            QVERIFY(date.type.isEmpty());
            continue;
        }
        QCOMPARE(date.type, QStringLiteral("date"));
        QVERIFY2(date.date.startsWith(dates[r - 1]), qPrintable(date.date));
        QCOMPARE(cells[r][5].type, QStringLiteral("float"));
        // Lot L-0004 printed no percentage: its cell must stay empty rather than become a zero.
        QCOMPARE(cells[r][6].type, cells[r][6].text.isEmpty() ? QString() : QStringLiteral("float"));
    }
    QCOMPARE(cells[4][5].value.toDouble(), 988876.07);
    QCOMPARE(cells[0][1].font, QStringLiteral("DejaVu Sans 8pt bold"));
}

void TestExportacion::tablaSinTitulos_data() {
    QTest::addColumn<QString>("extension");
    QTest::newRow("CSV") << QStringLiteral("CSV");
    QTest::newRow("XLS") << QStringLiteral("XLS");
}

void TestExportacion::tablaSinTitulos() {
    // A document written as a letter is (sections, label and value pairs, tables of their own) has no strip
    // of column titles: its rows stay as printed. A text that wraps in its cell gives one row, with the
    // whole text, where its further lines used to add short rows of their own; a table's titles printed
    // again on the next page give no second row; the letterhead is no row.
    QFETCH(QString, extension);
    Composicion c(Membrete{QStringLiteral("Cárnicas del Sur, S.L."),
                           {},
                           QStringLiteral("Expediente del lote"),
                           QStringLiteral("05/06/2024")});
    const QString note =
        QStringLiteral("Retenido por análisis de laboratorio hasta recibir el resultado de la "
                       "segunda muestra, que el cliente pidió por escrito");
    c.seccion(QStringLiteral("1. Identificación"));
    c.campos(
        {{QStringLiteral("Lote"), {QStringLiteral("L-0001")}}, {QStringLiteral("Observaciones"), {note}}});
    c.seccion(QStringLiteral("2. Movimientos"));
    std::vector<std::vector<Celda>> lines;
    for (int i = 1; i <= 60; ++i)
        lines.push_back({fecha(QStringLiteral("%1/03/2024").arg(i % 28 + 1, 2, 10, QChar(u'0'))),
                         {i == 3 ? note : QStringLiteral("Albarán A/%1").arg(i)},
                         numero(QStringLiteral("1.%1,50").arg(i, 3, 10, QChar(u'0')))});
    c.tabla({{QStringLiteral("Fecha"), 30},
             {QStringLiteral("Documento"), 60},
             {QStringLiteral("Kilos"), 30, Qt::AlignRight | Qt::AlignVCenter}},
            lines);
    const Documento d = c.terminar();
    // With a single page the titles would not be printed twice, and the count of rows below would
    // prove nothing about them.
    QVERIFY(d.pages.size() >= 2);

    const QString file = dir_.filePath(QStringLiteral("carta.") + extension.toLower());
    buscarFiltro(extension)->exportar(d, file);
    QList<QStringList> rows;
    if (extension == QStringLiteral("CSV")) {
        rows = filasCSV(file);
    } else {
        QVERIFY2(convertir({file}, QStringLiteral("fods")).isEmpty(),
                 "LibreOffice could not read the workbook");
        for (const auto& row : hoja(leer(dir_.filePath(QStringLiteral("convertidos/carta.fods"))))) {
            QStringList texts;
            // Numbers are written with a decimal point and dates in ISO form, which is why the
            // comparisons below expect "1003.50" from the sheet and "1003,50" from the CSV file.
            for (const CeldaHoja& cell : row)
                texts << (cell.type == QStringLiteral("float")
                              ? QString::number(cell.value.toDouble(), 'f', 2)
                          : cell.type == QStringLiteral("date") ? cell.date.left(10)
                                                                : cell.text);
            rows << texts;
        }
    }
    // Two section headings, one line of fields, one row of column titles and the sixty lines. A
    // wrapped note, a repeated title or the letterhead would each raise this count.
    QCOMPARE(rows.size(), 4 + 60);
    QCOMPARE(rows[0], QStringList{"1. Identificación"});
    QCOMPARE(rows[1], QStringList({"Lote:", "L-0001", "Observaciones:", note}));
    QCOMPARE(rows[2], QStringList{"2. Movimientos"});
    QCOMPARE(rows[3], QStringList({"Fecha", "Documento", "Kilos"}));
    const bool csv = extension == QStringLiteral("CSV");
    // Row 3 has the titles and row 4 the first line, so this is the third line, the one with the
    // long note whole in one cell.
    QCOMPARE(rows[6], QStringList({csv ? "04/03/2024" : "2024-03-04", note, csv ? "1003,50" : "1003.50"}));
    QCOMPARE(rows.back(),
             QStringList({csv ? "05/03/2024" : "2024-03-05", "Albarán A/60", csv ? "1060,50" : "1060.50"}));
}

void TestExportacion::documentosRaros_data() {
    QTest::addColumn<QString>("extension");
    for (const QString ext : {"QRP", "HTM", "PDF", "RTF", "XLS", "TXT", "QRX", "CSV"})
        QTest::newRow(qPrintable(ext)) << ext;
}

void TestExportacion::documentosRaros() {
    QFETCH(QString, extension);
    const FiltroExportacion* filter = buscarFiltro(extension);
    // A report that printed nothing still gives a file of its type.
    const QString empty = dir_.filePath(QStringLiteral("vacio.") + extension.toLower());
    filter->exportar(Documento{}, empty);
    // An empty report may give an empty text file, since plain text has nothing else to write; the
    // other formats need at least some bytes of their own.
    QVERIFY(QFileInfo(empty).size() > 0 || extension == QStringLiteral("TXT"));

    const QString file = dir_.filePath(QStringLiteral("raro.") + extension.toLower());
    filter->exportar(raro(), file);
    if (extension == QStringLiteral("QRP") || extension == QStringLiteral("QRX")) {
        // The native formats have nothing to look up in a text: both documents must come back
        // equal, with odd rows, empty picture and empty page.
        QCOMPARE(diferencia(leerDocumento(empty), Documento{}), QString());
        QCOMPARE(diferencia(leerDocumento(file), raro()), QString());
        return;
    }
    if (extension == QStringLiteral("RTF") || extension == QStringLiteral("XLS"))
        return; // read by LibreOffice above
    QString text;
    if (extension == QStringLiteral("PDF")) {
        const QStringList pages = paginasPDF(file);
        QCOMPARE(pages.size(), 2);
        text = pages.join(u'\f');
        QCOMPARE(paginasPDF(empty).size(), 1); // a blank sheet, as the printer gives
    } else if (extension == QStringLiteral("HTM")) {
        const Proceso p =
            ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                                 QStringLiteral("string(/)"), file});
        QVERIFY2(p.error.isEmpty() && p.err.isEmpty(), qPrintable(p.error + p.err));
        text = QString::fromUtf8(p.out);
    } else {
        text = QString::fromUtf8(leer(file));
    }
    for (const QString& t : kTextosRaros) {
        // Paper cannot show what lies left of it nor two texts in one place, and neither can the PDF.
        if (extension == QStringLiteral("PDF") &&
            (t.startsWith(QStringLiteral("Fuera")) || t.startsWith(QStringLiteral("Solapado"))))
            continue;
        QVERIFY2(text.contains(t), qPrintable(t));
    }
    if (extension == QStringLiteral("TXT")) QCOMPARE(text.count(u'\f'), 1);
    if (extension == QStringLiteral("CSV")) {
        // Texts without a row lead their page; the unknown row keeps its place by number.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        // The first row ends with a semicolon because the empty text beside "Sin fila" keeps its
        // field. The overlapping texts stay apart as two fields, and the empty string at the end
        // is what follows the last line end.
        QCOMPARE(
            text.split(QStringLiteral("\r\n")),
            QStringList({"Sin fila;", "Fuera del papel;Solapado uno;Solapado dos", "Fila desconocida", ""}));
    }
}

void TestExportacion::nativo_data() {
    QTest::addColumn<QString>("extension");
    QTest::newRow("QRP") << QStringLiteral("QRP");
    QTest::newRow("QRX") << QStringLiteral("QRX");
}

void TestExportacion::nativo() {
    QFETCH(QString, extension);
    Documento d = ejemplo();
    // What a careless format would lose: control characters and outer blanks in texts, a title on two
    // lines, an unfilled rectangle, an empty image, odd sizes and a landscape page.
    d.title = QStringLiteral("Lotes\nde jamón & <cía>");
    d.pageSize = {297.0, 210.0};
    // A third has no finite decimal form, so a format that writes few digits would bring back
    // another margin; the position of 1/7 and the tiny 2e-9 below test the same.
    d.margins = {7.5, 0.1, 12.25, 1.0 / 3.0};
    // Besides the blanks, the text has the character U+0001, which XML 1.0 does not allow even as
    // a reference, a carriage return, which XML readers turn into a line feed unless it is
    // escaped, and a character that takes two units in a QString. The row of -1 must come back as
    // well.
    TextoPagina odd = texto(1.0 / 7.0, 2e-9, 33.3, QStringLiteral("  a\tb\r\n\x01 c  \U0001F356"), -1,
                            Kind::Date, Qt::AlignHCenter | Qt::AlignBottom);
    odd.font = QFont(QStringLiteral("Liberation Serif"), 7);
    // The constructor takes whole points, so the half point has to be set apart.
    odd.font.setPointSizeF(7.5);
    odd.font.setItalic(true);
    odd.font.setUnderline(true);
    odd.font.setStrikeOut(true);
    odd.font.setWeight(QFont::DemiBold);
    odd.color = QColor(10, 20, 30, 40);
    d.pages[1].items.push_back(odd);
    d.pages[1].items.push_back(RectanguloPagina{QRectF(0, 0, 1, 1), QColor(), 7});
    d.pages[1].items.push_back(ImagenPagina{QRectF(5, 5, 1, 1), QImage(), 7});
    d.pages[1].items.push_back(
        ImagenPagina{QRectF(5, 5, 2, 1), logotipo().convertToFormat(QImage::Format_RGB32), 7});
    d.pages.push_back(Pagina{}); // an empty page stays a page

    const QString file = dir_.filePath(QStringLiteral("guardado.") + extension.toLower());
    buscarFiltro(extension)->exportar(d, file);
    const Documento back = leerDocumento(file);
    const QString difference = diferencia(d, back);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    if (extension == QStringLiteral("QRX")) {
        // A parser other than the reader under test has to accept the file as well-formed, so a
        // mistake shared by its writer and its reader does not go unseen.
        const Proceso check = ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        QVERIFY2(check.error.isEmpty() && check.err.isEmpty(), qPrintable(check.error + check.err));
    }
}

void TestExportacion::nativoDanado_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Both formats are made in memory from the same document and then damaged in one place each.
    // Should a replacement below no longer find its text, the bytes would stay good, the document
    // would be read and the test would fail with "read without error".
    const QByteArray qrp = bytesQRP(ejemplo());
    const QByteArray qrx = bytesQRX(ejemplo());
    QByteArray flipped = qrp;
    // Changes one bit in the middle, where the file may still look whole in its structure, so the
    // damage has to be noticed from the content.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    QByteArray later = qrp;
    // The version stands at byte 8. The message expected is that of a later version and not that
    // of a damaged file, which would mislead the user.
    later[8] = 2;
    QByteArray laterXml = qrx;
    laterXml.replace("version=\"1\"", "version=\"7\"");
    QByteArray badNumber = qrx;
    badNumber.replace("x=\"100\"", "x=\"cien\"");
    QByteArray badKind = qrx;
    badKind.replace("tipo=\"numero\"", "tipo=\"moneda\"");
    QByteArray unknown = qrx;
    unknown.replace("<linea ", "<circulo ");
    QByteArray lineEnds = qrp;
    // What a transfer in text mode does to a binary file; it must be refused as not being a
    // report.
    lineEnds.replace("\r\n", "\n");

    QTest::newRow("qrp, one bit changed") << flipped << "dañado";
    QTest::newRow("qrp, cut short") << qrp.left(qrp.size() - 3) << "dañado";
    QTest::newRow("qrp, line ends rewritten") << lineEnds << "no es un informe";
    QTest::newRow("qrp, later version") << later << "versión posterior";
    QTest::newRow("qrx, later version") << laterXml << "versión posterior";
    QTest::newRow("qrx, not a number") << badNumber << "no es un número";
    QTest::newRow("qrx, unknown kind") << badKind << "moneda";
    QTest::newRow("qrx, unknown element") << unknown << "circulo";
    QTest::newRow("qrx, cut short") << qrx.left(qrx.size() / 2) << "línea";
    // Well-formed XML with the same kind of version attribute, which still has to be told from a
    // report of this program.
    QTest::newRow("foreign xml") << QByteArray("<?xml version=\"1.0\"?><informe version=\"1\"/>")
                                 << "no es un informe";
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") << "no es un informe";
    QTest::newRow("empty") << QByteArray() << "no es un informe";
}

void TestExportacion::nativoDanado() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The XML cases are stored under this name too, and messages such as "no es un número" are
    // expected for them, so the reader has to tell the format from the content and not from the
    // extension.
    const QString file = dir_.filePath(QStringLiteral("danado.qrp"));
    escribir(file, bytes);
    try {
        leerDocumento(file);
        QFAIL("read without error");
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(message.contains(file) && message.contains(reason), qPrintable(message));
    }
}

void TestExportacion::nativoCortado() {
    // Every cut of either format is an error, never a crash nor a document missing its end (the XML's
    // closing line end is all that may go).
    for (const QByteArray& whole : {bytesQRP(ejemplo()), bytesQRX(ejemplo()).trimmed()}) {
        // Tries each length up to 128 bytes, where the headers are, and then grows the step with
        // the length, 2 bytes at 128 and 16 at 1024, so that long files do not take long. The cut
        // at 0 is included and the whole length is not.
        for (qsizetype n = 0; n < whole.size(); n += std::max<qsizetype>(1, n / 64)) {
            bool failed = false;
            try {
                // Reads from memory, with a name that serves for the messages. An exception of
                // another type is not caught here and fails the test.
                documentoGuardado(whole.left(n), QStringLiteral("cortado"));
            } catch (const std::runtime_error&) {
                failed = true;
            }
            QVERIFY2(failed,
                     qPrintable(QStringLiteral("a cut at %1 of %2 bytes was read").arg(n).arg(whole.size())));
        }
    }
    try {
        // A file that does not exist has to be reported by the same type of exception, with its
        // name in the message.
        leerDocumento(dir_.filePath(QStringLiteral("no-existe.qrp")));
        QFAIL("a missing file was read");
    } catch (const std::runtime_error& e) {
        QVERIFY(QString::fromStdString(e.what()).contains(QStringLiteral("no-existe.qrp")));
    }
}

QTEST_MAIN(TestExportacion)
#include "tst_exportacion.moc"
