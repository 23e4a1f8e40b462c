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
};

// The hooks in use; they start with standard error (answering No) until the
// program installs its own boxes.
KxAvisos& kxAvisos();
// Puts back the default hooks.
void kxRestaurarAvisos();

// The text of an error as the user should read it.
QString kxTextoError(const std::exception& e);
