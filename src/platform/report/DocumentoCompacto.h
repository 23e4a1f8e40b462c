#pragma once

#include "Pagina.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace report {

// A document held at about the size of what its pages say, for a preview that keeps a long report: each
// page is packed into plain arrays (the page's coordinates once each, its texts in one string, the fonts,
// colours and pens of the whole document in one table) and unpacked when it is read. A page unpacked is
// exactly the page that was packed.
class DocumentoCompacto {
public:
    DocumentoCompacto() = default;
    // Packs the document's pages and keeps the rest as it is.
    explicit DocumentoCompacto(Documento documento);

    // Everything but the pages: title, paper, margins, rows and the data table of its own. Its pages are
    // empty.
    const Documento& formato() const { return formato_; }
    int numeroPaginas() const { return int(paginas_.size()); }

    // The page unpacked. The pages read last stay unpacked, so a view painting them again pays once.
    std::shared_ptr<const Pagina> pagina(int indice) const;
    // Appends a page, with the rows it starts.
    void anadirPagina(const Pagina& pagina, std::vector<FilaDocumento> filas = {});
    // Writes another text into a text item of a page (the page count, known only once all are laid out).
    // Nothing for an item that is not a text.
    void cambiarTexto(int pagina, int elemento, const QString& texto);

    // The whole document unpacked, for the exports that read it at once.
    Documento completo() const;
    // Bytes the packed pages hold (the document's table of styles and the unpacked pages kept aside).
    size_t bytesPaginas() const;

private:
    // What items share: the font, colour and alignment of a text, the pen of a line, a fill, an image.
    struct Estilo {
        enum class Tipo : std::uint8_t { Texto, Linea, Rectangulo, Imagen } tipo = Tipo::Texto;
        QFont fuente{};
        QColor color{};
        Qt::Alignment alineacion{};
        TextoPagina::Kind kind = TextoPagina::Kind::Text;
        bool lineaSeguida = false;
        double grosor = 0;
        QImage imagen{};
        bool operator==(const Estilo& o) const;
    };
    struct HashEstilo {
        size_t operator()(const Estilo& e) const noexcept;
    };
    // An item: its four coordinates (a rectangle's x, y, width, height; a line's two ends) as indices into
    // the page's values, its row, its texts as stretches of the page's string, its style.
    struct Elemento {
        std::uint32_t geometria[4];
        std::int32_t fila;
        std::uint32_t texto, largo, largoCompleto;
        std::uint32_t estilo;
    };
    struct PaginaCompacta {
        std::vector<Elemento> elementos;
        std::vector<double> valores;
        QString textos;
    };

    PaginaCompacta empaquetar(const Pagina& pagina);
    Pagina desempaquetar(const PaginaCompacta& pagina) const;
    std::uint32_t estilo(Estilo e);

    Documento formato_;
    std::vector<PaginaCompacta> paginas_;
    std::vector<Estilo> estilos_;
    std::unordered_map<Estilo, std::uint32_t, HashEstilo> indiceEstilos_;
    // Kept between pages so that packing one allocates nothing more for it.
    std::unordered_map<std::uint64_t, std::uint32_t> indiceValores_;
    // The pages read last, the latest first.
    mutable std::vector<std::pair<int, std::shared_ptr<const Pagina>>> leidas_;
};

} // namespace report
