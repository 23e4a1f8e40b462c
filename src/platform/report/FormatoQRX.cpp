// QRX: a finished report saved whole as XML, with the same content as QRP, for people and programs that
// would rather read text. UTF-8, in the namespace urn:brisvane:informe:
//
//   <informe xmlns="urn:brisvane:informe" version="1" ancho="210" alto="297">
//     <titulo>...</titulo>
//     <margenes izquierdo="10" superior="10" derecho="10" inferior="10"/>
//     <filas>
//       <fila tipo="cabeceraPagina|cabeceraGrupo|detalle|pieGrupo|resumen" pagina="0"/>   one a row
//     </filas>
//     <pagina>                                                                             one a page
//       <texto x= y= ancho= alto= fila= tipo="texto|numero|fecha" alineacion="0x82" color=
//              fuente="family" puntos= peso= cursiva="0|1" subrayado="0|1" tachado="0|1">text</texto>
//       <linea x1= y1= x2= y2= grosor= color= fila=/>
//       <rectangulo x= y= ancho= alto= relleno= fila=/>
//       <imagen x= y= ancho= alto= fila= formato="QImage::Format number">PNG in base64</imagen>
//     </pagina>
//   </informe>
//
// Items keep their drawing order. Lengths are millimetres, sizes points; numbers are written in the
// shortest form that reads back to the same double. Colours are "#aarrggbb", empty for no colour. A text
// XML cannot hold (control characters) is written as base64 of its UTF-8, with codificado="base64" on its
// element; the title follows the same rule. "version" is the format's: a reader refuses a later one.
#include "FormatoQRX.h"

#include "DocumentoGuardado.h"
#include "FicheroSalida.h"

#include <QBuffer>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>
#include <functional>

