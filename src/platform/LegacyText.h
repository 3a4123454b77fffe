#pragma once

#include <QByteArray>
#include <QString>

// Text files that may have been written on Windows in an 8-bit code page (movies.dat, at2.tmp,
// language files without a byte-order mark) are read as UTF-8 when the bytes are valid UTF-8,
// and as Windows-1252 otherwise.
QString decodeLegacyText(const QByteArray &bytes);

// Texts of the message table and the language files carry Windows line breaks ("\r\n");
// widgets and terminals want plain ones.
QString withPlainLineBreaks(QString text);
