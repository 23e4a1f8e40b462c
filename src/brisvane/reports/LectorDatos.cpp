#include "LectorDatos.h"

#include "db/IBDatabase.h"

namespace informes {

LectorDatos::LectorDatos(db::IBDatabase& bd, Parametros fijos) : fijos_(std::move(fijos)) {
    tr_.setDefaultDatabase(&bd);
    q_.setDatabase(&bd);
    q_.setTransaction(&tr_);
}

LectorDatos::~LectorDatos() {
    q_.close();
    if (tr_.inTransaction()) {
        try {
            tr_.rollback();
        } catch (...) {
            // Nothing was written; a connection lost by now is told by whoever uses it next.
        }
    }
}

db::IBQuery& LectorDatos::abrir(const QStringList& sql, const Parametros& mas) {
    q_.close();
    q_.setSQL(sql);
    for (const Parametros* lista : {static_cast<const Parametros*>(&fijos_), &mas})
        for (const auto& [nombre, valor] : *lista)
            if (db::Param* p = q_.params().find(nombre)) p->setAsInteger(valor);
    q_.open();
    return q_;
}

OrdenProduccion leerOrden(const db::DataSet& q) {
    OrdenProduccion o;
    o.serie = texto(q, "SERIE");
    o.numero = entero(q, "NUMERO");
    o.fecha = momento(q, "FECHAPARTE");
    o.fechaCierre = momento(q, "FECHAPARTECERRADO");
    // Without the flag, an order with its closing date is a closed one, as closing it writes both.
    const std::optional<int> cerrado = entero(q, "CERRADO");
    o.cerrada = cerrado ? *cerrado != 0 : o.fechaCierre.isValid();
    o.coste = numero(q, "PRECIOCOSTOCERRADO");
    o.cantidad1 = numero(q, "CANTIDAD1");
    o.cantidad2 = numero(q, "CANTIDAD2");
    o.observaciones = texto(q, "OBSERVACIONES");
    return o;
}

double numero(const db::DataSet& q, const char* campo) {
    return q.fieldByName(QString::fromLatin1(campo)).asFloat();
}

QString texto(const db::DataSet& q, const char* campo) {
    return q.fieldByName(QString::fromLatin1(campo)).asString().trimmed();
}

QDateTime momento(const db::DataSet& q, const char* campo) {
    const db::Field& f = q.fieldByName(QString::fromLatin1(campo));
    return f.isNull() ? QDateTime() : f.asDateTime();
}

std::optional<double> opcional(const db::DataSet& q, const char* campo) {
    const db::Field& f = q.fieldByName(QString::fromLatin1(campo));
    if (f.isNull()) return std::nullopt;
    return f.asFloat();
}

std::optional<int> entero(const db::DataSet& q, const char* campo) {
    const db::Field& f = q.fieldByName(QString::fromLatin1(campo));
    if (f.isNull()) return std::nullopt;
    return f.asInteger();
}

QString nombreOId(const db::DataSet& q, const char* nombre, const char* id, bool hayTabla,
                  const QString& que) {
    if (hayTabla) return texto(q, nombre);
    const std::optional<int> n = entero(q, id);
    return n ? que + u' ' + QString::number(*n) : QString();
}

} // namespace informes
