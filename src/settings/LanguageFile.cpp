/*
 * Reads one interface language's INI file and serves its values, turning "|" into CRLF everywhere
 * except in the OpenFile section. names lists a folder's language files, and applyMessages copies
 * the numbered Messages keys into a MessageTable over its built-in texts.
 */
#include "settings/LanguageFile.h"

#include "settings/MessageTable.h"

#include <QDir>

LanguageFile::LanguageFile(const QString &folder, const QString &name)
    : m_ini(IniFile::read(folder + name + QStringLiteral(".ini"))) {}

QString LanguageFile::value(const QString &section, const QString &key) const {
    QString text = m_ini.value(section, key, QString());
    // The comparison ignores case, so a section spelled "openfile" also keeps its "|" characters.
    if (section.compare(QLatin1String("OpenFile"), Qt::CaseInsensitive) != 0)
        text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
    return text;
}

bool LanguageFile::has(const QString &section, const QString &key) const {
    return m_ini.value(section, key).has_value();
}

QStringList LanguageFile::names(const QString &folder) {
    // With CaseSensitive, "*.ini" matches only a lower-case extension, so chopped(4) always
    // removes exactly ".ini".
    QDir directory(folder, QStringLiteral("*.ini"), QDir::Unsorted,
                   QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    QStringList found;
    for (const QString &file : directory.entryList())
        found.append(file.chopped(4));
    return found;
}

void applyMessages(MessageTable &messages, const LanguageFile &file) {
    messages.resetToBuiltIn();
    for (int key = 0; key < MessageTable::Count; ++key) {
        // Keys are two digits, zero-padded: key 7 reads "07", key 27 reads "27".
        const QString name = QStringLiteral("%1").arg(key, 2, 10, QLatin1Char('0'));
        // An absent key keeps the built-in text rather than the empty string that value gives.
        if (file.has(QStringLiteral("Messages"), name))
            messages.setMessage(key, file.value(QStringLiteral("Messages"), name));
    }
}
