#pragma once

#include "Sumas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace report {

// A font of the given size in points, bold or not, in the application's family.
inline QFont fuente(double puntos, bool negrita = false) {
    QFont f;
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

struct Estilo {
    QFont fuente = report::fuente(9);
    QColor color = Qt::black;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};

// What a band prints. Positions are millimetres from the band's top-left corner, which sits on the page's
// left margin. The name is optional: a band's before-print hook finds its elements by it.

struct Etiqueta {
    QRectF rect{};
    QString texto{};
    Estilo estilo{};
    QString nombre{};
};

// A field of the current record. Numbers are written with a number mask ("#,##0.00"), dates and times with a
// date mask ("dd/mm/yyyy"); without a mask the field's own display text is printed. NULL prints nothing.
struct TextoDato {
    QRectF rect{};
    QString campo{};
    QString mascara{};
    Estilo estilo{};
    QString nombre{};
    // In the detail, printed only on the first of consecutive records of one value of the report's
    // sumarUnaVezPor (a lot's own figures on the first of its warehouses' lines); blank on the others, so
    // that a column of figures adds up to the totals.
    bool unaVezPorClave = false;
};

// The moment the layout started, or the page number; the page count is written into every page once the
// layout ends.
struct DatoSistema {
    enum class Tipo { FechaHora, Fecha, Hora, NumeroPagina, TotalPaginas };
    QRectF rect{};
    Tipo tipo = Tipo::FechaHora;
    // A date mask for the moment (empty: short date and long time), a number mask for the page numbers.
    QString mascara{};
    Estilo estilo{};
    QString nombre{};
};

// The sum of a numeric field over the band's scope: the group, in a group's header or footer (restarting with
// every group); the innermost group so far, in the detail; the whole report, in the page header and summary.
struct Suma {
    QRectF rect{};
    QString campo{};
    QString mascara{};
    Estilo estilo{};
    QString nombre{};
};

// A value computed from the sums of the band's scope. `campos` names every field the calculation reads from
// the Sumas it gets. No value (say, a division by a zero sum) prints nothing, as does a result that is not
// a finite number.
struct Expresion {
    QRectF rect{};
    std::vector<QString> campos{};
    std::function<std::optional<double>(const Sumas&)> valor{};
    QString mascara{};
    Estilo estilo{};
    QString nombre{};
};

// A picture stretched to its rectangle: the image stored in a blob field when `campo` is set, the fixed
// image otherwise. A NULL or unreadable blob prints nothing.
struct Imagen {
    QRectF rect{};
    QString campo{};
    QImage imagen{};
    QString nombre{};
};

struct Linea {
    QLineF linea{};
    double grosor = 0.2; // mm
    QColor color = Qt::black;
    QString nombre{};
};

struct Rectangulo {
    QRectF rect{};
    QColor relleno{};
    QString nombre{};
};

using ElementoBanda =
    std::variant<Etiqueta, TextoDato, DatoSistema, Suma, Expresion, Imagen, Linea, Rectangulo>;

} // namespace report