namespace report {

namespace {

// Written as the default namespace and compared by the reader on the root and on the elements it
// visits through siguiente(), so changing it makes files already saved unreadable.
const QString kNamespace = QStringLiteral("urn:brisvane:informe");
// Written into each file; raise it when the layout changes in a way this reader could not follow,
// since a file with a higher number is refused before its content is read.
constexpr int kVersion = 1;

// Position matters: the writer indexes this array with the TipoFila value and the reader casts the
// index found back to TipoFila, so the names must stay in the enum's order. The strings are part
// of the format.
const std::array<QString, 5> kTiposFila = {QStringLiteral("cabeceraPagina"), QStringLiteral("cabeceraGrupo"),
                                           QStringLiteral("detalle"), QStringLiteral("pieGrupo"),
                                           QStringLiteral("resumen")};
// Tied by position to TextoPagina::Kind in the same way as kTiposFila is to TipoFila.
const std::array<QString, 3> kTiposTexto = {QStringLiteral("texto"), QStringLiteral("numero"),
                                            QStringLiteral("fecha")};

// QString::number ignores the user's locale, so the decimal separator is a point on every machine,
// and 0.1 comes out as "0.1" rather than a run of seventeen digits.
QString num(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// An opaque QColor(30, 110, 200) gives "#ff1e6ec8". An invalid colour has to become the empty
// string, because name() would return a real colour for it and the reader could not tell the two
// apart.
QString color(const QColor& c) {
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

// Whether the text can go into XML as it is and come back identical; textoElemento switches to
// base64 when it cannot.
bool cabeEnXML(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // A carriage return is refused although XML admits it, because a parser turns a literal
        // one into a line feed and the text would come back changed.
        if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF) return false;
        // Characters beyond U+FFFF take two UTF-16 units: U+1F600 is D83D followed by DE00. A full
        // pair is stepped over as one character; the extra ++i keeps its second half from being
        // judged alone.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false; // half a pair is no character XML can hold
    }
    return true;
}

// Writes one element with text content. The callback supplies the element's other attributes and
// runs before any text, because the stream writer accepts attributes only while the start tag is
// still open.
void textoElemento(QXmlStreamWriter& w, const QString& name, const QString& text,
                   const std::function<void()>& attributes = {}) {
    w.writeStartElement(name);
    if (attributes) attributes();
    if (cabeEnXML(text)) {
        w.writeCharacters(text);
    } else {
        // For example, a text holding just U+0001 is one byte in UTF-8 and is written as "AQ==".
        // The attribute tells Lector::texto() to undo it.
        w.writeAttribute(QStringLiteral("codificado"), QStringLiteral("base64"));
        w.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
    }
    w.writeEndElement();
}

// Adds to whichever element was started last; Lector::rect() reads the same four attributes back.
void rectAttrs(QXmlStreamWriter& w, const QRectF& r) {
    w.writeAttribute(QStringLiteral("x"), num(r.left()));
    w.writeAttribute(QStringLiteral("y"), num(r.top()));
    w.writeAttribute(QStringLiteral("ancho"), num(r.width()));
    w.writeAttribute(QStringLiteral("alto"), num(r.height()));
}

// Writes one page item according to the type the variant holds. Attribute names and number formats
// here must match what Lector::elemento() asks for, since the reader treats a missing attribute as
// an error.
void escribirElemento(QXmlStreamWriter& w, const ElementoPagina& item) {
    if (const auto* t = std::get_if<TextoPagina>(&item)) {
        textoElemento(w, QStringLiteral("texto"), t->text, [&] {
            rectAttrs(w, t->rect);
            w.writeAttribute(QStringLiteral("fila"), QString::number(t->row));
            w.writeAttribute(QStringLiteral("tipo"), kTiposTexto[size_t(t->kind)]);
            // Alignment flags are written in hexadecimal so that each one shows: right (0x2) with
            // vertical centre (0x80) gives "0x82".
            w.writeAttribute(QStringLiteral("alineacion"),
                             QStringLiteral("0x") + QString::number(t->alignment.toInt(), 16));
            w.writeAttribute(QStringLiteral("color"), color(t->color));
            w.writeAttribute(QStringLiteral("fuente"), t->font.family());
            // pointSizeF() is -1 for a font sized in pixels. That becomes 0, which the reader
            // takes as "no point size" and leaves the font's default.
            w.writeAttribute(QStringLiteral("puntos"), num(std::max(t->font.pointSizeF(), 0.0)));
            w.writeAttribute(QStringLiteral("peso"), QString::number(int(t->font.weight())));
            w.writeAttribute(QStringLiteral("cursiva"), QString::number(int(t->font.italic())));
            w.writeAttribute(QStringLiteral("subrayado"), QString::number(int(t->font.underline())));
            w.writeAttribute(QStringLiteral("tachado"), QString::number(int(t->font.strikeOut())));
        });
    } else if (const auto* l = std::get_if<LineaPagina>(&item)) {
        // Attributes written after writeEmptyElement still belong to it; the tag closes itself at
        // the next write that is not an attribute.
        w.writeEmptyElement(QStringLiteral("linea"));
        w.writeAttribute(QStringLiteral("x1"), num(l->line.x1()));
        w.writeAttribute(QStringLiteral("y1"), num(l->line.y1()));
        w.writeAttribute(QStringLiteral("x2"), num(l->line.x2()));
        w.writeAttribute(QStringLiteral("y2"), num(l->line.y2()));
        w.writeAttribute(QStringLiteral("grosor"), num(l->width));
        w.writeAttribute(QStringLiteral("color"), color(l->color));
        w.writeAttribute(QStringLiteral("fila"), QString::number(l->row));
    } else if (const auto* r = std::get_if<RectanguloPagina>(&item)) {
        w.writeEmptyElement(QStringLiteral("rectangulo"));
        rectAttrs(w, r->rect);
        w.writeAttribute(QStringLiteral("relleno"), color(r->fill));
        w.writeAttribute(QStringLiteral("fila"), QString::number(r->row));
    } else if (const auto* i = std::get_if<ImagenPagina>(&item)) {
        w.writeStartElement(QStringLiteral("imagen"));
        rectAttrs(w, i->rect);
        w.writeAttribute(QStringLiteral("fila"), QString::number(i->row));
        // PNG does not record which QImage format the picture had in memory, so the number travels
        // beside it and the reader converts back.
        w.writeAttribute(QStringLiteral("formato"), QString::number(int(i->image.format())));
        // A null image has nothing to encode: the element stays without text, and the reader gives
        // back a null image for it.
        if (!i->image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            i->image.save(&buffer, "PNG");
            w.writeCharacters(QString::fromLatin1(png.toBase64()));
        }
        w.writeEndElement();
    }
}

// Reads one document; any fault in the file ends in errorDocumento with what was wrong and where.
class Lector {
public:
    // The name is held by reference, so the string passed in must outlive the reader.
    Lector(const QByteArray& bytes, const QString& nombre) : xml_(bytes), nombre_(nombre) {}

