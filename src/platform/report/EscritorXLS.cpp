/*
 * Turns a laid-out report into a one-sheet BIFF8 workbook, built in memory and then saved. Libro
 * works in two passes: leerCeldas reads the table rows and collects the texts, fonts, number
 * formats and cell formats they use, then libroCabecera, sst and hoja write records that refer to
 * those collections by index. The order matters, because the workbook part precedes the sheet in
 * the stream and must already list what the cells point to. Bytes builds the body of a record and
 * Flujo puts the record header before it.
 */
#include "EscritorXLS.h"

#include "ContenedorOLE.h"
#include "FicheroSalida.h"
#include "NumeroMostrado.h"
#include "TablaDocumento.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace report {

namespace {

constexpr int kMaxFilas = 65536;
constexpr int kMaxColumnas = 256;
constexpr int kMaxTexto = 32767;   // characters in one cell
// The four bytes of type and length that Flujo adds are not counted here.
constexpr int kMaxRegistro = 8224; // bytes of data in one record
// Lower numbers belong to the formats built into Excel, so a workbook numbers its own from here.
constexpr quint16 kPrimerFormatoPropio = 164;
constexpr quint16 kPrimerXFPropio = 16;
constexpr quint16 kPrimeraFuentePropia = 5; // 0-14 are the style XFs, 15 the default cell XF

// Builds little-endian binary data field by field. Each call returns the object itself, so a
// record body can be written as one chain whose order is the order of the fields.
class Bytes {
public:
    Bytes& u8(quint8 v) {
        b_ += char(v);
        return *this;
    }
    Bytes& u16(quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b_.append(c, 2);
        return *this;
    }
    Bytes& u32(quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b_.append(c, 4);
        return *this;
    }
    Bytes& f64(double v) {
        char c[8];
        qToLittleEndian(v, c);
        b_.append(c, 8);
        return *this;
    }
    // Characters always go uncompressed (UTF-16): one rule for every text, accents included.
    Bytes& chars(const QString& s) {
        // A QChar is one UTF-16 unit, so a character outside the basic plane takes two, and
        // size(), which gives the length fields, counts them the same way.
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    // ShortXLUnicodeString: one-byte length.
    Bytes& texto8(const QString& s) { return u8(quint8(s.size())).u8(1).chars(s); }
    // XLUnicodeString: two-byte length.
    Bytes& texto16(const QString& s) { return u16(quint16(s.size())).u8(1).chars(s); }
    const QByteArray& data() const { return b_; }
    qsizetype size() const { return b_.size(); }

private:
    QByteArray b_;
};

// A run of records, each with its type, the length of its body and the body. The length has two
// bytes and nothing is split here: a body that may pass kMaxRegistro has to be cut by the caller,
// as sst() does.
class Flujo {
public:
    void registro(quint16 type, const Bytes& body = {}) { registro(type, body.data()); }
    void registro(quint16 type, const QByteArray& body) {
        Bytes r;
        r.u16(type).u16(quint16(body.size()));
        out_ += r.data() + body;
    }
    qsizetype size() const { return out_.size(); }
    // Handed out writable so that escribir() can fill in the sheet's position after the records
    // are written.
    QByteArray& data() { return out_; }

private:
    QByteArray out_;
};

// What makes two fonts the same in the workbook. Colour is not part of it, as registroFuente gives
// every font the automatic colour, so texts that differ only in colour share one font.
struct ClaveFuente {
    QString family;
    int height; // 1/20 point
    bool bold, italic, underline, strikeOut;
    bool operator<(const ClaveFuente& o) const {
        // Must compare every field: two keys that compare equal share one entry in fonts_, and the
        // second font would be lost.
        return std::tie(family, height, bold, italic, underline, strikeOut) <
               std::tie(o.family, o.height, o.bold, o.italic, o.underline, o.strikeOut);
    }
};

// One cell that is not empty. With a value it is written as a number; without one its text is
// looked up in the shared string table. The format stays at 15, the default, when no cell of its
// row has a printed text to take a font from.
struct Celda {
    int column;
    QString text;
    std::optional<double> value; // a number or a date, which the sheet holds as its serial number
    quint16 xf = 15;
};

// Builds the format that shows a number as it was printed. Format codes are stored with the comma
// for thousands and the point for decimals whatever the country: a grouped number with two
// decimals gives #,##0.00, and Excel shows it with the user's own separators.
QString codigoFormato(const NumeroMostrado& n) {
    QString code = n.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (n.decimals > 0) code += u'.' + QString(n.decimals, u'0');
    if (n.percent) code += QStringLiteral("\"%\""); // a literal sign: the cell holds the number shown
    return code;
}

// Excel refuses these seven characters in a sheet name and more than 31 characters, so "Ventas
// 2024/25" becomes "Ventas 2024 25".
QString nombreHoja(const QString& title) {
    QString name = title.trimmed();
    for (QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u' ');
    // Trimmed again because the cut at 31 may fall just after a space.
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Informe") : name;
}

// Holds the state of one export. The collections only grow, so escribir() is to be called once for
// each object; the document and the file name are held by reference and must outlive it.
class Libro {
public:
    Libro(const Documento& d, const QString& fichero) : doc_(d), fichero_(fichero) {}

