#include "ui/CoverPicture.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/OneFile.h"
#include "service/ServiceClients.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QSaveFile>

namespace CoverPicture {
namespace {

Cover failed(QString error) {
    return {Cover::Failed, {}, std::move(error)};
}

Cover load(const QString &file) {
    // The cache name always ends in ".jpg"; what it holds is whatever the address served.
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return failed(file + QStringLiteral(": ") + reader.errorString());
    return {Cover::Picture, QPixmap::fromImage(image), {}};
}

} // namespace

Cover GetCover(const TOneFile &entry, const QString &tempFolder) {
    const QString address = entry.Cover;
    if (address.isEmpty())
        return {};
    const QString cacheFile = coverCachePath(tempFolder, entry);
    if (QFile::exists(cacheFile))
        return load(cacheFile);

    const auto client = makeCoverClient();
    const HttpClient::Reply reply = client->get(address);
    if (!reply.ok)
        return failed(reply.error);
    QSaveFile out(cacheFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(reply.body) != reply.body.size() ||
        !out.commit())
        return failed(cacheFile + QStringLiteral(": ") + out.errorString());
    return load(cacheFile);
}

void showCover(QLabel &target, const Cover &cover) {
    switch (cover.kind) {
    case Cover::None:
        target.hide();
        break;
    case Cover::Picture:
        target.setPixmap(cover.picture);
        target.show();
        break;
    case Cover::Failed:
        break;
    }
}

} // namespace CoverPicture
