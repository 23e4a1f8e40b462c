#pragma once

#include <QString>
#include <QStringList>

namespace sysx {

// Folder of the running executable, without a trailing separator. Works before the application object
// exists (on Linux through /proc/self/exe).
QString programFolder();

// Starts program detached from us with the arguments passed as they are (no shell: blanks and quotes in an
// argument need no escaping). An empty working folder means our current folder. False when it cannot start.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = {});

} // namespace sysx
