#pragma once

#include "comun/ConexionModulo.h"
#include "kx/data/kxIBQuery.h"
#include "lotes/AsignacionLotes.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QLabel;
class TkxButton;
class TkxDBGrid;
class TkxDBImage;

// Every lot of an article that has a stock row in one warehouse, available or not, each expandable to its
// stock in every warehouse. Opened from the lot assignment, it hands back the lot double-clicked
// (LoteSeleccionado); the opener decides whether the line takes it.
class TFormVerLotesAlmacen : public ui::DialogBase {
    Q_OBJECT
public:
    // empresa: the company row, for its unit names and whether it shows internal lot numbers.
    TFormVerLotesAlmacen(const ConexionModulo& modulo, const db::DataSet& empresa, QWidget* parent = nullptr);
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
    // The lot double-clicked when opened from the lot assignment (AuxVieneDeAlbaranVenta); nothing otherwise.
    std::optional<LoteElegido> LoteSeleccionado;

    // Lists the article's lots in the warehouse (AuxArticulo and AuxAlmacen).
    void AbrirLotes(int Articulo, int Almacen);
    // The lot grid's title and alternating row colours of the mode (AuxVieneDeAlbaran).
    void ColoresModo();
    // The lot of the current row, as the lot assignment dialog takes it.
    LoteElegido LoteActual() const;

    void FormShow();
    void wwExpandButtonAlmacenesBeforeExpand();
    void kxDBGridLotesAlmacenDblClick();

protected:
    void firstShow() override { FormShow(); }

private:
    const db::DataSet& empresa_;
};
