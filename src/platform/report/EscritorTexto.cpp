#include "EscritorTexto.h"

#include "FicheroSalida.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Width of one character of the grid. Two millimetres gives about 95 columns across the printable width
// of an A4 sheet, near what a 9-point report font holds, so a text seldom runs into its neighbour.
constexpr double kColumna = 2.0; // mm
// Height of one empty line when the paper leaves a gap between two lines of text.
constexpr double kLinea = 4.5; // mm

struct Linea {
    double top, bottom;
    int row;
    std::vector<const TextoPagina*> texts;
};

// The grid starts at the leftmost text of the document, so the paper's margin costs no blank columns.
struct Rejilla {
    double origin = 0; // mm

    int columna(double mm) const { return std::max(0, int(std::lround((mm - origin) / kColumna))); }

    // Where the text starts, keeping its alignment in its box: right-aligned amounts end on one column,
    // so they line up whatever their length.
    int inicio(const TextoPagina& t) const {
        const int length = int(t.text.size());
        if (t.alignment & Qt::AlignRight) return std::max(0, columna(t.rect.right()) - length);
        if (t.alignment & Qt::AlignHCenter) return std::max(0, columna(t.rect.center().x()) - length / 2);
        return columna(t.rect.left());
    }
};

QString componer(const Rejilla& grid, std::vector<const TextoPagina*> texts) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    QString line;
    for (const TextoPagina* t : texts) {
        QString text = t->text;
        text.replace(u'\t', u' ');
        int at = grid.inicio(*t);
        // A text wider than its place moves its neighbour right rather than hide it.
        if (!line.isEmpty() && at <= line.size()) at = int(line.size()) + (line.back() == u' ' ? 0 : 1);
        line = line.leftJustified(at, u' ') + text;
    }
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

QStringList textoPagina(const Rejilla& grid, const Pagina& page) {
    std::vector<const TextoPagina*> texts;
    for (const auto& item : page.items)
        if (const auto* t = std::get_if<TextoPagina>(&item)) texts.push_back(t);
    std::stable_sort(texts.begin(), texts.end(),
                     [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
    // Texts of one band whose boxes overlap in height print on one line; a band with stacked texts gives
    // one line for each.
    std::vector<Linea> lines;
    for (const TextoPagina* t : texts) {
        auto it = std::find_if(lines.begin(), lines.end(), [t](const Linea& l) {
            return l.row == t->row && t->rect.center().y() >= l.top && t->rect.center().y() <= l.bottom;
        });
        if (it == lines.end())
            lines.push_back({t->rect.top(), t->rect.bottom(), t->row, {t}});
        else
            it->texts.push_back(t);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Linea& a, const Linea& b) { return a.top < b.top; });
    QStringList out;
    double bottom = -1;
    for (const Linea& l : lines) {
        if (bottom >= 0)
            for (int blank = int((l.top - bottom) / kLinea); blank > 0; --blank)
                out << QString();
        out << componer(grid, l.texts);
        bottom = std::max(bottom, l.bottom);
    }
    return out;
}

} // namespace

void escribirTXT(const Documento& documento, const QString& fichero) {
    Rejilla grid{documento.margins.left()};
    for (const auto& page : documento.pages)
        for (const auto& item : page.items)
            if (const auto* t = std::get_if<TextoPagina>(&item))
                grid.origin = std::min(grid.origin, t->rect.left());
    QString text;
    for (size_t p = 0; p < documento.pages.size(); ++p) {
        if (p > 0) text += u'\f';
        const QStringList lines = textoPagina(grid, documento.pages[p]);
        for (const QString& line : lines)
            text += line + u'\n';
    }
    guardarFichero(fichero, text.toUtf8());
}

} // namespace report
