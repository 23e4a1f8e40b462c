/*
 * Holds the process-wide services value and lets SustitucionServicios swap it; nested
 * substitutions must end in reverse order.
 */
#include "ServiciosModulo.h"

namespace {

ServiciosModulo& programa() {
    static ServiciosModulo s;
    return s;
}

} // namespace

const ServiciosModulo& ServiciosModulo::DelPrograma() {
    return programa();
}

// The by-value parameter copies the services in force before the other constructor moves them out.
SustitucionServicios::SustitucionServicios() : SustitucionServicios(ServiciosModulo::DelPrograma()) {}

SustitucionServicios::SustitucionServicios(ServiciosModulo nuevos) : anteriores_(std::move(programa())) {
    programa() = std::move(nuevos);
}

SustitucionServicios::~SustitucionServicios() {
    programa() = std::move(anteriores_);
}

ServiciosModulo* SustitucionServicios::operator->() {
    return &programa();
}
