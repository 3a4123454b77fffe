#pragma once

#include <QFile>
#include <QString>

// Opens path for reading when it is a regular file (a link to one counts). Anything else (a
// folder, a named pipe, a device, a socket) is refused without waiting for it: opening a named
// pipe for reading would block until some writer appears, and reading a device may never end.
// The check is made on the opened file itself, so a file swapped for a pipe between a look and
// the open is refused too.
bool openRegularFile(QFile &file, const QString &path);
