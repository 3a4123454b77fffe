#include "app/Program.h"

#include "app/AppLog.h"
#include "app/SingleInstance.h"
#include "catalogue/FolderWatch.h"
#include "platform/Folders.h"
#include "platform/QtDesktop.h"
#include "platform/TerminationSignals.h"
#include "platform/Version.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "ui/ImdbDialog.h"
#include "ui/InterfaceLanguage.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/NotificationPopup.h"
#include "ui/SettingsDialog.h"
#include "ui/TrayController.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

const QString AutoStartArgument = QStringLiteral("AutoStart");

// How long a new file in a watched folder must keep still, in milliseconds: the built-in
// interval unless TESSMARK_WATCH_SETTLE_MS names another from 50 ms to an hour (slow network
// shares want longer, the tests shorter).
int settleInterval() {
    constexpr int Shortest = 50;
    constexpr int Longest = 3600000;
    const QByteArray text = qgetenv("TESSMARK_WATCH_SETTLE_MS");
    if (text.isEmpty())
        return FolderWatch::SettleInterval;
    bool ok = false;
    const int interval = text.toInt(&ok);
    if (ok && interval >= Shortest && interval <= Longest)
        return interval;
    qCWarning(lcApp) << "TESSMARK_WATCH_SETTLE_MS is no number from" << Shortest << "to" << Longest
                     << "; using" << FolderWatch::SettleInterval;
    return FolderWatch::SettleInterval;
}

// Watched folders give the program work even with an empty catalogue.
bool anythingToWatch(const CatalogueModel &list, const QStringList &watchFolders) {
    if (!watchFolders.isEmpty())
        return true;
    // Every state the program writes is below 4: only an empty catalogue has nothing to watch.
    for (int row = 0; row < list.rowCount(); ++row)
        if (qToUnderlying(list.entry(row).state) < 4)
            return true;
    return false;
}

} // namespace

Program::Program(SettingsStore &store, SingleInstance &firstInstance, QtDesktop &desktop,
                 const QString &argument)
    : m_settings(store)
    , m_instance(firstInstance)
    , m_desktop(desktop)
    , m_road(std::make_unique<Downloader>(m_desktop, Downloader::defaultPlaces())) {
    m_language = std::make_unique<InterfaceLanguage>(Folders::languageFolder(), m_road->messages,
                                                     m_settings);
    m_mainWindow = std::make_unique<MainWindow>(*m_road, m_desktop, *m_language);
    // The caption, and no application display name: Qt would append that to every title.
    m_mainWindow->setWindowTitle(QString(Version::TitleText));
    m_road->loadCatalogue();
    saveOnEveryEnd();
    m_mainWindow->refreshPanels();
    m_setup = std::make_unique<SettingsDialog>(*m_road, *m_language, m_settings, m_desktop,
                                               QCoreApplication::applicationFilePath());
    m_login = std::make_unique<LoginDialog>(*m_setup, *m_road, m_desktop);
    m_mainWindow->setSettingsWindow(m_setup.get());
    m_mainWindow->setLoginDialog(m_login.get());

    m_language->addWindow(QStringLiteral("Panel"), m_mainWindow.get());
    m_language->addWindow(QStringLiteral("Setup"), m_setup.get());
    m_language->addWindow(QStringLiteral("IMDB"), &m_mainWindow->imdbDialog());
    m_language->addWindow(QStringLiteral("Notifi"), &m_mainWindow->popup());
    m_language->addWindow(QStringLiteral("Login"), m_login.get());
    m_language->setSettingsWindow(m_setup.get());
    m_language->setLoginWindow(m_login.get());
    m_language->setCloseAction(m_mainWindow->tray().closeAction());

    QObject::connect(&m_instance, &SingleInstance::signalled, m_mainWindow.get(),
                     [this] { takeHandOff(); });
    startSettingsHalf(argument);
    if (m_ended)
        return;
    m_folderWatch = std::make_unique<FolderWatch>(m_road->intake, settleInterval());
    watchFolders();
    // The folders named in the settings dialog are watched once it stores them.
    QObject::connect(m_road.get(), &Downloader::extrasChanged, m_folderWatch.get(),
                     [this] { watchFolders(); });
    // What second starts handed over while the program was starting.
    takeHandOff();
}

Program::~Program() = default;

// Closing the main window saves the catalogue itself. The program can also end without a close:
// the desktop session ends (the session manager asks to save, then sends SIGTERM), a signal
// arrives, or something else quits the event loop. Every one of those saves too.
void Program::saveOnEveryEnd() {
    m_terminationSignals = std::make_unique<TerminationSignals>();
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::received, m_road.get(),
                     [this] { endOnSignal(); });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, m_road.get(),
                     [this] { m_road->saveCatalogue(); });
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, m_road.get(),
                     [this] { m_road->saveCatalogue(); });
}

void Program::endOnSignal() {
    Waiting::setQuitting(true);
    m_ended = true;
    m_road->saveCatalogue();
    // Not quit(): that asks the windows to close, and a close may only hide the program.
    QCoreApplication::exit(0);
}

void Program::startSettingsHalf(const QString &argument) {
    if (Waiting::isQuitting())
        return;
    m_setup->loadSettings();
    m_language->applyLanguage(QLatin1String(InterfaceLanguage::Start));
    m_setup->synchroniseAutoStart();
    m_setup->fillSubtitleLanguages();
    if (argument.isEmpty()) {
        m_mainWindow->tray().showApplication();
    } else if (argument == AutoStartArgument) {
        if (!anythingToWatch(m_road->list, m_road->extras().watchFolders)) {
            Waiting::setQuitting(true);
            m_ended = true;
            return;
        }
        m_mainWindow->tray().startHidden();
    } else {
        m_mainWindow->tray().startHidden();
        m_road->intake.addPath(argument);
    }
    m_mainWindow->tray().updateHint();
    m_mainWindow->refreshPanels();
}

void Program::watchFolders() {
    const QStringList &folders = m_road->extras().watchFolders;
    m_folderWatch->setFolders(folders);
    m_mainWindow->setWatchingFolders(!folders.isEmpty());
}

void Program::takeHandOff() {
    // A handed-over path does not show a hidden program; the search that follows reports.
    for (const QString &argument : m_instance.takeArguments()) {
        if (argument.isEmpty())
            m_mainWindow->tray().showApplication();
        else
            m_road->intake.queueHandOff(argument);
    }
    if (m_mainWindow->isVisible()) {
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}
