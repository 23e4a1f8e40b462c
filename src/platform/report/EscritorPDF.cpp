/*
 * Draws report pages into a PDF through one QPainter that stays open on a QPdfWriter from
 * construction until terminar(). Both escribirPDF overloads drive the same sequence: construct,
 * pagina() for each page in order, terminar(). If an exception cuts that short, the destructor
 * ends the painter.
 */
#include "EscritorPDF.h"

#include "DocumentoCompacto.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace report {
namespace {
// Passed both to the writer and to dibujarPagina, so the two must agree: 210 mm is 210 / 25.4 *
// 1200, about 9921 units.
constexpr int kDpi = 1200;
}

struct EscritorPDF::Estado {
    // Declared before the painter so that it is destroyed after it; a paint device must outlive
    // its active painter.
    QPdfWriter writer;
    QPainter painter;
    int paginas = 0;
    explicit Estado(const QString& fichero) : writer(fichero) {}
};

EscritorPDF::EscritorPDF(const QString& fichero, const QString& titulo, const QSizeF& tamanoPagina) {
    {
        // QPdfWriter reports no failure to open its file; find out first, so a bad path is an error.
        QFile probe(fichero);
        // WriteOnly empties an existing file; the probe closes at the end of this block, before
        // QPdfWriter opens the same path.
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1: %2")
                                         .arg(fichero, probe.errorString())
                                         .toStdString());
    }
    d_ = std::make_unique<Estado>(fichero);
    d_->writer.setResolution(kDpi);
    d_->writer.setTitle(titulo);
    d_->writer.setCreator(QStringLiteral("Brisvane"));
    d_->writer.setPageLayout(QPageLayout(QPageSize(tamanoPagina, QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    if (!d_->painter.begin(&d_->writer))
        throw std::runtime_error(
            QStringLiteral("No se puede escribir el fichero %1").arg(fichero).toStdString());
}

EscritorPDF::~EscritorPDF() {
    if (d_ && d_->painter.isActive()) d_->painter.end();
}

void EscritorPDF::pagina(const Pagina& pagina) {
    // begin() already opened the first page, so only the second and later calls start a new one.
    if (d_->paginas++ > 0) d_->writer.newPage();
    dibujarPagina(d_->painter, pagina, kDpi);
}

void EscritorPDF::terminar() {
    d_->painter.end();
}

void escribirPDF(const Documento& documento, const QString& fichero) {
    EscritorPDF escritor(fichero, documento.title, documento.pageSize);
    for (const Pagina& p : documento.pages)
        escritor.pagina(p);
    escritor.terminar();
}

void escribirPDF(const DocumentoCompacto& documento, const QString& fichero) {
    EscritorPDF escritor(fichero, documento.formato().title, documento.formato().pageSize);
    for (int p = 0; p < documento.numeroPaginas(); ++p)
        escritor.pagina(*documento.pagina(p));
    escritor.terminar();
}

} // namespace report
