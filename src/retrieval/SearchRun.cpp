#include "retrieval/SearchRun.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/MediaInfoLibrary.h"
#include "platform/Desktop.h"
#include "platform/Waiting.h"
#include "retrieval/RetrievalLog.h"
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
#include <QScopeGuard>
#include <QTemporaryFile>

namespace {

// An answer this short is no real answer (an error page, a cut-off transfer): nothing is
// concluded from it.
constexpr qsizetype ShortestRealAnswer = 101;

} // namespace

SearchRun::SearchRun(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts)) {}

RunOutcome SearchRun::run() {
    if (m_running)
        return RunOutcome::NothingDone;
    const RunOutcome outcome = searchAll();
    if (Waiting::isQuitting())
        return outcome;
    emit runFinished(outcome);
    std::vector<std::function<void()>> actions;
    actions.swap(m_waitingForIdle);
    for (const auto &action : actions)
        action();
    return outcome;
}

RunOutcome SearchRun::searchAll() {
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    emit runStarted();
    // Movies added while the run goes on wait for the next one.
    const int rows = m_parts.list.rowCount();
    if (rows > 0 && !languageChosen())
        return RunOutcome::NothingDone;
    RunOutcome outcome = RunOutcome::NoConnection;
    for (int row = 0; row < rows && !Waiting::isQuitting(); ++row)
        outcome = std::max(outcome, searchMovie(row));
    return outcome;
}

bool SearchRun::languageChosen() {
    if (!m_parts.subtitleLanguage().isEmpty())
        return true;
    if (!m_toldToChooseLanguage)
        m_parts.desktop.showMessage(m_parts.messages.message(MessageKey::ChooseSubtitleLanguage));
    m_toldToChooseLanguage = true;
    return false;
}

void SearchRun::whenIdle(std::function<void()> action) {
    if (m_running)
        m_waitingForIdle.push_back(std::move(action));
    else
        action();
}

RunOutcome SearchRun::searchMovie(int row) {
    // Rows are neither removed nor reordered during a run, and appended rows do not move
    // entries: the reference stays good across the waits below.
    MovieEntry &movie = m_parts.list.entry(row);
    if (movie.resolution.isEmpty()) {
        m_parts.mediaInfo.readMediaInfo(movie, m_parts.desktop);
        m_parts.list.entryChanged(row);
    }
    if (!m_parts.probe.ping())
        return RunOutcome::NoConnection;
    if (!QFileInfo::exists(movie.fileName)) {
        m_parts.list.setState(row, MovieState::Missing);
        return RunOutcome::NothingDone;
    }
    if (movie.state > MovieState::Searching)
        return RunOutcome::NothingDone;
    RunOutcome result =
        movie.lastCheck == neverDateTime() ? RunOutcome::NotFound : RunOutcome::NothingDone;
    movie.lastCheck = QDateTime::currentDateTime();

    if (!m_parts.session.logIn(QString(), QString()))
        return RunOutcome::NothingDone;
    const std::optional<QString> answer = postXml(
        m_parts.http,
        ServiceRequests::searchSubtitles(m_parts.session.token(), m_parts.subtitleLanguage(),
                                         movie.hash, QString::number(movie.size)));
    if (!answer)
        return RunOutcome::NothingDone;
    if (!answer->contains(QLatin1String("IDSubMovieFile"))) {
        if (answer->size() < ShortestRealAnswer)
            return RunOutcome::NothingDone;
        runLookups(row);
        m_parts.list.setState(row, MovieState::Searching);
        return RunOutcome::NotFound;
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
        const bool placed = downloaded && extractSubtitles(package->fileName(), movie.fileName,
                                                           m_parts.placement());
        if (!downloaded) {
            m_parts.list.entryChanged(row);
            return RunOutcome::NothingDone;
        }
        m_parts.list.setState(row, placed ? MovieState::Downloaded : MovieState::Searching);
        if (placed)
            break;
    }

    runLookups(row);
    if (movie.state > MovieState::Searching) {
        m_parts.list.popupQueue().append(row);
        result = RunOutcome::Placed;
    }
    m_parts.session.logOut();
    emit movieSearched(row);
    return result;
}

std::unique_ptr<QTemporaryFile> SearchRun::newPackageFile() const {
    // A fresh name, made exclusively (never through a link) in the private folder: nothing that
    // lies there under any name stops the download or is written into.
    if (!QDir::isAbsolutePath(m_parts.tempFolder)) {
        qCWarning(lcRetrieval, "no temporary folder for packages; nothing is downloaded");
        return nullptr;
    }
    auto package =
        std::make_unique<QTemporaryFile>(m_parts.tempFolder + QStringLiteral("tm-XXXXXX.zip"));
    if (!package->open()) {
        qCWarning(lcRetrieval, "cannot make a package file in %s: %s",
                  qPrintable(m_parts.tempFolder), qPrintable(package->errorString()));
        return nullptr;
    }
    // The download opens the file by its name; this handle only keeps the name reserved.
    package->close();
    return package;
}

bool SearchRun::downloadPackage(const QString &link, const QString &package) {
    // A link that cannot even be started counts as a failed download.
    if (!m_parts.http.startDownload(link, package, PackageLimits::MaxDownload)) {
        qCWarning(lcRetrieval) << "package download could not start:" << link;
        m_parts.http.setUrl(m_parts.serviceUrl);
        return false;
    }
    Waiting::waitUntil([this] { return !m_parts.http.isBusy(); });
    // Quitting ended the wait: stop the transfer so that it never writes into the file again.
    m_parts.http.abort();
    m_parts.http.setUrl(m_parts.serviceUrl);
    if (m_parts.http.statusCode() == 200)
        return true;
    qCWarning(lcRetrieval) << "package download failed, status" << m_parts.http.statusCode();
    return false;
}

void SearchRun::runLookups(int row) {
    MovieEntry &movie = m_parts.list.entry(row);
    if (movie.imdb.isEmpty())
        m_parts.lookups.checkMovieHash(movie);
    if (!movie.imdb.isEmpty() && movie.cover.isEmpty())
        m_parts.lookups.getImdbMovieDetails(movie);
    m_parts.list.entryChanged(row);
}
