#pragma once

#include <span>

class TFormPrincipal;

// A dialog of the run, by the mode the suite asks for: what it needs made on the main module, and its
// launcher.
struct ModoDialogo {
    int Modo;
    void (*Crear)(TFormPrincipal&);
    void (*Lanzar)(TFormPrincipal&);
};

// Every mode that has its dialog; a mode from 1 to 4 missing here is not available yet.
std::span<const ModoDialogo> ModosDialogo();
const ModoDialogo* BuscarModo(int modo);
