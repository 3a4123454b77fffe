#pragma once

#include <QApplication>

class Desktop;

// The application object. An error that no handler expected ends that handler, is logged and
// shown through the desktop (once the program has one), and the program goes on.
class Application final : public QApplication {
public:
    Application(int &argc, char **argv);

    // Where unexpected errors are shown; nullptr only logs them.
    void setDesktop(Desktop *desktop) { m_desktop = desktop; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    Desktop *m_desktop = nullptr;
};
