#pragma once

#include "Pagina.h"

#include <QString>

namespace report {

// Writes the document as a PDF: text stays text (selectable, fonts embedded), one PDF page per page.
// Throws std::runtime_error with the file's name when the file cannot be written.
void escribirPDF(const Documento& documento, const QString& fichero);

} // namespace report
