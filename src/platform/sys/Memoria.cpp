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
    // The windows closed meanwhile are deleted when the event loop next turns: the memory is given back then.
    if (!QCoreApplication::instance())
        devolverMemoriaLibre();
    else
        QTimer::singleShot(0, QCoreApplication::instance(), [] { devolverMemoriaLibre(); });
}

} // namespace sysx
