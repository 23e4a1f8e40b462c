#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

class QPainter;

namespace report {

// A finished report is a list of pages of positioned items, in millimetres from the page's top-left
// corner. The engine lays a report out once into this model; the PDF writer, the preview, the printer and
// every export filter draw or read from it, so all outputs show the same thing.

// Every item printed by one band on one page carries the same row number (counted over the whole document,
// from 0). Exports that want a table (CSV, XLS, TXT) turn each row into one line and its texts, left to
// right, into its cells. Items of the page frame (logo, page numbers) belong to the page header's row.
struct TextoPagina {
    QRectF rect; // mm
    QString text;
    QFont font; // point size is in typographic points, as on paper
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int row = -1;
    enum class Kind { Text, Number, Date } kind = Kind::Text; // what the text shows, for the table exports
    // The whole text when text was cut to fit its box ("Restaurante Casa Cu…"): the exports of data
    // (CSV, spreadsheet) write this one. Empty when nothing was cut.
    QString textoCompleto{};
    // A further line of a text wrapped over several lines of its box (the first line holds the whole text
    // in textoCompleto): the exports of data leave it out.
    bool lineaSeguida = false;

    const QString& textoDatos() const { return textoCompleto.isEmpty() ? text : textoCompleto; }
};

struct LineaPagina {
    QLineF line;        // mm
    double width = 0.2; // mm
    QColor color = Qt::black;
    int row = -1;
};

struct RectanguloPagina {
    QRectF rect; // mm
    QColor fill;
    int row = -1;
};

struct ImagenPagina {
    QRectF rect; // mm; the image is stretched to it
    QImage image;
    int row = -1;
};

using ElementoPagina = std::variant<TextoPagina, LineaPagina, RectanguloPagina, ImagenPagina>;

struct Pagina {
    std::vector<ElementoPagina> items;
};

// Kind of band a row came from, for exports that treat them differently (a CSV keeps one title row).
enum class TipoFila { CabeceraPagina, CabeceraGrupo, Detalle, PieGrupo, Resumen };

struct FilaDocumento {
    TipoFila kind = TipoFila::Detalle;
    int page = 0;
    // A group header printed again on a page its group goes on to: the same group, not a new one.
    bool continuacion = false;
};

// The table the exports of data (CSV, spreadsheet) write in place of the printed rows, for a document that
// prints its data in sections of different columns while the data itself is one list (a line per delivery,
// say, under headings per customer): the column titles, then one row of texts each. Of each text only its
// words, kind and font are used.
struct TablaDatosPropia {
    std::vector<TextoPagina> titulos;
    std::vector<std::vector<TextoPagina>> filas;
};

struct Documento {
    QString title;
    QSizeF pageSize{210.0, 297.0};             // mm, A4 portrait
    QMarginsF margins{10.0, 10.0, 10.0, 10.0}; // mm
    std::vector<Pagina> pages;
    std::vector<FilaDocumento> rows; // indexed by the items' row number
    // None for most documents: their data exports are made from the printed rows.
    std::shared_ptr<const TablaDatosPropia> datos{};
};

// Draws one page on a painter whose device has the given resolution (dots per inch), with the page's
// top-left corner at the painter's origin. Texts keep their point size whatever the resolution.
void dibujarPagina(QPainter& painter, const Pagina& page, double dpi);

} // namespace report
