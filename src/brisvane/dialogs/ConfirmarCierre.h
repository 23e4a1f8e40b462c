#pragma once

#include "ComponentesCierreLotes.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class TkxBoton;
class TkxButton;
class TkxDBDateTimePicker;
class TkxDBEdit;
class TkxDBGrid;
class TUPClickSplitter;
namespace ui {
class GroupBox;
}

// Opens the packaging confirmation on the browser's current lot: tag 1 adds a packaging run, tag 2 closes the
// lot; a closed lot is only shown.
void AbrirConfirmarCierre(ComponentesCierreLotes& componentes, int tag, QWidget* parent);

// One packaging run of a lot, its closing, or a look at a closed lot, with the lot's packaging history below.
class TFormConfirmarCierre : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormConfirmarCierre(ComponentesCierreLotes& componentes, QWidget* parent = nullptr);
    ~TFormConfirmarCierre() override;

    // Prepares the dialog for the current row: the lot's texts and the variant of tag (see
    // AbrirConfirmarCierre).
    void Preparar(int tag);
    bool SoloConsulta() const { return soloConsulta_; }

    void reject() override;

protected:
    void formKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void firstShow() override { FormShow(); }

private:
    // The packaging run being typed and the lot's history, before the controls bound to them.
    void crearDatos();
    // The window: the lot's title, its closing, one packaging run, the foot and the history, then the layout.
    void crearVentana();
    void crearPanelTitulo();
    void crearGrupoCierre();
    void crearPanelMermaCierre(db::DataSource* lote);
    void crearGrupoEnvasado();
    void crearPie();
    void crearHistorico();
    void disponer();

    void FormShow();
    void FormClose();
    void kxButtonConfirmarClick();
    void kxButtonConfirmarLoteClick();
    void kxButtonCancelarClick();
    void kxDBEdit3Enter();
    void kxDBEdit4Enter();
    void kxDBGridHistoricoKeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void kxDBGridHistoricoUpdateFooter();
    void kxBoton1Click();

    void abrirHistorico();
    // Whether the run being confirmed may be stored: packaged kilos beyond the kilos made only after a
    // question.
    bool envasadoPlausible();
    // Shows the lot as closed: nothing but the history can be worked.
    void mostrarCerrado();
    // The lot row as the database holds it now, keeping what the user typed into an edit in progress.
    void releerLote();

    ComponentesCierreLotes& componentes_;
    bool soloConsulta_ = false;
    bool cerrado_ = false;

    TkxIBDataSet* tLotesEnvasados;
    db::DataSource* dsLotesEnvasados;
    TkxIBQuery* qLotesEnvasados;
    db::DataSource* dsqLotesEnvasados;

    QFrame* PanelTitulo;
    TkxDBEdit* kxDBEditArticulos;
    TkxDBEdit* kxDBEditLote;
    TkxDBEdit* kxDBEditPerchasFabricadas;
    TkxDBDateTimePicker* kxDBDateTimePickeFechaCreacion;
    TkxDBEdit* kxDBEditUsuarioCierre;
    QPlainTextEdit* MemoObservaciones;

    ui::GroupBox* GroupBoxCierre;
    QLabel* LabelFechaCierre;
    TkxDBDateTimePicker* kxDBDateTimePickerFechaCierre;
    TkxDBEdit* kxDBEditKilosFabricados;
    QLabel* LabelKilosVendidos;
    TkxDBEdit* kxDBEditKilosVendidos;
    TkxDBEdit* kxDBEditMermaEnvasado;
    TkxDBEdit* kxDBEditPorMerma;
    QFrame* PanelMermaCierre;
    TkxDBEdit* kxDBEditKilosMerma;
    TkxDBEdit* kxDBEdit2;
    TkxButton* kxButtonConfirmarLote;

    ui::GroupBox* GroupBoxEnvasado;
    QLabel* LabelFechaEnvasado;
    TkxDBDateTimePicker* kxDBDateTimePickerFechaEnvasado;
    TkxDBEdit* kxDBEditPerchas;
    TkxDBEdit* kxDBEdit1;
    TkxDBEdit* kxDBEdit3;
    TkxDBEdit* kxDBEdit4;
    TkxDBEdit* kxDBEdit5;
    TkxButton* kxButtonConfirmar;

    QLabel* LabelHelp;
    TkxButton* kxButtonCancelar;
    TkxBoton* kxBoton1;
    TUPClickSplitter* Splitter;
    TkxDBGrid* kxDBGridHistorico;
};
