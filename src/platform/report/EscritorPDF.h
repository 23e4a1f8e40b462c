#pragma once

#include "Pagina.h"

#include <QString>
#include <memory>

namespace report {

class DocumentoCompacto;

// Writes the document as a PDF: text stays text (selectable, fonts embedded), one PDF page per page.
// Throws std::runtime_error with the file's name when the file cannot be written.
void escribirPDF(const Documento& documento, const QString& fichero);
// The same from a packed document, unpacking one page at a time.
void escribirPDF(const DocumentoCompacto& documento, const QString& fichero);

// The same file written a page at a time, for a document laid out while it is written: each page is drawn
// when it is given and need not be kept. terminar() closes the file (an empty document still gets one blank
// page, as a printed empty report does); a writer destroyed before that leaves an unfinished file behind.
class EscritorPDF {
public:
    EscritorPDF(const QString& fichero, const QString& titulo, const QSizeF& tamanoPagina);
    ~EscritorPDF();
    EscritorPDF(const EscritorPDF&) = delete;
    EscritorPDF& operator=(const EscritorPDF&) = delete;

    void pagina(const Pagina& pagina);
    void terminar();

private:
    struct Estado;
    std::unique_ptr<Estado> d_;
};

} // namespace report
