#pragma once

#include "ui/DialogBase.h"

#include <QColor>

class QLabel;
class QTextEdit;
class TkxBoton;

// The quick-help window: a title, a read-only rich text that its caller fills line by line, and a close
// button. Esc anywhere in the window closes it.
class TFormAyudaRapida : public ui::DialogBase {
    Q_OBJECT
public:
    explicit TFormAyudaRapida(QWidget* parent = nullptr);

    // Adds one line to TextoAyuda in its own colour and style (an invalid colour keeps the text colour).
    void AgregarLinea(const QString& texto, const QColor& color = QColor(), bool negrita = false,
                      bool cursiva = false, bool subrayado = false);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* PanelTitulo;
    QTextEdit* TextoAyuda;
    TkxBoton* kxBotonCerrar;

    void subirLineaVacia();
};
