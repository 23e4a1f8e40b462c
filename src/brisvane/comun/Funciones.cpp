/*
 * Rounds figures, builds number masks and SQL date texts, and reads or writes shared settings
 * through a SettingsStore made for each call. The date functions all start from FechaSQL and
 * differ only in the time they append.
 */
#include "Funciones.h"

#include "Parametros.h"
#include "sys/Extended.h"
#include "sys/Mask.h"
#include "sys/SettingsStore.h"

#include <cmath>
#include <limits>
#include <stdexcept>

// Takes the places from the global Parametros, so its result depends on the run's parameters
// having been stored there first.
double Redondear(double valor) {
    return Redondear(valor, Parametros.Decimales);
}

double Redondear(double valor, int decimales) {
    // In extended precision as the suite computes it, so both give the same cents; done in software, so
    // every compiler gives them too.
    if (!std::isfinite(valor) || decimales < -19 || decimales > 19)
        throw std::range_error("Operación de coma flotante no válida");
    // f is the value of one unit in the last place kept: 0.01 for 2 decimals, 100 for -2.
    const sysx::Extended f = sysx::powerOfTen(-decimales);
    const sysx::Extended h{valor < 0, std::uint64_t(1) << 63, -64}; // one half
    // The half carries the sign of valor, so truncation rounds away from zero: -1.5 to 0 places
    // becomes -2.0 and gives -2.
    const sysx::Extended escalado = sysx::Extended::fromDouble(valor) / f + h;
    std::int64_t entero = 0; // truncated towards zero
    if (!escalado.truncated(entero)) throw std::range_error("Operación de coma flotante no válida");
    return (sysx::Extended::fromInteger(entero) * f).toDouble();
}

QString MascaraDecimales(int n) {
    if (n == 0) return QStringLiteral("#,###");
    if (n < 0) return QStringLiteral("#,##0.");
    return QStringLiteral("#,##0.") + QString(n, u'0');
}

QString FechaSQL(const QDateTime& fecha) {
    const QDate d = fecha.date();
    // Only the year is padded: 5 March 2024 gives 3/5/2024.
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString FechaSQLFinDia(const QDateTime& fecha) {
    // The time of fecha is ignored; only its day counts.
    return FechaSQL(fecha) + u' ' + sysx::formatTime(QTime(23, 59, 59, 999));
}

QString FechaHoraSQL(const QDateTime& fecha) {
    return FechaSQL(fecha) + u' ' + sysx::formatTime(fecha.time());
}

QString FechaHoraSQLExacta(const QDateTime& fecha) {
    return FechaSQL(fecha) + u' ' + fecha.time().toString(QStringLiteral("hh:mm:ss.zzz"));
}

QVariant LeerRegistro(const QString& clave, const QString& nombre) {
    return sysx::SettingsStore().readValue(clave, nombre);
}

void EscribirRegistro(const QString& clave, const QString& nombre, const QVariant& dato, int tipo) {
    if (tipo != RegistroTexto && tipo != RegistroEntero) return;
    sysx::SettingsStore().writeValue(clave, nombre, dato, tipo);
}
