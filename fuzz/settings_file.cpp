// The settings file, which the person (or a script) may have edited by hand.
#include "FuzzSupport.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path = scratchFolder() + QStringLiteral("/Tessmark.conf");
    writeScratchFile(path, fuzzInput(data, size));
    // The store lives only in this block, so it is gone before values is checked and the scratch
    // file is removed.
    Settings values;
    {
        SettingsStore store(path);
        store.load(values, QStringLiteral("/opt/tessmark/"));
    }
    // Whatever bytes the file holds, the loaded list must stay within
    // ExtraOptions::MaxWatchFolders and hold only absolute paths; a relative entry such as
    // "movies" fails the run.
    if (values.extras.watchFolders.size() > ExtraOptions::MaxWatchFolders)
        propertyFailed("more watched folders than the settings hold");
    for (const QString &folder : values.extras.watchFolders)
        if (!QDir::isAbsolutePath(folder))
            propertyFailed("a watched folder that is not an absolute path");
    QFile::remove(path);
    return 0;
}
