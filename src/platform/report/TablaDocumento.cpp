#include "TablaDocumento.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace report {

std::vector<FilaTabla> filasTabla(const Documento& documento) {
    std::vector<FilaTabla> result;
    int firstHeaderPage = -1;
    for (size_t p = 0; p < documento.pages.size(); ++p) {
        std::map<int, std::vector<const TextoPagina*>> rows; // ordered by row number, -1 first
        for (const auto& item : documento.pages[p].items)
            if (const auto* t = std::get_if<TextoPagina>(&item)) rows[std::max(t->row, -1)].push_back(t);
        for (auto& [row, cells] : rows) {
            FilaTabla fila;
            fila.row = row;
            fila.page = int(p);
            // A row without an entry in documento.rows, such as -1, keeps the default kind Detalle
            // and so is not dropped as a repeated header.
            if (row >= 0 && size_t(row) < documento.rows.size()) fila.kind = documento.rows[size_t(row)].kind;
            if (fila.kind == TipoFila::CabeceraPagina) {
                // With headers on pages 0, 1 and 2 this stays 0, and the header rows of pages 1
                // and 2 are skipped.
                if (firstHeaderPage < 0) firstHeaderPage = fila.page;
                if (fila.page != firstHeaderPage) continue;
            }
            // Texts stacked in one band (two lines of an address) keep their top-to-bottom order.
            std::stable_sort(cells.begin(), cells.end(), [](const TextoPagina* a, const TextoPagina* b) {
                if (a->rect.left() != b->rect.left()) return a->rect.left() < b->rect.left();
                return a->rect.top() < b->rect.top();
            });
            fila.cells = std::move(cells);
            result.push_back(std::move(fila));
        }
    }
    return result;
}

namespace {

using Textos = std::vector<const TextoPagina*>;

double solape(const QRectF& a, const QRectF& b) {
    return std::min(a.right(), b.right()) - std::max(a.left(), b.left());
}

bool mismaCaja(const QRectF& a, const QRectF& b) {
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.width() - b.width()) < 0.01;
}

