// QRP: a finished report saved whole, to be opened again in the preview.
//
// All numbers are little-endian. The file is
//
//   magic     8 bytes  "BVQRP\r\n\x1a" (the line end and the ^Z show a copy that rewrote line ends or
//                      stopped at an end-of-file mark)
//   version   u16      1; a reader refuses a later version
//   length    u32      bytes of the body
//   body
//   crc       u32      CRC-32 (the one of zip and PNG) of the body
//
// and the body is
//
//   str  title
//   f64  page width, page height                            millimetres
//   f64  margin left, top, right, bottom                    millimetres
//   u32  number of rows, then for each row:
//          u8 band kind (0 page header, 1 group header, 2 detail, 3 group footer, 4 summary), i32 page
//   u32  number of pages, then for each page:
//        u32 number of items, then for each item a tag byte and its fields, in drawing order:
//          1 text       rect, str text, font, colour, u32 alignment (Qt::Alignment bits), i32 row,
//                       u8 kind (0 text, 1 number, 2 date)
//          2 line       f64 x1, y1, x2, y2, f64 width, colour, i32 row
//          3 rectangle  rect, colour (the fill), i32 row
//          4 image      rect, i32 row, u32 pixel format (QImage::Format), u32 length, PNG bytes
//                       (length 0: no image)
//
//   str     u32 length in bytes, then UTF-8
//   rect    f64 left, top, width, height                    millimetres
//   font    str family, f64 size in points (0: none set), u16 weight (1-1000),
//           u8 flags (1 italic, 2 underline, 4 struck out)
//   colour  u8 valid (0: no colour, and four bytes of zeros follow), then u8 red, green, blue, alpha
//
// Doubles are stored as their IEEE 754 bits, so a document reads back identical.
#include "FormatoQRP.h"

#include "DocumentoGuardado.h"
#include "FicheroSalida.h"

#include <QBuffer>
#include <QtEndian>
#include <array>
#include <cstring>

namespace report {

namespace {

constexpr char kMagic[] = "BVQRP\r\n\x1a";
constexpr int kMagicSize = 8;
constexpr quint16 kVersion = 1;

quint32 crc32(const QByteArray& data) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char b : data)
        crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Escritor {
public:
    void u8(quint8 v) { b_ += char(v); }
    void u16(quint16 v) { put(v); }
    void u32(quint32 v) { put(v); }
    void i32(qint32 v) { put(v); }
    void f64(double v) { put(v); }
    void bytes(const QByteArray& v) {
        u32(quint32(v.size()));
        b_ += v;
    }
    void str(const QString& s) { bytes(s.toUtf8()); }
    void rect(const QRectF& r) {
        f64(r.left());
        f64(r.top());
        f64(r.width());
        f64(r.height());
    }
    void color(const QColor& c) {
        u8(c.isValid() ? 1 : 0);
        u8(c.isValid() ? quint8(c.red()) : 0);
        u8(c.isValid() ? quint8(c.green()) : 0);
        u8(c.isValid() ? quint8(c.blue()) : 0);
        u8(c.isValid() ? quint8(c.alpha()) : 0);
    }
    void font(const QFont& f) {
        str(f.family());
        f64(std::max(f.pointSizeF(), 0.0));
        u16(quint16(f.weight()));
        u8(quint8((f.italic() ? 1 : 0) | (f.underline() ? 2 : 0) | (f.strikeOut() ? 4 : 0)));
    }
    QByteArray& data() { return b_; }

private:
    template <typename T> void put(T v) {
        char c[sizeof(T)];
        qToLittleEndian(v, c);
        b_.append(c, sizeof(T));
    }
    QByteArray b_;
};

// A damaged file must give an error, not a crash nor a huge allocation: every read checks what is left,
// and every count is checked against the smallest size its entries can take before anything is reserved.
class Lector {
public:
    Lector(const QByteArray& b, const QString& nombre) : b_(b), nombre_(nombre) {}

