#include "AsignacionLotes.h"

#include "comun/Funciones.h"
#include "sys/FloatMask.h"
#include "sys/Number.h"

#include <algorithm>
#include <cmath>

namespace asignacion {

namespace {

const QString kTextoDemasiado =
    QStringLiteral("No se puede introducir una cantidad superior ni negativa a la Diferencia");
const QString kTextoSinStock = QStringLiteral("No se encuentra Stock Dispone Suficiente: Stock =  ");

// Half a unit of the last decimal the run shows: figures closer than this are the same figure. Stock and
// quantities are doubles summed by the database (8.4 kg reads back as 8.399999999999991).
double margen(const LineaDocumento& l) {
    return 0.5 * std::pow(10.0, -l.decimales);
}

double redondeado(const LineaDocumento& l, double v) {
    return Redondear(v, l.decimales);
}

// A figure as the two-decimal mask shows it.
double comoSeMuestra(double v) {
    return std::round(v * 100.0) / 100.0;
}

QString cifra(double v) {
    return sysx::FloatMask(QStringLiteral("#,##0.00")).format(v);
}

// A stock figure inside a message, to the run's decimals (never the double's last digits).
QString stockTexto(const LineaDocumento& l, double v) {
    return sysx::shortestText(redondeado(l, v));
}

QString unidad(const QString& nombre) {
    return nombre.trimmed().toLower();
}

// A figure with its unit, "8,40 kilos"; a counted unit shows no decimals it does not have ("2 paquetes").
QString conUnidad(double v, const QString& u, bool contada = false) {
    const QString n = contada ? sysx::FloatMask(QStringLiteral("#,##0.##")).format(v) : cifra(v);
    return u.isEmpty() ? n : n + u' ' + u;
}

QString unidadLotes(const LineaDocumento& l) {
    return unidad(l.dobleStock ? l.unidad2 : l.unidad1);
}

// The figures a typed quantity q is judged by: how far it may go (c + e) and how far it goes (d). A return
// line counts what it gives back and turns a positive quantity negative; on a sale a negative quantity is
// always too much. The line's own sign tells a return: a sale whose lots came to more than the line (the
// suite lowered it afterwards) has a remaining below zero too, and its quantities must not turn negative.
struct Medida {
    double c, e, d;
};

Medida medir(bool devolucion, double D, double A, double& q) {
    if (devolucion) {
        if (q > 0) q = -q;
        return {-D, -A, -q};
    }
    Medida m{D, A, q};
    if (q < 0) m.d = m.c + m.e + 1;
    if (m.c == 0 && m.d < 0) m.d = 0;
    return m;
}

bool demasiado(const Medida& m) {
    return m.d != 0 && m.d > m.c + m.e + 1e-9 * std::max(1.0, m.c + m.e);
}

double principal(const LineaDocumento& l, double c1, double c2) {
    return l.dobleStock ? c2 : c1;
}

} // namespace

// ---- what the line asks for

int ColumnaCantidadLinea(const LineaDocumento& l) {
    if (!l.albaran) return l.dobleStock ? 2 : 1;
    if (l.materiaPrimaEnStock2) return 1;
    return l.dobleStockLinea ? 2 : 1;
}

double CantidadLinea(const LineaDocumento& l) {
    return comoSeMuestra(ColumnaCantidadLinea(l) == 2 ? l.cantidad2 : l.cantidad1);
}

double FactorLinea(const LineaDocumento& l) {
    if (!l.albaran || l.materiaPrimaEnStock2 || l.mismoArticulo) return 1;
    if (l.unidadesPaquete > 0) return l.unidadesPaquete;
    if (l.pesoUnidad > 0) return l.pesoUnidad;
    return 1;
}

double CantidadACubrir(const LineaDocumento& l) {
    if (!l.albaran) return l.dobleStock ? l.cantidad2 : l.cantidad1;
    // The line carries the raw material's quantity in its second unit: that is what is covered.
    if (l.materiaPrimaEnStock2) return l.cantidad2;
    const double q = CantidadLinea(l);
    return l.mismoArticulo ? q : comoSeMuestra(q * FactorLinea(l));
}

bool DobleStockAlbaran(const LineaDocumento& l) {
    return l.albaran ? l.dobleStock : l.dobleStockLinea;
}

bool DosUnidades(const LineaDocumento& l) {
    return l.dobleStock && (!l.albaran || (l.mismoArticulo && !l.materiaPrimaEnStock2));
}

double PiezasPendientes(const LineaDocumento& l, double asignado1) {
    return DosUnidades(l) ? l.cantidad1 - asignado1 : 0;
}

bool Cubierta(const LineaDocumento& l, double pendiente) {
    const double p = redondeado(l, pendiente);
    return CantidadACubrir(l) < 0 ? p >= 0 : p <= 0;
}

// ---- a lot picked for the line

JuicioLote AdmitirLote(const LineaDocumento& l, double pendiente, const Stock& s) {
    if (Cubierta(l, pendiente)) return {Admision::SinPendiente, 0};
    const double D = redondeado(l, pendiente);
    const double stock = l.dobleStock ? s.s2 : s.s1;
    // A trace of stock left by the sums of doubles is no stock.
    const bool hay = redondeado(l, stock) > 0;
    const bool aceptado = l.dobleStock || l.albaran ? hay || D < 0 : hay || CantidadLinea(l) < 0;
    return {aceptado ? Admision::Aceptado : Admision::SinStock, redondeado(l, stock)};
}

QString TextoLoteNoAdmitido(const JuicioLote& j) {
    switch (j.admision) {
    case Admision::Aceptado:
        return {};
    case Admision::SinPendiente:
        return QStringLiteral("No queda cantidad pendiente de seleccionar.");
    case Admision::SinStock:
        break;
    }
    return QStringLiteral("El Lote seleccionado no se encuentra dispone: Stock =  ") +
           sysx::shortestText(j.stock);
}

Cantidades CantidadesLote(const LineaDocumento& l, double pendiente, const Stock& s, double piezas) {
    // The pieces a lot gives beside its kilos: those still to cover that it has, none below zero on a sale;
    // on a return, those given back.
    const auto piezasLote = [&] {
        return pendiente < 0 ? std::min(piezas, 0.0) : std::max(0.0, std::min(piezas, s.s1));
    };
    Cantidades q;
    if (l.albaran) {
        if (!l.dobleStock) {
            q.c1 = std::min(pendiente, s.s1);
            return q;
        }
        q.c2 = std::min(pendiente, s.s2);
        if (DosUnidades(l)) q.c1 = piezasLote();
        return q;
    }
    q.c2 = std::min(pendiente, s.s2);
    // A single-stock line is covered by its first unit; a two-unit line keeps its pieces beside its kilos.
    // The line's kilos against a lot's pieces would put a whole lot's pieces on a line of a few.
    q.c1 = l.dobleStock ? piezasLote() : std::min(pendiente, s.s1);
    return q;
}

bool MismasCantidades(const LineaDocumento& l, const Cantidades& a, const Cantidades& b) {
    const auto igual = [&](const std::optional<double>& x, const std::optional<double>& y) {
        return std::fabs(x.value_or(0) - y.value_or(0)) < margen(l);
    };
    return igual(a.c1, b.c1) && igual(a.c2, b.c2);
}

QDateTime FechaConsumoPreferente(const QDateTime& ahora, int dias, const QDateTime& caducidad) {
    const QDateTime f = dias != 0 ? ahora.addDays(dias) : ahora;
    // Best before a date the lot does not reach would be a false promise on the label.
    if (caducidad.isValid() && f.date() > caducidad.date()) return caducidad;
    return f;
}

QString PreguntaLote(const LineaDocumento& l, double pendiente, const QString& numero, const EstadoLote& e,
                     const QDate& hoy) {
    // What comes back does not leave: a return takes any lot.
    Q_UNUSED(pendiente);
    if (CantidadACubrir(l) < 0) return {};
    const bool caducado = e.caducidad.isValid() && e.caducidad.date() < hoy;
    if (!e.retenido && !caducado) return {};
    const QString fecha = caducado ? e.caducidad.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    QString t =
        e.retenido && caducado
            ? QStringLiteral("El lote %1 está retenido (no disponible) y caducó el %2.").arg(numero, fecha)
        : e.retenido ? QStringLiteral("El lote %1 está retenido (no disponible).").arg(numero)
                     : QStringLiteral("El lote %1 caducó el %2.").arg(numero, fecha);
    if (!e.observaciones.trimmed().isEmpty()) t += u'\n' + e.observaciones.trimmed();
    return t + QStringLiteral("\n¿Desea asignarlo de todas formas?");
}

QString PreguntaSustituir(const LineaDocumento& l, const QString& anterior, double cantidad,
                          const QString& nuevo) {
    return QStringLiteral("¿Sustituir el lote %1 (%2) por %3?")
        .arg(anterior, conUnidad(cantidad, unidadLotes(l)), nuevo);
}

// ---- a quantity typed into a row

JuicioCantidad SalidaPrimeraUnidad(const LineaDocumento& l, double pendiente, double A, double q,
                                   const Stock& s) {
    JuicioCantidad j{Salida::Admitida, q, {}};
    const Medida m = medir(CantidadACubrir(l) < 0, redondeado(l, pendiente), A, j.cantidad);
    if (!DobleStockAlbaran(l) && demasiado(m)) return {Salida::Rechazada, A, kTextoDemasiado};
    if (l.albaran) {
        // The lot's stock in the warehouse has this row's stored quantity taken out already.
        const double stock = l.mismoArticulo ? s.s1 : l.dobleStock ? s.s2 : s.s1;
        if (A + stock < j.cantidad - margen(l))
            return {Salida::Restaurada, A, kTextoSinStock + stockTexto(l, stock)};
    }
    return j;
}

JuicioCantidad SalidaSegundaUnidad(const LineaDocumento& l, double pendiente, double A, double q,
                                   const Stock& s) {
    JuicioCantidad j{Salida::Admitida, q, {}};
    const Medida m = medir(CantidadACubrir(l) < 0, redondeado(l, pendiente), A, j.cantidad);
    if (l.dobleStock && demasiado(m)) return {Salida::Rechazada, A, kTextoDemasiado};
    // What the row took is back in the lot when its kilos change: a row of an exhausted lot may still be
    // lowered. (Compared with the stock left alone, any change to such a row was refused.)
    const double devuelto = A > 0 ? A : 0;
    if (j.cantidad > s.s2 + devuelto + margen(l))
        return {Salida::Restaurada, A, kTextoSinStock + stockTexto(l, s.s2)};
    return j;
}

std::optional<double> KilosDePiezas(const LineaDocumento& l, double piezasAntes, double piezas, double kilos,
                                    OrigenKilos origen) {
    if (!(l.albaran && l.dobleStock) || l.pesoUnidad == 0) return {};
    if (std::fabs(piezas - piezasAntes) < margen(l)) return {};
    const double nominal = piezas * l.pesoUnidad;
    switch (origen) {
    case OrigenKilos::Tecleado:
        return {};
    case OrigenKilos::Propuesto:
        return nominal;
    case OrigenKilos::Desconocido:
        break;
    }
    // Stored before this run: kilos that are the nominal weight of the pieces (or none) follow them; any
    // other figure was weighed.
    if (std::fabs(kilos) < margen(l) || std::fabs(kilos - piezasAntes * l.pesoUnidad) < margen(l))
        return nominal;
    return {};
}

// ---- closing

Reescritura ReescrituraLinea(const LineaDocumento& l, double total) {
    Reescritura r;
    const double T = redondeado(l, total);
    const double C = redondeado(l, CantidadACubrir(l));
    r.difiere = C != T && T != 0;
    if (!r.difiere) return r;
    r.columna = l.albaran && l.materiaPrimaEnStock2 ? 2 : ColumnaCantidadLinea(l);
    const double factor = FactorLinea(l);
    // Boxes and sachets are counted: a fraction of one is not a quantity the line can carry.
    const bool contada = factor != 1 && r.columna == 1;
    const double enLinea = T / factor;
    if (contada) {
        r.cantidad = std::round(enLinea);
        r.entera = std::fabs(enLinea - r.cantidad) < 1e-6;
    } else {
        // The exact total when line and lots count alike, as the rows add up.
        r.cantidad = factor == 1 ? total : redondeado(l, enLinea);
    }
    const QString deLotes = unidadLotes(l);
    const QString deLinea = factor != 1 && l.unidadesPaquete > 0
                                ? QStringLiteral("paquetes")
                                : unidad(r.columna == 2 ? l.unidad2 : l.unidad1);
    const double tenia = r.columna == 2 ? l.cantidad2 : l.cantidad1;
    const auto enUnidadLinea = [&](double v) { return conUnidad(v, deLinea, contada); };
    r.texto = QStringLiteral("La cantidad a la venta y la seleccionada son diferentes.\nSe asignan ") +
              conUnidad(T, deLotes);
    if (factor != 1) r.texto += QStringLiteral(" = ") + enUnidadLinea(enLinea);
    if (!r.entera) {
        r.texto +=
            QStringLiteral(", que no son un número entero de %1.\nLa cantidad de la línea (%2) no se cambia.")
                .arg(deLinea, enUnidadLinea(tenia));
        return r;
    }
    r.texto += QStringLiteral(".\nLa línea tenía %1.\n").arg(enUnidadLinea(tenia)) +
               (l.albaran ? QStringLiteral("¿Desea modificar la cantidad a vender a %1?")
                          : QStringLiteral("¿Desea modificar la cantidad de la línea a %1?"))
                   .arg(enUnidadLinea(r.cantidad));
    return r;
}

// ---- the earliest-expiry proposal

Propuesta CalcularPropuesta(const LineaDocumento& l, double pendiente, double piezas,
                            const std::vector<Candidato>& candidatos, const QDate& hoy) {
    Propuesta p;
    for (const Candidato& c : candidatos) {
        if (Cubierta(l, pendiente)) break;
        // A lot past its expiry date is never proposed for dispatch; the user may still pick it by hand.
        if (c.lote.FechaCaducidad.isValid() && c.lote.FechaCaducidad.date() < hoy) {
            ++p.caducados;
            continue;
        }
        const Cantidades q = CantidadesLote(l, pendiente, c.stock, piezas);
        const double c1 = q.c1.value_or(0), c2 = q.c2.value_or(0);
        p.lotes.push_back({c.lote, c1, c2});
        pendiente -= principal(l, c1, c2);
        piezas -= c1;
    }
    p.sinCubrir = Cubierta(l, pendiente) ? 0 : redondeado(l, pendiente);
    return p;
}

QString TextoLoteCambiado(const LineaDocumento& l, const Propuesta::Lote& aceptado,
                          const Propuesta::Lote* ahora) {
    const QString& n = aceptado.lote.NombreLote;
    const QString inicio =
        QStringLiteral("El lote %1 ya no tiene stock suficiente (otro usuario lo ha asignado). "
                       "La propuesta se ha recalculado: ")
            .arg(n);
    if (!ahora) return inicio + QStringLiteral("%1 ya no entra en ella.").arg(n);
    // The unit that changed, the main one first.
    const bool igual2 = std::fabs(aceptado.cantidad2 - ahora->cantidad2) < margen(l);
    const bool igual1 = std::fabs(aceptado.cantidad1 - ahora->cantidad1) < margen(l);
    const bool segunda = l.dobleStock ? !igual2 : igual1;
    return inicio + QStringLiteral("%1 pasa de %2 a %3.")
                        .arg(n, cifra(segunda ? aceptado.cantidad2 : aceptado.cantidad1),
                             conUnidad(segunda ? ahora->cantidad2 : ahora->cantidad1,
                                       unidad(segunda ? l.unidad2 : l.unidad1)));
}

std::optional<QString> CambioPropuesta(const LineaDocumento& l, const Propuesta& aceptada,
                                       const Propuesta& ahora) {
    for (const Propuesta::Lote& a : aceptada.lotes) {
        const auto b = std::find_if(ahora.lotes.begin(), ahora.lotes.end(), [&a](const Propuesta::Lote& x) {
            return x.lote.IdLotes == a.lote.IdLotes;
        });
        if (b == ahora.lotes.end()) return TextoLoteCambiado(l, a, nullptr);
        if (std::fabs(a.cantidad1 - b->cantidad1) >= margen(l) ||
            std::fabs(a.cantidad2 - b->cantidad2) >= margen(l))
            return TextoLoteCambiado(l, a, &*b);
    }
    return std::nullopt;
}

} // namespace asignacion
