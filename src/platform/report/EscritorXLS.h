#pragma once

#include "Pagina.h"

#include <QString>

namespace report {

// Writes the document as an Excel 97-2003 workbook (BIFF8 in a compound document) of one sheet: one
// spreadsheet row for each row of the document (the page header once, at the top), cells left to right.
// Numbers become number cells with the value shown and a format that shows it as printed; every other
// text, dates included, stays the text the report printed. Throws std::runtime_error naming the file when
// it cannot be written or the report has more rows or columns than such a sheet holds.
void escribirXLS(const Documento& documento, const QString& fichero);

} // namespace report
