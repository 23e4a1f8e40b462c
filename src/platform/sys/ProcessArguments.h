#pragma once

namespace sysx {

// Overwrites argument index of the process's own command line (0 is the program) where other users read it:
// the argument memory behind /proc/PID/cmdline and ps on Linux, the process's command-line buffer that Task
// Manager reads on Windows. For a secret the caller has already copied: from here on the process list shows
// blanks (asterisks on Windows, where the line must still split as before) in its place.
void eraseArgument(int argc, char** argv, int index);

} // namespace sysx
