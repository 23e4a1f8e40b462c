#pragma once

#include "fb/Error.h"

namespace db {

// Errors of the dataset layer itself (wrong state, missing field...). They are
// fb::Error so that one catch shows every data error the same way.
class DatabaseError : public fb::Error {
public:
    explicit DatabaseError(const QString& message) : fb::Error(message) {}
};

} // namespace db
