/*
 * Writes the XML-RPC request bodies as plain strings. Every public function hands writeCall the
 * method line, whether to write the declaration, and a lambda that appends its parameters in the
 * order the method reads them. The helpers append single values through appendXmlValue, while
 * structs and arrays are opened and closed by hand around them.
 */
#include "service/ServiceRequests.h"

#include "service/XmlRpc.h"

namespace ServiceRequests {

namespace {

enum class Declaration { Written, LeftOut };

// The frame shared by every request: the declaration (unless left out), the method line, and the
// parameters that writeParams appends between "<params>" and "</params>".
template <typename WriteParams>
QString writeCall(Declaration declaration, QLatin1String methodLine, WriteParams &&writeParams) {
    QString request;
    // With the declaration, a call starts "<?xml version="1.0"?><methodCall>"; without it, the
    // call starts straight at "<methodCall>".
    if (declaration == Declaration::Written)
        request.append(QLatin1String("<?xml version=\"1.0\"?>"));
    request.append(QLatin1String("<methodCall>"));
    request.append(methodLine);
    request.append(QLatin1String("<params>"));
    // The lambda runs once, after "<params>" is written, so whatever it appends lands inside the
    // list; the closing tags follow it.
    writeParams(request);
    request.append(QLatin1String("</params>"));
    request.append(QLatin1String("</methodCall>"));
    return request;
}

void addParam(QString &request, const QString &value) {
    // An unnamed value with the last flag set; the array element in addArrayOfOne is the same
    // unnamed value with the flag cleared and its own "<param>" written around it.
    appendXmlValue(request, QString(), value, true);
}

void addMember(QString &request, QLatin1String name, const QString &value) {
    // A named value for the inside of a struct, written with the flag cleared.
    appendXmlValue(request, name, value, false);
}

// A parameter that is an array of one string.
void addArrayOfOne(QString &request, const QString &element) {
    request.append(QLatin1String("<param>"));
    request.append(QLatin1String("<value><array><data>"));
    appendXmlValue(request, QString(), element, false);
    request.append(QLatin1String("</data></array></value>"));
    request.append(QLatin1String("</param>"));
}

enum class Content { Left, Sent };

// A part's struct under the member named by memberStart ("<member><name>cd1</name>").
void addPart(QString &request, QLatin1String memberStart, const UploadPart &part, Content content) {
    // memberStart opens and names the member, while the closing "</member>" is written here, so
    // callers pass only the opening part.
    request.append(memberStart);
    request.append(QLatin1String("<value><struct>"));
    addMember(request, QLatin1String("subhash"), part.subhash);
    addMember(request, QLatin1String("subfilename"), part.subfilename);
    addMember(request, QLatin1String("moviehash"), part.moviehash);
    addMember(request, QLatin1String("moviebytesize"), part.moviebytesize);
    addMember(request, QLatin1String("moviefilename"), part.moviefilename);
    // Members go in UploadPart's field order; Content::Left stops after moviefilename, and
    // Content::Sent adds subcontent as a sixth.
    if (content == Content::Sent)
        addMember(request, QLatin1String("subcontent"), part.subcontent);
    request.append(QLatin1String("</struct></value>"));
    request.append(QLatin1String("</member>"));
}

} // namespace

QString logIn(const QString &user, const QString &password) {
    // No token exists yet, so the call starts with the user; the language and client name follow
    // as the third and fourth parameters.
    return writeCall(Declaration::Written, QLatin1String("<methodName>LogIn</methodName>"),
                     [&](QString &request) {
                         addParam(request, user);
                         addParam(request, password);
                         // AnswerLanguage and ClientName are constants from the header, so each
                         // login sends the same last two values.
                         addParam(request, AnswerLanguage);
                         addParam(request, ClientName);
                     });
}

QString logOut(const QString &token) {
    return writeCall(Declaration::Written, QLatin1String("<methodName>LogOut</methodName>"),
                     [&](QString &request) { addParam(request, token); });
}

QString checkMovieHash(const QString &token, const QString &hash) {
    return writeCall(Declaration::Written, QLatin1String("<methodName>CheckMovieHash</methodName>"),
                     [&](QString &request) {
                         addParam(request, token);
                         // The hash is wrapped as an array of one string rather than sent as a
                         // plain parameter.
                         addArrayOfOne(request, hash);
                     });
}

QString getImdbMovieDetails(const QString &token, const QString &imdb) {
    // Written without the declaration, unlike every other request here.
    return writeCall(Declaration::LeftOut,
                     QLatin1String("<methodName>GetIMDBMovieDetails</methodName>"),
                     [&](QString &request) {
                         addParam(request, token);
                         addParam(request, imdb);
                     });
}

QString searchSubtitles(const QString &token, const QString &languageCode3, const QString &hash,
                        const QString &byteSize) {
    return writeCall(Declaration::Written,
                     QLatin1String("<methodName>SearchSubtitles</methodName>"),
                     [&](QString &request) {
                         addParam(request, token);
                         // The array of one struct has no helper, so its tags are written here:
                         // param, value, array, data, value, struct, then the same closed in
                         // reverse.
                         request.append(QLatin1String("<param>"));
                         request.append(QLatin1String("<value><array><data>"));
                         request.append(QLatin1String("<value><struct>"));
                         addMember(request, QLatin1String("sublanguageid"), languageCode3);
                         addMember(request, QLatin1String("moviehash"), hash);
                         addMember(request, QLatin1String("moviebytesize"), byteSize);
                         request.append(QLatin1String("</struct></value>"));
                         request.append(QLatin1String("</data></array></value>"));
                         request.append(QLatin1String("</param>"));
                     });
}

QString subtitlesVote(const QString &token, const QString &idSubtitle, int score) {
    return writeCall(Declaration::Written, QLatin1String("<methodName>SubtitlesVote</methodName>"),
                     [&](QString &request) {
                         addParam(request, token);
                         request.append(QLatin1String("<param>"));
                         request.append(QLatin1String("<value><struct>"));
                         addMember(request, QLatin1String("idsubtitle"), idSubtitle);
                         // The score goes as a decimal string, 8 as "8" and -1 as "-1".
                         addMember(request, QLatin1String("score"), QString::number(score));
                         request.append(QLatin1String("</struct></value>"));
                         request.append(QLatin1String("</param>"));
                     });
}

QString tryUploadSubtitles(const QString &token, const UploadPart &first) {
    return writeCall(
        Declaration::Written, QLatin1String("<methodName>TryUploadSubtitles</methodName>"),
        [&](QString &request) {
            addParam(request, token);
            request.append(QLatin1String("<param>"));
            request.append(QLatin1String("<value><struct>"));
            // Only cd1, and without its content.
            addPart(request, QLatin1String("<member><name>cd1</name>"), first, Content::Left);
            request.append(QLatin1String("</struct></value>"));
            request.append(QLatin1String("</param>"));
        });
}

QString detectLanguage(const QString &token, const QString &encodedContent) {
    return writeCall(Declaration::Written, QLatin1String("<methodName>DetectLanguage</methodName>"),
                     [&](QString &request) {
                         addParam(request, token);
                         // The content goes as an array of one string, the same shape as the hash
                         // in checkMovieHash.
                         addArrayOfOne(request, encodedContent);
                     });
}

QString uploadSubtitles(const QString &token, const UploadPart &first,
                        const std::optional<UploadPart> &second, const UploadInfo &info) {
    return writeCall(
        Declaration::Written, QLatin1String("<methodName>UploadSubtitles</methodName>"),
        [&](QString &request) {
            addParam(request, token);
            // One struct holds cd1, cd2 when second is set, and baseinfo, which is itself a member
            // whose value is a struct of three members.
            request.append(QLatin1String("<param>"));
            request.append(QLatin1String("<value><struct>"));
            addPart(request, QLatin1String("<member><name>cd1</name>"), first, Content::Sent);
            // With no second part nothing is written for cd2, so the struct goes straight from cd1
            // to baseinfo.
            if (second)
                addPart(request, QLatin1String("<member><name>cd2</name>"), *second, Content::Sent);
            request.append(QLatin1String("<member><name>baseinfo</name>"));
            request.append(QLatin1String("<value><struct>"));
            addMember(request, QLatin1String("idmovieimdb"), info.idmovieimdb);
            addMember(request, QLatin1String("sublanguageid"), info.sublanguageid);
            addMember(request, QLatin1String("subauthorcomment"), info.subauthorcomment);
            request.append(QLatin1String("</struct></value>"));
            request.append(QLatin1String("</member>"));
            // Closes the outer struct, then the param, mirroring the opening tags.
            request.append(QLatin1String("</struct></value>"));
            request.append(QLatin1String("</param>"));
        });
}

} // namespace ServiceRequests
