/*
 * Maps each dialog mode to a pair of functions that FormShow calls in order: Crear makes the
 * mode's components on the main module, then Lanzar launches its dialog. Modes 2 to 4 also link
 * their components to the shared PartesAlmacen, so Crear must come first.
 */
#include "Modos.h"

#include "Principal.h"
#include "dialogs/CierreLotes.h"
#include "dialogs/ControlMermas.h"
#include "dialogs/LotesArticuloVenta.h"

#include <array>

namespace {

// Modes 3 and 4 share the lot assignment; the line datasets are the warehouse documents' own.
void crearLotesVenta(TFormPrincipal& p) {
    CrearComponentesLotesVenta(p.LotesVenta, p.Conexion());
    p.LotesVenta.PartesAlmacen = &p.PartesAlmacen;
}

const std::array kModos = {
    ModoDialogo{1, [](TFormPrincipal& p) { CrearComponentesControlMermas(p.ControlMermas, p.Conexion()); },
                [](TFormPrincipal& p) { EjecutarControlMermas(p.ControlMermas); }},
    ModoDialogo{2,
                [](TFormPrincipal& p) {
                    CrearComponentesCierreLotes(p.CierreLotes, p.Conexion());
                    p.CierreLotes.PartesAlmacen = &p.PartesAlmacen;
                    // Must follow CrearComponentesCierreLotes, which sets the pointer copied here.
                    p.PartesAlmacen.tCierresLotes = p.CierreLotes.tCierresLotes;
                },
                [](TFormPrincipal& p) { MostrarCierreLotes(p.CierreLotes); }},
    ModoDialogo{3, crearLotesVenta,
                [](TFormPrincipal& p) { EjecutarLotesArticuloVenta(p.LotesVenta, true); }},
    ModoDialogo{4, crearLotesVenta,
                [](TFormPrincipal& p) { EjecutarLotesArticuloVenta(p.LotesVenta, false); }},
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
