#include "GridColumn.h"

#include <QStringList>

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

} // namespace ui
