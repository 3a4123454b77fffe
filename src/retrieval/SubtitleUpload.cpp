#include "retrieval/SubtitleUpload.h"

#include "catalogue/MovieIdentification.h"
#include "platform/Desktop.h"
#include "platform/RegularFile.h"
#include "retrieval/Downloader.h"
#include "retrieval/RetrievalLog.h"
#include "service/ServiceRequests.h"
#include "service/XmlRpc.h"

#include <QFileInfo>
#include <QStringList>
#include <zlib.h>

namespace SubtitleUpload {
namespace {

constexpr int CompressionLevel = 9;
constexpr qsizetype Base64LineLength = 76;

// The path with the file name's extension (from its last dot) replaced by extension, which
// holds its dot or is empty; a name without a dot gets it appended.
QString withExtension(const QString &path, const QString &extension) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= path.lastIndexOf(QLatin1Char('/')))
        return path + extension;
    return path.left(dot) + extension;
}

QString fileExtension(const QString &path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// The movie's path and, when its folder's name ends in from and the folder of the same name
// with to in its place exists, the movie's file name in that folder.
QStringList basePaths(const QString &moviePath, QChar from, QChar to) {
    QStringList bases{moviePath};
    const qsizetype slash = moviePath.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && moviePath[slash - 1] == from) {
        QString sibling = moviePath.left(slash);
        sibling[slash - 1] = to;
        if (QFileInfo(sibling).isDir())
            bases.append(sibling + moviePath.mid(slash));
    }
    return bases;
}

// The other part's candidates of a base path, from its last character to its first.
template <typename Replacement> QStringList candidates(const QString &base, Replacement replace) {
    QStringList found;
    for (qsizetype at = base.size() - 1; at >= 0; --at) {
        const QChar other = replace(base[at]);
        if (other.isNull())
            continue;
        QString candidate = base;
        candidate[at] = other;
        found.append(candidate);
    }
    return found;
}

QChar secondOf(QChar c) {
    if (c == QLatin1Char('1'))
        return QLatin1Char('2');
    if (c == QLatin1Char('a') || c == QLatin1Char('A'))
        return QLatin1Char('b');
    return {};
}

QChar firstOf(QChar c) {
    if (c == QLatin1Char('2'))
        return QLatin1Char('1');
    if (c == QLatin1Char('b') || c == QLatin1Char('B'))
        return QLatin1Char('a');
    return {};
}

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

using ServiceRequests::UploadPart;

UploadPart partOf(const QString &subtitlePath, const QByteArray &subtitle, const QString &movieHash,
                  qint64 movieSize, const QString &moviePath) {
    return {
        subtitleHash(subtitle),     QFileInfo(subtitlePath).fileName(), movieHash,
        QString::number(movieSize), QFileInfo(moviePath).fileName(),    encodeContent(subtitle)};
}

// One upload: each step either goes on or ends it, saying why.
class Dialogue {
public:
    Dialogue(Downloader &road, int row, const std::function<bool()> &askImdb)
        : m_road(road)
        , m_row(row)
        , m_askImdb(askImdb) {}

    void run(const QString &subtitlePath);

private:
    std::optional<QString> post(const QString &request);
    void say(const QString &text) { m_road.desktop.showMessage(text); }
    void sayMessage(int key) { say(m_road.messages.message(key)); }
    std::optional<QString> imdbNumber(const QString &tryAnswer);
    bool resumeSession(const QString &uploadToken);
    bool hasLanguage(const QString &encoded);
    std::optional<std::optional<UploadPart>> secondPart(const QString &subtitlePath);

    Downloader &m_road;
    const int m_row;
    const std::function<bool()> &m_askImdb;
};

// The answer, or nullopt after message 11.
std::optional<QString> Dialogue::post(const QString &request) {
    std::optional<QString> answer = postXml(m_road.clients.HCUpload, request);
    if (!answer)
        sayMessage(MessageKey::ConnectionError);
    return answer;
}

