#pragma once

#include "CabeceraListado.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

class TkxIBQuery;
struct ConexionModulo;
namespace report {
struct Informe;
}

// A listing made for one selection: the query the selection completes, opens and previews, the layout laid
// out over it and where its letterhead goes. Holds the listing for as long as it lives.
struct ListadoPreparado {
    std::shared_ptr<void> listado;
    TkxIBQuery* consulta = nullptr;
    const report::Informe* informe = nullptr;
    std::function<void(const listados::Membrete&)> membrete;
};

// One listing of the closing browser's print menu: its item (text and object name), the option the
// selection is opened with, the base statement it completes, the column its date range filters, the names of
// its group and company parameters, and what makes it.
struct ListadoImpresion {
    int opcion;
    QString menu;
    QString accion;
    QStringList (*sqlBase)();
    QString columnaFecha;
    QString parametroGrupo;
    QString parametroEmpresa;
    ListadoPreparado (*preparar)(const ConexionModulo&);
};

// The listings, in the menu's order. A new listing is one row here plus its own unit.
std::span<const ListadoImpresion> ListadosImpresion();
// The listing of a selection's option; the lot listing for an option that names none.
const ListadoImpresion& ListadoDeOpcion(int opcion);
