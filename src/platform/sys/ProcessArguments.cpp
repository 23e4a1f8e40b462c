#include "ProcessArguments.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace sysx {

bool findCommandLineArgument(std::wstring_view line, int index, std::size_t& begin, std::size_t& end) {
    const auto blank = [&](std::size_t i) { return line[i] == L' ' || line[i] == L'\t'; };
    std::size_t p = 0;
    for (int i = 0;; ++i) {
        while (p < line.size() && blank(p))
            ++p;
        if (p == line.size()) return false;
        begin = p;
        bool quoted = false;
        while (p < line.size() && (quoted || !blank(p))) {
            std::size_t backslashes = 0;
            while (p < line.size() && line[p] == L'\\') {
                ++backslashes;
                ++p;
            }
            if (p == line.size()) break;
            if (line[p] == L'"') {
                // An even run leaves the quote its meaning; an odd one makes it a character of the argument.
                if (backslashes % 2 == 0) quoted = !quoted;
                ++p;
            } else if (backslashes == 0) {
                ++p;
            } // else what follows the backslashes is looked at afresh: a blank there ends the argument
        }
        end = p;
        if (i == index) return true;
    }
}

void eraseArgument(int argc, char** argv, int index) {
    if (index <= 0 || index >= argc || !argv[index]) return;
    // The bytes themselves: the kernel shows the argument area as it is now.
    std::memset(argv[index], 0, std::strlen(argv[index]));
#ifdef _WIN32
    wchar_t* line = GetCommandLineW();
    std::size_t begin = 0;
    std::size_t end = 0;
    // Quotes and backslashes stay: they decide how the rest of the line splits.
    if (line && findCommandLineArgument(line, index, begin, end))
        for (std::size_t c = begin; c < end; ++c)
            if (line[c] != L'"' && line[c] != L'\\') line[c] = L'*';
#endif
}

} // namespace sysx
