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

int SearchRun::btnCheckAllClick() {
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
            outcome = std::max(outcome, CheckSub(row));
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
        parts.desktop.showMessage(parts.messages.Message(MessageKey::ChooseSubtitleLanguage));
    toldToChooseLanguage = true;
    return false;
}

void SearchRun::TimerCheckTimer() {
    if (running)
        return;
    parts.TimerCheck.stop();
    btnCheckAllClick();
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
                                  parts.messages.Message(MessageKey::ConnectionError),
                                  Desktop::BalloonIcon::Error, Desktop::BalloonMilliseconds);
    else if (outcome == NotFound)
        parts.desktop.showBalloon(Desktop::balloonTitle(),
                                  parts.messages.Message(MessageKey::NotFound),
                                  Desktop::BalloonIcon::Information, Desktop::BalloonMilliseconds);
}

int SearchRun::CheckSub(int row) {
    // Rows are neither removed nor reordered during a run, and appended rows do not move
    // entries: the reference stays good across the waits below.
    TOneFile &movie = parts.list.GetData(row);
    if (movie.Resolution.isEmpty()) {
        parts.mediaInfo.ReadMediaInfo(movie, parts.desktop);
        parts.list.entryChanged(row);
    }
    if (!parts.probe.Ping())
        return NoConnection;
    if (!QFileInfo::exists(movie.FileName)) {
        parts.list.setState(row, Missing);
        return NothingDone;
    }
    if (movie.State > Searching)
        return NothingDone;
    int result = movie.LastCheck == neverDateTime() ? NotFound : NothingDone;
    movie.LastCheck = QDateTime::currentDateTime();

    if (!parts.session.LogIn(QString(), QString()))
        return NothingDone;
    const std::optional<QString> answer =
        PostXml(parts.HCService,
                ServiceRequests::SearchSubtitles(parts.session.token(), parts.subtitleLanguage(),
                                                 movie.Hash, QString::number(movie.Size)));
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
        movie.Imdb = imdbNumberOrEmpty(found->IDMovieImdb);
        movie.SubId = found->IDSubtitle;
        movie.Year = found->MovieYear;
        movie.User = found->UserNickName;
        // Removed with the object, whatever happens to the download.
        const std::unique_ptr<QTemporaryFile> package = newPackageFile();
        const bool downloaded =
            package && downloadPackage(found->ZipDownloadLink, package->fileName());
        const bool placed = downloaded && ExtractSubtitles(package->fileName(), movie.FileName);
        if (!downloaded) {
            parts.list.entryChanged(row);
            return NothingDone;
        }
        parts.list.setState(row, placed ? Downloaded : Searching);
        if (placed)
            break;
    }

    runLookups(row);
    if (movie.State > Searching) {
        parts.list.popupQueue().append(row);
        result = movie.State;
    }
    parts.session.LogOut();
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
    TOneFile &movie = parts.list.GetData(row);
    if (movie.Imdb.isEmpty())
        parts.lookups.CheckMovieHash(movie);
    if (!movie.Imdb.isEmpty() && movie.Cover.isEmpty())
        parts.lookups.GetIMDBMovieDetails(movie);
    parts.list.entryChanged(row);
}
