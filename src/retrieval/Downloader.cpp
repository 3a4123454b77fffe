#include "retrieval/Downloader.h"

#include "catalogue/CatalogueFile.h"
#include "platform/Folders.h"
#include "service/Endpoints.h"
#include "settings/SubtitleLanguages.h"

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
    connect(&TimerCheck, &QTimer::timeout, &search, &SearchRun::TimerCheckTimer);
    TimerCheck.start();
}

void Downloader::loadCatalogue() {
    LoadCatalogue(list, places.catalogueFile, desktop);
}

bool Downloader::saveCatalogue() {
    return SaveCatalogue(list, places.catalogueFile, desktop);
}

void Downloader::removeDownloaded() {
    search.whenIdle([this] { list.removeDownloaded(places.tempFolder); });
}

void Downloader::removeSelected() {
    search.whenIdle([this] { list.removeSelected(places.tempFolder); });
}
