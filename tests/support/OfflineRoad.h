#pragma once

#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "support/RecordingDesktop.h"
#include "ui/InterfaceLanguage.h"

#include <QTemporaryDir>

// The road the windows stand on, over a fresh folder: catalogue, settings and interface language
// live there, and the service address leads nowhere. The language files come from
// languageFolder, else from the fresh folder.
struct OfflineRoad {
    explicit OfflineRoad(const QString &languageFolder = QString())
        : language(languageFolder.isEmpty() ? folder.path() + QLatin1Char('/') : languageFolder,
                   road.messages, settings) {}

    QTemporaryDir folder;
    RecordingDesktop desktop;
    Downloader road{desktop, Downloader::Places{folder.filePath(QStringLiteral("movies.dat")),
                                                folder.path() + QLatin1Char('/'),
                                                QStringLiteral("127.0.0.1:9/xml-rpc")}};
    SettingsStore settings{folder.filePath(QStringLiteral("Tessmark.conf"))};
    InterfaceLanguage language;
};
