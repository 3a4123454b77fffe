/*
 * Scrambles the stored password over its UTF-8 bytes and reverses the scrambling. Each byte's mask
 * depends only on its position.
 */
#include "settings/PasswordScrambling.h"

#include "platform/LegacyText.h"

namespace {

quint8 mask(qsizetype position) {
    // Position 1 gives (1 + 127) mod 256 = 128; position 16 gives (256 + 127) mod 256 = 127.
    return static_cast<quint8>((position * position + 127) % 256);
}

} // namespace

QString scramble(const QString &password) {
    const QByteArray bytes = password.toUtf8();
    QString scrambled;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto x = static_cast<quint8>(static_cast<quint8>(bytes[i]) ^ mask(i + 1));
        // Prepending puts the last byte's pair first.
        scrambled.prepend(QStringLiteral("%1").arg(x, 2, 16, QLatin1Char('0')).toUpper());
    }
    return scrambled;
}

QString unscramble(const QString &scrambled) {
    QByteArray bytes;
    qsizetype end = scrambled.size();
    // Pairs are read from the end, so the last pair is byte 1; an odd length leaves the first
    // character unread.
    for (qsizetype i = 1; end > 1; ++i, end -= 2) {
        // A pair that is not hex (the stored value was edited by hand) reads as 0.
        const uint value = QStringView(scrambled).sliced(end - 2, 2).toUInt(nullptr, 16);
        bytes.append(static_cast<char>((value ^ mask(i)) & 0xFF));
    }
    return decodeLegacyText(bytes);
}
