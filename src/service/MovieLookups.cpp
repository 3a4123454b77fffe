#include "service/MovieLookups.h"

#include "catalogue/OneFile.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"
#include "service/XmlRpc.h"

namespace {

QString member(const QString &answer, const char *name, int depth = 1) {
    return GetXmlValue(answer, QLatin1String(name), depth);
}

// Blanks and control characters around the text go.
QString trimmedOfControls(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) <= QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) <= QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString decodeTitle(QString title) {
    return title.replace(QLatin1String("&#34;"), QLatin1String("\""))
        .replace(QLatin1String("&#194;"), QString(QChar(0x00C2)))
        .replace(QLatin1String("&#160;"), QString(QChar(0x00A0)));
}

MovieLookups::MovieLookups(HttpClient &service, Session &current)
    : HCService(service)
    , session(current) {}

bool MovieLookups::CheckMovieHash(TOneFile &entry) {
    const std::optional<QString> answer =
        PostXml(HCService, ServiceRequests::CheckMovieHash(session.token(), entry.Hash));
    if (!answer)
        return false;
    entry.Imdb = imdbNumberOrEmpty(member(*answer, "MovieImdbID"));
    return true;
}

bool MovieLookups::GetIMDBMovieDetails(TOneFile &entry) {
    const std::optional<QString> answer =
        PostXml(HCService, ServiceRequests::GetIMDBMovieDetails(session.token(), entry.Imdb));
    if (!answer)
        return false;
    entry.Title = decodeTitle(member(*answer, ">title<"));
    entry.Year = member(*answer, ">year<");
    entry.ImdbRating = member(*answer, ">rating<");
    entry.ImdbVotes = member(*answer, ">votes<");
    // The genres are an array; its first element is the one kept.
    entry.Genres = trimmedOfControls(member(*answer, ">genres<", 2));
    const QString cover = member(*answer, ">cover<");
    if (!cover.isEmpty())
        entry.Cover = cover;
    return true;
}

bool MovieLookups::GetIMDBMovieDetails(const QString &imdb, MovieDetailsView &view) {
    const std::optional<QString> answer =
        PostXml(HCService, ServiceRequests::GetIMDBMovieDetails(session.token(), imdb));
    if (!answer)
        return false;
    view.showTitleAndYear(decodeTitle(member(*answer, ">title<")), member(*answer, ">year<"));
    const QString cover = member(*answer, ">cover<");
    if (!cover.isEmpty())
        view.showCover(cover);
    return true;
}
