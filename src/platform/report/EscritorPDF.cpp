#include "EscritorPDF.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace report {

void escribirPDF(const Documento& documento, const QString& fichero) {
    constexpr int kDpi = 1200;
    {
        // QPdfWriter reports no failure to open its file; find out first, so a bad path is an error.
        QFile probe(fichero);
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1: %2")
                                         .arg(fichero, probe.errorString())
                                         .toStdString());
    }
    QPdfWriter writer(fichero);
    writer.setResolution(kDpi);
    writer.setTitle(documento.title);
    writer.setCreator(QStringLiteral("Brisvane"));
    writer.setPageLayout(QPageLayout(QPageSize(documento.pageSize, QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(
            QStringLiteral("No se puede escribir el fichero %1").arg(fichero).toStdString());
    for (size_t i = 0; i < documento.pages.size(); ++i) {
        if (i > 0) writer.newPage();
        dibujarPagina(painter, documento.pages[i], kDpi);
    }
    // An empty document still gives one blank page, as a printed empty report does.
    painter.end();
}

} // namespace report
