#pragma once

#include "DocumentoCompacto.h"

#include <QCache>
#include <QImage>
#include <QListView>
#include <QTimer>
#include <vector>

namespace report {

class ModeloMiniaturas;

// The side list of small page images; the current page is the selected one. A thumbnail is drawn only when
// its place in the list comes into sight, after the list has painted, so a report of hundreds of pages opens
// at once and the list never waits for pages the user does not look at.
class MiniaturasPaginas : public QListView {
    Q_OBJECT
public:
    explicit MiniaturasPaginas(QWidget* parent = nullptr);
    ~MiniaturasPaginas() override;

    // The document must outlive the list (or be replaced).
    void setDocumento(const DocumentoCompacto* documento);
    void paginasAnadidas();
    // A page changed: its thumbnail is drawn again.
    void paginaCambiada(int pagina);
    void setPaginaActual(int pagina);

    // The thumbnail of a page if it is drawn already; otherwise it is queued and nullptr is returned.
    const QImage* miniatura(int pagina);
    QSize tamanoMiniatura() const;
    // How many thumbnails have been drawn since the document was set.
    int miniaturasDibujadas() const { return dibujadas_; }

    QSize sizeHint() const override;

signals:
    // The user picked a page in the list.
    void paginaElegida(int pagina);

private:
    void dibujarPendientes();

    const DocumentoCompacto* documento_ = nullptr;
    ModeloMiniaturas* modelo_;
    QCache<int, QImage> cache_;
    std::vector<int> pendientes_;
    QTimer reloj_;
    int dibujadas_ = 0;
    bool eligiendo_ = false; // the selection is being moved to follow the view, not by the user
};

} // namespace report
