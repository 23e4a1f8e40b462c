#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// A grid's column list kept in an INI file, one section per grid and one line per column: the field name
// as key, then width, title and read-only flag (and the group name when there is one) joined by the
// delimiter. Saving rewrites the whole section; the file is always 8-bit.
class GridLayoutFile {
public:
    GridLayoutFile(QString fileName, QString section, QString delimiter);

    // Writes the column list; false when the file cannot be written.
    bool save(const QStringList& entries) const;
    // The stored list as column entries, in file order; empty when the section is missing or empty. False
    // with the error text when a line has no delimiter (entries is then left as it was).
    bool load(QStringList& entries, QString* error) const;
    // Lines stored for the grid.
    int count() const;

private:
    QString fileName_;
    QString section_;
    QString delimiter_;
};

} // namespace ui
