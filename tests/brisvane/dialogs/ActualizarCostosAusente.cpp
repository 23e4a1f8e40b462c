// The two members of the cost update form that the module's meta-object code needs, for a build in which
// the form's own unit (dialogs/ActualizarCostos.cpp) is not there yet. The CMakeLists adds this file only
// then; the dialogs tested here never create the form.
#include "dialogs/ActualizarCostos.h"

TFormActualizarCostos::~TFormActualizarCostos() = default;

void TFormActualizarCostos::FormShow() {}
