/*
 * Turns the pages into table lines by grouping the texts of each page by row number and sorting
 * each group from left to right.
 */
#include "TablaDocumento.h"

#include <algorithm>
#include <map>

namespace report {

std::vector<FilaTabla> filasTabla(const Documento& documento) {
    std::vector<FilaTabla> result;
    int firstHeaderPage = -1;
    for (size_t p = 0; p < documento.pages.size(); ++p) {
        std::map<int, std::vector<const TextoPagina*>> rows; // ordered by row number, -1 first
        for (const auto& item : documento.pages[p].items)
            if (const auto* t = std::get_if<TextoPagina>(&item)) rows[std::max(t->row, -1)].push_back(t);
        for (auto& [row, cells] : rows) {
            FilaTabla fila;
            fila.row = row;
            fila.page = int(p);
            // A row without an entry in documento.rows, such as -1, keeps the default kind Detalle
            // and so is not dropped as a repeated header.
            if (row >= 0 && size_t(row) < documento.rows.size()) fila.kind = documento.rows[size_t(row)].kind;
            if (fila.kind == TipoFila::CabeceraPagina) {
                // With headers on pages 0, 1 and 2 this stays 0, and the header rows of pages 1
                // and 2 are skipped.
                if (firstHeaderPage < 0) firstHeaderPage = fila.page;
                if (fila.page != firstHeaderPage) continue;
            }
            // Texts stacked in one band (two lines of an address) keep their top-to-bottom order.
            std::stable_sort(cells.begin(), cells.end(), [](const TextoPagina* a, const TextoPagina* b) {
                if (a->rect.left() != b->rect.left()) return a->rect.left() < b->rect.left();
                return a->rect.top() < b->rect.top();
            });
            fila.cells = std::move(cells);
            result.push_back(std::move(fila));
        }
    }
    return result;
}

} // namespace report
