#pragma once

#include "platform/Desktop.h"

#include <cstdio>

// The desktop of a terminal: messages and balloons are lines on the error stream, questions are
// answered "no", and there is nothing to open, to pick or to point at.
class ConsoleDesktop final : public Desktop {
public:
    explicit ConsoleDesktop(std::FILE *stream = stderr)
        : m_out(stream) {}

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &question) override;
    void showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                     int timeoutMs) override;
    void showNotification(const QString &title, const QString &text) override;
    void setTrayHint(const QString &) override {}
    bool openUrl(const QString &address) override;
    bool openFile(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    void setBusyCursor(bool) override {}

private:
    void say(const QString &text);

    std::FILE *m_out;
};
