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

// The recall of one or more suspect lots: one step back (what made them) and one step forward (whom they
// went to, and what is still in the warehouses to withdraw). Kilos are the article's main unit: the second
// one for an article kept in pieces and kilos, the first one otherwise.
struct RetiradaLotes {
    using Orden = informes::OrdenProduccion;
    struct Lote {
        int id = 0;
        QString numero, codigoArticulo, nombreArticulo;
        bool dobleStock = false;
        QDateTime fechaFabricacion, fechaCaducidad;
        bool disponible = true; // false: held back
        QString observaciones;
        std::vector<Orden> ordenes;
        // What the lot adds to the summary.
        double fabricado = 0, entregado = 0, devuelto = 0, bajas = 0, stock = 0;
    };
    // A delivery-note line that took kilos of a lot: of the lot's own article or of one made from it.
    struct Entrega {
        QString serie;
        std::optional<int> numero;
        QDateTime fecha;
        QString lote, articulo;
        bool derivado = false;        // an article other than the lot's
        bool dobleStockLinea = false; // the line's article keeps two units
        double cantidadLinea1 = 0, cantidadLinea2 = 0;
        double kilos = 0; // the lot's kilos in the line; negative for a return
    };
    struct Cliente {
        int id = 0;
        QString codigo, nombre, cif, direccion, poblacion, telefono, email;
        std::vector<Entrega> entregas;
        double entregado = 0, devuelto = 0;
        int albaranes = 0;
    };
    struct Existencia {
        QString almacen, nombreAlmacen, lote, estanteria;
        double stock1 = 0, stock2 = 0;
        bool disponible = true;
    };
    // A warehouse-document line that took the lot or brought it in.
    struct Movimiento {
        QString tipo, nombreTipo; // the document type's code and name
        int signo = -1;           // +1 into the warehouse, -1 out of it
        QString serie;
        std::optional<int> numero;
        QDateTime fecha;
        QString almacen, almacenDestino, lote, articulo, referencia;
        double cantidad1 = 0, cantidad2 = 0;
        double kilos = 0;
        bool bajaMerma = false; // the write-off of a closing's final waste
    };
    struct StockAlmacen {
        QString almacen;
        double kilos = 0;
    };

    QString empresa;
    QByteArray logotipo;
    QString unidad1, unidad2;
    std::vector<Lote> lotes;             // by number; the ids that are no lot are left out
    std::vector<Cliente> clientes;       // by code (by id without the customers' table)
    std::vector<Existencia> existencias; // by warehouse, then lot
    std::vector<Movimiento> movimientos; // by date
    // Summary
    double fabricado = 0, entregado = 0, devuelto = 0, bajas = 0, stock = 0;
    std::vector<StockAlmacen> stockAlmacenes;
    int numeroClientes = 0, numeroAlbaranes = 0;
    QDateTime generado;
    qint64 milisegundos = 0; // what reading it took
    // What this database could not show, one sentence each.
    std::vector<QString> avisos;
};

// Reads the recall through a read-only transaction of its own: one statement per section for all the lots,
// each lot id a bound parameter; nothing is written and nothing pending in the run is committed.
RetiradaLotes LeerRetiradaLotes(db::IBDatabase& bd, const std::vector<int>& idLotes, int idEmpresa);

// The statements the recall reads with, for so many lots on this database: the lots are the parameters L0
// to Ln-1, the company EMPRESA.
std::vector<QStringList> SentenciasRetirada(db::IBDatabase& bd, size_t lotes);

// The recall as a document: A4, in Spanish, "RETIRADA DE LOTES".
report::Documento DocumentoRetirada(const RetiradaLotes& r);

// What blocking lots touches: the lots, and the warehouse rows that hold them.
struct AlcanceBloqueo {
    int lotes = 0;
    int almacenes = 0;
};
AlcanceBloqueo AlcanceBloqueoLotes(db::IBDatabase& bd, const std::vector<int>& idLotes);

// "Bloqueado por retirada el 02/03/2026 09:30 por María José Ruiz".
QString MarcaBloqueo(const QDateTime& cuando, const QString& quien);

// Sets the lots not available (LOTES.DISPONIBLE) in every warehouse (LOTESALMACEN.DISPONIBLE) and appends
// the blocking mark to each lot's note (the oldest part of a note gives way when the mark would not fit), in
// a transaction of its own that it commits: nothing pending in the run is committed with it. On any error
// nothing is written and the error is thrown.
AlcanceBloqueo BloquearLotes(db::IBDatabase& bd, const std::vector<int>& idLotes, const QString& marca);

// "Retirada de Lotes" for the lots, shown in the listings' preview, with "Bloquear lotes" in its toolbar.
// Returns when the preview has closed.
void MostrarRetiradaLotes(const ConexionModulo& modulo, const std::vector<int>& idLotes,
                          QWidget* parent = nullptr);
