#include "sys/SettingsStore.h"

#include "sys/IniFile.h"
#include "sys/Number.h"
#include "sys/SettingsError.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace sysx {

namespace {

const QString intMarker = QStringLiteral("int:");
const QString strMarker = QStringLiteral("str:");

// Strips one marker at most. "int:42" gives the int 42; a number that does not fit an int, such as
// 4294967296, changes in the cast (to 0), fails the comparison and gives an invalid QVariant, the
// same result as a missing value.
QVariant decode(const QString& text) {
    if (text.startsWith(intMarker)) {
        const auto value = parseInt(text.mid(intMarker.size()));
        return value && *value == static_cast<int>(*value) ? QVariant(static_cast<int>(*value)) : QVariant();
    }
    return text.startsWith(strMarker) ? QVariant(text.mid(strMarker.size())) : QVariant(text);
}

int integerValue(const QVariant& value, const QString& key, const QString& name) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw SettingsError(QStringLiteral("El valor '%1' de la clave '%2' no es un número entero: '%3'")
                                .arg(name, key, value.toString()));
    return number;
}

#ifdef Q_OS_WIN
QString registryPath(const QString& key) {
    QString path = key;
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + path;
}

// A 64-bit program sees the machine's 64-bit view of the registry; a 32-bit suite writes its values in the
// 32-bit one (WOW6432Node). The program's own view first, then the suite's.
constexpr QSettings::Format registryViews[] = {QSettings::NativeFormat, QSettings::Registry32Format};

// The view that holds the key already (the suite's, on a 64-bit program), else the program's own.
QSettings::Format registryViewOf(const QString& key) {
    for (const QSettings::Format view : registryViews)
        if (!QSettings(registryPath(key), view).allKeys().isEmpty()) return view;
    return QSettings::NativeFormat;
}
#endif

} // namespace

SettingsStore::SettingsStore() {
#ifndef Q_OS_WIN
    m_iniPath = defaultIniPath();
#endif
}

SettingsStore::SettingsStore(QString iniPath) : m_iniPath(std::move(iniPath)) {}

QString SettingsStore::defaultIniPath() {
    const QString fromEnvironment = qEnvironmentVariable("BRISVANE_SETTINGS");
    return fromEnvironment.isEmpty() ? QStringLiteral("/etc/xdg/brisvane/registry.ini") : fromEnvironment;
}

QVariant SettingsStore::readValue(const QString& key, const QString& name) const {
#ifdef Q_OS_WIN
    if (m_iniPath.isEmpty()) {
        for (const QSettings::Format view : registryViews) {
            const QSettings registry(registryPath(key), view);
            if (registry.contains(name)) return registry.value(name);
        }
        return QVariant();
    }
#endif
    return readIni(key, name);
}

void SettingsStore::writeValue(const QString& key, const QString& name, const QVariant& value, int type) {
    if (type != StringValue && type != IntegerValue) return;
#ifdef Q_OS_WIN
    if (m_iniPath.isEmpty()) {
        QSettings registry(registryPath(key), registryViewOf(key));
        if (type == IntegerValue)
            registry.setValue(name, integerValue(value, key, name));
        else
            registry.setValue(name, value.toString());
        registry.sync();
        if (registry.status() != QSettings::NoError)
            throw SettingsError(QStringLiteral("No se pudo guardar el valor '%1' en el registro ('%2')")
                                    .arg(name, registryPath(key)));
        return;
    }
#endif
    const QString text = type == IntegerValue ? intMarker + QString::number(integerValue(value, key, name))
                                              : strMarker + value.toString();
    writeIni(key, name, text);
}

QVariant SettingsStore::readIni(const QString& key, const QString& name) const {
    const IniFile ini(m_iniPath);
    return ini.valueExists(key, name) ? decode(ini.readString(key, name)) : QVariant();
}

void SettingsStore::writeIni(const QString& key, const QString& name, const QString& text) const {
    // Read again right before writing so values another program stored meanwhile are kept.
    IniFile ini(m_iniPath);
    ini.writeString(key, name, text);
    // The folder may be missing on a first write; mkpath creates it with its parents, and also
    // succeeds when it already exists.
    QDir().mkpath(QFileInfo(m_iniPath).absolutePath());
    if (!ini.updateFile())
        throw SettingsError(QStringLiteral("No se pudo guardar el valor '%1' de la clave '%2' en '%3'")
                                .arg(name, key, m_iniPath));
}

} // namespace sysx
