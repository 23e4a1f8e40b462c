#pragma once

#include <span>

class TFormPrincipal;

// A dialog of the run, by the mode the suite asks for: its launcher, which makes the mode's components on
// the main module and shows the dialog. A new mode is one row of the table plus its own unit.
struct ModoDialogo {
    int Modo;
    void (*Lanzar)(TFormPrincipal&);
};

// Every mode that has its dialog; a mode from 1 to 4 missing here is not available yet.
std::span<const ModoDialogo> ModosDialogo();
const ModoDialogo* BuscarModo(int modo);
