#pragma once

#include "Pagina.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace report {

// What a cell prints: its text, what the text shows (for the table exports), its weight and colour.
struct Celda {
    QString texto{};
    TextoPagina::Kind kind = TextoPagina::Kind::Text;
    bool negrita = false;
    QColor color = Qt::black;
};

inline Celda numero(const QString& texto, bool negrita = false) {
    return {texto, TextoPagina::Kind::Number, negrita};
}
inline Celda fecha(const QString& texto) {
    return {texto, TextoPagina::Kind::Date};
}

struct ColumnaTabla {
    QString titulo;
    double ancho; // mm
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};

// The head of every page: logo, company and a line under it on the left, the date and "Página n de m" on
// the right, the title centred under them and a rule.
struct Membrete {
    QString empresa{};
    QString subtitulo{};
    QString titulo{};
    QString fecha{}; // as it is to be printed
    QImage logo{};
};

// A document written from top to bottom, the way a letter is: section headings, blocks of labels and values,
// tables and lines of text flow down A4 pages, and a new page starts where the next piece does not fit. A
// heading never stays alone at the foot of a page and a table's titles are repeated on each page it runs
// onto, under its section's heading marked "(continuación)". Nothing printed is cut: a text too long for its
// cell wraps onto as many lines as it needs, its row grows with it, and a row is never split between two
// pages. Every printed line is one row of the document, so the table exports give one line of cells per
// printed line; the first line of a text that wraps carries the whole text for the exports of data.
class Composicion {
public:
    explicit Composicion(Membrete membrete, QSizeF pagina = {210.0, 297.0},
                         QMarginsF margenes = {10.0, 10.0, 10.0, 10.0});

    double ancho() const { return ancho_; }

    // A heading; it keeps at least two lines of what follows on its page, or as many millimetres as asked.
    void seccion(const QString& titulo, double conLoQueSigue = 0);
    // What a table of so many one-line rows takes, to keep it beside its heading.
    static double altoTabla(size_t filas, bool conTotales);
    // Pairs of label and value, two pairs a line (or one, for values that need the width).
    void campos(const std::vector<std::pair<QString, Celda>>& pares, int porLinea = 2);
    // The rows under the columns' titles; totals, when given, in bold under a rule. A table that fits on a
    // page is not split: it starts on the next page when this one has no room left for it. A longer one
    // breaks between rows.
    void tabla(const std::vector<ColumnaTabla>& columnas, const std::vector<std::vector<Celda>>& filas,
               const std::vector<Celda>& totales = {});
    // A text across the page, on as many lines as it needs.
    void texto(const Celda& celda);
    void espacio(double mm);
    // A picture across the page's width, alto mm high (stretched to it); on the next page when this one has
    // no room left for it.
    void imagen(const QImage& imagen, double alto);
    // The millimetres left on the current page under what is written.
    double restante() const { return fondo_ - y_; }

    // The finished document, with the page count written on every page.
    Documento terminar();

private:
    // One cell of a printed row: where it sits (x and width in mm, the height of one line) and the lines
    // its text takes in that width.
    struct Pieza {
        double x = 0, ancho = 0, alto = 0;
        Celda celda;
        double puntos = 0;
        Qt::Alignment alineacion;
        QStringList lineas;
    };
    using Fila = std::vector<Pieza>;

    void nuevaPagina();
    void escribirSeccion(const QString& titulo, bool continuacion);
    // Makes room for alto mm (a new page when they do not fit); false when a page was started.
    bool sitio(double alto);
    int nuevaFila(TipoFila kind);
    void escribir(const QRectF& rect, const Celda& c, double puntos, Qt::Alignment alineacion, int fila);
    static Pieza pieza(double x, double ancho, double alto, const Celda& c, double puntos,
                       Qt::Alignment alineacion);
    static double alto(const Fila& fila);
    // Writes the row where the page has got to and moves under it.
    void escribirFila(const Fila& fila, TipoFila kind);
    static Fila titulos(const std::vector<ColumnaTabla>& columnas);
    static Fila celdas(const std::vector<ColumnaTabla>& columnas, const std::vector<Celda>& celdas);
    void titulosTabla(const Fila& titulos);

    Membrete membrete_;
    // The heading written last, for the pages its table goes on to.
    QString seccion_;
    // The head's sizes and the subtitle's lines (two at most), the same on every page.
    double texto_ = 0, puntosEmpresa_ = 11, puntosSubtitulo_ = 8, puntosTitulo_ = 14;
    QStringList lineasSubtitulo_;
    Documento doc_;
    double ancho_ = 0, fondo_ = 0, y_ = 0;
    // Where each page shows its number, to write "Página n de m" once the count is known.
    std::vector<std::pair<size_t, size_t>> numeros_;
};

} // namespace report
