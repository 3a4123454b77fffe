#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <deque>
#include <functional>

// A Desktop for tests: it records every call in order and answers yes/no questions from a
// script, folder picks likewise. A question asked with an empty script is answered "no", a folder
// pick is cancelled, and either is recorded all the same.
class RecordingDesktop final : public Desktop {
public:
    struct Call {
        // "message", "question", "balloon", "notification", "hint", "url", "file", "program",
        // "folder", "busy"
        QString kind;
        QStringList texts;
        bool operator==(const Call &) const = default;
    };

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &question) override;
    void showBalloon(const QString &title, const QString &text, BalloonIcon icon,
                     int timeoutMs) override;
    void showNotification(const QString &title, const QString &text) override;
    void setTrayHint(const QString &hint) override;
    bool openUrl(const QString &address) override;
    bool openFile(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    QString chooseFolder(const QString &title, const QString &start) override;
    void setBusyCursor(bool busy) override;

    void scriptAnswers(std::initializer_list<bool> answers);
    // The folders the person picks, in order; with none left a pick is cancelled.
    void scriptFolders(std::initializer_list<QString> folders);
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
    std::deque<QString> m_folders;
    std::function<void()> m_whileMessageIsOpen;
};
