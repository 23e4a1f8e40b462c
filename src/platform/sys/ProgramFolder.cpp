/*
 * Finds the folder of the running program, falling back to the current folder, and launches other
 * programs through Qt.
 */
#include "sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace sysx {

QString programFolder() {
    // applicationDirPath() needs the application object, so callers running before it exists take
    // the paths below.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!executable.isEmpty()) return QFileInfo(executable).absolutePath();
#endif
    return QDir::currentPath();
}

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace sysx
