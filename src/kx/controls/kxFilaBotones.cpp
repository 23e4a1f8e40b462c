/*
 * Builds the button row of a dialog and returns pointers to its parts, so the caller can connect
 * and place them. The buttons are children of the dialog, which deletes them.
 */
#include "kxFilaBotones.h"

#include "kxBoton.h"
#include "kxButton.h"
#include "kxGlifo.h"

#include <QDialog>
#include <QHBoxLayout>

TkxBoton* kxCrearBotonAyuda(QWidget* parent, const QString& nombre) {
    auto* b = new TkxBoton(parent);
    b->setObjectName(nombre);
    b->setGlyph(kxGlifoRecurso(QStringLiteral("AYUDA")));
    b->setToolTip(QStringLiteral("Botón de Ayuda"));
    b->setFixedSize(32, 30);
    return b;
}

TkxFilaBotones kxCrearFilaBotones(QDialog* dialogo, const QString& nombreAyuda, const QString& nombreAceptar,
                                  const QString& nombreCancelar) {
    TkxFilaBotones f;
    // The layout has no parent yet; the caller must add it to the dialog's own layout, which then
    // takes ownership.
    f.Fila = new QHBoxLayout;
    // With an empty name Ayuda stays null, so callers must test it before use.
    if (!nombreAyuda.isEmpty()) {
        f.Ayuda = kxCrearBotonAyuda(dialogo, nombreAyuda);
        f.Fila->addWidget(f.Ayuda);
    }
    // The stretch is added even without a help button, which keeps the other two at the right
    // edge.
    f.Fila->addStretch();
    const auto boton = [&](const QString& texto, const QString& nombre, const char* glifo) {
        auto* b = new TkxButton(texto, dialogo);
        b->setObjectName(nombre);
        b->setGlyph(kxGlifoRecurso(QString::fromLatin1(glifo)));
        // Enter moves on from a button; only a deliberate click, Space, Down or the mnemonic closes the form.
        b->setAutoDefault(false);
        b->setMinimumSize(110, 30);
        f.Fila->addWidget(b);
        return b;
    };
    f.Aceptar = boton(QStringLiteral("&Aceptar"), nombreAceptar, "ACEPTAR");
    f.Cancelar = boton(QStringLiteral("&Cancelar"), nombreCancelar, "CANCELAR");
    QObject::connect(f.Cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    return f;
}
