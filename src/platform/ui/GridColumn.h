#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Field;
}

namespace ui {

// One entry of a grid's column list. The list is kept as text, one entry per column, with tab-separated
// parts: field name, width in characters, title ("~" breaks it into lines), read-only flag ("T"/"F") and an
// optional group name. Dialogs and the saved layouts speak this text form, so the grid parses it on apply
// instead of holding a typed list of its own.
struct GridColumn {
    // Pixels between a cell's border and its text, on each side; part of every column's width.
    static constexpr int cellPadding = 4;

    QString fieldName;
    int width = 0; // characters; 0 = take it from the field
    QString title; // empty = the field's display label
    bool readOnly = false;
    QString group;

    static GridColumn parse(const QString& entry);
    static std::vector<GridColumn> parseList(const QStringList& entries);
    // The column a grid shows for a field when the dialog gave it no list.
    static GridColumn fromField(const db::Field& field);
    QString entry() const;
    // The title as the header draws it: each "~" starts a new line.
    QString displayTitle() const;
    bool isField(const QString& name) const { return fieldName.compare(name, Qt::CaseInsensitive) == 0; }

    // Width conversions between characters of the grid's font and pixels of a header section.
    static int pixelWidth(int chars, int charWidth) { return chars * charWidth + cellPadding; }
    static int widthInChars(int pixels, int charWidth);

    // Changes only the width part of an entry, leaving the rest of its text as it was.
    static void setEntryWidth(QString& entry, int width);
    // Appends the entries of others whose field the list does not name yet.
    static void appendMissing(QStringList& entries, const QStringList& others);
};

// The font that shows text whole within width pixels: font itself when it fits, else the same font made
// smaller until it does. A figure cut at its edge reads as another figure ("0.000.400,00" for 40.000.400,00).
QFont fontToFit(const QFont& font, const QString& text, int width);

} // namespace ui
