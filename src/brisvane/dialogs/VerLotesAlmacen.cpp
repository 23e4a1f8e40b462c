#include "VerLotesAlmacen.h"

// Placeholder until the browser lands.
void AbrirVerLotesAlmacen(TFormLotesArticuloVenta&) {}
TFormVerLotesAlmacen::TFormVerLotesAlmacen(ComponentesLotesVenta& componentes, QWidget* parent)
    : ui::DialogBase(parent), componentes_(componentes) {}
TFormVerLotesAlmacen::~TFormVerLotesAlmacen() = default;
void TFormVerLotesAlmacen::FormShow() {}
