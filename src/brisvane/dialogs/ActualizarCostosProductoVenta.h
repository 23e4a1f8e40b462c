#pragma once

#include "ui/DialogBase.h"

class QCheckBox;
class QLabel;
class TkxBoton;
class TkxButton;
class TkxDBGrid;
class TkxRxMemoryData;
struct ComponentesCierreLotes;
namespace db {
class DataSource;
}

// The new costs of the sale products made from a manufactured article, editable in place before they are
// written. productos has the fields Codigo, Nombre, PMCAnterior, PMCEnvase, PMCNuevo, IdArticulo and Peso;
// fuente shows it.
class TFormActualizarCostosProductoVenta : public ui::DialogBase {
    Q_OBJECT
public:
    TFormActualizarCostosProductoVenta(TkxRxMemoryData& productos, db::DataSource* fuente,
                                       ComponentesCierreLotes& componentes, QWidget* parent = nullptr);

private:
    // The parts of the dialog, made in this order by the constructor: the labels and limits of the costs
    // typed, then the window.
    void crearDatos();
    void crearTitulo();
    void crearRejilla(db::DataSource* fuente);
    void crearPie();

    QLabel* fcLabelTitulo;
    TkxDBGrid* kxDBGridUltimos;
    QCheckBox* EnvaseAsociado;
    TkxBoton* kxBotonAyudaDireccion;
    TkxButton* BotonAceptar;
    TkxButton* BotonCancelar;

    void BotonAceptarClick();
    void kxBotonAyudaDireccionClick();

    TkxRxMemoryData& productos_;
    ComponentesCierreLotes& componentes_;
};
