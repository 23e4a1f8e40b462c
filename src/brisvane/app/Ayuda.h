#pragma once

#include "comun/ServiciosModulo.h"

#include <QString>

// The help page of a topic (1 to 4); empty for any other topic.
QString PaginaAyuda(int tema);

// Shows the help page of a topic from the help folder installed beside the program. The user's browser
// choice ("Navegador" under the suite's key) is read first and created with 0 when missing and the store
// can be written (an ordinary user cannot write the machine's store: nothing is written then). When the
// choice is not a number, or the page is not installed, or it cannot be opened, the user is told the help
// cannot be shown. The services may replace the whole road, or the help folder and the opening of a page.
void MostrarAyuda(int tema, const ServiciosModulo& servicios = ServiciosModulo::DelPrograma());
