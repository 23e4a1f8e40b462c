/*
 * Loads a saved report in one pass: the whole file goes into memory, its bytes decide which reader
 * parses them, and every failure raised here goes through errorDocumento.
 */
#include "DocumentoGuardado.h"

#include "FormatoQRP.h"
#include "FormatoQRX.h"

#include <QFile>
#include <stdexcept>

namespace report {

void errorDocumento(const QString& nombre, const QString& causa) {
    throw std::runtime_error(
        QStringLiteral("No se puede abrir el informe guardado %1: %2").arg(nombre, causa).toStdString());
}

Documento documentoGuardado(const QByteArray& bytes, const QString& nombre) {
    if (esQRP(bytes)) return documentoQRP(bytes, nombre);
    if (esQRX(bytes)) return documentoQRX(bytes, nombre);
    errorDocumento(nombre, QStringLiteral("no es un informe guardado por este programa"));
}

Documento leerDocumento(const QString& fichero) {
    QFile file(fichero);
    if (!file.open(QIODevice::ReadOnly)) errorDocumento(fichero, file.errorString());
    // A saved report is a few megabytes at most; anything far larger is not one, and is not read whole.
    constexpr qint64 kMaximo = qint64(1) << 30;
    if (file.size() > kMaximo)
        errorDocumento(fichero, QStringLiteral("no es un informe guardado por este programa"));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error is checked afterwards;
    // otherwise a half-read file would reach the parsers as if it were complete.
    if (file.error() != QFileDevice::NoError) errorDocumento(fichero, file.errorString());
    return documentoGuardado(bytes, fichero);
}

} // namespace report
