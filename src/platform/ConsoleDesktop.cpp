#include "platform/ConsoleDesktop.h"

void ConsoleDesktop::say(const QString &text) {
    // Messages may hold line breaks of the Windows kind; a terminal wants plain ones.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(out, "%s\n", line.toUtf8().constData());
    std::fflush(out);
}

void ConsoleDesktop::showMessage(const QString &text) {
    say(text);
}

bool ConsoleDesktop::askYesNo(const QString &question) {
    say(question + QStringLiteral(" (answered no)"));
    return false;
}

void ConsoleDesktop::showBalloon(const QString &title, const QString &text, BalloonIcon, int) {
    say(title + QStringLiteral(": ") + text);
}

bool ConsoleDesktop::openUrl(const QString &address) {
    say(QStringLiteral("Open in a browser: ") + address);
    return false;
}

bool ConsoleDesktop::openFile(const QString &path) {
    say(QStringLiteral("Open: ") + path);
    return false;
}

bool ConsoleDesktop::startProgram(const QString &program, const QStringList &arguments) {
    say(QStringLiteral("Start: ") + program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    return false;
}
