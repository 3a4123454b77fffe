/*
 * Checks the XML-RPC request builders two ways. Each built body is compared with a hand-written
 * string, byte for byte. All bodies also go through Python's xmlrpc.client parser, which must find
 * the method name, the parameter count and the values. Both tests use the one case list from
 * requestCases. The parameterized suite names each instance after its case, and the parser test
 * relies on the list order: LogIn first, the two-part upload last. The parser gets each body as
 * encodeRequest prepares it for the wire, base64 inside JSON lines so that any byte survives the
 * pipe.
 */
#include "service/ServiceRequests.h"
#include "service/XmlRpc.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable failure messages for texts.

namespace {

using namespace ServiceRequests;

// Shared by every request that carries a session token, as its first parameter.
const QString Token = QStringLiteral("4fa0c9d1e2");

// Fields in the order the upload struct writes them: subhash, subfilename, moviehash,
// moviebytesize, moviefilename and subcontent. The content holds a CRLF, which must pass into the
// body unescaped.
UploadPart firstPart() {
    return {QStringLiteral("0123456789ABCDEF0123456789ABCDEF"),
            QStringLiteral("film-cd1.srt"),
            QStringLiteral("5C3A91E07B2F4D68"),
            QStringLiteral("734058496"),
            QStringLiteral("film-cd1.avi"),
            QStringLiteral("eNoLycgsVgCi\r\nxLzkxBwA")};
}

// The cd2 counterpart, with different values everywhere, so a swapped part would show.
UploadPart secondPart() {
    return {QStringLiteral("FEDCBA9876543210FEDCBA9876543210"),
            QStringLiteral("film-cd2.srt"),
            QStringLiteral("0BA1A3E8C4D2E7F6"),
            QStringLiteral("734111744"),
            QStringLiteral("film-cd2.avi"),
            QStringLiteral("eNoLz8lNVUjMSQUA")};
}

// Only two fields are set; the expected baseinfo still has a third member, subauthorcomment, with
// fixed text.
UploadInfo uploadInfo() {
    UploadInfo info;
    info.idmovieimdb = QStringLiteral("0471825");
    info.sublanguageid = QStringLiteral("pol");
    return info;
}

// body is built by the code under test and expected is written by hand. method and parameters are
// what the Python parser must report.
struct RequestCase {
    const char *name;
    QString body;
    QString expected;
    QString method;
    qsizetype parameters;
};

// gtest prints a failing case by its name instead of dumping its two long strings.
void PrintTo(const RequestCase &c, std::ostream *out) {
    *out << c.name;
}

// The order matters to the parser test. LogIn escapes & and < but keeps non-ASCII text as given.
// It always sends four strings: user, password, "en" and the client name with its version. An
// empty token or id is still sent as an empty string. Only GetIMDBMovieDetails has no XML
// declaration. The vote score is written as a string, for example "10". TryUploadSubtitles carries
// cd1 without subcontent or baseinfo. UploadSubtitles adds subcontent and baseinfo, and cd2 only
// when a second part is given.
std::vector<RequestCase> requestCases() {
    return {
        {"LogIn", logIn(QStringLiteral("a&b<c"), QStringLiteral("pass wörd")),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>LogIn</methodName><params>"
                        "<param><value><string>a&amp;b&lt;c</string></value></param>"
                        "<param><value><string>pass wörd</string></value></param>"
                        "<param><value><string>en</string></value></param>"
                        "<param><value><string>Tessmark v1.3</string></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("LogIn"), 4},
        {"LogInAnonymous", logIn(QString(), QString()),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>LogIn</methodName><params>"
                        "<param><value><string></string></value></param>"
                        "<param><value><string></string></value></param>"
                        "<param><value><string>en</string></value></param>"
                        "<param><value><string>Tessmark v1.3</string></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("LogIn"), 4},
        {"LogOut", logOut(Token),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>LogOut</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("LogOut"), 1},
        {"LogOutEmptyToken", logOut(QString()),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>LogOut</methodName><params>"
                        "<param><value><string></string></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("LogOut"), 1},
        {"CheckMovieHash", checkMovieHash(Token, QStringLiteral("5C3A91E07B2F4D68")),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall>"
                        "<methodName>CheckMovieHash</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "<param><value><array><data>"
                        "<value><string>5C3A91E07B2F4D68</string></value>"
                        "</data></array></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("CheckMovieHash"), 2},
        {"GetIMDBMovieDetails", getImdbMovieDetails(Token, QStringLiteral("0471825")),
         QStringLiteral("<methodCall><methodName>GetIMDBMovieDetails</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "<param><value><string>0471825</string></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("GetIMDBMovieDetails"), 2},
        {"SearchSubtitles",
         searchSubtitles(Token, QStringLiteral("pol"), QStringLiteral("5C3A91E07B2F4D68"),
                         QStringLiteral("734058496")),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall>"
                        "<methodName>SearchSubtitles</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "<param><value><array><data><value><struct>"
                        "<member><name>sublanguageid</name><value><string>pol</string></value>"
                        "</member>"
                        "<member><name>moviehash</name><value><string>5C3A91E07B2F4D68</string>"
                        "</value></member>"
                        "<member><name>moviebytesize</name><value><string>734058496</string>"
                        "</value></member>"
                        "</struct></value></data></array></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("SearchSubtitles"), 2},
        {"SubtitlesVote", subtitlesVote(Token, QStringLiteral("3421706"), 7),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall>"
                        "<methodName>SubtitlesVote</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "<param><value><struct>"
                        "<member><name>idsubtitle</name><value><string>3421706</string></value>"
                        "</member>"
                        "<member><name>score</name><value><string>7</string></value></member>"
                        "</struct></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("SubtitlesVote"), 2},
        {"SubtitlesVoteEmptyIdTen", subtitlesVote(Token, QString(), 10),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall>"
                        "<methodName>SubtitlesVote</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "<param><value><struct>"
                        "<member><name>idsubtitle</name><value><string></string></value>"
                        "</member>"
                        "<member><name>score</name><value><string>10</string></value></member>"
                        "</struct></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("SubtitlesVote"), 2},
        {"TryUploadSubtitles", tryUploadSubtitles(Token, firstPart()),
         QStringLiteral(
             "<?xml version=\"1.0\"?><methodCall>"
             "<methodName>TryUploadSubtitles</methodName><params>"
             "<param><value><string>4fa0c9d1e2</string></value></param>"
             "<param><value><struct><member><name>cd1</name><value><struct>"
             "<member><name>subhash</name>"
             "<value><string>0123456789ABCDEF0123456789ABCDEF</string></value></member>"
             "<member><name>subfilename</name><value><string>film-cd1.srt</string></value>"
             "</member>"
             "<member><name>moviehash</name><value><string>5C3A91E07B2F4D68</string></value>"
             "</member>"
             "<member><name>moviebytesize</name><value><string>734058496</string></value>"
             "</member>"
             "<member><name>moviefilename</name><value><string>film-cd1.avi</string></value>"
             "</member>"
             "</struct></value></member></struct></value></param>"
             "</params></methodCall>"),
         QStringLiteral("TryUploadSubtitles"), 2},
        {"DetectLanguage", detectLanguage(Token, QStringLiteral("eNoLycgsVgCi\r\nxLzkxBwA")),
         QStringLiteral("<?xml version=\"1.0\"?><methodCall>"
                        "<methodName>DetectLanguage</methodName><params>"
                        "<param><value><string>4fa0c9d1e2</string></value></param>"
                        "<param><value><array><data>"
                        "<value><string>eNoLycgsVgCi\r\nxLzkxBwA</string></value>"
                        "</data></array></value></param>"
                        "</params></methodCall>"),
         QStringLiteral("DetectLanguage"), 2},
        {"UploadSubtitlesOnePart", uploadSubtitles(Token, firstPart(), std::nullopt, uploadInfo()),
         QStringLiteral(
             "<?xml version=\"1.0\"?><methodCall>"
             "<methodName>UploadSubtitles</methodName><params>"
             "<param><value><string>4fa0c9d1e2</string></value></param>"
             "<param><value><struct><member><name>cd1</name><value><struct>"
             "<member><name>subhash</name>"
             "<value><string>0123456789ABCDEF0123456789ABCDEF</string></value></member>"
             "<member><name>subfilename</name><value><string>film-cd1.srt</string></value>"
             "</member>"
             "<member><name>moviehash</name><value><string>5C3A91E07B2F4D68</string></value>"
             "</member>"
             "<member><name>moviebytesize</name><value><string>734058496</string></value>"
             "</member>"
             "<member><name>moviefilename</name><value><string>film-cd1.avi</string></value>"
             "</member>"
             "<member><name>subcontent</name>"
             "<value><string>eNoLycgsVgCi\r\nxLzkxBwA</string></value></member>"
             "</struct></value></member>"
             "<member><name>baseinfo</name><value><struct>"
             "<member><name>idmovieimdb</name><value><string>0471825</string></value></member>"
             "<member><name>sublanguageid</name><value><string>pol</string></value></member>"
             "<member><name>subauthorcomment</name>"
             "<value><string>.:: Uploading by Tessmark ::.</string></value></member>"
             "</struct></value></member>"
             "</struct></value></param>"
             "</params></methodCall>"),
         QStringLiteral("UploadSubtitles"), 2},
        {"UploadSubtitlesTwoParts", uploadSubtitles(Token, firstPart(), secondPart(), uploadInfo()),
         QStringLiteral(
             "<?xml version=\"1.0\"?><methodCall>"
             "<methodName>UploadSubtitles</methodName><params>"
             "<param><value><string>4fa0c9d1e2</string></value></param>"
             "<param><value><struct><member><name>cd1</name><value><struct>"
             "<member><name>subhash</name>"
             "<value><string>0123456789ABCDEF0123456789ABCDEF</string></value></member>"
             "<member><name>subfilename</name><value><string>film-cd1.srt</string></value>"
             "</member>"
             "<member><name>moviehash</name><value><string>5C3A91E07B2F4D68</string></value>"
             "</member>"
             "<member><name>moviebytesize</name><value><string>734058496</string></value>"
             "</member>"
             "<member><name>moviefilename</name><value><string>film-cd1.avi</string></value>"
             "</member>"
             "<member><name>subcontent</name>"
             "<value><string>eNoLycgsVgCi\r\nxLzkxBwA</string></value></member>"
             "</struct></value></member>"
             "<member><name>cd2</name><value><struct>"
             "<member><name>subhash</name>"
             "<value><string>FEDCBA9876543210FEDCBA9876543210</string></value></member>"
             "<member><name>subfilename</name><value><string>film-cd2.srt</string></value>"
             "</member>"
             "<member><name>moviehash</name><value><string>0BA1A3E8C4D2E7F6</string></value>"
             "</member>"
             "<member><name>moviebytesize</name><value><string>734111744</string></value>"
             "</member>"
             "<member><name>moviefilename</name><value><string>film-cd2.avi</string></value>"
             "</member>"
             "<member><name>subcontent</name>"
             "<value><string>eNoLz8lNVUjMSQUA</string></value></member>"
             "</struct></value></member>"
             "<member><name>baseinfo</name><value><struct>"
             "<member><name>idmovieimdb</name><value><string>0471825</string></value></member>"
             "<member><name>sublanguageid</name><value><string>pol</string></value></member>"
             "<member><name>subauthorcomment</name>"
             "<value><string>.:: Uploading by Tessmark ::.</string></value></member>"
             "</struct></value></member>"
             "</struct></value></param>"
             "</params></methodCall>"),
         QStringLiteral("UploadSubtitles"), 2},
    };
}

// Holds no state; each instance reads its case through GetParam.
class RequestBody : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestBody, IsWrittenByteForByte) {
    EXPECT_EQ(GetParam().body, GetParam().expected);
}

// ValuesIn builds the case list once, when the tests are registered.
INSTANTIATE_TEST_SUITE_P(ServiceRequests, RequestBody, testing::ValuesIn(requestCases()),
                         [](const testing::TestParamInfo<RequestCase> &param) {
                             // Case names become test names, so they must stay letters and digits
                             // only, as gtest requires.
                             return std::string(param.param.name);
                         });

// Reads JSON lines {"body": base64 of the encoded request} and answers one JSON line each:
// {"method": ..., "params": [...]} or {"error": ...}.
const char *const ParserScript = R"(
import base64, json, sys, xmlrpc.client
for line in sys.stdin:
    body = base64.b64decode(json.loads(line)["body"])
    try:
        params, method = xmlrpc.client.loads(body)
        print(json.dumps({"method": method, "params": params}))
    except Exception as error:
        print(json.dumps({"error": repr(error)}))
)";

// What a real XML-RPC parser makes of each body, as sent on the wire.
std::vector<QJsonObject> parsedByPython(const std::vector<QString> &bodies) {
    // Returns one parsed object per body in order. When python3 is missing it records a failure
    // and returns an empty list.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 is needed to check the request bodies";
        return {};
    }
    QByteArray input;
    for (const QString &body : bodies) {
        // The body is passed through encodeRequest as sent on the wire, then base64-encoded. That
        // way the CRLF in subcontent and any non-ASCII byte cannot break the line.
        const QJsonObject line{
            {QStringLiteral("body"), QString::fromLatin1(encodeRequest(body).toBase64())}};
        // Compact JSON keeps each request on one line, which the script reads one at a time.
        input += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    QProcess parser;
    parser.start(python, {QStringLiteral("-c"), QString::fromUtf8(ParserScript)});
    EXPECT_TRUE(parser.waitForStarted());
    parser.write(input);
    // Closing stdin ends the script's loop; without it the wait would run out its limit.
    parser.closeWriteChannel();
    EXPECT_TRUE(parser.waitForFinished(60000));
    EXPECT_EQ(parser.exitCode(), 0) << parser.readAllStandardError().toStdString();
    std::vector<QJsonObject> parsed;
    // Blank lines are skipped. A script that stopped early yields fewer objects, which the
    // caller's size assertion catches.
    for (const QByteArray &line : parser.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            parsed.push_back(QJsonDocument::fromJson(line).object());
    return parsed;
}

TEST(ServiceRequests, RealXmlRpcParserReadsEveryBody) {
    const std::vector<RequestCase> cases = requestCases();
    std::vector<QString> bodies;
    for (const RequestCase &c : cases)
        bodies.push_back(c.body);
    const std::vector<QJsonObject> parsed = parsedByPython(bodies);
    // Stops before indexing when python3 failed or some answer line is missing.
    ASSERT_EQ(parsed.size(), cases.size());

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A body that parsed has no error key, so the value reads as an empty string.
        EXPECT_EQ(parsed[i].value(QStringLiteral("error")).toString(), QString());
        EXPECT_EQ(parsed[i].value(QStringLiteral("method")).toString(), cases[i].method);
        // Python returns the parameters as a tuple, which arrives here as a JSON array.
        EXPECT_EQ(parsed[i].value(QStringLiteral("params")).toArray().size(), cases[i].parameters);
    }

    // Escaped and non-ASCII values arrive as they were given (logIn is the first case).
    const QJsonArray logIn = parsed[0].value(QStringLiteral("params")).toArray();
    EXPECT_EQ(logIn.at(0).toString(), QStringLiteral("a&b<c"));
    EXPECT_EQ(logIn.at(1).toString(), QStringLiteral("pass wörd"));
    // at(3) is the client name and version, sent unchanged.
    EXPECT_EQ(logIn.at(3).toString(), QStringLiteral("Tessmark v1.3"));

    // The two-part upload (the last case) is one struct of three structs.
    const QJsonObject upload =
        parsed.back().value(QStringLiteral("params")).toArray().at(1).toObject();
    // QJsonObject::keys is sorted, so baseinfo comes first here although cd1 comes first on the
    // wire.
    EXPECT_EQ(upload.keys(), (QStringList{QStringLiteral("baseinfo"), QStringLiteral("cd1"),
                                          QStringLiteral("cd2")}));
    // Six members: the five file fields plus subcontent.
    EXPECT_EQ(upload.value(QStringLiteral("cd1")).toObject().size(), 6);
    EXPECT_EQ(upload.value(QStringLiteral("cd2"))
                  .toObject()
                  .value(QStringLiteral("moviehash"))
                  .toString(),
              QStringLiteral("0BA1A3E8C4D2E7F6"));
    // Three members: idmovieimdb, sublanguageid and subauthorcomment.
    EXPECT_EQ(upload.value(QStringLiteral("baseinfo")).toObject().size(), 3);
}

} // namespace
