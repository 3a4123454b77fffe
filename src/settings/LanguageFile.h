#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

// One interface language: Langs/<name>.ini, an INI file whose "Messages" section replaces the
// message table and whose window sections (e.g. "Panel_Button") give controls their captions and
// hints by control name. In every value but those of "OpenFile", "|" stands for a line break.
class LanguageFile {
public:
    LanguageFile() = default;
    // Reads folder + name + ".ini"; a file that does not exist reads as empty.
    LanguageFile(const QString &folder, const QString &name);

    // The value with its "|" turned into line breaks (not in "OpenFile"); empty when absent.
    QString value(const QString &section, const QString &key) const;
    bool has(const QString &section, const QString &key) const;

    // The languages offered: the base names of the folder's "*.ini" files, in listing order.
    static QStringList names(const QString &folder);

private:
    IniFile m_ini;
};

class MessageTable;
// Resets the messages to their built-in texts, then takes each "Messages" key "00" to "27" that
// the file has.
void applyMessages(MessageTable &messages, const LanguageFile &file);
