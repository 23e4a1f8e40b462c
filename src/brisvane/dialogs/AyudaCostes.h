#pragma once

#include "comun/ServiciosModulo.h"

class QWidget;
class TFormAyudaRapida;

// The quick-help window of the cost updates (lots and sale products): how the new average costs are worked
// out. Shown modally, or handed to the services' mostrarVentanaAyudaCostes when set.
void MostrarAyudaCostes(QWidget* parent = nullptr,
                        const ServiciosModulo& servicios = ServiciosModulo::DelPrograma());

// Writes the help text of the cost updates into the window.
void EscribirAyudaCostes(TFormAyudaRapida& ayuda);
