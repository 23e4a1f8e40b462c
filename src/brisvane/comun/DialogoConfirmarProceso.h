#pragma once

#include "ui/DialogBase.h"

#include <QStyle>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The yes/no confirmation window of the module: an icon, a message and, when asked for, a memo above them.
class TFormConfirmarProceso : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormConfirmarProceso(QWidget* parent = nullptr);

    // The system icon shown at the left (the question icon when created).
    QStyle::StandardPixmap Icono = QStyle::SP_MessageBoxQuestion;
    bool VerMemo = false;
    QString TextoMemo;
    // The question asked.
    void setMensaje(const QString& mensaje);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* PanelFondo;
    QPlainTextEdit* Memo;
    QLabel* Imagen;
    QLabel* LabelMensaje;
    QFrame* PanelBotones;
    QPushButton* BotonAceptar;
    QPushButton* BotonCancelar;
};

// Asks the user to confirm a step; true when they press Aceptar. A window that cannot be shown counts as a
// yes, so a broken display never blocks the work it was only asking about.
bool ConfirmarProceso(const QString& caption, const QString& mensaje);