    Documento leer() {
        // Text that is not XML, another root and the right root in a foreign namespace all end
        // here with the same message, as none of them is a report.
        if (!xml_.readNextStartElement() || xml_.name() != u"informe" || xml_.namespaceUri() != kNamespace)
            fallo(QStringLiteral("no es un informe guardado por este programa"));
        const int version = entero(QStringLiteral("version"));
        // Checked before the rest is read, so a later format is reported as such and not as some
        // unknown element or missing attribute.
        if (version > kVersion)
            errorDocumento(
                nombre_,
                QStringLiteral("lo guardó una versión posterior del programa (formato %1)").arg(version));
        Documento d;
        d.pageSize = {real(QStringLiteral("ancho")), real(QStringLiteral("alto"))};
        // One turn for each child of the root, in whatever order they come. Each branch must leave
        // the reader at the end of its element, or the next siguiente() would go down into it
        // instead of moving to its sibling. A repeated title or margins replaces the earlier one;
        // rows and pages add up.
        while (siguiente()) {
            const auto name = xml_.name();
            if (name == u"titulo") {
                d.title = texto();
            } else if (name == u"margenes") {
                d.margins = {real(QStringLiteral("izquierdo")), real(QStringLiteral("superior")),
                             real(QStringLiteral("derecho")), real(QStringLiteral("inferior"))};
                // The attributes are already taken; this moves on to the element's end tag.
                xml_.skipCurrentElement();
            } else if (name == u"filas") {
                while (siguiente()) {
                    if (xml_.name() != u"fila") fallo(QStringLiteral("se esperaba <fila>"));
                    FilaDocumento row;
                    // The position in kTiposFila is the enum's value: "pieGrupo" is found at 3 and
                    // becomes TipoFila(3).
                    row.kind = TipoFila(enumerado(QStringLiteral("tipo"), kTiposFila));
                    row.page = entero(QStringLiteral("pagina"));
                    d.rows.push_back(row);
                    xml_.skipCurrentElement();
                }
            } else if (name == u"pagina") {
                Pagina page;
                // Items are appended as they are met, which keeps the drawing order. An empty page
                // runs no turn and is still added.
                while (siguiente())
                    page.items.push_back(elemento());
                d.pages.push_back(std::move(page));
            } else {
                fallo(QStringLiteral("elemento <%1> desconocido").arg(name));
            }
        }
        if (xml_.hasError()) fallo(xml_.errorString());
        while (!xml_.atEnd())
            xml_.readNext(); // what follows the root must still be well-formed
        if (xml_.hasError()) fallo(xml_.errorString());
        return d;
    }

private:
    // Moves to the next child element and returns false at the end of the parent.
    // readNextStartElement() also returns false on malformed XML, so the error is checked here;
    // otherwise a truncated file would look like one that ended normally.
    bool siguiente() {
        const bool more = xml_.readNextStartElement();
        if (!more && xml_.hasError()) fallo(xml_.errorString());
        if (more && xml_.namespaceUri() != kNamespace)
            fallo(QStringLiteral("elemento <%1> desconocido").arg(xml_.name()));
        return more;
    }

    // Ends reading by way of errorDocumento, adding the line the parser has reached. It never
    // returns, which is why functions that finish by calling it need no return value after it.
    [[noreturn]] void fallo(const QString& what) {
        errorDocumento(nombre_, QStringLiteral("%1 (línea %2)").arg(what).arg(xml_.lineNumber()));
    }

