// A search run over 1,000 pending movies against the local service: the requests sent per movie
// and the program's own CPU time per movie (the service runs in its own process and keeps its
// library indexed, so the run measures the program). Run with bench/run, which reports both.

#include "catalogue/MovieIdentification.h"
#include "retrieval/Downloader.h"
#include "settings/SubtitleLanguages.h"
#include "support/RecordingDesktop.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int Movies = 1000;

QTemporaryDir &workFolder() {
    static QTemporaryDir folder;
    return folder;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Movie files in the work folder, each known to the service's library with one subtitle.
QStringList makeMoviesAndLibrary(const QString &library) {
    QStringList movies;
    for (int i = 0; i < Movies; ++i) {
        const QString path = workFolder().filePath(QStringLiteral("movies/movie%1.avi").arg(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile movie(makeSparseFile(path, MinimumMovieSize));
        movie.open(QIODevice::ReadWrite);
        movie.write(path.toUtf8());
        movie.close();
        IntakeValues identity;
        const QString hash = computeMovieHash(path, false, identity);
        const QString folder = library + QStringLiteral("/movies/m%1/").arg(i);
        writeFile(
            folder + QStringLiteral("movie.json"),
            QStringLiteral(R"({"hash": "%1", "size": %2})").arg(hash, identity.sizeText).toUtf8());
        writeFile(folder + QStringLiteral("details.json"),
                  QStringLiteral(R"({"imdb": "%1", "title": "Movie %1", "year": "2000"})")
                      .arg(1000000 + i)
                      .toUtf8());
        writeFile(folder + QStringLiteral("subtitles/pol/movie%1.srt").arg(i),
                  "1\r\n00:00:01,000 --> 00:00:02,000\r\nTekst\r\n");
        movies.append(path);
    }
    return movies;
}

// The CPU time a process has used so far, in milliseconds (user and system, from /proc).
double cpuMilliseconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command name, which may hold blanks, follow its closing parenthesis.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

qint64 loggedRequests(const QString &log) {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    return file.readAll().count('\n');
}

void SearchRun(benchmark::State &state) {
    const QString library = workFolder().filePath(QStringLiteral("library"));
    const QString log = workFolder().filePath(QStringLiteral("requests.log"));
    const QStringList movies = makeMoviesAndLibrary(library);

    ServiceProcess service;
    if (const QString failure =
            service.start({QStringLiteral("--quiet"), QStringLiteral("--library"), library,
                           QStringLiteral("--log"), log});
        !failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    const QString address = service.address();
    qputenv("TESSMARK_UPDATE_HOST", address.toUtf8());

    RecordingDesktop desktop;
    QDir().mkpath(workFolder().filePath(QStringLiteral("tmp")));
    Downloader road(desktop, {workFolder().filePath(QStringLiteral("movies.dat")),
                              workFolder().filePath(QStringLiteral("tmp/")),
                              address + QStringLiteral("/xml-rpc")});
    road.schedule.stop();
    road.setSubtitleLanguage(SubtitleLanguages::positionOfTwoLetterCode(QStringLiteral("pl")));
    for (const QString &movie : movies)
        road.intake.addFile(movie, false);
    road.probe.ping(); // once per program run; not part of a search run's cost

    qint64 requests = 0;
    const double serviceCpuBefore = cpuMilliseconds(service.processId());
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 0; row < road.list.rowCount(); ++row) {
            road.list.setState(row, MovieState::New);
            road.list.entry(row).cover.clear();
            // The media properties are read in a movie's first search only, and reading those of
            // these made-up files (zeros after a name) costs what no real movie costs: keep them
            // out of the measure.
            road.list.entry(row).resolution = QStringLiteral("x");
        }
        const qint64 before = loggedRequests(log);
        state.ResumeTiming();
        benchmark::DoNotOptimize(road.schedule.runNow(SearchTrigger::Button));
        state.PauseTiming();
        requests += loggedRequests(log) - before;
        state.ResumeTiming();
    }
    state.counters["movies"] = Movies;
    state.counters["service_cpu_ms_per_movie"] =
        benchmark::Counter((cpuMilliseconds(service.processId()) - serviceCpuBefore) / Movies,
                           benchmark::Counter::kAvgIterations);
    state.counters["requests_per_movie"] = benchmark::Counter(
        static_cast<double>(requests) / Movies, benchmark::Counter::kAvgIterations);
}

BENCHMARK(SearchRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