void Dialogue::run(const QString &subtitlePath) {
    QString error;
    const std::optional<QByteArray> subtitle = readSubtitleFile(subtitlePath, error);
    if (!subtitle) {
        say(error);
        return;
    }
    Session &session = m_road.session;
    if (!session.logIn(session.account().user, session.account().password))
        return;
    const MovieEntry entry = m_road.list.entry(m_row);
    const UploadPart first =
        partOf(subtitlePath, *subtitle, entry.hash, entry.size, entry.fileName);
    const std::optional<QString> tried =
        post(ServiceRequests::tryUploadSubtitles(session.token(), first));
    if (!tried)
        return;
    if (readXmlValue(*tried, QStringLiteral("alreadyindb"), 1) == QLatin1String("1")) {
        sayMessage(MessageKey::SubtitlesExist);
        session.logOut();
        return;
    }
    const std::optional<QString> imdb = imdbNumber(*tried);
    if (!imdb || !hasLanguage(first.subcontent))
        return;
    const auto second = secondPart(subtitlePath);
    if (!second)
        return;
    if (isSecondPart(entry.fileName)) {
        sayMessage(MessageKey::SendFirstCd);
        return;
    }
    const ServiceRequests::UploadInfo info{*imdb, m_road.subtitleLanguageCode()};
    const std::optional<QString> sent =
        post(ServiceRequests::uploadSubtitles(session.token(), first, *second, info));
    if (!sent)
        return;
    const QString status = readXmlValue(*sent, QStringLiteral("status"), 1);
    qCInfo(lcRetrieval) << "Upload of" << subtitlePath << "answered" << status;
    if (status != QLatin1String("200 OK")) {
        say(QStringLiteral("Vintrella: ") + status);
        return;
    }
    sayMessage(MessageKey::SubtitlesSent);
    session.logOut();
}

// The first of: the entry's number, the one the service named for the upload, the one it knows
// for the movie's hash, and the one confirmed in the IMDb dialog. Only the last changes the entry.
std::optional<QString> Dialogue::imdbNumber(const QString &tryAnswer) {
    const MovieEntry &entry = m_road.list.entry(m_row);
    if (!entry.imdb.isEmpty())
        return entry.imdb;
    if (QString named =
            imdbNumberOrEmpty(readXmlValue(tryAnswer, QStringLiteral("IDMovieImdb"), 1));
        !named.isEmpty())
        return named;
    const std::optional<QString> checked =
        post(ServiceRequests::checkMovieHash(m_road.session.token(), entry.hash));
    if (!checked)
        return std::nullopt;
    if (QString known = imdbNumberOrEmpty(readXmlValue(*checked, QStringLiteral("MovieImdbID"), 1));
        !known.isEmpty())
        return known;
    const QString uploadToken = m_road.session.token();
    if (!m_askImdb() || !resumeSession(uploadToken))
        return std::nullopt;
    // Still empty when the person declined to store the number.
    return m_road.list.entry(m_row).imdb;
}

// The dialog's check logs in anonymously, in place of the upload's session; the upload goes on
// in a session of the account again, so that it is the person's and not nobody's.
bool Dialogue::resumeSession(const QString &uploadToken) {
    Session &session = m_road.session;
    if (session.token() == uploadToken)
        return true;
    session.logOut();
    return session.logIn(session.account().user, session.account().password);
}

// True when the service reads the subtitle in the chosen language.
bool Dialogue::hasLanguage(const QString &encoded) {
    const std::optional<QString> answer =
        post(ServiceRequests::detectLanguage(m_road.session.token(), encoded));
    if (!answer)
        return false;
    if (readXmlValue(*answer, QStringLiteral("data"), 2) != m_road.subtitleLanguageCode()) {
        sayMessage(MessageKey::DetectLanguageError);
        m_road.session.logOut();
        return false;
    }
    return true;
}

