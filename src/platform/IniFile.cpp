#include "platform/IniFile.h"

#include "platform/LegacyText.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

IniFile IniFile::parse(const QString &text) {
    IniFile ini;
    Section *current = nullptr;
    for (QStringView rawLine : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.sliced(1, line.size() - 2).trimmed().toString().toLower();
            // A repeated section name keeps feeding the first section of that name.
            current = &ini.m_sections[name];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current == nullptr || equals < 0)
            continue;
        const QString key = line.first(equals).trimmed().toString().toLower();
        if (!current->contains(key))
            current->insert(key, line.sliced(equals + 1).trimmed().toString());
    }
    return ini;
}

IniFile IniFile::read(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return parse(decoder.decode(bytes));
    }
    return parse(decodeLegacyText(bytes));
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
