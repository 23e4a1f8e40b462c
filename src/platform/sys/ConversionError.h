#pragma once

#include <QString>
#include <stdexcept>

namespace sysx {

// Thrown when a text the user typed is not the number a dialog asked for; the message is ready to show.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace sysx