    quint8 u8() { return get<quint8>(); }
    quint16 u16() { return get<quint16>(); }
    quint32 u32() { return get<quint32>(); }
    qint32 i32() { return get<qint32>(); }
    double f64() { return get<double>(); }
    quint32 cuenta(int minBytesEach) {
        const quint32 n = u32();
        if (quint64(n) * quint64(minBytesEach) > quint64(b_.size() - at_)) danado();
        return n;
    }
    QByteArray bytes() {
        const quint32 n = cuenta(1);
        QByteArray v = b_.mid(at_, n);
        at_ += n;
        return v;
    }
    QString str() { return QString::fromUtf8(bytes()); }
    QRectF rect() {
        const double x = f64(), y = f64(), w = f64(), h = f64();
        return {x, y, w, h};
    }
    QColor color() {
        const bool valid = u8();
        const quint8 r = u8(), g = u8(), b = u8(), a = u8();
        return valid ? QColor(r, g, b, a) : QColor();
    }
    QFont font() {
        QFont f;
        f.setFamily(str());
        if (const double size = f64(); size > 0) f.setPointSizeF(size);
        const quint16 weight = u16();
        if (weight < 1 || weight > 1000) danado();
        f.setWeight(QFont::Weight(weight));
        const quint8 flags = u8();
        f.setItalic(flags & 1);
        f.setUnderline(flags & 2);
        f.setStrikeOut(flags & 4);
        return f;
    }
    bool alFinal() const { return at_ == b_.size(); }
    [[noreturn]] void danado() const { errorDocumento(nombre_, QStringLiteral("el fichero está dañado")); }

private:
    template <typename T> T get() {
        if (b_.size() - at_ < qsizetype(sizeof(T))) danado();
        const T v = qFromLittleEndian<T>(b_.constData() + at_);
        at_ += sizeof(T);
        return v;
    }
    const QByteArray& b_;
    const QString& nombre_;
    qsizetype at_ = 0;
};

void escribirElemento(Escritor& w, const ElementoPagina& item) {
    if (const auto* t = std::get_if<TextoPagina>(&item)) {
        w.u8(1);
        w.rect(t->rect);
        w.str(t->text);
        w.font(t->font);
        w.color(t->color);
        w.u32(quint32(t->alignment.toInt()));
        w.i32(t->row);
        w.u8(quint8(t->kind));
    } else if (const auto* l = std::get_if<LineaPagina>(&item)) {
        w.u8(2);
        for (double v : {l->line.x1(), l->line.y1(), l->line.x2(), l->line.y2(), l->width})
            w.f64(v);
        w.color(l->color);
        w.i32(l->row);
    } else if (const auto* r = std::get_if<RectanguloPagina>(&item)) {
        w.u8(3);
        w.rect(r->rect);
        w.color(r->fill);
        w.i32(r->row);
    } else if (const auto* i = std::get_if<ImagenPagina>(&item)) {
        w.u8(4);
        w.rect(i->rect);
        w.i32(i->row);
        w.u32(quint32(i->image.format()));
        QByteArray png;
        if (!i->image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            i->image.save(&buffer, "PNG");
        }
        w.bytes(png);
    }
}

ElementoPagina leerElemento(Lector& r, const QString& nombre) {
    switch (r.u8()) {
    case 1: {
        TextoPagina t;
        t.rect = r.rect();
        t.text = r.str();
        t.font = r.font();
        t.color = r.color();
        t.alignment = Qt::Alignment::fromInt(int(r.u32()));
        t.row = r.i32();
        const quint8 kind = r.u8();
        if (kind > quint8(TextoPagina::Kind::Date)) r.danado();
        t.kind = TextoPagina::Kind(kind);
        return t;
    }
    case 2: {
        LineaPagina l;
        const double x1 = r.f64(), y1 = r.f64(), x2 = r.f64(), y2 = r.f64();
        l.line = QLineF(x1, y1, x2, y2);
        l.width = r.f64();
        l.color = r.color();
        l.row = r.i32();
        return l;
    }
    case 3: {
        RectanguloPagina rc;
        rc.rect = r.rect();
        rc.fill = r.color();
        rc.row = r.i32();
        return rc;
    }
    case 4: {
        ImagenPagina i;
        i.rect = r.rect();
        i.row = r.i32();
        const quint32 format = r.u32();
        const QByteArray png = r.bytes();
        if (!png.isEmpty()) {
            if (!i.image.loadFromData(png, "PNG"))
                errorDocumento(nombre, QStringLiteral("una imagen está dañada"));
            if (format > QImage::Format_Invalid && format < QImage::NImageFormats)
                i.image.convertTo(QImage::Format(format));
        }
        return i;
    }
    default:
        r.danado();
    }
}

} // namespace

QByteArray bytesQRP(const Documento& d) {
    Escritor body;
    body.str(d.title);
    for (double v : {d.pageSize.width(), d.pageSize.height(), d.margins.left(), d.margins.top(),
                     d.margins.right(), d.margins.bottom()})
        body.f64(v);
    body.u32(quint32(d.rows.size()));
    for (const FilaDocumento& row : d.rows) {
        body.u8(quint8(row.kind));
        body.i32(row.page);
    }
    body.u32(quint32(d.pages.size()));
    for (const Pagina& page : d.pages) {
        body.u32(quint32(page.items.size()));
        for (const auto& item : page.items)
            escribirElemento(body, item);
    }
    Escritor file;
    file.data().append(kMagic, kMagicSize);
    file.u16(kVersion);
    file.bytes(body.data());
    file.u32(crc32(body.data()));
    return file.data();
}

void escribirQRP(const Documento& documento, const QString& fichero) {
    guardarFichero(fichero, bytesQRP(documento));
}

bool esQRP(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray(kMagic, kMagicSize));
}

Documento documentoQRP(const QByteArray& bytes, const QString& nombre) {
    if (!esQRP(bytes)) errorDocumento(nombre, QStringLiteral("no es un informe guardado por este programa"));
    const QByteArray rest = bytes.mid(kMagicSize);
    Lector head(rest, nombre);
    const quint16 version = head.u16();
    if (version > kVersion)
        errorDocumento(
            nombre, QStringLiteral("lo guardó una versión posterior del programa (formato %1)").arg(version));
    const QByteArray body = head.bytes();
    if (head.u32() != crc32(body) || !head.alFinal()) head.danado();

    Lector r(body, nombre);
    Documento d;
    d.title = r.str();
    const double w = r.f64(), h = r.f64();
    d.pageSize = {w, h};
    const double ml = r.f64(), mt = r.f64(), mr = r.f64(), mb = r.f64();
    d.margins = {ml, mt, mr, mb};
    const quint32 rows = r.cuenta(5);
    d.rows.reserve(rows);
    for (quint32 i = 0; i < rows; ++i) {
        const quint8 kind = r.u8();
        if (kind > quint8(TipoFila::Resumen)) r.danado();
        d.rows.push_back({TipoFila(kind), r.i32()});
    }
    const quint32 pages = r.cuenta(4);
    d.pages.reserve(pages);
    for (quint32 p = 0; p < pages; ++p) {
        Pagina page;
        const quint32 items = r.cuenta(1 + 4);
        page.items.reserve(items);
        for (quint32 i = 0; i < items; ++i)
            page.items.push_back(leerElemento(r, nombre));
        d.pages.push_back(std::move(page));
    }
    if (!r.alFinal()) r.danado();
    return d;
}

} // namespace report
