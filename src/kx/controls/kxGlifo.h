#pragma once

#include <QPixmap>

// Glyph images of the maker's buttons: several images of equal width side by side in one bitmap, the colour
// of the bottom-left pixel standing for "transparent".

// The number of images a glyph holds when each is as wide as it is high (0 for no glyph).
int kxNumeroImagenes(const QPixmap& glifo);
// Image index (0-based) of a glyph of n images, with its transparent colour masked out; a null pixmap when
// the glyph has no such image.
QPixmap kxImagenGlifo(const QPixmap& glifo, int numGlyphs, int index);
// A glyph from the controls' resources (":/kx/AYUDA", ":/kx/ACEPTAR", ...).
QPixmap kxGlifoRecurso(const QString& nombre);
