#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sysx {

// An INI file in the Windows form ("[Section]" lines, "Key=Value" lines), read whole on construction and
// written back by updateFile(). Section and key names are compared without regard to case; keys and
// values are taken without the blanks around them and are otherwise kept as written (no unquoting, no
// escapes). Everything the parser does not understand (comments, lines without '=', text before the first
// section, a "[" with no "]") is kept in place on rewrite and ignored by lookups. The file is in
// Windows-1252, as the suite writes it; lines are read with LF or CRLF ends and written with CRLF.
class IniFile {
public:
    // A missing or unreadable file gives an empty IniFile.
    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A value that is not a whole number gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // A whole number, true when not zero; anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSections() const;
    // Key names of a section, in file order.
    QStringList readSection(const QString& section) const;
    // "Key=Value" texts of a section, in file order.
    QStringList readSectionValues(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes the file (replacing it only once the new text is complete). False when it cannot be written.
    bool updateFile() const;

private:
    struct Line {
        QString text;
        QString key; // empty when the line is not a key=value entry
        QString value;
    };

    struct Section {
        QString name;
        QString header;
        std::vector<Line> lines;
    };

    void load();
    void addLine(const QString& text);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    bool endsWithBlankLine() const;
    Section& sectionForWrite(const QString& name);
    QByteArray contents() const;

    QString m_fileName;
    std::vector<QString> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
};

} // namespace sysx
