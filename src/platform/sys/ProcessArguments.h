#pragma once

#include <cstddef>
#include <string_view>

namespace sysx {

// Overwrites argument index of the process's own command line (0 is the program) where other users read it:
// the argument memory behind /proc/PID/cmdline and ps on Linux, the process's command-line buffer that Task
// Manager reads on Windows. For a secret the caller has already copied: from here on the process list shows
// blanks (asterisks on Windows, where the line must still split as before) in its place.
void eraseArgument(int argc, char** argv, int index);

// Where argument index (0 is the program) lies in a Windows command line, split as the C runtime and
// CommandLineToArgvW split it: blanks and tabs separate arguments outside double quotes; 2n backslashes
// before a quote stand for n and the quote opens or closes a quoted part, 2n+1 for n and a literal quote;
// backslashes before anything else are themselves. [begin, end) holds the argument as written, quotes
// included. False when the line has fewer arguments.
bool findCommandLineArgument(std::wstring_view line, int index, std::size_t& begin, std::size_t& end);

} // namespace sysx
