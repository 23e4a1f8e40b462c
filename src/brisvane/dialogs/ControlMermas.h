#pragma once

class TFormPrincipal;

// Creates the main module's components of the waste control and registers the mode-1 launcher.
void CrearComponentesControlMermas(TFormPrincipal& principal);