    QByteArray escribir() {
        leerCeldas();
        Flujo globals;
        const qsizetype sheetPosAt = libroCabecera(globals);
        sst(globals);
        globals.registro(0x000A); // EOF
        // The sheet starts where the globals end, a position known only once their last record is
        // written. libroCabecera left four zero bytes for it.
        qToLittleEndian(quint32(globals.size()), globals.data().data() + sheetPosAt);
        QByteArray stream = globals.data();
        stream += hoja();
        return documentoCompuesto(QStringLiteral("Workbook"), stream);
    }

private:
    void leerCeldas() {
        const std::vector<FilaDatos> filas = tablaDatos(doc_);
        // Checked first because cell records hold the row number in two bytes: 65536 rows use the
        // numbers 0 to 65535.
        if (filas.size() > size_t(kMaxFilas))
            errorEscritura(fichero_, QStringLiteral("el informe tiene %1 filas y una hoja de Excel 97-2003 "
                                                    "admite %2")
                                         .arg(filas.size())
                                         .arg(kMaxFilas));
        for (const FilaDatos& fila : filas) {
            // A text of the table's own (a title, the mark of a totals row) takes its row's font.
            const TextoPagina* likeRow = nullptr;
            for (const CeldaDatos& c : fila.cells)
                if (!likeRow && c.texto) likeRow = c.texto;
            if (fila.cells.size() > size_t(kMaxColumnas))
                errorEscritura(fichero_,
                               QStringLiteral("una fila del informe tiene %1 columnas y una hoja de "
                                              "Excel 97-2003 admite %2")
                                   .arg(fila.cells.size())
                                   .arg(kMaxColumnas));
            std::vector<Celda> cells;
            for (size_t c = 0; c < fila.cells.size(); ++c) {
                const CeldaDatos& d = fila.cells[c];
                const QString& texto = d.valor();
                if (texto.size() > kMaxTexto)
                    errorEscritura(fichero_, QStringLiteral("un texto del informe tiene %1 caracteres y una "
                                                            "celda de Excel admite %2")
                                                 .arg(texto.size())
                                                 .arg(kMaxTexto));
                // An empty cell gets no record, but the next ones keep their column because the
                // index c still counts it.
                if (texto.isEmpty()) continue;
                Celda cell{int(c), texto, std::nullopt};
                QString code;
                if (d.kind() == TextoPagina::Kind::Number) {
                    // A number or date that cannot be read back from its printed form keeps no
                    // value and goes out as text.
                    if (const auto n = leerNumeroMostrado(texto)) {
                        cell.value = n->value;
                        code = codigoFormato(*n);
                    }
                } else if (d.kind() == TextoPagina::Kind::Date) {
                    if (const auto date = leerFechaMostrada(texto)) {
                        cell.value = serial(*date);
                        code = date->time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                           : QStringLiteral("dd/mm/yyyy hh:mm:ss");
                    }
                }
                if (const TextoPagina* font = d.texto ? d.texto : likeRow) cell.xf = xf(font->font, code);
                // Only texts enter the string table, and they must do so in this pass: sst()
                // writes the table before hoja() looks the texts up, and a text not entered here
                // would make its at() throw.
                if (!cell.value) cadena(texto);
                widths_.resize(std::max(widths_.size(), c + 1), 0);
                widths_[c] = std::max(widths_[c], int(texto.size()));
                cells.push_back(cell);
            }
            columns_ = std::max(columns_, int(fila.cells.size()));
            if (fila.tipo == FilaDatos::Tipo::Titulos) titles_ = true;
            // Rows without cells are kept too, so the index in rows_ is the row number in the
            // sheet.
            rows_.push_back(std::move(cells));
        }
    }

