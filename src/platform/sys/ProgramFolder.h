#pragma once

#include <QString>
#include <QStringList>

namespace sysx {

// Folder of the running executable, without a trailing separator. Works before the application object
// exists (on Linux through /proc/self/exe).
QString programFolder();

// Where a file the program rewrites for itself (grid layouts) lives. Beside the program, as it always has,
// while the program's folder, or that file in it, can be written; an installed program (under /usr, under
// Program Files) cannot, and then each user has the file in his own settings folder (created on the way).
QString ownFilePath(const QString& fileName);

// The same choice on plain facts, for when they are known otherwise. An empty userFolder (a user with no
// home) leaves the program's copy, whose writing then fails and is reported where it is written.
QString chooseOwnFilePath(const QString& fileName, const QString& programFolder, bool folderWritable,
                          bool fileWritable, const QString& userFolder);

// Starts program detached from us with the arguments passed as they are (no shell: blanks and quotes in an
// argument need no escaping). An empty working folder means our current folder. False when it cannot start.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = {});

} // namespace sysx
