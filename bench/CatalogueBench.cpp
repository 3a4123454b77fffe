// Adding a movie and saving/loading the catalogue, each against the bare cost of the same I/O.
// Run with bench/run, which reports the ratios.

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/Intake.h"
#include "platform/LocalTimeZone.h"
#include "settings/MessageTable.h"
#include "support/RecordingDesktop.h"
#include "support/SampleEntries.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <vector>

namespace {

// Used both as the sparse movie's length and to place its last block at MovieSize - HashBlockSize;
// 700 × 1024 × 1024 gives 734,003,200 bytes.
constexpr qint64 MovieSize = 700LL * 1024 * 1024;

// A function-local static, so the folder is made on first use and shared by every benchmark here
// (movie.mkv, movies.dat, plain.dat); QTemporaryDir removes it when the static is destroyed at
// exit.
QTemporaryDir &workFolder() {
    static QTemporaryDir folder;
    return folder;
}

// A 700 MB movie whose first 10 MiB and last 64 KiB hold data; read once so it is cached.
QString cachedMovie() {
    // The lambda runs on the first call only; later calls return the same path without touching
    // the file again.
    static const QString path = [] {
        const QString file = workFolder().filePath(QStringLiteral("movie.mkv"));
        QFile movie(makeSparseFile(file, MovieSize));
        movie.open(QIODevice::ReadWrite);
        // Ten writes of this 1 MiB block fill the first 10,485,760 bytes from offset 0.
        QByteArray block(1 << 20, 'm');
        for (int i = 0; i < 10; ++i)
            movie.write(block);
        // Seeks to the tail so that the last HashBlockSize bytes hold data too.
        movie.seek(MovieSize - HashBlockSize);
        movie.write(block.left(HashBlockSize));
        movie.close();
        IntakeValues warm;
        // The result is thrown away; the call exists for the reads it makes.
        computeMovieHash(file, true, warm);
        return file;
    }();
    return path;
}

void AddFile(benchmark::State &state) {
    const QString movie = cachedMovie();
    RecordingDesktop desktop;
    MessageTable messages;
    // Each iteration builds a fresh list and Intake, so every run adds the movie to an empty
    // catalogue instead of one that already holds it.
    for (auto _ : state) {
        CatalogueModel list;
        // The AddedBy callback does nothing here.
        Intake intake(list, desktop, messages, [](Intake::AddedBy) {});
        benchmark::DoNotOptimize(intake.addFile(movie, false));
    }
}

// The floor: read the same bytes with plain calls and take the MD5 of the first 10 MiB.
void BareReadAndMd5(benchmark::State &state) {
    const QByteArray path = QFile::encodeName(cachedMovie());
    // One 1 MiB buffer serves both the sequential reads and the tail read.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        EVP_MD_CTX *md5 = EVP_MD_CTX_new();
        EVP_DigestInit_ex(md5, EVP_md5(), nullptr);
        for (qint64 done = 0; done < MinimumMovieSize; done += static_cast<qint64>(buffer.size())) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            EVP_DigestUpdate(md5, buffer.data(), static_cast<size_t>(got));
        }
        ::pread(fd, buffer.data(), HashBlockSize, MovieSize - HashBlockSize);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(md5, digest, &length);
        EVP_MD_CTX_free(md5);
        ::close(fd);
        benchmark::DoNotOptimize(digest);
    }
}

// Ten thousand entries, so save and load times reflect a large catalogue.
constexpr int CatalogueEntries = 10000;

void fill(CatalogueModel &list) {
    for (int i = 0; i < CatalogueEntries; ++i) {
        MovieEntry entry =
            sampleEntry(QStringLiteral("/home/user/Movies/Some Movie Title (%1)/movie.mkv").arg(i));
        // Every entry gets a distinct size and a distinct added time, one second apart, so no two
        // rows look alike.
        entry.size = 1'500'000'000 + i;
        entry.added = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0)).addSecs(i);
        // Cycles through the first three state values: i = 4 gives 1.
        entry.state = static_cast<MovieState>(i % 3);
        entry.title = QStringLiteral("Some Movie Title %1").arg(i);
        entry.imdb = QString::number(100000 + i);
        entry.cover = QStringLiteral("http://covers.example/%1.jpg").arg(i);
        // The state is stored as its number in text, so state 2 appends "2".
        list.append(entry, QStringLiteral("1.40 GB"), QString::number(qToUnderlying(entry.state)));
    }
}

// Every catalogue benchmark writes and reads this one file in turn.
QString cataloguePath() {
    return workFolder().filePath(QStringLiteral("movies.dat"));
}

void SaveAndLoadCatalogue(benchmark::State &state) {
    CatalogueModel list;
    // Filled once outside the timed loop, so only the save and the load are measured.
    fill(list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            writeCatalogueFile(list, cataloguePath(), PreviousCatalogue::Replace));
        // A new model on every pass, so rows from earlier loads do not pile up.
        CatalogueModel loaded;
        benchmark::DoNotOptimize(readCatalogueFile(loaded, cataloguePath()));
        benchmark::DoNotOptimize(loaded.rowCount());
    }
}

// The two halves of SaveAndLoadCatalogue, to tell where its time goes.
void SaveCatalogue(benchmark::State &state) {
    CatalogueModel list;
    fill(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            writeCatalogueFile(list, cataloguePath(), PreviousCatalogue::Replace));
}

void LoadCatalogue(benchmark::State &state) {
    CatalogueModel list;
    fill(list);
    // Written once before the loop, so the loop times reading alone.
    benchmark::DoNotOptimize(writeCatalogueFile(list, cataloguePath(), PreviousCatalogue::Replace));
    for (auto _ : state) {
        CatalogueModel loaded;
        benchmark::DoNotOptimize(readCatalogueFile(loaded, cataloguePath()));
        benchmark::DoNotOptimize(loaded.rowCount());
    }
}

// The floor: write the same bytes and read them back with plain file calls.
void PlainWriteAndRead(benchmark::State &state) {
    CatalogueModel list;
    fill(list);
    benchmark::DoNotOptimize(writeCatalogueFile(list, cataloguePath(), PreviousCatalogue::Replace));
    QFile saved(cataloguePath());
    saved.open(QIODevice::ReadOnly);
    // The bytes of the real saved catalogue, so the plain write moves exactly as much data.
    const QByteArray bytes = saved.readAll();
    // A separate file, so movies.dat stays as saved.
    const QByteArray path = QFile::encodeName(workFolder().filePath(QStringLiteral("plain.dat")));
    std::vector<char> back(static_cast<size_t>(bytes.size()));
    for (auto _ : state) {
        // O_TRUNC makes each pass rewrite the file from nothing, as the catalogue save's Replace
        // does for its file.
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(
            ::write(out, bytes.constData(), static_cast<size_t>(bytes.size())));
        ::close(out);
        const int in = ::open(path.constData(), O_RDONLY);
        benchmark::DoNotOptimize(::read(in, back.data(), back.size()));
        ::close(in);
    }
}

BENCHMARK(AddFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReadAndMd5)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndLoadCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteAndRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    pinLocalTimeZone(); // as the programs do
    QCoreApplication application(argc, argv);
    // Initialize takes out the flags it recognises after QCoreApplication has seen the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
