#pragma once

#include "catalogue/CatalogueModel.h"
#include "catalogue/MovieEntry.h"

#include <QString>

// Two catalogues of the same number of movies that differ in every entry, so that a file mixing
// them, or one cut short, reads as neither. The movie files do not exist, so the entries are
// Missing as stored and as loaded.
inline void fillGeneration(CatalogueModel &list, int generation, int movies) {
    const QDateTime start(QDate(2025, 6, 1 + generation), QTime(8, 30, 0));
    for (int i = 0; i < movies; ++i) {
        MovieEntry entry;
        entry.fileName = QStringLiteral("/nowhere/shelf %1/reel.mkv").arg(i);
        entry.size = 880'000'000 + i * 7 + generation;
        entry.state = MovieState::Missing;
        entry.added = start.addSecs(i * 61);
        entry.lastCheck = start.addSecs(i * 61 + 3600);
        entry.hash = QStringLiteral("%1").arg(0x5EED0000ULL + static_cast<quint64>(i), 16, 16,
                                              QLatin1Char('0'));
        entry.title = QStringLiteral("Generation %1, reel %2").arg(generation).arg(i);
        entry.genres = QStringLiteral("Documentary");
        list.append(entry, QStringLiteral("%1 MB").arg(839 + generation), QStringLiteral("-1"));
    }
}
