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

    // Lists the article's lots in the warehouse.
    void AbrirLotes(int Articulo, int Almacen);
    // The article and the warehouse above the list, with the article's picture (the FOTO field of foto).
    void Cabecera(const QString& codigoArticulo, const QString& nombreArticulo, db::DataSource* foto,
                  const QString& codigoAlmacen, const QString& nombreAlmacen);
    // The main unit (the second one with dobleStock) and the colours of the mode (delivery note or warehouse
    // document); desdeAsignacion: a double-click hands the lot back to the lot assignment.
    void Modo(bool dobleStock, bool albaran, bool desdeAsignacion);
    // The lot double-clicked when opened from the lot assignment; nothing otherwise.
    const std::optional<LoteElegido>& LoteSeleccionado() const { return loteSeleccionado_; }

protected:
    void firstShow() override { FormShow(); }

private:
    // The parts of the window, made in this order by the constructor.
    void crearDatos(const ConexionModulo& modulo);
    QWidget* crearCabecera();
    void crearRejillas();
    void crearPie(QWidget* panel);

    // The lot of the current row, as the lot assignment dialog takes it.
    LoteElegido LoteActual() const;
    void FormShow();
    void wwExpandButtonAlmacenesBeforeExpand();
    void kxDBGridLotesAlmacenDblClick();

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

    bool DobleStock = false;
    bool AuxVieneDeAlbaran = false;
    bool AuxVieneDeAlbaranVenta = false;
    std::optional<LoteElegido> loteSeleccionado_;
    const db::DataSet& empresa_;
};