// The printed lines of a band's texts, top to bottom, each left to right: texts whose heights overlap
// share a line.
std::vector<Textos> lineas(Textos texts) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
    std::vector<Textos> lines;
    double bottom = 0;
    for (const TextoPagina* t : texts) {
        if (lines.empty() || t->rect.top() > bottom - 0.25) {
            lines.emplace_back();
            bottom = t->rect.bottom();
        }
        bottom = std::max(bottom, t->rect.bottom());
        lines.back().push_back(t);
    }
    for (Textos& line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

// The rows that are data: the page header goes, and so do the rows that only repeat what came before.
class Cuerpo {
public:
    explicit Cuerpo(const Documento& d) : doc_(d) {}

    // True when the row is the further lines of texts the row before wrapped, whose first line carries
    // the whole text.
    bool partida(const FilaTabla& f) {
        const bool fragment =
            !abiertos_.empty() && f.page == page_ && f.kind == kind_ &&
            std::all_of(f.cells.begin(), f.cells.end(), [this](const TextoPagina* t) {
                return std::any_of(abiertos_.begin(), abiertos_.end(), [t](const TextoPagina* w) {
                    return mismaCaja(t->rect, w->rect) && t->rect.top() > w->rect.top() &&
                           w->textoCompleto.contains(t->text.trimmed());
                });
            });
        if (fragment) return true;
        abiertos_.clear();
        page_ = f.page;
        kind_ = f.kind;
        for (const TextoPagina* t : f.cells)
            if (t->textoCompleto.size() > t->text.size() && t->textoCompleto.startsWith(t->text.trimmed()))
                abiertos_.push_back(t);
        return false;
    }

    // True for a group header printed again where its group goes on: marked so by the engine, or the
    // same titles as the last heading opening a new page (a table's titles over its rest).
    bool repetida(const FilaTabla& f) {
        // Checked first: the titles under a heading marked as continued still open their page.
        if (f.kind == TipoFila::CabeceraGrupo && f.row >= 0 && size_t(f.row) < doc_.rows.size() &&
            doc_.rows[size_t(f.row)].continuacion)
            return true;
        const bool first = f.page != lastPage_;
        lastPage_ = f.page;
        if (f.kind != TipoFila::CabeceraGrupo) return false;
        QStringList signature;
        for (const TextoPagina* t : f.cells)
            signature << QString::number(t->rect.left(), 'f', 1) + u'|' + t->text;
        const bool same = first && signature == lastHeading_;
        lastHeading_ = signature;
        return same;
    }

    const Documento& doc_;
    Textos abiertos_;
    int page_ = -1;
    TipoFila kind_ = TipoFila::Detalle;
    int lastPage_ = -1;
    QStringList lastHeading_;
};

struct Columna {
    QRectF span;
    const TextoPagina* titulo = nullptr; // a column no title stands over has none
    bool usada = false;
};

// A group level, told apart from the others by where its header's texts sit.
struct Nivel {
    QString firma;
    std::vector<QString> titulos; // one per text of its header
};

QString firma(const Textos& cells) {
    QStringList lefts;
    for (const TextoPagina* t : cells)
        lefts << QString::number(t->rect.left(), 'f', 1);
    return lefts.join(u' ');
}

class Listado {
public:
    Listado(std::vector<FilaTabla> body, const Textos& titles) : body_(std::move(body)) {
        for (const TextoPagina* t : titles)
            columns_.push_back({t->rect, t});
    }

    std::vector<FilaDatos> tabla() {
        bool totals = false;
        for (const FilaTabla& f : body_) {
            if (f.kind == TipoFila::CabeceraGrupo) {
                nivel(f.cells);
            } else {
                const bool sums = f.kind == TipoFila::PieGrupo || f.kind == TipoFila::Resumen;
                for (const TextoPagina* t : cifras(f))
                    columna(*t, true);
                totals = totals || (sums && !cifras(f).empty());
            }
        }
        std::stable_sort(columns_.begin(), columns_.end(),
                         [](const Columna& a, const Columna& b) { return a.span.left() < b.span.left(); });
        std::vector<size_t> used;
        for (size_t c = 0; c < columns_.size(); ++c)
            if (columns_[c].usada) used.push_back(c);

        std::vector<FilaDatos> out;
        FilaDatos head{FilaDatos::Tipo::Titulos, {}};
        if (totals) head.cells.push_back({});
        for (const Nivel& n : niveles_)
            for (const QString& title : n.titulos)
                head.cells.push_back({nullptr, title});
        for (size_t c : used)
            head.cells.push_back({columns_[c].titulo, {}});
        out.push_back(std::move(head));

        std::vector<Textos> keys(niveles_.size());
        for (const FilaTabla& f : body_) {
            if (f.kind == TipoFila::CabeceraGrupo) {
                const size_t level = nivel(f.cells);
                keys[level] = f.cells;
                for (size_t deeper = level + 1; deeper < keys.size(); ++deeper)
                    keys[deeper].clear();
                continue;
            }
            const bool footer = f.kind == TipoFila::PieGrupo, summary = f.kind == TipoFila::Resumen;
            const Textos texts = cifras(f);
            if ((footer || summary) && texts.empty()) continue;
            FilaDatos row{footer || summary ? FilaDatos::Tipo::Totales : FilaDatos::Tipo::Datos, {}};
            if (totals)
                row.cells.push_back({nullptr, summary  ? kMarcaTotalGeneral
                                              : footer ? kMarcaTotal
                                                       : QString()});
            for (size_t l = 0; l < niveles_.size(); ++l)
                for (size_t i = 0; i < niveles_[l].titulos.size(); ++i)
                    row.cells.push_back({!summary && i < keys[l].size() ? keys[l][i] : nullptr, {}});
            const size_t first = row.cells.size();
            row.cells.resize(first + used.size());
            for (const TextoPagina* t : texts) {
                const size_t c = columna(*t, false);
                const auto at = std::find(used.begin(), used.end(), c);
                if (at == used.end()) continue;
                CeldaDatos& cell = row.cells[first + size_t(at - used.begin())];
                // Two texts under one title share its cell rather than push the others along.
                if (cell.texto || !cell.propio.isEmpty())
                    cell = {nullptr, cell.valor() + u' ' + t->textoDatos()};
                else
                    cell.texto = t;
            }
            out.push_back(std::move(row));
            // A footer closes the innermost group still open: the next one closes the group around it.
            if (footer)
                for (size_t l = keys.size(); l-- > 0;)
                    if (!keys[l].empty()) {
                        keys[l].clear();
                        break;
                    }
        }
        return out;
    }

private:
    // The texts of a row that go under the columns: a footer's or a summary's labels ("Totales...:")
    // repeat what the mark of its row says.
    static Textos cifras(const FilaTabla& f) {
        if (f.kind != TipoFila::PieGrupo && f.kind != TipoFila::Resumen) return f.cells;
        Textos out;
        for (const TextoPagina* t : f.cells)
            if (t->kind != TextoPagina::Kind::Text) out.push_back(t);
        return out;
    }

    // The column a text sits under: the one it overlaps most; when adding, a new column of no title
    // for a text no column stands over.
    size_t columna(const TextoPagina& t, bool add) {
        size_t best = columns_.size();
        double most = 0;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const double o = solape(t.rect, columns_[c].span);
            if (o > most) most = o, best = c;
        }
        if (best == columns_.size() && add) columns_.push_back({t.rect, nullptr});
        if (best < columns_.size() && add) {
            columns_[best].usada = true;
            if (!columns_[best].titulo) columns_[best].span |= t.rect;
        }
        return best;
    }

    // The level of a group header, found by where its texts sit; a new one is titled from the column
    // titles standing over its texts.
    size_t nivel(const Textos& cells) {
        const QString f = firma(cells);
        for (size_t l = 0; l < niveles_.size(); ++l)
            if (niveles_[l].firma == f) return l;
        Nivel n{f, {}};
        QString base;
        for (const TextoPagina* t : cells) {
            QString title;
            for (const Columna& c : columns_)
                if (c.titulo && solape(t->rect, c.span) >= 0.5 * std::max(t->rect.width(), c.span.width()))
                    title = c.titulo->textoDatos();
            if (base.isEmpty()) base = title;
            n.titulos.push_back(title);
        }
        if (base.isEmpty())
            base = niveles_.empty() ? QStringLiteral("Grupo")
                                    : QStringLiteral("Grupo %1").arg(niveles_.size() + 1);
        for (size_t i = 0; i < n.titulos.size(); ++i)
            if (n.titulos[i].isEmpty())
                n.titulos[i] = i == 0 ? base : QStringLiteral("%1 (%2)").arg(base).arg(i + 1);
        niveles_.push_back(std::move(n));
        return niveles_.size() - 1;
    }

    std::vector<FilaTabla> body_;
    std::vector<Columna> columns_;
    std::vector<Nivel> niveles_;
};

} // namespace

