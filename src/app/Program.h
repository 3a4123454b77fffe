#pragma once

#include <QString>
#include <memory>

class Downloader;
class FolderWatch;
class InterfaceLanguage;
class QtDesktop;
class SettingsStore;
class SingleInstance;
class LoginDialog;
class SettingsDialog;
class MainWindow;
class TerminationSignals;

// The running program, built in the start order: the main window (which loads the catalogue),
// the log-in dialog and the settings dialog, whose creation runs the settings half of the start
// (settings, interface language, auto-start, subtitle languages, the start argument).
class Program {
public:
    // desktop outlives the program: the application's catch of unexpected errors reports
    // through it.
    Program(SettingsStore &settings, SingleInstance &instance, QtDesktop &desktop,
            const QString &argument);
    ~Program();

    // True when the program ended before its event loop: "AutoStart" with nothing to watch, or
    // a termination signal during the start.
    bool endedAtStart() const { return m_ended; }

private:
    void saveOnEveryEnd();
    void endOnSignal();
    void startSettingsHalf(const QString &argument);
    void takeHandOff();
    void watchFolders();

    SettingsStore &m_settings;
    SingleInstance &m_instance;
    QtDesktop &m_desktop;
    std::unique_ptr<Downloader> m_road;
    std::unique_ptr<InterfaceLanguage> m_language;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SettingsDialog> m_setup;
    std::unique_ptr<LoginDialog> m_login;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    std::unique_ptr<FolderWatch> m_folderWatch;
    bool m_ended = false;
};
