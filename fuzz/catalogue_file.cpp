// movies.dat as another program (or an older Tessmark, or a damaged disk) may leave it, read
// through the catalogue's load; whatever was read must save and read back to the same file.
#include "FuzzSupport.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray contents(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        propertyFailed("a saved catalogue cannot be read");
    return file.readAll();
}

// Loads path into a fresh list and saves that list as savedPath.
void loadAndSave(const QString &path, const QString &savedPath) {
    CatalogueModel list;
    (void)readCatalogueFile(list, path);
    if (!writeCatalogueFile(list, savedPath, PreviousCatalogue::Replace).isEmpty())
        propertyFailed("the catalogue cannot be saved");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString folder = scratchFolder() + QStringLiteral("/catalogue");
    QDir().mkpath(folder);
    const QString fuzzed = folder + QStringLiteral("/fuzzed.dat");
    const QString first = folder + QStringLiteral("/first.dat");
    const QString second = folder + QStringLiteral("/second.dat");
    writeScratchFile(fuzzed, fuzzInput(data, size));

    loadAndSave(fuzzed, first);
    loadAndSave(first, second);
    if (contents(first) != contents(second))
        propertyFailed("a saved catalogue does not read back as saved");
    QDir(folder).removeRecursively();
    return 0;
}
