#include "GridColumn.h"

#include "db/Field.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

namespace ui {

GridColumn GridColumn::parse(const QString& entry) {
    const QStringList parts = entry.split(u'\t');
    GridColumn c;
    c.fieldName = parts.value(0).trimmed();
    c.width = parts.value(1).trimmed().toInt();
    c.title = parts.value(2);
    c.readOnly = parts.value(3).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    c.group = parts.value(4);
    return c;
}

std::vector<GridColumn> GridColumn::parseList(const QStringList& entries) {
    std::vector<GridColumn> columns;
    columns.reserve(size_t(entries.size()));
    for (const QString& e : entries)
        columns.push_back(parse(e));
    return columns;
}

GridColumn GridColumn::fromField(const db::Field& f) {
    GridColumn c;
    c.fieldName = f.fieldName();
    // Without a display width, a text field of 80 characters gets 30, one of 12 gets 12, and a
    // field without a text size gets 10.
    c.width =
        f.displayWidth > 0 ? f.displayWidth : (f.isText() && f.size() > 0 ? std::min(f.size(), 30) : 10);
    c.title = f.displayLabel();
    c.readOnly = f.readOnly;
    return c;
}

QString GridColumn::entry() const {
    QString e = fieldName + u'\t' + QString::number(width) + u'\t' + title + u'\t' +
                (readOnly ? QLatin1String("T") : QLatin1String("F"));
    if (!group.isEmpty()) e += u'\t' + group;
    return e;
}

QString GridColumn::displayTitle() const {
    QString t = title;
    t.replace(u'~', u'\n');
    return t;
}

int GridColumn::widthInChars(int pixels, int charWidth) {
    // Adding 0.5 rounds to the nearest character: at 7 pixels each, 74 pixels give 10 and 78 give
    // 11.
    return std::max(1, int(double(pixels - cellPadding) / charWidth + 0.5));
}

void GridColumn::setEntryWidth(QString& entry, int width) {
    QStringList parts = entry.split(u'\t');
    // An entry holding just a name is padded first, so the width has a second part to go into.
    while (parts.size() < 2)
        parts << QString();
    parts[1] = QString::number(width);
    entry = parts.join(u'\t');
}

void GridColumn::appendMissing(QStringList& entries, const QStringList& others) {
    for (const QString& other : others) {
        const QString name = parse(other).fieldName;
        // Entries appended by this loop are checked too, so a field repeated in others is added
        // once.
        const bool named = std::any_of(entries.cbegin(), entries.cend(),
                                       [&](const QString& e) { return parse(e).isField(name); });
        if (!named) entries << other;
    }
}

QFont fontToFit(const QFont& font, const QString& text, int width) {
    if (width <= 0 || QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    QFont f = font;
    double size = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(font).pointSizeF();
    // Down to a size still read on a screen; a narrower column than that shows its figure at that size.
    while (size > 5) {
        size = std::max(5.0, size - 0.5);
        f.setPointSizeF(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= width) break;
    }
    return f;
}

} // namespace ui
