#pragma once

#include "ComponentesCierreLotes.h"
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

// The mode-2 launcher: the browser of the article given on the command line, on its pending lots.
void MostrarCierreLotes(ComponentesCierreLotes& componentes);

// The lots of one manufactured article with their progress (kilos sold or packaged, stock, waste), from
// which the user adds packaging runs, closes lots and prints the listings.
class TFormCierreLotes : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormCierreLotes(ComponentesCierreLotes& componentes, QWidget* parent = nullptr);
    ComponentesCierreLotes& Componentes() const { return componentes_; }
    // The launcher's start: the article's pending lots, with its code and name in the header.
    void EmpezarEnArticulo(int idArticulo);

protected:
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void firstShow() override { FormShow(); }

private:
    int IdArticulo = 0;
    int ParDobleStock = 0;
    // The code of the article whose lots the list shows (empty before any is loaded).
    QString CodigoArticulo;

    // The window: the article, the selection, the list, the buttons and the print menu, then the layout.
    void crearVentana();
    void crearArticulo();
    void crearSeleccion();
    void crearRejilla();
    void crearBotones();
    void crearMenuImpresion();
    void disponer();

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
};
