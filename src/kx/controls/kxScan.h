#pragma once

#include "db/Params.h"
#include "kxLookupSql.h"
#include "ui/DialogBase.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TkxDBGrid;
class TkxIBQuery;
namespace db {
class DataSource;
class IBDatabase;
} // namespace db
namespace ui {
class RadioGroup;
}

// What the lookup hands to its search window when it opens it, in the order the lookup's properties are
// read.
struct TkxScanApertura {
    bool Compras = false;
    bool Articulos = false;
    bool Clientes = false;
    bool Repetidos = false;
    bool UsarEmpresa = false;
    bool UsarGrupoEmpresas = false;
    int GrupoEmpresas = 0;
    int TipoOrdenacion = 0;
    QStringList TextoSQL{};
    QStringList FormatoCampos{};
    QStringList OrigenFormatoCampos{};
    QString TextoScan{};
    QString CaptionVentana{};
    db::IBDatabase* DataBase = nullptr;
    db::Params Parametros{};
    bool VerGrande = false;
    bool Funcionamiento_Grande = false;
    bool ControlEnRejilla = false;
    bool ContarRegistros = false;
    bool UsarDatosAuxiliares = false;
    QString CodTarifa{};
    QString NombTarifa{};
    QString CodTarifaCli{};
    QString NombTarifaCli{};
    QString CodAlmacen{};
    QString NombAlmacen{};
    int Caract_Ignorar_Codigo = 0;
};

using TOnF6BotonEventoScan = std::function<void(QObject* Sender, const QString& Codigo)>;

// The modal search window of the lookup edit. It runs the lookup's own statement filtered by the text the
// user types (large window), or loads every row and only positions on the text (small window), shows the
// rows with the lookup's columns and titles, searches by code, name or "scan" (contains), re-sorts by any
// column, and leaves the chosen row current in kxQueryScan when it closes with OK. Nothing survives the
// window: every opening starts from the lookup's properties.
class TkxScan : public QDialog {
    Q_OBJECT
public:
    explicit TkxScan(QWidget* parent = nullptr);
    ~TkxScan() override;

    void Inicializar(const TkxScanApertura& a);
    // Builds the statements and loads the grid.
    void MostrarDatos();
    // The window's width in pixels for Long characters of columns.
    static int AnchoVentana(int Long, bool TarifaVisible);

    TOnF6BotonEventoScan FOnF6Click;

    // Read by the lookup and by whoever drives the window.
    int TipoOrdenacionActual() const { return FTipoOrdenacion; }
    const QString& TextoScan() const { return FTextoScan; }
    const QString& CampoScanCodigo() const { return FScanCampoCodigo; }
    const QString& CampoScanNombre() const { return FScanCampoNombre; }
    const QString& CampoOrdenacion() const { return FCampoOrdenacion; }
    const QString& Tabla() const { return FTabla; }
    bool AutoScanActivo() const { return AutoScan; }

    // Kept unused by this module, for the forms that read them.
    QVariant ValorResultado;
    int TipoOrdenacion = 0;
    QStringList CamposResultados, CamposFiltro, ValorCamposFiltro;

    // ---- the window's parts
    QFrame* PanelSuperior;
    QLabel* LabelCadena;
    QLineEdit* wwIncrementalSearchScan;
    QCheckBox* CheckBoxDescatalogados;
    QCheckBox* chkDesactivarAutoscan;
    QToolButton* SBF2;
    QToolButton* SBF4;
    QToolButton* SBF5;
    QLabel* LabelF2;
    QLabel* LabelF4;
    QLabel* LabelF5;
    ui::RadioGroup* RGTarifaVentas;
    QFrame* BevelOtrasBusquedas;
    QLabel* LabelOtrasBusquedas;
    QComboBox* ComboBoxOtrasBusquedas;
    QLabel* LabelAlmacenStock;
    TkxDBGrid* kxDBGridScan;
    db::DataSource* dsqScan;
    TkxIBQuery* kxQueryScan;
    TkxIBQuery* kxQueryScanCount;
    QLabel* StaticTextNumeroRegistros;
    QPushButton* BotonF6;
    QLabel* LabelComodin;
    QPushButton* BitBtnAceptar;
    QPushButton* BitBtnCancelar;
    QMenu* PopupMenuScan;
    QAction* OrdenarelCampoAscendente;
    QAction* OrdenarelCampoDescendente;

    // The handlers of the window's controls, public so that a form can work them as the user would.
    void CambiarOrdenacion(int Tipo);
    void ComboBoxOtrasBusquedasChange(int Indice);
    void kxDBGridScanTitleButtonClick(const QString& Campo);
    void Reordenar(bool Descendente);
    void RGTarifaVentasClick();
    void chkDesactivarAutoscanClick();
    void LanzarF6();

protected:
    void showEvent(QShowEvent* e) override;
    // The window's keys, wherever the focus is inside it; true when the key was the window's.
    bool teclaDeLaVentana(QKeyEvent* k);

private:
    void AjustarVentana();
    void PonerTextoBusqueda(const QString& texto);
    void FormShow();
    void CentrarEnPantalla();
    std::unique_ptr<ui::KeyPreview> teclas_;
    void ConstruirSQL();
    void FormatearCampos();
    void MostrarError(const QString& Texto, const QString& Detalles = {});
    void wwIncrementalSearchScanChange(const QString& Texto);
    void Posicionar(const QString& Texto);
    void AsignarParametros(db::Params& destino) const;
    static QString CampoDeLinea(const QString& linea);

    QString FTextoSQL, FCampoScan;
    QString OrderBy, GroupBy;
    QStringList FFormatoCamposOriginal, FFormatoCamposQuery, FOrigenFormatoCamposQuery;
    bool Usar_OrigenFormatoCampos = false;
    db::Params FParametrosQuery;
    QString FTabla, FAbreviaturaTabla;
    QString FScanCampoCodigo, FScanCampoNombre, FCampoOrdenacion;
    int FTipoOrdenacion = 0;
    QString FTextoScan;
    QString Auxtecleado;
    QString FCaract_Ignorar_Codigo;
    int FNumero_Caract_Ignorar_Codigo = 0;
    int FGrupoEmpresas = 0;
    bool FUsarEmpresa = false, FUsarGrupoEmpresas = false, FRepetidos = false, FCompras = false,
         FArticulos = false, FClientes = false;
    bool FVerGrande = true, FFunciona_como_Grande = false, FContarRegistros = true,
         FUsarDatosAuxiliares = false;
    QString FCodTarifa, FCodTarifaCli;
    QString FCaptionVentana;
    int Long = 0;
    bool FCargandoSN = false;
    bool AutoScan = false;
    QString FieldName, OrdenarPorCampo;
    QString FCampoBusqueda; // field the search box positions on
    kxlookup::Patron FPatron;
    bool FMostrado = false;
    bool FCambiandoTexto = false;
};
