/*
 * Translates between tab-separated column entries and key=value lines of one INI section. Each
 * call opens the INI file anew, and load must use the delimiter that save wrote with.
 */
#include "GridLayoutFile.h"

#include "sys/IniFile.h"

#include <utility>

namespace ui {

GridLayoutFile::GridLayoutFile(QString fileName, QString section, QString delimiter)
    : fileName_(std::move(fileName)), section_(std::move(section)), delimiter_(std::move(delimiter)) {}

bool GridLayoutFile::save(const QStringList& entries) const {
    sysx::IniFile ini(fileName_);
    // Without this, columns dropped from the list would keep their old lines.
    ini.eraseSection(section_);
    const QString& d = delimiter_;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(u'\t');
        // With delimiter ";" the tab-separated parts Name, 80, Title become Name=80;Title;F.
        // Missing parts turn into empty text, a missing flag into F.
        QString value =
            parts.value(1) + d + parts.value(2) + d + (parts.size() >= 4 ? parts[3] : QStringLiteral("F"));
        if (parts.size() >= 5 && !parts[4].isEmpty()) value += d + parts[4];
        ini.writeString(section_, parts.value(0), value);
    }
    return ini.updateFile();
}

bool GridLayoutFile::load(QStringList& entries, QString* error) const {
    const QStringList lines = sysx::IniFile(fileName_).readSectionValues(section_);
    QStringList loaded;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq);
        QString value = line.mid(eq + 1);
        if (!value.contains(delimiter_)) {
            if (error) *error = QStringLiteral("Key Delimiter Not Found");
            return false;
        }
        loaded << key + u'\t' + value.replace(delimiter_, QStringLiteral("\t"));
    }
    // Replaced only once every line has passed, so a failure halfway leaves the caller's list
    // intact.
    entries = std::move(loaded);
    return true;
}

int GridLayoutFile::count() const {
    return int(sysx::IniFile(fileName_).readSectionValues(section_).size());
}

} // namespace ui
