#pragma once

#include "comun/ServiciosModulo.h"

#include <QString>

// The help topics, numbered as the suite's help knows them.
enum class TemaAyuda : int {
    CierreLotes = 1,     // the lot-closing browser
    ConfirmarCierre = 2, // adding a packaging and closing a lot
    ControlMermas = 3,   // the waste control entry
    LotesVenta = 4,      // the lot assignment of sales
};

// The help page of a topic; empty for a number that names none.
QString PaginaAyuda(TemaAyuda tema);

// Shows the help page of a topic from the help folder installed beside the program. The user's browser
// choice ("Navegador" under the suite's key) is read first and created with 0 when missing and the store
// can be written (an ordinary user cannot write the machine's store: nothing is written then). When the
// choice is not a number, or the page is not installed, or it cannot be opened, the user is told the help
// cannot be shown. The services may replace the whole road, or the help folder and the opening of a page.
void MostrarAyuda(TemaAyuda tema, const ServiciosModulo& servicios = ServiciosModulo::DelPrograma());
