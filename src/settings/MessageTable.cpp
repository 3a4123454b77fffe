/*
 * Holds the built-in English texts of the 28 messages and the table's current copy of them. Every
 * accessor checks the key against 0 to Count-1, so an out-of-range key reads as an empty string
 * and writes nothing. resetToBuiltIn restores each entry from the constant array, and setMessage
 * lets a language file replace single entries.
 */
#include "settings/MessageTable.h"

namespace {

// The grave accents in 09 and 10 are the program's own wording.
constexpr std::array<const char *, MessageTable::Count> BuiltInTexts = {
    "Save this number IMDB for this movie?\r\n(Unfairness means ban!)",
    "Enter correctly IMDB",
    "The problem with the connection, check later...",
    "No connection to the Internet",
    "Access to this feature requires a login and password to Vintrella",
    "Title:",
    "In line:",
    "Downloaded:",
    "Close",
    "Still working\r\nYou`ll be notified about subtitles",
    "Subtites not found. You`ll be notified when they`ll be found",
    "Vintrella: Connection error",
    "Wrong username or password",
    "Login error",
    "To upload subtitles you have to be registered on Vintrella\r\n(after registration please "
    "enter your username and password in the program)\r\nDo you want to register?",
    "Latest Tessmark program is downloaded. Run the installation wizard?",
    "File",
    "It is on the list already",
    "Movie matching the selected subtitles not found",
    "Subtitle Downloaded",
    "Settings",
    "Enter login and password to Vintrella",
    "Vintrella: Subtitles already exists!",
    "Vintrella: Detect Language Error!",
    "Vintrella: Error - please send on 1st CD",
    "Vintrella: Subtitles sent!",
    "Choose the language of your subtitles in the settings first.",
    "Not added: the movie list cannot keep a name with a line break in it.",
};

// Guards each static_cast to size_t below, where a negative key would otherwise wrap to a huge
// index.
bool isKey(int key) {
    return key >= 0 && key < MessageTable::Count;
}

} // namespace

QString MessageTable::builtIn(int key) {
    // builtIn(28) or builtIn(-1) returns an empty string.
    return isKey(key) ? QString::fromUtf8(BuiltInTexts[static_cast<size_t>(key)]) : QString();
}

void MessageTable::resetToBuiltIn() {
    // Runs in the constructor and in applyMessages before a language is applied, so entries the
    // new file lacks do not keep the previous language's text.
    for (int key = 0; key < Count; ++key)
        m_texts[static_cast<size_t>(key)] = builtIn(key);
}

void MessageTable::setMessage(int key, const QString &text) {
    // A key outside the table is ignored without notice.
    if (isKey(key))
        m_texts[static_cast<size_t>(key)] = text;
}

QString MessageTable::message(int key) const {
    return isKey(key) ? m_texts[static_cast<size_t>(key)] : QString();
}