    // Counts every use but stores each text once, as the table's header needs both figures:
    // "Total" in three cells adds three to totalStrings_ and one entry to sstOrder_.
    quint32 cadena(const QString& s) {
        ++totalStrings_;
        auto [it, added] = sstIndex_.try_emplace(s, quint32(sstOrder_.size()));
        if (added) sstOrder_.push_back(s);
        return it->second;
    }

    // Heights are in twentieths of a point, so 9.5 points give 190; the clamp keeps them between 1
    // and 409 points.
    quint16 fuente(const QFont& f) {
        const ClaveFuente key{f.family(),    std::clamp(int(std::lround(f.pointSizeF() * 20)), 20, 8180),
                              f.bold(),      f.italic(),
                              f.underline(), f.strikeOut()};
        auto [it, added] = fonts_.try_emplace(key, quint16(fontOrder_.size()));
        if (added) fontOrder_.push_back(key);
        // The four default fonts come first, and readers number the fonts skipping 4: the font written
        // fifth is font 5.
        return quint16(kPrimeraFuentePropia + it->second);
    }

    // Days since the sheet's day 0 (1900 dates: 30 December 1899 keeps the serials of the dates after
    // February 1900 those of every spreadsheet), the time as the fraction of a day.
    static double serial(const QDateTime& d) {
        // Noon on 1 January 2000 gives 36526.5.
        return double(QDate(1899, 12, 30).daysTo(d.date())) + d.time().msecsSinceStartOfDay() / 86400000.0;
    }

    // Gives each distinct code the next number from 164. libroCabecera works the numbers out again
    // from the position in formatOrder_, so that order must not change.
    quint16 formato(const QString& code) {
        if (code.isEmpty()) return 0; // General
        auto [it, added] = formats_.try_emplace(code, quint16(kPrimerFormatoPropio + formatOrder_.size()));
        if (added) formatOrder_.push_back(code);
        return it->second;
    }

    // Cells with the same font and format share one cell format. Its number is its place among the
    // XF records, after the sixteen that libroCabecera writes first.
    quint16 xf(const QFont& font, const QString& code) {
        const auto key = std::make_pair(fuente(font), formato(code));
        auto [it, added] = xfs_.try_emplace(key, quint16(kPrimerXFPropio + xfOrder_.size()));
        if (added) xfOrder_.push_back(key);
        return it->second;
    }

    // The last parameter holds the bits that mark which attributes the format sets itself; for
    // cells libroCabecera passes 0x08 for the font and 0x04 for the number format.
    static Bytes registroXF(quint16 font, quint16 format, bool style, quint8 used) {
        Bytes b;
        b.u16(font).u16(format);
        b.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell's parent is style 0
        b.u8(0x20);                     // general horizontal alignment, bottom
        b.u8(0).u8(0).u8(used);
        b.u16(0).u16(0).u32(0);
        b.u16(64 | (65 << 7)); // pattern colours: the system's window text and background
        return b;
    }

    static Bytes registroFuente(const ClaveFuente& f) {
        Bytes b;
        b.u16(quint16(f.height));
        // Underline is not among these flags; it has a byte of its own further on.
        b.u16(quint16((f.italic ? 0x02 : 0) | (f.strikeOut ? 0x08 : 0)));
        b.u16(0x7FFF); // automatic colour
        b.u16(f.bold ? 700 : 400);
        b.u16(0);
        b.u8(f.underline ? 1 : 0);
        b.u8(0).u8(0).u8(0);
        // The length of the name is stored in one byte, hence the cut at 255.
        return b.texto8(f.family.left(255));
    }

