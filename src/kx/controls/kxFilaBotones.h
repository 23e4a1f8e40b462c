#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QWidget;
class TkxBoton;
class TkxButton;

// The row at the foot of every dialog: the help button on the left, Aceptar and Cancelar on the right.
// Cancelar rejects the dialog; what Aceptar does is the dialog's.
struct TkxFilaBotones {
    TkxBoton* Ayuda = nullptr;
    TkxButton* Aceptar = nullptr;
    TkxButton* Cancelar = nullptr;
    QHBoxLayout* Fila = nullptr;
};

// The help button of a form, with the house glyph and hint.
TkxBoton* kxCrearBotonAyuda(QWidget* parent, const QString& nombre);

// Makes the row on dialog with the given object names (an empty help name leaves the help button out).
TkxFilaBotones kxCrearFilaBotones(QDialog* dialogo, const QString& nombreAyuda, const QString& nombreAceptar,
                                  const QString& nombreCancelar);
