#pragma once

#include <QString>

class QWidget;

namespace ui {

// Asks for one line of text. InputQuery returns false when the user cancels and leaves value as it was;
// InputBox returns the default text then.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                 QWidget* parent = nullptr);

} // namespace ui
