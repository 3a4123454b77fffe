#include "ui/CoverPicture.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/MovieEntry.h"
#include "service/ServiceClients.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace CoverPicture {
namespace {

Cover failed(QString error) {
    return {Cover::Failed, {}, std::move(error)};
}

// `what` names the source in the error: the cache file, or the address of a cover kept nowhere.
Cover load(QIODevice &source, const QString &what) {
    // The cache name always ends in ".jpg"; what it holds is whatever the address served.
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return failed(what + QStringLiteral(": ") + reader.errorString());
    return {Cover::Picture, QPixmap::fromImage(image), {}};
}

Cover load(const QString &file) {
    QFile source(file);
    return load(source, file);
}

// The bytes go to a new file of their own, made exclusively, which then takes the cache name by
// a rename: a link of that name is replaced, never written through.
bool save(const QString &cacheFile, const QByteArray &bytes, QString &error) {
    QTemporaryFile out(cacheFile + QStringLiteral(".XXXXXX"));
    if (out.open() && out.write(bytes) == bytes.size() && out.flush() &&
        ::rename(QFile::encodeName(out.fileName()).constData(),
                 QFile::encodeName(cacheFile).constData()) == 0) {
        out.setAutoRemove(false);
        return true;
    }
    error = out.error() != QFileDevice::NoError ? out.errorString()
                                                : QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

Cover fetchCover(ServiceClients &clients, const MovieEntry &entry, const QString &tempFolder,
                 CacheUse cache) {
    const QString address = entry.cover;
    if (address.isEmpty())
        return {};
    // An entry without an IMDb number has no cache file: its cover is fetched and shown only.
    const QString cacheFile = coverCachePath(tempFolder, entry);
    if (cache == CacheUse::Reuse && !cacheFile.isEmpty() && QFile::exists(cacheFile))
        return load(cacheFile);

    const auto client = clients.makeCoverClient();
    const HttpClient::Reply reply = client->get(address);
    if (!reply.ok)
        return failed(reply.error);
    if (cacheFile.isEmpty()) {
        QBuffer body;
        body.setData(reply.body);
        return load(body, address);
    }
    if (QString error; !save(cacheFile, reply.body, error))
        return failed(cacheFile + QStringLiteral(": ") + error);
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