    // A missing attribute is an error, while one present but empty is returned as an empty string;
    // color() relies on that difference. Valid only while the reader stands on the start tag.
    QString atributo(const QString& name) {
        if (!xml_.attributes().hasAttribute(name))
            fallo(QStringLiteral("falta el atributo %1 de <%2>").arg(name, xml_.name()));
        return xml_.attributes().value(name).toString();
    }
    double real(const QString& name) {
        bool ok = false;
        const double v = atributo(name).toDouble(&ok);
        if (!ok) fallo(QStringLiteral("el atributo %1 de <%2> no es un número").arg(name, xml_.name()));
        return v;
    }
    // With base 16 a leading "0x" is dropped first, so "0x82" is parsed as "82" and gives 130.
    // Text that is not a whole number, or does not fit an int, is refused.
    int entero(const QString& name, int base = 10) {
        QString s = atributo(name);
        if (base == 16 && s.startsWith(QStringLiteral("0x"))) s.remove(0, 2);
        bool ok = false;
        const int v = s.toInt(&ok, base);
        if (!ok)
            fallo(QStringLiteral("el atributo %1 de <%2> no es un número entero").arg(name, xml_.name()));
        return v;
    }
    bool booleano(const QString& name) { return entero(name) != 0; }
    // Returns the position of the attribute's value in the names, for the caller to cast to its
    // enum. The comparison is exact, upper and lower case included.
    template <size_t N> int enumerado(const QString& name, const std::array<QString, N>& names) {
        const QString v = atributo(name);
        for (size_t i = 0; i < N; ++i)
            if (names[i] == v) return int(i);
        fallo(QStringLiteral("el atributo %1 de <%2> no admite «%3»").arg(name, xml_.name(), v));
    }
    QColor color(const QString& name) {
        const QString v = atributo(name);
        // The writer's mark for "no colour", given back as an invalid QColor.
        if (v.isEmpty()) return {};
        const QColor c = QColor::fromString(v);
        // QColor also understands shorter forms such as "#1e6ec8"; the length check turns those
        // away, because the format always carries the alpha: '#' and eight digits.
        if (!c.isValid() || v.size() != 9) fallo(QStringLiteral("el atributo %1 no es un color").arg(name));
        return c;
    }
    QRectF rect() {
        return {real(QStringLiteral("x")), real(QStringLiteral("y")), real(QStringLiteral("ancho")),
                real(QStringLiteral("alto"))};
    }
    // The element's text, decoded; leaves the reader at its end.
    QString texto() {
        // Read before the text, since readElementText() moves to the end tag, where the attributes
        // are no longer available.
        const bool base64 = xml_.attributes().value(QStringLiteral("codificado")) == u"base64";
        const QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError()) fallo(xml_.errorString());
        if (!base64) return text;
        // Strict decoding: a character outside the base64 alphabet is an error rather than being
        // skipped, so damage is not taken for text.
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) fallo(QStringLiteral("un texto en base64 está dañado"));
        return QString::fromUtf8(*decoded);
    }