std::vector<FilaDatos> tablaDatos(const Documento& documento) {
    if (documento.datos) {
        std::vector<FilaDatos> tabla;
        tabla.reserve(documento.datos->filas.size() + 1);
        const auto fila = [&tabla](FilaDatos::Tipo tipo, const std::vector<TextoPagina>& textos) {
            FilaDatos& f = tabla.emplace_back();
            f.tipo = tipo;
            f.cells.reserve(textos.size());
            for (const TextoPagina& t : textos)
                f.cells.push_back({&t});
        };
        fila(FilaDatos::Tipo::Titulos, documento.datos->titulos);
        for (const std::vector<TextoPagina>& f : documento.datos->filas)
            fila(FilaDatos::Tipo::Datos, f);
        return tabla;
    }
    Cuerpo filter(documento);
    Textos header;
    std::vector<FilaTabla> body;
    for (FilaTabla& f : filasTabla(documento)) {
        if (f.kind == TipoFila::CabeceraPagina) {
            header.insert(header.end(), f.cells.begin(), f.cells.end());
            continue;
        }
        // A further line of a wrapped text is in the whole text its first line carries.
        const bool printed = !f.cells.empty();
        std::erase_if(f.cells, [](const TextoPagina* t) { return t->lineaSeguida; });
        if (printed && f.cells.empty()) continue;
        if (filter.repetida(f) || filter.partida(f)) continue;
        body.push_back(std::move(f));
    }

    // The column titles: the last line of the page header, below its letterhead, with a text over each
    // of at least two of the detail's columns.
    const std::vector<Textos> lines = lineas(header);
    if (lines.size() >= 2 && lines.back().size() >= 2) {
        const Textos& titles = lines.back();
        bool anyDetail = false;
        int over = 0;
        for (const TextoPagina* title : titles) {
            bool hit = false;
            for (const FilaTabla& f : body)
                if (f.kind == TipoFila::Detalle) {
                    anyDetail = true;
                    for (const TextoPagina* t : f.cells)
                        hit = hit || solape(title->rect, t->rect) > 0;
                }
            over += hit;
        }
        if (!anyDetail || over >= 2) return Listado(std::move(body), titles).tabla();
    }

    std::vector<FilaDatos> out;
    for (const FilaTabla& f : body) {
        FilaDatos row;
        for (const TextoPagina* t : f.cells)
            row.cells.push_back({t, {}});
        out.push_back(std::move(row));
    }
    return out;
}

std::optional<QDateTime> leerFechaMostrada(const QString& text) {
    static const QRegularExpression date(QStringLiteral(
        R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = date.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    const QDate day(year, m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(day, time);
}

} // namespace report
