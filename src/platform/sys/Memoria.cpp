#include "Memoria.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sysx {

void devolverMemoriaLibre() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

MemoriaDevueltaAlSalir::~MemoriaDevueltaAlSalir() {
    devolverMemoriaLibre();
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { devolverMemoriaLibre(); });
}

} // namespace sysx
