/*
 * Packs report pages into small arrays and rebuilds them on demand. empaquetar turns a page's
 * items into indices: coordinates into the page's valores, texts into stretches of its textos, and
 * looks into estilos_, which the whole document shares. desempaquetar follows those indices back,
 * and pagina keeps its latest results in leidas_. Styles are added and not removed, so the indices
 * held by packed pages stay good. Code that changes a packed page must also drop its copy from
 * leidas_, as cambiarTexto does.
 */
#include "DocumentoCompacto.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <stdexcept>

namespace report {

namespace {

// A view shows a few pages and the thumbnails a few more; painting them again must not unpack them again.
constexpr size_t kPaginasLeidas = 16;

// Narrows a size or position to the 32 bits an Elemento stores, and throws rather than let a
// larger one wrap round to a wrong place.
std::uint32_t indice(size_t n) {
    if (n > UINT32_MAX) throw std::length_error("A report page too large to be kept");
    return std::uint32_t(n);
}

} // namespace

// The width is compared by its bits, so 0.0 and -0.0 make two styles and each comes back as it
// was. Images are compared by cache key, not by pixels: copies of one QImage share a style, while
// equal pictures loaded separately do not.
bool DocumentoCompacto::Estilo::operator==(const Estilo& o) const {
    return tipo == o.tipo && fuente == o.fuente && color == o.color && alineacion == o.alineacion &&
           kind == o.kind && lineaSeguida == o.lineaSeguida &&
           std::bit_cast<std::uint64_t>(grosor) == std::bit_cast<std::uint64_t>(o.grosor) &&
           imagen.cacheKey() == o.imagen.cacheKey();
}

// Must stay in step with operator==, so that equal styles give equal hashes. The colour is hashed
// at 8 bits a channel, coarser than it is compared; colours that collide are told apart by
// operator==.
size_t DocumentoCompacto::HashEstilo::operator()(const Estilo& e) const noexcept {
    size_t h = qHash(e.fuente);
    h = qHashMulti(h, int(e.tipo), e.color.rgba64().toArgb32(), int(e.color.spec()), int(e.alineacion),
                   int(e.kind), e.lineaSeguida, std::bit_cast<std::uint64_t>(e.grosor), e.imagen.cacheKey());
    return h;
}

DocumentoCompacto::DocumentoCompacto(Documento documento) {
    // The pages are taken out before the rest is moved to formato_, so that they can be packed and
    // released one by one.
    std::vector<Pagina> paginas = std::move(documento.pages);
    formato_ = std::move(documento);
    formato_.pages.clear();
    paginas_.reserve(paginas.size());
    for (Pagina& p : paginas) {
        paginas_.push_back(empaquetar(p));
        // Swapping with an empty vector releases the memory at once, where clear would keep the
        // capacity. The full and the packed form of the document thus never exist whole side by
        // side.
        std::vector<ElementoPagina>().swap(p.items);
    }
}

std::uint32_t DocumentoCompacto::estilo(Estilo e) {
    // The key is a copy of e, which is still needed for estilos_ below. The index is the size
    // before the push: with three styles kept, a new one gets 3 and lands at estilos_[3].
    const auto [it, nuevo] = indiceEstilos_.try_emplace(e, indice(estilos_.size()));
    if (nuevo) estilos_.push_back(std::move(e));
    return it->second;
}

DocumentoCompacto::PaginaCompacta DocumentoCompacto::empaquetar(const Pagina& pagina) {
    PaginaCompacta c;
    c.elementos.reserve(pagina.items.size());
    // The indices point into one page's valores, so entries left from the page before would lead
    // to wrong coordinates.
    indiceValores_.clear();
    const auto valor = [&](double v) {
        // By its bits: -0.0 and 0.0 stay what they were.
        const auto [it, nuevo] =
            indiceValores_.try_emplace(std::bit_cast<std::uint64_t>(v), indice(c.valores.size()));
        if (nuevo) c.valores.push_back(v);
        return it->second;
    };
    // Rectangles of 10, 20, 50, 5 and 10, 25, 50, 5 store the values 10, 20, 50, 5, 25 and the
    // indices 0, 1, 2, 3 and 0, 4, 2, 3.
    const auto geometria = [&](Elemento& e, double a, double b, double w, double h) {
        e.geometria[0] = valor(a);
        e.geometria[1] = valor(b);
        e.geometria[2] = valor(w);
        e.geometria[3] = valor(h);
    };
    // Most texts of a page share their style with the one before: that one is tried first.
    std::uint32_t anterior = UINT32_MAX;
    for (const ElementoPagina& item : pagina.items) {
        Elemento e{};
        Estilo s;
        if (const auto* t = std::get_if<TextoPagina>(&item)) {
            geometria(e, t->rect.x(), t->rect.y(), t->rect.width(), t->rect.height());
            e.fila = t->row;
            // The start is taken before the text is appended, and the complete text follows it
            // directly. "abc" with the complete text "abc def", first on a page, gets start 0 and
            // lengths 3 and 7, and the next text starts at 10.
            e.texto = indice(size_t(c.textos.size()));
            e.largo = indice(size_t(t->text.size()));
            e.largoCompleto = indice(size_t(t->textoCompleto.size()));
            c.textos += t->text;
            c.textos += t->textoCompleto;
            s.tipo = Estilo::Tipo::Texto;
            s.fuente = t->font;
            s.color = t->color;
            s.alineacion = t->alignment;
            s.kind = t->kind;
            s.lineaSeguida = t->lineaSeguida;
        } else if (const auto* l = std::get_if<LineaPagina>(&item)) {
            // A line keeps its second end where a rectangle keeps its width and height;
            // desempaquetar tells them apart by the style's type.
            geometria(e, l->line.x1(), l->line.y1(), l->line.x2(), l->line.y2());
            e.fila = l->row;
            s.tipo = Estilo::Tipo::Linea;
            s.color = l->color;
            s.grosor = l->width;
        } else if (const auto* r = std::get_if<RectanguloPagina>(&item)) {
            geometria(e, r->rect.x(), r->rect.y(), r->rect.width(), r->rect.height());
            e.fila = r->row;
            s.tipo = Estilo::Tipo::Rectangulo;
            s.color = r->fill;
        } else if (const auto* i = std::get_if<ImagenPagina>(&item)) {
            geometria(e, i->rect.x(), i->rect.y(), i->rect.width(), i->rect.height());
            e.fila = i->row;
            s.tipo = Estilo::Tipo::Imagen;
            s.imagen = i->image;
        }
        e.estilo = anterior =
            anterior != UINT32_MAX && estilos_[anterior] == s ? anterior : estilo(std::move(s));
        c.elementos.push_back(e);
    }
    c.valores.shrink_to_fit();
    c.textos.squeeze();
    return c;
}

// The inverse of empaquetar, in the same order of items, so an item's position in the page is also
// its index in elementos, the one cambiarTexto takes.
Pagina DocumentoCompacto::desempaquetar(const PaginaCompacta& c) const {
    Pagina p;
    p.items.reserve(c.elementos.size());
    for (const Elemento& e : c.elementos) {
        const double a = c.valores[e.geometria[0]], b = c.valores[e.geometria[1]],
                     w = c.valores[e.geometria[2]], h = c.valores[e.geometria[3]];
        const Estilo& s = estilos_[e.estilo];
        switch (s.tipo) {
        case Estilo::Tipo::Texto: {
            TextoPagina t{.rect = QRectF(a, b, w, h),
                          .text = c.textos.mid(e.texto, e.largo),
                          .font = s.fuente,
                          .color = s.color,
                          .alignment = s.alineacion,
                          .row = e.fila,
                          .kind = s.kind,
                          .textoCompleto =
                              e.largoCompleto ? c.textos.mid(e.texto + e.largo, e.largoCompleto) : QString(),
                          .lineaSeguida = s.lineaSeguida};
            p.items.emplace_back(std::move(t));
            break;
        }
        case Estilo::Tipo::Linea:
            p.items.emplace_back(LineaPagina{QLineF(a, b, w, h), s.grosor, s.color, e.fila});
            break;
        case Estilo::Tipo::Rectangulo:
            p.items.emplace_back(RectanguloPagina{QRectF(a, b, w, h), s.color, e.fila});
            break;
        case Estilo::Tipo::Imagen:
            p.items.emplace_back(ImagenPagina{QRectF(a, b, w, h), s.imagen, e.fila});
            break;
        }
    }
    return p;
}

// Throws for an index outside the document. The caller shares ownership, so its page stays alive
// after leidas_ has let it go.
std::shared_ptr<const Pagina> DocumentoCompacto::pagina(int i) const {
    if (i < 0 || i >= numeroPaginas()) throw std::out_of_range("No such page in the report");
    const auto it = std::find_if(leidas_.begin(), leidas_.end(), [i](const auto& l) { return l.first == i; });
    if (it != leidas_.end()) {
        // Brings the page found to the front and keeps the order of the others: with 4, 7, 2 kept,
        // asking for 2 leaves 2, 4, 7. The last entry is therefore the one unread for longest, and
        // the one dropped when the list is full.
        std::rotate(leidas_.begin(), it, it + 1);
        return leidas_.front().second;
    }
    auto p = std::make_shared<const Pagina>(desempaquetar(paginas_[size_t(i)]));
    if (leidas_.size() >= kPaginasLeidas) leidas_.pop_back();
    leidas_.insert(leidas_.begin(), {i, p});
    return p;
}

// The pages already in leidas_ stay valid, since the new page takes an index not used before. The
// rows are appended as given, with nothing in them renumbered.
void DocumentoCompacto::anadirPagina(const Pagina& pagina, std::vector<FilaDocumento> filas) {
    paginas_.push_back(empaquetar(pagina));
    formato_.rows.insert(formato_.rows.end(), std::make_move_iterator(filas.begin()),
                         std::make_move_iterator(filas.end()));
}

void DocumentoCompacto::cambiarTexto(int pagina, int elemento, const QString& texto) {
    if (pagina < 0 || pagina >= numeroPaginas()) return;
    PaginaCompacta& c = paginas_[size_t(pagina)];
    if (elemento < 0 || size_t(elemento) >= c.elementos.size()) return;
    Elemento& e = c.elementos[size_t(elemento)];
    if (estilos_[e.estilo].tipo != Estilo::Tipo::Texto) return;
    // Copied out first because the complete text must again sit right behind the new text, where
    // desempaquetar looks for it.
    const QString completo = c.textos.mid(e.texto + e.largo, e.largoCompleto);
    // The new text goes to the end, as writing it in place could shift the stretches of the other
    // items. Changing "ab" to "xyz" in "abcd" gives "abcdxyz" with start 4 and length 3; the old
    // characters stay, unreferenced.
    e.texto = indice(size_t(c.textos.size()));
    e.largo = indice(size_t(texto.size()));
    c.textos += texto;
    c.textos += completo;
    // The next read unpacks the page again; a pointer handed out earlier still shows the old text.
    std::erase_if(leidas_, [pagina](const auto& l) { return l.first == pagina; });
}

// Unpacks without going through leidas_, so an export does not push out the pages a view is using.
Documento DocumentoCompacto::completo() const {
    Documento d = formato_;
    d.pages.reserve(paginas_.size());
    for (const PaginaCompacta& c : paginas_)
        d.pages.push_back(desempaquetar(c));
    return d;
}

// Counts capacity rather than size, as memory reserved but not filled is held too.
size_t DocumentoCompacto::bytesPaginas() const {
    size_t n = paginas_.capacity() * sizeof(PaginaCompacta);
    for (const PaginaCompacta& c : paginas_)
        n += c.elementos.capacity() * sizeof(Elemento) + c.valores.capacity() * sizeof(double) +
             size_t(c.textos.capacity()) * sizeof(QChar);
    return n;
}

} // namespace report
