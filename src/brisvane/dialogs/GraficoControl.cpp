/*
 * Turns a list of lots with one figure apiece into a control chart on screen, a picture for the
 * clipboard and a printed page. Data enters through setDatos, which keeps it, has
 * control::Analizar work out the mean, the limits and the lots outside them, and rebuilds the
 * chart. The screen and imagen share one builder, construir, so both draw the same series from the
 * same stored data and analysis. Positions in the analysis are indices into datos_.puntos, so the
 * two must be replaced together. documento and copiar take their picture from imagen and leave the
 * chart on screen untouched.
 */
#include "GraficoControl.h"

#include "comun/Funciones.h"
#include "kx/controls/kxButton.h"
#include "reports/VistaPreviaListado.h"
#include "sys/FloatMask.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Up to this many lots the axis names each lot; beyond, it counts them.
constexpr size_t kLotesConNombre = 40;
// The lots named under the chart and on the page; the rest are counted.
constexpr int kFueraNombrados = 40;
// Points per inch of the logical layout: imagen lays the chart out at this density, and copiar
// uses it to turn the view's pixels into millimetres.
constexpr double kPuntosPantalla = 96;

const QColor kAzul(31, 78, 140);
const QColor kGrisClaro(205, 205, 205);
const QColor kGrisOscuro(70, 70, 70);
const QColor kRojo(200, 0, 0);
const QColor kVerde(0, 110, 60);

// Markers shrink as lots crowd together: 60 lots get 11, 61 get 8 and 201 get 5.
double tamanoMarcador(size_t n) {
    return n <= 60 ? 11 : n <= 200 ? 8 : 5;
}

// The series returned has no parent; the chart takes ownership when construir adds it.
QScatterSeries* marcadores(const QString& nombre, QScatterSeries::MarkerShape forma, double tamano,
                           const QColor& relleno, const QColor& borde) {
    auto* s = new QScatterSeries;
    s->setName(nombre);
    s->setMarkerShape(forma);
    s->setMarkerSize(tamano);
    s->setColor(relleno);
    s->setBorderColor(borde);
    return s;
}

// Two points are enough for a level line; x0 and x1 are the ends of the horizontal axis, so the
// line crosses the whole plot.
QLineSeries* horizontal(const QString& nombre, double y, double x0, double x1, const QPen& pluma) {
    auto* s = new QLineSeries;
    s->setName(nombre);
    s->append(x0, y);
    s->append(x1, y);
    s->setPen(pluma);
    return s;
}

// Legend markers exist only once the series belongs to the chart, so this has to run after
// addSeries.
void sinLeyenda(QChart& c, QAbstractSeries* s) {
    for (QLegendMarker* m : c.legend()->markers(s))
        m->setVisible(false);
}

// QCategoryAxis ignores a label it already has, so with a repeated lot number a later lot would
// lose its label. An empty number counts as a failure too, and construir then falls back to the
// counting axis.
bool nombresDistintos(const std::vector<PuntoControl>& puntos) {
    QSet<QString> vistos;
    for (const PuntoControl& p : puntos) {
        if (p.lote.isEmpty() || vistos.contains(p.lote)) return false;
        vistos.insert(p.lote);
    }
    return true;
}

