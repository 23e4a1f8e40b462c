/*
 * Keeps an INI file in memory as its original lines, so that a save gives back comments, blank
 * lines and the spacing of entries nobody changed. The constructor loads and splits the text into
 * a preamble and sections, and reads and writes then work on those lines through findSection and
 * findKey. Names match without regard to case, and a lookup takes the first match. Writes and
 * deletions change memory alone until updateFile puts the whole text on disk.
 */
#include "sys/IniFile.h"

#include "sys/Number.h"
#include "sys/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <utility>

namespace sysx {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// "[Name]" (anything after the ']' is ignored); empty when the line is not a section header.
QString sectionName(const QString& trimmed) {
    if (!trimmed.startsWith(QLatin1Char('['))) return {};
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : trimmed.mid(1, close - 1).trimmed();
}

// A template so that const and non-const lines both work, each giving its own kind of iterator.
// Comments, blank lines and lines without a key have an empty key and are skipped, even when the
// key asked for is empty.
template <typename Lines> auto findKey(Lines& lines, const QString& key) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const auto& line) { return !line.key.isEmpty() && sameName(line.key, key); });
}

QString entryText(const QString& key, const QString& value) {
    return key + QLatin1Char('=') + value;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {
    load();
}

void IniFile::load() {
    QFile file(m_fileName);
    // A file that cannot be opened leaves the object empty, so reads give their defaults and
    // writes start a new text.
    if (!file.open(QIODevice::ReadOnly)) return;
    QStringList lines = fromWindows1252(file.readAll()).split(QLatin1Char('\n'));
    // The text after a final newline is an empty piece, not a line. Kept, it would add a blank
    // line at each load and save, since contents ends every line with a break.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        addLine(line);
    }
}

void IniFile::addLine(const QString& text) {
    const QString trimmed = text.trimmed();
    const QString name = sectionName(trimmed);
    if (!name.isEmpty()) {
        m_sections.push_back({name, text, {}});
        return;
    }
    // Lines before the first header are kept for saving but never parsed, so an entry there cannot
    // be read by key.
    if (m_sections.empty()) {
        m_preamble.push_back(text);
        return;
    }
    Line line{text, {}, {}};
    // The first '=' divides the line: "a = b=c" gives key "a" and value "b=c". With '=' in first
    // place there is no key, and the line is kept as plain text.
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (!isComment(trimmed) && equals > 0) {
        line.key = trimmed.left(equals).trimmed();
        line.value = trimmed.mid(equals + 1).trimmed();
    }
    m_sections.back().lines.push_back(std::move(line));
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                                 [&](const Section& s) { return sameName(s.name, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

// Shares the const search; the cast only restores the access this non-const object already has.
// The pointer is good until m_sections next changes.
IniFile::Section* IniFile::findSection(const QString& name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Section* s = findSection(section);
    if (!s) return defaultValue;
    const auto line = findKey(s->lines, key);
    return line == s->lines.end() ? defaultValue : line->value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto value = parseInt(readString(section, key));
    // The range is checked before the cast, so a number too large for int gives the default
    // instead of a wrapped value.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*value);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::endsWithBlankLine() const {
    const QString* last = nullptr;
    if (!m_sections.empty()) {
        const Section& s = m_sections.back();
        last = s.lines.empty() ? &s.header : &s.lines.back().text;
    } else if (!m_preamble.empty()) {
        last = &m_preamble.back();
    }
    // An empty file counts as ending blank, so its first section gets no blank line above it.
    return !last || last->trimmed().isEmpty();
}

IniFile::Section& IniFile::sectionForWrite(const QString& name) {
    if (Section* existing = findSection(name)) return *existing;
    // A blank line before a new section keeps the file readable, as a person would write it.
    if (!endsWithBlankLine()) {
        if (m_sections.empty())
            m_preamble.emplace_back();
        else
            m_sections.back().lines.push_back({});
    }
    m_sections.push_back({name, QLatin1Char('[') + name + QLatin1Char(']'), {}});
    return m_sections.back();
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section& s = sectionForWrite(section);
    if (const auto line = findKey(s.lines, key); line != s.lines.end()) {
        line->value = value;
        // The line is rebuilt with the key as the file spells it, but spaces around '=' go:
        // writing 2 over "Size = 1" leaves "Size=2".
        line->text = entryText(line->key, value);
        return;
    }
    // New keys go after the section's last non-blank line, so the blank line that separates it from the
    // next section stays at its end.
    const auto lastFilled = std::find_if(s.lines.rbegin(), s.lines.rend(),
                                         [](const Line& l) { return !l.text.trimmed().isEmpty(); });
    // base() of the reverse iterator is the position just after the last filled line. When the
    // section has no filled line it is the beginning, so the key lands right under the header.
    s.lines.insert(lastFilled.base(), Line{entryText(key, value), key, value});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s && findKey(s->lines, key) != s->lines.end();
}

QStringList IniFile::readSections() const {
    QStringList names;
    for (const Section& s : m_sections) {
        // A section that appears twice is listed once, in its first spelling.
        if (!names.contains(s.name, Qt::CaseInsensitive)) names << s.name;
    }
    return names;
}

QStringList IniFile::readSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.key.isEmpty()) keys << line.key;
        }
    }
    return keys;
}

QStringList IniFile::readSectionValues(const QString& section) const {
    QStringList values;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.key.isEmpty()) values << entryText(line.key, line.value);
        }
    }
    return values;
}

void IniFile::eraseSection(const QString& section) {
    // Removes every section of that name, not just the first, so a repeated one does not come into
    // view after the erase.
    std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    if (Section* s = findSection(section))
        std::erase_if(s->lines, [&](const Line& l) { return !l.key.isEmpty() && sameName(l.key, key); });
}

QByteArray IniFile::contents() const {
    QString text;
    const auto append = [&text](const QString& line) { text += line + QLatin1String("\r\n"); };
    std::for_each(m_preamble.begin(), m_preamble.end(), append);
    for (const Section& s : m_sections) {
        append(s.header);
        for (const Line& line : s.lines)
            append(line.text);
    }
    return toWindows1252(text);
}

bool IniFile::updateFile() const {
    QSaveFile file(m_fileName);
    // A file we may write in a folder we may not (a shared settings folder) is still written, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = contents();
    // Returning before commit drops what was written to the temporary file, so the old file stays
    // as it was, unless the fallback is writing in place.
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

} // namespace sysx
