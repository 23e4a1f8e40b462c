#pragma once

class QWidget;

// The quick-help window of the cost updates (lots and sale products): how the new average costs are worked
// out.
void MostrarAyudaCostes(QWidget* parent = nullptr);
