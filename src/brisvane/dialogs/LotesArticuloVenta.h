#pragma once

#include "app/ConexionModulo.h"
#include "db/IBQuery.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "schema/PartesAlmacen.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <functional>
#include <optional>

class QLabel;
class TkxBoton;
class TkxButton;
class TkxDBDateTimePicker;
class TkxDBEdit;
class TkxDBEditLookup;
class TkxDBGrid;
class TkxDBImage;

// The lot assignment of modes 3 and 4: the company row the dialogs read their unit names and options from,
// and the line datasets of the warehouse documents (delivery-note lines in mode 3, warehouse-document lines
// in mode 4).
struct ComponentesLotesVenta {
    ConexionModulo Modulo;
    TkxIBQuery* qEmpresas = nullptr;
    ComponentesPartesAlmacen* PartesAlmacen = nullptr;
};

void CrearComponentesLotesVenta(ComponentesLotesVenta& componentes, const ConexionModulo& modulo);

// Modes 3 (VieneDeAlbaran) and 4: positions the line named by the parameters and lets the user distribute
// its quantity over lots. Returns when the dialog has closed.
void EjecutarLotesArticuloVenta(ComponentesLotesVenta& componentes, bool VieneDeAlbaran);

// What the lot assignment dialog needs of a picked lot (see TFormLotesArticuloVenta::CargarValores).
struct LoteElegido {
    int IdLotes = 0;
    QDateTime FechaCaducidad;
    QString NombreLote;
    int LoteInterno = 0;
    int Dias_Consumo_Preferente_Ventas = 0;
};

