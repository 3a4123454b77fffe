#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// A parsed INI text in the common form: "[name]" opens a section, "key=value" lines follow,
// blanks around a line and around the first "=" are ignored, lines starting with ";" are
// comments, and section and key names compare without regard to case. When a section or a key
// occurs twice, the first one counts, as with the Windows profile routines.
class IniFile {
public:
    static IniFile parse(const QString &text);
    // Reads a file whole. The encoding comes from a byte-order mark (UTF-8 or UTF-16); without one
    // the text is decoded as legacy text. A file that does not exist reads as empty.
    static IniFile read(const QString &path);

    // The names of the sections, in lower case, in no particular order.
    QStringList sectionNames() const { return m_sections.keys(); }
    // The keys of a section, in lower case, in no particular order.
    QStringList keys(const QString &section) const {
        return m_sections.value(section.toLower()).keys();
    }
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;

private:
    using Section = QHash<QString, QString>;
    QHash<QString, Section> m_sections; // keyed by lower-case names
};
