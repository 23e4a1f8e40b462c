/*
 * Saves finished bytes through Qt's QSaveFile and turns a failed open, write or commit into one
 * Spanish error.
 */
#include "FicheroSalida.h"

#include <QSaveFile>
#include <stdexcept>

namespace report {

void errorEscritura(const QString& fichero, const QString& causa) {
    throw std::runtime_error(
        QStringLiteral("No se puede escribir el fichero %1: %2").arg(fichero, causa).toStdString());
}

void guardarFichero(const QString& fichero, const QByteArray& bytes) {
    QSaveFile file(fichero);
    if (!file.open(QIODevice::WriteOnly)) errorEscritura(fichero, file.errorString());
    if (file.write(bytes) != bytes.size()) errorEscritura(fichero, file.errorString());
    // Until this succeeds the target is untouched; leaving earlier by an exception discards the
    // temporary file.
    if (!file.commit()) errorEscritura(fichero, file.errorString());
}

} // namespace report
