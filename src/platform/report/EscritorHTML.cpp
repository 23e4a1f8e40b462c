/*
 * Builds the whole web page in one string and hands it to guardarFichero as UTF-8 at the end. Each
 * page item is matched by its variant type to a helper that returns one absolutely placed element,
 * or nothing for a rectangle with no fill. The helpers compose their inline styles from shared
 * pieces for position, font, colour and alignment, while the style block holds what is common to
 * the sheets.
 */
#include "EscritorHTML.h"

#include "FicheroSalida.h"

#include <QBuffer>
#include <QLineF>
#include <QtMath>

namespace report {

namespace {

QString num(double mm) {
    // Fixed notation with two decimals: QString::number ignores the user's locale, so CSS gets a
    // point as decimal separator, and no exponent appears for tiny values.
    return QString::number(mm, 'f', 2);
}

QString css(const QColor& c) {
    // An opaque colour comes out as #rrggbb; one with alpha 128 gets 128/255, written 0.502.
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

QString caja(const QRectF& r) {
    return QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
        .arg(num(r.left()), num(r.top()), num(r.width()), num(r.height()));
}

QString fuente(const QFont& f) {
    // The style sits in a double-quoted attribute: the family goes in single quotes, stripped of both.
    QString family = f.family();
    // The backslash goes too, since it starts an escape in CSS and could swallow the closing
    // quote.
    family.remove(u'"').remove(u'\'').remove(u'\\');
    QString s = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
                    .arg(family.toHtmlEscaped(), QString::number(f.pointSizeF(), 'g', 4));
    if (f.weight() != QFont::Normal) s += QStringLiteral("font-weight:%1;").arg(int(f.weight()));
    if (f.italic()) s += QStringLiteral("font-style:italic;");
    // Both decorations must share one declaration, because a second text-decoration would replace
    // the first.
    if (f.underline() || f.strikeOut())
        s += QStringLiteral("text-decoration:%1;")
                 .arg(f.underline() && f.strikeOut() ? QStringLiteral("underline line-through")
                      : f.underline()                ? QStringLiteral("underline")
                                                     : QStringLiteral("line-through"));
    return s;
}

// The painter centres, tops or bottoms one line in its rectangle; a flex box does the same in a browser.
QString alineacion(Qt::Alignment a) {
    // This first arg fills only %1; %2 and %3 stay in the string for the horizontal values below.
    // With neither top nor bottom set, the text is centred vertically.
    QString s = QStringLiteral("align-items:%1;justify-content:%2;text-align:%3;")
                    .arg(a & Qt::AlignTop      ? QStringLiteral("flex-start")
                         : a & Qt::AlignBottom ? QStringLiteral("flex-end")
                                               : QStringLiteral("center"));
    const QString h = a & Qt::AlignRight     ? QStringLiteral("flex-end")
                      : a & Qt::AlignHCenter ? QStringLiteral("center")
                                             : QStringLiteral("flex-start");
    const QString t = a & Qt::AlignRight     ? QStringLiteral("right")
                      : a & Qt::AlignHCenter ? QStringLiteral("center")
                                             : QStringLiteral("left");
    return s.arg(h, t);
}

QString texto(const TextoPagina& t) {
    // All five values go in with a single arg call, so a "%1" inside the printed text is kept as
    // text and not taken for a placeholder.
    return QStringLiteral("<div class=\"t\" style=\"%1%2color:%3;%4\">%5</div>\n")
        .arg(caja(t.rect), fuente(t.font), css(t.color), alineacion(t.alignment), t.text.toHtmlEscaped());
}

// A rule is a thin block turned about its start, which covers any angle with no SVG.
QString linea(const LineaPagina& l) {
    const double length = l.line.length();
    // The negative margin lifts the block by half its thickness, so the rule is centred on its
    // coordinates: 0.2 mm thick at y = 50 covers 49.9 to 50.1. It also puts the start point on the
    // transform-origin set in the style block.
    QString s = QStringLiteral("<div class=\"l\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;"
                               "margin-top:-%5mm;background:%6;")
                    .arg(num(l.line.x1()), num(l.line.y1()), num(length), num(l.width), num(l.width / 2),
                         css(l.color));
    // A rule going straight down has angle 270 in Qt, giving rotate(-270deg), the same as a
    // quarter turn clockwise.
    const double angle = -l.line.angle(); // QLineF counts anticlockwise, CSS clockwise
    if (qAbs(angle) > 1e-9 && length > 0)
        s += QStringLiteral("transform:rotate(%1deg);").arg(QString::number(angle, 'f', 4));
    return s + QStringLiteral("\"></div>\n");
}

QString rectangulo(const RectanguloPagina& r) {
    // An invalid colour, which is what a default QColor is, means no fill.
    if (!r.fill.isValid()) return {};
    return QStringLiteral("<div class=\"r\" style=\"%1background:%2;\"></div>\n")
        .arg(caja(r.rect), css(r.fill));
}

QString imagen(const ImagenPagina& i) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    i.image.save(&buffer, "PNG");
    return QStringLiteral("<img class=\"i\" alt=\"\" style=\"%1\" src=\"data:image/png;base64,%2\">\n")
        .arg(caja(i.rect), QString::fromLatin1(png.toBase64()));
}

} // namespace

void escribirHTML(const Documento& documento, const QString& fichero) {
    // The size fills both the @page rule and the .pagina box, as arg replaces every occurrence of
    // a marker, so the sheet on screen and the printed one agree.
    const QSizeF size = documento.pageSize;
    QString html;
    html += QStringLiteral(
                "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
                .arg(documento.title.toHtmlEscaped());
    // Every item is placed on its sheet as on paper; printing from the browser gives one sheet a page.
    html += QStringLiteral("<style>\n"
                           "@page { size: %1mm %2mm; margin: 0; }\n"
                           "body { margin: 0; background: #808080; }\n"
                           ".pagina { position: relative; width: %1mm; height: %2mm; margin: 5mm auto;"
                           " background: #ffffff; overflow: hidden; page-break-after: always; }\n"
                           ".pagina > * { position: absolute; box-sizing: border-box; }\n"
                           ".t { display: flex; white-space: pre; overflow: hidden; line-height: 1.15; }\n"
                           ".l { transform-origin: 0 50%; }\n"
                           "@media print { body { background: none; } .pagina { margin: 0; } }\n"
                           "</style>\n</head>\n<body>\n")
                .arg(num(size.width()), num(size.height()));
    for (size_t p = 0; p < documento.pages.size(); ++p) {
        html += QStringLiteral("<div class=\"pagina\" id=\"pagina%1\">\n").arg(p + 1);
        // The order of the items is kept: among positioned elements the later one is painted on
        // top, so a shaded rectangle has to precede the text over it.
        for (const auto& item : documento.pages[p].items) {
            if (const auto* t = std::get_if<TextoPagina>(&item))
                html += texto(*t);
            else if (const auto* l = std::get_if<LineaPagina>(&item))
                html += linea(*l);
            else if (const auto* r = std::get_if<RectanguloPagina>(&item))
                html += rectangulo(*r);
            else if (const auto* i = std::get_if<ImagenPagina>(&item))
                html += imagen(*i);
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    guardarFichero(fichero, html.toUtf8());
}

} // namespace report
