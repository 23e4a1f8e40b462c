#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The arithmetic of a lot's cost update: the cost per packaged kilo of each listed lot from its production
// order, the raw material's unit cost, the means, the packaging, the value of the waste written off and the
// new costs of the sale products. Plain rows in, plain figures out: the dialogs read the database into these
// values and show and store what comes back.
namespace costes {

// The places a cost is rounded to and shown with: the run's decimals, never fewer than cents (a packaging
// of 0,12 a unit is not nothing because the run counts kilos in whole numbers).
int DecimalesCoste(int decimales);

// One lot of the list, as the database holds it.
struct LoteListado {
    QString numero;
    int idLote = 0;
    double kilosFabricados = 0, kilosFinalesMerma = 0;
    double porcentajeMermaEnvasado = 0, porcentajeMermaFinal = 0;
    double precioCosteLote = 0;                   // the lot's stored cost (LOTES.PRECIOCOSTELOTE)
    double precioMedioCosteArticulo = 0;          // the raw material's cost stored on the lot
    double costeOrden = 0;                        // the closed cost of its production order (0 without one)
    double cantidad1 = 0, cantidad2 = 0;          // the order's quantities in both units
    bool dobleStock = false;                      // the article keeps two units
    double pucEnvase = 0, unidadesCajaEnvase = 0; // its packaging's last purchase price and units a box
    QDateTime fabricacion, cierre;                // invalid when not stored
};

// What the list shows for one lot, and its own working values.
struct FilaCoste {
    double totalCosteLote = 0; // the order's cost, rounded
    double kilosEnvasados = 0; // rounded
    double kilosFabricados = 0, kilosMerma = 0, porcentajeMerma = 0, porcentajeMermaCierre = 0;
    double pmcArticulo = 0;                // the raw material's unit cost, rounded
    std::optional<double> precioCosteLote; // a packaged kilo's cost; none with nothing packaged
    double pmcEnvase = 0;                  // the packaging's unit cost, rounded
    // Unrounded: the raw material's unit cost, the lot's cost, the packaging's unit cost, packaged kilos.
    double pmcArtAnterior = 0, pmcArt = 0, envase = 0, kEnvasados = 0;
};

// The whole list and its means.
struct Calculo {
    std::vector<FilaCoste> filas;
    double kEnvasados = 0, kFabricados = 0, kMerma = 0;                  // sums
    double pMerma = 0, pMermaCierre = 0, pmcArticulo = 0, pmcEnvase = 0; // means over the lots listed
    double precioCosteLote = 0; // mean cost per packaged kilo over the lots with something packaged
    double envase = 0;          // the mean packaging cost as the user reads it (rounded)
    double precioCosteLoteYEnvase = 0;
};
Calculo Calcular(const std::vector<LoteListado>& lotes, int decimales);

// The article's new average cost, as it is shown and stored.
double NuevoPMC(const Calculo& c, bool conEnvase, int decimales);
// The lot's own cost as stored on the lot (PRECIOCOSTELOTE): the new cost unrounded, as the design keeps it.
double CosteLote(const Calculo& c, bool conEnvase);

// The waste written off, valued at the closed lot's own cost per kilo (plus its packaging when the cost
// takes it): the price of the document's line and the formula of its notes, whose figures give its result.
struct Valoracion {
    double precio = 0;
    QString texto; // "Cierre Merma Valorada en: PMC [ (coste / kilos) + envase = precio ]"
};
Valoracion ValorarMerma(const LoteListado& lote, bool conEnvase, int decimales);

// A sale product made from the article.
struct ProductoVenta {
    double pesoUnidad = 0;
    bool dobleStock = false;
    double precioMedioCoste = 0;
    double pucEnvase = 0, unidadesCajaEnvase = 0;
};
struct CosteProducto {
    double anterior = 0, envase = 0, nuevo = 0; // as shown: rounded to the cost's places
};
// Its new cost from the raw material's cost per kilo (without the raw material's packaging): by the unit's
// weight when the raw material keeps two units and the product one, else as it is; its own packaging apart.
CosteProducto CosteProductoVenta(const ProductoVenta& p, double precioCosteLote, bool materiaDobleStock,
                                 int decimales);
// What a sale product's average cost becomes: its new cost, plus its packaging when asked for.
double PMCProducto(double nuevo, double envase, bool conEnvase, int decimales);

} // namespace costes
