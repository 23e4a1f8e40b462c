#include "EscritorRTF.h"

#include "FicheroSalida.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

// There are 1440 twips to the inch and 25.4 mm to the inch, so a 210 mm width gives 11905.5,
// rounded to 11906.
int twips(double mm) {
    return int(std::lround(mm * 1440.0 / 25.4));
}

// Positions closer than this are one cell edge: a word processor cannot show a narrower cell anyway.
constexpr double kMinCell = 0.5; // mm

QByteArray rtfTexto(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            // The space only ends the control word and is not shown.
            out += "\\tab ";
        } else if (u < 0x20) {
            continue; // a band's text is one line: other control characters have no place in it
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // \uN takes a signed 16-bit number; the '?' is what a reader without Unicode shows.
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return out;
}

// Numbers fonts and colours in order of first use. The number returned is the position in the
// table that cabecera writes, so cabecera must run after the last call to fuente or color; an
// entry added later would be missing from the header.
class Tablas {
public:
    int fuente(const QString& family) {
        // The size is taken before the insertion, so the first family gets 0 and the next 1; a
        // known family keeps the number it had.
        auto [it, added] = fonts_.try_emplace(family, int(fonts_.size()));
        if (added) fontOrder_.push_back(family);
        return it->second;
    }
    int color(const QColor& c) {
        // rgb() leaves the alpha out, so colours that differ only in transparency share an entry.
        const QRgb key = c.rgb();
        auto [it, added] = colors_.try_emplace(key, int(colors_.size()) + 1); // 0 is "automatic"
        if (added) colorOrder_.push_back(key);
        return it->second;
    }
    QByteArray cabecera() const {
        QByteArray out = "{\\fonttbl";
        if (fontOrder_.empty()) out += "{\\f0\\fswiss Helvetica;}"; // the default font must exist
        for (size_t i = 0; i < fontOrder_.size(); ++i)
            out += "{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset0 " +
                   rtfTexto(fontOrder_[i]) + ";}";
        // The lone semicolon is the empty entry 0, the automatic colour, which is why the real
        // colours start at 1.
        out += "}\n{\\colortbl;";
        for (QRgb c : colorOrder_)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
                   "\\blue" + QByteArray::number(qBlue(c)) + ';';
        return out + "}\n";
    }

private:
    std::map<QString, int> fonts_;
    std::vector<QString> fontOrder_;
    std::map<QRgb, int> colors_;
    std::vector<QRgb> colorOrder_;
};

// The items sharing a row number on one page, with the vertical span they cover together in page
// millimetres. The pointers refer to the document's own items, so the page must outlive the band.
struct Banda {
    int row = -1;
    double top = 0, bottom = 0;
    std::vector<const ElementoPagina*> items;
};

// The box an item occupies on the page. A rule is widened by half its thickness on every side, so
// a level one 0.2 mm thick at y = 50 spans 49.9 to 50.1; normalized() copes with rules drawn right
// to left or upwards.
QRectF extension(const ElementoPagina& item) {
    if (const auto* t = std::get_if<TextoPagina>(&item)) return t->rect;
    if (const auto* r = std::get_if<RectanguloPagina>(&item)) return r->rect;
    if (const auto* i = std::get_if<ImagenPagina>(&item)) return i->rect;
    const auto& l = std::get<LineaPagina>(item);
    const double w = l.width / 2;
    return QRectF(l.line.p1(), l.line.p2()).normalized().adjusted(-w, -w, w, w);
}

// Texts and images fill cells; the other items only shape and decorate them.
bool contenido(const ElementoPagina& item) {
    return std::holds_alternative<TextoPagina>(item) || std::holds_alternative<ImagenPagina>(item);
}

// Contents that touch or overlap by less than this are on lines of their own.
constexpr double kSolape = 0.25; // mm

