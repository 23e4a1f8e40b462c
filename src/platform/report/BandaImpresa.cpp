/*
 * Gives a before-print hook access by name to what a band is about to print. A name is looked up
 * among the band's elements, and its position then selects the output in a parallel vector, so
 * both vectors must keep the same order and length.
 */
#include "BandaImpresa.h"

#include <stdexcept>

namespace report {

size_t BandaImpresa::indice(const QString& nombre) const {
    for (size_t i = 0; i < elementos_.size(); ++i)
        if (std::visit([](const auto& e) -> const QString& { return e.nombre; }, elementos_[i]) == nombre)
            return i;
    throw std::invalid_argument(
        QStringLiteral("La banda del informe no tiene ningún elemento llamado %1").arg(nombre).toStdString());
}

// Hands out a writable output from a const method, which works because salidas_ is a reference to
// the caller's vector.
SalidaElemento& BandaImpresa::texto_(const QString& nombre) const {
    SalidaElemento& s = salidas_[indice(nombre)];
    if (!s.esTexto)
        throw std::invalid_argument(
            QStringLiteral("El elemento %1 del informe no imprime texto").arg(nombre).toStdString());
    return s;
}

const QString& BandaImpresa::texto(const QString& nombre) const {
    return texto_(nombre).texto;
}

void BandaImpresa::cambiarTexto(const QString& nombre, const QString& texto, TextoPagina::Kind kind) {
    SalidaElemento& s = texto_(nombre);
    s.texto = texto;
    s.kind = kind;
    s.cambiado = true;
}

// Goes through indice rather than texto_, so elements without text can be hidden too.
void BandaImpresa::ocultar(const QString& nombre) {
    salidas_[indice(nombre)].visible = false;
}

} // namespace report
