#pragma once

#include <QString>

// The stored password's scrambling: each byte XOR ((i*i + 127) mod 256), i counted from 1, as
// two upper-case hex digits, the last byte's pair first. It hides the password from a glance at
// the settings file, nothing more.
QString scramble(const QString &password);
QString unscramble(const QString &scrambled);
