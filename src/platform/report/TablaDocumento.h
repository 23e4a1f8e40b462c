#pragma once

#include "Pagina.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace report {

// One line of a table export: the texts one band printed, left to right.
struct FilaTabla {
    int row = -1; // the items' row number
    TipoFila kind = TipoFila::Detalle;
    int page = 0;
    std::vector<const TextoPagina*> cells;
};

// The document's rows as they were printed, for the exports that have no pages. Rows keep the document's
// order; a row that printed no text (a rule, a shaded band) gives no line. The page header is repeated on
// every page on paper but is one title in a table: only the rows of the first page that has a page header
// are kept. Texts without a row number form one line per page, before the page's rows. The cells point
// into the document, which must outlive the result.
std::vector<FilaTabla> filasTabla(const Documento& documento);

// A cell of a data table: a text of the document, or one of the table's own (the mark of a totals row,
// a column's title); a cell with neither is empty.
struct CeldaDatos {
    const TextoPagina* texto = nullptr;
    QString propio{};

    const QString& valor() const { return texto ? texto->textoDatos() : propio; }
    TextoPagina::Kind kind() const { return texto ? texto->kind : TextoPagina::Kind::Text; }
};

struct FilaDatos {
    enum class Tipo { Titulos, Datos, Totales } tipo = Tipo::Datos;
    std::vector<CeldaDatos> cells;
};

// The texts of the rows a totals row carries in its first column.
inline const QString kMarcaTotal = QStringLiteral("Total");
inline const QString kMarcaTotalGeneral = QStringLiteral("Total general");

// The document as the exports of data (CSV, spreadsheet) write it, so that a column can be sorted, filtered
// and summed.
//
// A listing has a strip of column titles as the last line of its page header, over its detail's columns.
// Its table is then one row of those titles, and one row per detail line with each text under the title
// it sits under; the texts of the group headers over the line lead it, one column each, so every line
// says which group it belongs to. A group footer or the summary gives a row marked in a first column of
// its own ("Total", "Total general") with its figures under their columns and its labels left out. A
// group header printed again on a page the group goes on to gives nothing, nor does the page header.
//
// A document without such a strip (a letter-like one, with sections and tables of their own) keeps one
// row per printed row as filasTabla gives them, without the page header. Either way the further lines of
// a text that wrapped give no row of their own: its first line carries the whole text; and table titles
// printed again at the top of the next page give no second row.
//
// A document that carries a table of its own (Documento::datos) gives that table instead.
//
// The cells point into the document, which must outlive the result.
std::vector<FilaDatos> tablaDatos(const Documento& documento);

// A date as a report printed it ("15/03/2024", "15/03/24", "15/03/2024 10:30:00"), day first; nothing
// for a text that is not a date alone.
std::optional<QDateTime> leerFechaMostrada(const QString& text);

} // namespace report
