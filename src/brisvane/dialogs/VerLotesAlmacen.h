#pragma once

#include "LotesArticuloVenta.h"
#include "kx/data/kxIBQuery.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QLabel;
class TkxButton;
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
    TkxButton* BitBtnAceptar;

    int AuxArticulo = 0;
    int AuxAlmacen = 0;
    bool DobleStock = false;
    bool AuxVieneDeAlbaran = false;
    bool AuxVieneDeAlbaranVenta = false;
    // The lot assignment dialog that receives the picked lot; set by AbrirVerLotesAlmacen.
    TFormLotesArticuloVenta* FormLotes = nullptr;

    // Lists the article's lots in the warehouse (AuxArticulo and AuxAlmacen).
    void AbrirLotes(int Articulo, int Almacen);
    // The lot grid's title and alternating row colours of the mode (AuxVieneDeAlbaran).
    void ColoresModo();
    // The lot of the current row, as the lot assignment dialog takes it.
    LoteElegido LoteActual() const;

    void FormShow();
    void wwExpandButtonAlmacenesBeforeExpand();
    void kxDBGridLotesAlmacenDblClick();

    // Puts a picked lot into the lot assignment dialog (nothing without one): on a new row at the end of its
    // grid unless a row is being edited there. Replaceable in tests, which run the browser on its own.
    static std::function<void(TFormLotesArticuloVenta* destino, const LoteElegido& lote)> entregarLote;

protected:
    void firstShow() override { FormShow(); }

private:
    ComponentesLotesVenta& componentes_;
};
