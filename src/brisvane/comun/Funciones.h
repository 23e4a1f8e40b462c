#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Shared arithmetic and formatting of the module.

// Rounds halves away from zero to Decimales places (the run's number of decimals).
double Redondear(double valor);
// The same to a number of places given (rules that take the run's decimals as a value).
double Redondear(double valor, int decimales);
// Display mask of totals for n decimals ("#,###" for none).
QString MascaraDecimales(int n);

// Date texts inside SQL statements (dialect 1 reads "month/day/year" strings as dates).
QString FechaSQL(const QDateTime& fecha);
QString FechaSQLFinDia(const QDateTime& fecha);
QString FechaHoraSQL(const QDateTime& fecha);
// To the millisecond a stored time holds, for bounds that must take in the very moment they come from.
QString FechaHoraSQLExacta(const QDateTime& fecha);

// The suite's settings key, where the module reads its few shared values.
inline const QString ClaveRegistroSuite = QStringLiteral("\\Software\\Kelmora\\Orsenta5 SQL");
enum TipoRegistro { RegistroTexto = 1, RegistroEntero = 3 };
// An integer, a text, or an invalid QVariant when the value or the key does not exist.
QVariant LeerRegistro(const QString& clave, const QString& nombre);
// Writes an integer (tipo 3) or a text (tipo 1); other types write nothing. Throws on failure.
void EscribirRegistro(const QString& clave, const QString& nombre, const QVariant& dato, int tipo);
