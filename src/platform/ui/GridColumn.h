#pragma once

#include <QString>

namespace ui {

// One entry of a grid's column list. The list is kept as text, one entry per column, with tab-separated
// parts: field name, width in characters, title ("~" breaks it into lines), read-only flag ("T"/"F") and an
// optional group name. Dialogs and the saved layouts speak this text form, so the grid parses it on apply
// instead of holding a typed list of its own.
struct GridColumn {
    QString fieldName;
    int width = 0; // characters; 0 = take it from the field
    QString title; // empty = the field's display label
    bool readOnly = false;
    QString group;

    static GridColumn parse(const QString& entry);
    QString entry() const;
    // The title as the header draws it: each "~" starts a new line.
    QString displayTitle() const;
};

} // namespace ui