    // Workbook globals up to the sheet list; returns where the sheet's stream position is to be written.
    qsizetype libroCabecera(Flujo& w) {
        w.registro(0x0809, Bytes().u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(6)); // BOF
        w.registro(0x00E1, Bytes().u16(1200)); // INTERFACEHDR
        w.registro(0x00C1, Bytes().u16(0));    // MMS
        w.registro(0x00E2);                    // INTERFACEEND
        Bytes access;
        access.texto16(QStringLiteral("Brisvane"));
        // The record has a fixed size: the name takes 19 bytes with its length and options, and 93
        // spaces fill the rest.
        while (access.size() < 112)
            access.u8(' ');
        w.registro(0x005C, access);            // WRITEACCESS
        w.registro(0x0042, Bytes().u16(1200)); // CODEPAGE: UTF-16
        w.registro(0x0161, Bytes().u16(0));    // DSF
        w.registro(0x013D, Bytes().u16(1));    // TABID
        w.registro(0x0019, Bytes().u16(0));    // WINDOWPROTECT
        w.registro(0x0012, Bytes().u16(0));    // PROTECT
        w.registro(0x0013, Bytes().u16(0));    // PASSWORD
        w.registro(0x003D, Bytes()             // WINDOW1
                               .u16(0)
                               .u16(0)
                               .u16(0x4000)
                               .u16(0x2000)
                               .u16(0x0038)
                               .u16(0)
                               .u16(0)
                               .u16(1)
                               .u16(0x0258));
        w.registro(0x0040, Bytes().u16(0)); // BACKUP
        w.registro(0x008D, Bytes().u16(0)); // HIDEOBJ
        w.registro(0x0022, Bytes().u16(0)); // DATE1904
        w.registro(0x000E, Bytes().u16(1)); // CALCPRECISION
        w.registro(0x00DA, Bytes().u16(0)); // BOOKBOOL
        const ClaveFuente base{QStringLiteral("Arial"), 200, false, false, false, false};
        // These take the indexes 0 to 3 ahead of the report's fonts; fuente() counts on there
        // being exactly four.
        for (int i = 0; i < 4; ++i)
            w.registro(0x0031, registroFuente(base));
        for (const ClaveFuente& f : fontOrder_)
            w.registro(0x0031, registroFuente(f));
        for (size_t i = 0; i < formatOrder_.size(); ++i)
            w.registro(0x041E, Bytes().u16(quint16(kPrimerFormatoPropio + i)).texto16(formatOrder_[i]));
        // Fifteen style formats and one cell format must come before the report's own, or each
        // number given by xf() would point to the wrong record.
        w.registro(0x00E0, registroXF(0, 0, true, 0x00));
        for (int i = 1; i < 15; ++i)
            w.registro(0x00E0, registroXF(0, 0, true, 0xF4));
        w.registro(0x00E0, registroXF(0, 0, false, 0x00));
        for (const auto& [font, format] : xfOrder_)
            w.registro(0x00E0,
                       registroXF(font, format, false, quint8((font ? 0x08 : 0) | (format ? 0x04 : 0))));
        w.registro(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF)); // STYLE: "Normal" on XF 0
        // Skips the type and length of the record about to be written, to reach its first field,
        // the sheet's position.
        const qsizetype at = w.size() + 4;
        w.registro(0x0085, Bytes().u32(0).u8(0).u8(0).texto8(nombreHoja(doc_.title))); // BOUNDSHEET
        w.registro(0x008C, Bytes().u16(34).u16(34));                                   // COUNTRY: Spain
        return at;
    }

    // The shared string table, split over CONTINUE records at the record size limit; a string cut in two
    // repeats its options byte at the start of the continuation. EXTSST then indexes every few strings.
    void sst(Flujo& w) {
        std::vector<QByteArray> bodies(1);
        bodies[0] = Bytes().u32(totalStrings_).u32(quint32(sstOrder_.size())).data();
        // Strings per index entry, at least 8, growing so that there are never more than 1024
        // entries and EXTSST fits in one record: 10000 strings give groups of 10 and 1000 entries.
        const quint16 bucket = quint16(std::max<size_t>(8, (sstOrder_.size() + 1023) / 1024));
        Bytes ext;
        ext.u16(bucket);
        // Stream position of the record being filled: the bytes already in the globals plus the
        // earlier pieces, each with its four-byte header. It holds because the pieces are written
        // right after the loop, with nothing between.
        auto recordStart = [&] {
            qsizetype pos = w.size();
            for (size_t i = 0; i + 1 < bodies.size(); ++i)
                pos += 4 + bodies[i].size();
            return pos;
        };
        for (size_t k = 0; k < sstOrder_.size(); ++k) {
            const QString& s = sstOrder_[k];
            // Three bytes of string header and one character of two need 5, so a header is never
            // parted from its first character. Empty texts never get here.
            if (bodies.back().size() + 5 > kMaxRegistro) bodies.emplace_back();
            if (k % bucket == 0) {
                // Measured from the start of the record, header included; the entry holds it both
                // alone and added to the record's stream position.
                const qsizetype offset = 4 + bodies.back().size();
                ext.u32(quint32(recordStart() + offset)).u16(quint16(offset)).u16(0);
            }
            bodies.back() += Bytes().u16(quint16(s.size())).u8(1).data();
            qsizetype done = 0;
            while (done < s.size()) {
                // Whole characters that still fit, so a character is never cut. A first string of
                // 5000 characters finds 11 bytes taken and room for 4106; the other 894 go to a
                // CONTINUE record.
                qsizetype room = (kMaxRegistro - bodies.back().size()) / 2;
                if (room == 0) {
                    bodies.emplace_back();
                    bodies.back() += char(1);
                    room = (kMaxRegistro - 1) / 2;
                }
                const qsizetype n = std::min(room, s.size() - done);
                bodies.back() += Bytes().chars(s.mid(done, n)).data();
                done += n;
            }
        }
        for (size_t i = 0; i < bodies.size(); ++i)
            w.registro(i == 0 ? 0x00FC : 0x003C, bodies[i]); // SST, CONTINUE
        w.registro(0x00FF, ext);
    }

