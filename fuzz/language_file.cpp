// An interface language file: the messages and the captions of the windows' controls.
#include "FuzzSupport.h"
#include "settings/LanguageFile.h"
#include "settings/MessageTable.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString folder = scratchFolder() + QLatin1Char('/');
    writeScratchFile(folder + QStringLiteral("Fuzzed.ini"), fuzzInput(data, size));
    const LanguageFile file(folder, QStringLiteral("Fuzzed"));
    MessageTable messages;
    applyMessages(messages, file);
    // One ordinary value and one of the section whose "|" stays as it is.
    file.value(QStringLiteral("Panel_Button"), QStringLiteral("btnLoadMovie"));
    file.value(QStringLiteral("OpenFile"), QStringLiteral("Video"));
    QFile::remove(folder + QStringLiteral("Fuzzed.ini"));
    return 0;
}
