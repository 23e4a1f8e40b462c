#pragma once

#include "comun/ConexionModulo.h"
#include "db/IBQuery.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "lotes/AsignacionLotes.h"
#include "schema/PartesAlmacen.h"
#include "ui/DialogBase.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <map>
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
// its quantity over lots. Returns when the dialog has closed. A document, line, article or warehouse that is
// not there (or a line of another document, an article that is neither the line's nor its raw material) is
// refused before anything is shown or stored: a ui::UserError that names it.
void EjecutarLotesArticuloVenta(ComponentesLotesVenta& componentes, bool VieneDeAlbaran);

// The lots one document line was taken from.
class TFormLotesArticuloVenta : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormLotesArticuloVenta(ComponentesLotesVenta& componentes, QWidget* parent = nullptr);
    ~TFormLotesArticuloVenta() override;

    void SetDatos(int Almacen, int CaracteristicaArticulo, db::DataSet* DataSet, bool VieneDeAlbaran);
    // What the line asks of its lots in their main unit.
    double CantidadACubrir() const;

    void done(int r) override;

protected:
    void firstShow() override { FormShow(); }
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The double-stock flag that decides the main unit in this mode.
    bool DobleStockModo() const { return AuxVieneDeAlbaran ? DobleStockAlbaran : DobleStock; }
    // The line as the quantity rules read it, with its quantities as they are now.
    asignacion::LineaDocumento Linea() const;
    // Today, for expiry dates (the services' day when a test sets one: its lots do not expire with the
    // calendar).
    QDate Hoy() const;

    // The parts of the window, made in this order by the constructor.
    void crearDatos();
    QWidget* crearPanelSuperior();
    void crearRejilla();
    void crearPie(QWidget* superior);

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

    // Puts a chosen lot into the current row of the grid (see the lookup and the lot browser).
    void CargarValores(int IdLotes, const QDateTime& FechaCaducidad, const QString& NombreLote,
                       int LoteInterno, int Dias_Consumo_Preferente_Ventas);

    // What became of a lot put on the line.
    enum class ResultadoLote {
        Puesto,    // stored on its row
        Rechazado, // not taken, the user told why (or they declined the question)
        Cambiado   // not stored: the stock read now no longer gives the quantities expected (nothing told)
    };
    // CargarValores with its outcome. With esperadas (a proposal the user accepted), the lot is stored only
    // when it still takes exactly those quantities.
    ResultadoLote CargarLote(const LoteElegido& lote, const asignacion::Cantidades* esperadas = nullptr);
    // A lot chosen outside the grid (the lot browser, the proposal): into the current row when that is a new
    // one still waiting for its lot, else into a new row, after the row being edited is stored (Rechazado,
    // the error told, when it cannot be). Then as CargarLote.
    ResultadoLote PonerLote(const LoteElegido& lote, const asignacion::Cantidades* esperadas = nullptr);

    // The pieces the line still asks of its lots where they take both units; 0 on any other line.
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

    // The figures of the line: the stored total in the main unit, what is still to cover, and the line's
    // quantity as the user reads it (two decimals).
    double TotalStockSeleccionado();
    // The sum of one quantity column over the lot rows stored for the line.
    double SumaGuardada(const QString& columna);
    double Diferencia();
    double CantidadLinea() const;
    // The main-unit column of the lot lines.
    QString columnaPrincipal() const;
    // "Proponer Lotes" (F7): covers what remains from the lots that expire first, shown before anything is
    // stored; a lot that another user took meanwhile is told and the proposal shown again.
    void kxBotonProponerLotesClick();
    // The lots the line may take, first to expire first (then the earliest made, then by number; lots
    // without an expiry date last), those already on the line left out.
    std::vector<asignacion::Candidato> LotesCandidatos();

    asignacion::Stock LeerStockLote(int lote);
    // A lot's own state: held back (in the lots or in this warehouse), its expiry date and its note.
    asignacion::EstadoLote LeerEstadoLote(int lote);
    // After the lot cell is left: a typed lot number the lookup did not find is explained, and one held back
    // in the warehouse may still be taken after its question.
    void LoteTecleadoNoEncontrado();
    // A lot not taken: the user is put back in the lot cell, once the grid has moved on from it.
    void volverALaCeldaDelLote();
    // The line's quantity field the dialog shows.
    QString campoCantidadLinea() const;
    void recordarCantidadAnterior();
    void mostrarPendiente();
    // Applies what the exit rule decided to the row's field; false when the user stays in the editor.
    bool aplicarSalida(db::Field& cantidad, const asignacion::JuicioCantidad& j);
    void formatosLotes(db::DataSet& d);
    // Refuses to store a row that supplies nothing in either unit.
    void comprobarCantidades(db::DataSet& d);

    ComponentesLotesVenta& componentes_;
    // The line's stored total, read when the lot lines open and after each store or delete.
    double totalGuardado_ = 0;
    // Where the kilos of each row (by lot) came from in this run: a proposal's kilos follow the pieces typed
    // later, typed kilos stay.
    std::map<int, asignacion::OrigenKilos> origenKilos_;
};
