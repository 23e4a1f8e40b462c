#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

// Drives the modal windows a test opens, as the user would, from inside their own event loops.

// Acts on the next modal window that is up and visible and that espera accepts (any, when unset). When none
// comes within the tries (10 ms apart), nothing is done and the test's own checks fail. With cerrar, a
// window the action left open is rejected, so that the call that opened it returns. A window that only
// has to be let be (it closes by itself) is claimed with an action that does nothing.
void esperarModal(std::function<bool(QWidget*)> espera, std::function<void(QWidget*)> accion, bool cerrar,
                  int intentos);

inline void alAbrirseModal(std::function<void(QWidget*)> accion, bool cerrar = false, int intentos = 300) {
    esperarModal({}, std::move(accion), cerrar, intentos);
}

// The same for a window of one class; modal windows of other classes are waited out.
template <class T>
void alAbrirseModal(std::function<void(T*)> accion, bool cerrar = false, int intentos = 300) {
    esperarModal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                 [accion](QWidget* w) { accion(static_cast<T*>(w)); }, cerrar, intentos);
}

// From then on, a modal window that no claim above, no action and no box answerer below expects fails the
// running test and is closed, half a second after it comes up, instead of leaving the test waiting on it
// until Qt Test's time-out. Started by BRISVANE_UI_TEST_MAIN.
void vigilarModales();

class QFileDialog;

// Writes a file's path into a file dialog's name field as the user types it: the dialog's own selectFile
// leaves the field alone while it has the focus, which depends on when the window was activated.
void escribirFichero(QFileDialog* dialogo, const QString& fichero);

// Answers every message box that comes up while it lives with its first button, and keeps their texts: a
// fault that shows the same box twice shows up as two texts.
class ContestadorDeCajas {
public:
    ContestadorDeCajas();
    ~ContestadorDeCajas();
    QStringList textos;

private:
    struct Reloj;
    Reloj* reloj_;
};

// A lost connection ends every event loop (QCoreApplication::exit), and no later one would run in this
// process: lets them run again, as the next run of the program starts afresh, and forgets the loss.
void reanudarTrasConexionPerdida();

// Runs accion while answering the message boxes it opens; returns their texts.
QStringList contestandoCajas(const std::function<void()>& accion);
