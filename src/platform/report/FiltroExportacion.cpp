/*
 * Keeps the list of export filters and finds them by extension. The list is built on first use
 * with the platform's own formats, each a FiltroEscritor that wraps a writer function, and
 * registrarFiltro adds others at the end. Lookups go through the list in order, so the earliest
 * filter with an extension wins.
 */
#include "FiltroExportacion.h"

#include "EscritorCSV.h"
#include "EscritorHTML.h"
#include "EscritorPDF.h"
#include "EscritorRTF.h"
#include "EscritorTexto.h"
#include "EscritorXLS.h"
#include "FormatoQRP.h"
#include "FormatoQRX.h"

namespace report {

namespace {

// Every filter of the platform is one writer function under a name.
class FiltroEscritor : public FiltroExportacion {
public:
    using Escritor = void (*)(const Documento&, const QString&);
    using EscritorPaginas = void (*)(const DocumentoCompacto&, const QString&);
    // Without a page writer, exportarPaginas falls back on the base class, which unpacks the whole
    // document and calls exportar.
    FiltroEscritor(QString extension, QString descripcion, Escritor escritor,
                   EscritorPaginas porPaginas = nullptr)
        : extension_(std::move(extension)), descripcion_(std::move(descripcion)), escritor_(escritor),
          porPaginas_(porPaginas) {}

    QString extension() const override { return extension_; }
    QString descripcion() const override { return descripcion_; }
    void exportar(const Documento& documento, const QString& fichero) const override {
        escritor_(documento, fichero);
    }
    void exportarPaginas(const DocumentoCompacto& documento, const QString& fichero) const override {
        if (porPaginas_)
            porPaginas_(documento, fichero);
        else
            FiltroExportacion::exportarPaginas(documento, fichero);
    }

private:
    QString extension_;
    QString descripcion_;
    Escritor escritor_;
    EscritorPaginas porPaginas_;
};

// A local static is built on the first call, so a filter can be registered even while other static
// objects are being initialised.
std::vector<std::unique_ptr<FiltroExportacion>>& registro() {
    static std::vector<std::unique_ptr<FiltroExportacion>> filters = [] {
        std::vector<std::unique_ptr<FiltroExportacion>> v;
        auto add = [&v](const char* ext, const char* description, FiltroEscritor::Escritor writer,
                        FiltroEscritor::EscritorPaginas porPaginas = nullptr) {
            v.push_back(std::make_unique<FiltroEscritor>(QString::fromLatin1(ext),
                                                         QString::fromUtf8(description), writer, porPaginas));
        };
        add("QRP", "Informe guardado", escribirQRP);
        add("HTM", "Documento HTML", escribirHTML);
        // The same name twice picks two overloads by parameter type: one takes the whole document,
        // the other the packed one.
        add("PDF", "Documento PDF", escribirPDF, escribirPDF);
        add("RTF", "Fichero RTF", escribirRTF);
        add("XLS", "Hoja de Excel", escribirXLS);
        add("TXT", "Fichero de texto", escribirTXT);
        add("QRX", "Informe guardado (XML)", escribirQRX);
        add("CSV", "Delimitado por comas", escribirCSV);
        return v;
    }();
    return filters;
}

// The comparison is case-sensitive; buscarFiltro does the upper-casing.
const FiltroExportacion* buscarExacto(const QString& extension) {
    for (const auto& f : registro())
        if (f->extension() == extension) return f.get();
    return nullptr;
}

} // namespace

// The exact form goes first so that a filter registered in lower case can be found; "pdf" finds
// nothing that way at first and then matches "PDF".
const FiltroExportacion* buscarFiltro(const QString& extension) {
    if (const auto* f = buscarExacto(extension)) return f;
    return buscarExacto(extension.toUpper());
}

// The registry still owns the filters. The pointers stay good when more are added, as growth moves
// the owning pointers and not the objects.
std::vector<const FiltroExportacion*> filtrosExportacion() {
    std::vector<const FiltroExportacion*> out;
    for (const auto& f : registro())
        out.push_back(f.get());
    return out;
}

void registrarFiltro(std::unique_ptr<FiltroExportacion> filtro) {
    // A null entry would break the lookups, which call each filter without checking it.
    if (filtro) registro().push_back(std::move(filtro));
}

} // namespace report
