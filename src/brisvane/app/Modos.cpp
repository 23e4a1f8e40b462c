#include "Modos.h"

#include "Principal.h"
#include "dialogs/CierreLotes.h"
#include "dialogs/ControlMermas.h"

#include <array>

namespace {

const std::array kModos = {
    ModoDialogo{1, [](TFormPrincipal& p) { CrearComponentesControlMermas(p.ControlMermas, p.Conexion()); },
                [](TFormPrincipal& p) { EjecutarControlMermas(p.ControlMermas); }},
    ModoDialogo{2,
                [](TFormPrincipal& p) {
                    CrearComponentesCierreLotes(p.CierreLotes, p.Conexion());
                    p.CierreLotes.PartesAlmacen = &p.PartesAlmacen;
                    p.PartesAlmacen.tCierresLotes = p.CierreLotes.tCierresLotes;
                },
                [](TFormPrincipal& p) { MostrarCierreLotes(p.CierreLotes); }},
};

} // namespace

std::span<const ModoDialogo> ModosDialogo() {
    return kModos;
}

const ModoDialogo* BuscarModo(int modo) {
    for (const ModoDialogo& m : kModos)
        if (m.Modo == modo) return &m;
    return nullptr;
}
