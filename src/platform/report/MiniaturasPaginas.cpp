/*
 * Shows the pages of a compact document as a column of small images, drawn lazily. Painting a row
 * asks the list for its image; when there is none yet, the page number is queued, a blank sheet is
 * painted and a timer is started. The timer's handler renders a few queued pages into the cache
 * and asks for their rows to be repainted, and that second painting finds the images. The model
 * carries only page numbers and a row count, which has to be told when the document is replaced or
 * grows.
 */
#include "MiniaturasPaginas.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace report {

namespace {

constexpr int kAnchoMiniatura = 110; // logical pixels
constexpr int kMargen = 10;
constexpr int kAltoNumero = 18;
constexpr int kDibujadasPorVuelta = 4;

} // namespace

class ModeloMiniaturas : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Borrowed, not owned; while it is null the model has no rows.
    const DocumentoCompacto* documento = nullptr;
    // The row count the view has been told of. It may lag behind the document until crecer()
    // announces the new pages.
    int filas = 0;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : filas; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            const QString n = QString::number(index.row() + 1);
            return role == Qt::DisplayRole ? n : QStringLiteral("Página ") + n;
        }
        return {};
    }
    void reiniciar(const DocumentoCompacto* d) {
        beginResetModel();
        documento = d;
        filas = d ? d->numeroPaginas() : 0;
        endResetModel();
    }
    // Announces pages added at the end, keeping the existing rows and the selection: going from 3
    // pages to 5 inserts rows 3 to 4. With nothing new it must return early, as the range would
    // end before it starts.
    void crecer() {
        const int n = documento ? documento->numeroPaginas() : 0;
        if (n <= filas) return;
        beginInsertRows({}, filas, n - 1);
        filas = n;
        endInsertRows();
    }
};

namespace {

class DelegadoMiniaturas : public QStyledItemDelegate {
public:
    explicit DelegadoMiniaturas(MiniaturasPaginas* lista) : QStyledItemDelegate(lista), lista_(lista) {}

    // An A4 page gives a 110 x 156 thumbnail, so its item measures 130 x 194 with margins and
    // number.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const QSize m = lista_->tamanoMiniatura();
        return {m.width() + 2 * kMargen, m.height() + 2 * kMargen + kAltoNumero};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool elegida = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        const QSize m = lista_->tamanoMiniatura();
        const QRect hoja(option.rect.left() + (option.rect.width() - m.width()) / 2,
                         option.rect.top() + kMargen, m.width(), m.height());
        painter->save();
        if (elegida) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            QColor fondo = pal.color(QPalette::Highlight);
            fondo.setAlpha(60);
            painter->setBrush(fondo);
            painter->drawRoundedRect(option.rect.adjusted(3, 2, -3, -2), 4, 4);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        // The three translucent layers overlap, so the shadow is darkest next to the sheet and
        // fades outwards.
        for (int s = 3; s >= 1; --s)
            painter->fillRect(hoja.translated(s, s), QColor(0, 0, 0, 30));
        // The pointer belongs to the cache, so it is used at once and not kept.
        if (const QImage* img = lista_->miniatura(index.row()))
            painter->drawImage(hoja, *img);
        else
            painter->fillRect(hoja, Qt::white);
        painter->setPen(elegida ? QPen(pal.color(QPalette::Highlight), 2) : QPen(QColor(150, 150, 150), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(elegida ? hoja.adjusted(-1, -1, 0, 0) : hoja.adjusted(0, 0, -1, -1));
        QFont f = option.font;
        f.setBold(elegida);
        painter->setFont(f);
        painter->setPen(pal.color(QPalette::WindowText));
        painter->drawText(QRect(option.rect.left(), hoja.bottom() + 2, option.rect.width(), kAltoNumero),
                          Qt::AlignCenter, index.data().toString());
        painter->restore();
    }

private:
    MiniaturasPaginas* lista_;
};

} // namespace

MiniaturasPaginas::MiniaturasPaginas(QWidget* parent)
    : QListView(parent), modelo_(new ModeloMiniaturas(this)) {
    setModel(modelo_);
    setItemDelegate(new DelegadoMiniaturas(this));
    // One size for every item: the list then asks for the data of the rows in sight only.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    // About 40 MB of thumbnails; those pushed out are drawn again if they come back into sight.
    cache_.setMaxCost(40 * 1024);
    // Single shot with no delay: it fires when control returns to the event loop, and the many
    // requests of one painting pass share one firing.
    reloj_.setSingleShot(true);
    reloj_.setInterval(0);
    connect(&reloj_, &QTimer::timeout, this, &MiniaturasPaginas::dibujarPendientes);
    // The selection model exists only once setModel() has run, so this connection must come after
    // it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!eligiendo_ && i.isValid()) emit paginaElegida(i.row());
    });
}

