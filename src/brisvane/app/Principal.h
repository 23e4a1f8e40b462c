#pragma once

#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxIBStoredProc.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

// The main data module: the program's main window, which holds no controls of
// its own, only the connection, the single transaction and the datasets that
// more than one dialog uses. Its show event runs the whole start-up, dispatch
// and shutdown.
class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit TFormPrincipal(QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    db::IBDatabase* IBDBRISVANE;
    db::IBTransaction* IBTBRISVANE;
    TkxIBQuery* qConsultaActualizacionBD;
    db::IBSQL* IBSQLActualizarBD;

    // Waste control (mode 1): the lot being entered, the article's photo and the shelf queries.
    // Created by CrearComponentesControlMermas (dialogs/ControlMermas).
    TkxIBDataSet* tLotes = nullptr;
    db::DataSource* dsLotes = nullptr;
    TkxIBQuery* qArticuloLogo = nullptr;
    db::DataSource* dsArticuloLogo = nullptr;
    TkxIBQuery* Query = nullptr;
    TkxIBQuery* qUpdate = nullptr;

    // Warehouse documents, their lines, lot lines and movements, and delivery-note lines.
    // Created with their posting rules by CrearComponentesPartesAlmacen (schema/PartesAlmacen).
    TkxIBDataSet* tPartesAlmacen = nullptr;
    TkxIBDataSet* tLineasPartesAlmacen = nullptr;
    db::DataSource* dsLineasPartesAlmacen = nullptr;
    TkxIBDataSet* tLotesLineaParteAlmacen = nullptr;
    db::DataSource* dsLotesLineaParteAlmacen = nullptr;
    TkxIBDataSet* tMovimientosAlmacen = nullptr;
    TkxIBStoredProc* sObtenerNumeroParteAlmacen = nullptr;
    TkxIBStoredProc* sDobleStock = nullptr;
    TkxIBDataSet* tLineasAlbaranVenta = nullptr;
    db::DataSource* dsLineasAlbaranVenta = nullptr;

    // Running totals of the lot-closing browser; KilosFabricados also takes parameter 7 at start.
    double KilosFabricados = 0;
    double KilosVendidos = 0;
    double PorcentajeMerma = 0;
    double KilosMerma = 0;
    double Stock = 0;

    // The program's arguments without its own path; set by the program entry.
    QStringList argumentos;

    // Start-up, dispatch and shutdown; returns the exit code.
    int FormShow();
    // Runs FormShow from the event loop and ends the program with its exit code. The
    // module carries no content of its own, so its window stays hidden and the dialog
    // of the mode is the only window the user sees.
    void Iniciar();

    // A named component of this module, on its connection and its single transaction.
    template <class T> T* Crear(const QString& nombre) {
        auto* c = new T(this);
        c->setObjectName(nombre);
        c->setDatabase(IBDBRISVANE);
        c->setTransaction(IBTBRISVANE);
        return c;
    }
    // A named data source of this module over ds.
    db::DataSource* CrearFuente(const QString& nombre, db::DataSet* ds);

    // Dialog launchers by mode; each dialog's unit registers its own.
    using Lanzador = std::function<void(TFormPrincipal&)>;
    static std::map<int, Lanzador>& Lanzadores();

    // Where start-up messages go: a message box when there is a screen, and always standard error.
    static std::function<void(const QString&)> mostrarMensaje;
    static std::function<void(const QString&)> mostrarError;

private:
    void conectar();
    void terminar();
    // Tells the error once and leaves the database without committing anything more.
    void terminarTrasError(std::exception_ptr error);
};

inline TFormPrincipal* FormPrincipal = nullptr;
