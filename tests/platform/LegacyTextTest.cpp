#include "platform/LegacyText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(LegacyText, Utf8FirstThenWindows1252) {
    EXPECT_EQ(decodeLegacyText("plain"), QStringLiteral("plain"));
    EXPECT_EQ(decodeLegacyText("Zaż\xc3\xb3\xc5\x82\xc4\x87"), QStringLiteral("Zażółć"));
    // Bytes that are not UTF-8 come from the 8-bit code page: é, the euro sign, curly quotes.
    EXPECT_EQ(decodeLegacyText("caf\xe9 \x80 \x93x\x94"), QStringLiteral("café € “x”"));
}

} // namespace
