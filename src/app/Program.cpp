#include "app/Program.h"

#include "app/SingleInstance.h"
#include "platform/Folders.h"
#include "platform/QtDesktop.h"
#include "platform/TerminationSignals.h"
#include "platform/Version.h"
#include "platform/Waiting.h"
#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "ui/InterfaceLanguage.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/SettingsDialog.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

const QString AutoStartArgument = QStringLiteral("AutoStart");

bool anythingToWatch(const CatalogueModel &list) {
    // Every state the program writes is below 4: only an empty catalogue has nothing to watch.
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.entry(row).state < 4)
            return true;
    return false;
}

} // namespace

Program::Program(SettingsStore &store, SingleInstance &firstInstance, const QString &argument)
    : settings(store)
    , instance(firstInstance)
    , desktop(std::make_unique<QtDesktop>())
    , road(std::make_unique<Downloader>(*desktop, Downloader::defaultPlaces())) {
    language =
        std::make_unique<InterfaceLanguage>(Folders::languageFolder(), road->messages, settings);
    mainWindow = std::make_unique<MainWindow>(*road, *desktop, *language);
    // The caption, and no application display name: Qt would append that to every title.
    mainWindow->setWindowTitle(QString(Version::TitleText));
    road->loadCatalogue();
    saveOnEveryEnd();
    mainWindow->refreshPanels();
    setup = std::make_unique<SettingsDialog>(*road, *language, settings, *desktop,
                                             QCoreApplication::applicationFilePath());
    login = std::make_unique<LoginDialog>(*setup, *road, *desktop);
    mainWindow->setSettingsWindow(setup.get());

    language->addWindow(QStringLiteral("Panel"), mainWindow.get());
    language->addWindow(QStringLiteral("Setup"), setup.get());
    language->addWindow(QStringLiteral("Login"), login.get());
    language->setSettingsWindow(setup.get());
    language->setLoginWindow(login.get());
    language->setCloseAction(mainWindow->closeAction());

    QObject::connect(&instance, &SingleInstance::signalled, mainWindow.get(),
                     [this] { takeHandOff(); });
    startSettingsHalf(argument);
    // What second starts handed over while the program was starting.
    if (!ended)
        takeHandOff();
}

Program::~Program() = default;

// Closing the main window saves the catalogue itself. The program can also end without a close:
// the desktop session ends (the session manager asks to save, then sends SIGTERM), a signal
// arrives, or something else quits the event loop. Every one of those saves too.
void Program::saveOnEveryEnd() {
    terminationSignals = std::make_unique<TerminationSignals>();
    QObject::connect(terminationSignals.get(), &TerminationSignals::received, road.get(),
                     [this] { endOnSignal(); });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, road.get(),
                     [this] { road->saveCatalogue(); });
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, road.get(),
                     [this] { road->saveCatalogue(); });
}

void Program::endOnSignal() {
    Waiting::setQuitting(true);
    ended = true;
    road->saveCatalogue();
    // Not quit(): that asks the windows to close, and a close may only hide the program.
    QCoreApplication::exit(0);
}

void Program::startSettingsHalf(const QString &argument) {
    if (Waiting::isQuitting())
        return;
    setup->loadSettings();
    language->applyLanguage(QLatin1String(InterfaceLanguage::Start));
    setup->synchroniseAutoStart();
    setup->fillSubtitleLanguages();
    if (argument.isEmpty()) {
        mainWindow->showApplication();
    } else if (argument == AutoStartArgument) {
        if (!anythingToWatch(road->list)) {
            Waiting::setQuitting(true);
            ended = true;
            return;
        }
    } else {
        road->intake.addPath(argument);
    }
    mainWindow->updateTrayHint();
    mainWindow->refreshPanels();
}

void Program::takeHandOff() {
    // A handed-over path does not show a hidden program; the search that follows reports.
    for (const QString &argument : instance.takeArguments()) {
        if (argument.isEmpty())
            mainWindow->showApplication();
        else
            road->intake.queueHandOff(argument);
    }
    if (mainWindow->isVisible()) {
        mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
        mainWindow->raise();
        mainWindow->activateWindow();
    }
}