// The lots one document line was taken from.
class TFormLotesArticuloVenta : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormLotesArticuloVenta(ComponentesLotesVenta& componentes, QWidget* parent = nullptr);
    ~TFormLotesArticuloVenta() override;

    ComponentesLotesVenta& Componentes() const { return componentes_; }

    // ---- data
    TkxIBDataSet* tLotesLineaAlbVenta;
    TkxIBDataSet* tLotesLineaParteAlmacen;
    db::DataSource* dsLotesGrid;
    TkxIBQuery* qArticuloLogo;
    db::DataSource* dsArticuloLogo;
    TkxIBQuery* qLotesAlmacen;
    TkxIBQuery* qActualizarCaducidad;
    TkxIBQuery* qSeleccionados;
    TkxIBQuery* qActualizarLineaAlbaran;
    // The line's assigned total in its main unit, as stored. A plain query: it is read while a row is being
    // typed (calculated fields), where the house queries' commit on open would disturb the edit.
    db::IBQuery* qTotalSeleccionado;

    // ---- controls
    TkxDBImage* kxDBImageFoto;
    QLabel* LabelCodigoArticulo;
    QLabel* LabelNombreArticulo;
    QLabel* LabelCodigoMateriaPrima;
    QLabel* LabelNombreMateriaPrima;
    QLabel* LabelCodigoAlmacen;
    QLabel* LabelNombreAlmacen;
    TkxDBEdit* kxDBEditStockVenta;
    QLabel* kxDBEditMateriaPrima;
    TkxBoton* kxBotonVerLotesAlmacen;
    TkxBoton* kxBotonProponerLotes;
    TkxBoton* kxBoton1;
    QLabel* LabelLotesSeleccionados;
    TkxDBGrid* kxDBGridLotesAlbaran;
    TkxBoton* kxBotonModificar;
    TkxBoton* kxBotonBorrarLote;
    TkxDBEdit* kxDBEditDiferencia;
    TkxButton* BitBtnSalir;
    TkxDBEditLookup* kxDBEditLookupLotes;
    TkxDBEdit* kxDBEditCantidad;
    TkxDBEdit* kxDBEditCantidadStock2;
    TkxDBDateTimePicker* kxDBDTPFechaConsumoPreferente;
    TkxDBDateTimePicker* kxDBDTPCaducidadLote;

    // ---- state
    int AuxAlmacen = -1;
    int AuxCaracteristicaArticulo = -1;
    db::DataSet* AuxDataSet = nullptr;
    bool AuxVieneDeAlbaran = false;
    int IdLinea = 0;
    bool DobleStock = false;
    bool DobleStockAlbaran = false;
    TkxIBDataSet* AuxDataSetLotes = nullptr;
    double CantidadAnterior = 0;
    double PesoUnidad = 0;
    double UnidadesPaquete = 0;
    double Cantidad_Venta = 0;

    // The double-stock flag that decides the main unit in this mode.
    bool DobleStockModo() const { return AuxVieneDeAlbaran ? DobleStockAlbaran : DobleStock; }

    void SetDatos(int Almacen, int CaracteristicaArticulo, db::DataSet* DataSet, bool VieneDeAlbaran);
    // Puts a chosen lot into the current row of the grid (see the lookup and the lot browser).
    void CargarValores(int IdLotes, const QDateTime& FechaCaducidad, const QString& NombreLote,
                       int LoteInterno, int Dias_Consumo_Preferente_Ventas);
    // A lot chosen outside the grid (the lot browser, the proposal): into the current row when that is a new
    // one still waiting for its lot, else into a new row, after the row being edited is stored (false, the
    // error told, when it cannot be). Then as CargarValores.
    bool PonerLote(const LoteElegido& lote);

    // What a lot with stock s1 and s2 puts on its row, when D remains to cover in the main unit and, on a
    // two-unit line of mode 4, piezas are still to cover in the first unit. A unit the mode does not propose
    // is left as the row has it.
    struct CantidadesPropuestas {
        std::optional<double> c1, c2;
    };
    CantidadesPropuestas CantidadesLote(double D, double s1, double s2, double piezas) const;
    // The line's pieces not yet on its lots on a two-unit line of mode 4, the only line whose lots take
    // both units; 0 on any other.
    double PiezasPendientes();

    void FormShow();
    // Writes the cell being typed into and stores the row being edited; false (the error told) when either
    // is refused. A row without a lot is dropped silently, as its post does.
    bool GuardarFilaEnCurso();
    // Whether the current row is a new one still waiting for its lot: a chosen lot goes there, not into
    // a new row.
    bool FilaNuevaSinLote() const;
    // Whether the dialog may close now; rewrites the line's list of lots in any case.
    bool FormCloseQuery();
    void kxBotonVerLotesAlmacenClick();
    void kxBotonModificarClick();
    void kxBotonBorrarLoteClick();
    void kxBoton1Click();
    // The exit rules of the two quantity editors; false refuses the exit (the user stays in the editor).
    bool kxDBEditCantidadExit();
    bool kxDBEditCantidadStock2Exit();
    void kxDBDTPCaducidadLoteCloseUp();
    // Rewrites the line's list of associated lots from the lots stored for it; a failure is told, never
    // hidden.
    void ReescribirLotesAsociados();

    // The figures of the line: the stored total in the main unit, the amount to cover, what is still to
    // cover, and the line's quantity as the user reads it (two decimals).
    double TotalStockSeleccionado();
    // The sum of one quantity column over the lot rows stored for the line.
    double SumaGuardada(const QString& columna);
    double CantidadACubrir() const;
    double Diferencia();
    double CantidadLinea() const;
    // The main-unit column of the lot lines.
    QString columnaPrincipal() const;
    // The lot-line table of the mode and its line column.
    QString TablaLotesLinea() const;
    QString ColumnaLineaLotes() const;
    // "Proponer Lotes" (F7): covers what remains from the lots that expire first.
    void kxBotonProponerLotesClick();

    // Replaceable in tests.
    static std::function<void(int)> mostrarAyuda;

    void done(int r) override;

protected:
    void firstShow() override { FormShow(); }
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct StockLote {
        double s1, s2;
    };
    StockLote LeerStockLote(int lote);
    // The line's quantity field the dialog shows.
    QString campoCantidadLinea() const;
    // The line's article is the lots' article itself (not a product made from it).
    bool MismoArticulo() const;
    void recordarCantidadAnterior();
    void mostrarPendiente();
    bool cantidadAdmitida(db::Field& cantidad, bool limitar, double& q);
    void formatosLotes(db::DataSet& d);

    ComponentesLotesVenta& componentes_;
    // The line's stored total, read when the lot lines open and after each store or delete.
    double totalGuardado_ = 0;
};
