#pragma once

#include "comun/ConexionModulo.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "ui/DialogBase.h"

#include <functional>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TkxBoton;
class TkxButton;
class TkxDBDateTimePicker;
class TkxDBEdit;
class TkxDBImage;

// The waste control's components of the main module: the lot being entered, the article's photo and the
// shelf queries.
struct ComponentesControlMermas {
    ConexionModulo Modulo;
    TkxIBDataSet* tLotes = nullptr;
    db::DataSource* dsLotes = nullptr;
    TkxIBQuery* qArticuloLogo = nullptr;
    db::DataSource* dsArticuloLogo = nullptr;
    TkxIBQuery* Query = nullptr;
    TkxIBQuery* qUpdate = nullptr;
};

// Creates the waste control's components on the main module.
void CrearComponentesControlMermas(ComponentesControlMermas& componentes, const ConexionModulo& modulo);

// The mode-1 launcher: opens the lot given on the command line, pre-fills its waste-control data, shows the
// dialog and stores the lot and its shelf when the user accepts.
void EjecutarControlMermas(ComponentesControlMermas& componentes);

// The waste-control entry of a freshly manufactured lot: dates, racks, shelf and packaging-waste percentage,
// with the waste kilos and the waste cost worked out as the percentage changes.
class TFormControlMermas : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormControlMermas(ComponentesControlMermas& componentes, QWidget* parent = nullptr);

    // The lot's general cost, base of the waste cost shown; set by the launcher.
    double CosteGeneral = 0;
    // Whether the lot named on the command line exists; without it nothing can be stored.
    bool LoteExiste = false;

    // Writes the waste kilos and the waste cost for a percentage and the kilos they come from.
    void MostrarMerma(double kilos, double porcentaje);
    // Fills the article line under the lot number from the lot record.
    void MostrarArticulo();
    // Shows the lot's shelf in the run's warehouse, as LOTESALMACEN holds it.
    void MostrarEstanteria(const QString& estanteria);

protected:
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    void crearVentana();
    void crearFoto();
    QHBoxLayout* crearCabecera();
    QGridLayout* crearDatosLote();
    void etiquetarControles();
    void crearPie(QVBoxLayout* todo);
    void ordenarTabulacion();
    void conectarControles();

    void kxDBEditPorMermaExit();
    void kxDBEditEstanteriaChange();
    // Refuses a shelf the database could not store as typed.
    void kxDBEditEstanteriaExit();
    void kxButtonAceptarClick();
    void kxBoton1Click();
    void FormKeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void comprobarEstanteria();

    // The percentage the waste kilos on screen were worked out from.
    double PorcentajeMostrado = 0;

    QFrame* PanelFoto;
    TkxDBImage* kxDBImageFoto;
    QLabel* LabelLote;
    TkxDBEdit* kxDBEditLote;
    QLabel* LabelArticulo;
    QLabel* LabelFechaCaducidad;
    TkxDBDateTimePicker* kxDBDateTimePicker2;
    QLabel* LabelFechaFabricacion;
    TkxDBDateTimePicker* kxDBDateTimePicker1;
    QLabel* LabelKilosFabricados;
    TkxDBEdit* kxDBEditKilosFabricados;
    QLabel* LabelPerchas;
    TkxDBEdit* kxDBEditPerchas;
    QLabel* LabelEstanteria;
    TkxDBEdit* kxDBEditEstanteria;
    QLabel* LabelPorMerma;
    TkxDBEdit* kxDBEditPorMerma;
    QLabel* LabelKilosMerma;
    TkxDBEdit* kxDBEditKilosMerma;
    QLabel* LabelCosteMerma;
    TkxDBEdit* kxDBEditCosteMerma;
    TkxBoton* kxBoton1;
    TkxButton* kxButtonAceptar;
    TkxButton* kxButtonCancelar;

    ComponentesControlMermas& componentes_;
};
