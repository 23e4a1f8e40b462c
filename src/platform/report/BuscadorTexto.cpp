#include "BuscadorTexto.h"

#include <algorithm>

namespace report {

namespace {

constexpr char16_t kEnie = u'ñ';
constexpr char16_t kTildeCombinable = 0x0303;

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
        if (trozo == QStringView(u"ñ") || trozo == QStringView(u"Ñ")) {
            r.texto += QChar(kEnie);
            r.origen.push_back(int(i));
        } else if (trozo.at(0) == QChar(kTildeCombinable) && !r.texto.isEmpty() && r.texto.back() == u'n') {
            // An "ñ" written decomposed is still the letter ñ.
            r.texto.back() = QChar(kEnie);
        } else {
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
    std::fill(aciertos_.begin(), aciertos_.end(), std::nullopt);
}

const std::vector<TextoPlegado>& BuscadorTexto::plegada(int pagina) {
    auto& p = plegadas_[size_t(pagina)];
    if (!p) {
        const auto pag = documento_->pagina(pagina);
        const auto& items = pag->items;
        p.emplace();
        p->reserve(items.size());
        for (const auto& item : items) {
            const auto* t = std::get_if<TextoPagina>(&item);
            p->push_back(t ? plegarTexto(t->text) : TextoPlegado{});
        }
    }
    return *p;
}

const std::vector<Acierto>& BuscadorTexto::aciertos(int pagina) {
    auto& a = aciertos_[size_t(pagina)];
    if (a) return *a;
    a.emplace();
    if (consultaPlegada_.isEmpty()) return *a;
    const auto& textos = plegada(pagina);
    const qsizetype n = consultaPlegada_.size();
    for (size_t e = 0; e < textos.size(); ++e) {
        const TextoPlegado& t = textos[e];
        for (qsizetype at = t.texto.indexOf(consultaPlegada_); at >= 0;
             at = t.texto.indexOf(consultaPlegada_, at + n)) {
            const int inicio = t.origen[size_t(at)];
            const int fin = t.origen[size_t(at + n - 1)] + 1;
            a->push_back({int(e), inicio, fin - inicio});
        }
    }
    // Items come in the order the report laid them out, band by band; a reader goes down the page and
    // along each line. Texts of one line may differ in height, so lines are told apart by millimetres.
    const auto pag = documento_->pagina(pagina);
    const auto& items = pag->items;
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
        primerSalto = 1;
    }
    // Round the document once; coming back to the starting page finds its first (or last) hit again.
    for (int k = primerSalto; k < n + primerSalto; ++k) {
        const int q = ((desdePagina + paso * k) % n + n) % n;
        if (auto r = enPagina(q)) return r;
    }
    return std::nullopt;
}

} // namespace report
