#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <algorithm>

// The state of a movie. Any other value read from the catalogue file is kept as it is (the fixed
// underlying type holds it) and written back unchanged.
enum class MovieState : int {
    Missing = -1,   // the movie file did not exist when last looked at
    New = 0,        // added; no search has settled anything yet
    Searching = 1,  // searched; no subtitle placed yet
    Downloaded = 2, // a subtitle was placed beside the movie
};

// A movie is pending (still searched, keeps the program in the tray) while its state is below 2.
inline bool isPending(MovieState state) {
    return state < MovieState::Downloaded;
}

// "Never" for the date-time fields: midnight of 30 December 1899, day 0 of the day count that
// the catalogue file's dates come from. Made once: every entry starts with it twice, and each
// local date-time made anew asks the system for its time zone.
inline QDateTime neverDateTime() {
    static const QDateTime never(QDate(1899, 12, 30), QTime(0, 0));
    return never;
}

// IMDb numbers have seven or eight digits today; ten leave room and keep a name built from one
// short.
inline constexpr qsizetype MaxImdbDigits = 10;

// An IMDb number is one to MaxImdbDigits ASCII digits, without the "tt". Nothing else may stand
// in MovieEntry::imdb: the number also names a file of the cover cache.
inline bool isImdbNumber(QStringView text) {
    return !text.isEmpty() && text.size() <= MaxImdbDigits &&
           std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// What every door lets into MovieEntry::imdb (the service's answers, the catalogue file): text
// when it is an IMDb number, else empty, that is no number.
inline QString imdbNumberOrEmpty(const QString &text) {
    return isImdbNumber(text) ? text : QString();
}

// One movie of the catalogue. Field names match the catalogue file's keys.
struct MovieEntry {
    QString fileName; // full path as handed to intake; unique, compared case-sensitively
    qint64 size = 0;  // effective size: file size less a recognised trailer
    QDateTime added = neverDateTime();
    MovieState state = MovieState::New;
    QString md5;                           // lower-case MD5 of the first 10 MiB
    QString hash;                          // 16 upper-case hex digits
    QDateTime lastCheck = neverDateTime(); // last search; never until the first one
    QString title;
    QString year;
    QString length; // hh:mm:ss
    QString imdb;   // an IMDb number (isImdbNumber) or empty; names the cached cover Imdb + ".jpg"
    QString genres;
    QString cover;      // web address of the cover picture
    QString resolution; // "1920x1080"; empty until the media properties were read
    QString user;       // uploader of the downloaded subtitle
    QString subId;      // the downloaded subtitle's id on the service
    QString imdbRating;
    QString imdbVotes;
};
