/*
 * Reads an article's closed lots from the database, turns their waste into percentages and shows
 * them in a modal control chart. MostrarGraficoMermas drives it: LeerLotesMerma runs the query for
 * the chosen selection, DatosMermas converts the rows into chart data, and TFormGraficoMermas
 * hands that data to its TGraficoControl. The selection's ver decides both what the query returns
 * and how PeriodoMermas words it, so the two must agree. Reading is finished before the window
 * opens; after that the connection serves only to fetch the company when printing.
 */
#include "GraficoMermas.h"

#include "comun/Funciones.h"
#include "comun/Parametros.h"
#include "kx/controls/kxButton.h"
#include "kx/controls/kxGlifo.h"
#include "kx/data/kxIBQuery.h"
#include "schema/CierreLotesSQL.h"
#include "sys/FloatMask.h"
#include "ui/Colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <algorithm>
#include <limits>

namespace {

// Blue is in the high byte because the value goes through ui::colorFromBGR.
constexpr unsigned kAzulMarino = 0x800000;

// Keeps a null column apart from a stored 0, which asFloat alone would not let the caller tell.
std::optional<double> opcional(const db::Field& f) {
    return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
}

// An invalid date, as for a lot without one, shows as a dash.
QString dia(const QDateTime& d) {
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

// A waste as a share of the kilos made: the stored one, else (none, or the column's default 0) from the
// kilos; none without kilos made.
std::optional<double> porcentaje(const std::optional<double>& guardado, double kilos, double fabricados) {
    // Guards the division below and tells DatosMermas that the lot has no figure to draw.
    if (fabricados <= 0) return std::nullopt;
    if (guardado && *guardado != 0) return guardado;
    // With 500 kilos made and 25 wasted this gives 5. A stored 0 with no waste kilos still comes
    // out as 0, a valid figure.
    return kilos * 100 / fabricados;
}

} // namespace

// Returns the lots with the oldest closing first, whatever the selection.
std::vector<LoteMerma> LeerLotesMerma(const ConexionModulo& modulo, const SeleccionMermas& s) {
    // The year's bounds apply only to "Cerrados", and only the last closings are cut to a number; read
    // from the most recent closing back, then turned round.
    const auto q = modulo.Consulta(SQLGraficoMermas::lotesMerma);
    const bool porAno = s.ver == 1;
    // When the selection is not the last closings, the largest int stands for no limit, so one
    // query serves every case.
    q->paramByName(QStringLiteral("ULTIMOS"))
        .setAsInteger(s.ver == 0 ? kUltimosCerrados : std::numeric_limits<int>::max());
    q->paramByName(QStringLiteral("IDARTICULO")).setAsInteger(s.idArticulo);
    q->paramByName(QStringLiteral("EJERCICIO")).setAsInteger(porAno ? s.ejercicio : 0);
    // For the year 2023 the bounds are 1 January 2023 and 1 January 2024, both at midnight, since
    // a valid date with no time starts the day. The other selections still fill both parameters
    // with valid dates.
    q->paramByName(QStringLiteral("DESDE"))
        .setAsDateTime(QDateTime(QDate(porAno ? s.ejercicio : 1900, 1, 1), {}));
    q->paramByName(QStringLiteral("HASTA"))
        .setAsDateTime(QDateTime(QDate(porAno ? s.ejercicio + 1 : 1901, 1, 1), {}));
    q->open();
    // The fields are looked up once; the references then give the values of whichever row the
    // query stands on, so they may be read only while it is open.
    const db::Field& id = q->fieldByName(QStringLiteral("IDLOTES"));
    const db::Field& numero = q->fieldByName(QStringLiteral("NUMEROLOTE"));
    const db::Field& fabricacion = q->fieldByName(QStringLiteral("FECHAFABRICACION"));
    const db::Field& cierre = q->fieldByName(QStringLiteral("FECHACIERRELOTE"));
    const db::Field& kf = q->fieldByName(QStringLiteral("KILOSFABRICADOS"));
    const db::Field& kfm = q->fieldByName(QStringLiteral("KILOSFINALESMERMA"));
    const db::Field& kme = q->fieldByName(QStringLiteral("KILOSMERMAENVASADO"));
    const db::Field& pf = q->fieldByName(QStringLiteral("PORCENTAJEMERMAFINAL"));
    const db::Field& pe = q->fieldByName(QStringLiteral("PORCENTAJEMERMAENVASADO"));
    std::vector<LoteMerma> lotes;
    for (q->first(); !q->eof(); q->next()) {
        LoteMerma l;
        l.idLote = id.asInteger();
        l.numero = numero.asString();
        // A null date is skipped, leaving the member as LoteMerma initialises it.
        if (!fabricacion.isNull()) l.fabricacion = fabricacion.asDateTime();
        if (!cierre.isNull()) l.cierre = cierre.asDateTime();
        l.kilosFabricados = kf.asFloat();
        l.kilosFinalesMerma = kfm.asFloat();
        l.kilosMermaEnvasado = kme.asFloat();
        // The percentages stay optional here; choosing between the stored one and the one from the
        // kilos is left to porcentaje.
        l.porcentajeFinal = opcional(pf);
        l.porcentajeEnvasado = opcional(pe);
        lotes.push_back(std::move(l));
    }
    q->close();
    // The chart numbers lots by their place in this vector and its axis says they are in closing
    // order, so the turn cannot be left out.
    std::reverse(lotes.begin(), lotes.end());
    return lotes;
}

// Words the selection for the heading and the printed page. The values 0, 1 and 2 of ver must keep
// the meaning they have in LeerLotesMerma, or the text would describe other lots than those drawn.
QString PeriodoMermas(const SeleccionMermas& s) {
    switch (s.ver) {
    case 1:
        return QStringLiteral("Lotes cerrados fabricados en %1").arg(s.ejercicio);
    case 2:
        return QStringLiteral("Todos los lotes cerrados");
    default:
        return QStringLiteral("Últimos %1 lotes cerrados").arg(kUltimosCerrados);
    }
}

// Lots without kilos made are left out, so a position in puntos may differ from the one in lotes;
// idLote is what ties a point back to its lot.
DatosGrafico DatosMermas(const std::vector<LoteMerma>& lotes, const QString& articulo, const QString& periodo,
                         int decimales) {
    DatosGrafico d;
    d.titulo = QStringLiteral("Merma final por lote");
    d.tituloImpreso = QStringLiteral("GRÁFICO DE CONTROL DE MERMA");
    d.articulo = articulo;
    d.periodo = periodo;
    d.ejeX = QStringLiteral("Lotes en orden de cierre");
    d.ejeY = QStringLiteral("% Merma");
    d.serie = QStringLiteral("Merma final %");
    d.segundaSerie = QStringLiteral("Merma de envasado %");
    d.media = QStringLiteral("Media");
    d.decimales = decimales;
    const sysx::FloatMask kilos(MascaraDecimales(decimales));
    int sinCifra = 0;
    for (const LoteMerma& l : lotes) {
        // The final waste decides whether the lot is drawn at all.
        const std::optional<double> final =
            porcentaje(l.porcentajeFinal, l.kilosFinalesMerma, l.kilosFabricados);
        if (!final) {
            ++sinCifra;
            continue;
        }
        PuntoControl p;
        p.idLote = l.idLote;
        p.lote = l.numero;
        p.valor = *final;
        // This always has a value here: porcentaje comes back empty only without kilos made, and
        // such lots were skipped above.
        p.segundo = porcentaje(l.porcentajeEnvasado, l.kilosMermaEnvasado, l.kilosFabricados);
        // All the texts go into a single arg call, so a percent sign inside one of them is not
        // taken for a place marker.
        p.detalle = QStringLiteral("fabricado %1, cerrado %2 · %3 kg fabricados, %4 kg de merma final")
                        .arg(dia(l.fabricacion), dia(l.cierre), kilos.format(l.kilosFabricados),
                             kilos.format(l.kilosFinalesMerma));
        d.puntos.push_back(std::move(p));
    }
    // The count travels in notas, which TGraficoControl puts on the printed page and not on the
    // screen.
    if (sinCifra > 0)
        d.notas << QStringLiteral("%1 lote(s) sin kilos fabricados no se muestran.").arg(sinCifra);
    return d;
}

// The window flags are listed in full because giving any replaces the defaults; the maximise
// button is there to enlarge the chart.
TFormGraficoMermas::TFormGraficoMermas(QWidget* parent)
    : ui::DialogBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("FormGraficoMermas"));
    setWindowTitle(QStringLiteral("  Gráfico de Control de Merma"));
    resize(1060, 640);
    setSizeGripEnabled(true);

    LabelTitulo = new QLabel(this);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    LabelTitulo->setFont(f);
    QPalette paleta = LabelTitulo->palette();
    paleta.setColor(QPalette::WindowText, ui::colorFromBGR(kAzulMarino));
    LabelTitulo->setPalette(paleta);

    Grafico = new TGraficoControl(this);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    kxButtonCerrar = new TkxButton(QStringLiteral(" &Cerrar"), this);
    kxButtonCerrar->setObjectName(QStringLiteral("kxButtonCerrar"));
    kxButtonCerrar->setGlyph(kxGlifoRecurso(QStringLiteral("CANCELAR")));
    // Keeps Enter from closing the window through this button.
    kxButtonCerrar->setAutoDefault(false);
    kxButtonCerrar->setMinimumSize(120, 30);
    connect(kxButtonCerrar, &QPushButton::clicked, this, &QDialog::reject);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(kxButtonCerrar);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(10, 10, 10, 10);
    todo->addWidget(LabelTitulo);
    todo->addWidget(Grafico, 1);
    todo->addLayout(pie);
}

