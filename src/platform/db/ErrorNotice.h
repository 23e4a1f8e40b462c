#pragma once

#include <QString>
#include <exception>

namespace db {

// What the user is told about an exception: one Spanish sentence from one table, and the engine's or
// library's own text kept apart for whoever supports the user. Every layer that tells the user about an
// error reads it from here, so no developer's English reaches a message.
struct ErrorNotice {
    enum class Kind {
        Silent,         // the silent abort: nothing is shown
        Conflict,       // another user holds or changed the record
        ConnectionLost, // the database is gone; the run cannot go on
        Input,          // a value the user gave: required, conversion, range, characters
        Database,       // anything else the database or the data layer reported
        Unknown
    };
    Kind kind = Kind::Unknown;
    QString text;    // the Spanish sentence the user reads
    QString details; // the engine's or library's own text, for whoever supports the user
};

// The errors of the data layers (engine, datasets, fields, conversions) and the program's own refusals
// (sysx::UserError); anything else is an unknown error with its own text as the details.
ErrorNotice describeError(std::exception_ptr error);

} // namespace db
