#pragma once

#include "comun/ServiciosModulo.h"
#include "costes/CartaControl.h"
#include "report/Pagina.h"
#include "reports/DocumentoGrafico.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class TkxButton;

// One lot of a control chart, in the order the chart draws them.
struct PuntoControl {
    int idLote = 0;
    QString lote;
    double valor = 0;              // the figure under control
    std::optional<double> segundo; // the second series' figure, when the chart has one
    QString detalle;               // what pointing at it tells: number, dates, kilos
};

// What a chart shows and how it names it.
struct DatosGrafico {
    QString titulo;        // over the chart
    QString tituloImpreso; // the printed page's title
    QString articulo;      // code and name
    QString periodo;       // which lots
    QString ejeX, ejeY;
    QString serie;        // the figure under control
    QString segundaSerie; // empty for none
    QString media;        // the centre line's name
    int decimales = 2;
    std::vector<PuntoControl> puntos;
    QStringList notas; // further lines of the printed page
};

// An individuals chart of a figure per lot (Qt Charts): the lots in order, the mean and the ±3σ limits of
// control::Analizar, the lots outside them marked apart and named under the chart, and a second series
// when given. Pointing at a lot tells its detail; it prints on one page through the report preview (Ctrl+P)
// and copies as a picture (Ctrl+C). Each figure has its own marker, so that a grey print tells them apart.
class TGraficoControl : public QWidget {
    Q_OBJECT
public:
    explicit TGraficoControl(QWidget* parent = nullptr);
    ~TGraficoControl() override;

    void setDatos(DatosGrafico datos);
    const DatosGrafico& datos() const { return datos_; }
    const control::Analisis& analisis() const { return analisis_; }
    // Whether the lot at that position lies outside the limits.
    bool fuera(size_t i) const;

    // What the label under the chart says: the lots outside the limits, none, or why there are no limits.
    QString textoFuera() const;
    // The lot at a position as pointing at it tells it (its detail and its figures); shown under the chart.
    QString detalle(size_t i) const;
    void mostrarDetalle(size_t i);

    // The chart drawn on its own for a size in millimetres at a resolution.
    QImage imagen(const QSizeF& mm, double puntosPorPulgada) const;
    report::Documento documento(const QDateTime& momento) const;
    void copiar();
    void imprimir();

    // The company that heads the printed page, read when it is printed; none while unset.
    std::function<informes::Empresa()> empresa;
    // Whose preview shows the printed page: the opener's connection's, set with empresa.
    const ServiciosModulo* servicios = &ServiciosModulo::DelPrograma();

private:
    QChartView* Vista;
    QLabel* LabelFuera;
    QLabel* LabelDetalle;
    TkxButton* kxButtonImprimir;
    TkxButton* kxButtonCopiar;

    QString cifra(double v) const;
    QStringList lotesFuera() const;

    DatosGrafico datos_;
    control::Analisis analisis_;
};
