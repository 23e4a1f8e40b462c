#pragma once

#include "Pagina.h"

#include <memory>

namespace db {
class DataSet;
}

namespace report {

struct Informe;

// Lays a report out one page at a time, so a preview can show the first page while the rest still waits in
// the data. The report and the dataset must outlive it; the dataset's controls are kept quiet until the
// layout ends.
class Maquetacion {
public:
    // Checks the definition against the dataset's fields (std::invalid_argument naming what does not fit);
    // opens the dataset when closed.
    Maquetacion(const Informe& informe, db::DataSet& datos);
    ~Maquetacion();
    Maquetacion(const Maquetacion&) = delete;
    Maquetacion& operator=(const Maquetacion&) = delete;

    // Goes on until at least one more page is finished; false when the report was already complete.
    bool siguientePagina();
    bool terminada() const;
    // Pages finished so far; pages[paginasTerminadas()..] of the document are still being filled.
    int paginasTerminadas() const;
    const Documento& documento() const;
    // The finished document, moved out; call once terminada().
    Documento tomarDocumento();

    // A report written page by page: whether it prints the page count (known only at the end unless it is
    // told beforehand, before the first page), and letting a finished page's items go once written (the
    // page stays in the document, empty; its rows stay too).
    bool conTotalPaginas() const;
    void fijarTotalPaginas(int total);
    void soltarPagina(int pagina);

private:
    struct Estado;
    std::unique_ptr<Estado> d_;
};

} // namespace report
