/*
 * Finds a field's sum by a linear search over the names and returns the value at the same index of
 * the parallel vector.
 */
#include "Sumas.h"

#include <stdexcept>

namespace report {

double Sumas::operator()(const QString& campo) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].compare(campo, Qt::CaseInsensitive) == 0) return valores_[i];
    throw std::invalid_argument(QStringLiteral("El informe no suma el campo %1: la expresión debe nombrarlo")
                                    .arg(campo)
                                    .toStdString());
}

} // namespace report
