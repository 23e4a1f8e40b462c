#pragma once

#include "ActualizarCostos.h"
#include "ui/DialogBase.h"

class QCheckBox;
class TkxBoton;
class TkxButton;
class TkxDBGrid;

// Shows the sale products of the cost update (its RxProductosVenta) and writes their new costs on Aceptar.
void MostrarActualizarCostosProductoVenta(TFormActualizarCostos& costes, ComponentesCierreLotes& componentes);

// The new costs of the sale products made from a manufactured article, editable in place before they are
// written.
class TFormActualizarCostosProductoVenta : public ui::DialogBase {
    Q_OBJECT
public:
    TFormActualizarCostosProductoVenta(TFormActualizarCostos& costes, ComponentesCierreLotes& componentes,
                                       QWidget* parent = nullptr);

    TkxDBGrid* kxDBGridUltimos;
    QCheckBox* EnvaseAsociado;
    TkxBoton* kxBotonAyudaDireccion;
    TkxButton* BotonAceptar;
    TkxButton* BotonCancelar;

    void BotonAceptarClick();

private:
    TFormActualizarCostos& costes_;
    ComponentesCierreLotes& componentes_;
};