MiniaturasPaginas::~MiniaturasPaginas() = default;

QSize MiniaturasPaginas::tamanoMiniatura() const {
    const QSizeF mm = documento_ ? documento_->formato().pageSize : QSizeF(210.0, 297.0);
    return {kAnchoMiniatura, std::max(1, qRound(kAnchoMiniatura * mm.height() / mm.width()))};
}

QSize MiniaturasPaginas::sizeHint() const {
    return {kAnchoMiniatura + 2 * kMargen + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 8,
            QListView::sizeHint().height()};
}

void MiniaturasPaginas::setDocumento(const DocumentoCompacto* documento) {
    documento_ = documento;
    // Cached images and queued requests are keyed by page number alone, so they would stand for
    // the wrong pages in another document.
    cache_.clear();
    pendientes_.clear();
    dibujadas_ = 0;
    eligiendo_ = true;
    modelo_->reiniciar(documento);
    eligiendo_ = false;
}

void MiniaturasPaginas::paginasAnadidas() {
    modelo_->crecer();
}

void MiniaturasPaginas::paginaCambiada(int pagina) {
    // A page without a cached image needs nothing here, as it will be drawn from its new content
    // anyway. Otherwise the repaint misses the cache and queues the page again.
    if (cache_.remove(pagina)) viewport()->update(visualRect(modelo_->index(pagina, 0)));
}

void MiniaturasPaginas::setPaginaActual(int pagina) {
    const QModelIndex i = modelo_->index(pagina, 0);
    eligiendo_ = true;
    if (i.isValid()) {
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    } else {
        // A page number outside the rows, such as -1, leaves nothing selected.
        selectionModel()->clear();
    }
    eligiendo_ = false;
}

const QImage* MiniaturasPaginas::miniatura(int pagina) {
    if (const QImage* img = cache_.object(pagina)) return img;
    // A row may be painted several times before its turn comes; it is queued only once.
    if (std::find(pendientes_.begin(), pendientes_.end(), pagina) == pendientes_.end())
        pendientes_.push_back(pagina);
    reloj_.start();
    return nullptr;
}

void MiniaturasPaginas::dibujarPendientes() {
    if (!documento_) return;
    const qreal dpr = devicePixelRatioF();
    const QSize m = tamanoMiniatura();
    // Dots per inch that make the page fill the image's width: A4 at a pixel ratio of 2 gives 220
    // * 25.4 / 210, about 26.6.
    const double dpi = m.width() * dpr * 25.4 / documento_->formato().pageSize.width();
    int hechas = 0;
    // Pages skipped below do not count towards the limit, since they cost almost nothing.
    while (!pendientes_.empty() && hechas < kDibujadasPorVuelta) {
        const int p = pendientes_.front();
        pendientes_.erase(pendientes_.begin());
        const QRect donde = visualRect(modelo_->index(p, 0));
        // Scrolled past before its turn came: it is asked for again if it comes back.
        if (p >= documento_->numeroPaginas() || !donde.intersects(viewport()->rect())) continue;
        QImage img(m * dpr, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            dibujarPagina(painter, *documento_->pagina(p), dpi);
        }
        // Set only after drawing: dibujarPagina() already works in physical pixels, and a painter
        // opened on an image with this ratio would scale everything a second time.
        img.setDevicePixelRatio(dpr);
        // The cost is in kilobytes, the unit of the cache's limit: 110 x 156 pixels of 4 bytes
        // cost 67.
        const int coste = std::max<qsizetype>(1, img.sizeInBytes() / 1024);
        // The cache takes ownership, and may delete older images to make room.
        cache_.insert(p, new QImage(std::move(img)), coste);
        ++dibujadas_;
        ++hechas;
        viewport()->update(donde);
    }
    // A few per turn of the event loop, so the user's clicks and keys are never kept waiting.
    if (!pendientes_.empty()) reloj_.start();
}

} // namespace report
