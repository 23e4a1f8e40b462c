/*
 * Builds a fixed-size modal window that asks a question and returns the answer as a bool.
 * ConfirmarProceso creates it over the active window, sets its caption and text, runs it and
 * compares the result with Accepted. The constructor makes the widgets once; Icono, VerMemo and
 * TextoMemo are read later, in showEvent, so a caller must set them before the window is shown.
 */
#include "DialogoConfirmarProceso.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TFormConfirmarProceso::TFormConfirmarProceso(QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormConfirmarProceso"));
    setFixedSize(447, 219);

    // Qt parents own the widgets, the panels through the dialog and the rest through their panel,
    // so the raw pointers need no delete.
    PanelFondo = new QFrame(this);
    PanelFondo->setObjectName(QStringLiteral("PanelFondo"));
    Memo = new QPlainTextEdit(PanelFondo);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFixedHeight(75);
    Imagen = new QLabel(PanelFondo);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    Imagen->setFixedSize(57, 57);
    Imagen->setAlignment(Qt::AlignCenter);
    LabelMensaje = new QLabel(PanelFondo);
    LabelMensaje->setObjectName(QStringLiteral("LabelMensaje"));
    LabelMensaje->setAlignment(Qt::AlignCenter);
    LabelMensaje->setWordWrap(true);

    auto* fila = new QHBoxLayout;
    fila->addWidget(Imagen, 0, Qt::AlignTop);
    fila->addWidget(LabelMensaje, 1);
    auto* fondo = new QVBoxLayout(PanelFondo);
    fondo->addWidget(Memo);
    fondo->addLayout(fila, 1);

    PanelBotones = new QFrame(this);
    PanelBotones->setObjectName(QStringLiteral("PanelBotones"));
    BotonAceptar = new QPushButton(QStringLiteral("&Aceptar"), PanelBotones);
    BotonAceptar->setObjectName(QStringLiteral("BotonAceptar"));
    BotonAceptar->setDefault(true);
    BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), PanelBotones);
    BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
    auto* botones = new QHBoxLayout(PanelBotones);
    botones->addStretch();
    botones->addWidget(BotonAceptar);
    botones->addWidget(BotonCancelar);
    botones->addStretch();
    // accept ends exec with Accepted; reject ends it with Rejected, which ConfirmarProceso returns
    // as false.
    connect(BotonAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(PanelFondo, 1);
    todo->addWidget(PanelBotones);
}

void TFormConfirmarProceso::setMensaje(const QString& mensaje) {
    LabelMensaje->setText(mensaje);
}

void TFormConfirmarProceso::showEvent(QShowEvent* event) {
    // Loaded at show time because Icono can change after construction; 48 pixels fit inside the
    // 57-pixel label.
    Imagen->setPixmap(style()->standardIcon(Icono, nullptr, this).pixmap(48, 48));
    if (VerMemo) {
        Memo->setFixedHeight(75);
        Memo->setPlainText(TextoMemo);
        Memo->show();
    } else {
        // Without a memo the message row gets the whole upper panel.
        Memo->setFixedHeight(0);
        Memo->hide();
    }
    ui::DialogBase::showEvent(event);
}

bool ConfirmarProceso(const QString& caption, const QString& mensaje) {
    try {
        // The unique_ptr destroys the dialog on return or on an exception, even while its parent
        // window lives on.
        auto dialogo = std::make_unique<TFormConfirmarProceso>(QApplication::activeWindow());
        dialogo->setWindowTitle(caption);
        dialogo->setMensaje(mensaje);
        return dialogo->exec() == QDialog::Accepted;
    } catch (...) {
        return true;
    }
}
