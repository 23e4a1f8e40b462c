/*
 * Rounds amounts, builds number masks and date texts for SQL, and reads or writes the settings
 * store. The SQL date functions share one month/day/year text and differ in the time they append
 * to it.
 */
#include "Funciones.h"

#include "Parametros.h"
#include "sys/Mask.h"
#include "sys/SettingsStore.h"

#include <cmath>
#include <limits>
#include <stdexcept>

double Redondear(double valor) {
    return Redondear(valor, Parametros.Decimales);
}

double Redondear(double valor, int decimales) {
    // Extended precision as the suite computes it, so both give the same cents.
    const long double f = std::pow(10.0L, -static_cast<long double>(decimales));
    // Adding half with the sign of the value and then truncating rounds halves away from zero:
    // with 2 decimals, 2.346 becomes 234.6 + 0.5 = 235.1, then 235, then 2.35, and -2.346 gives
    // -2.35.
    const long double h = valor < 0 ? -0.5L : 0.5L;
    const long double escalado = static_cast<long double>(valor) / f + h;
    // Must come before the cast: converting NaN, an infinity or a value beyond the range of long
    // long is undefined behaviour.
    if (!std::isfinite(escalado) || std::fabs(escalado) >= 9.2233720368547758e18L)
        throw std::range_error("Operación de coma flotante no válida");
    const auto entero = static_cast<long long>(escalado); // truncates towards zero
    return static_cast<double>(static_cast<long double>(entero) * f);
}

QString MascaraDecimales(int n) {
    if (n == 0) return QStringLiteral("#,###");
    if (n < 0) return QStringLiteral("#,##0.");
    return QStringLiteral("#,##0.") + QString(n, u'0');
}

QString FechaSQL(const QDateTime& fecha) {
    const QDate d = fecha.date();
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString FechaSQLFinDia(const QDateTime& fecha) {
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
    // Any other type is ignored silently: nothing is written and the caller gets no error.
    if (tipo != RegistroTexto && tipo != RegistroEntero) return;
    sysx::SettingsStore().writeValue(clave, nombre, dato, tipo);
}
