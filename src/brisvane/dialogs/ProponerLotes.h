#pragma once

#include "lotes/AsignacionLotes.h"
#include "ui/DialogBase.h"

class QLabel;
class QTableWidget;
class TkxButton;

// "Proponer Lotes": the proposal before anything is stored, each lot with its expiry and its quantities, and
// what it leaves uncovered. "&Aceptar" accepts it, "&Cancelar" and Esc store nothing; whoever opens it stores
// the lots it accepted.
class TFormProponerLotes : public ui::DialogBase {
    Q_OBJECT
public:
    TFormProponerLotes(const asignacion::Propuesta& propuesta, const QString& unidad1, const QString& unidad2,
                       bool dosUnidades, QWidget* parent = nullptr);

private:
    QTableWidget* TablaLotes;
    QLabel* LabelResto;
    TkxButton* kxButtonAceptar;
    TkxButton* kxButtonCancelar;
};
