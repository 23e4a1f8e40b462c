#include "ProcessArguments.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace sysx {

#ifdef _WIN32
namespace {

// Finds argument index in a command line split the way the C runtime splits it (quotes group, a backslash
// escapes a quote only when it precedes one); [begin, end) are its characters, quotes included.
bool findArgument(const wchar_t* line, int index, const wchar_t*& begin, const wchar_t*& end) {
    const wchar_t* p = line;
    for (int i = 0;; ++i) {
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (!*p) return false;
        begin = p;
        bool quoted = false;
        while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
            if (*p == L'\\') {
                while (*p == L'\\')
                    ++p;
                if (*p == L'"') ++p;
                continue;
            }
            if (*p == L'"') quoted = !quoted;
            ++p;
        }
        end = p;
        if (i == index) return true;
    }
}

} // namespace
#endif

void eraseArgument(int argc, char** argv, int index) {
    if (index <= 0 || index >= argc || !argv[index]) return;
    // The bytes themselves: the kernel shows the argument area as it is now.
    std::memset(argv[index], 0, std::strlen(argv[index]));
#ifdef _WIN32
    wchar_t* line = GetCommandLineW();
    const wchar_t* begin = nullptr;
    const wchar_t* end = nullptr;
    if (line && findArgument(line, index, begin, end))
        for (wchar_t* c = line + (begin - line); c < line + (end - line); ++c)
            if (*c != L'"') *c = L'*';
#endif
}

} // namespace sysx
