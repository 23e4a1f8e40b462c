#pragma once

#include "Banda.h"
#include "Pagina.h"

#include <QDateTime>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace db {
class DataSet;
}

namespace report {

// A level of grouping: a new group starts whenever the field's value changes from one record to the next,
// so the data must come sorted by it. The header prints before the group's first record, the footer after
// its last; sums in either cover this group only. A footer's data texts show the group's last record.
struct Grupo {
    QString campo{};
    Banda cabecera{};
    Banda pie{};
    // The header prints again at the top of every page the group goes on to, after the page header; its
    // before-print hook knows it by BandaImpresa::continuacion() (to add "(continuación)", say).
    bool repetirCabecera = false;
};

// A banded report: the page header on top of every page, then for every record of the data the headers of
// the groups that start with it, the detail band and, at the end of each group, its footer; the summary
// after the last record. An empty dataset still gives one page with its header.
struct Informe {
    QString titulo{};
    QSizeF tamanoPagina{210.0, 297.0};          // mm, A4 portrait
    QMarginsF margenes{10.0, 10.0, 10.0, 10.0}; // mm
    Banda cabeceraPagina{};
    std::vector<Grupo> grupos{}; // outermost first
    Banda detalle{};
    Banda resumen{};
    // When set, a field that names what a record's figures belong to (a lot printed once per warehouse it is
    // in): the sums of a scope count the figures of each of its values once, on its first record there.
    QString sumarUnaVezPor{};
    // The moment system data print; the time the layout starts when not set.
    QDateTime momento{};

    // Told about each page as soon as it is laid out, with its index from 0. The document is still growing
    // (copy what you keep), and the total page count is written into the pages only when all are done.
    using PaginaTerminada = std::function<void(const Documento&, int pagina)>;

    // Lays the report out over the records of the dataset (opened when closed), from the first to the last;
    // it ends on the dataset's last record. Throws std::invalid_argument for a definition that does not
    // fit the data (a field missing or, in a sum, not a number) before anything is laid out.
    Documento generar(db::DataSet& datos, const PaginaTerminada& paginaTerminada = {}) const;

    // The same report written straight to a PDF file, each page as soon as it is laid out, so that only the
    // page being filled is held: what an export needs, however many pages. A report that prints the page
    // count is laid out twice, the first time only to count them. Errors as generar() and escribirPDF().
    void escribirPDF(db::DataSet& datos, const QString& fichero) const;
};

} // namespace report