void TFormGraficoMermas::setDatos(DatosGrafico datos) {
    // The texts must be taken before the last line moves datos away.
    LabelTitulo->setText(datos.articulo + QStringLiteral(" · ") + datos.periodo);
    setWindowTitle(QStringLiteral("  Gráfico de Control de Merma - ") + datos.articulo);
    Grafico->setDatos(std::move(datos));
}

// Connects printing to the opener's connection. The callback holds its own copy of modulo and
// reads Parametros.IdEmpresa when it runs, so the page carries the company current at printing.
// The services are kept as a pointer and must outlive the chart.
void TFormGraficoMermas::Imprimible(const ConexionModulo& modulo) {
    Grafico->empresa = [modulo] { return informes::LeerEmpresa(modulo, Parametros.IdEmpresa); };
    Grafico->servicios = modulo.Servicios;
}

void TFormGraficoMermas::firstShow() {
    // Ctrl+C and Ctrl+P belong to the chart: it has the focus from the start.
    Grafico->setFocus();
}

// Opens the chart and returns when the user closes it; the window is local and goes with the call.
void MostrarGraficoMermas(const ConexionModulo& modulo, const SeleccionMermas& s, const QString& articulo,
                          QWidget* parent) {
    // An article with no pending lot leaves the browser without its code and name: read here.
    QString titulo = articulo;
    if (titulo.isEmpty()) {
        const auto q = modulo.Consulta(SQLGraficoMermas::articulo);
        q->paramByName(QStringLiteral("ID")).setAsInteger(s.idArticulo);
        q->open();
        // An article that is not found leaves the title empty, and the chart opens all the same.
        if (!q->eof())
            titulo = q->fieldByName(QStringLiteral("CODIGO")).asString() + QStringLiteral(" - ") +
                     q->fieldByName(QStringLiteral("NOMBRE")).asString();
        q->close();
    }
    TFormGraficoMermas ventana(parent);
    ventana.Imprimible(modulo);
    // The lots are read once, before exec, so closings made while the window is open do not appear
    // in it.
    ventana.setDatos(DatosMermas(LeerLotesMerma(modulo, s), titulo, PeriodoMermas(s), Parametros.Decimales));
    ventana.exec();
}
