/*
 * Runs a lot document's statements one after another over a single query and turns columns of the
 * current row into plain values. EsquemaSuite and tablaLegible come before that: they ask the
 * catalogue what exists, so that statements can be built with typed NULLs for absent columns. The
 * row readers then still find the names they ask for. Opening a statement closes the one before,
 * so a result must be read to its end, or given up, before the next is asked for.
 */
#include "LectorDatos.h"

#include "comun/ConexionModulo.h"
#include "db/IBDatabase.h"

namespace informes {

LectorDatos::LectorDatos(db::IBDatabase& bd, Parametros fijos) : fijos_(std::move(fijos)) {
    tr_.setDefaultDatabase(&bd);
    q_.setDatabase(&bd);
    q_.setTransaction(&tr_);
    // Each statement is read once, forward, into the document's own figures: only its current row is held.
    q_.unidirectional = true;
}

LectorDatos::~LectorDatos() {
    // The query goes first because its cursor belongs to the transaction about to end. There may
    // be none to end, as no statement need ever have been opened.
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
    // Parameters exist only once the text is set, so they are filled here. A name in both lists
    // ends with the value from `mas`, which comes second, and a name the statement lacks is
    // skipped. The cast gives both pointers one type, which the braced list needs.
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
    // A flag that has a value wins over the date: CERRADO 0 with a closing date reads as open,
    // CERRADO NULL with one as closed.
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

// Only one of the two columns is read, so `hayTabla` must agree with how the statement was built.
// Without the table, `que` "Usuario" and id 7 give "Usuario 7", and a NULL id gives an empty text.
QString nombreOId(const db::DataSet& q, const char* nombre, const char* id, bool hayTabla,
                  const QString& que) {
    if (hayTabla) return texto(q, nombre);
    const std::optional<int> n = entero(q, id);
    return n ? que + u' ' + QString::number(*n) : QString();
}

// A column that was not looked up counts as present, so comprobar has to run before the statements
// are built.
bool EsquemaSuite::tiene(const char* tabla, const char* columna) const {
    return !faltan.contains(QString::fromLatin1(tabla) + u'.' + QString::fromLatin1(columna));
}

bool EsquemaSuite::comprobar(CatalogoBD& cat, const char* tabla, const char* columna) {
    if (cat.ExisteColumna(QString::fromLatin1(tabla), QString::fromLatin1(columna))) return true;
    faltan.insert(QString::fromLatin1(tabla) + u'.' + QString::fromLatin1(columna));
    return false;
}

QString EsquemaSuite::columna(const char* alias, const char* tabla, const char* nombre, const char* tipo,
                              const char* como) const {
    const QString as = QString::fromLatin1(como ? como : nombre);
    if (tiene(tabla, nombre))
        return QString::fromLatin1(alias) + u'.' + QString::fromLatin1(nombre) +
               (como ? QStringLiteral(" AS ") + as : QString());
    // For SERIE as VARCHAR(10) this gives "CAST(NULL AS VARCHAR(10)) AS SERIE". The alias is
    // needed even when no other name was asked for, as the readers look the column up by it.
    return QStringLiteral("CAST(NULL AS %1) AS %2").arg(QString::fromLatin1(tipo), as);
}

bool tablaLegible(CatalogoBD& cat, const char* tabla, std::initializer_list<const char*> columnas,
                  const char* consecuencia, std::vector<QString>& avisos) {
    const QString nombre = QString::fromLatin1(tabla);
    const auto avisar = [&](const QString& que) {
        if (consecuencia)
            avisos.push_back(que + QStringLiteral(": ") + QString::fromUtf8(consecuencia) + u'.');
        return false;
    };
    if (!cat.ExisteTabla(nombre))
        return avisar(QStringLiteral("La base de datos no tiene la tabla ") + nombre);
    QStringList faltan;
    for (const char* c : columnas) {
        const QString columna = QString::fromLatin1(c);
        const qsizetype punto = columna.indexOf(u'.');
        // A dotted name is split at its first dot and checked in that other table:
        // "CLIENTES.NOMBRE" looks for NOMBRE in CLIENTES.
        if (!(punto < 0 ? cat.ExisteColumna(nombre, columna)
                        : cat.ExisteColumna(columna.left(punto), columna.mid(punto + 1))))
            faltan << columna;
    }
    if (faltan.isEmpty()) return true;
    return avisar(QStringLiteral("La tabla %1 no tiene %2 %3")
                      .arg(nombre,
                           faltan.size() == 1 ? QStringLiteral("la columna") : QStringLiteral("las columnas"),
                           faltan.join(QStringLiteral(", "))));
}

} // namespace informes
