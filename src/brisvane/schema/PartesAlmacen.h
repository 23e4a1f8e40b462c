#pragma once

class TFormPrincipal;

// Creates the warehouse-document datasets of the main module with their posting rules.
void CrearComponentesPartesAlmacen(TFormPrincipal& principal);
