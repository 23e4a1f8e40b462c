#pragma once

// Gives the process's unused pages back to the system after heavy database work.
// Only Windows keeps such a working set; elsewhere this does nothing.
void kxReducirMemoria();
