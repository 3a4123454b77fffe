#pragma once

#include <QString>

// The folders the program works with, each with its trailing "/".
namespace Folders {

// Where movies.dat lives: $XDG_DATA_HOME/Tessmark/ (~/.local/share/Tessmark/). Not created here;
// the catalogue creates it when it first writes.
QString dataFolder();

// The temporary folder (TMPDIR when it names a folder, else /tmp): packages, the installer and
// the cover cache.
QString tempFolder();

// Langs/ beside the executable when present (build tree, portable copy), else the installed
// share/tessmark/Langs/.
QString languageFolder();

} // namespace Folders
