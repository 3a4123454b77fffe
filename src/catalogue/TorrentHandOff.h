#pragma once

#include <QString>
#include <QStringList>

// A torrent client hands a finished movie over through "at2.tmp", lying beside a path that
// contains "at.torrent". Its items carry the movie hash, the MD5, the effective size and the
// movie's path, each after a three-character tag.
namespace TorrentHandOff {

inline constexpr const char *Marker = "at.torrent";
inline constexpr const char *FileName = "at2.tmp";

// Splits the file's text into items at every "|" and line break, dropping empty items. A part
// in single or double quotation marks is not split; the marks stay in the item.
QStringList splitItems(const QString &text);

} // namespace TorrentHandOff
