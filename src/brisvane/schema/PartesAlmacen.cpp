#include "PartesAlmacen.h"

#include "app/Principal.h"

void CrearComponentesPartesAlmacen(TFormPrincipal&) {}
