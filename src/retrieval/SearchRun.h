#pragma once

#include "retrieval/SubtitleExtraction.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CatalogueModel;
class Desktop;
class HttpClient;
class MediaInfoLibrary;
class MessageTable;
class MovieLookups;
class QTemporaryFile;
class Session;
class UpdateProbe;

// What a search came to, for one movie and for a run: a run's outcome is the largest over its
// movies.
enum class RunOutcome : int {
    NoConnection = -1,
    NothingDone = 0, // nothing to do, or a failure
    NotFound = 1,    // the service knows no subtitle (or, on a first search, none usable)
    Placed = 2,      // a subtitle was placed beside the movie
};

// The main road: a search run walks the catalogue and, for every movie still without a subtitle,
// asks the service by hash and size, downloads the packages of the results in the answer's order
// until one yields a subtitle, places it beside the movie and fills the movie's details.
//
// SearchSchedule decides when runs happen. Runs never overlap, and while one runs the rows keep
// their order: changes that would remove rows wait for its end (whenIdle).
class SearchRun final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        CatalogueModel &list;
        HttpClient &http;
        Session &session;
        MovieLookups &lookups;
        UpdateProbe &probe;
        MediaInfoLibrary &mediaInfo;
        Desktop &desktop;
        const MessageTable &messages;
        QString serviceUrl;
        QString tempFolder;
        // The three-letter code of the chosen subtitle language; empty when none is chosen.
        std::function<QString()> subtitleLanguage;
        // How a package's subtitles are placed, as the settings say now.
        std::function<Placement()> placement;
    };

    explicit SearchRun(Parts parts, QObject *parent = nullptr);

    // A run over the catalogue, unless one is in progress (then NothingDone). A run that ends
    // because the program quits neither finishes nor runs the actions waiting for its end.
    RunOutcome run();
    // The search and download for one movie.
    RunOutcome searchMovie(int row);

    bool isRunning() const { return m_running; }
    // Runs action now when no run is in progress, else right after the run ends.
    void whenIdle(std::function<void()> action);

signals:
    void runStarted();
    void runFinished(RunOutcome outcome);
    // A movie's entry changed in a way the tray hint and the detail panel show.
    void movieSearched(int row);

private:
    RunOutcome searchAll();
    // An empty package file of its own in the temporary folder; null, and the reason traced,
    // when none can be made.
    std::unique_ptr<QTemporaryFile> newPackageFile() const;
    bool downloadPackage(const QString &link, const QString &package);
    void runLookups(int row);
    // False, and the person told once, while no subtitle language is chosen.
    bool languageChosen();

    Parts m_parts;
    bool m_running = false;
    bool m_toldToChooseLanguage = false;
    std::vector<std::function<void()>> m_waitingForIdle;
};
