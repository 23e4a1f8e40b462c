/*
 * Cuts single images out of a glyph strip and makes their background colour transparent, and loads
 * glyphs from the resources, which are registered on first use.
 */
#include "kxGlifo.h"

#include <QBitmap>
#include <QImage>
#include <mutex>

static void iniciarRecursos() {
    // The resources live in a static library: they must be registered by hand before the first use.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(kxControls); });
}

int kxNumeroImagenes(const QPixmap& glifo) {
    if (glifo.isNull() || glifo.height() == 0) return 0;
    return glifo.width() / glifo.height();
}

QPixmap kxImagenGlifo(const QPixmap& glifo, int numGlyphs, int index) {
    if (glifo.isNull() || numGlyphs <= 0 || index < 0 || index >= numGlyphs) return {};
    // A strip 72 wide with 3 images gives a width of 24, so index 2 starts at 48.
    const int ancho = glifo.width() / numGlyphs;
    if (ancho <= 0) return {};
    QPixmap imagen = glifo.copy(index * ancho, 0, ancho, glifo.height());
    const QImage img = imagen.toImage();
    // Read from the cut image, so each image of a strip can have its own transparent colour.
    const QColor transparente = img.pixelColor(0, img.height() - 1);
    imagen.setMask(imagen.createMaskFromColor(transparente, Qt::MaskInColor));
    return imagen;
}

QPixmap kxGlifoRecurso(const QString& nombre) {
    iniciarRecursos();
    return QPixmap(QStringLiteral(":/kx/") + nombre);
}
