#pragma once

#include "Pagina.h"

#include <QString>

namespace report {

// Writes the document as a table of delimited text, one line for each row of the document (the page
// header once, at the top), cells left to right as printed. Throws std::runtime_error naming the file
// when it cannot be written.
void escribirCSV(const Documento& documento, const QString& fichero);

} // namespace report