// The chart of the data: every series, the axes and their names. The lot at position i is drawn at x = i + 1.
// alSenalar hears the position of a lot pointed at (and SIZE_MAX when the pointer leaves it).
std::unique_ptr<QChart> construir(const DatosGrafico& d, const control::Analisis& a,
                                  const std::function<void(size_t)>& alSenalar) {
    auto c = std::make_unique<QChart>();
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale());
    QFont titulo = c->titleFont();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.25);
    c->setTitleFont(titulo);
    // The notice joins the title, so it also appears on the printed and copied picture; <br> works
    // because chart titles accept HTML. Without lots the title stands alone.
    const QString aviso = control::AvisoLimites(a);
    c->setTitle(d.puntos.empty() || aviso.isEmpty() ? d.titulo : d.titulo + QStringLiteral("<br>") + aviso);
    c->legend()->setAlignment(Qt::AlignBottom);
    // The legend draws each figure as the chart does: its marker, or its line's dash.
    c->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    c->setMargins(QMargins(4, 4, 4, 4));

    const size_t n = d.puntos.size();
    // Half a position is left free at both ends so that the first and last markers are not cut: 10
    // lots give 0.5 to 10.5.
    const double x0 = 0.5, x1 = double(n) + 0.5;
    const double tamano = tamanoMarcador(n);
    QSet<size_t> fuera(a.fuera.begin(), a.fuera.end());

    // The thin line runs through the lots in order, those outside the limits included, although
    // their markers belong to different series.
    auto* trazo = new QLineSeries;
    trazo->setPen(QPen(kGrisOscuro, 1));
    auto* principal = marcadores(d.serie, QScatterSeries::MarkerShapeCircle, tamano, kAzul, Qt::black);
    auto* segunda = d.segundaSerie.isEmpty()
                        ? nullptr
                        : marcadores(d.segundaSerie, QScatterSeries::MarkerShapeRectangle, tamano * 0.8,
                                     kGrisClaro, kGrisOscuro);
    auto* marcados = marcadores(QStringLiteral("Fuera de límites"), QScatterSeries::MarkerShapeStar,
                                tamano * 1.6, kRojo, Qt::black);
    double minimo = 0, maximo = 0;
    bool hay = false;
    // Widens the vertical range to take in a value. The first value sets both ends, so the initial
    // zeros never stretch the range.
    const auto abarcar = [&](double v) {
        minimo = hay ? std::min(minimo, v) : v;
        maximo = hay ? std::max(maximo, v) : v;
        hay = true;
    };
    for (size_t i = 0; i < n; ++i) {
        const PuntoControl& p = d.puntos[i];
        const double x = double(i) + 1;
        trazo->append(x, p.valor);
        (fuera.contains(i) ? marcados : principal)->append(x, p.valor);
        abarcar(p.valor);
        // The second figure needs both a named series and a value of its own; a lot without one
        // leaves a gap in that series only.
        if (segunda && p.segundo) {
            segunda->append(x, *p.segundo);
            abarcar(*p.segundo);
        }
    }

    // The series that answer to the pointer. The joining line and the level lines stay out, since
    // a position along them need not be a lot.
    std::vector<QXYSeries*> conPuntos{principal, marcados};
    c->addSeries(trazo);
    // The packaging waste under the final one: a lot where both are alike shows its final waste.
    if (segunda) {
        c->addSeries(segunda);
        conPuntos.push_back(segunda);
    }
    // Series are painted in the order they are added, so the main markers cover the joining line,
    // and the lots outside the limits, added last, stay on top of the level lines.
    c->addSeries(principal);
    const sysx::FloatMask mascara(MascaraDecimales(d.decimales));
    if (a.media && n > 0)
        c->addSeries(horizontal(d.media + QStringLiteral(" ") + mascara.format(*a.media), *a.media, x0, x1,
                                QPen(kVerde, 2)));
    QLineSeries* inferior = nullptr;
    if (a.limites) {
        QPen pluma(kRojo, 1.5, Qt::DashLine);
        const control::Limites& l = *a.limites;
        // One legend entry gives both limits: the upper line carries the text, while the lower one
        // has no name and is hidden from the legend below.
        c->addSeries(horizontal(QStringLiteral("Límites ±3σ (%1 – %2)")
                                    .arg(mascara.format(l.inferior), mascara.format(l.superior)),
                                l.superior, x0, x1, pluma));
        inferior = horizontal(QString(), l.inferior, x0, x1, pluma);
        c->addSeries(inferior);
        // The limits may lie beyond every lot, so they count towards the vertical range; otherwise
        // their lines could fall outside the plot.
        abarcar(l.superior);
        abarcar(l.inferior);
    }
    c->addSeries(marcados);
    sinLeyenda(*c, trazo);
    if (inferior) sinLeyenda(*c, inferior);
    // With no lot outside, the star would explain a figure that is not drawn.
    if (marcados->count() == 0) sinLeyenda(*c, marcados);

    QAbstractAxis* ejeX = nullptr;
    if (n > 0 && n <= kLotesConNombre && nombresDistintos(d.puntos)) {
        auto* porLote = new QCategoryAxis;
        // Puts the label at the category's end value, which is the lot's own x; by default it
        // would sit in the middle of the interval.
        porLote->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (size_t i = 0; i < n; ++i)
            porLote->append(d.puntos[i].lote, double(i) + 1);
        // Above 12 lots the names stand upright so that they don't run into one another.
        porLote->setLabelsAngle(n > 12 ? -90 : 0);
        ejeX = porLote;
    } else {
        auto* orden = new QValueAxis;
        orden->setLabelFormat(QStringLiteral("%d"));
        orden->setTickType(QValueAxis::TicksDynamic);
        // Ticks are counted from the first lot, so an interval of 10 marks 1, 11, 21 and so on.
        orden->setTickAnchor(1);
        // The step is a power of ten near half the count, doubled when it would give more than ten
        // intervals. For 100 lots, log10(50) rounds down to 1, so the step is 10; for 150 it is
        // also 10, but 15 intervals make it 20.
        const double paso = n <= 20 ? 1 : std::pow(10, std::floor(std::log10(double(n) / 2)));
        orden->setTickInterval(double(n) / paso > 25 ? paso * 5 : double(n) / paso > 10 ? paso * 2 : paso);
        ejeX = orden;
    }
    ejeX->setTitleText(d.ejeX);
    // Without lots x1 equals x0; the minimum of 1.5 keeps the range from having no width.
    ejeX->setRange(x0, std::max(x1, 1.5));
    ejeX->setGridLineVisible(false);
    auto* ejeY = new QValueAxis;
    ejeY->setTitleText(d.ejeY);
    // Builds a printf format from the decimals, such as %.2f for 2; a negative count is taken as
    // 0.
    ejeY->setLabelFormat(QStringLiteral("%.%1f").arg(std::max(d.decimales, 0)));
    // Room above and below the values: 8% of their spread, but at least 2% of the highest and at
    // least 0.5, so equal values still get a range. Values from 1 to 11 have a spread of 10 and a
    // margin of 0.8, giving 0.2 to 11.8 before the rounding to nice numbers.
    const double margen =
        hay ? std::max((maximo - minimo) * 0.08, std::max(std::fabs(maximo) * 0.02, 0.5)) : 1;
    // A waste or a cost never goes under zero: neither does its axis when nothing does.
    ejeY->setRange(hay ? (minimo >= 0 ? std::max(minimo - margen, 0.0) : minimo - margen) : 0,
                   hay ? maximo + margen : 1);
    ejeY->setTickCount(7);
    ejeY->applyNiceNumbers();
    c->addAxis(ejeX, Qt::AlignBottom);
    c->addAxis(ejeY, Qt::AlignLeft);
    // attachAxis works only when the series and the axis already belong to the chart, hence this
    // loop after both have been added.
    for (QAbstractSeries* s : c->series()) {
        s->attachAxis(ejeX);
        s->attachAxis(ejeY);
    }
    if (alSenalar)
        for (QXYSeries* s : conPuntos)
            QObject::connect(s, &QXYSeries::hovered, c.get(), [alSenalar](const QPointF& p, bool encima) {
                // Undoes the x = i + 1 of the drawing: a point at x = 3 is position 2. Rounding
                // absorbs any small error in the coordinate.
                const long i = std::lround(p.x()) - 1;
                alSenalar(encima && i >= 0 ? size_t(i) : SIZE_MAX);
            });
    return c;
}

} // namespace

