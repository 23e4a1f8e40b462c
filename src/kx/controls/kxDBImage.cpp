/*
 * Gives a picture field a context menu whose five entries are built once in the constructor and
 * then reused for each right-click. Four of them call the base control's picture operations
 * directly, while inserting goes through a file dialog first. The menu and the dialog are children
 * of the control, so Qt deletes them with it.
 */
#include "kxDBImage.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>

TkxDBImage::TkxDBImage(QWidget* parent)
    : TkxControlFoco(parent, {.resaltarControl = false, .etiquetasRojas = false}), menu_(new QMenu(this)) {
    insertar_ = menu_->addAction(QStringLiteral("Insertar Imagen"), this, [this] { insertarImagen(); });
    borrar_ = menu_->addAction(QStringLiteral("Borrar Imagen"), this, [this] { clearPicture(); });
    menu_->addSeparator();
    cortar_ = menu_->addAction(QStringLiteral("Cortar Imagen"), this, [this] { cutToClipboard(); });
    copiar_ = menu_->addAction(QStringLiteral("Copiar Imagen"), this, [this] { copyToClipboard(); });
    pegar_ = menu_->addAction(QStringLiteral("Pegar Imagen"), this, [this] { pasteFromClipboard(); });
}

QFileDialog* TkxDBImage::dialogoAbrir() {
    if (!dialogo_) {
        dialogo_ = new QFileDialog(this);
        dialogo_->setWindowTitle(QStringLiteral("Seleccione una Imagen"));
        dialogo_->setFileMode(QFileDialog::ExistingFile);
        dialogo_->setNameFilters({QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif)"),
                                  QStringLiteral("Todos los ficheros (*)")});
    }
    return dialogo_;
}

// Icons go by position, and entries beyond the list lose theirs: with 3 icons, insert, delete and
// cut get one while copy and paste are cleared.
void TkxDBImage::setDibujosMenu(const QList<QIcon>& iconos) {
    QAction* acciones[] = {insertar_, borrar_, cortar_, copiar_, pegar_};
    for (int i = 0; i < 5; ++i)
        acciones[i]->setIcon(i < iconos.size() ? iconos.at(i) : QIcon());
}

// The picture goes straight into the field; passing it through the clipboard would only wipe what the user
// had copied there.
void TkxDBImage::insertarImagen() {
    ensureEditing();
    QFileDialog* dialogo = dialogoAbrir();
    // Cancelling leaves before anything is loaded, so the picture stays as it was.
    if (dialogo->exec() != QDialog::Accepted) return;
    const QStringList files = dialogo->selectedFiles();
    if (!files.isEmpty()) loadFromFile(files.first());
}

void TkxDBImage::contextMenuEvent(QContextMenuEvent* event) {
    // exec() blocks until the menu closes, so the chosen action has been triggered by the time the
    // event is accepted.
    menu_->exec(event->globalPos());
    event->accept();
}
