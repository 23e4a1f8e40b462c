#pragma once

#include "db/DataSource.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBStoredProc.h"
#include "db/IBTransaction.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "kx/data/kxIBStoredProc.h"
#include "schema/PartesAlmacen.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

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

    // The warehouse documents serve several modes and are always there. Each mode's own components are made
    // by its launcher (app/Modos), which leaves them here: their datasets belong to this module and close
    // with the connection at the end of the run, when their handlers may still read them.
    ComponentesPartesAlmacen PartesAlmacen;
    std::shared_ptr<void> ComponentesDelModo;

    // What a subsystem needs to make its components here.
    ConexionModulo Conexion() { return ConexionModulo{this, IBDBRISVANE, IBTBRISVANE}; }

    // The program's arguments without its own path; set by the program entry.
    QStringList argumentos;

    // Start-up, dispatch and shutdown; returns the exit code.
    int FormShow();
    // Runs FormShow from the event loop and ends the program with its exit code. The
    // module carries no content of its own, so its window stays hidden and the dialog
    // of the mode is the only window the user sees.
    void Iniciar();

private:
    void conectar();
    void comprobarParametros();
    void terminar();
    // Tells the error once and leaves the database without committing anything more.
    void terminarTrasError(std::exception_ptr error);
};