TGraficoControl::TGraficoControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GraficoControl"));
    Vista = new QChartView(this);
    Vista->setObjectName(QStringLiteral("Vista"));
    Vista->setRenderHint(QPainter::Antialiasing);
    Vista->setFocusPolicy(Qt::StrongFocus);
    Vista->setMinimumSize(600, 320);
    // Focusing the chart focuses its view, where its keys and pointing work.
    setFocusProxy(Vista);
    LabelDetalle = new QLabel(this);
    LabelDetalle->setObjectName(QStringLiteral("LabelDetalle"));
    LabelDetalle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long detail wraps instead of widening the window.
    LabelDetalle->setWordWrap(true);
    LabelDetalle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelFuera = new QLabel(this);
    LabelFuera->setObjectName(QStringLiteral("LabelFuera"));
    LabelFuera->setWordWrap(true);
    LabelFuera->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Makes a button and an action that call the same method, so the click and the shortcut cannot
    // drift apart.
    const auto boton = [this](const QString& texto, const QString& nombre, const QKeySequence& tecla,
                              void (TGraficoControl::*alPulsar)()) {
        auto* b = new TkxButton(texto, this);
        b->setObjectName(nombre);
        // Inside a dialog, Enter would otherwise press this button while it has the focus.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 28);
        b->setToolTip(tecla.toString(QKeySequence::NativeText));
        connect(b, &QPushButton::clicked, this, alPulsar);
        // The key works wherever the focus is inside the chart's part of the window.
        auto* a = new QAction(this);
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, alPulsar);
        addAction(a);
        return b;
    };
    kxButtonImprimir = boton(QStringLiteral(" Im&primir"), QStringLiteral("kxButtonImprimir"),
                             QKeySequence(Qt::CTRL | Qt::Key_P), &TGraficoControl::imprimir);
    kxButtonCopiar = boton(QStringLiteral(" C&opiar"), QStringLiteral("kxButtonCopiar"),
                           QKeySequence(Qt::CTRL | Qt::Key_C), &TGraficoControl::copiar);

    auto* botones = new QHBoxLayout;
    botones->addWidget(LabelDetalle, 1);
    botones->addWidget(kxButtonImprimir);
    botones->addWidget(kxButtonCopiar);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(Vista, 1);
    todo->addWidget(LabelFuera);
    todo->addLayout(botones);
}

