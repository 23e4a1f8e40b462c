#pragma once

#include "DocumentoCompacto.h"

#include <QString>
#include <optional>
#include <vector>

namespace report {

// One occurrence of the searched text: a stretch of one text item of one page, in the item's own characters.
struct Acierto {
    int elemento = 0; // index of the TextoPagina in the page's items
    int inicio = 0;
    int longitud = 0;
};

// Where a hit is in the document: its page and its place among that page's hits, in reading order.
struct PosicionAcierto {
    int pagina = -1;
    int indice = -1;
    friend bool operator==(const PosicionAcierto&, const PosicionAcierto&) = default;
};

// A text reduced to what a reader compares: no case, no accents, compatibility forms spelled out
// (ligatures, superscripts), with the place in the original of every character kept so a hit can be shown
// on the original text. "ñ" stays a letter of its own: in Spanish "año" and "ano" are different words.
struct TextoPlegado {
    QString texto;
    std::vector<int> origen; // origen[i]: index in the original of texto[i]
};
TextoPlegado plegarTexto(const QString& texto);

// Finds a text in the pages of a document, case- and accent-insensitively. Each text item is searched on
// its own: a word split over two items is not found, as a reader sees two separate texts. Pages are
// folded once, when first searched, so the next search of a long report only compares; a page is kept
// folded as one string (about what its texts hold), and a text is folded again only to place a hit on it.
class BuscadorTexto {
public:
    // The document must outlive the finder; pages may be appended to it between calls.
    explicit BuscadorTexto(const DocumentoCompacto* documento = nullptr);

    void setDocumento(const DocumentoCompacto* documento);
    // Pages were added at the end of the document.
    void paginasAnadidas();
    // A page's texts changed.
    void paginaCambiada(int pagina);

    void setConsulta(const QString& texto);
    const QString& consulta() const { return consulta_; }

    // The hits of one page, in reading order (top to bottom, then left to right).
    const std::vector<Acierto>& aciertos(int pagina);
    int totalAciertos();
    // Ordinal (from 1) of a hit among all the document's hits.
    int ordinal(PosicionAcierto posicion);

    // The hit after (or before) a position, going round the document's end; from no position, the first
    // hit from the given page on (the last one up to it, backwards). Nothing when there is no hit at all.
    std::optional<PosicionAcierto> siguiente(std::optional<PosicionAcierto> desde, int paginaInicial,
                                             bool haciaAtras);

private:
    // A page's texts folded one after another, each after a separator no text folds to.
    struct PaginaPlegada {
        QString texto;
        std::vector<int> inicios; // where each item's folded text starts (a non-text item: an empty one)
    };
    const PaginaPlegada& plegada(int pagina, const Pagina& items);
    int numeroPaginas() const;

    const DocumentoCompacto* documento_ = nullptr;
    QString consulta_;
    QString consultaPlegada_;
    std::vector<std::optional<PaginaPlegada>> plegadas_;
    std::vector<std::optional<std::vector<Acierto>>> aciertos_;
};

} // namespace report
