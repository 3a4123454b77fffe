#pragma once

#include <QString>
#include <memory>

class Downloader;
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
    Program(SettingsStore &settings, SingleInstance &instance, const QString &argument);
    ~Program();

    // True when the program ended before its event loop: "AutoStart" with nothing to watch, or
    // a termination signal during the start.
    bool endedAtStart() const { return ended; }

private:
    void saveOnEveryEnd();
    void endOnSignal();
    void startSettingsHalf(const QString &argument);
    void takeHandOff();

    SettingsStore &settings;
    SingleInstance &instance;
    std::unique_ptr<QtDesktop> desktop;
    std::unique_ptr<Downloader> road;
    std::unique_ptr<InterfaceLanguage> language;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SettingsDialog> setup;
    std::unique_ptr<LoginDialog> login;
    std::unique_ptr<TerminationSignals> terminationSignals;
    bool ended = false;
};
