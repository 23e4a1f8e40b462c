#pragma once

#include "LectorDatos.h"
#include "report/Pagina.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;
struct ConexionModulo;
namespace db {
class IBDatabase;
}

// Everything the database knows of one lot, for audits and recalls: where it came from, what happened to it
// and where every kilo went. The same figures make the document and the tests read them.
struct ExpedienteLote {
    struct Almacen {
        QString codigo, nombre, estanteria;
        double stock1 = 0, stock2 = 0;
        bool disponible = true;
    };
    struct Envasado {
        QDateTime fecha;
        double perchas = 0, kilosPesados = 0, porcentajeMerma = 0, kilosMerma = 0;
        QString secadero;
    };
    struct Cierre {
        QDateTime fecha;
        QString usuario;
        double kilosMerma = 0, porcentajeMerma = 0;
    };
    using OrdenProduccion = informes::OrdenProduccion;
    // A document line that took the lot, or brought it into a warehouse.
    struct Movimiento {
        bool albaran = false; // a delivery-note line; otherwise a warehouse-document line
        QString tipo;         // the warehouse document's type (E, EF, ET, S, SC, ST); "V" for a delivery note
        QString nombreTipo;   // as the suite names the type; "Venta" or "Devolución" on delivery notes
        int signo = -1;       // +1 into the warehouse, -1 out of it
        QString serie;
        std::optional<int> numero; // none on a database whose delivery notes keep no number
        QDateTime fecha;
        QString almacen;                     // code
        QString articulo;                    // code of the line's article
        double cantidad1 = 0, cantidad2 = 0; // the lot's share of the line, as stored
        QString tercero;                     // the customer, else the document's reference
        bool bajaMerma = false;              // the write-off of the lot's final waste
        bool devolucion = false;             // a delivery-note line that took the lot back
        // A line of another article made from the lot (sliced ham in sachets, boxes of sausages): what the
        // line itself moved, in that article's units, beside the lot's share above.
        bool derivado = false, dobleStockLinea = false;
        double cantidadLinea1 = 0, cantidadLinea2 = 0;
    };
    // Figures in the article's main unit (the second one, kilos, for an article with two stock units). What
    // was manufactured is the lot's kilos manufactured for such an article, else what its manufacture
    // entries brought into the warehouses.
    struct Balance {
        double fabricado = 0, vendido = 0, devuelto = 0, bajas = 0, otrasSalidas = 0, traspasos = 0,
               otrasEntradas = 0, stock = 0;
        // fabricado - (vendido - devuelto + bajas + otrasSalidas + traspasos - otrasEntradas) - stock,
        // rounded to the run's decimals.
        double diferencia = 0;
    };

    bool encontrado = false;
    // Identity
    QString empresa;
    QByteArray logotipo;
    int idArticulo = 0;
    QString codigoArticulo, nombreArticulo;
    bool dobleStock = false;
    QString unidad1, unidad2;
    QString numeroLote;
    std::optional<int> loteInterno; // when the company uses internal lot numbers
    QDateTime fechaFabricacion, fechaCaducidad;
    bool disponible = true; // false: held back
    QString observaciones;  // the lot's own note, open or closed
    std::vector<Almacen> almacenes;
    // Manufacture and waste control
    double kilosFabricados = 0, perchasFabricadas = 0, porcentajeMermaEnvasado = 0, kilosMermaEnvasado = 0;
    QString usuarioCreacion;
    std::vector<Envasado> envasados;
    std::optional<Cierre> cierre; // none while the lot is open
    // Cost
    std::optional<double> precioCosteLote, precioMedioAnterior;
    double precioMedioArticulo = 0;
    std::vector<OrdenProduccion> ordenes;
    std::vector<Movimiento> movimientos;
    Balance balance;
    // What the database could not show, one sentence each, with what is shown instead: a suite database may
    // lack tables and columns the module does not own (users, customers, the movement types, some columns
    // of the orders and delivery notes).
    std::vector<QString> avisos;
};

// Reads the lot's dossier through its own read-only transaction on the connection: nothing is written, and
// nothing pending in the run's transaction is committed. One statement per part, every lookup by lot a bound
// parameter, built for what the database holds (CatalogoBD): a missing lookup table shows the id, a missing
// optional column reads as empty, and each is told in avisos. A lot that does not exist gives encontrado
// false.
ExpedienteLote LeerExpedienteLote(db::IBDatabase& bd, int idLote, int idEmpresa);

// The statements the dossier reads on a complete suite database, one per part (the lot, its warehouses, its
// packagings, its production orders, its movements); :LOTE and :EMPRESA are their parameters. For whoever
// measures them.
const std::vector<QStringList>& SentenciasExpediente();

// The dossier as a document: A4, in Spanish, its sections in order, each empty one saying so.
report::Documento DocumentoExpediente(const ExpedienteLote& e, const QDateTime& momento);

// "Expediente del Lote" for the lot: read, laid out and shown in the listings' preview (saving, sending and
// the unattended export as for the listings). Returns when the preview has closed.
void MostrarExpedienteLote(const ConexionModulo& modulo, int idLote, QWidget* parent = nullptr);
