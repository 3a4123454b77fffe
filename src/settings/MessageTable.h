#pragma once

#include <QString>
#include <array>

// The entries of the message table, by number.
namespace MessageKey {
enum : int {
    ConfirmImdb = 0,
    EnterImdb = 1,
    ConnectionProblem = 2,
    NoConnection = 3,
    AccountNeeded = 4,
    Title = 5,
    InLine = 6,
    Downloaded = 7,
    Close = 8,
    StillWorking = 9,
    NotFound = 10,
    ConnectionError = 11,
    WrongAccount = 12,
    LoginError = 13,
    RegisterQuestion = 14,
    InstallUpdate = 15,
    File = 16,
    AlreadyListed = 17,
    NoMovieForSubtitles = 18,
    PopupTitle = 19,
    SettingsTitle = 20,
    LoginTitle = 21,
    SubtitlesExist = 22,
    DetectLanguageError = 23,
    SendFirstCd = 24,
    SubtitlesSent = 25,
    ChooseSubtitleLanguage = 26,
    PathWithLineBreak = 27,
};
} // namespace MessageKey

// The 28 numbered texts the program shows in message boxes, questions, balloons and the tray
// hint. Each starts as its built-in English text; a language file replaces them.
class MessageTable {
public:
    static constexpr int Count = 28;

    MessageTable() { resetToBuiltIn(); }

    static QString builtIn(int key);
    void resetToBuiltIn();
    void setMessage(int key, const QString &text);

    // The current text of entry key (0 to 27).
    QString message(int key) const;

private:
    std::array<QString, Count> m_texts;
};
