#include "catalogue/Intake.h"

#include "catalogue/CatalogueLog.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/TorrentHandOff.h"
#include "platform/Desktop.h"
#include "platform/LegacyText.h"
#include "platform/RegularFile.h"
#include "platform/Waiting.h"
#include "settings/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <utility>

namespace {

// The torrent hand-off file holds four short items; a longer file is read only this far.
constexpr qint64 TorrentHandOffFileLimit = 64 * 1024;

QString fileNamePart(const QString &path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The hand-off file may have been written by Windows tools: both separators end a folder.
QString fileNamePartOfForeignPath(const QString &path) {
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

QString folderPart(const QString &path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The path with its extension (from the last dot of the file-name part) replaced.
QString withExtension(const QString &path, const QString &extension) {
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? path : path.left(path.size() - name.size() + dot);
    return stem + QLatin1Char('.') + extension;
}

QString lowerExtension(const QString &path) {
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

} // namespace

Intake::Intake(CatalogueModel &list, Desktop &desktop, const MessageTable &messages,
               SearchRequest requestSearch, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_desktop(desktop)
    , m_messages(messages)
    , m_requestSearch(std::move(requestSearch)) {
    m_newFilesTimer.setInterval(HandOffPollInterval);
    connect(&m_newFilesTimer, &QTimer::timeout, this, &Intake::onNewFilesTimer);
    m_newFilesTimer.start();
}

const QStringList &Intake::movieExtensions() {
    static const QStringList extensions =
        QStringLiteral("rm;avi;mpg;mp4;asf;mpa;mpeg;mpe;mov;m2p;m2v;wmv;mkv;divx;ogm;vob;qt;asx;"
                       "flv;m2ts;3gp;ifo;flh;tp;ts;k3g;m4b;cdk;amv;avs;3g2;mts;7z;m4v")
            .split(QLatin1Char(';'));
    return extensions;
}

Intake::Batch::Batch(Intake &owner)
    : m_intake(owner) {
    ++m_intake.m_batchDepth;
}

Intake::Batch::~Batch() {
    if (--m_intake.m_batchDepth == 0 && std::exchange(m_intake.m_addedInBatch, false))
        emit m_intake.moviesAdded();
}

int Intake::addFile(const QString &path, bool prepared) {
    if (m_adding)
        return -1;
    const Batch batch(*this);
    m_adding = true;
    const auto done = qScopeGuard([this] { m_adding = false; });

    if (refusedForLineBreak(path))
        return -1;
    // The duplicate test comes first, so a listed movie is never read again.
    if (m_list.rowOfFileName(path) >= 0) {
        m_desktop.showMessage(m_messages.message(MessageKey::File) + QLatin1Char(' ') +
                              fileNamePart(path) + QLatin1Char(' ') +
                              m_messages.message(MessageKey::AlreadyListed));
        return -1;
    }
    const QString hash =
        prepared ? m_intakeValues.hash : computeMovieHash(path, true, m_intakeValues);
    if (hash.isEmpty())
        return -1;
    bool sizeOk = false;
    const qint64 size = m_intakeValues.sizeText.toLongLong(&sizeOk, 10);
    if (!sizeOk) {
        m_desktop.showMessage(
            QStringLiteral("'%1' is not a valid integer value").arg(m_intakeValues.sizeText));
        return -1;
    }

    MovieEntry entry;
    entry.fileName = path;
    entry.state = MovieState::New;
    entry.hash = hash;
    entry.md5 = m_intakeValues.md5;
    entry.size = size;
    entry.added = QDateTime::currentDateTime();
    m_addedInBatch = true;
    // The state column stays empty until a search has settled something.
    return m_list.append(std::move(entry), sizeText(size), QString());
}

void Intake::addPath(const QString &path) {
    if (path.contains(QLatin1String(TorrentHandOff::Marker)) && !startTorrentHandOff(path))
        return;

    if (lowerExtension(path) == QLatin1String(".txt")) {
        // A subtitle text: only look for its movie; nothing is added.
        for (const QString &extension : movieExtensions())
            if (QFileInfo::exists(withExtension(path, extension)))
                return;
        m_desktop.showMessage(m_messages.message(MessageKey::NoMovieForSubtitles));
        return;
    }
    if (QFileInfo(path).isDir()) {
        setLastDirectory(path);
        addChosenFolder();
    } else {
        addFile(path, false);
    }
    m_requestSearch(AddedBy::HandOff);
}

// Adds the movie that at2.tmp beside path describes. False when the rest of addPath must
// be skipped for path: no hand-off file, or one with too few items.
bool Intake::startTorrentHandOff(const QString &path) {
    QFile handOff;
    if (!openRegularFile(handOff, folderPart(path) + QLatin1String(TorrentHandOff::FileName)))
        return false;
    const QStringList items =
        TorrentHandOff::splitItems(decodeLegacyText(handOff.read(TorrentHandOffFileLimit)));
    constexpr qsizetype ItemsUsed = 4;
    if (items.size() < ItemsUsed) {
        m_desktop.showMessage(QStringLiteral("List index out of bounds (%1)").arg(items.size()));
        return false;
    }
    m_intakeValues.hash = items[0].mid(3);
    m_intakeValues.md5 = items[1].mid(3);
    m_intakeValues.sizeText = items[2].mid(3);
    if (addFile(fileNamePartOfForeignPath(items[3].mid(3)), true) >= 0)
        m_requestSearch(AddedBy::HandOff);
    return true;
}

void Intake::scanFolder(const QString &folder) {
    // One note for the folder rather than one for each movie in it.
    if (folder.isEmpty() || refusedForLineBreak(folder))
        return;
    const Batch batch(*this);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QDir directory(prefix);
    directory.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    directory.setSorting(QDir::Unsorted);
    for (const QString &extension : movieExtensions()) {
        directory.setNameFilters({QStringLiteral("*.") + extension});
        for (const QFileInfo &found : directory.entryInfoList()) {
            if (!found.isDir())
                addFile(prefix + found.fileName(), false);
            Waiting::letPendingEventsRun();
        }
    }
}

void Intake::addSettledFiles(const QStringList &files) {
    const Batch batch(*this);
    bool added = false;
    for (const QString &file : files) {
        if (!canKeepPath(file) || m_list.rowOfFileName(file) >= 0)
            continue;
        if (addFile(file, false) >= 0)
            added = true;
        else
            qCWarning(lcCatalogue) << "A file in a watched folder has no movie hash:" << file;
    }
    if (added)
        m_requestSearch(AddedBy::HandOff);
}

void Intake::addChosenFiles(const QStringList &files) {
    const Batch batch(*this);
    for (const QString &file : files) {
        addFile(file, false);
        m_requestSearch(AddedBy::Window);
    }
}

void Intake::addChosenFolder() {
    scanFolder(m_lastDirectory);
    m_requestSearch(AddedBy::Window);
}

void Intake::addDropped(const QStringList &paths) {
    const Batch batch(*this);
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
        addPath(paths[i]);
}

void Intake::queueHandOff(const QString &path) {
    m_handOffQueue.append(path);
}

void Intake::onNewFilesTimer() {
    // Paths that arrive while addFile runs (its duplicate message may be open) wait a tick.
    if (m_adding)
        return;
    const Batch batch(*this);
    while (!m_handOffQueue.isEmpty())
        addPath(m_handOffQueue.takeFirst());
}

bool Intake::canKeepPath(const QString &path) {
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

// movies.dat keeps one value a line: a path with a line break would come back from it as another
// path, one that does not exist.
bool Intake::refusedForLineBreak(const QString &path) {
    if (canKeepPath(path))
        return false;
    m_desktop.showMessage(path + QLatin1Char('\n') +
                          m_messages.message(MessageKey::PathWithLineBreak));
    return true;
}
