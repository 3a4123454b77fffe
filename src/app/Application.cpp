/*
 * Catches a std::exception thrown while an event is delivered, logs its text under lcApp and shows
 * it through the desktop when one is set.
 */
#include "app/Application.h"

#include "app/AppLog.h"
#include "platform/Desktop.h"

#include <exception>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        qCWarning(lcApp) << "Unexpected error:" << text;
        if (m_desktop)
            m_desktop->showMessage(text);
    }
    // Only reached after a catch, so the event counts as unhandled.
    return false;
}
