#pragma once

#include "Pagina.h"

#include <vector>

namespace report {

// One line of a table export: the texts one band printed, left to right.
struct FilaTabla {
    int row = -1; // the items' row number
    TipoFila kind = TipoFila::Detalle;
    int page = 0;
    std::vector<const TextoPagina*> cells;
};

// The document read as a table, for the exports that have no pages (CSV, spreadsheets). Rows keep the
// document's order; a row that printed no text (a rule, a shaded band) gives no line. The page header
// is repeated on every page on paper but is one title in a table: only the rows of the first page that
// has a page header are kept. Texts without a row number form one line per page, before the page's rows.
// The cells point into the document, which must outlive the result.
std::vector<FilaTabla> filasTabla(const Documento& documento);

} // namespace report
