/*
 * Stands in for the desktop by appending each call to m_calls as a kind and its texts, in call
 * order. Opening URLs, files and programs reports success without doing anything. Questions and
 * folder picks take the front of their scripted deques, and give no or an empty folder once the
 * deque is empty. The query methods filter m_calls by kind, so a script must be set before the
 * call that uses it.
 */
#include "support/RecordingDesktop.h"

void RecordingDesktop::record(const QString &kind, QStringList texts) {
    m_calls.append(Call{kind, std::move(texts)});
}

void RecordingDesktop::showMessage(const QString &text) {
    record(QStringLiteral("message"), {text});
    // Runs after record, so the action sees this message already in calls() and anything it
    // triggers is recorded after it.
    if (m_whileMessageIsOpen)
        m_whileMessageIsOpen();
}

bool RecordingDesktop::askYesNo(const QString &question) {
    record(QStringLiteral("question"), {question});
    // An exhausted script answers no; the question was recorded above either way.
    if (m_answers.empty())
        return false;
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void RecordingDesktop::showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                                   int timeoutMs) {
    record(QStringLiteral("balloon"),
           {title, text, QString::number(static_cast<int>(icon)), QString::number(timeoutMs)});
}

void RecordingDesktop::showNotification(const QString &title, const QString &text) {
    record(QStringLiteral("notification"), {title, text});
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
    // The program name is the first text, and each argument is its own text after it.
    record(QStringLiteral("program"), QStringList{program} + arguments);
    return true;
}

QString RecordingDesktop::chooseFolder(const QString &title, const QString &start) {
    record(QStringLiteral("folder"), {title, start});
    if (m_folders.empty())
        return {};
    QString folder = m_folders.front();
    m_folders.pop_front();
    return folder;
}

void RecordingDesktop::setBusyCursor(bool busy) {
    record(QStringLiteral("busy"), {busy ? QStringLiteral("on") : QStringLiteral("off")});
}

void RecordingDesktop::scriptAnswers(std::initializer_list<bool> scripted) {
    // Appended at the end, so answers given over several calls are used in the order they were
    // given.
    m_answers.insert(m_answers.end(), scripted.begin(), scripted.end());
}

void RecordingDesktop::scriptFolders(std::initializer_list<QString> folders) {
    m_folders.insert(m_folders.end(), folders.begin(), folders.end());
}

QList<RecordingDesktop::Call> RecordingDesktop::callsOf(const QString &kind) const {
    QList<Call> found;
    for (const Call &call : m_calls)
        if (call.kind == kind)
            found.append(call);
    return found;
}

QStringList RecordingDesktop::messages() const {
    QStringList texts;
    for (const Call &call : callsOf(QStringLiteral("message")))
        texts.append(call.texts.first());
    return texts;
}

QString RecordingDesktop::lastHint() const {
    const QList<Call> hints = callsOf(QStringLiteral("hint"));
    // With no hint call this gives an empty string, the same as an empty hint would give.
    return hints.isEmpty() ? QString() : hints.last().texts.value(0);
}
