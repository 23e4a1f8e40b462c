#pragma once
#include "db/DataSource.h"
#include "db/Params.h"
#include "kxFoco.h"

#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <memory>

class QLabel;
class QToolButton;
class TkxIBQuery;
class TkxRxMemoryData;
namespace db {
class IBDatabase;
class DataSet;
} // namespace db

enum class TOpciones {
    Filtrar_por_Grupo_de_Empresas,
    Filtrar_por_Empresa,
    Incluir_Valores_Repetidos,
    Es_Compras,
    Es_Tabla_Articulos,
    Es_Tabla_Clientes,
    Usar_Datos_Auxiliares,
};

// A set of search options.
class TConjuntoOpciones {
public:
    TConjuntoOpciones() = default;
    TConjuntoOpciones(std::initializer_list<TOpciones> l) {
        for (TOpciones o : l)
            incluir(o);
    }
    bool contiene(TOpciones o) const { return bits_ & bit(o); }
    void incluir(TOpciones o) { bits_ |= bit(o); }
    void excluir(TOpciones o) { bits_ &= ~bit(o); }
    bool vacio() const { return bits_ == 0; }
    bool operator==(const TConjuntoOpciones&) const = default;

private:
    static unsigned bit(TOpciones o) { return 1u << unsigned(o); }
    unsigned bits_ = 0;
};

// Texts the search window shows when the lookup asks for auxiliary data (tariffs and warehouse).
class TDatosAuxiliares {
public:
    const QString& CodigoTarifaVentas() const { return FCodigoTarifaVentas; }
    void setCodigoTarifaVentas(const QString& v) { asignar(FCodigoTarifaVentas, v); }
    const QString& NombreTarifaVentas() const { return FNombreTarifaVentas; }
    void setNombreTarifaVentas(const QString& v) { asignar(FNombreTarifaVentas, v); }
    const QString& CodigoTarifaCliente() const { return FCodigoTarifaCliente; }
    void setCodigoTarifaCliente(const QString& v) { asignar(FCodigoTarifaCliente, v); }
    const QString& NombreTarifaCliente() const { return FNombreTarifaCliente; }
    void setNombreTarifaCliente(const QString& v) { asignar(FNombreTarifaCliente, v); }
    const QString& CodigoAlmacen() const { return FCodigoAlmacen; }
    void setCodigoAlmacen(const QString& v) { asignar(FCodigoAlmacen, v); }
    const QString& NombreAlmacen() const { return FNombreAlmacen; }
    void setNombreAlmacen(const QString& v) { asignar(FNombreAlmacen, v); }

private:
    static void asignar(QString& campo, const QString& v) {
        if (campo != v) campo = v;
    }
    QString FCodigoTarifaVentas, FNombreTarifaVentas, FCodigoTarifaCliente, FNombreTarifaCliente,
        FCodigoAlmacen, FNombreAlmacen;
};

enum class TSide { sbLeft, sbRight };

// The edit with which a dialog picks a record of a master table by its code. The user types a code and
// leaves, or opens the search window (F2 code, F4 name, F5 scan, or the button inside the edit). Either way
// the whole record ends up in DataSetResultado while OnConfirmarCambios runs. Every error is shown here
// and never reaches the caller.
class TkxDBEditLookup : public QLineEdit {
    Q_OBJECT
public:
    explicit TkxDBEditLookup(QWidget* parent = nullptr);
    ~TkxDBEditLookup() override;

    // ---- statement and search
    QStringList SQL() const;
    void setSQL(const QStringList& lineas);
    db::Params& ParametrosSQL() { return FParametrosSQL; }
    void setParametrosSQL(const db::Params& p);
    // The caller's parameter of that name; nullptr (after a message) when there is none.
    db::Param* ParamByName(const QString& Valor);
    db::IBDatabase* DataBase() const { return FDataBase; }
    void setDataBase(db::IBDatabase* d) { FDataBase = d; }
    TConjuntoOpciones OpcionesBusqueda() const { return FOpciones; }
    void setOpcionesBusqueda(TConjuntoOpciones o);
    int ValorGrupoEmpresas = 0;
    const QStringList& FormatoCampos() const { return FFormatoCampos; }
    void setFormatoCampos(const QStringList& l);
    const QStringList& OrigenFormatoCampos() const { return FOrigenFormatoCampos; }
    void setOrigenFormatoCampos(const QStringList& l);
    int Caracteres_Ignorar_Busqueda_F2() const { return FCaracteresIgnorar; }
    void setCaracteres_Ignorar_Busqueda_F2(int n) {
        if (n != FCaracteresIgnorar) FCaracteresIgnorar = n;
    }
    QString Caption_Ventana;
    bool Ventana_Scan_Grande = true;
    bool Funcionamiento_Grande = false;
    bool Control_En_Rejilla = false;
    bool Contar_Registros_Seleccion = true;
    bool AutoScan = false;
    TDatosAuxiliares Datos_Auxiliares;
    bool SuperBusqueda_Articulos = false;
    bool Es_FichaArticulo = false;

