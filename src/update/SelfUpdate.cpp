/*
 * Fetches, verifies, keeps and launches the installer that an update answer orders. order gives up
 * when the executable is not writable; otherwise it keeps the answer and arms a one-shot timer.
 * When the timer fires, run bounds the announced size, prepares the private folder, and either
 * reuses a kept installer or downloads a new one. Both paths go through isGenuine, which demands
 * the exact size, the announced MD5 and a valid release signature. keep writes the installer and
 * its signature atomically. offer starts the installer only after the person agrees, then sets the
 * quitting flag.
 */
#include "update/SelfUpdate.h"

#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Waiting.h"
#include "service/HttpClient.h"
#include "service/ServiceClients.h"
#include "settings/MessageTable.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr qint64 SignatureBytes = 64;

// Lower-case hex, so that an upper-case "versionMD5" never matches.
QString md5Of(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The announced size, or 0 when it is unreadable, not positive or beyond what a client may hold.
qint64 boundedSize(const QString &text) {
    bool readable = false;
    const qint64 size = text.toLongLong(&readable);
    // "1048576" gives 1048576 when it is within MaxInstaller; "", "0", "-5" and "12abc" all give
    // 0, which run treats as giving up.
    return readable && size > 0 && size <= ServiceClients::MaxInstaller ? size : 0;
}

QByteArray readAll(const QString &path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reading at most limit bytes keeps an oversized file from being loaded whole; an unopenable
    // file gives an empty array, which then fails isGenuine's size check.
    return file.read(limit);
}

bool saveWhole(const QString &path, const QByteArray &bytes, QFileDevice::Permissions mode) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failure at any
    // step leaves an earlier file at path untouched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(mode) && file.commit();
}

} // namespace

SelfUpdate::Places SelfUpdate::defaultPlaces() {
    const QString cacheHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return {cacheHome + QStringLiteral("/Tessmark/update/"),
            QCoreApplication::applicationFilePath(), ReleaseSignature::builtInPublicKey()};
}

SelfUpdate::SelfUpdate(HttpClient &client, Desktop &desktop, const MessageTable &messages,
                       Places places, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_desktop(desktop)
    , m_messages(messages)
    , m_places(std::move(places)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &SelfUpdate::run);
}

void SelfUpdate::order(const UpdateAnswer &answer) {
    if (!QFileInfo(m_places.executable).isWritable()) {
        qCDebug(lcUpdate) << "no self-update: the package manager updates" << m_places.executable;
        return;
    }
    m_answer = answer;
    m_timer.start();
}

void SelfUpdate::run() {
    // Stopping the timer means a direct call to run leaves no second run pending.
    m_timer.stop();
    const qint64 expectedSize = boundedSize(m_answer.installerSize);
    if (expectedSize == 0) {
        qCDebug(lcUpdate) << "update given up: announced size" << m_answer.installerSize;
        return;
    }
    QString problem;
    // cleanPath drops the trailing "/", so path() names the parent, e.g. .../Tessmark for
    // .../Tessmark/update/; only that parent is made here, and the update folder itself is left to
    // ensurePrivateFolder.
    QDir().mkpath(QFileInfo(QDir::cleanPath(m_places.folder)).path());
    if (!Folders::ensurePrivateFolder(m_places.folder, problem)) {
        qCWarning(lcUpdate) << "update given up:" << m_places.folder << problem;
        return;
    }
    // A kept installer that still passes every check skips the download; offer runs only when one
    // of the two succeeds.
    if (isKeptInstallerValid(expectedSize) || download(expectedSize))
        offer();
}

bool SelfUpdate::isKeptInstallerValid(qint64 expectedSize) const {
    const QString installer = m_places.folder + installerName();
    // The size is compared before any reading, so a kept file of another size is never read.
    if (QFileInfo(installer).size() != expectedSize)
        return false;
    return isGenuine(readAll(installer, expectedSize),
                     readAll(m_places.folder + signatureName(), SignatureBytes), expectedSize);
}

bool SelfUpdate::download(qint64 expectedSize) {
    // The download stops as soon as it passes the announced size.
    m_client.setAnswerLimit(expectedSize);
    const HttpClient::Reply installer = m_client.get(m_answer.installerAddress);
    // A close for good ends the wait and aborts the transfer: no failure to report then.
    if (Waiting::isQuitting())
        return false;
    // A reply cut off at the limit is not a transport error; it falls to the status and size check
    // below, which gives up without a message.
    if (!installer.ok && !installer.tooLarge) {
        m_desktop.showMessage(installer.error);
        return false;
    }
    if (installer.status != 200 || installer.body.size() != expectedSize) {
        qCDebug(lcUpdate) << "update given up: status" << installer.status << "with"
                          << installer.body.size() << "bytes of" << expectedSize;
        return false;
    }
    // The signature comes from the installer's address with ".sig" added, capped at the 64 bytes
    // of an Ed25519 signature.
    m_client.setAnswerLimit(SignatureBytes);
    const HttpClient::Reply signature =
        m_client.get(m_answer.installerAddress + QStringLiteral(".sig"));
    if (!signature.ok || signature.status != 200 ||
        !isGenuine(installer.body, signature.body, expectedSize)) {
        qCDebug(lcUpdate) << "update given up: no genuine installer at"
                          << m_answer.installerAddress;
        return false;
    }
    // A quit that arrived during the signature fetch stops here, before anything is written to the
    // folder.
    return !Waiting::isQuitting() && keep(installer.body, signature.body);
}

bool SelfUpdate::isGenuine(const QByteArray &installer, const QByteArray &signature,
                           qint64 expectedSize) const {
    // The cheap checks run first, and the signature is checked last against m_places.publicKeyPem
    // only, so a matching size and MD5 alone never pass.
    return installer.size() == expectedSize && md5Of(installer) == m_answer.installerMd5 &&
           ReleaseSignature::verify(installer, signature, m_places.publicKeyPem);
}

bool SelfUpdate::keep(const QByteArray &installer, const QByteArray &signature) {
    const QString installerPath = m_places.folder + installerName();
    const QString signaturePath = m_places.folder + signatureName();
    // Only the installer is made executable, and only for its owner; the signature gets read and
    // write only.
    if (saveWhole(installerPath, installer,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
        saveWhole(signaturePath, signature, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    qCWarning(lcUpdate) << "the installer could not be kept in" << m_places.folder;
    // Removing the installer after either failure leaves no installer beside a missing or stale
    // signature.
    QFile::remove(installerPath);
    return false;
}

void SelfUpdate::offer() {
    // A quit already under way, or a No, drops the offer; the kept installer stays, and a later
    // run reuses it if it still verifies.
    if (Waiting::isQuitting() || !m_desktop.askYesNo(m_messages.message(MessageKey::InstallUpdate)))
        return;
    const QString installer = m_places.folder + installerName();
    if (!m_desktop.startProgram(installer,
                                {QStringLiteral("/VERYSILENT"), QStringLiteral("/START")})) {
        qCWarning(lcUpdate) << "the installer could not be started:" << installer;
        return;
    }
    // The flag is set only once the installer has started, so a failed start keeps the program
    // running.
    Waiting::setQuitting(true);
    emit installerStarted();
}
