#include "BuscadorTexto.h"

#include <algorithm>

namespace report {

namespace {

constexpr char16_t kEnie = u'ñ';
constexpr char16_t kTildeCombinable = 0x0303;
// Between the folded texts of a page: a noncharacter, which no text folds to and no query holds.
constexpr QChar kSeparador(0xFFFF);

bool esMarca(QChar c) {
    const auto cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
           cat == QChar::Mark_Enclosing;
}

} // namespace

TextoPlegado plegarTexto(const QString& texto) {
    TextoPlegado r;
    r.texto.reserve(texto.size());
    r.origen.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size();) {
        // A character outside the basic plane is two QChars that fold together.
        const qsizetype ancho = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QStringView trozo(texto.constData() + i, ancho);
        // Caught before the decomposition below, which would split the letter into n plus a tilde
        // and then drop the tilde as a mark.
        if (trozo == QStringView(u"ñ") || trozo == QStringView(u"Ñ")) {
            r.texto += QChar(kEnie);
            r.origen.push_back(int(i));
        } else if (trozo.at(0) == QChar(kTildeCombinable) && !r.texto.isEmpty() && r.texto.back() == u'n') {
            // An "ñ" written decomposed is still the letter ñ.
            r.texto.back() = QChar(kEnie);
        } else {
            // One original character may give several folded ones, all with the same origin, or
            // none. "é" becomes e plus an accent that is skipped; the ligature "ﬁ" becomes f and
            // i, both pointing at it.
            const QString partes = trozo.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();
            for (const QChar c : partes) {
                if (esMarca(c)) continue;
                r.texto += c;
                r.origen.push_back(int(i));
            }
        }
        i += ancho;
    }
    return r;
}

BuscadorTexto::BuscadorTexto(const DocumentoCompacto* documento) {
    setDocumento(documento);
}

void BuscadorTexto::setDocumento(const DocumentoCompacto* documento) {
    documento_ = documento;
    plegadas_.clear();
    aciertos_.clear();
    paginasAnadidas();
}

// Growing the vectors keeps what is cached for the earlier pages and leaves the new ones empty, to
// be computed on demand.
void BuscadorTexto::paginasAnadidas() {
    plegadas_.resize(size_t(numeroPaginas()));
    aciertos_.resize(size_t(numeroPaginas()));
}

void BuscadorTexto::paginaCambiada(int pagina) {
    if (pagina < 0 || size_t(pagina) >= plegadas_.size()) return;
    plegadas_[size_t(pagina)].reset();
    aciertos_[size_t(pagina)].reset();
}

int BuscadorTexto::numeroPaginas() const {
    return documento_ ? documento_->numeroPaginas() : 0;
}

void BuscadorTexto::setConsulta(const QString& texto) {
    if (texto == consulta_) return;
    consulta_ = texto;
    consultaPlegada_ = plegarTexto(texto).texto;
    consultaPlegada_.remove(kSeparador);
    std::fill(aciertos_.begin(), aciertos_.end(), std::nullopt);
}

const BuscadorTexto::PaginaPlegada& BuscadorTexto::plegada(int pagina, const Pagina& pag) {
    auto& p = plegadas_[size_t(pagina)];
    if (!p) {
        p.emplace();
        p->inicios.reserve(pag.items.size());
        for (const auto& item : pag.items) {
            p->texto += kSeparador;
            p->inicios.push_back(int(p->texto.size()));
            if (const auto* t = std::get_if<TextoPagina>(&item)) p->texto += plegarTexto(t->text).texto;
        }
        p->texto.squeeze();
    }
    return *p;
}

const std::vector<Acierto>& BuscadorTexto::aciertos(int pagina) {
    auto& a = aciertos_[size_t(pagina)];
    if (a) return *a;
    a.emplace();
    if (consultaPlegada_.isEmpty()) return *a;
    const auto pag = documento_->pagina(pagina);
    const auto& items = pag->items;
    const PaginaPlegada& plegado = plegada(pagina, *pag);
    const qsizetype n = consultaPlegada_.size();
    // The separators keep every hit inside one text, and the hits of a text come in its own order.
    int e = -1;
    TextoPlegado texto;
    for (qsizetype at = plegado.texto.indexOf(consultaPlegada_); at >= 0;
         at = plegado.texto.indexOf(consultaPlegada_, at + n)) {
        const auto sig = std::upper_bound(plegado.inicios.begin(), plegado.inicios.end(), int(at));
        const int item = int(sig - plegado.inicios.begin()) - 1;
        if (item != e) {
            e = item;
            texto = plegarTexto(std::get<TextoPagina>(items[size_t(e)]).text);
        }
        const qsizetype dentro = at - plegado.inicios[size_t(e)];
        const int inicio = texto.origen[size_t(dentro)];
        const int fin = texto.origen[size_t(dentro + n - 1)] + 1;
        a->push_back({e, inicio, fin - inicio});
    }
    // Items come in the order the report laid them out, band by band; a reader goes down the page and
    // along each line. Texts of one line may differ in height, so lines are told apart by millimetres.
    const auto clave = [&](const Acierto& x) {
        const QRectF& r = std::get<TextoPagina>(items[size_t(x.elemento)]).rect;
        return std::pair(qRound(r.center().y()), r.left());
    };
    std::stable_sort(a->begin(), a->end(),
                     [&](const Acierto& x, const Acierto& y) { return clave(x) < clave(y); });
    return *a;
}

int BuscadorTexto::totalAciertos() {
    int total = 0;
    for (int p = 0; p < numeroPaginas(); ++p)
        total += int(aciertos(p).size());
    return total;
}

// Adds up the hits of the earlier pages: with 3 and 2 hits on pages 0 and 1, the first hit of page
// 2 is number 6.
int BuscadorTexto::ordinal(PosicionAcierto posicion) {
    int n = 0;
    for (int p = 0; p < posicion.pagina; ++p)
        n += int(aciertos(p).size());
    return n + posicion.indice + 1;
}

std::optional<PosicionAcierto> BuscadorTexto::siguiente(std::optional<PosicionAcierto> desde,
                                                        int paginaInicial, bool haciaAtras) {
    const int n = numeroPaginas();
    if (n == 0 || consultaPlegada_.isEmpty()) return std::nullopt;
    const auto enPagina = [&](int q) -> std::optional<PosicionAcierto> {
        const int cuantos = int(aciertos(q).size());
        if (cuantos == 0) return std::nullopt;
        return PosicionAcierto{q, haciaAtras ? cuantos - 1 : 0};
    };
    const int paso = haciaAtras ? -1 : 1;
    int desdePagina = std::clamp(paginaInicial, 0, n - 1);
    int primerSalto = 0;
    if (desde && desde->pagina < n) {
        const int cuantos = int(aciertos(desde->pagina).size());
        const int i = desde->indice + paso;
        if (i >= 0 && i < cuantos) return PosicionAcierto{desde->pagina, i};
        desdePagina = desde->pagina;
        // The starting page has no further hit in this direction, so the round begins at its
        // neighbour and reaches this page last.
        primerSalto = 1;
    }
    // Round the document once; coming back to the starting page finds its first (or last) hit again.
    for (int k = primerSalto; k < n + primerSalto; ++k) {
        // The second modulo keeps the page in range when going backwards: from page 0 of 5, -1 % 5
        // is -1, and adding 5 gives page 4.
        const int q = ((desdePagina + paso * k) % n + n) % n;
        if (auto r = enPagina(q)) return r;
    }
    return std::nullopt;
}

} // namespace report
