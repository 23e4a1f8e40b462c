#pragma once

#include "BuscadorTexto.h"

#include <QAbstractScrollArea>
#include <optional>

namespace report {

// The pages of a report one under the other, as white sheets on a grey desk, scrolled continuously: a
// listing's rows run on from one sheet to the next, and the wheel reads through them without stopping at
// each sheet's end. Pages are drawn straight onto the screen at the zoom's resolution each time they are
// painted, so they stay sharp at any zoom and a long report costs no memory per page.
//
// The current page is the one navigation went to; when the user scrolls, it becomes the page that fills
// most of the view.
class VistaPaginas : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Ajuste { PaginaCompleta, AnchoPagina, Fijo };

    explicit VistaPaginas(QWidget* parent = nullptr);

    // The document must outlive the view (or be replaced); the finder gives the hits to mark.
    void setDocumento(const DocumentoCompacto* documento, BuscadorTexto* buscador);
    // Pages were added at the end of the document.
    void paginasAnadidas();

    int paginaActual() const { return actual_; }
    void irAPagina(int pagina);

    Ajuste ajuste() const { return ajuste_; }
    void setAjuste(Ajuste ajuste);
    // 1.0 shows the page at its size on paper.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The next step of the zoom ladder up or down from the zoom shown.
    void acercar();
    void alejar();
    static const std::vector<double>& escalones();

    // Marks the hits of the finder on every page in sight; the current one stands out and is brought into
    // view.
    void setAciertoActual(std::optional<PosicionAcierto> acierto);
    void aciertosCambiados();

    // What the desk says while there is no page.
    void setAviso(const QString& aviso);

    // Where a page is drawn, in the viewport's coordinates.
    QRect rectanguloPagina(int pagina) const;

signals:
    void paginaCambiada(int pagina);
    // The zoom or the way it is chosen (fit the page, fit the width, fixed) changed.
    void zoomCambiado(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int numeroPaginas() const;
    double dpi() const;
    QSize tamanoPagina() const; // pixels at the zoom
    int separacion() const;
    int yPagina(int pagina) const; // top of a page in the content
    int xPagina() const;           // left of every page in the viewport
    void actualizarBarras();
    void aplicarZoom(double zoom, Ajuste ajuste);
    double zoomDeAjuste(Ajuste ajuste) const;
    void desplazarA(int y);
    void setActual(int pagina);
    int paginaMasVisible() const;
    void dibujarAciertos(QPainter& painter, const Pagina& paginaDibujada, int pagina, double dpi);
    QRectF rectanguloAcierto(const TextoPagina& texto, const Acierto& acierto, double dpi) const;
    void mostrarAciertoActual();

    const DocumentoCompacto* documento_ = nullptr;
    BuscadorTexto* buscador_ = nullptr;
    Ajuste ajuste_ = Ajuste::PaginaCompleta;
    double zoom_ = 1.0;
    int actual_ = -1;
    bool desplazando_ = false; // a scroll of our own, which sets the current page itself
    std::optional<PosicionAcierto> acierto_;
    QString aviso_;
};

} // namespace report
