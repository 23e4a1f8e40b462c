#pragma once

#include "comun/ConexionModulo.h"
#include "kx/data/kxIBDataSet.h"
#include "kx/data/kxIBQuery.h"
#include "schema/PartesAlmacen.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// What the dialogs of the lot closing share (the browser, the packaging confirmation, the cost update and
// the series selection): the components, the rules over them and what the write-off document is made with.
// None of them includes another's header for it.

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

// What the series selection leaves for the write-off document: the series (0 = none chosen), its code, the
// reference, the notes and the document's date and time.
struct DatosParteMerma {
    int IdSerie = 0;
    QString CodigoSerie;
    QString Referencia;
    QString Notas;
    QDateTime FechaParte;
};
