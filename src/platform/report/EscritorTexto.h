#pragma once

#include "Pagina.h"

#include <QString>

namespace report {

// Writes the document as plain UTF-8 text: each page laid out on a grid of characters from the items'
// positions, so columns line up in any fixed-width font; pages are separated by a form feed.
// Throws std::runtime_error naming the file when it cannot be written.
void escribirTXT(const Documento& documento, const QString& fichero);

} // namespace report
