#include "ControlMermas.h"

#include "app/Principal.h"

void CrearComponentesControlMermas(TFormPrincipal&) {}
