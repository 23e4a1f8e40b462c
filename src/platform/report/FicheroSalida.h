#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// Replaces the file with the bytes, or leaves it as it was: the bytes go to a temporary file beside it
// that takes the file's place only once it is complete, so a full disk or a cancelled write never leaves
// a report half saved over an earlier one. Throws std::runtime_error naming the file.
void guardarFichero(const QString& fichero, const QByteArray& bytes);

// The error every writer throws when its file cannot be written.
[[noreturn]] void errorEscritura(const QString& fichero, const QString& causa);

} // namespace report
