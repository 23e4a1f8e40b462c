#pragma once

#include "BandaImpresa.h"
#include "ElementoBanda.h"

#include <functional>
#include <vector>

namespace report {

// A horizontal strip of the page printed as a whole: never split over two pages. A band of no height and no
// elements is not printed at all.
struct Banda {
    double alto = 0; // mm
    std::vector<ElementoBanda> elementos{};
    bool reglaInferior = false; // a thin rule across the page at the band's foot
    // Runs every time the band is about to print, with the texts already formatted: it may replace or hide
    // them, or skip the band.
    std::function<void(BandaImpresa&)> antesDeImprimir{};

    bool presente() const { return alto > 0 || !elementos.empty(); }
};

} // namespace report
