#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the application object the catalogue and the settings need,
// logging turned off (a parser that warns on every malformed input would spend the run writing
// to the terminal), and a scratch folder of the process.

// The input as bytes, copied: the fuzzer's buffer is valid for the call only.
inline QByteArray fuzzInput(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A folder of this process, made on first use and removed at exit. Targets that write files make
// their own folder inside it for each input and remove it afterwards.
QString scratchFolder();

// Writes bytes to path, replacing what was there; stops the run when it cannot (the target would
// otherwise test nothing).
void writeScratchFile(const QString &path, const QByteArray &bytes);

// Stops the run with a message when a property of the target does not hold: libFuzzer keeps the
// input that did it.
[[noreturn]] void propertyFailed(const char *what);