// A band is one row of the document but may print several lines (a letterhead over a title over the
// columns' titles). Each line becomes a table row of its own: one row of fixed height would clip all but
// what fits its first line. Contents whose heights overlap form one line; a rule goes with the line
// nearest to it, a shading or an upright rule with every line it covers.
std::vector<Banda> lineasBanda(const Banda& b) {
    std::vector<const ElementoPagina*> contents;
    for (const auto* item : b.items)
        if (contenido(*item)) contents.push_back(item);
    if (contents.empty()) return {b};
    std::stable_sort(contents.begin(), contents.end(),
                     [](auto* x, auto* y) { return extension(*x).top() < extension(*y).top(); });
    std::vector<Banda> lines;
    for (const auto* item : contents) {
        const QRectF r = extension(*item);
        if (lines.empty() || r.top() > lines.back().bottom - kSolape) {
            lines.push_back({b.row, r.top(), r.bottom(), {}});
        } else {
            lines.back().bottom = std::max(lines.back().bottom, r.bottom());
        }
        lines.back().items.push_back(item);
    }
    if (lines.size() == 1) return {b};

    // The room each line may grow into: up to the lines next to it.
    std::vector<std::pair<double, double>> room;
    for (size_t i = 0; i < lines.size(); ++i)
        room.emplace_back(i == 0 ? b.top : lines[i - 1].bottom,
                          i + 1 == lines.size() ? b.bottom : lines[i + 1].top);
    std::vector<std::pair<double, double>> grown;
    for (const Banda& l : lines)
        grown.emplace_back(l.top, l.bottom);
    auto grow = [&](size_t i, const QRectF& r) {
        grown[i].first = std::min(grown[i].first, std::max(r.top(), room[i].first));
        grown[i].second = std::max(grown[i].second, std::min(r.bottom(), room[i].second));
    };
    for (const auto* item : b.items) {
        if (contenido(*item)) continue;
        const QRectF r = extension(*item);
        const auto* rule = std::get_if<LineaPagina>(item);
        if (rule && std::abs(rule->line.dy()) < 0.01) {
            const double y = rule->line.y1();
            size_t nearest = 0;
            double best = 1e9;
            for (size_t i = 0; i < lines.size(); ++i) {
                const double d =
                    y < lines[i].top ? lines[i].top - y : (y > lines[i].bottom ? y - lines[i].bottom : 0);
                if (d < best) best = d, nearest = i;
            }
            lines[nearest].items.push_back(item);
            grow(nearest, r);
            continue;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const double covered = std::min(r.bottom(), lines[i].bottom) - std::max(r.top(), lines[i].top);
            if (covered > (lines[i].bottom - lines[i].top) / 2) {
                lines[i].items.push_back(item);
                grow(i, r);
            }
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].top = grown[i].first;
        lines[i].bottom = grown[i].second;
    }
    return lines;
}

class EscritorRTF {
public:
    // Starts from the document's margins and widens the printable area until every item fits. On a
    // page 210 mm wide with a 10 mm right margin, an item reaching 205 shrinks that margin to 5
    // and moves contentRight_ to 205.
    explicit EscritorRTF(const Documento& d) : doc_(d) {
        left_ = d.margins.left();
        top_ = d.margins.top();
        double right = d.pageSize.width() - d.margins.right(),
               bottom = d.pageSize.height() - d.margins.bottom();
        for (const auto& page : d.pages)
            for (const auto& item : page.items) {
                const QRectF r = extension(item);
                left_ = std::min(left_, r.left());
                top_ = std::min(top_, r.top());
                right = std::max(right, r.right());
                bottom = std::max(bottom, r.bottom());
            }
        // Items that stick out of the sheet would give negative margins, so each is held at zero.
        left_ = std::max(left_, 0.0);
        top_ = std::max(top_, 0.0);
        right_ = std::max(d.pageSize.width() - right, 0.0);
        contentRight_ = d.pageSize.width() - right_;
        bottom_ = std::max(d.pageSize.height() - bottom, 0.0);
    }

