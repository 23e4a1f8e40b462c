#pragma once

namespace sysx {

// Gives the heap's free memory back to the system. A large report freed leaves its memory with the C
// library's heap (hundreds of thousands of small blocks), still resident for the rest of the run.
void devolverMemoriaLibre();

// Declared first in a scope that builds something large (a report and its preview), it gives the memory
// back once everything after it has been destroyed, whichever way the scope ends: on the next turn of the
// event loop, when the windows closed meanwhile have been deleted too.
struct MemoriaDevueltaAlSalir {
    MemoriaDevueltaAlSalir() = default;
    MemoriaDevueltaAlSalir(const MemoriaDevueltaAlSalir&) = delete;
    MemoriaDevueltaAlSalir& operator=(const MemoriaDevueltaAlSalir&) = delete;
    ~MemoriaDevueltaAlSalir();
};

} // namespace sysx
