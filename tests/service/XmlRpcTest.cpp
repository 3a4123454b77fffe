/*
 * Tests the XML-RPC helpers: appendXmlValue writing params, members and array values with minimal
 * escaping; readXmlValue finding a value by a name substring and a depth inside a bounded window;
 * SearchResultWalker reading result structs and matching plainSearchWalk; and the byte encodings
 * of requests and answers. searchAnswer builds search replies in which any optional member can be
 * left out.
 */
#include "service/XmlRpc.h"
#include "support/PlainSearchWalk.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable failure messages.

inline void PrintTo(const SearchResult &r, std::ostream *out) {
    *out << '{' << r.zipDownloadLink.toStdString() << ", " << r.idMovieImdb.toStdString() << ", "
         << r.idSubtitle.toStdString() << ", " << r.movieYear.toStdString() << ", "
         << r.userNickName.toStdString() << '}';
}

namespace {

// asParam wraps the value in param, a non-empty name wraps it in member inside that, and with
// neither only value is written; only & and < are escaped, so an existing entity is escaped again,
// as &amp; becoming &amp;amp;.
TEST(appendXmlValue, FormsAndEscaping) {
    struct Case {
        const char *what;
        QString name;
        QString value;
        bool asParam;
        QString written;
    };
    const std::vector<Case> cases{
        {"positional parameter", QString(), QStringLiteral("abc"), true,
         QStringLiteral("<param><value><string>abc</string></value></param>")},
        {"struct member", QStringLiteral("score"), QStringLiteral("7"), false,
         QStringLiteral("<member><name>score</name><value><string>7</string></value></member>")},
        {"array element", QString(), QStringLiteral("5C3A91E07B2F4D68"), false,
         QStringLiteral("<value><string>5C3A91E07B2F4D68</string></value>")},
        {"empty value", QString(), QString(), false,
         QStringLiteral("<value><string></string></value>")},
        {"empty parameter", QString(), QString(), true,
         QStringLiteral("<param><value><string></string></value></param>")},
        {"ampersand and less-than", QString(), QStringLiteral("a&b<c"), false,
         QStringLiteral("<value><string>a&amp;b&lt;c</string></value>")},
        {"escapes at both ends, repeated", QString(), QStringLiteral("<&&<"), false,
         QStringLiteral("<value><string>&lt;&amp;&amp;&lt;</string></value>")},
        {"everything else unchanged", QString(), QStringLiteral("> \" ' &amp; Zażółć\r\n"), false,
         QStringLiteral("<value><string>> \" ' &amp;amp; Zażółć\r\n</string></value>")},
        {"names are not escaped", QStringLiteral("a&b"), QStringLiteral("v"), true,
         QStringLiteral(
             "<param><member><name>a&b</name><value><string>v</string></value></member></param>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from <params> shows the text is appended after what the request already holds.
        QString request = QStringLiteral("<params>");
        appendXmlValue(request, c.name, c.value, c.asParam);
        EXPECT_EQ(request, QStringLiteral("<params>") + c.written);
    }
}

// The window is 9000 characters from the name's first character. In the answer below the
// content starts 25 characters after it ("big</name><value><string>"), so the "<" that ends a
// content of 8974 characters is the window's last character, and one more character pushes it
// out.
QString bigValueAnswer(qsizetype contentLength) {
    // The content is followed directly by </string>, whose < ends it.
    return QStringLiteral("<name>big</name><value><string>") + QString(contentLength, u'x') +
           QStringLiteral("</string></value>");
}

// The name is matched as a plain substring, so IDSubtitle first hits IDSubtitleX, and a < or >
// around it anchors the match. Depth 1 reads the first typed element after value, depth 2 one
// level further in, such as the first array element, and depth 0 reads nothing; whitespace between
// tags is skipped, entities stay undecoded and the first < ends the value.
TEST(readXmlValue, ReadsAsWritten) {
    struct Case {
        const char *what;
        QString answer;
        const char16_t *name;
        int depth;
        QString read;
    };
    const QString status =
        QStringLiteral("<member><name>status</name><value><string>200 OK</string></value>"
                       "</member>");
    // An array of two strings: depth 2 reads the first, while depth 1 stops at array and reads
    // nothing.
    const QString genres =
        QStringLiteral("<name>genres</name><value><array><data><value><string>Drama</string>"
                       "</value><value><string>War</string></value></data></array></value>");
    // An int and a double member side by side, showing that both types are read as their text.
    const QString ratingAndVotes =
        QStringLiteral("<name>rating</name><value><double>7.5</double></value>"
                       "<name>votes</name><value><int>1234</int></value>");
    // Two members whose names share the prefix IDSubtitle, showing that an unanchored name matches
    // the first of them.
    const QString twoSubtitleIds = QStringLiteral(
        "<member><name>IDSubtitleX</name><value><string>111</string></value></member>"
        "<member><name>IDSubtitle</name><value><string>222</string></value></member>");
    // An absent name, text that ends early and too shallow a depth all yield an empty string.
    const std::vector<Case> cases{
        {"string member", status, u"status", 1, QStringLiteral("200 OK")},
        {"empty string",
         QStringLiteral("<member><name>status</name><value><string></string></value></member>"),
         u"status", 1, QString()},
        {"first array element", genres, u">genres<", 2, QStringLiteral("Drama")},
        {"depth 1 on an array reads nothing", genres, u">genres<", 1, QString()},
        {"pretty-printed", QStringLiteral("<name>score</name>\n<value>\n  <int>7</int>\n</value>"),
         u"score", 1, QStringLiteral("7")},
        {"pretty-printed array",
         QStringLiteral("<name>genres</name>\n <value>\n  <array>\n   <data>\n    <value>\n"
                        "     <string>Drama</string>\n    </value>\n   </data>\n  </array>\n"
                        " </value>"),
         u">genres<", 2, QStringLiteral("Drama")},
        {"int", ratingAndVotes, u"votes", 1, QStringLiteral("1234")},
        {"double", ratingAndVotes, u"rating", 1, QStringLiteral("7.5")},
        {"absent, depth 1", status, u"token", 1, QString()},
        {"absent, depth 2", genres, u"cover", 2, QString()},
        {"absent, depth 0", status, u"token", 0, QString()},
        {"name inside a longer name", twoSubtitleIds, u"IDSubtitle", 1, QStringLiteral("111")},
        {"name anchored by its closing tag", twoSubtitleIds, u"IDSubtitle<", 1,
         QStringLiteral("222")},
        {"name anchored on both sides",
         QStringLiteral("<name>original_title</name><value><string>A</string></value>"
                        "<name>title</name><value><string>B</string></value>"),
         u">title<", 1, QStringLiteral("B")},
        {"first occurrence only",
         QStringLiteral("<name>MovieYear</name><value><string>1999</string></value>"
                        "<name>MovieYear</name><value><string>2004</string></value>"),
         u"MovieYear", 1, QStringLiteral("1999")},
        {"entities stay as they are",
         QStringLiteral("<name>title</name><value><string>Tom &amp; Jerry &#34;</string>"
                        "</value>"),
         u"title", 1, QStringLiteral("Tom &amp; Jerry &#34;")},
        {"unescaped < cuts the value",
         QStringLiteral("<name>n</name><value><string>a<b</string></value>"), u"n", 1,
         QStringLiteral("a")},
        {"untyped value", QStringLiteral("<member><name>n</name><value>abc</value></member>"), u"n",
         1, QString()},
        {"untyped value, then blanks",
         QStringLiteral("<member><name>n</name><value>abc</value>\n  </member>"), u"n", 1,
         QStringLiteral("\n  ")},
        // Without "<value>" a pass drops five characters: here exactly the name "token", so
        // the scan lands on "</name>" and takes "<name>" for the type tag.
        {"no value tag", QStringLiteral("<name>token</name><string>abc</string>"), u"token", 1,
         QString()},
        {"empty array passes to the next value",
         QStringLiteral("<name>genres</name><value><array><data></data></array></value>"
                        "<name>cover</name><value><string>c.jpg</string></value>"),
         u">genres<", 2, QStringLiteral("c.jpg")},
        {"answer ends inside the value", QStringLiteral("<name>token</name><value><string>abc"),
         u"token", 1, QString()},
        {"window starts at the name, not the answer", QString(20000, u' ') + status, u"status", 1,
         QStringLiteral("200 OK")},
        {"value ending on the window's last character", bigValueAnswer(8974), u"big", 1,
         QString(8974, u'x')},
        {"value ending beyond the window", bigValueAnswer(8975), u"big", 1, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // fromUtf16 turns the table's char16_t literal into a QString for both overloads.
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(readXmlValue(c.answer, name, c.depth), c.read);
        // The view overload is the same reader.
        EXPECT_EQ(readXmlValue(QStringView(c.answer), QStringView(name), c.depth), c.read);
    }
}

// One search result as the service writes it; absent members are left out.
struct Result {
    // An empty field leaves its member out of the generated answer.
    QString idSubtitle;
    QString year;
    QString user;
};

QString member(const QString &name, const QString &value) {
    return QStringLiteral("<member><name>") + name + QStringLiteral("</name><value><string>") +
           value + QStringLiteral("</string></value></member>");
}

QString searchAnswer(const std::vector<Result> &results) {
    QString answer =
        QStringLiteral("<?xml version=\"1.0\"?><methodResponse><params><param><value><struct>"
                       "<member><name>data</name><value><array><data>");
    int n = 0;
    for (const Result &r : results) {
        ++n;
        const QString number = QString::number(n);
        answer += QStringLiteral("<value><struct>") +
                  member(QStringLiteral("IDSubMovieFile"), number) +
                  member(QStringLiteral("IDSubtitleFile"), QStringLiteral("9") + number);
        // The member order is kept fixed, so a missing member leaves a gap that the walker has to
        // search across.
        if (!r.idSubtitle.isEmpty())
            answer += member(QStringLiteral("IDSubtitle"), r.idSubtitle);
        answer += member(QStringLiteral("IDMovieImdb"), QStringLiteral("047182") + number);
        if (!r.year.isEmpty())
            answer += member(QStringLiteral("MovieYear"), r.year);
        if (!r.user.isEmpty())
            answer += member(QStringLiteral("UserNickName"), r.user);
        answer += member(QStringLiteral("ZipDownloadLink"),
                         QStringLiteral("http://dl/") + number + QStringLiteral(".zip")) +
                  QStringLiteral("</struct></value>");
    }
    return answer + QStringLiteral("</data></array></value></member>") +
           member(QStringLiteral("status"), QStringLiteral("200 OK")) +
           QStringLiteral("</struct></value></param></params></methodResponse>");
}

// Collects results until next() returns no value.
std::vector<SearchResult> walk(const QString &answer) {
    std::vector<SearchResult> results;
    SearchResultWalker walker(answer);
    while (const std::optional<SearchResult> result = walker.next())
        results.push_back(*result);
    return results;
}

// Result 2 has no UserNickName, so the walker's forward search takes result 3's cid; each expected
// entry lists zipDownloadLink, idMovieImdb, idSubtitle, movieYear and userNickName in that order.
TEST(SearchResultWalker, ReadsEachResultFromItsCut) {
    const QString answer =
        searchAnswer({{QStringLiteral("501"), QStringLiteral("1999"), QStringLiteral("ann")},
                      // No uploader: the next result's is read.
                      {QStringLiteral("502"), QStringLiteral("2000"), QString()},
                      {QStringLiteral("503"), QStringLiteral("2001"), QStringLiteral("cid")}});
    const std::vector<SearchResult> expected{
        {QStringLiteral("http://dl/1.zip"), QStringLiteral("0471821"), QStringLiteral("501"),
         QStringLiteral("1999"), QStringLiteral("ann")},
        {QStringLiteral("http://dl/2.zip"), QStringLiteral("0471822"), QStringLiteral("502"),
         QStringLiteral("2000"), QStringLiteral("cid")},
        {QStringLiteral("http://dl/3.zip"), QStringLiteral("0471823"), QStringLiteral("503"),
         QStringLiteral("2001"), QStringLiteral("cid")},
    };
    EXPECT_EQ(walk(answer), expected);
    // plainSearchWalk must give the same list, holding the walker to what cutting and rescanning
    // reads.
    EXPECT_EQ(plainSearchWalk(answer), expected);

    SearchResultWalker walker(answer);
    // Before the first next() nothing is cut; after it the rest starts right past the IDSub of an
    // IDSubMovieFile name.
    EXPECT_EQ(walker.rest(), QStringView(answer));
    walker.next();
    EXPECT_TRUE(walker.rest().startsWith(u"MovieFile</name>"));
}

// The walker remembers where names occur; it must read what cutting and rescanning reads,
// whichever members are missing where.
TEST(SearchResultWalker, MatchesThePlainWalk) {
    // none is an empty string, so each Result built with it leaves that member out.
    const QString none;
    // The lists cover no results, results missing every optional member, and gaps placed so that a
    // later result supplies the missing value.
    const std::vector<std::vector<Result>> answers{
        {},
        {{none, none, none}},
        {{none, none, none}, {none, none, none}, {none, none, none}},
        {{QStringLiteral("1"), none, none},
         {none, QStringLiteral("2000"), none},
         {none, none, QStringLiteral("u")},
         {QStringLiteral("4"), QStringLiteral("2003"), QStringLiteral("v")},
         {none, none, none}},
        {{none, QStringLiteral("1990"), QStringLiteral("a")},
         {QStringLiteral("2"), none, none},
         {QStringLiteral("3"), none, none},
         {none, QStringLiteral("1993"), QStringLiteral("b")}},
    };
    for (const std::vector<Result> &results : answers) {
        const QString answer = searchAnswer(results);
        SCOPED_TRACE(answer.toStdString());
        const std::vector<SearchResult> walked = walk(answer);
        // One SearchResult comes out per struct, even when a struct lacks every optional member.
        EXPECT_EQ(walked.size(), results.size());
        EXPECT_EQ(walked, plainSearchWalk(answer));
    }
    // A struct with no results yields nothing on the first call.
    EXPECT_FALSE(SearchResultWalker(QStringLiteral("<struct></struct>")).next());
}

// Requests go out as UTF-8 with entity text left as written; answers are read as UTF-8, and a byte
// sequence that is not valid UTF-8, as in caf\xe9, is read as Windows-1252.
TEST(WireEncoding, Utf8OutUtf8OrWindows1252In) {
    EXPECT_EQ(encodeRequest(QStringLiteral("a&amp;Zażółć")), QByteArray("a&amp;Za\xc5\xbc\xc3\xb3"
                                                                        "\xc5\x82\xc4\x87"));
    EXPECT_EQ(decodeAnswer(QByteArray("Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87")),
              QStringLiteral("Zażółć"));
    EXPECT_EQ(decodeAnswer(QByteArray("caf\xe9")), QStringLiteral("café"));
}

} // namespace
