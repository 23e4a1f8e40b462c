#pragma once

#include <QGroupBox>

namespace ui {

// A captioned frame around related controls. Disabling it disables every control inside and enabling it
// gives them back the state they had (a control disabled on its own stays disabled): Qt's parent-child
// enabling does exactly that, so the class only names the control the forms use.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
};

} // namespace ui
