#pragma once

#include "DocumentoCompacto.h"

#include <QString>
#include <memory>
#include <vector>

namespace report {

// One way of saving a finished report to a file of one type. The preview picks the filter by the file
// type the user chose (its three-letter extension) and hands it the document; a filter keeps no state
// between calls, so one registered object serves every export.
class FiltroExportacion {
public:
    virtual ~FiltroExportacion() = default;

    // Upper-case extension without the dot ("PDF"), the key the filter is registered under.
    virtual QString extension() const = 0;
    // What the save dialog shows for the type ("Documento PDF").
    virtual QString descripcion() const = 0;
    // Writes the whole document to the file, replacing it. Throws std::runtime_error, with a Spanish
    // message that names the file, when the file cannot be written or the document does not fit the type.
    virtual void exportar(const Documento& documento, const QString& fichero) const = 0;
    // The same for a document kept packed (a preview's): unpacked whole and given to exportar, unless the
    // type can be written a page at a time (PDF), which never holds more than one page unpacked.
    virtual void exportarPaginas(const DocumentoCompacto& documento, const QString& fichero) const {
        exportar(documento.completo(), fichero);
    }
};

// The filter registered for a file type: the extension as given first, then upper-cased; nullptr when
// no filter handles the type. The platform registers PDF, HTM, RTF, XLS, TXT, CSV, QRX and QRP (the
// native save, which the caller may prefer to do itself).
const FiltroExportacion* buscarFiltro(const QString& extension);

// Every registered filter, in the order they were registered.
std::vector<const FiltroExportacion*> filtrosExportacion();

// Adds a filter of the program's own. A filter registered under an extension already taken is found
// after the earlier one, by the list only.
void registrarFiltro(std::unique_ptr<FiltroExportacion> filtro);

} // namespace report
