/*
 * Builds one fixed catalogue entry with every field set, in the Downloaded state, so callers get
 * identical data on each call and change only the fields their test is about.
 */
#include "support/SampleEntries.h"

MovieEntry sampleEntry(const QString &fileName) {
    MovieEntry entry;
    entry.fileName = fileName;
    // This is above 2^32 (4 294 967 296), so a size kept in 32 bits would come out wrong.
    entry.size = 5'000'000'123;
    entry.added = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6));
    entry.state = MovieState::Downloaded;
    entry.md5 = QStringLiteral("d174d873f17afd3d4d3b26281d5778f6");
    entry.hash = QStringLiteral("B0176E74E0AD6D34");
    entry.lastCheck = QDateTime(QDate(2026, 2, 4), QTime(7, 8, 9));
    entry.title = QStringLiteral("Zażółć gęślą jaźń");
    entry.year = QStringLiteral("2031");
    entry.length = QStringLiteral("01:47:10");
    entry.imdb = QStringLiteral("0529316");
    entry.genres = QStringLiteral("Crime, Drama");
    entry.cover = QStringLiteral("http://covers.example/0529316.jpg");
    entry.resolution = QStringLiteral("1920x1080");
    entry.user = QStringLiteral("uploader");
    entry.subId = QStringLiteral("4411");
    entry.imdbRating = QStringLiteral("6.9");
    entry.imdbVotes = QStringLiteral("700000");
    return entry;
}
