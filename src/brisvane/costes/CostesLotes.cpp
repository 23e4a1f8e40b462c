/*
 * Works out lot costs, waste values and sale-product costs from plain rows, without touching a
 * database. Calcular fills one FilaCoste per lot while adding up the totals, then turns some of
 * them into means; NuevoPMC and CosteLote read its Calculo, one rounded and the other not.
 * ValorarMerma and CosteProductoVenta stand apart from that result and take a single lot or
 * product. Costs go through DecimalesCoste, whereas kilos are rounded to the run's own decimals.
 */
#include "CostesLotes.h"

#include "comun/Funciones.h"
#include "sys/Number.h"

#include <algorithm>
#include <cmath>

namespace costes {

namespace {

// The whole-number reading of a stored cost: half to even, so 0.5 counts as nothing and 0.51 as 1.
bool cuentaComoEntero(double v) {
    return std::nearbyint(v) != 0;
}

// Spreads a box price over its units, 12 over 24 giving 0.5; with zero units the price is taken as
// that of one unit, which avoids a division by zero.
double envaseUnidad(double puc, double unidades) {
    return unidades != 0 ? puc / unidades : puc;
}

} // namespace

int DecimalesCoste(int decimales) {
    return std::max(decimales, 2);
}

Calculo Calcular(const std::vector<LoteListado>& lotes, int decimales) {
    const int dc = DecimalesCoste(decimales);
    Calculo c;
    int conCoste = 0;
    for (const LoteListado& l : lotes) {
        FilaCoste f;
        // A stored cost wins over one derived from the order, but only when it does not round to
        // zero: 0.4 is passed over.
        if (cuentaComoEntero(l.precioMedioCosteArticulo)) {
            f.pmcArtAnterior = l.precioMedioCosteArticulo;
        } else {
            // The order's cost is divided by the quantity in the unit the article is kept in;
            // without a positive quantity the whole order cost stands.
            const double q = l.dobleStock ? l.cantidad2 : l.cantidad1;
            f.pmcArtAnterior = q > 0 ? l.costeOrden / q : l.costeOrden;
        }
        f.kEnvasados = l.kilosFabricados - l.kilosFinalesMerma;
        // Without a stored lot cost, the raw material's cost is spread over what was packaged: 100
        // kilos made at 2 with 20 of waste give 200 / 80 = 2.5.
        if (cuentaComoEntero(l.precioCosteLote))
            f.pmcArt = l.precioCosteLote;
        else
            f.pmcArt = f.kEnvasados != 0 ? l.kilosFabricados * f.pmcArtAnterior / f.kEnvasados
                                         : l.kilosFabricados * f.pmcArtAnterior;
        f.envase = envaseUnidad(l.pucEnvase, l.unidadesCajaEnvase);

        f.totalCosteLote = Redondear(l.costeOrden, dc);
        f.kilosEnvasados = Redondear(f.kEnvasados, decimales);
        f.kilosFabricados = l.kilosFabricados;
        f.kilosMerma = l.kilosFinalesMerma;
        f.porcentajeMerma = l.porcentajeMermaEnvasado;
        f.porcentajeMermaCierre = l.porcentajeMermaFinal;
        f.pmcArticulo = Redondear(f.pmcArtAnterior, dc);
        // A lot with nothing packaged has no cost per packaged kilo: it is listed without one and left out of
        // the mean, which its whole production cost would otherwise swamp.
        if (f.kEnvasados > 0) {
            // Divides the rounded cost by the unrounded kilos, so the result can differ slightly
            // from one worked out with the kilos shown.
            f.precioCosteLote = f.totalCosteLote / f.kEnvasados;
            c.precioCosteLote += *f.precioCosteLote;
            ++conCoste;
        }
        f.pmcEnvase = Redondear(f.envase, dc);

        // The packaged kilos, the material's cost and the packaging's cost are added as rounded,
        // so the totals agree with the rows listed.
        c.kEnvasados += f.kilosEnvasados;
        c.kFabricados += f.kilosFabricados;
        c.kMerma += f.kilosMerma;
        c.pMerma += f.porcentajeMerma;
        c.pMermaCierre += f.porcentajeMermaCierre;
        c.pmcArticulo += f.pmcArticulo;
        c.pmcEnvase += f.pmcEnvase;
        c.filas.push_back(f);
    }
    // An empty list skips the divisions and leaves the means at 0.
    if (const double n = double(c.filas.size()); n > 0) {
        c.pMerma /= n;
        c.pMermaCierre /= n;
        c.pmcArticulo /= n;
        c.pmcEnvase /= n;
    }
    // Divided by the lots that have a cost, not by all: costs of 10 and 12 plus a lot with nothing
    // packaged give 11.
    if (conCoste > 0) c.precioCosteLote /= conCoste;
    c.envase = Redondear(c.pmcEnvase, dc);
    // Only the packaging part is rounded here; the sum keeps the full precision that CosteLote
    // returns and NuevoPMC rounds.
    c.precioCosteLoteYEnvase = c.envase + c.precioCosteLote;
    return c;
}

double NuevoPMC(const Calculo& c, bool conEnvase, int decimales) {
    return Redondear(conEnvase ? c.precioCosteLoteYEnvase : c.precioCosteLote, DecimalesCoste(decimales));
}

double CosteLote(const Calculo& c, bool conEnvase) {
    return conEnvase ? c.precioCosteLoteYEnvase : c.precioCosteLote;
}

Valoracion ValorarMerma(const LoteListado& l, bool conEnvase, int decimales) {
    const int dc = DecimalesCoste(decimales);
    const double coste = Redondear(l.costeOrden, dc);
    // The kilos the cost was spread over: those packaged; with nothing packaged, all the lot made.
    const double envasados = Redondear(l.kilosFabricados - l.kilosFinalesMerma, decimales);
    const double kilos = envasados > 0 ? envasados : Redondear(l.kilosFabricados, decimales);
    // Rounded before the packaging is added, because the text prints only the rounded parts. A
    // cost of 100 for 50 kilos made and 10 of waste gives 100 / 40 = 2.5, and packaging of 0.15
    // makes the price 2.65.
    const double porKilo = kilos > 0 ? Redondear(coste / kilos, dc) : 0;
    const double envase = conEnvase ? Redondear(envaseUnidad(l.pucEnvase, l.unidadesCajaEnvase), dc) : 0;
    Valoracion v;
    v.precio = Redondear(porKilo + envase, dc);
    // Each figure as stored, so that the formula gives its own result.
    v.texto = QStringLiteral("Cierre Merma Valorada en: PMC [ (%1 / %2) + %3 = %4 ]")
                  .arg(sysx::shortestText(coste), sysx::shortestText(kilos), sysx::shortestText(envase),
                       sysx::shortestText(v.precio));
    return v;
}

CosteProducto CosteProductoVenta(const ProductoVenta& p, double precioCosteLote, bool materiaDobleStock,
                                 int decimales) {
    const int dc = DecimalesCoste(decimales);
    // A product without a unit weight falls back to the plain cost, since multiplying by 0 would
    // make it free. At 6.2 a kilo, a unit of 0.5 kilos costs 3.1.
    const bool porPeso = materiaDobleStock && !p.dobleStock && p.pesoUnidad != 0;
    CosteProducto c;
    c.anterior = Redondear(p.precioMedioCoste, dc);
    c.envase = Redondear(envaseUnidad(p.pucEnvase, p.unidadesCajaEnvase), dc);
    c.nuevo = Redondear(porPeso ? precioCosteLote * p.pesoUnidad : precioCosteLote, dc);
    return c;
}

double PMCProducto(double nuevo, double envase, bool conEnvase, int decimales) {
    // The sum as the user reads it (6,20 + 0,15 is 6,35, not the binary 6.3500000000000005).
    return Redondear(conEnvase ? nuevo + envase : nuevo, DecimalesCoste(decimales));
}

} // namespace costes
