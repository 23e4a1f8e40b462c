#include "kxAvisos.h"

#include "db/ErrorNotice.h"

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

void errorPorDefecto(const QString& texto, const QString& detalles) {
    kxAvisos().mensaje(texto);
    if (!detalles.isEmpty()) std::fprintf(stderr, "(%s)\n", detalles.toLocal8Bit().constData());
}

KxAvisos porDefecto() {
    return KxAvisos{mensajePorDefecto, preguntaPorDefecto, errorPorDefecto};
}

} // namespace

KxAvisos& kxAvisos() {
    static KxAvisos avisos = porDefecto();
    return avisos;
}

void kxRestaurarAvisos() {
    kxAvisos() = porDefecto();
}

QString kxTextoError(std::exception_ptr e) {
    return db::describeError(std::move(e)).text;
}

QString kxDetallesError(std::exception_ptr e) {
    return db::describeError(std::move(e)).details;
}

void kxAvisoError(const QString& texto, const QString& detalles) {
    const KxAvisos& avisos = kxAvisos();
    if (avisos.error)
        avisos.error(texto, detalles);
    else if (avisos.mensaje)
        avisos.mensaje(texto);
}

void kxAvisarError(const QString& antes, std::exception_ptr e) {
    const db::ErrorNotice aviso = db::describeError(std::move(e));
    if (aviso.kind == db::ErrorNotice::Kind::Silent) return;
    kxAvisoError(antes + aviso.text, aviso.details);
}
