#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One line of INI text that carries meaning: a section header or a "key=value" entry.
struct IniLine {
    enum class Kind { Section, Entry };
    Kind kind;
    QStringView name;  // the section's name or the entry's key, as written, without the blanks
    QStringView value; // the entry's value without the blanks around it; empty for a section
};

// Walks INI text in the common form and calls visit(const IniLine &) for each section header and
// entry, in file order: "[name]" opens a section, "key=value" lines follow, blanks around a line
// and around the first "=" are ignored, lines starting with ";" are comments, and entries before
// the first section or without an "=" belong nowhere and are skipped. Which of two sections or
// keys of the same name counts is the reader's business (IniFile: the first).
template <typename Visit> void forEachIniLine(QStringView text, Visit &&visit) {
    bool inSection = false;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = true;
            visit(IniLine{IniLine::Kind::Section, line.sliced(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals >= 0)
            visit(IniLine{IniLine::Kind::Entry, line.first(equals).trimmed(),
                          line.sliced(equals + 1).trimmed()});
    }
}

// Whether name, as a file holds it, is the section or key name asciiName. Names compare without
// regard to case, as their lower-case forms do; plain-ASCII names, the usual ones, are compared
// without making those forms.
bool isIniName(QStringView name, QLatin1StringView asciiName);

// A parsed INI text (forEachIniLine). When a section or a key occurs twice, the first one counts,
// as with the Windows profile routines; a repeated section adds the keys the first one lacks.
class IniFile {
public:
    static IniFile parse(const QString &text);
    // Reads a file whole. The encoding comes from a byte-order mark (UTF-8 or UTF-16); without one
    // the text is decoded as legacy text. A file that does not exist reads as empty.
    static IniFile read(const QString &path);
    // The text of the file as read() decodes it; empty for a file that cannot be read.
    static QString readText(const QString &path);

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
