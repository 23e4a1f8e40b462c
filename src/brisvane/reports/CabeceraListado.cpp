/*
 * Builds the printed pieces that tabular listings have in common: the page-header band and, column
 * by column, the cell rectangles, styles and field elements for the bands under it. A Columna
 * drives both sides, since its position, width and alignment shape the heading on the strip and
 * the data printed below, which keeps the two in line. cabeceraListado first settles where the
 * company and logo come from, then adds the fixed elements, the strip and lastly the headings.
 */
#include "CabeceraListado.h"

#include "ui/Colors.h"

#include <QImage>

using namespace report;

namespace listados {

QColor teal() {
    // The constant reads blue, green, red from the high byte down: 0x80 of blue, 0x80 of green and
    // no red.
    return ui::colorFromBGR(0x00808000);
}

QColor plata() {
    return ui::colorFromBGR(0x00C0C0C0);
}

QRectF celda(const Columna& c, double alto) {
    return {c.x, 0, c.ancho, alto};
}

Estilo estilo(const Columna& c, double puntos, bool negrita) {
    return {fuente(puntos, negrita), Qt::black, c.alineacion};
}

TextoDato dato(const Columna& c, double alto, const char* campo, const QString& mascara) {
    return TextoDato{.rect = celda(c, alto),
                     .campo = QString::fromLatin1(campo),
                     .mascara = mascara,
                     .estilo = estilo(c),
                     .nombre = QString::fromLatin1(campo)};
}

Banda cabeceraListado(const QString& titulo, const QString& campoEmpresa, const std::vector<Titulo>& titulos,
                      double puntosTitulos, const Membrete& membrete) {
    // With the header's constants this is 36 - 6 - 0.5 = 29.5 mm, so the strip ends at 35.5, half
    // a millimetre above the band's lower edge. The selection line, from 23.5 to 28.5, has to stay
    // above it.
    constexpr double kTiraY = kAltoCabecera - kAltoTitulos - 0.5;
    const QRectF logo(0, 0, 30, 15), empresa(34, 0, 100, 6);
    const Estilo estiloEmpresa{fuente(10, true), teal()};
    Banda b;
    b.alto = kAltoCabecera;
    b.reglaInferior = true;
    if (membrete.conEmpresa) {
        // fromData gives a null image for empty or unreadable bytes; the logo is then left out and
        // the company name is still printed.
        const QImage imagen = QImage::fromData(membrete.logotipo);
        if (!imagen.isNull()) b.elementos.push_back(Imagen{.rect = logo, .imagen = imagen});
        b.elementos.push_back(Etiqueta{.rect = empresa, .texto = membrete.empresa, .estilo = estiloEmpresa});
    } else {
        b.elementos.push_back(Imagen{.rect = logo, .campo = QStringLiteral("LOGOTIPO")});
        b.elementos.push_back(TextoDato{.rect = empresa, .campo = campoEmpresa, .estilo = estiloEmpresa});
    }
    if (!membrete.seleccion.isEmpty())
        b.elementos.push_back(Etiqueta{.rect = {0, 23.5, kAncho, 5},
                                       .texto = membrete.seleccion,
                                       .estilo = {fuente(7), Qt::black, Qt::AlignCenter}});
    b.elementos.insert(
        b.elementos.end(),
        {
            Etiqueta{
                .rect = {140, 0, 13, 5}, .texto = QStringLiteral("Fecha"), .estilo = {fuente(8), teal()}},
            // A full date: the locale's short one would print "6/5/24".
            DatoSistema{.rect = {153, 0, 37, 5},
                        .tipo = DatoSistema::Tipo::FechaHora,
                        .mascara = QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                        .estilo = {fuente(8), teal()}},
            Etiqueta{.rect = {140, 5, 13, 5}, .texto = QStringLiteral("Página"), .estilo = {fuente(8)}},
            DatoSistema{
                .rect = {153, 5, 20, 5}, .tipo = DatoSistema::Tipo::NumeroPagina, .estilo = {fuente(8)}},
            Etiqueta{.rect = {30, 15, 130, 8},
                     .texto = titulo,
                     .estilo = {fuente(14, true), Qt::black, Qt::AlignCenter}},
            Rectangulo{.rect = {0, kTiraY, kAncho, kAltoTitulos}, .relleno = plata()},
        });
    for (const Titulo& t : titulos) {
        const Columna& c = *t.columna;
        b.elementos.push_back(Etiqueta{.rect = {c.x, kTiraY, t.ancho > 0 ? t.ancho : c.ancho, kAltoTitulos},
                                       .texto = QString::fromUtf8(c.titulo),
                                       .estilo = estilo(c, puntosTitulos, true)});
    }
    return b;
}

} // namespace listados
