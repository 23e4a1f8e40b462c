#pragma once

#include "db/IBQuery.h"
#include "db/IBTransaction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class DataSet;
class IBDatabase;
} // namespace db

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

    // Opens a statement with the fixed parameters it names and the ones given here.
    db::IBQuery& abrir(const QStringList& sql, const Parametros& mas = {});

private:
    Parametros fijos_;
    db::IBTransaction tr_;
    db::IBQuery q_;
};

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
