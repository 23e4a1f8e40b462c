/*
 * Reads the company that heads a printed page and composes the printed report of a lot chart. Page
 * size, margin and chart height are shared constants, so the size TamanoGrafico hands out for
 * drawing the chart is the room DocumentoGrafico gives it above the table and the notes.
 */
#include "DocumentoGrafico.h"

#include "FormatoDocumento.h"
#include "kx/data/kxIBQuery.h"

#include <memory>

namespace informes {

namespace {

constexpr QSizeF kPagina{297, 210}; // A4 across
constexpr double kMargen = 10;
constexpr double kAltoGrafico = 118;

} // namespace

Empresa LeerEmpresa(const ConexionModulo& modulo, int idEmpresa) {
    Empresa e;
    if (!modulo.ExisteTabla(QStringLiteral("EMPRESAS"))) return e;
    // A suite without logos still names the company.
    const bool conLogo = modulo.ExisteColumna(QStringLiteral("EMPRESAS"), QStringLiteral("LOGOTIPO"));
    // LOGOTIPO may be named in the SELECT, and read further down, only when the column exists;
    // otherwise the statement would fail.
    const std::unique_ptr<TkxIBQuery> q =
        modulo.Consulta({conLogo ? QStringLiteral("SELECT NOMBRE, LOGOTIPO FROM EMPRESAS")
                                 : QStringLiteral("SELECT NOMBRE FROM EMPRESAS"),
                         QStringLiteral("WHERE (IDEMPRESAS = :IDEMPRESA)")});
    q->paramByName(QStringLiteral("IDEMPRESA")).setAsInteger(idEmpresa);
    q->open();
    if (!q->eof()) {
        e.nombre = q->fieldByName(QStringLiteral("NOMBRE")).asString();
        if (conLogo) e.logotipo = q->fieldByName(QStringLiteral("LOGOTIPO")).asBytes();
    }
    q->close();
    return e;
}

QSizeF TamanoGrafico() {
    // 297 - 2 * 10 = 277 mm wide by 118 mm high.
    return {kPagina.width() - 2 * kMargen, kAltoGrafico};
}

report::Documento DocumentoGrafico(const GraficoImpreso& g, const QDateTime& momento) {
    report::Composicion c(membrete(g.empresa.nombre, g.empresa.logotipo,
                                   g.articulo + QStringLiteral(" · ") + g.periodo, g.titulo, momento),
                          kPagina, {kMargen, kMargen, kMargen, kMargen});
    c.imagen(g.grafico, kAltoGrafico);
    c.espacio(2);
    c.tabla(g.columnas, g.cifras);
    for (const QString& n : g.notas)
        c.texto({n});
    return c.terminar();
}

} // namespace informes
