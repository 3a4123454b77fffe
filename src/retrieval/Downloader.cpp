#include "retrieval/Downloader.h"

#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "service/Endpoints.h"
#include "settings/SubtitleLanguages.h"

#include <utility>

Downloader::Places Downloader::defaultPlaces() {
    return {Folders::dataFolder() + QLatin1String(CatalogueFileName), Folders::tempFolder(),
            Endpoints::serviceUrl()};
}

Downloader::Downloader(Desktop &effects, Places where, QObject *parent)
    : QObject(parent)
    , desktop(effects)
    , places(std::move(where))
    , intake(list, desktop, messages, TimerCheck)
    , clients(places.serviceUrl)
    , probe(clients.HC, desktop, Endpoints::defaultSiteAddress())
    , session(clients.HCService, places.serviceUrl, probe, desktop, messages)
    , lookups(clients.HCService, session)
    , search({list, clients.HCService, session, lookups, probe, mediaInfo, desktop, messages,
              TimerCheck, places.serviceUrl, places.tempFolder, [this] {
                  return subtitleLanguage < 0
                             ? QString()
                             : SubtitleLanguages::threeLetterCode(subtitleLanguage);
              }}) {
    TimerCheck.setInterval(SearchRun::StartInterval);
    connect(&TimerCheck, &QTimer::timeout, &search, &SearchRun::onCheckTimer);
    connect(&intake, &Intake::moviesAdded, this, [this] { saveCatalogue(); });
    connect(&search, &SearchRun::runFinished, this, [this] { saveCatalogue(); });
    TimerCheck.start();
}

void Downloader::loadCatalogue() {
    if (!readCatalogueFile(list, places.catalogueFile, desktop))
        previousCatalogue = PreviousCatalogue::KeepCopy;
    loaded = true;
}

bool Downloader::saveCatalogue() {
    if (!loaded)
        return true;
    const QString unwritable = writeCatalogueFile(list, places.catalogueFile, previousCatalogue);
    if (unwritable.isEmpty()) {
        // The copy, if one was due, is made: later saves replace a file read in full.
        previousCatalogue = PreviousCatalogue::Replace;
        lastSaveFailed = false;
        return true;
    }
    if (!std::exchange(lastSaveFailed, true))
        desktop.showMessage(QStringLiteral("Unable to write to %1").arg(unwritable));
    return false;
}

void Downloader::removeDownloaded() {
    search.whenIdle([this] { list.removeDownloaded(places.tempFolder); });
}

void Downloader::removeSelected() {
    search.whenIdle([this] { list.removeSelected(places.tempFolder); });
}
