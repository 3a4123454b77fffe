#pragma once

#include <QString>

// The folders the program works with, each with its trailing "/".
namespace Folders {

// Where movies.dat lives: $XDG_DATA_HOME/Tessmark/ (~/.local/share/Tessmark/). Not created here;
// the catalogue creates it when it first writes.
QString dataFolder();

// The temporary folder for packages and the cover cache, one that only the user can enter:
// $XDG_RUNTIME_DIR/tessmark/, else $XDG_CACHE_HOME/Tessmark/ (~/.cache/Tessmark/), made when
// missing (ensurePrivateFolder). Empty, with the reasons traced, when neither can be used: the
// shared /tmp is never a stand-in.
QString tempFolder();

// Makes folder (not its parents) when it is missing and checks it: a real folder, no symbolic
// link, owned by the user, with mode 0700, which is set when the mode is another. False, with
// the reason in problem, when it cannot be made or is not the user's own.
bool ensurePrivateFolder(const QString &folder, QString &problem);

// Langs/ beside the executable when present (build tree, portable copy), else the installed
// share/tessmark/Langs/.
QString languageFolder();

} // namespace Folders