    QByteArray escribir() {
        // The pages come first because writing them fills tablas_, which cabecera then lists.
        QByteArray body;
        for (size_t p = 0; p < doc_.pages.size(); ++p)
            body += pagina(doc_.pages[p], p > 0);
        const QSizeF size = doc_.pageSize;
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
        out += tablas_.cabecera();
        out += "{\\info{\\title " + rtfTexto(doc_.title) + "}}\n";
        out += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" +
               QByteArray::number(twips(size.height())) + "\\margl" + QByteArray::number(twips(left_)) +
               "\\margr" + QByteArray::number(twips(right_)) + "\\margt" + QByteArray::number(twips(top_)) +
               "\\margb" + QByteArray::number(twips(bottom_));
        if (size.width() > size.height()) out += "\\landscape";
        out += "\\viewkind1\\nowidctlpar\n";
        return out + body + "}\n";
    }

private:
    QByteArray pagina(const Pagina& page, bool breakBefore) {
        std::map<int, Banda> byRow;
        for (const auto& item : page.items) {
            const int row = std::visit([](const auto& i) { return i.row; }, item);
            Banda& b = byRow[row];
            const QRectF r = extension(item);
            if (b.items.empty()) {
                b.row = row;
                b.top = r.top();
                b.bottom = r.bottom();
            }
            b.top = std::min(b.top, r.top());
            b.bottom = std::max(b.bottom, r.bottom());
            b.items.push_back(&item);
        }
        std::vector<Banda> bands;
        for (auto& [row, b] : byRow)
            for (Banda& line : lineasBanda(b))
                bands.push_back(std::move(line));
        std::stable_sort(bands.begin(), bands.end(),
                         [](const Banda& a, const Banda& b) { return a.top < b.top; });

        QByteArray out;
        double cursor = top_;
        bool first = true;
        for (const Banda& b : bands) {
            // Every page opens with a spacer paragraph, which carries the page break and the gap down to
            // the first band; between bands a spacer keeps the vertical gaps of the paper.
            const double gap = b.top - cursor;
            if (first || gap > 0.2) {
                out += "\\pard\\plain";
                if (first && breakBefore) out += "\\pagebb";
                out += "\\sl-" + QByteArray::number(std::max(1, twips(std::max(gap, 0.0)))) +
                       "\\slmult0\\sa0\\sb0\\fs2 \\par\n";
                first = false;
            }
            out += fila(b);
            cursor = std::max(cursor, b.top) + (b.bottom - b.top);
        }
        if (bands.empty()) {
            out += "\\pard\\plain";
            if (breakBefore) out += "\\pagebb";
            out += "\\fs2 \\par\n";
        }
        return out;
    }

    struct Celda {
        double left, right;
        std::vector<const ElementoPagina*> items; // texts and images, top to bottom
    };