TGraficoControl::~TGraficoControl() = default;

// Replaces everything shown. The analysis comes before the chart and the texts because they all
// read it, and the values keep the order of the lots so that its positions fit datos_.puntos.
void TGraficoControl::setDatos(DatosGrafico datos) {
    datos_ = std::move(datos);
    std::vector<double> valores;
    valores.reserve(datos_.puntos.size());
    for (const PuntoControl& p : datos_.puntos)
        valores.push_back(p.valor);
    analisis_ = control::Analizar(valores, true);

    std::unique_ptr<QChart> c = construir(datos_, analisis_, [this](size_t i) {
        // When the pointer leaves a lot only the tooltip goes; the label keeps the last detail,
        // which can still be selected with the mouse.
        if (i == SIZE_MAX) {
            QToolTip::hideText();
            return;
        }
        mostrarDetalle(i);
        QToolTip::showText(QCursor::pos(), LabelDetalle->text(), Vista);
    });
    // setChart takes the new chart and gives the previous one back to the caller, so it is deleted
    // here, after the swap. The first call disposes of the empty chart the view was created with.
    QChart* anterior = Vista->chart();
    Vista->setChart(c.release());
    delete anterior;

    LabelFuera->setText(textoFuera());
    // Colour and weight are set in both cases, so new data without lots outside clears the red and
    // bold left by earlier data.
    QPalette paleta = LabelFuera->palette();
    paleta.setColor(QPalette::WindowText,
                    analisis_.fuera.empty() ? palette().color(QPalette::WindowText) : kRojo);
    LabelFuera->setPalette(paleta);
    QFont f = LabelFuera->font();
    f.setBold(!analisis_.fuera.empty());
    LabelFuera->setFont(f);
    LabelDetalle->setText(datos_.puntos.empty() ? QString()
                                                : QStringLiteral("Señale un punto para ver el lote."));
}

bool TGraficoControl::fuera(size_t i) const {
    // The binary search relies on the analysis listing its positions in ascending order.
    return std::binary_search(analisis_.fuera.begin(), analisis_.fuera.end(), i);
}

QString TGraficoControl::cifra(double v) const {
    // A negative zero compares equal to 0 and is replaced by plain 0, so no minus sign can appear
    // before a zero.
    return sysx::FloatMask(MascaraDecimales(datos_.decimales)).format(v == 0 ? 0 : v);
}

QStringList TGraficoControl::lotesFuera() const {
    QStringList lotes;
    for (size_t i : analisis_.fuera) {
        // With 43 lots outside, the list holds 40 names and then "y 3 más".
        if (lotes.size() == kFueraNombrados) {
            lotes << QStringLiteral("y %1 más").arg(analisis_.fuera.size() - size_t(kFueraNombrados));
            break;
        }
        lotes << QStringLiteral("%1 (%2)").arg(datos_.puntos[i].lote, cifra(datos_.puntos[i].valor));
    }
    return lotes;
}

// The cases go from the most general to the most specific: no lots, then the reason there are no
// limits, then none outside. Only the last one names lots.
QString TGraficoControl::textoFuera() const {
    if (datos_.puntos.empty()) return QStringLiteral("No hay lotes que mostrar.");
    const QString aviso = control::AvisoLimites(analisis_);
    if (!aviso.isEmpty()) return aviso;
    if (analisis_.fuera.empty()) return QStringLiteral("Ningún lote fuera de los límites de control.");
    return QStringLiteral("Fuera de límites: ") + lotesFuera().join(QStringLiteral(", "));
}

QString TGraficoControl::detalle(size_t i) const {
    // A position past the end gives an empty text, so callers need not check it.
    if (i >= datos_.puntos.size()) return {};
    const PuntoControl& p = datos_.puntos[i];
    QString t = QStringLiteral("Lote %1 · %2 · %3: %4").arg(p.lote, p.detalle, datos_.serie, cifra(p.valor));
    if (p.segundo && !datos_.segundaSerie.isEmpty())
        t += QStringLiteral(" · %1: %2").arg(datos_.segundaSerie, cifra(*p.segundo));
    if (fuera(i)) t += QStringLiteral(" · fuera de límites");
    return t;
}

