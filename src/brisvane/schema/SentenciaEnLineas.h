#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

// A statement written as its lines (UTF-8), joined as the datasets send them.
inline QString SentenciaEnLineas(std::initializer_list<const char*> lineas) {
    QStringList r;
    for (const char* s : lineas)
        r << QString::fromUtf8(s);
    return r.join(u'\n');
}
