#pragma once

#include "support/RecordingDesktop.h"

#include <QString>
#include <ostream>

// Readable failure messages for Qt texts in GoogleTest assertions.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const RecordingDesktop::Call &call, std::ostream *out) {
    *out << call.kind.toStdString() << '(' << call.texts.join(QStringLiteral(", ")).toStdString()
         << ')';
}
