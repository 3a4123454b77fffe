/*
 * Tests that scramble turns a password into upper-case hex text and that unscramble reverses it,
 * covering empty, odd-length and non-ASCII input.
 */
#include "settings/PasswordScrambling.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordScrambling, KnownValuesAndRoundTrip) {
    EXPECT_EQ(scramble(QStringLiteral("abc")), QStringLiteral("EBE1E1"));
    EXPECT_EQ(unscramble(QStringLiteral("EBE1E1")), QStringLiteral("abc"));
    // Reading accepts the hex in either case.
    EXPECT_EQ(unscramble(QStringLiteral("ebe1e1")), QStringLiteral("abc"));
    EXPECT_EQ(unscramble(QStringLiteral("7EBE1E1")),
              QStringLiteral("abc")); // odd length: first ignored
    EXPECT_EQ(scramble(QString()), QString());
    EXPECT_EQ(unscramble(QString()), QString());
    // A single character is an odd length with no pair left after it is dropped, so the result is
    // empty.
    EXPECT_EQ(unscramble(QStringLiteral("F")), QString());
    // The round trip covers markup characters, multi-byte UTF-8 letters and a 40-character
    // password.
    for (const QString &password : {QStringLiteral("s3cr&t<pa ss>"), QStringLiteral("Zażółć gęślą"),
                                    QString(40, QLatin1Char('x'))})
        EXPECT_EQ(unscramble(scramble(password)), password) << password.toStdString();
    // The masks 128, 131, 136, 143 over four bytes of value 1, the last byte's pair first.
    EXPECT_EQ(scramble(QString(4, QChar(0x01))), QStringLiteral("8E898281"));
}

} // namespace
