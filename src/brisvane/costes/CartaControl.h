#pragma once

#include <QString>
#include <optional>
#include <vector>

// The individuals control chart of a figure per lot (the final waste, the cost per packaged kilo): its mean,
// the spread estimated from the moving range of consecutive lots, the ±3σ limits and the lots outside them.
// Plain numbers in closing order in, plain figures out: the charts and their printed page show what comes
// back.
namespace control {

// Below this many lots there are not two moving ranges to go on: no limits, the points only.
constexpr int kMinimoLotes = 3;
// The mean range of two consecutive values over the spread of the process (d2 for subgroups of two).
constexpr double kD2 = 1.128;

struct Limites {
    double media = 0;
    double rangoMedio = 0; // the mean of |x(i) − x(i−1)|
    double sigma = 0;      // rangoMedio / d2
    double superior = 0, inferior = 0;
};

struct Analisis {
    std::optional<double> media;    // none without lots
    std::optional<Limites> limites; // none with fewer than kMinimoLotes lots
    std::vector<size_t> fuera;      // the positions of the values strictly outside the limits, in order
};

// With noNegativo the lower limit stops at 0, for figures that cannot go below it (a percentage, a cost):
// a limit under zero would only say that no lot can fall short.
Analisis Analizar(const std::vector<double>& valores, bool noNegativo);

// What a chart says instead of limits when there are too few lots; empty when it has them.
QString AvisoLimites(const Analisis& a);

} // namespace control
