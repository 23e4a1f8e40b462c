#pragma once

#include "ComponentesCierreLotes.h"
#include "costes/CostesLotes.h"
#include "kx/data/kxRxMemoryData.h"
#include "ui/DialogBase.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TGraficoControl;
class TkxBoton;
class TkxButton;
class TkxDBEdit;
class TkxDBGrid;
namespace ui {
class RadioGroup;
class SpinEdit;
} // namespace ui

// The new average cost of a manufactured article from its last closed lots, and its confirmation: the
// article's and the lot's costs, the write-off of the lot's waste, and the costs of the sale products made
// from the article.
class TFormActualizarCostos : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormActualizarCostos(ComponentesCierreLotes& componentes, QWidget* parent = nullptr);
    ~TFormActualizarCostos() override;

    // Handed over by the caller.
    int IdArticulo = 0;
    int IdLote = 0;
    // What the confirmation still has to do: the costs (and the sale products that follow them) and the
    // waste's write-off. Both for a lot just closed; one of them when a closing left half-done is completed.
    bool CompletarCoste = true;
    bool CompletarBaja = true;
    QDateTime FechaFabricacion;
    QDateTime FechaCierre;

    // Working values of the last load (see CargarValoresCalculo).
    double KEnvasados = 0;
    double PmcArtAnterior = 0;
    double PmcArt = 0;
    double PmcEnvase = 0;
    double UnidadesEnvase = 0;
    int DobleStockMatPrima = 0;
    double K_Envasados = 0;
    double K_Fabricados = 0;
    double K_Merma = 0;
    double P_Merma = 0;
    double P_MermaCierre = 0;
    double PMC_Articulo = 0;
    double Precio_Coste_Lote = 0;
    double Pmc_Envase = 0;
    double Precio_Coste_Lote_Y_Envase = 0;
    double PMC_Articulo_Antes = 0;
    bool NoCalcular = false;

    // The series selection's results (IdSerie, CodigoSerie, Referencia, Notas, FechaParte).
    DatosParteMerma Parte;

    // One attempt at the write-off document; true when it was stored.
    bool GenerarParteMerma(int articulo, double kilosMerma, double kilosFabricados);
    // The closed lot (IdLote) as the load reads it: from the list, or on its own when the list left it out.
    std::optional<costes::LoteListado> LoteCerrado() const;
    // The waste of the closed lot valued at its own cost per kilo (plus packaging when the cost takes it).
    costes::Valoracion Valoracion() const;
    // Its text: "Cierre Merma Valorada en: PMC [ (coste / kilos) + envase = precio ]".
    QString TextoValoracion() const;

    // Salir, Esc and the close box before the confirmation ask first.
    void reject() override;

    ComponentesCierreLotes& Componentes() const { return componentes_; }

protected:
    void firstShow() override { FormShow(); }

