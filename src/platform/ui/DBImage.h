#pragma once

#include "db/DataSource.h"

#include <QFrame>
#include <QImage>

namespace ui {

// A picture bound to a blob field. The field holds the image file's bytes (any format QImage reads); a
// picture put in from code or the clipboard is stored as PNG. The picture is drawn centred and shrunk to the
// control when it is bigger.
class DBImage : public QFrame {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);
    ~DBImage() override;

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    QString dataField() const { return link_.fieldName; }
    void setDataField(const QString& name);
    db::Field* field() const { return link_.field(); }

    const QImage& picture() const { return picture_; }

    // The editing operations put the dataset in edit state first; a dataset that cannot be edited raises its
    // own error.
    void loadPicture(const QImage& image);
    bool loadFromFile(const QString& fileName);
    void clearPicture();
    void copyToClipboard() const;
    void cutToClipboard();
    void pasteFromClipboard();

protected:
    void paintEvent(QPaintEvent* event) override;
    void ensureEditing();

private:
    void showField();

    db::FieldDataLink link_;
    QImage picture_;
};

} // namespace ui
