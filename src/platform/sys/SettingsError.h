#pragma once

#include <QString>
#include <stdexcept>

namespace sysx {

// Thrown when a setting cannot be stored; the message names the value and where it was going.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace sysx
