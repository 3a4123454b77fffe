#pragma once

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
class QTimer;
class Session;
class UpdateProbe;

// The main road: a search run walks the catalogue and, for every movie still without a subtitle,
// asks the service by hash and size, downloads the packages of the results in the answer's order
// until one yields a subtitle, places it beside the movie and fills the movie's details.
//
// Runs start from the "Search Subtitles" button, and from TimerCheck: five minutes after start,
// every fifteen minutes, and a moment after movies are added. A run started by the timer armed
// with 201 ms (a hand-off: nobody is looking at the window) reports its outcome in a balloon.
// Runs never overlap, and while one runs the rows keep their order: changes that would remove
// rows wait for its end (whenIdle).
class SearchRun final : public QObject {
    Q_OBJECT
public:
    // What one movie's search came to; a run's outcome is the largest over its movies.
    enum Result : int {
        NoConnection = -1,
        NothingDone = 0, // nothing to do, or a failure
        NotFound = 1,    // the service knows no subtitle (or, on a first search, none usable)
        Placed = 2,      // a subtitle was placed beside the movie
    };

    static constexpr int StartInterval = 300000;
    static constexpr int PeriodicInterval = 900000;
    static constexpr int HandOffInterval = 201;

    struct Parts {
        CatalogueModel &list;
        HttpClient &HCService;
        Session &session;
        MovieLookups &lookups;
        UpdateProbe &probe;
        MediaInfoLibrary &mediaInfo;
        Desktop &desktop;
        const MessageTable &messages;
        QTimer &TimerCheck;
        QString serviceUrl;
        QString tempFolder;
        // The three-letter code of the chosen subtitle language; empty when none is chosen.
        std::function<QString()> subtitleLanguage;
    };

    explicit SearchRun(Parts parts, QObject *parent = nullptr);

    // A run at once (the button). Returns its outcome.
    int onBtnCheckAllClicked();
    // The timer: a run unless one is in progress; then the timer waits fifteen minutes.
    void onCheckTimer();
    // The search and download for one movie.
    int searchMovie(int row);

    bool isRunning() const { return running; }
    // Runs action now when no run is in progress, else right after the run ends.
    void whenIdle(std::function<void()> action);

signals:
    void runStarted();
    void runFinished(int outcome);
    // A movie's entry changed in a way the tray hint and the detail panel show.
    void movieSearched(int row);

private:
    // An empty package file of its own in the temporary folder; null, and the reason traced,
    // when none can be made.
    std::unique_ptr<QTemporaryFile> newPackageFile() const;
    bool downloadPackage(const QString &link, const QString &package);
    void runLookups(int row);
    void reportOutcome(int outcome);
    // False, and the person told once, while no subtitle language is chosen.
    bool languageChosen();

    Parts parts;
    bool running = false;
    bool toldToChooseLanguage = false;
    std::vector<std::function<void()>> waitingForIdle;
};
