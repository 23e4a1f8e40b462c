#pragma once

#include "db/IBQuery.h"
#include "db/IBTransaction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace db {
class DataSet;
class IBDatabase;
} // namespace db
class CatalogoBD;

namespace informes {

// The integer parameters of a document's statements, by name.
using Parametros = std::vector<std::pair<QString, int>>;

// Reads a document's data (the dossier, the recall) in a transaction of its own, which only reads and is
// rolled back: the document commits nothing of the run's, whatever is pending there.
class LectorDatos {
public:
    // `fijos` go to every statement that has them (the lot, the lots).
    LectorDatos(db::IBDatabase& bd, Parametros fijos);
    ~LectorDatos();
    LectorDatos(const LectorDatos&) = delete;
    LectorDatos& operator=(const LectorDatos&) = delete;

    // Opens a statement with the fixed parameters it names and the ones given here, to be read once forward
    // (only the current row is held).
    db::IBQuery& abrir(const QStringList& sql, const Parametros& mas = {});

private:
    Parametros fijos_;
    db::IBTransaction tr_;
    db::IBQuery q_;
};

// What the database holds of what a document reads without the module owning it (the suite's users and
// customers, its document and movement types, some columns of its orders and notes), checked once per
// document (the catalogue keeps the answers for the run). Whatever is missing is left out of the
// statements: a lookup table is not joined and its id is shown, a column reads as NULL.
struct EsquemaSuite {
    bool usuarios = true, clientes = true, tiposParte = true, tiposMovimiento = true;
    std::set<QString> faltan; // "TABLA.COLUMNA" of the optional columns missing

    bool tiene(const char* tabla, const char* columna) const;
    // Looks an optional column up in the database and notes it in faltan when it is not there.
    bool comprobar(CatalogoBD& cat, const char* tabla, const char* columna);
    // The column, or a NULL of its type in its place, under its own name or the one given.
    QString columna(const char* alias, const char* tabla, const char* nombre, const char* tipo,
                    const char* como = nullptr) const;
};

// Whether a lookup table of the suite can be read: it is there with every column read from it (its own,
// or "TABLA.COLUMNA" of the table it is reached through). When not, the sentence that says so, ending in
// what the document does instead, goes to avisos (none without a consequence).
bool tablaLegible(CatalogoBD& cat, const char* tabla, std::initializer_list<const char*> columnas,
                  const char* consecuencia, std::vector<QString>& avisos);

// A production order of a lot, as the dossier and the recall show it.
struct OrdenProduccion {
    QString serie;
    std::optional<int> numero; // none on a database whose orders keep no number
    QDateTime fecha, fechaCierre;
    bool cerrada = false;
    double coste = 0, cantidad1 = 0, cantidad2 = 0;
    QString observaciones; // the suite's orders keep no reference of their own
};
// The order of the current record of a statement with the columns SERIE, NUMERO, FECHAPARTE,
// FECHAPARTECERRADO, CERRADO, PRECIOCOSTOCERRADO, CANTIDAD1, CANTIDAD2 and OBSERVACIONES.
OrdenProduccion leerOrden(const db::DataSet& q);

// A column of the current record, as the documents print it.
double numero(const db::DataSet& q, const char* campo);
QString texto(const db::DataSet& q, const char* campo); // without outer blanks
QDateTime momento(const db::DataSet& q, const char* campo);
std::optional<double> opcional(const db::DataSet& q, const char* campo);
std::optional<int> entero(const db::DataSet& q, const char* campo);
// The name read from a lookup table, or, on a database without that table, who it is by its id.
QString nombreOId(const db::DataSet& q, const char* nombre, const char* id, bool hayTabla,
                  const QString& que);

} // namespace informes