private:
    // The two lists (the lots loaded, the sale products offered), before the grids bound to them.
    void crearDatos();
    // The window: the load's selection, the tabs, the new cost and the foot, then the layout.
    void crearVentana();
    void crearSeleccion();
    TkxDBGrid* crearRejilla(const QString& nombre, QWidget* padre);
    void crearPestanas();
    void crearCostes();
    void crearPie();
    void disponer();

    void FormShow();
    // Loads the listed lots and works out every value from scratch.
    void CargarValoresCalculo();
    void RxSpinEditUltimosChange();
    void AplicarCosteEnvaseClick();
    void kxDBGridUltimosUpdateFooter();
    void kxBotonAyudaDireccionClick();
    // The confirmation: costs, write-off document, sale products.
    void kxButtonConfirmarLoteClick();

    // The steps of the write-off document. The series chosen (false, told, when none was); the header (no
    // value when the series gave no number; then nothing is stored); its line, the line's lot, and the
    // valuation added to the line's stock movement.
    struct ParteEscrito {
        QVariant id;
        QString numero; // series/number, as the user reads it
    };
    bool serieElegida();
    std::optional<ParteEscrito> escribirCabecera(TkxIBDataSet& cabecera, int almacen,
                                                 const QString& valoracion);
    QVariant escribirLinea(TkxIBDataSet& lineas, const QVariant& idParte, int articulo, bool doble,
                           double kilosMerma, double precio);
    void escribirLoteLinea(TkxIBDataSet& lotes, const QVariant& idLinea, bool doble, double kilosMerma);
    void anotarMovimiento(TkxIBDataSet& lineas, TkxIBDataSet& movimientos, const QVariant& idParte,
                          const QString& valoracion);
    // Takes out what a failed attempt wrote of the document (abiertos: the datasets left editing); when
    // the delete fails too, the document is named in parteAMedias_.
    void borrarParteAMedias(const QVariant& idParte, const QString& numeroParte,
                            std::initializer_list<db::DataSet*> abiertos);

    TkxDBGrid* gridActivo() const;
    // Whether the list is the history: its tab, or the chart's after the history was loaded.
    bool enHistorial() const;
    // The new cost and the packaging's as the list gives them.
    void mostrarCostes();
    // The chart of the list just loaded, and the lots it finds outside its limits.
    void mostrarGrafico();
    // The steps of the confirmation: the article's and the lot's costs; the write-off (false, told, when
    // it could not be made); the sale products' costs offered for update.
    void confirmarCostes(bool conEnvase);
    bool darDeBajaMerma();
    void ofrecerProductosVenta();

    // The lots of the last load as read, and what they give.
    std::vector<costes::LoteListado> listados_;
    costes::Calculo calculo_;
    // Which list the last load filled (the chart's tab keeps it), and its lots outside the chart's limits.
    bool listaHistorial_ = false, porFabricacion_ = false;
    QSet<int> lotesFuera_;

    ComponentesCierreLotes& componentes_;
    // Why the last attempt at the write-off document stored nothing, when it was not for want of a series.
    std::optional<QString> parteRechazado_;
    // The series and number of a write-off document that failed half-way and could not be taken out again.
    QString parteAMedias_;
    bool confirmado_ = false;

    TkxRxMemoryData* RxUltimosLotes;
    db::DataSource* dsRxUltimosLotes;
    TkxRxMemoryData* RxProductosVenta;
    db::DataSource* dsRxProductosVenta;

    QLabel* fcLabelTitulo;
    QLabel* labelCalcular_;
    ui::SpinEdit* RxSpinEditUltimos;
    QLabel* labelLotes_;
    TkxDBEdit* EditUltimos;
    QPushButton* ButtonNuevosValores;
    ui::RadioGroup* RadioGroupTipoSeleccion;
    QTabWidget* PageControl1;
    QWidget* TabSheetUltimosXX;
    QWidget* TabSheetHistorial;
    TkxDBGrid* kxDBGridUltimos;
    TkxDBGrid* kxDBGridHistorico;
    // The cost per packaged kilo of each listed lot as a control chart; a lot outside its limits is marked in
    // both lists.
    QWidget* TabSheetGrafico;
    TGraficoControl* GraficoCostes;
    QLabel* Label3;
    QLabel* LabelNuevoPMC;
    TkxDBEdit* NuevoPMC;
    TkxDBEdit* EnvaseAsociado;
    QCheckBox* AplicarCosteEnvase;
    TkxBoton* kxBotonAyudaDireccion;
    QLabel* labelAyuda_;
    TkxButton* kxButtonConfirmarLote;
    TkxButton* kxButtonCancelar;
};

// The fields of the sale products' list (code, name, previous, packaging and new cost, article, weight).
void DefinirProductosVenta(TkxRxMemoryData& lista);

// Opens the cost update of a lot just closed, captioned with titulo; with coste or baja false, only what a
// closing left half-done still misses is done.
void AbrirActualizarCostos(ComponentesCierreLotes& componentes, int idArticulo, int idLote,
                           const QDateTime& fechaCierre, const QDateTime& fechaFabricacion,
                           const QString& titulo, bool coste = true, bool baja = true);
