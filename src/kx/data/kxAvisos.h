#pragma once

#include <QString>
#include <exception>
#include <functional>

// How the data components talk to the user: a plain message and a Yes/No question.
// Kept behind replaceable functions so that programs without a screen (and tests)
// can answer for the user.
struct KxAvisos {
    std::function<void(const QString&)> mensaje;
    // True only when the user answered Yes.
    std::function<bool(const QString&)> pregunta;
    // An error: the Spanish text the user reads, and apart from it the engine's or library's own text for
    // whoever supports the user. Without one, the text goes to mensaje.
    std::function<void(const QString& texto, const QString& detalles)> error;
};

// The hooks in use; they start with standard error (answering No) until the
// program installs its own boxes.
KxAvisos& kxAvisos();
// Puts back the default hooks.
void kxRestaurarAvisos();

// The text of an error as the user should read it: Spanish, never the engine's or the data layer's own
// words, which are the details.
QString kxTextoError(std::exception_ptr e);
QString kxDetallesError(std::exception_ptr e);
// Tells the user about an error: texto through the error hook, with its details.
void kxAvisoError(const QString& texto, const QString& detalles);
// Tells the user about the error being handled (inside a catch): the component's own words first, then the
// error's text, with its details.
void kxAvisarError(const QString& antes = {}, std::exception_ptr e = std::current_exception());
