#pragma once

#include "GraficoMermas.h"
#include "app/ConexionModulo.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "schema/PartesAlmacen.h"
#include "ui/DialogBase.h"

#include <QHash>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class TkxBoton;
class TkxButton;
class TkxDBEditLookup;
class TkxDBGrid;
namespace ui {
class RadioGroup;
class SpinEdit;
} // namespace ui

// The lot closing's components of the main module: the lots of the article being browsed, one row per lot
// and warehouse, which the packaging confirmation and the cost update edit while the browser stays open, the
// packaging sum of one lot, and the running totals under the list.
struct ComponentesCierreLotes {
    ConexionModulo Modulo;
    TkxIBDataSet* tCierresLotes = nullptr;
    db::DataSource* dsCierresLotes = nullptr;
    TkxIBQuery* qSumaLotesEnvasados = nullptr;
    // The warehouse documents of the main module, through which a closing writes its waste off.
    ComponentesPartesAlmacen* PartesAlmacen = nullptr;

    double KilosFabricados = 0;
    double KilosVendidos = 0;
    double PorcentajeMerma = 0;
    double KilosMerma = 0;
    double Stock = 0;

    // Kilos weighed per lot, read in one statement for a whole selection while its rows are first
    // calculated; empty outside that pass, when each row asks the database itself.
    std::optional<QHash<int, double>> KilosPesadosSeleccion;
    // The closed lots of the selection whose closing was left half-done, with what they miss.
    QHash<int, int> CierresSinTerminar;
};

// What a closing left half-done misses: its cost, the write-off of its waste, or both.
enum FaltaCierre { FaltaCoste = 1, FaltaBaja = 2 };
// The closed lots of an article whose cost was never stored or whose waste was never written off (no stock
// movement of the lot carries the write-off's valuation), with what each misses.
QHash<int, int> LeerCierresSinTerminar(ComponentesCierreLotes& componentes, int idArticulo);

// Creates the lot closing's components on the main module.
void CrearComponentesCierreLotes(ComponentesCierreLotes& componentes, const ConexionModulo& modulo);

// Reopens the article's lots with the conditions of ver (0 pending, 1 closed lots manufactured in the year
// ejercicio, 2 all of them) and works out the totals. Conditions of an earlier selection never remain.
void SeleccionarCierresLotes(ComponentesCierreLotes& componentes, int idArticulo, int ver, int ejercicio);

// The stock of the current row in the article's unit: unit 2 for a double-stock article, else unit 1.
double StockFila(const db::DataSet& cierres);

// The mode-2 launcher: the browser of the article given on the command line, on its pending lots.
void MostrarCierreLotes(ComponentesCierreLotes& componentes);

// The lots of one manufactured article with their progress (kilos sold or packaged, stock, waste), from
// which the user adds packaging runs, closes lots and prints the listings.
class TFormCierreLotes : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormCierreLotes(ComponentesCierreLotes& componentes, QWidget* parent = nullptr);

    int IdArticulo = 0;
    int ParDobleStock = 0;
    // The code of the article whose lots the list shows (empty before any is loaded).
    QString CodigoArticulo;

    QLabel* LabelArticulo;
    TkxDBEditLookup* kxDBEditLookupArticulo;
    QLabel* LabelNombreArticulo;
    ui::RadioGroup* RadioGroupVer;
    QLabel* LabelEjercicio;
    ui::SpinEdit* RxSpinEditEjercicio;
    TkxDBGrid* kxDBGridCierreLotes;
    TkxButton* kxButtonAnadirEnvasado;
    TkxButton* kxButtonCerrarLote;
    TkxButton* kxButton1;
    TkxButton* kxButtonGrafico;
    TkxButton* kxButtonCancelar;
    TkxBoton* kxBoton1;
    QMenu* PopupMenuImpresion;
    QAction* SeguimientodeLotes;
    QAction* EnvasadosdeLote;
    QAction* ExpedienteLote;
    QAction* RetiradaLotes;
    QPushButton* Button1;

    void ConfigurarColumnasCierreLotes();
    void kxDBGridCierreLotesUpdateFooter();
    void kxDBEditLookupArticuloConfirmarCambios();
    void RadioGroupVerClick();
    void RxSpinEditEjercicioChange();
    // Both buttons: 1 adds a packaging run to the current lot, 2 closes it.
    void kxButtonAnadirEnvasadoClick(int tag);
    void kxButton1Click();
    // " &Gráfico" (Ctrl+G): the control chart of the waste of the article's closed lots, after "Ver".
    void kxButtonGraficoClick();
    void EnvasadosdeLoteClick(int tag);
    // "Expediente del Lote" (Ctrl+E): everything about the current row's lot in one document.
    void ExpedienteLoteClick();
    // "Retirada de Lotes" (Ctrl+R): whom the current row's lot came from and went to, and where it lies.
    void RetiradaLotesClick();
    void kxBoton1Click();
    void Button1Click();
    void FormShow();

protected:
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void firstShow() override { FormShow(); }

private:
    void seleccionar();
    // The selection read again after a packaging or a closing, on the same lot and warehouse when it is
    // still listed: every row of the lot and the totals as the database holds them now.
    void refrescar();
    // " &Cerrar Lote" on a closed lot whose closing was left half-done: completes it after a question; false
    // when there is nothing to complete or the user says not now.
    bool completarCierre();
    // After the article edit is left: a code that loaded nothing is told, and the edit shows the article of
    // the list again.
    void articuloDesconocido();

    ComponentesCierreLotes& componentes_;
};
