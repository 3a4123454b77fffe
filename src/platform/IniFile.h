#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

// One line of INI text that carries meaning: a section header or a "key=value" entry. View is
// QStringView, or QByteArrayView over text stored as UTF-8.
template <typename View> struct BasicIniLine {
    enum class Kind { Section, Entry };
    Kind kind;
    View name;  // the section's name or the entry's key, as written, without the blanks
    View value; // the entry's value without the blanks around it; empty for a section
};
using IniLine = BasicIniLine<QStringView>;

// The blanks of INI text are the characters QChar::isSpace calls spaces. UTF-8 text is trimmed
// by the same rule without decoding it: only a piece that begins or ends in a multi-byte
// character has that character looked at.
inline QStringView iniTrimmed(QStringView text) {
    return text.trimmed();
}
inline bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// A byte of a UTF-8 character beyond ASCII.
inline bool isMultiByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}
QByteArrayView trimmedOfBlanksBeyondAscii(QByteArrayView utf8);
inline QByteArrayView iniTrimmed(QByteArrayView utf8) {
    const char *begin = utf8.begin();
    const char *end = utf8.end();
    while (begin < end && isAsciiBlank(*begin))
        ++begin;
    while (begin < end && isAsciiBlank(end[-1]))
        --end;
    if (begin < end && (isMultiByte(*begin) || isMultiByte(end[-1])))
        return trimmedOfBlanksBeyondAscii(QByteArrayView(begin, end));
    return QByteArrayView(begin, end);
}

// A piece of UTF-8 text decoded as part of the whole: a byte-order mark at its start is a
// character, which QString::fromUtf8 would drop.
QString decodeUtf8Piece(QByteArrayView utf8);

// Whether the UTF-8 text is plain ASCII.
inline bool isAscii(QByteArrayView utf8) {
    // Eight bytes at a time: INI names and values are mostly plain ASCII.
    constexpr quint64 HighBits = 0x8080808080808080;
    qsizetype at = 0;
    for (; at + 8 <= utf8.size(); at += 8) {
        quint64 word;
        std::memcpy(&word, utf8.data() + at, sizeof word);
        if (word & HighBits)
            return false;
    }
    return std::all_of(utf8.begin() + at, utf8.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Walks INI text in the common form and calls visit(const BasicIniLine<View> &) for each section
// header and entry, in file order: "[name]" opens a section, "key=value" lines follow, blanks
// around a line and around the first "=" are ignored, lines starting with ";" are comments, and
// entries before the first section or without an "=" belong nowhere and are skipped. Which of two
// sections or keys of the same name counts is the reader's business (IniFile: the first).
template <typename View, typename Visit> void forEachIniLine(View text, Visit &&visit) {
    using Line = BasicIniLine<View>;
    const auto character = [](char c) {
        if constexpr (std::is_same_v<View, QByteArrayView>)
            return c;
        else
            return QChar(QLatin1Char(c));
    };
    bool inSection = false;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(character('\n'), start);
        if (end < 0)
            end = text.size();
        const View line = iniTrimmed(text.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.startsWith(character(';')))
            continue;
        if (line.startsWith(character('[')) && line.endsWith(character(']'))) {
            inSection = true;
            visit(Line{Line::Kind::Section, iniTrimmed(line.sliced(1, line.size() - 2)), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(character('='));
        if (inSection && equals >= 0)
            visit(Line{Line::Kind::Entry, iniTrimmed(line.first(equals)),
                       iniTrimmed(line.sliced(equals + 1))});
    }
}

// Whether name, as a file holds it, is the section or key name asciiName. Names compare without
// regard to case, as their lower-case forms do; plain-ASCII names, the usual ones, are compared
// without making those forms.
bool isIniName(QStringView name, QLatin1StringView asciiName);
inline bool isIniName(QByteArrayView utf8Name, QLatin1StringView asciiName) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    if (std::equal(utf8Name.begin(), utf8Name.end(), asciiName.begin(), asciiName.end(),
                   [&](char a, char b) { return lower(a) == lower(b); }))
        return true;
    // Only a name with characters beyond ASCII can match in another length or case.
    return !isAscii(utf8Name) && isIniName(decodeUtf8Piece(utf8Name), asciiName);
}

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
    // The text of a file's bytes, as readText() decodes them.
    static QString decode(const QByteArray &bytes);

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
