#include "retrieval/SearchRun.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/MediaInfoLibrary.h"
#include "platform/Desktop.h"
#include "platform/Waiting.h"
#include "retrieval/SubtitleExtraction.h"
#include "service/HttpClient.h"
#include "service/MovieLookups.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"
#include "service/XmlRpc.h"
#include "settings/MessageTable.h"
#include "update/UpdateProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// An answer this short is no real answer (an error page, a cut-off transfer): nothing is
// concluded from it.
constexpr qsizetype ShortestRealAnswer = 101;

} // namespace

SearchRun::SearchRun(Parts road, QObject *parent)
    : QObject(parent)
    , parts(std::move(road)) {}

int SearchRun::onBtnCheckAllClicked() {
    if (running)
        return NothingDone;
    running = true;
    emit runStarted();
    // Movies added while the run goes on wait for the next one.
    const int rows = parts.list.rowCount();
    int outcome = NoConnection;
    if (rows > 0 && !languageChosen()) {
        outcome = NothingDone;
    } else {
        for (int row = 0; row < rows; ++row) {
            outcome = std::max(outcome, searchMovie(row));
            if (Waiting::isQuitting()) {
                running = false;
                return outcome;
            }
        }
    }
    if (parts.TimerCheck.interval() == HandOffInterval)
        reportOutcome(outcome);
    running = false;
    emit runFinished(outcome);
    std::vector<std::function<void()>> actions;
    actions.swap(waitingForIdle);
    for (const auto &action : actions)
        action();
    return outcome;
}

bool SearchRun::languageChosen() {
    if (!parts.subtitleLanguage().isEmpty())
        return true;
    if (!toldToChooseLanguage)
        parts.desktop.showMessage(parts.messages.message(MessageKey::ChooseSubtitleLanguage));
    toldToChooseLanguage = true;
    return false;
}

void SearchRun::onCheckTimer() {
    if (running)
        return;
    parts.TimerCheck.stop();
    onBtnCheckAllClicked();
    parts.TimerCheck.setInterval(PeriodicInterval);
    parts.TimerCheck.start();
}

void SearchRun::whenIdle(std::function<void()> action) {
    if (running)
        waitingForIdle.push_back(std::move(action));
    else
        action();
}

void SearchRun::reportOutcome(int outcome) {
    if (outcome == NoConnection)
        parts.desktop.showBalloon(Desktop::balloonTitle(),
                                  parts.messages.message(MessageKey::ConnectionError),
                                  Desktop::BalloonIcon::Error, Desktop::BalloonMilliseconds);
    else if (outcome == NotFound)
        parts.desktop.showBalloon(Desktop::balloonTitle(),
                                  parts.messages.message(MessageKey::NotFound),
                                  Desktop::BalloonIcon::Information, Desktop::BalloonMilliseconds);
}

int SearchRun::searchMovie(int row) {
    // Rows are neither removed nor reordered during a run, and appended rows do not move
    // entries: the reference stays good across the waits below.
    MovieEntry &movie = parts.list.entry(row);
    if (movie.resolution.isEmpty()) {
        parts.mediaInfo.readMediaInfo(movie, parts.desktop);
        parts.list.entryChanged(row);
    }
    if (!parts.probe.ping())
        return NoConnection;
    if (!QFileInfo::exists(movie.fileName)) {
        parts.list.setState(row, Missing);
        return NothingDone;
    }
    if (movie.state > Searching)
        return NothingDone;
    int result = movie.lastCheck == neverDateTime() ? NotFound : NothingDone;
    movie.lastCheck = QDateTime::currentDateTime();

    if (!parts.session.logIn(QString(), QString()))
        return NothingDone;
    const std::optional<QString> answer =
        postXml(parts.HCService,
                ServiceRequests::searchSubtitles(parts.session.token(), parts.subtitleLanguage(),
                                                 movie.hash, QString::number(movie.size)));
    if (!answer)
        return NothingDone;
    if (!answer->contains(QLatin1String("IDSubMovieFile"))) {
        if (answer->size() < ShortestRealAnswer)
            return NothingDone;
        runLookups(row);
        parts.list.setState(row, Searching);
        return NotFound;
    }

    SearchResultWalker results(*answer);
    while (const std::optional<SearchResult> found = results.next()) {
        // The fields of the last result tried stay, also when its package held nothing.
        movie.imdb = imdbNumberOrEmpty(found->idMovieImdb);
        movie.subId = found->idSubtitle;
        movie.year = found->movieYear;
        movie.user = found->userNickName;
        // Removed with the object, whatever happens to the download.
        const std::unique_ptr<QTemporaryFile> package = newPackageFile();
        const bool downloaded =
            package && downloadPackage(found->zipDownloadLink, package->fileName());
        const bool placed = downloaded && extractSubtitles(package->fileName(), movie.fileName);
        if (!downloaded) {
            parts.list.entryChanged(row);
            return NothingDone;
        }
        parts.list.setState(row, placed ? Downloaded : Searching);
        if (placed)
            break;
    }

    runLookups(row);
    if (movie.state > Searching) {
        parts.list.popupQueue().append(row);
        result = movie.state;
    }
    parts.session.logOut();
    emit movieSearched(row);
    return result;
}

std::unique_ptr<QTemporaryFile> SearchRun::newPackageFile() const {
    // A fresh name, made exclusively (never through a link) in the private folder: nothing that
    // lies there under any name stops the download or is written into.
    if (!QDir::isAbsolutePath(parts.tempFolder)) {
        qWarning("Tessmark: no temporary folder for packages; nothing is downloaded");
        return nullptr;
    }
    auto package =
        std::make_unique<QTemporaryFile>(parts.tempFolder + QStringLiteral("tm-XXXXXX.zip"));
    if (!package->open()) {
        qWarning("Tessmark: cannot make a package file in %s: %s", qPrintable(parts.tempFolder),
                 qPrintable(package->errorString()));
        return nullptr;
    }
    // The download opens the file by its name; this handle only keeps the name reserved.
    package->close();
    return package;
}

bool SearchRun::downloadPackage(const QString &link, const QString &package) {
    // A link that cannot even be started counts as a failed download.
    if (!parts.HCService.startDownload(link, package, PackageLimits::MaxDownload)) {
        parts.HCService.setUrl(parts.serviceUrl);
        return false;
    }
    Waiting::waitUntil([this] { return !parts.HCService.isBusy(); });
    // Quitting ended the wait: stop the transfer so that it never writes into the file again.
    parts.HCService.abort();
    parts.HCService.setUrl(parts.serviceUrl);
    return parts.HCService.statusCode() == 200;
}

void SearchRun::runLookups(int row) {
    MovieEntry &movie = parts.list.entry(row);
    if (movie.imdb.isEmpty())
        parts.lookups.checkMovieHash(movie);
    if (!movie.imdb.isEmpty() && movie.cover.isEmpty())
        parts.lookups.getImdbMovieDetails(movie);
    parts.list.entryChanged(row);
}
