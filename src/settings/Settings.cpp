#include "settings/Settings.h"

#include "platform/Version.h"
#include "settings/PasswordScrambling.h"
#include "settings/SettingsLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <optional>

namespace {

const QString WinStartKey = QStringLiteral("winstart");
const QString UserLoginKey = QStringLiteral("userLogin");
const QString UserPasswordKey = QStringLiteral("userPassword");
const QString LastDirectoryKey = QStringLiteral("lastDirectory");
const QString LangSubtitleKey = QStringLiteral("LangSubtitle");
const QString LangKey = QStringLiteral("Lang");
const QString VersionKey = QStringLiteral("Version");
const QString AppPathKey = QStringLiteral("AppPath");
const QString NewFileKey = QStringLiteral("NewFile");
const QString ExtrasGroup = QStringLiteral("Extras");
const QString WatchFoldersKey = QStringLiteral("watchFolders");
const QString WatchFolderPathKey = QStringLiteral("path");
const QString NameForPlayerKey = QStringLiteral("nameForPlayer");
const QString NameWithLanguageKey = QStringLiteral("nameWithLanguage");
const QString ConvertToUtf8Key = QStringLiteral("convertToUtf8");
const QString RunNoticeKey = QStringLiteral("runNotice");
const QString HandOffGroup = QStringLiteral("New");
const QString ShowRequest = QStringLiteral("SHOW");

// A flag is stored as an integer; an absent value, or one that is not a 32-bit integer, cannot
// be read. Any non-zero integer reads as set.
std::optional<bool> readFlag(const QSettings &store, const QString &key) {
    if (!store.contains(key))
        return std::nullopt;
    bool isInteger = false;
    const int value = store.value(key).toString().toInt(&isInteger);
    if (!isInteger)
        return std::nullopt;
    return value != 0;
}

// An absent text reads as empty. A value the file holds as a list (unquoted commas) is not a
// text and cannot be read.
std::optional<QString> readText(const QSettings &store, const QString &key) {
    const QVariant value = store.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return value.toString();
}

// The watched folders are an array (watchFolders\1\path=...), so that commas and quotes in a
// path need no list syntax.
QStringList readWatchFolders(QSettings &store) {
    QStringList folders;
    const int count =
        std::min(store.beginReadArray(WatchFoldersKey), ExtraOptions::MaxWatchFolders);
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        const QString path = store.value(WatchFolderPathKey).toString();
        if (QDir::isAbsolutePath(path) && !folders.contains(path))
            folders.append(path);
    }
    store.endArray();
    return folders;
}

ExtraOptions readExtras(QSettings &store) {
    ExtraOptions extras;
    store.beginGroup(ExtrasGroup);
    extras.watchFolders = readWatchFolders(store);
    extras.nameForPlayer = readFlag(store, NameForPlayerKey).value_or(extras.nameForPlayer);
    extras.nameWithLanguage =
        readFlag(store, NameWithLanguageKey).value_or(extras.nameWithLanguage);
    extras.convertToUtf8 = readFlag(store, ConvertToUtf8Key).value_or(extras.convertToUtf8);
    bool isNumber = false;
    const int notice = store.value(RunNoticeKey).toString().toInt(&isNumber);
    if (isNumber && notice >= 0 && notice <= int(ExtraOptions::RunNotice::DesktopNotification))
        extras.runNotice = ExtraOptions::RunNotice(notice);
    store.endGroup();
    return extras;
}

void writeExtras(QSettings &store, const ExtraOptions &extras) {
    store.remove(ExtrasGroup); // drops the array entries of folders no longer watched
    store.beginGroup(ExtrasGroup);
    store.beginWriteArray(WatchFoldersKey, int(extras.watchFolders.size()));
    for (int i = 0; i < extras.watchFolders.size(); ++i) {
        store.setArrayIndex(i);
        store.setValue(WatchFolderPathKey, extras.watchFolders.at(i));
    }
    store.endArray();
    store.setValue(NameForPlayerKey, extras.nameForPlayer ? 1 : 0);
    store.setValue(NameWithLanguageKey, extras.nameWithLanguage ? 1 : 0);
    store.setValue(ConvertToUtf8Key, extras.convertToUtf8 ? 1 : 0);
    store.setValue(RunNoticeKey, int(extras.runNotice));
    store.endGroup();
}

} // namespace

