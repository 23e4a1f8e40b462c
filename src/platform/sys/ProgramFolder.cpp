#include "sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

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

namespace {

// Asked by trying, not by the permission bits: on Windows those say nothing of the folder's access list, and
// Program Files reads as writable to everyone.
bool canCreateIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("escritura-XXXXXX.tmp")));
    return probe.open();
}

bool canRewrite(const QString& file) {
    QFile f(file);
    // Append neither truncates nor touches the file when nothing is written.
    return f.exists() && f.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace

QString chooseOwnFilePath(const QString& fileName, const QString& programFolder, bool folderWritable,
                          bool fileWritable, const QString& userFolder) {
    const bool beside = folderWritable || fileWritable || userFolder.isEmpty();
    return QDir(beside ? programFolder : userFolder).filePath(fileName);
}

QString ownFilePath(const QString& fileName) {
    const QString folder = programFolder();
    const bool folderWritable = canCreateIn(folder);
    const bool fileWritable = !folderWritable && canRewrite(QDir(folder).filePath(fileName));
    QString userFolder;
    if (!folderWritable && !fileWritable) {
        userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!userFolder.isEmpty() && !QDir().mkpath(userFolder)) userFolder.clear();
    }
    return chooseOwnFilePath(fileName, folder, folderWritable, fileWritable, userFolder);
}

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace sysx