void TGraficoControl::mostrarDetalle(size_t i) {
    LabelDetalle->setText(detalle(i));
}

// Builds a second chart from the stored data, without a pointer callback, because the one on
// screen belongs to the view.
QImage TGraficoControl::imagen(const QSizeF& mm, double puntosPorPulgada) const {
    // Laid out at screen size and drawn scaled: the texts keep their size against the chart on paper.
    const QSizeF logico = mm / 25.4 * kPuntosPantalla;
    const double escala = puntosPorPulgada / kPuntosPantalla;
    std::unique_ptr<QChart> c = construir(datos_, analisis_, {});
    QGraphicsScene escena;
    escena.addItem(c.get());
    c->resize(logico);
    QImage imagen((logico * escala).toSize(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it must be filled before painting.
    imagen.fill(Qt::white);
    imagen.setDotsPerMeterX(qRound(puntosPorPulgada / 0.0254));
    imagen.setDotsPerMeterY(qRound(puntosPorPulgada / 0.0254));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is returned.
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setRenderHint(QPainter::TextAntialiasing);
        escena.render(&pintor, QRectF(QPointF(), logico * escala), QRectF(QPointF(), logico));
    }
    // The scene deletes the items it still holds when destroyed; taking the chart out leaves the
    // unique_ptr as its sole owner.
    escena.removeItem(c.get());
    return imagen;
}

// Gathers the printed page: headings from the data, the chart as a picture, one row of figures per
// series and the notes.
report::Documento TGraficoControl::documento(const QDateTime& momento) const {
    informes::GraficoImpreso g;
    if (empresa) g.empresa = empresa();
    g.titulo = datos_.tituloImpreso;
    g.articulo = datos_.articulo;
    g.periodo = datos_.periodo;
    g.grafico = imagen(informes::TamanoGrafico(), informes::kPuntosPorPulgada);
    const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
    g.columnas = {{QStringLiteral("Serie"), 70},
                  {QStringLiteral("Lotes"), 20, derecha},
                  {QStringLiteral("Media"), 30, derecha},
                  {QStringLiteral("σ (rango móvil)"), 34, derecha},
                  {QStringLiteral("Límite inferior"), 34, derecha},
                  {QStringLiteral("Límite superior"), 34, derecha},
                  {QStringLiteral("Fuera de límites"), 34, derecha}};
    const auto num = [this](double v) { return report::numero(cifra(v)); };
    // Cells follow the order of the columns. Without limits the row ends early, leaving the sigma,
    // limit and outside columns without cells.
    std::vector<report::Celda> principal{{datos_.serie},
                                         report::numero(QString::number(datos_.puntos.size()))};
    if (analisis_.media) principal.push_back(num(*analisis_.media));
    if (const auto& l = analisis_.limites)
        principal.insert(principal.end(), {num(l->sigma), num(l->inferior), num(l->superior),
                                           report::numero(QString::number(analisis_.fuera.size()))});
    g.cifras.push_back(std::move(principal));
    // The second series gets only its count and mean, because the analysis covers the main figure
    // alone. Both are taken over the lots that have a second figure, so the count may be lower
    // than the row above.
    if (!datos_.segundaSerie.isEmpty()) {
        double suma = 0;
        int n = 0;
        for (const PuntoControl& p : datos_.puntos)
            if (p.segundo) {
                suma += *p.segundo;
                ++n;
            }
        std::vector<report::Celda> segunda{{datos_.segundaSerie}, report::numero(QString::number(n))};
        if (n > 0) segunda.push_back(num(suma / n));
        g.cifras.push_back(std::move(segunda));
    }
    g.notas = QStringList{textoFuera()} + datos_.notas;
    return informes::DocumentoGrafico(g, momento);
}

void TGraficoControl::copiar() {
    const QSizeF mm = QSizeF(Vista->size()) / kPuntosPantalla * 25.4;
    // The picture covers the size of the view at twice its density: a view 800 wide gives an image
    // of 1600 pixels.
    QApplication::clipboard()->setImage(imagen(mm, 2 * kPuntosPantalla));
}

void TGraficoControl::imprimir() {
    report::Documento d = documento(QDateTime::currentDateTime());
    // A service that shows documents takes the page over; otherwise a modal preview opens here.
    // servicios is read without a check, so it must point to a live object.
    if (servicios->mostrarDocumento) return servicios->mostrarDocumento(std::move(d), window());
    TVistaPreviaListado vista(window());
    vista.setDocumento(std::move(d));
    vista.exec();
}
