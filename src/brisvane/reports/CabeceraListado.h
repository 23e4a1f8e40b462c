#pragma once

#include "report/Banda.h"
#include "report/ElementoBanda.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <vector>

// What the module's listings share: their columns in millimetres within the 190 mm between the margins, and
// their page header (logo, company, date and page, title, the silver strip with the column titles).
namespace listados {

constexpr double kAncho = 190;
constexpr double kAltoCabecera = 36, kAltoTitulos = 6;

constexpr Qt::Alignment kIzquierda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentro = Qt::AlignCenter;

struct Columna {
    const char* titulo;
    double x, ancho;
    Qt::Alignment alineacion;
};

QColor teal();
QColor plata();

// A column's cell in a band of the given height.
QRectF celda(const Columna& c, double alto);
report::Estilo estilo(const Columna& c, double puntos = 8, bool negrita = false);
// A field of the record in its column, in the column's style and under the field's name (so that a
// before-print rule can change its text).
report::TextoDato dato(const Columna& c, double alto, const char* campo, const QString& mascara = {});

// A title over the strip, possibly wider than its column (one title over two columns).
struct Titulo {
    const Columna* columna;
    double ancho = 0; // 0: the column's
};

// What the letterhead says besides the title: the company as read from its own record (so that a listing
// with no lines still has it; without it, the company comes from the listing's records), and what the
// listing lists, printed under the title.
struct Membrete {
    bool conEmpresa = false;
    QString empresa{};
    QByteArray logotipo{};
    QString seleccion{};
};

// The page header: the logo from LOGOTIPO and the company name from campoEmpresa (or the letterhead's
// company), the date and page, the title, the selection under it, and the column titles in bold of the
// given size on the silver strip.
report::Banda cabeceraListado(const QString& titulo, const QString& campoEmpresa,
                              const std::vector<Titulo>& titulos, double puntosTitulos,
                              const Membrete& membrete = {});

} // namespace listados
