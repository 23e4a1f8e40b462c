#include "PartirTexto.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace report {

namespace {

// Texts are measured as a printer of fine resolution lays them out: the screen's coarse metrics give
// narrower widths than paper shows.
constexpr double kDpiMedida = 1200;

const QPaintDevice& dispositivoDeMedida() {
    static const QImage imagen = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(kDpiMedida / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kDpiMedida / 0.0254 + 0.5));
        return i;
    }();
    return imagen;
}

// A composition uses a handful of fonts for thousands of texts, and most of its texts come again and again
// (a lot number, a date, a unit): each font's metrics are made once, and the widths it measured are kept.
class Medidor {
public:
    explicit Medidor(const QFont& f) : fuente_(f), metricas_(f, &dispositivoDeMedida()) {}
    const QFont& fuente() const { return fuente_; }
    // A width the text cannot exceed, from its letters' own advances (a pair set closer by kerning only
    // narrows it; the allowance covers a font that widens one): a text under its box by this bound fits
    // without being shaped. Infinity for a letter outside Latin-1.
    double cota(const QString& texto) {
        double suma = 0;
        for (const QChar c : texto) {
            if (c.unicode() >= 256) return std::numeric_limits<double>::infinity();
            double& a = letras_[c.unicode()];
            if (a < 0) a = metricas_.horizontalAdvance(c);
            suma += a;
        }
        return suma * 1.05;
    }

    double ancho(const QString& texto) {
        if (const auto it = anchos_.constFind(texto); it != anchos_.cend()) return *it;
        // A bound on what is kept: a long document of different texts does not grow it without end.
        if (anchos_.size() >= kMaximo) anchos_.clear();
        const double a = metricas_.horizontalAdvance(texto);
        anchos_.insert(texto, a);
        return a;
    }

private:
    static constexpr qsizetype kMaximo = 50000;
    QFont fuente_;
    QFontMetricsF metricas_;
    QHash<QString, double> anchos_;
    std::array<double, 256> letras_ = [] {
        std::array<double, 256> a;
        a.fill(-1);
        return a;
    }();
};

Medidor& medidor(const QFont& f) {
    static std::vector<std::unique_ptr<Medidor>> hechos;
    // The fonts of one composition come in turns: the last one used is looked at first.
    static Medidor* ultimo = nullptr;
    if (ultimo && ultimo->fuente() == f) return *ultimo;
    for (const auto& m : hechos)
        if (m->fuente() == f) return *(ultimo = m.get());
    hechos.push_back(std::make_unique<Medidor>(f));
    return *(ultimo = hechos.back().get());
}

QString sinBlancoFinal(QString s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QStringList partirTexto(const QString& texto, const QFont& f, double anchoMm) {
    Medidor& m = medidor(f);
    const double puntos = anchoMm / 25.4 * kDpiMedida;
    const auto cabe = [&](const QString& s) { return m.ancho(sinBlancoFinal(s)) <= puntos; };
    QStringList lineas;
    // Most texts are one short line that fits: told by their letters' widths, else measured once.
    if (!texto.contains(u'\n') && !texto.contains(u'\r') && (m.cota(texto) <= puntos || cabe(texto)))
        return {sinBlancoFinal(texto)};
    static const QRegularExpression saltos(QStringLiteral("\r\n|\r|\n"));
    for (const QString& parrafo : texto.split(saltos)) {
        const qsizetype n = parrafo.size();
        qsizetype inicio = 0;
        do {
            const QString resto = parrafo.mid(inicio);
            if (cabe(resto)) {
                lineas << sinBlancoFinal(resto);
                break;
            }
            QTextBoundaryFinder cortes(QTextBoundaryFinder::Line, parrafo);
            cortes.setPosition(inicio);
            qsizetype corte = -1;
            for (qsizetype b = cortes.toNextBoundary(); b > inicio; b = cortes.toNextBoundary()) {
                if (!cabe(parrafo.mid(inicio, b - inicio))) break;
                corte = b;
            }
            if (corte < 0) {
                corte = inicio + 1;
                while (corte < n && cabe(parrafo.mid(inicio, corte + 1 - inicio)))
                    ++corte;
                if (corte < n && parrafo[corte].isLowSurrogate()) ++corte;
            }
            lineas << sinBlancoFinal(parrafo.mid(inicio, corte - inicio));
            inicio = corte;
            while (inicio < n && parrafo[inicio].isSpace())
                ++inicio;
        } while (inicio < n);
    }
    return lineas;
}

double anchoTexto(const QString& texto, const QFont& fuente) {
    return medidor(fuente).ancho(texto) / kDpiMedida * 25.4;
}

QFont fuenteQueCabe(const QString& texto, const QFont& fuente, double anchoMm) {
    const double puntos = anchoMm / 25.4 * kDpiMedida;
    Medidor& m = medidor(fuente);
    if (m.cota(texto) <= puntos) return fuente;
    const double ancho = m.ancho(texto);
    if (ancho <= puntos || fuente.pointSizeF() <= kPuntosMinimos) return fuente;
    // The width grows with the size about in proportion; what hinting adds is taken off a step at a time.
    QFont f = fuente;
    double tamano = std::max(kPuntosMinimos, std::floor(fuente.pointSizeF() * puntos / ancho * 10) / 10);
    for (;; tamano -= 0.1) {
        f.setPointSizeF(tamano);
        if (tamano <= kPuntosMinimos || medidor(f).ancho(texto) <= puntos) break;
    }
    return f;
}

} // namespace report