    // ---- binding
    db::DataSource* DataSource() const { return FDataLink.dataSource(); }
    void setDataSource(db::DataSource* s);
    QString DataField() const { return FDataLink.fieldName; }
    void setDataField(const QString& f);
    db::Field* Field() const { return FDataLink.field(); }

    // ---- the loaded record
    TkxRxMemoryData* DataSetResultado() const { return FDataSetResultado.get(); }
    bool DataSetCargado() const { return FDataSetCargado; }
    TkxIBQuery* QueryPropia() const { return FQuery.get(); }

    // ---- labels
    bool Etiqueta() const { return FEtiquetas.etiqueta(); }
    void setEtiqueta(bool v) { FEtiquetas.setEtiqueta(v); }
    QLabel* Etiqueta1() const { return FEtiquetas.etiqueta1(); }
    void setEtiqueta1(QLabel* l) { FEtiquetas.setEtiqueta1(l, this); }
    QLabel* Etiqueta2() const { return FEtiquetas.etiqueta2(); }
    void setEtiqueta2(QLabel* l) { FEtiquetas.setEtiqueta2(l, this); }

    // ---- the button
    QToolButton* Boton() const { return FBoton; }
    QString TextButton() const;
    void setTextButton(const QString& t);
    int WidthButton() const { return FWidthButton; }
    void setWidthButton(int w);
    QPixmap ImageButton() const { return FImagen; }
    void setImageButton(const QPixmap& p);
    bool FlatButton() const;
    void setFlatButton(bool v);
    bool TransparentButton() const { return FTransparente; }
    void setTransparentButton(bool v);
    bool VisibleButton() const { return FVisibleButton; }
    void setVisibleButton(bool v);
    QFont FontButton() const;
    void setFontButton(const QFont& f);
    TSide Side() const { return FSide; }
    void setSide(TSide s);

    // ---- events
    std::function<void(TkxDBEditLookup* Sender)> OnConfirmarCambios;
    std::function<void(QObject* Sender)> OnButtonClick;
    std::function<void(QObject* Sender, const QString& Codigo)> OnBotonF6Click;
    TkxKeyHandler OnKeyDown;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;

    // ---- operations
    void CargarDataSetResultadoSinVentana(const QString& TextoBusqueda, bool Ejecutar_ConfirmarCambios,
                                          bool Primero, bool Ultimo);
    // Copies the current row of Origen into DataSetResultado and shows its code.
    void CargarResultado(db::DataSet& Origen);
    void ConfirmarValor();
    // Opens the search window: 0 by code, 1 by name, 2 scan.
    void AbrirScan(int TipoBusqueda);
    void PasoAutoScan();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void DoEnter();
    void DoExit();
    void ColocarBoton();
    void BotonClick();
    void CambiarGlifo();
    bool ConexionLista() const;
    void DataChange();
    void UpdateData();
    bool Vinculado() const { return FDataLink.dataSource() && !FDataLink.fieldName.isEmpty(); }

    std::unique_ptr<TkxIBQuery> FQuery;
    std::unique_ptr<TkxRxMemoryData> FDataSetResultado;
    QToolButton* FBoton = nullptr;
    db::FieldDataLink FDataLink;
    db::Params FParametrosSQL;
    QStringList FFormatoCampos;
    QStringList FOrigenFormatoCampos;
    db::IBDatabase* FDataBase = nullptr;
    TConjuntoOpciones FOpciones;
    int FCaracteresIgnorar = 0;
    QPixmap FImagen;
    int FWidthButton = 16;
    bool FVisibleButton = true;
    bool FTransparente = false;
    TSide FSide = TSide::sbRight;
    TkxEtiquetas FEtiquetas;

    bool FDataSetCargado = false;
    int Contador_AutoScan = 0;
    bool FParcial = false; // the locate options gain the partial key during a completion step
    bool FDentro = false;  // between DoEnter and DoExit
};
