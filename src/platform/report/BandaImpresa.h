#pragma once

#include "ElementoBanda.h"
#include "Pagina.h"

#include <QString>
#include <vector>

namespace report {

// What one element of a band is about to print.
struct SalidaElemento {
    QString texto;
    TextoPagina::Kind kind = TextoPagina::Kind::Text;
    bool visible = true;
    bool esTexto = false;
    bool cambiado = false; // replaced by the before-print hook, so the engine leaves it alone
};

// One printing of a band, as its before-print hook sees it. Elements are found by name; a name the band does
// not have throws std::invalid_argument, so a misspelt name fails at once instead of printing the raw value.
class BandaImpresa {
public:
    BandaImpresa(const std::vector<ElementoBanda>& elementos, std::vector<SalidaElemento>& salidas,
                 int pagina, bool continuacion = false)
        : elementos_(elementos), salidas_(salidas), pagina_(pagina), continuacion_(continuacion) {}

    const std::vector<ElementoBanda>& elementos() const { return elementos_; }
    // The text as formatted by the element's mask.
    const QString& texto(const QString& nombre) const;
    // Prints another text instead. A replaced text is plain text for the table exports unless told otherwise.
    void cambiarTexto(const QString& nombre, const QString& texto,
                      TextoPagina::Kind kind = TextoPagina::Kind::Text);
    // The element is left out of the page, and so out of the row's cells; an empty text keeps the cell.
    void ocultar(const QString& nombre);
    // The whole band is not printed this time.
    void omitir() { imprimir_ = false; }
    bool imprimir() const { return imprimir_; }
    // Number (from 1) of the page the band starts on, if it fits there.
    int pagina() const { return pagina_; }
    // A group header printed again at the top of a page its group goes on to.
    bool continuacion() const { return continuacion_; }

private:
    size_t indice(const QString& nombre) const;
    SalidaElemento& texto_(const QString& nombre) const;

    const std::vector<ElementoBanda>& elementos_;
    std::vector<SalidaElemento>& salidas_;
    int pagina_;
    bool continuacion_;
    bool imprimir_ = true;
};

} // namespace report
