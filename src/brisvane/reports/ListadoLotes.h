#pragma once

#include "CabeceraListado.h"
#include "report/Informe.h"

#include <QStringList>
#include <memory>

struct ConexionModulo;
class TkxIBQuery;
namespace db {
class Field;
}

// "LISTADO SITUACIÓN LOTES": one line per lot and warehouse with kilos manufactured, sold and wasted, grouped
// by article with the article's totals. The listing selection completes qLotes's statement, sets its
// parameters, opens it and previews the layout over it.
class TFormListadoLotes {
public:
    explicit TFormListadoLotes(const ConexionModulo& modulo);
    ~TFormListadoLotes();

    // The base statement: its WHERE line, then the default order.
    static QStringList SQLBase();

    // On the run's connection and transaction, with the calculated fields StockSinCierre, KilosVendidos and
    // PorcentajeMerma filled for every record. Owned by this object.
    TkxIBQuery* qLotes = nullptr;

    // The layout, laid out over qLotes.
    const report::Informe& informe() const;
    // The letterhead the pages print: the company, what is listed.
    void setMembrete(const listados::Membrete& membrete);

private:
    std::unique_ptr<TkxIBQuery> consulta_;
    // The column of the company's name in the open query, found on the first record calculated.
    const db::Field* nombreEmpresa_ = nullptr;
    report::Informe informe_;
};
