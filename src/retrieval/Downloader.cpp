/*
 * Wires the downloader's parts over shared state: the movie list, clients, session and messages
 * feed the intake, the search run and the schedule. Added movies schedule a search, and both added
 * movies and a finished run save the catalogue. Removals go through the search run's whenIdle.
 */
#include "retrieval/Downloader.h"

#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "service/Endpoints.h"
#include "settings/SubtitleLanguages.h"

#include <QFileInfo>

#include <utility>

// The catalogue file in the data folder, temporaries in the temporary folder, and the service
// address from Endpoints.
Downloader::Places Downloader::defaultPlaces() {
    return {Folders::dataFolder() + QLatin1String(CatalogueFileName), Folders::tempFolder(),
            Endpoints::serviceUrl()};
}

Downloader::Downloader(Desktop &effects, Places where, QObject *parent)
    : QObject(parent)
    , desktop(effects)
    , places(std::move(where))
    , intake(list, desktop, messages,
             [this](Intake::AddedBy who) {
                 // Movies handed over by another start trigger a hand-off search; any other
                 // addition counts as a button press.
                 schedule.runSoon(who == Intake::AddedBy::HandOff ? SearchTrigger::HandOff
                                                                  : SearchTrigger::Button);
             })
    , clients(places.serviceUrl)
    , probe(clients.HC, desktop, Endpoints::defaultSiteAddress())
    , session(clients.HCService, places.serviceUrl, probe, desktop, messages)
    , lookups(clients.HCService, session)
    , search({list, clients.HCService, session, lookups, probe, mediaInfo, desktop, messages,
              places.serviceUrl, places.tempFolder, [this] { return subtitleLanguageCode(); },
              [this] {
                  return placement();
              }})
    , schedule(search, desktop, messages) {
    connect(&intake, &Intake::moviesAdded, this, [this] { saveCatalogue(); });
    connect(&search, &SearchRun::runFinished, this, [this] { saveCatalogue(); });
}

QString Downloader::subtitleLanguageCode() const {
    // A negative language index means none is chosen and gives an empty code.
    return m_subtitleLanguage < 0 ? QString()
                                  : SubtitleLanguages::threeLetterCode(m_subtitleLanguage);
}

Placement Downloader::placement() const {
    Placement placement;
    placement.nameForPlayer = m_extras.nameForPlayer;
    if (m_extras.nameWithLanguage)
        placement.languageCode = SubtitleLanguages::twoLetterCode(m_subtitleLanguage).toLower();
    placement.convertToUtf8 = m_extras.convertToUtf8;
    // Beside movies.dat, in the program's data folder.
    placement.recordFile =
        QFileInfo(places.catalogueFile).absolutePath() + QStringLiteral("/placed-subtitles");
    return placement;
}

void Downloader::setExtras(const ExtraOptions &extras) {
    // Equal options emit nothing, so extrasChanged() means a real change.
    if (extras == m_extras)
        return;
    m_extras = extras;
    emit extrasChanged();
}

void Downloader::loadCatalogue() {
    const QString problem = readCatalogueFile(list, places.catalogueFile);
    // A catalogue read with a problem is reported, and the next save is asked to keep a copy of
    // the previous file.
    if (!problem.isEmpty()) {
        desktop.showMessage(problem);
        m_previousCatalogue = PreviousCatalogue::KeepCopy;
    }
    // Set even after a problem, so later saves go ahead.
    m_loaded = true;
}

bool Downloader::saveCatalogue() {
    // Before loadCatalogue has run, saving writes nothing and reports success, so a list not yet
    // read never overwrites the file.
    if (!m_loaded)
        return true;
    const QString unwritable = writeCatalogueFile(list, places.catalogueFile, m_previousCatalogue);
    if (unwritable.isEmpty()) {
        // The copy, if one was due, is made: later saves replace a file read in full.
        m_previousCatalogue = PreviousCatalogue::Replace;
        m_lastSaveFailed = false;
        return true;
    }
    // std::exchange returns the old flag, so only the first of a row of failed saves shows a
    // message; a successful save resets it.
    if (!std::exchange(m_lastSaveFailed, true))
        desktop.showMessage(QStringLiteral("Unable to write to %1").arg(unwritable));
    return false;
}

void Downloader::removeDownloaded() {
    // The removal runs through search.whenIdle, not at once, with the temporary folder passed
    // along.
    search.whenIdle([this] { list.removeDownloaded(places.tempFolder); });
}

void Downloader::removeSelected() {
    search.whenIdle([this] { list.removeSelected(places.tempFolder); });
}
