#pragma once

#include <QString>
#include <QStringList>

namespace fb {

class Attachment;

// Splits an isql-style script into statements: ";" ends a statement unless
// "SET TERM" chose another terminator (for procedure and trigger bodies);
// literals and comments are respected; SET TERM, SET SQL DIALECT, SET NAMES and
// COMMIT lines are handled here and not returned.
QStringList splitScript(const QString& script);

// Runs every statement of the script in order, each in its own transaction.
// A failing statement throws fb::Error with the statement's first line added.
void runScript(Attachment& att, const QString& script);
void runScriptFile(Attachment& att, const QString& path);

} // namespace fb
