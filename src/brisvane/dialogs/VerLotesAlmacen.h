#pragma once

#include "LotesArticuloVenta.h"
#include "kx/data/kxIBQuery.h"
#include "ui/DialogBase.h"

class QLabel;
class TkxBoton;
class TkxDBGrid;
class TkxDBImage;

// Opens the lot browser from the lot assignment dialog, for its lots' article in its warehouse; a lot picked
// there goes into the dialog's grid.
void AbrirVerLotesAlmacen(TFormLotesArticuloVenta& origen);

// Every lot of an article that has a stock row in one warehouse, available or not, each expandable to its
// stock in every warehouse.
class TFormVerLotesAlmacen : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormVerLotesAlmacen(ComponentesLotesVenta& componentes, QWidget* parent = nullptr);
    ~TFormVerLotesAlmacen() override;

    TkxIBQuery* qLotesAlmacen;
    db::DataSource* dsLotesAlmacen;
    TkxIBQuery* qAlmacenesTodos;
    db::DataSource* dsAlmacenesTodos;

    TkxDBImage* kxDBImageFoto;
    QLabel* LabelCodigoArticulo;
    QLabel* LabelNombreArticulo;
    QLabel* LabelCodigoAlmacen;
    QLabel* LabelNombreAlmacen;
    TkxDBGrid* kxDBGridLotesAlmacen;
    TkxDBGrid* kxDBGridOtrosAlmacenes;
    TkxBoton* BitBtnAceptar;

    int AuxArticulo = 0;
    int AuxAlmacen = 0;
    bool DobleStock = false;
    bool AuxVieneDeAlbaran = false;
    bool AuxVieneDeAlbaranVenta = false;
    // The lot assignment dialog that receives the picked lot; set by AbrirVerLotesAlmacen.
    TFormLotesArticuloVenta* FormLotes = nullptr;

    void FormShow();
    void wwExpandButtonAlmacenesBeforeExpand();
    void kxDBGridLotesAlmacenDblClick();

protected:
    void firstShow() override { FormShow(); }

private:
    ComponentesLotesVenta& componentes_;
};
