#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace report {

// The lines a text takes in a box of the given width (mm) in a font, measured as a printer of fine
// resolution lays it out: broken where the language allows (after a blank, a hyphen, a slash), a word wider
// than the box where the box ends, and on every line break of the text.
QStringList partirTexto(const QString& texto, const QFont& fuente, double anchoMm);

// The width of a text in a font, in mm, measured the same way.
double anchoTexto(const QString& texto, const QFont& fuente);

// The font a text that is never broken (a figure, a date) prints in so as to fit its box: the font itself
// when the text fits, else the same font made smaller, to no less than kPuntosMinimos.
QFont fuenteQueCabe(const QString& texto, const QFont& fuente, double anchoMm);
inline constexpr double kPuntosMinimos = 5;

} // namespace report
