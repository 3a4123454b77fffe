/*
 * Records each desktop call, in call order, as a kind plus its texts instead of acting on it.
 * Questions take their answers from a queue that scriptAnswers fills, and calls that report
 * success return true.
 */
#include "platform/RecordingDesktop.h"

void RecordingDesktop::record(const QString &kind, QStringList texts) {
    m_calls.append(Call{kind, std::move(texts)});
}

void RecordingDesktop::showMessage(const QString &text) {
    record(QStringLiteral("message"), {text});
}

bool RecordingDesktop::askYesNo(const QString &question) {
    record(QStringLiteral("question"), {question});
    // Once the scripted answers run out, every question is answered no.
    if (m_answers.empty())
        return false;
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void RecordingDesktop::showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                                   int timeoutMs) {
    // The icon is recorded as its enum's integer and the timeout as decimal text, so each balloon
    // records four texts.
    record(QStringLiteral("balloon"),
           {title, text, QString::number(static_cast<int>(icon)), QString::number(timeoutMs)});
}

void RecordingDesktop::setTrayHint(const QString &hint) {
    record(QStringLiteral("hint"), {hint});
}

bool RecordingDesktop::openUrl(const QString &address) {
    record(QStringLiteral("url"), {address});
    return true;
}

bool RecordingDesktop::openFile(const QString &path) {
    record(QStringLiteral("file"), {path});
    return true;
}

bool RecordingDesktop::startProgram(const QString &program, const QStringList &arguments) {
    record(QStringLiteral("program"), QStringList{program} + arguments);
    return true;
}

void RecordingDesktop::setBusyCursor(bool busy) {
    record(QStringLiteral("busy"), {busy ? QStringLiteral("on") : QStringLiteral("off")});
}

// New answers go after any still unused; askYesNo takes one each time, from the front.
void RecordingDesktop::scriptAnswers(std::initializer_list<bool> scripted) {
    m_answers.insert(m_answers.end(), scripted.begin(), scripted.end());
}

// Only the text of each "message" call, in the order shown; questions, balloons and the other
// kinds are left out.
QStringList RecordingDesktop::messages() const {
    QStringList texts;
    for (const Call &call : m_calls)
        if (call.kind == QLatin1String("message"))
            texts.append(call.texts.first());
    return texts;
}