    // Must run after leerCeldas and sst, since its cells refer to what they collected. Positions
    // are not needed here: escribir() appends the result straight after the globals.
    QByteArray hoja() {
        Flujo w;
        w.registro(0x0809, Bytes().u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(6)); // BOF
        for (size_t c = 0; c < widths_.size(); ++c) {
            // Two characters of slack, within 8 and 80, then stored in 1/256 of a character: a
            // longest text of 12 gives 14, stored as 3584. A column with no text before a filled
            // one has width 0 here and gets 8.
            const int chars = std::clamp(widths_[c] + 2, 8, 80);
            w.registro(
                0x007D,
                Bytes().u16(quint16(c)).u16(quint16(c)).u16(quint16(chars * 256)).u16(15).u16(0).u16(0));
        }
        // The limits are the first row and column and the ones after the last, which is why plain
        // counts serve.
        w.registro(
            0x0200,
            Bytes().u32(0).u32(quint32(rows_.size())).u16(0).u16(quint16(columns_)).u16(0)); // DIMENSIONS
        for (size_t r = 0; r < rows_.size(); ++r)
            for (const Celda& cell : rows_[r]) {
                Bytes b;
                b.u16(quint16(r)).u16(quint16(cell.column)).u16(cell.xf);
                if (cell.value) {
                    w.registro(0x0203, b.f64(*cell.value)); // NUMBER
                } else {
                    w.registro(0x00FD, b.u32(sstIndex_.at(cell.text))); // LABELSST
                }
            }
        // The row of titles stays in sight while the rows scroll under it: frozen panes.
        w.registro(
            0x023E,
            Bytes().u16(titles_ ? 0x07BE : 0x06B6).u16(0).u16(0).u32(64).u16(0).u16(0).u32(0)); // WINDOW2
        // Goes with the window flags chosen above from the same titles_: the flags announce the
        // frozen panes and this record says where they split.
        if (titles_)
            w.registro(0x0041, Bytes().u16(0).u16(1).u16(1).u16(0).u16(2)); // PANE: split under row 1
        w.registro(0x000A);                                                 // EOF
        return w.data();
    }

    const Documento& doc_;
    const QString& fichero_;
    std::vector<std::vector<Celda>> rows_;
    // Reaches only as far as the last column with text, while columns_ counts the empty ones at
    // the end of a row too.
    std::vector<int> widths_; // longest text of each column, in characters
    int columns_ = 0;
    bool titles_ = false;
    // Each map finds the number already given to an entry, and the vector beside it keeps the
    // entries in the order the numbers were given, which is the order they are written in.
    std::map<QString, quint32> sstIndex_;
    std::vector<QString> sstOrder_;
    quint32 totalStrings_ = 0;
    std::map<ClaveFuente, quint16> fonts_;
    std::vector<ClaveFuente> fontOrder_;
    std::map<QString, quint16> formats_;
    std::vector<QString> formatOrder_;
    std::map<std::pair<quint16, quint16>, quint16> xfs_;
    std::vector<std::pair<quint16, quint16>> xfOrder_;
};

} // namespace

// The workbook is complete before the file is touched, so a report that exceeds the sheet's limits
// throws without replacing an earlier file.
void escribirXLS(const Documento& documento, const QString& fichero) {
    guardarFichero(fichero, Libro(documento, fichero).escribir());
}

} // namespace report
