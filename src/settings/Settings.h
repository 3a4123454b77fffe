#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The options beyond the classic behaviour. Each starts off, so that the program behaves as it
// always did until the person turns it on. They live in the settings file's [Extras] group.
struct ExtraOptions {
    // How a search run that downloads for several movies announces them.
    enum class RunNotice {
        PopupPerMovie = 0,       // one popup for each movie (the classic behaviour)
        SummaryPopup = 1,        // one popup listing the movies
        DesktopNotification = 2, // one notification through the desktop
    };

    // Absolute paths of the folders whose new movie files join the catalogue by themselves.
    QStringList watchFolders;
    // A package's only subtitle is placed under the movie's name...
    bool nameForPlayer = false;
    // ...with the subtitle language's two-letter code before the extension.
    bool nameWithLanguage = false;
    // A placed subtitle that is not UTF-8 is converted when its encoding is detected with
    // confidence.
    bool convertToUtf8 = false;
    RunNotice runNotice = RunNotice::PopupPerMovie;

    // The longest list of watched folders the settings hold; more are ignored when read.
    static constexpr int MaxWatchFolders = 64;

    friend bool operator==(const ExtraOptions &, const ExtraOptions &) = default;
};

// The values the settings dialog edits, and the interface language. Each starts at the value a
// first start uses.
struct Settings {
    // "Run at startup": ticked until a saved choice says otherwise.
    bool startWithSession = true;
    QString userLogin;
    // Plain text in memory; only the scrambled form is stored.
    QString userPassword;
    // The starting folder of the main window's folder dialog; empty for the dialog's default.
    QString lastDirectory;
    // The two-letter code of the subtitle language; empty when none was read or none is selected.
    QString subtitleLanguage;
    // The interface language name; empty until read ("English" is applied then).
    QString interfaceLanguage;
    ExtraOptions extras;
};

// The per-user settings store: $XDG_CONFIG_HOME/Tessmark/Tessmark.conf. Besides the settings it
// keeps what a second start of the program could not hand to the running one directly, so every
// write is flushed at once for the other process to see.
class SettingsStore {
public:
    // The user's store, or the file at filePath (tests).
    explicit SettingsStore(const QString &filePath = QString());
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString fileName() const;
    // Whether the store has been written, by a save or a hand-off.
    bool exists() const;

    // At start: when the store exists, records "Version" and "AppPath" (programFolder with a
    // trailing "/"); then, when it has been saved at least once ("LangSubtitle" exists), reads
    // winstart, userLogin, userPassword, lastDirectory, Lang and LangSubtitle in that order,
    // stopping silently at the first value that cannot be read; the rest keep what they held.
    // The [Extras] group is read on its own, whatever the rest holds: a value that cannot be
    // read keeps its default, and a watched folder that is not an absolute path is dropped.
    // Never creates the store.
    void load(Settings &into, const QString &programFolder);
    // When the settings dialog closes: creates the store and writes winstart, userLogin,
    // userPassword (scrambled), lastDirectory and LangSubtitle, and Lang when it is not empty,
    // and the [Extras] group.
    void save(const Settings &values);
    // Writes the [Extras] group alone (tessmark-cli changes the watched folders this way).
    void saveExtras(const ExtraOptions &extras);
    // After every application of an interface language: writes "Lang" when the store exists.
    void storeLanguage(const QString &name);

    // A second start that cannot reach the running program leaves a path for it...
    void handOffPath(const QString &path);
    // ...or its wish to see the window.
    void handOffShow();
    // The running program collects the handed-off paths, deleting the entries it read; entries
    // written meanwhile stay for the next call.
    QStringList takeHandedOffPaths();
    // Whether a second start asked to be shown; the request is deleted.
    bool takeShowRequest();

private:
    // Writes what changed and reads what another process wrote; a failure leaves a trace.
    void flush();

    std::unique_ptr<QSettings> m_store;
};
