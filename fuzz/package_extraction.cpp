// A downloaded subtitle package: whatever the ZIP bytes say, subtitles land in the movie's
// folder only, as plain files, and within the package limits.
#include "FuzzSupport.h"
#include "retrieval/SubtitleExtraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace {

// More entries than a package may hold subtitles, so that the limit is met too.
constexpr qsizetype MostBuiltEntries = 2 * PackageLimits::MaxSubtitleFiles;

// Inputs that do not start like a ZIP archive describe one instead: entry names and contents in
// turn, separated by NUL bytes. libzip is not instrumented, so the fuzzer would seldom get past
// the archive's structure to the entry names (folders, "..", backslashes, control characters,
// the same name twice) that decide where a subtitle lands.
void writeDescribedPackage(const QString &path, const QByteArray &description) {
    const QList<QByteArray> parts = description.split('\0');
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        propertyFailed("cannot create a package");
    for (qsizetype i = 0; i + 1 < parts.size() && i < 2 * MostBuiltEntries; i += 2) {
        // The contents stay in parts until zip_close has written them.
        zip_source_t *contents = zip_source_buffer(
            archive, parts[i + 1].constData(), static_cast<zip_uint64_t>(parts[i + 1].size()), 0);
        if (contents && zip_file_add(archive, parts[i].constData(), contents,
                                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
            zip_source_free(contents);
    }
    if (zip_close(archive) != 0)
        zip_discard(archive);
}

void writePackage(const QString &path, const QByteArray &input) {
    if (input.startsWith("PK"))
        writeScratchFile(path, input);
    else
        writeDescribedPackage(path, input);
}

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
    writePackage(package, fuzzInput(data, size));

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