    // Reads one page item and leaves the reader at its end tag, as the loop in leer() needs. In
    // each branch all the attributes are taken before the content is read or skipped.
    ElementoPagina elemento() {
        const auto name = xml_.name();
        if (name == u"texto") {
            TextoPagina t;
            t.rect = rect();
            t.row = entero(QStringLiteral("fila"));
            t.kind = TextoPagina::Kind(enumerado(QStringLiteral("tipo"), kTiposTexto));
            t.alignment = Qt::Alignment::fromInt(entero(QStringLiteral("alineacion"), 16));
            t.color = color(QStringLiteral("color"));
            t.font.setFamily(atributo(QStringLiteral("fuente")));
            // 0 stands for a font without a point size; setPointSizeF() accepts only sizes above
            // zero.
            if (const double size = real(QStringLiteral("puntos")); size > 0) t.font.setPointSizeF(size);
            const int weight = entero(QStringLiteral("peso"));
            // The range Qt 6 allows for a font weight, checked before the number is cast to the
            // enum.
            if (weight < 1 || weight > 1000) fallo(QStringLiteral("el peso de una fuente no es válido"));
            t.font.setWeight(QFont::Weight(weight));
            t.font.setItalic(booleano(QStringLiteral("cursiva")));
            t.font.setUnderline(booleano(QStringLiteral("subrayado")));
            t.font.setStrikeOut(booleano(QStringLiteral("tachado")));
            // Last on purpose: texto() advances past the start tag, and no attribute could be read
            // after it.
            t.text = texto();
            return t;
        }
        if (name == u"linea") {
            LineaPagina l;
            l.line = QLineF(real(QStringLiteral("x1")), real(QStringLiteral("y1")),
                            real(QStringLiteral("x2")), real(QStringLiteral("y2")));
            l.width = real(QStringLiteral("grosor"));
            l.color = color(QStringLiteral("color"));
            l.row = entero(QStringLiteral("fila"));
            xml_.skipCurrentElement();
            return l;
        }
        if (name == u"rectangulo") {
            RectanguloPagina r;
            r.rect = rect();
            r.fill = color(QStringLiteral("relleno"));
            r.row = entero(QStringLiteral("fila"));
            xml_.skipCurrentElement();
            return r;
        }
        if (name == u"imagen") {
            ImagenPagina i;
            i.rect = rect();
            i.row = entero(QStringLiteral("fila"));
            const int format = entero(QStringLiteral("formato"));
            const QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml_.hasError()) fallo(xml_.errorString());
            // No content means the image was null when saved, so i.image stays null. White space
            // around the base64 is trimmed because the strict decoder would refuse it.
            if (!text.trimmed().isEmpty()) {
                const auto png = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
                if (!png || !i.image.loadFromData(*png, "PNG"))
                    fallo(QStringLiteral("una imagen está dañada"));
                // Brings the pixels back to the format they had when saved, since the PNG loader
                // picks its own. A number outside QImage's formats is ignored and the image keeps
                // the one it was loaded with.
                if (format > QImage::Format_Invalid && format < QImage::NImageFormats)
                    i.image.convertTo(QImage::Format(format));
            }
            return i;
        }
        fallo(QStringLiteral("elemento <%1> desconocido").arg(name));
    }

    QXmlStreamReader xml_;
    const QString& nombre_;
};

} // namespace

// Builds the whole file in memory, in the order title, margins, rows, pages. The reader does not
// depend on that order, but it does need every attribute written here.
QByteArray bytesQRX(const Documento& d) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The line breaks and indents go between elements only; an element holding just text gets none
    // inside, so texts are not altered.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    // Called before the root is started, so the declaration lands on <informe> and its children
    // belong to the namespace without a prefix.
    w.writeDefaultNamespace(kNamespace);
    w.writeStartElement(QStringLiteral("informe"));
    w.writeAttribute(QStringLiteral("version"), QString::number(kVersion));
    w.writeAttribute(QStringLiteral("ancho"), num(d.pageSize.width()));
    w.writeAttribute(QStringLiteral("alto"), num(d.pageSize.height()));
    textoElemento(w, QStringLiteral("titulo"), d.title);
    w.writeEmptyElement(QStringLiteral("margenes"));
    w.writeAttribute(QStringLiteral("izquierdo"), num(d.margins.left()));
    w.writeAttribute(QStringLiteral("superior"), num(d.margins.top()));
    w.writeAttribute(QStringLiteral("derecho"), num(d.margins.right()));
    w.writeAttribute(QStringLiteral("inferior"), num(d.margins.bottom()));
    w.writeStartElement(QStringLiteral("filas"));
    for (const FilaDocumento& row : d.rows) {
        w.writeEmptyElement(QStringLiteral("fila"));
        w.writeAttribute(QStringLiteral("tipo"), kTiposFila[size_t(row.kind)]);
        w.writeAttribute(QStringLiteral("pagina"), QString::number(row.page));
    }
    w.writeEndElement();
    for (const Pagina& page : d.pages) {
        w.writeStartElement(QStringLiteral("pagina"));
        for (const auto& item : page.items)
            escribirElemento(w, item);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void escribirQRX(const Documento& documento, const QString& fichero) {
    // The bytes are complete before the file is handed over for writing.
    guardarFichero(fichero, bytesQRX(documento));
}

// Parses no further than the root's start tag, so it is cheap on a large file and also true for
// one damaged later on; documentoQRX reports that damage.
bool esQRX(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    return xml.readNextStartElement() && xml.name() == u"informe" && xml.namespaceUri() == kNamespace;
}

Documento documentoQRX(const QByteArray& bytes, const QString& nombre) {
    return Lector(bytes, nombre).leer();
}

} // namespace report
