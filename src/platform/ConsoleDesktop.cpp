/*
 * Turns each desktop effect into one flushed line on the chosen stream, after withPlainLineBreaks
 * has reshaped the text.
 */
#include "platform/ConsoleDesktop.h"

#include "platform/LegacyText.h"

void ConsoleDesktop::say(const QString &text) {
    std::fprintf(m_out, "%s\n", withPlainLineBreaks(text).toUtf8().constData());
    std::fflush(m_out);
}

void ConsoleDesktop::showMessage(const QString &text) {
    say(text);
}

bool ConsoleDesktop::askYesNo(const QString &question) {
    // Always no, and the question is shown marked so, so any confirmation in shared code takes its
    // no branch.
    say(question + QStringLiteral(" (answered no)"));
    return false;
}

void ConsoleDesktop::showBalloon(const QString &title, const QString &text, BalloonIcon, int) {
    // The icon and timeout are ignored; only title and text reach the line.
    say(title + QStringLiteral(": ") + text);
}

void ConsoleDesktop::showNotification(const QString &title, const QString &text) {
    say(title + QStringLiteral(": ") + text);
}

bool ConsoleDesktop::openUrl(const QString &address) {
    // Printing the address lets the person open it, while false tells the caller nothing was
    // opened.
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
