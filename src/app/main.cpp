#include "app/Application.h"
#include "app/DisplayPlatform.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "platform/InstanceLock.h"
#include "platform/LocalTimeZone.h"
#include "platform/QtDesktop.h"
#include "platform/Version.h"
#include "settings/Settings.h"

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Only the first argument counts. A path is made absolute at once: a second start hands it to a
// program that runs in another folder, and the catalogue keeps it for later runs.
QString startArgument() {
    const QString argument = QCoreApplication::arguments().value(1);
    if (argument.isEmpty() || argument == QLatin1String("AutoStart"))
        return argument;
    return QFileInfo(argument).absoluteFilePath();
}

// --help and --version are answered before the lock and the window system: they need neither,
// and a running program must not be handed them as a path.
bool answeredQuestion(int argc, char **argv) {
    if (argc != 2)
        return false;
    const char *option = argv[1];
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
        std::puts("usage: tessmark [PATH | AutoStart]\n"
                  "PATH, a movie or a folder, is added to the catalogue; when Tessmark already\n"
                  "runs for this user it is handed over to it. AutoStart is the start at log-in:\n"
                  "Tessmark stays only while movies wait for subtitles.\n"
                  "tessmark-cli does the same work without a window.");
        return true;
    }
    if (std::strcmp(option, "--version") == 0) {
        std::puts(Version::TitleText.data());
        return true;
    }
    return false;
}

// For the start benchmark (bench/start_bench.py), never for people: with TESSMARK_STOP_AT_IDLE set
// the process stops itself (SIGSTOP) the first time its event loop is about to wait, so that the
// parent reads the time and the memory of a program that has just become ready, and then kills
// it. Ending in the program instead would add the closing save to both. The benchmark runs with
// QT_NO_GLIB=1: Qt's own dispatcher announces the wait once the posted events are done.
void stopAtFirstIdleWhenAsked() {
    if (!qEnvironmentVariableIsSet("TESSMARK_STOP_AT_IDLE"))
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
        [] { std::raise(SIGSTOP); }, Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char **argv) {
    if (answeredQuestion(argc, argv))
        return 0;
    pinLocalTimeZone();
    QCoreApplication::setOrganizationName(QStringLiteral("Tessmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessmark"));

    // The instance check comes before any window system is needed: a second start may come from
    // ssh, cron or a download client's hook, with no display to open.
    InstanceLock lock;
    if (!lock.tryLock()) {
        const QCoreApplication application(argc, argv);
        SettingsStore settings;
        SingleInstance instance(lock, settings);
        return instance.handOff(startArgument()) ? 0 : 1;
    }

    DisplayPlatform::chooseForThisSession();
    // Chromium's sandbox refuses to run as root: the web views then run without it and without
    // the GPU.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // The web views share their GL contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application application(argc, argv);
    // The desktop entry's id: Wayland compositors and docks match the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessmark.Tessmark"));
    QApplication::setQuitOnLastWindowClosed(false);
    SettingsStore settings;
    SingleInstance instance(lock, settings);
    // Listening at once: what second starts hand over while the windows are being made waits
    // for the program, which takes it when it is ready.
    instance.listen();
    QtDesktop desktop;
    application.setDesktop(&desktop);
    Program program(settings, instance, desktop, startArgument());
    if (program.endedAtStart())
        return 0;
    stopAtFirstIdleWhenAsked();
    return QApplication::exec();
}
