#pragma once

#include <QString>
#include <stdexcept>

namespace sysx {

// A refusal the program explains itself (a record that is not there, a step that cannot be taken): its
// message is what the user reads, as it stands.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace sysx
