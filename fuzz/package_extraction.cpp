// A downloaded subtitle package: whatever the ZIP bytes say, subtitles land in the movie's
// folder only, as plain files, and within the package limits.
#include "FuzzSupport.h"
#include "retrieval/SubtitleExtraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Everything below root, links and folders included, other than the expected entries.
void checkOnlyExpected(const QString &root, const QStringList &expected) {
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        if (!expected.contains(QDir(root).relativeFilePath(walk.next())))
            propertyFailed("the package wrote outside the movie's folder");
}

// The movie's folder holds plain files only, and no more than the limits allow.
void checkPlaced(const QString &movieFolder) {
    const QFileInfoList placed =
        QDir(movieFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (placed.size() > PackageLimits::MaxSubtitleFiles)
        propertyFailed("more subtitle files than the limit");
    qint64 written = 0;
    for (const QFileInfo &file : placed) {
        if (file.isSymLink() || !file.isFile())
            propertyFailed("the package placed something other than a plain file");
        if (file.size() > PackageLimits::MaxSubtitleSize)
            propertyFailed("a subtitle over the size limit");
        written += file.size();
    }
    if (written > PackageLimits::MaxWritten)
        propertyFailed("the package wrote more than the limit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // root/package/fuzzed.zip and root/movie/, where the movie (never read) would be.
    const QString root = scratchFolder() + QStringLiteral("/extraction");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/package"));
    QDir().mkpath(root + QStringLiteral("/movie"));
    const QString package = root + QStringLiteral("/package/fuzzed.zip");
    writeScratchFile(package, fuzzInput(data, size));

    extractSubtitles(package, root + QStringLiteral("/movie/Tarn.avi"));

    QStringList expected{QStringLiteral("package"), QStringLiteral("package/fuzzed.zip"),
                         QStringLiteral("movie")};
    for (const QString &name :
         QDir(root + QStringLiteral("/movie"))
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        expected.append(QStringLiteral("movie/") + name);
    checkOnlyExpected(root, expected);
    checkPlaced(root + QStringLiteral("/movie"));
    QDir(root).removeRecursively();
    return 0;
}
