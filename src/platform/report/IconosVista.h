#pragma once

#include <QIcon>

namespace report {

// The preview's toolbar pictures, drawn rather than loaded: one flat style at every size and screen
// density, and nothing to ship beside the program.
enum class IconoVista {
    Primera,
    Anterior,
    Siguiente,
    Ultima,
    Acercar,
    Alejar,
    PaginaCompleta,
    AnchoPagina,
    TamanoReal,
    Buscar,
    BuscarAnterior,
    BuscarSiguiente,
    ConfigurarPagina,
    Imprimir,
    Guardar,
    Cerrar
};

QIcon iconoVista(IconoVista icono);

} // namespace report
