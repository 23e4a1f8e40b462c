/*
 * Holds the table of printable listings and finds the row for an option; each row joins what a
 * selection needs to complete the statement with the function that makes the listing.
 */
#include "ListadosImpresion.h"

#include "ListadoEnvasados.h"
#include "ListadoLotes.h"

#include <array>

namespace {

// The query and layout pointers lead into the listing, so they are valid only while the shared
// pointer or the letterhead callback keeps it alive.
template <class Listado, TkxIBQuery* Listado::*Consulta> ListadoPreparado preparar(const ConexionModulo& m) {
    auto listado = std::make_shared<Listado>(m);
    return {listado, (*listado).*Consulta, &listado->informe(),
            [listado](const listados::Membrete& membrete) { listado->setMembrete(membrete); }};
}

// The parameter names must match those in each statement: plural for the lots, singular for the
// packagings.
const std::array kListados = {
    ListadoImpresion{1, QStringLiteral("&Situación de Lotes"), QStringLiteral("SeguimientodeLotes"),
                     &TFormListadoLotes::SQLBase, QStringLiteral("L.FECHAFABRICACION"),
                     QStringLiteral("IdGrupoEmpresas"), QStringLiteral("IdEmpresas"),
                     &preparar<TFormListadoLotes, &TFormListadoLotes::qLotes>},
    ListadoImpresion{2, QStringLiteral("Envasados de Lotes"), QStringLiteral("EnvasadosdeLote"),
                     &TFormListadoEnvasados::SQLBase, QStringLiteral("LE.FECHAENVASADO"),
                     QStringLiteral("IdGrupoEmpresa"), QStringLiteral("IdEmpresa"),
                     &preparar<TFormListadoEnvasados, &TFormListadoEnvasados::qLotesEnvasados>},
};

} // namespace

std::span<const ListadoImpresion> ListadosImpresion() {
    return kListados;
}

const ListadoImpresion& ListadoDeOpcion(int opcion) {
    for (const ListadoImpresion& l : kListados)
        if (l.opcion == opcion) return l;
    // Relies on the lot listing staying the first row.
    return kListados.front();
}
