#include "kxFilaBotones.h"

#include "kxBoton.h"
#include "kxButton.h"
#include "kxGlifo.h"

#include <QDialog>
#include <QHBoxLayout>

TkxFilaBotones kxCrearFilaBotones(QDialog* dialogo, const QString& nombreAyuda, const QString& nombreAceptar,
                                  const QString& nombreCancelar) {
    TkxFilaBotones f;
    f.Fila = new QHBoxLayout;
    if (!nombreAyuda.isEmpty()) {
        f.Ayuda = new TkxBoton(dialogo);
        f.Ayuda->setObjectName(nombreAyuda);
        f.Ayuda->setGlyph(kxGlifoRecurso(QStringLiteral("AYUDA")));
        f.Ayuda->setToolTip(QStringLiteral("Botón de Ayuda"));
        f.Ayuda->setFixedSize(32, 30);
        f.Fila->addWidget(f.Ayuda);
    }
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