    // Splits a band into adjoining cells, left to right. It first groups the contents, then
    // collects edges from the groups and the decorations, and finally hands the groups out to the
    // cells between those edges. The result has at least one cell, which fila relies on.
    std::vector<Celda> celdas(const Banda& b) const {
        // Contents whose spans overlap share a cell; every other item only adds cell edges, so a shaded
        // band or a rule covers exactly the cells under it.
        std::vector<Celda> groups;
        std::vector<const ElementoPagina*> contents;
        for (const auto* item : b.items)
            if (contenido(*item)) contents.push_back(item);
        // Sorted by left edge, each item needs comparing only with the last group.
        std::stable_sort(contents.begin(), contents.end(),
                         [](auto* a, auto* b) { return extension(*a).left() < extension(*b).left(); });
        for (const auto* item : contents) {
            const QRectF r = extension(*item);
            // Up to 0.5 mm of overlap is tolerated: after a group spanning 10 to 40, an item
            // starting at 39.7 opens its own cell, while one starting at 35 joins the group.
            if (!groups.empty() && r.left() < groups.back().right - kMinCell) {
                groups.back().right = std::max(groups.back().right, r.right());
                groups.back().items.push_back(item);
            } else {
                groups.push_back({r.left(), std::max(r.right(), r.left() + kMinCell), {item}});
            }
        }
        for (auto& g : groups)
            std::stable_sort(g.items.begin(), g.items.end(),
                             [](auto* a, auto* b) { return extension(*a).top() < extension(*b).top(); });

        // A left-aligned text may run on past its box up to the next item, as it does on paper; its cell
        // takes that room rather than wrap it onto a second line the band has no height for.
        std::vector<double> edges;
        for (size_t i = 0; i < groups.size(); ++i) {
            const Celda& g = groups[i];
            // A single image, or a right-aligned or centred text, stops the group from growing,
            // since a wider cell would shift it.
            const bool leftAligned =
                std::all_of(g.items.begin(), g.items.end(), [](const ElementoPagina* item) {
                    const auto* t = std::get_if<TextoPagina>(item);
                    return t && !(t->alignment & (Qt::AlignRight | Qt::AlignHCenter));
                });
            edges.push_back(g.left);
            // A group from 10 to 40 with the next one at 60 ends at 60; the last group runs to
            // contentRight_.
            edges.push_back(
                leftAligned ? std::max(g.right, i + 1 < groups.size() ? groups[i + 1].left : contentRight_)
                            : g.right);
        }
        for (const auto* item : b.items)
            if (!contenido(*item)) {
                const QRectF r = extension(*item);
                for (double x : {r.left(), r.right()}) {
                    // An edge that falls inside a content box is dropped, as it would cut the text
                    // in two. The test uses the box itself and not the extended width, so a rule
                    // ending in the free room beside a text still makes an edge there.
                    const bool inside = std::any_of(groups.begin(), groups.end(), [x](const Celda& g) {
                        return x > g.left + kMinCell && x < g.right - kMinCell;
                    });
                    if (!inside) edges.push_back(x);
                }
            }
        std::sort(edges.begin(), edges.end());
        std::vector<double> merged;
        for (double x : edges) {
            x = std::max(x, left_); // a table cannot start left of the page's margin
            // Of edges closer than kMinCell the leftmost stays: 10, 10.3 and 40 become 10 and 40.
            if (merged.empty() || x - merged.back() >= kMinCell) merged.push_back(x);
        }
        if (merged.size() < 2) merged = {left_, left_ + 10.0}; // a band with nothing wide to show

        std::vector<Celda> cells;
        for (size_t i = 0; i + 1 < merged.size(); ++i)
            cells.push_back({merged[i], merged[i + 1], {}});
        // Each group goes to the cell its left edge opens (or was merged into); none is dropped.
        for (const auto& g : groups) {
            const double left = std::max(g.left, merged.front());
            // Searching from the right finds the last cell that starts at or before the group. If
            // the group's edge at 10.3 was merged into 10, it lands in the cell starting at 10;
            // the 1e-9 absorbs rounding.
            auto cell = std::find_if(cells.rbegin(), cells.rend(),
                                     [left](const Celda& c) { return c.left <= left + 1e-9; });
            if (cell == cells.rend()) cell = std::prev(cells.rend());
            cell->items.insert(cell->items.end(), g.items.begin(), g.items.end());
        }
        return cells;
    }

    // The width is held between 1 and 75 twips, as RTF allows no more for \brdrw; 0.2 mm gives 11.
    // Asking for the colour also registers it in tablas_.
    QByteArray borde(const LineaPagina& l) {
        return "\\brdrs\\brdrw" + QByteArray::number(std::clamp(twips(l.width), 1, 75)) + "\\brdrcf" +
               QByteArray::number(tablas_.color(l.color));
    }

    QByteArray fila(const Banda& b) {
        const std::vector<Celda> cells = celdas(b);
        const double height = std::max(b.bottom - b.top, 0.5);
        // One line keeps the height it has on paper; texts stacked in one cell (an address under a name)
        // may need more than that in the word processor's fonts, and get it rather than lose a line.
        const bool stacked =
            std::any_of(cells.begin(), cells.end(), [](const Celda& c) { return c.items.size() > 1; });
        QByteArray out = "\\trowd\\trgaph0\\trpaddl0\\trpaddr0\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3"
                         "\\trpaddft3\\trpaddfb3\\trleft" +
                         QByteArray::number(twips(cells.front().left - left_)) +
                         (stacked ? "\\trrh" : "\\trrh-") + QByteArray::number(twips(height)) + '\n';
        for (const Celda& c : cells) {
            const double mid = (c.left + c.right) / 2;
            for (const auto* item : b.items) {
                if (const auto* r = std::get_if<RectanguloPagina>(item)) {
                    if (r->fill.isValid() && r->fill.alpha() > 0 && r->rect.left() <= mid &&
                        r->rect.right() >= mid)
                        out += "\\clcbpat" + QByteArray::number(tablas_.color(r->fill));
                } else if (const auto* l = std::get_if<LineaPagina>(item)) {
                    const QLineF& ln = l->line;
                    if (std::abs(ln.dy()) < 0.01 && std::min(ln.x1(), ln.x2()) <= mid &&
                        std::max(ln.x1(), ln.x2()) >= mid)
                        out += (ln.y1() <= (b.top + b.bottom) / 2 ? "\\clbrdrt" : "\\clbrdrb") + borde(*l);
                    else if (std::abs(ln.dx()) < 0.01 && ln.x1() >= c.left - kMinCell / 2 &&
                             ln.x1() < c.right - kMinCell / 2)
                        out += (ln.x1() <= mid ? "\\clbrdrl" : "\\clbrdrr") + borde(*l);
                }
            }
            out += verticalCelda(c);
            out += "\\cellx" + QByteArray::number(twips(c.right - left_)) + '\n';
        }
        for (const Celda& c : cells) {
            if (c.items.empty()) out += "\\pard\\plain\\intbl\\fs2 ";
            for (size_t i = 0; i < c.items.size(); ++i) {
                if (i > 0) out += "\\par\n";
                out += parrafo(*c.items[i]);
            }
            out += "\\cell\n";
        }
        return out + "\\row\n";
    }

