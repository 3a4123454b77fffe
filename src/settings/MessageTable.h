#pragma once

#include <QString>
#include <array>

// The 26 numbered texts the program shows in message boxes, questions, balloons and the tray
// hint. Each starts as its built-in English text; a language file replaces them.
class MessageTable {
public:
    static constexpr int Count = 26;

    MessageTable() { resetToBuiltIn(); }

    static QString builtIn(int key);
    void resetToBuiltIn();
    void setMessage(int key, const QString &text);

    // The current text of entry key (0 to 25).
    QString Message(int key) const;

private:
    std::array<QString, Count> texts;
};
