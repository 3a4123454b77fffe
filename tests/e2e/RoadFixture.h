/*
 * Shared fixture for the end-to-end tests. It owns a local service, a test folder and a recording
 * desktop, and builds a Downloader pointed at them. Tests first call knowMovie to fill the
 * service's library, then startRoad, then add movie files and start runs through the road's
 * schedule. Afterwards they inspect the service's recorded requests, the desktop's calls and the
 * files in the folder. road stays null until startRoad, so add and the run helpers must come after
 * it.
 */
#pragma once

#include "catalogue/MovieIdentification.h"
#include "retrieval/Downloader.h"
#include "settings/SubtitleLanguages.h"
#include "support/LocalService.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <memory>

// The whole road against the local service: a library that knows some movies, movie files in a
// folder of the test, and the program's pieces pointed at the service.
class RoadFixture : public testing::Test {
protected:
    // startRoad sets this variable process-wide, so it is removed here to keep it out of the next
    // test in the same process.
    void TearDown() override { qunsetenv("TESSMARK_UPDATE_HOST"); }

    // Makes the library know the movie (by hash and size) with its details and subtitles
    // (file name → content) in language (a three-letter code).
    void knowMovie(const QString &path, const QString &imdb,
                   const QList<std::pair<QString, QByteArray>> &subtitles,
                   const QString &language = QStringLiteral("pol")) {
        // computeMovieHash fills identity, including the size text that movie.json pairs with the
        // hash.
        IntakeValues identity;
        const QString hash = computeMovieHash(path, false, identity);
        // Each movie's library entry lives under movies/<imdb>/.
        const QString folderName = QStringLiteral("movies/") + imdb + QLatin1Char('/');
        // The hash and size in movie.json let the service match the file on disk to this imdb id.
        service.writeLibraryFile(
            folderName + QStringLiteral("movie.json"),
            QStringLiteral(R"({"hash": "%1", "size": %2})").arg(hash, identity.sizeText).toUtf8());
        service.writeLibraryFile(
            folderName + QStringLiteral("details.json"),
            QStringLiteral(R"({"imdb": "%1", "title": "Movie %1", "year": "2027",
                                    "rating": "7.5", "votes": "1234", "genres": ["Drama"],
                                    "uploader": "someone"})")
                .arg(imdb)
                .toUtf8());
        // Each subtitle becomes its own package under subtitles/<language>/<name>, with "pol" as
        // the default language.
        for (const auto &[name, content] : subtitles)
            service.writeLibraryFile(folderName + QStringLiteral("subtitles/") + language +
                                         QLatin1Char('/') + name,
                                     content);
    }

    void startRoad() {
        service.start();
        // Points the program's update-host check at the local service, so the connection check
        // uses it as well.
        qputenv("TESSMARK_UPDATE_HOST", service.address().toUtf8());
        folder.makeFolder(QStringLiteral("tmp"));
        road = std::make_unique<Downloader>(
            desktop, Downloader::Places{folder.path(QStringLiteral("movies.dat")),
                                        folder.path(QStringLiteral("tmp/")), service.serviceUrl()});
        // Stops the periodic timer so that only the runs a test starts explicitly take place.
        road->schedule.stop();
        // Chooses the "pl" position of the language list. Without a language, no search is run at
        // all.
        road->setSubtitleLanguage(SubtitleLanguages::positionOfTwoLetterCode(QStringLiteral("pl")));
    }

    // The result is the intake's status; the tests expect 0 when a file is added.
    int add(const QString &path) { return road->intake.addFile(path, false); }

    RunOutcome runFromButton() { return road->schedule.runNow(SearchTrigger::Button); }
    RunOutcome runAfterHandOff() { return road->schedule.runNow(SearchTrigger::HandOff); }

    // Counts package downloads: requests whose path begins with /download/. A package link
    // elsewhere, such as under /files/, is not counted.
    qsizetype downloads() const {
        qsizetype count = 0;
        for (const QJsonValue &request : service.requests())
            if (request.toObject()
                    .value(QStringLiteral("path"))
                    .toString()
                    .startsWith(QStringLiteral("/download/")))
                ++count;
        return count;
    }

    // Balloon calls recorded so far. Each call's texts are the balloon's parts in order, starting
    // with the title.
    QList<RecordingDesktop::Call> balloons() const {
        return desktop.callsOf(QStringLiteral("balloon"));
    }

    // A subtitle file of tests/retrieval/subtitles/, in the encoding its name gives.
    static QByteArray subtitleFixture(const char *name) {
        // TESSMARK_TESTS_DIR comes from the build, so the fixtures are found whatever the working
        // folder is.
        QFile file(QStringLiteral(TESSMARK_TESTS_DIR "/retrieval/subtitles/") +
                   QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    // CRLF line ends and a non-ASCII line, so any change to the subtitle's bytes fails the
    // comparisons of exact bytes.
    const QByteArray subtitleText = "1\r\n00:00:01,000 --> 00:00:03,000\r\nDzień dobry\r\n";

    LocalService service;
    TestFolder folder;
    RecordingDesktop desktop;
    // Null until startRoad.
    std::unique_ptr<Downloader> road;
};
