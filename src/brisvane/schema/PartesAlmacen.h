#pragma once

#include <QString>

class TFormPrincipal;
namespace db {
class DataSet;
class Field;
} // namespace db

// Creates the warehouse-document datasets of the main module with their posting rules.
void CrearComponentesPartesAlmacen(TFormPrincipal& principal);

// True when the company works with two stock units and the article keeps its stock in
// the second one; false otherwise and when the question cannot be asked.
bool DobleStock(TFormPrincipal& principal, int Empresa, int Articulo);

// The message shown when an outgoing line asks for more than the warehouse has.
QString TextoStockInsuficiente(double stockActual, double stockAsignado, double disponible);

// The main module's event handlers of the warehouse documents; CrearComponentesPartesAlmacen
// binds them, and they are public so that a dialog can run one of them on purpose.
void tPartesAlmacenNewRecord(TFormPrincipal& principal);
void tPartesAlmacenSERIEDOCUMENTOChange(TFormPrincipal& principal);
void tPartesAlmacenAfterOpen(TFormPrincipal& principal);
void tLineasPartesAlmacenBeforeOpen(TFormPrincipal& principal);
void tLineasPartesAlmacenAfterOpen(TFormPrincipal& principal);
void tLineasPartesAlmacenNewRecord(TFormPrincipal& principal);
void tLineasPartesAlmacenCalcFields(TFormPrincipal& principal);
void tLineasPartesAlmacenUNIDADESChange(TFormPrincipal& principal);
void tLineasPartesAlmacenARTICULOChange(TFormPrincipal& principal);
void tLineasPartesAlmacenBeforePost(TFormPrincipal& principal);
void tLineasPartesAlmacenAfterDelete(TFormPrincipal& principal);
void tLotesLineaParteAlmacenNewRecord(TFormPrincipal& principal);
void tLotesLineaParteAlmacenBeforePost(TFormPrincipal& principal);
