#pragma once

#include "Pagina.h"

#include <QString>

namespace report {

// Writes the document as RTF for a word processor: one page per page, each band a table row whose cells
// sit at the items' horizontal positions and whose height keeps the band's place on the page; fonts,
// colours, shaded bands, horizontal rules and images come along. Throws std::runtime_error naming the
// file when it cannot be written.
void escribirRTF(const Documento& documento, const QString& fichero);

} // namespace report
