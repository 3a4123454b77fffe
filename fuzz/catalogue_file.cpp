// movies.dat as another program (or an older Tessmark, or a damaged disk) may leave it, read
// through the catalogue's load; whatever was read must save and read back to the same file. UTF-8
// text is walked as stored, other text once decoded: the same text stored as UTF-16 must read as
// the same catalogue.
#include "FuzzSupport.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <optional>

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

// The text as UTF-16 with a byte-order mark; nullopt when the bytes are not UTF-8 text. Big-endian:
// a little-endian mark before a NUL character would read as the UTF-32 one.
std::optional<QByteArray> asUtf16(const QByteArray &bytes) {
    QByteArrayView text(bytes);
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);
    if (!text.isValidUtf8())
        return std::nullopt;
    return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)
        .encode(QString::fromUtf8(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString folder = scratchFolder() + QStringLiteral("/catalogue");
    QDir().mkpath(folder);
    const QString fuzzed = folder + QStringLiteral("/fuzzed.dat");
    const QString first = folder + QStringLiteral("/first.dat");
    const QString second = folder + QStringLiteral("/second.dat");
    const QByteArray input = fuzzInput(data, size);
    writeScratchFile(fuzzed, input);

    const qint64 started = QDateTime::currentSecsSinceEpoch();
    loadAndSave(fuzzed, first);
    loadAndSave(first, second);
    if (contents(first) != contents(second))
        propertyFailed("a saved catalogue does not read back as saved");

    if (const std::optional<QByteArray> utf16 = asUtf16(input)) {
        const QString decoded = folder + QStringLiteral("/utf16.dat");
        const QString third = folder + QStringLiteral("/third.dat");
        writeScratchFile(decoded, *utf16);
        loadAndSave(decoded, third);
        // An unreadable date reads as the time of the load, so loads a second apart may differ.
        if (QDateTime::currentSecsSinceEpoch() == started && contents(first) != contents(third))
            propertyFailed("UTF-8 text and the same text in UTF-16 read differently");
    }
    QDir(folder).removeRecursively();
    return 0;
}
