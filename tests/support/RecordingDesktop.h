#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <deque>
#include <functional>

// A Desktop for tests: it records every call in order and answers yes/no questions from a
// script. A question asked with an empty script is answered "no", and recorded all the same.
class RecordingDesktop final : public Desktop {
public:
    struct Call {
        QString kind; // "message", "question", "balloon", "hint", "url", "file", "program", "busy"
        QStringList texts;
        bool operator==(const Call &) const = default;
    };

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &question) override;
    void showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                     int timeoutMs) override;
    void setTrayHint(const QString &hint) override;
    bool openUrl(const QString &address) override;
    bool openFile(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    void setBusyCursor(bool busy) override;

    void scriptAnswers(std::initializer_list<bool> answers);
    // Runs while a message box would be open, after the message is recorded. A real modal box
    // lets other events run in the middle of whatever showed it; this is where a test acts then.
    void whileMessageIsOpen(std::function<void()> action) {
        m_whileMessageIsOpen = std::move(action);
    }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsOf(const QString &kind) const;
    // The texts of every message box shown, in order.
    QStringList messages() const;
    // The last tray hint set; empty when none was.
    QString lastHint() const;
    void clear() { m_calls.clear(); }

private:
    void record(const QString &kind, QStringList texts);

    QList<Call> m_calls;
    std::deque<bool> m_answers;
    std::function<void()> m_whileMessageIsOpen;
};
