/*
 * Passing -1 for both limits asks Windows to empty the working set.
 */
#include "kxMemoria.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void kxReducirMemoria() {
#ifdef Q_OS_WIN
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
#endif
}
