/*
 * Shows the picture held in a database field and stores new pictures in it. The link's callbacks
 * and both setters lead to showField, which decodes the field's bytes into picture_, the copy that
 * paintEvent draws. Load, clear, cut and paste go through loadPicture, which enters edit state,
 * changes the field and then decodes it again, so the screen follows what was stored.
 */
#include "DBImage.h"

#include "db/Field.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace ui {

DBImage::DBImage(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    link_.onDataChange = [this] { showField(); };
    link_.onActiveChange = [this] { showField(); };
}

DBImage::~DBImage() {
    // The callbacks capture this and use picture_, which is destroyed before link_, so the link is
    // detached while both still exist.
    link_.detach();
}

void DBImage::setDataSource(db::DataSource* source) {
    link_.setDataSource(source);
    showField();
}

void DBImage::setDataField(const QString& name) {
    link_.fieldName = name;
    showField();
}

void DBImage::showField() {
    // Emptied first, so a missing or null field leaves no picture from the previous record.
    picture_ = QImage();
    if (const db::Field* f = link_.field(); f && !f->isNull()) picture_.loadFromData(f->asBytes());
    update();
}

void DBImage::ensureEditing() {
    db::DataSet* ds = link_.dataSet();
    if (!ds) return;
    const db::DataSetState s = ds->state();
    if (s != db::DataSetState::Edit && s != db::DataSetState::Insert && s != db::DataSetState::SetKey)
        ds->edit();
}

void DBImage::loadPicture(const QImage& image) {
    ensureEditing();
    db::Field* f = link_.field();
    // With no field the picture lives in picture_ alone, until the next showField empties it.
    if (!f) {
        picture_ = image;
        update();
        return;
    }
    if (image.isNull()) {
        f->clear();
    } else {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        f->setValue(bytes);
    }
    showField();
}

bool DBImage::loadFromFile(const QString& fileName) {
    QImage image;
    if (!image.load(fileName)) return false;
    loadPicture(image);
    return true;
}

void DBImage::clearPicture() {
    loadPicture(QImage());
}

void DBImage::copyToClipboard() const {
    if (!picture_.isNull()) QGuiApplication::clipboard()->setImage(picture_);
}

void DBImage::cutToClipboard() {
    // Comes before the copy, so a dataset that refuses by throwing leaves the clipboard untouched.
    ensureEditing();
    copyToClipboard();
    clearPicture();
}

void DBImage::pasteFromClipboard() {
    ensureEditing();
    const QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull()) loadPicture(image);
}

void DBImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter p(this);
    const QRect area = contentsRect();
    QSize size = picture_.size();
    // A 400x100 picture in a 200x200 area is drawn at 200x50; one that fits keeps its size.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    p.drawImage(target, picture_);
}

} // namespace ui
