#pragma once

#include "platform/Version.h"

#include <QLatin1String>
#include <QString>
#include <optional>

// The request bodies of the nine service methods, written byte for byte as the service expects
// them: no white space between tags, every scalar (numbers too) a string value, the session
// token first for every method but logIn. Encode with encodeRequest (service/XmlRpc.h) to post.
namespace ServiceRequests {

// The client name that logIn sends: "Tessmark " + the version.
inline constexpr QLatin1String ClientName = Version::TitleText;
// The language of the service's texts in its answers.
inline constexpr QLatin1String AnswerLanguage("en");
// Sent as every uploaded subtitle's comment.
inline constexpr QLatin1String UploadAuthorComment(".:: Uploading by Tessmark ::.");

// One movie part of an upload, sent as "cd1" and, for the second file of a two-part movie,
// "cd2". Field names are the member names on the wire, in the order they are sent.
struct UploadPart {
    QString subhash;       // MD5 of the subtitle file, 32 upper-case hex digits
    QString subfilename;   // the subtitle's file name without folder
    QString moviehash;     // 16 hex digits
    QString moviebytesize; // decimal
    QString moviefilename; // the movie's file name without folder
    QString subcontent;    // zlib (level 9), MIME base64; sent only by uploadSubtitles
};

// The "baseinfo" of an upload.
struct UploadInfo {
    QString idmovieimdb;   // digits without "tt"
    QString sublanguageid; // three-letter service code
    QString subauthorcomment = UploadAuthorComment;
};

QString logIn(const QString &user, const QString &password);
QString logOut(const QString &token);
// An array of one string, the movie hash.
QString checkMovieHash(const QString &token, const QString &hash);
// The only request written without the XML declaration.
QString getImdbMovieDetails(const QString &token, const QString &imdb);
// An array of one struct: sublanguageid, moviehash, moviebytesize.
QString searchSubtitles(const QString &token, const QString &languageCode3, const QString &hash,
                        const QString &byteSize);
// A struct: idsubtitle, score (in decimal).
QString subtitlesVote(const QString &token, const QString &idSubtitle, int score);
// A struct whose "cd1" holds the part's first five members (no content).
QString tryUploadSubtitles(const QString &token, const UploadPart &first);
// An array of one string, the encoded subtitle content.
QString detectLanguage(const QString &token, const QString &encodedContent);
// A struct of "cd1", "cd2" when there is a second part, and "baseinfo"; the parts with all six
// members.
QString uploadSubtitles(const QString &token, const UploadPart &first,
                        const std::optional<UploadPart> &second, const UploadInfo &info);

} // namespace ServiceRequests
