#include "PartirTexto.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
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

// A composition uses a handful of fonts for thousands of texts: their metrics are made once.
const QFontMetricsF& metricas(const QFont& f) {
    static std::vector<std::pair<QFont, QFontMetricsF>> hechas;
    for (const auto& [fuente, m] : hechas)
        if (fuente == f) return m;
    hechas.emplace_back(f, QFontMetricsF(f, &dispositivoDeMedida()));
    return hechas.back().second;
}

QString sinBlancoFinal(QString s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QStringList partirTexto(const QString& texto, const QFont& f, double anchoMm) {
    const QFontMetricsF& m = metricas(f);
    const double puntos = anchoMm / 25.4 * kDpiMedida;
    const auto cabe = [&](const QString& s) { return m.horizontalAdvance(sinBlancoFinal(s)) <= puntos; };
    QStringList lineas;
    for (const QString& parrafo : texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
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
    return metricas(fuente).horizontalAdvance(texto) / kDpiMedida * 25.4;
}

} // namespace report
