#pragma once

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/Intake.h"
#include "catalogue/MediaInfoLibrary.h"
#include "retrieval/SearchRun.h"
#include "retrieval/SearchSchedule.h"
#include "service/MovieLookups.h"
#include "service/ServiceClients.h"
#include "service/Session.h"
#include "settings/MessageTable.h"
#include "settings/Settings.h"
#include "update/UpdateProbe.h"

#include <QObject>

class Desktop;

// The main road assembled: the catalogue and its file, intake, the service clients, the
// connectivity probe, the session and lookups, the search run and its schedule. The program's
// window and the command line drive the same pieces through it.
class Downloader final : public QObject {
    Q_OBJECT
public:
    struct Places {
        QString catalogueFile; // movies.dat
        QString tempFolder;    // private, with its trailing "/"; empty when there is none
        QString serviceUrl;
    };
    // The places of a normal run: the data folder, the temporary folder, the endpoints.
    static Places defaultPlaces();

    Downloader(Desktop &desktop, Places places, QObject *parent = nullptr);

    // Loads movies.dat once, at start, before anything saves it.
    void loadCatalogue();
    // Saves the whole catalogue; it also happens after every intake batch and every search run,
    // so that an end without a close loses little. A failed save is reported once, until a save
    // succeeds again. A catalogue that was not loaded in full keeps a copy of the file it
    // replaces. Does nothing before loadCatalogue, which would save an empty catalogue.
    bool saveCatalogue();

    // The subtitle language, as a position in the language table; -1 for none.
    void setSubtitleLanguage(int position) { m_subtitleLanguage = position; }
    int subtitleLanguagePosition() const { return m_subtitleLanguage; }
    // Its three-letter service code; empty for none.
    QString subtitleLanguageCode() const;
    // The options beyond the classic behaviour, as the settings dialog loaded or last stored
    // them; the pieces that act on one read it here, and the naming and encoding of placed
    // subtitles follow them from the next package on.
    void setExtras(const ExtraOptions &extras);
    const ExtraOptions &extras() const { return m_extras; }

    // The removal commands; while a search run is in progress they wait for its end, since the
    // run and the popup queue address movies by row.
    void removeDownloaded();
    void removeSelected();

    Desktop &desktop;
    const Places places;
    MessageTable messages;
    CatalogueModel list;
    Intake intake;
    ServiceClients clients;
    UpdateProbe probe;
    Session session;
    MovieLookups lookups;
    MediaInfoLibrary mediaInfo;
    SearchRun search;
    SearchSchedule schedule;

signals:
    // setExtras brought other values than before.
    void extrasChanged();

private:
    Placement placement() const;

    int m_subtitleLanguage = -1;
    ExtraOptions m_extras;
    bool m_loaded = false;
    PreviousCatalogue m_previousCatalogue = PreviousCatalogue::Replace;
    bool m_lastSaveFailed = false;
};