SettingsStore::SettingsStore(const QString &filePath)
    : m_store(filePath.isEmpty()
                  ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Tessmark"),
                                                QStringLiteral("Tessmark"))
                  : std::make_unique<QSettings>(filePath, QSettings::NativeFormat)) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::flush() {
    m_store->sync();
    if (m_store->status() != QSettings::NoError)
        qCWarning(lcSettings) << "the settings file" << m_store->fileName() << "could not be"
                              << (m_store->status() == QSettings::AccessError ? "written" : "read");
}

QString SettingsStore::fileName() const {
    return m_store->fileName();
}

bool SettingsStore::exists() const {
    return QFileInfo::exists(m_store->fileName());
}

void SettingsStore::load(Settings &into, const QString &programFolder) {
    if (!exists())
        return;
    flush(); // take in what another process wrote since this object was made
    m_store->setValue(VersionKey, QString(Version::Text));
    m_store->setValue(AppPathKey, programFolder.endsWith(QLatin1Char('/'))
                                      ? programFolder
                                      : programFolder + QLatin1Char('/'));
    flush();
    into.extras = readExtras(*m_store);
    if (!m_store->contains(LangSubtitleKey))
        return;

    const std::optional<bool> winstart = readFlag(*m_store, WinStartKey);
    if (!winstart)
        return;
    into.startWithSession = *winstart;
    const auto userLogin = readText(*m_store, UserLoginKey);
    if (!userLogin)
        return;
    into.userLogin = *userLogin;
    const auto userPassword = readText(*m_store, UserPasswordKey);
    if (!userPassword)
        return;
    into.userPassword = unscramble(*userPassword);
    const auto lastDirectory = readText(*m_store, LastDirectoryKey);
    if (!lastDirectory)
        return;
    into.lastDirectory = *lastDirectory;
    const auto lang = readText(*m_store, LangKey);
    if (!lang)
        return;
    into.interfaceLanguage = *lang;
    const auto langSubtitle = readText(*m_store, LangSubtitleKey);
    if (!langSubtitle)
        return;
    into.subtitleLanguage = *langSubtitle;
}

void SettingsStore::save(const Settings &values) {
    m_store->setValue(WinStartKey, values.startWithSession ? 1 : 0);
    m_store->setValue(UserLoginKey, values.userLogin);
    m_store->setValue(UserPasswordKey, scramble(values.userPassword));
    m_store->setValue(LastDirectoryKey, values.lastDirectory);
    // With no subtitle language selected, the code saved before stays. A first save still
    // writes an empty code: its presence marks the settings as saved, so the other values are
    // read back at the next start, where the empty code lets the system language choose again.
    if (!values.subtitleLanguage.isEmpty() || !m_store->contains(LangSubtitleKey))
        m_store->setValue(LangSubtitleKey, values.subtitleLanguage);
    // Applying a language before the first save writes nothing (below): the first save must
    // carry it, or a new profile forgets the language chosen in the dialog.
    if (!values.interfaceLanguage.isEmpty())
        m_store->setValue(LangKey, values.interfaceLanguage);
    writeExtras(*m_store, values.extras);
    flush();
}

void SettingsStore::saveExtras(const ExtraOptions &extras) {
    writeExtras(*m_store, extras);
    flush();
}

void SettingsStore::storeLanguage(const QString &name) {
    // Before the first save there is no store, and applying a language does not make one: the
    // store would then exist without the saved values, and "Lang" is read back only once they
    // are there.
    if (!exists())
        return;
    m_store->setValue(LangKey, name);
    flush();
}

void SettingsStore::handOffPath(const QString &path) {
    const QByteArray digest =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex();
    m_store->setValue(HandOffGroup + QLatin1Char('/') + QString::fromLatin1(digest), path);
    flush();
}

void SettingsStore::handOffShow() {
    m_store->setValue(NewFileKey, ShowRequest);
    flush();
}

QStringList SettingsStore::takeHandedOffPaths() {
    flush();
    m_store->beginGroup(HandOffGroup);
    const QStringList keys = m_store->childKeys();
    QStringList paths;
    for (const QString &key : keys) {
        paths.append(m_store->value(key).toString());
        m_store->remove(key);
    }
    m_store->endGroup();
    if (!keys.isEmpty())
        flush();
    return paths;
}

bool SettingsStore::takeShowRequest() {
    flush();
    if (!m_store->contains(NewFileKey))
        return false;
    const bool show = m_store->value(NewFileKey).toString() == ShowRequest;
    m_store->remove(NewFileKey);
    flush();
    return show;
}