    // RTF aligns a cell as a whole, so its topmost item decides for the others.
    static QByteArray verticalCelda(const Celda& c) {
        if (c.items.empty()) return "\\clvertalt";
        const auto* t = std::get_if<TextoPagina>(c.items.front());
        if (!t) return "\\clvertalt";
        if (t->alignment & Qt::AlignTop) return "\\clvertalt";
        if (t->alignment & Qt::AlignBottom) return "\\clvertalb";
        return "\\clvertalc";
    }

    QByteArray parrafo(const ElementoPagina& item) {
        // \pard and \plain reset the formatting, so that bold or alignment from the previous
        // paragraph does not carry over.
        QByteArray out = "\\pard\\plain\\intbl\\sa0\\sb0";
        if (const auto* t = std::get_if<TextoPagina>(&item)) {
            out += t->alignment & Qt::AlignRight ? "\\qr" : t->alignment & Qt::AlignHCenter ? "\\qc" : "\\ql";
            out += "\\f" + QByteArray::number(tablas_.fuente(t->font.family()));
            // \fs counts half points: 9 pt is written as 18 and 10.5 pt as 21.
            out += "\\fs" + QByteArray::number(std::max(2, int(std::lround(t->font.pointSizeF() * 2))));
            out += "\\cf" + QByteArray::number(tablas_.color(t->color));
            if (t->font.bold()) out += "\\b";
            if (t->font.italic()) out += "\\i";
            if (t->font.underline()) out += "\\ul";
            if (t->font.strikeOut()) out += "\\strike";
            return out + ' ' + rtfTexto(t->text);
        }
        const auto& i = std::get<ImagenPagina>(item);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // An image that cannot be encoded leaves an empty paragraph, so the cell stays valid.
        if (i.image.isNull() || !i.image.save(&buffer, "PNG")) return out + ' ';
        // \picw and \pich hold the size in pixels, the goal values the printed size in twips: an
        // image 30 mm wide gets \picwgoal1701 whatever its resolution.
        out += "\\ql{\\pict\\pngblip\\picw" + QByteArray::number(i.image.width()) + "\\pich" +
               QByteArray::number(i.image.height()) + "\\picwgoal" +
               QByteArray::number(twips(i.rect.width())) + "\\pichgoal" +
               QByteArray::number(twips(i.rect.height())) + '\n';
        const QByteArray hex = png.toHex();
        // Line breaks inside the hex data are ignored by RTF readers, so it is cut into lines of
        // 128 digits, 64 bytes each.
        for (qsizetype at = 0; at < hex.size(); at += 128)
            out += hex.mid(at, 128) + '\n';
        return out + '}';
    }

    // Only a reference is kept, so the document must outlive the writer.
    const Documento& doc_;
    Tablas tablas_;
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0; // the margins the word processor gets, mm
    double contentRight_ = 0;                            // where the lines end, mm
};

} // namespace

void escribirRTF(const Documento& documento, const QString& fichero) {
    guardarFichero(fichero, EscritorRTF(documento).escribir());
}

} // namespace report
