#pragma once

#include <QSpinBox>

namespace ui {

// A whole-number edit with up and down arrows. Its limits start wide open (the forms set their own) and a
// value typed out of range is brought back into it when the edit is left.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    int minValue() const { return minimum(); }
    void setMinValue(int v) { setMinimum(v); }
    int maxValue() const { return maximum(); }
    void setMaxValue(int v) { setMaximum(v); }
    int increment() const { return singleStep(); }
    void setIncrement(int v) { setSingleStep(v); }
};

} // namespace ui
