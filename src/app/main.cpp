#include "app/Program.h"
#include "app/SingleInstance.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace {

// An error that no handler expected ends that handler, is shown, and the program goes on.
class TessmarkApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            QMessageBox::critical(nullptr, applicationDisplayName(),
                                  QString::fromUtf8(error.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    TessmarkApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessmark"));
    QApplication::setApplicationName(QStringLiteral("Tessmark"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Only the first argument counts.
    const QString argument = QApplication::arguments().value(1);

    SettingsStore settings;
    SingleInstance instance(settings);
    if (!instance.startFirst()) {
        instance.handOff(argument);
        return 0;
    }
    Program program(settings, instance, argument);
    if (program.endedAtStart())
        return 0;
    return QApplication::exec();
}
