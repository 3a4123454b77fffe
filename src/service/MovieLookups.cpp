/*
 * Turns the service's answers about movies into a catalogue entry or a dialog view. Each lookup
 * builds its request with the session's token and posts it through postXml. When no answer comes
 * back, it returns false before touching its target. Otherwise it reads named values from the
 * answer text with member and decodes the title.
 */
#include "service/MovieLookups.h"

#include "catalogue/MovieEntry.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"
#include "service/XmlRpc.h"

namespace {

// Passes depth through unchanged; every lookup but the genres uses the default of 1.
QString member(const QString &answer, const char *name, int depth = 1) {
    return readXmlValue(answer, QLatin1String(name), depth);
}

// Blanks and control characters around the text go.
QString trimmedOfControls(const QString &text) {
    // Any character whose code is 32 or below counts, so "\r\n Drama\t" gives "Drama"; an empty or
    // all-blank text gives an empty one.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) <= QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) <= QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

// Taken by value, so the caller's text is left alone; "Say &#34;Hi&#34;" becomes Say "Hi".
QString decodeTitle(QString title) {
    return title.replace(QLatin1String("&#34;"), QLatin1String("\""))
        .replace(QLatin1String("&#194;"), QString(QChar(0x00C2)))
        .replace(QLatin1String("&#160;"), QString(QChar(0x00A0)));
}

MovieLookups::MovieLookups(HttpClient &service, Session &current)
    : m_service(service)
    , m_session(current) {}

bool MovieLookups::checkMovieHash(MovieEntry &entry) {
    const std::optional<QString> answer =
        postXml(m_service, ServiceRequests::checkMovieHash(m_session.token(), entry.hash));
    if (!answer)
        return false;
    entry.imdb = imdbNumberOrEmpty(member(*answer, "MovieImdbID"));
    return true;
}

bool MovieLookups::getImdbMovieDetails(MovieEntry &entry) {
    const std::optional<QString> answer =
        postXml(m_service, ServiceRequests::getImdbMovieDetails(m_session.token(), entry.imdb));
    if (!answer)
        return false;
    entry.title = decodeTitle(member(*answer, ">title<"));
    entry.year = member(*answer, ">year<");
    entry.imdbRating = member(*answer, ">rating<");
    entry.imdbVotes = member(*answer, ">votes<");
    // The genres are an array; its first element is the one kept.
    entry.genres = trimmedOfControls(member(*answer, ">genres<", 2));
    const QString cover = member(*answer, ">cover<");
    // An empty cover leaves whatever cover the entry already had.
    if (!cover.isEmpty())
        entry.cover = cover;
    return true;
}

bool MovieLookups::getImdbMovieDetails(const QString &imdb, MovieDetailsView &view) {
    const std::optional<QString> answer =
        postXml(m_service, ServiceRequests::getImdbMovieDetails(m_session.token(), imdb));
    if (!answer)
        return false;
    view.showTitleAndYear(decodeTitle(member(*answer, ">title<")), member(*answer, ">year<"));
    const QString cover = member(*answer, ">cover<");
    if (!cover.isEmpty())
        view.showCover(cover);
    return true;
}
