#pragma once

#include <functional>

namespace ui {

// Ends the run when the system asks it to (SIGTERM from a logout, a service manager or kill; SIGINT from
// Ctrl+C): end is called from the event loop with the signal's name, and the process then ends with exit
// code 1. A second signal while end runs ends the process at once. Installed after the database engine is
// loaded, since the embedded engine puts its own handlers there (which keep the process alive). Not on
// Windows, where a GUI program is told of a logout through its windows.
void onTermination(std::function<void(const char* signalName)> end);

} // namespace ui
