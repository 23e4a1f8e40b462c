#pragma once

#include "comun/ConexionModulo.h"
#include "report/Composicion.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace informes {

// The company a printed page is headed with: its name and logo as its own record holds them.
struct Empresa {
    QString nombre;
    QByteArray logotipo;
};
// Empty when the record is missing: the page then goes without a head of its own.
Empresa LeerEmpresa(const ConexionModulo& modulo, int idEmpresa);

// The printed page of a lot chart: one A4 page across, the chart over the width of the page and its figures
// in a table under it.
struct GraficoImpreso {
    Empresa empresa;
    QString titulo;   // the page's title
    QString articulo; // code and name
    QString periodo;  // which lots
    QImage grafico;   // drawn for tamanoGrafico() at print resolution
    std::vector<report::ColumnaTabla> columnas;
    std::vector<std::vector<report::Celda>> cifras;
    QStringList notas; // under the table: the lots outside the limits, a warning
};

// The chart's place on the page, in millimetres.
QSizeF TamanoGrafico();
// The resolution the chart is drawn at for the page.
constexpr double kPuntosPorPulgada = 300;

report::Documento DocumentoGrafico(const GraficoImpreso& g, const QDateTime& momento);

} // namespace informes