// The second part's record, an empty one for a movie of one part, or nullopt after saying why
// the upload ends.
std::optional<std::optional<UploadPart>> Dialogue::secondPart(const QString &subtitlePath) {
    const SecondPart second = findSecondPart(m_road.list.entry(m_row).fileName, subtitlePath);
    if (second.kind == SecondPart::None)
        return std::optional<UploadPart>();
    if (second.kind == SecondPart::SubtitleMissing) {
        say(QStringLiteral("Vintrella: 2CD Subtitle Name Error"));
        return std::nullopt;
    }
    QString error;
    const std::optional<QByteArray> subtitle = readSubtitleFile(second.subtitle, error);
    if (!subtitle) {
        say(error);
        return std::nullopt;
    }
    IntakeValues identity;
    const QString hash = computeMovieHash(second.movie, false, identity);
    return partOf(second.subtitle, *subtitle, hash, fileSizeOf(second.movie), second.movie);
}

} // namespace

void upload(Downloader &road, int row, const QString &subtitlePath,
            const std::function<bool()> &askImdb) {
    Dialogue(road, row, askImdb).run(subtitlePath);
}

std::optional<QByteArray> readSubtitleFile(const QString &path, QString &error) {
    QFile file;
    if (!openRegularFile(file, path)) {
        error = QStringLiteral("The subtitle file %1 cannot be read.").arg(path);
        return std::nullopt;
    }
    if (file.size() > MaxSubtitleBytes) {
        error = QStringLiteral("The subtitle file %1 is larger than %2 MiB and is not sent.")
                    .arg(path)
                    .arg(MaxSubtitleBytes >> 20);
        return std::nullopt;
    }
    // One byte more than allowed tells a file that grew since its size was read.
    QByteArray bytes = file.read(MaxSubtitleBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxSubtitleBytes) {
        error = QStringLiteral("The subtitle file %1 cannot be read.").arg(path);
        return std::nullopt;
    }
    return bytes;
}

QString encodeContent(const QByteArray &bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray packed(static_cast<qsizetype>(length), Qt::Uninitialized);
    // compress2 writes the zlib format with a 15-bit window and memory level 8.
    const int result = compress2(reinterpret_cast<Bytef *>(packed.data()), &length,
                                 reinterpret_cast<const Bytef *>(bytes.constData()),
                                 static_cast<uLong>(bytes.size()), CompressionLevel);
    Q_ASSERT(result == Z_OK); // the buffer holds compressBound bytes
    packed.truncate(static_cast<qsizetype>(length));
    const QByteArray base64 = packed.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / Base64LineLength * 2);
    for (qsizetype at = 0; at < base64.size(); at += Base64LineLength) {
        if (at > 0)
            lines.append("\r\n");
        lines.append(base64.mid(at, Base64LineLength));
    }
    return QString::fromLatin1(lines);
}

QString subtitleHash(const QByteArray &bytes) {
    return md5Hex(bytes).toUpper();
}

SecondPart findSecondPart(const QString &moviePath, const QString &subtitlePath) {
    const QString extension = fileExtension(subtitlePath);
    for (const QString &base : basePaths(moviePath, QLatin1Char('1'), QLatin1Char('2')))
        for (const QString &movie : candidates(base, secondOf)) {
            if (!isFile(movie))
                continue;
            const QString subtitle = withExtension(movie, extension);
            if (!isFile(subtitle))
                return {SecondPart::SubtitleMissing, movie, subtitle};
            return {SecondPart::Found, movie, subtitle};
        }
    return {};
}

bool isSecondPart(const QString &moviePath) {
    for (const QString &base : basePaths(moviePath, QLatin1Char('2'), QLatin1Char('1')))
        for (const QString &movie : candidates(base, firstOf))
            if (isFile(movie))
                return true;
    return false;
}

} // namespace SubtitleUpload
