#include "platform/IniFile.h"

#include "platform/LegacyText.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>

bool isIniName(QStringView name, QLatin1StringView asciiName) {
    if (name == asciiName)
        return true;
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return name.compare(asciiName, Qt::CaseInsensitive) == 0;
    return name.toString().toLower() == QString(asciiName).toLower();
}

IniFile IniFile::parse(const QString &text) {
    IniFile ini;
    Section *current = nullptr;
    forEachIniLine(text, [&](const IniLine &line) {
        if (line.kind == IniLine::Kind::Section) {
            // A repeated section name keeps feeding the first section of that name.
            current = &ini.m_sections[line.name.toString().toLower()];
            return;
        }
        const QString key = line.name.toString().toLower();
        if (!current->contains(key))
            current->insert(key, line.value.toString());
    });
    return ini;
}

QString IniFile::readText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    return decodeLegacyText(bytes);
}

IniFile IniFile::read(const QString &path) {
    return parse(readText(path));
}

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
    return value(section, key).value_or(fallback);
}
