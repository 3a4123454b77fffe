#include "app/Application.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "platform/InstanceLock.h"
#include "platform/QtDesktop.h"
#include "settings/Settings.h"

#include <QFileInfo>

namespace {

// Only the first argument counts. A path is made absolute at once: a second start hands it to a
// program that runs in another folder, and the catalogue keeps it for later runs.
QString startArgument() {
    const QString argument = QCoreApplication::arguments().value(1);
    if (argument.isEmpty() || argument == QLatin1String("AutoStart"))
        return argument;
    return QFileInfo(argument).absoluteFilePath();
}

} // namespace

int main(int argc, char **argv) {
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

    Application application(argc, argv);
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
    return QApplication::exec();
}
