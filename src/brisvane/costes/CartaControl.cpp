/*
 * Computes a control chart in two passes, first the mean and moving ranges, then the values
 * outside the resulting limits.
 */
#include "CartaControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace control {

Analisis Analizar(const std::vector<double>& valores, bool noNegativo) {
    Analisis a;
    const size_t n = valores.size();
    if (n == 0) return a;
    const double media = std::accumulate(valores.begin(), valores.end(), 0.0) / double(n);
    a.media = media;
    // The mean is already stored, so a short list still returns it.
    if (n < size_t(kMinimoLotes)) return a;

    double rangos = 0;
    // For 10, 12, 11 the ranges are 2 and 1: mean 1.5, sigma about 1.33, limits about 7.01 and
    // 14.99.
    for (size_t i = 1; i < n; ++i)
        rangos += std::fabs(valores[i] - valores[i - 1]);
    Limites l;
    l.media = media;
    l.rangoMedio = rangos / double(n - 1);
    l.sigma = l.rangoMedio / kD2;
    l.superior = media + 3 * l.sigma;
    l.inferior = media - 3 * l.sigma;
    if (noNegativo) l.inferior = std::max(l.inferior, 0.0);
    a.limites = l;
    for (size_t i = 0; i < n; ++i)
        if (valores[i] > l.superior || valores[i] < l.inferior) a.fuera.push_back(i);
    return a;
}

QString AvisoLimites(const Analisis& a) {
    if (a.limites) return {};
    return QStringLiteral("Pocos lotes para calcular los límites de control: hacen falta al menos %1.")
        .arg(kMinimoLotes);
}

} // namespace control
