// Stand-ins until the series selection and the sale-product dialog land.
#include "ActualizarCostosProductoVenta.h"
#include "AyudaCostes.h"
#include "SeleccionSeriePartes.h"

bool SeleccionarSerieParte(DatosParteMerma&, ComponentesCierreLotes&) {
    return false;
}
void MostrarActualizarCostosProductoVenta(TFormActualizarCostos&, ComponentesCierreLotes&) {}
void MostrarAyudaCostes(QWidget*) {}
