#pragma once

#include "CabeceraListado.h"
#include "report/Informe.h"

#include <QStringList>
#include <memory>

struct ConexionModulo;
class TkxIBQuery;

// "LISTADO LOTES ENVASADOS": one line per packaging record (and warehouse of its lot), no groups or totals.
// The listing selection completes qLotesEnvasados's statement, sets its parameters, opens it and previews the
// layout over it.
class TFormListadoEnvasados {
public:
    explicit TFormListadoEnvasados(const ConexionModulo& modulo);
    ~TFormListadoEnvasados();

    // The base statement: its WHERE line, then an empty line.
    static QStringList SQLBase();

    // On the run's connection and transaction. Owned by this object.
    TkxIBQuery* qLotesEnvasados = nullptr;

    const report::Informe& informe() const;
    // The letterhead the pages print: the company, what is listed.
    void setMembrete(const listados::Membrete& membrete);

private:
    std::unique_ptr<TkxIBQuery> consulta_;
    report::Informe informe_;
};
