#include "kxAvisos.h"

#include "fb/Error.h"

#include <cstdio>

namespace {

// Without a program that says where notices go (the program installs its message and question boxes), they
// go to standard error, and a question nobody can answer is answered No.
void mensajePorDefecto(const QString& texto) {
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

bool preguntaPorDefecto(const QString& texto) {
    std::fprintf(stderr, "%s [No]\n", texto.toLocal8Bit().constData());
    return false;
}

KxAvisos porDefecto() {
    return KxAvisos{mensajePorDefecto, preguntaPorDefecto};
}

} // namespace

KxAvisos& kxAvisos() {
    static KxAvisos avisos = porDefecto();
    return avisos;
}

void kxRestaurarAvisos() {
    kxAvisos() = porDefecto();
}

QString kxTextoError(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const fb::Error*>(&e)) return fe->message();
    return QString::fromUtf8(e.what());
}
