#pragma once

#include <functional>

class QWidget;
class TFormAyudaRapida;

// The quick-help window of the cost updates (lots and sale products): how the new average costs are worked
// out.
void MostrarAyudaCostes(QWidget* parent = nullptr);

// Writes the help text of the cost updates into the window.
void EscribirAyudaCostes(TFormAyudaRapida& ayuda);

// How MostrarAyudaCostes shows the filled window (modally); replaceable so that a run without a user can
// look at it instead.
inline std::function<void(TFormAyudaRapida&)> mostrarVentanaAyudaCostes;
