#pragma once

#include <QString>

class HttpClient;
class Session;
struct MovieEntry;

// Where the IMDb dialog shows a movie it looked up by number.
class MovieDetailsView {
public:
    virtual ~MovieDetailsView() = default;
    virtual void showTitleAndYear(const QString &title, const QString &year) = 0;
    // Called only when the service knows a cover; the view fetches and shows it.
    virtual void showCover(const QString &coverAddress) = 0;
};

// The service's movie knowledge: a movie hash to an IMDb number, and an IMDb number to the
// movie's details. Both run inside a session the caller opened and post on the service client.
class MovieLookups {
public:
    MovieLookups(HttpClient &service, Session &session);

    // Writes the entry's Imdb from its Hash, empty when the service does not know the movie.
    // False when the post failed; the entry is then unchanged.
    bool checkMovieHash(MovieEntry &entry);

    // Catalogue mode: fills the entry's details from its own Imdb. Every field but Cover is
    // replaced even by an empty value; Cover only by a known one. False when the post failed.
    bool getImdbMovieDetails(MovieEntry &entry);
    // Dialog mode: looks up imdb and hands the title, year and cover to view.
    bool getImdbMovieDetails(const QString &imdb, MovieDetailsView &view);

private:
    HttpClient &m_service;
    Session &m_session;
};

// The movie title as answered, with the three character references the service is known to
// send in titles decoded; nothing else is decoded.
QString decodeTitle(QString title);
