// The torrent client's hand-off file (at2.tmp beside a path holding "at.torrent"), taken in the
// way intake takes it: split into items, the movie added with the identity the items give.
#include "FuzzSupport.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/Intake.h"
#include "catalogue/TorrentHandOff.h"
#include "settings/MessageTable.h"
#include "support/RecordingDesktop.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString folder = scratchFolder() + QStringLiteral("/torrent/");
    QDir().mkpath(folder);
    writeScratchFile(folder + QLatin1String(TorrentHandOff::FileName), fuzzInput(data, size));

    CatalogueModel list;
    RecordingDesktop desktop;
    const MessageTable messages;
    Intake intake(list, desktop, messages, [](Intake::AddedBy) {});
    intake.addPath(folder + QStringLiteral("movie.at.torrent"));

    // The hand-off names one movie, by its file name alone.
    if (list.rowCount() > 1)
        propertyFailed("one hand-off added several movies");
    if (list.rowCount() == 1 && list.entry(0).fileName.contains(QLatin1Char('/')))
        propertyFailed("a handed-off movie kept a folder");
    return 0;
}
