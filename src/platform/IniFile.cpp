/*
 * Reads INI text: bytes are decoded by an encoding Qt recognises at their start, else by the
 * legacy decoding, then parsed into sections. Section and key names are stored and looked up
 * lowercased.
 */
#include "platform/IniFile.h"

#include "platform/LegacyText.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>

// Exact match first; all-ASCII names compare without case, others by lowercasing both, so "LANG"
// matches "lang".
bool isIniName(QStringView name, QLatin1StringView asciiName) {
    if (name == asciiName)
        return true;
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return name.compare(asciiName, Qt::CaseInsensitive) == 0;
    return name.toString().toLower() == QString(asciiName).toLower();
}

QString decodeUtf8Piece(QByteArrayView utf8) {
    // Stateless, so each piece decodes on its own; a leading byte-order mark is kept as a
    // character, not dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

namespace {

// Whether the UTF-8 character is a blank (all of them lie in the first plane).
bool isBlank(QByteArrayView utf8Character) {
    const QString character = decodeUtf8Piece(utf8Character);
    // A character outside the first plane decodes to two units and so never counts as a blank.
    return character.size() == 1 && character.front().isSpace();
}

} // namespace

QByteArrayView trimmedOfBlanksBeyondAscii(QByteArrayView utf8) {
    const char *begin = utf8.begin();
    const char *end = utf8.end();
    // Strips ASCII blanks at both ends, then tries one multi-byte character at the front, then at
    // the back; any removal restarts the loop, which ends when neither end changes.
    for (;;) {
        while (begin < end && isAsciiBlank(*begin))
            ++begin;
        while (begin < end && isAsciiBlank(end[-1]))
            --end;
        if (begin < end && isMultiByte(*begin)) {
            const char *next = begin + 1; // past the continuation bytes (10xxxxxx)
            while (next < end && (static_cast<unsigned char>(*next) & 0xC0) == 0x80)
                ++next;
            if (isBlank(QByteArrayView(begin, next))) {
                begin = next;
                continue;
            }
        }
        if (begin < end && isMultiByte(end[-1])) {
            const char *last = end - 1; // back to the character's lead byte
            while (last > begin && (static_cast<unsigned char>(*last) & 0xC0) == 0x80)
                --last;
            if (isBlank(QByteArrayView(last, end))) {
                end = last;
                continue;
            }
        }
        return QByteArrayView(begin, end);
    }
}

IniFile IniFile::parse(const QString &text) {
    IniFile ini;
    Section *current = nullptr;
    forEachIniLine(QStringView(text), [&](const IniLine &line) {
        if (line.kind == IniLine::Kind::Section) {
            // A repeated section name keeps feeding the first section of that name.
            current = &ini.m_sections[line.name.toString().toLower()];
            return;
        }
        const QString key = line.name.toString().toLower();
        // Within a section the first value given for a key wins; later repeats are ignored.
        if (!current->contains(key))
            current->insert(key, line.value.toString());
    });
    return ini;
}

QString IniFile::readText(const QString &path) {
    QFile file(path);
    // An unopenable file yields empty text, which parses to no sections, so every lookup gets its
    // fallback.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll());
}

QString IniFile::decode(const QByteArray &bytes) {
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    return decodeLegacyText(bytes);
}

IniFile IniFile::read(const QString &path) {
    return parse(readText(path));
}

// nullopt tells a missing section or key apart from one whose value is empty.
std::optional<QString> IniFile::value(const QString &section, const QString &key) const {
    const auto found = m_sections.constFind(section.toLower());
    if (found == m_sections.cend())
        return std::nullopt;
    const auto entry = found->constFind(key.toLower());
    if (entry == found->cend())
        return std::nullopt;
    return *entry;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const {
    // The fallback is used only when the entry is absent; an empty stored value comes back empty.
    return value(section, key).value_or(fallback);
}
