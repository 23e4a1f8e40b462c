#pragma once

#include <exception>

// A lost connection is not a control's own error to report in its own words: it is told once, in the words
// every dialog uses, and the run ends (ui::showException). True when error was such a loss and has been
// handed on; false for any other error, which the control reports as it always does.
bool kxConexionPerdida(std::exception_ptr error);
