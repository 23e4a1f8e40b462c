#pragma once

#include <QString>
#include <QVariant>

namespace sysx {

// The machine-wide settings the suite keeps in the registry (HKEY_LOCAL_MACHINE) on Windows, in either
// view: a 64-bit program also reads (and writes where they are) the values a 32-bit suite keeps under
// WOW6432Node.
// Elsewhere they live in an INI file: the one named by the BRISVANE_SETTINGS environment variable, or
// /etc/xdg/brisvane/registry.ini. There the key text is the section ("[\Software\Kelmora\Orsenta5 SQL]")
// and each value carries its type:
//     Name=int:42        an integer
//     Name=str:any text  a string
// A value written by hand without a marker reads as a string.
class SettingsStore {
public:
    enum ValueType { StringValue = 1, IntegerValue = 3 };

    // The registry on Windows, the settings file elsewhere.
    SettingsStore();
    // Always the given INI file.
    explicit SettingsStore(QString iniPath);

    // An int, a QString, or an invalid QVariant when the key, the value or the whole store is missing.
    QVariant readValue(const QString& key, const QString& name) const;
    // type is StringValue or IntegerValue; any other type writes nothing. Throws SettingsError when the
    // value cannot be stored (or is not an integer for IntegerValue).
    void writeValue(const QString& key, const QString& name, const QVariant& value, int type);

    // Empty when the store is the registry.
    const QString& iniPath() const { return m_iniPath; }
    static QString defaultIniPath();

private:
    QVariant readIni(const QString& key, const QString& name) const;
    void writeIni(const QString& key, const QString& name, const QString& text) const;

    QString m_iniPath;
};

} // namespace sysx
