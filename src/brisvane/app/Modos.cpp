#include "Modos.h"

#include "Principal.h"
#include "comun/Parametros.h"
#include "dialogs/CierreLotes.h"
#include "dialogs/ControlMermas.h"
#include "dialogs/LotesArticuloVenta.h"

#include <array>
#include <memory>

namespace {

// The components of a mode, made on the main module, which keeps them for the rest of the run.
template <class Componentes> Componentes& Hacer(TFormPrincipal& p) {
    auto c = std::make_shared<Componentes>();
    p.ComponentesDelModo = c;
    return *c;
}

void lanzarControlMermas(TFormPrincipal& p) {
    ComponentesControlMermas& c = Hacer<ComponentesControlMermas>(p);
    CrearComponentesControlMermas(c, p.Conexion());
    EjecutarControlMermas(c);
}

void lanzarCierreLotes(TFormPrincipal& p) {
    ComponentesCierreLotes& c = Hacer<ComponentesCierreLotes>(p);
    CrearComponentesCierreLotes(c, p.Conexion());
    // The kilos of parameter 7 head the running totals.
    c.KilosFabricados = Parametros.KilosFabricados;
    c.PartesAlmacen = &p.PartesAlmacen;
    p.PartesAlmacen.tCierresLotes = c.tCierresLotes;
    MostrarCierreLotes(c);
}

// Modes 3 and 4 share the lot assignment; the line datasets are the warehouse documents' own.
void lanzarLotesVenta(TFormPrincipal& p, bool albaran) {
    ComponentesLotesVenta& c = Hacer<ComponentesLotesVenta>(p);
    CrearComponentesLotesVenta(c, p.Conexion());
    c.PartesAlmacen = &p.PartesAlmacen;
    EjecutarLotesArticuloVenta(c, albaran);
}

const std::array kModos = {
    ModoDialogo{1, lanzarControlMermas},
    ModoDialogo{2, lanzarCierreLotes},
    ModoDialogo{3, [](TFormPrincipal& p) { lanzarLotesVenta(p, true); }},
    ModoDialogo{4, [](TFormPrincipal& p) { lanzarLotesVenta(p, false); }},
};

} // namespace

std::span<const ModoDialogo> ModosDialogo() {
    return kModos;
}

const ModoDialogo* BuscarModo(int modo) {
    for (const ModoDialogo& m : kModos)
        if (m.Modo == modo) return &m;
    // FormShow takes null as no dialog to run: it still connects, updates the database and closes.
    return nullptr;
}
