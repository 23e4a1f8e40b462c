#pragma once

#include "Pagina.h"

#include <functional>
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
    // told beforehand, before the first page).
    bool conTotalPaginas() const;
    void fijarTotalPaginas(int total);

    // Hands every page finished since the last call, with the rows it starts, to whoever keeps the pages
    // (a preview, a file) and lets its items go here: the page stays in the document, empty, and so do its
    // rows.
    using Receptor = std::function<void(const Pagina& pagina, std::vector<FilaDocumento> filas)>;
    void entregarPaginas(const Receptor& recibir);

    // A text the end of the layout wrote into a page already let go (the page count): whoever keeps that
    // page writes it in, at the item's index in the page.
    struct TextoTardio {
        int pagina = 0;
        int elemento = 0;
        QString texto;
    };
    // Filled once terminada().
    const std::vector<TextoTardio>& textosTardios() const;

private:
    struct Estado;
    std::unique_ptr<Estado> d_;
};

} // namespace report
