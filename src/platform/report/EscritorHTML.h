#pragma once

#include "Pagina.h"

#include <QString>

namespace report {

// Writes the document as one HTML5 page (UTF-8) that a browser shows like the printed report: each page
// is a sheet of the paper's size with every item absolutely placed in millimetres, images embedded.
// Throws std::runtime_error naming the file when it cannot be written.
void escribirHTML(const Documento& documento, const QString& fichero);

} // namespace report
