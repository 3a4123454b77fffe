// Walking the results of a searchSubtitles answer, against one plain pass over the same text.
// The walk must stay linear in the answer's length: compare the time per result at 1,000 and
// 10,000 results, and the ratio to the plain pass at both sizes.

#include "service/XmlRpc.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

namespace {

QString member(QLatin1String name, const QString &value) {
    return QLatin1String("<member><name>") + name + QLatin1String("</name><value><string>") +
           value + QLatin1String("</string></value></member>");
}

// An answer of the shape the service gives: each result a struct of about thirty members, the
// five that the search reads among them. withNickName false leaves "UserNickName" out of every
// result, the worst case for a walk that scans from each cut for a name.
QString searchAnswer(int results, bool withNickName) {
    QString answer =
        QStringLiteral("<?xml version=\"1.0\"?><methodResponse><params><param><value><struct>"
                       "<member><name>data</name><value><array><data>");
    for (int i = 0; i < results; ++i) {
        const QString n = QString::number(i);
        answer +=
            QLatin1String("<value><struct>") +
            member(QLatin1String("IDSubMovieFile"), QString::number(8000000 + i)) +
            member(QLatin1String("MovieHash"), QStringLiteral("5c3a91e07b2f4d68")) +
            member(QLatin1String("MovieByteSize"), QStringLiteral("734058496")) +
            member(QLatin1String("MovieTimeMS"), QStringLiteral("0")) +
            member(QLatin1String("IDSubtitleFile"), QString::number(1950000000 + i)) +
            member(QLatin1String("SubFileName"),
                   QStringLiteral("Some.Movie.1999.720p.BluRay.x264-GROUP.") + n +
                       QStringLiteral(".srt")) +
            member(QLatin1String("SubActualCD"), QStringLiteral("1")) +
            member(QLatin1String("SubSize"), QStringLiteral("71575")) +
            member(QLatin1String("SubHash"), QStringLiteral("3e2fd4bd6d8a3f5e8c1b2a0f9e8d7c6b")) +
            member(QLatin1String("IDSubtitle"), QString::number(3400000 + i)) +
            member(QLatin1String("UserID"), QString::number(100 + i % 50)) +
            member(QLatin1String("SubLanguageID"), QStringLiteral("pol")) +
            member(QLatin1String("SubFormat"), QStringLiteral("srt")) +
            member(QLatin1String("SubSumCD"), QStringLiteral("1")) +
            member(QLatin1String("SubAuthorComment"), QString()) +
            member(QLatin1String("SubAddDate"), QStringLiteral("2009-05-14 11:37:03")) +
            member(QLatin1String("SubBad"), QStringLiteral("0")) +
            member(QLatin1String("SubRating"), QStringLiteral("0.0")) +
            member(QLatin1String("SubDownloadsCnt"), QString::number(20000 - i)) +
            member(QLatin1String("MovieReleaseName"),
                   QStringLiteral("Some.Movie.1999.720p.BluRay.x264-GROUP")) +
            member(QLatin1String("IDMovie"), QStringLiteral("11652")) +
            member(QLatin1String("IDMovieImdb"), QStringLiteral("471825")) +
            member(QLatin1String("MovieName"), QStringLiteral("Some Movie")) +
            member(QLatin1String("MovieNameEng"), QString()) +
            member(QLatin1String("MovieYear"), QStringLiteral("2027")) +
            member(QLatin1String("MovieImdbRating"), QStringLiteral("7.4"));
        if (withNickName)
            answer += member(QLatin1String("UserNickName"), QStringLiteral("uploader") + n);
        answer +=
            member(QLatin1String("ISO639"), QStringLiteral("pl")) +
            member(QLatin1String("LanguageName"), QStringLiteral("Polish")) +
            member(QLatin1String("SubDownloadLink"),
                   QStringLiteral("http://dl.example/download/") + n + QStringLiteral(".gz")) +
            member(QLatin1String("ZipDownloadLink"),
                   QStringLiteral("http://dl.example/download/sub/") + n) +
            QLatin1String("</struct></value>");
    }
    return answer + QLatin1String("</data></array></value></member>") +
           member(QLatin1String("status"), QStringLiteral("200 OK")) +
           member(QLatin1String("seconds"), QStringLiteral("0.128")) +
           QLatin1String("</struct></value></param></params></methodResponse>");
}

const QString &cachedAnswer(int results, bool withNickName) {
    static std::map<std::pair<int, bool>, QString> answers;
    QString &answer = answers[{results, withNickName}];
    if (answer.isEmpty())
        answer = searchAnswer(results, withNickName);
    return answer;
}

void report(benchmark::State &state, const QString &answer, int results) {
    state.SetItemsProcessed(state.iterations() * results);
    state.SetBytesProcessed(state.iterations() * answer.size() *
                            static_cast<qsizetype>(sizeof(QChar)));
    state.counters["answer_chars"] = static_cast<double>(answer.size());
    state.counters["per_result"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * results,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor: one pass over the answer, counting tag starts.
void PlainPass(benchmark::State &state) {
    const int results = static_cast<int>(state.range(0));
    const QString &answer = cachedAnswer(results, true);
    for (auto _ : state) {
        const qsizetype tags = std::count(answer.cbegin(), answer.cend(), u'<');
        benchmark::DoNotOptimize(tags);
    }
    report(state, answer, results);
}

// A second reference: one search through the whole answer for a name it does not hold, the
// cost of one name's share of a walk.
void OneNameSearch(benchmark::State &state) {
    const int results = static_cast<int>(state.range(0));
    const QString &answer = cachedAnswer(results, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(QStringView(answer).indexOf(u"UserNickNames"));
    report(state, answer, results);
}

// The search's walk through SearchResultWalker.
void WalkResults(benchmark::State &state, bool withNickName) {
    const int results = static_cast<int>(state.range(0));
    const QString &answer = cachedAnswer(results, withNickName);
    for (auto _ : state) {
        SearchResultWalker walker(answer);
        int walked = 0;
        while (const std::optional<SearchResult> result = walker.next()) {
            benchmark::DoNotOptimize(result->userNickName.size());
            ++walked;
        }
        if (walked != results)
            state.SkipWithError("wrong result count");
    }
    report(state, answer, results);
}

// The same walk written out with a view cut and five readXmlValue calls per result. Each call
// scans from the cut for its name, so it is linear only while every result holds every name.
void CutAndScan(benchmark::State &state, bool withNickName) {
    const int results = static_cast<int>(state.range(0));
    const QString &answer = cachedAnswer(results, withNickName);
    const QStringView mark = u"IDSubMovieFile";
    for (auto _ : state) {
        QStringView rest = answer;
        int walked = 0;
        for (qsizetype at = rest.indexOf(mark); at >= 0; at = rest.indexOf(mark)) {
            rest = rest.sliced(at + 5);
            benchmark::DoNotOptimize(readXmlValue(rest, u"ZipDownloadLink", 1).size());
            benchmark::DoNotOptimize(readXmlValue(rest, u"IDMovieImdb", 1).size());
            benchmark::DoNotOptimize(readXmlValue(rest, u"IDSubtitle<", 1).size());
            benchmark::DoNotOptimize(readXmlValue(rest, u"MovieYear", 1).size());
            benchmark::DoNotOptimize(readXmlValue(rest, u"UserNickName", 1).size());
            ++walked;
        }
        if (walked != results)
            state.SkipWithError("wrong result count");
    }
    report(state, answer, results);
}

BENCHMARK(PlainPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneNameSearch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WalkResults, AllNames, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WalkResults, NoNickName, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CutAndScan, AllNames, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CutAndScan, NoNickName, false)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
