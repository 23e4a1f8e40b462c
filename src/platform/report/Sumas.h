#pragma once

#include <QString>
#include <vector>

namespace report {

// The running sums of one scope of a report (a group, or the whole report), as an expression reads them
// during its call; it refers to the engine's counters and is not kept.
class Sumas {
public:
    Sumas(const std::vector<QString>& campos, const std::vector<double>& valores, int registros)
        : campos_(campos), valores_(valores), registros_(registros) {}

    // The sum of a field the expression declared; field names are case-insensitive. Throws
    // std::invalid_argument for a field that is not summed, since its sum would silently read 0.
    double operator()(const QString& campo) const;
    // Records counted in the scope.
    int registros() const { return registros_; }

private:
    const std::vector<QString>& campos_;
    const std::vector<double>& valores_;
    int registros_;
};

} // namespace report
