/*
 * Checks parseUpdateAnswer against a table of bodies, and popupHeight against the popup address.
 * Each case starts from values with a preset site and installer address, so the expectations show
 * which fields a parse resets, keeps or fills.
 */
#include "update/UpdateAnswer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateAnswer, ParseRules) {
    const QString longValue(300, QLatin1Char('h'));
    const struct {
        const char *name;
        QByteArray body;
        bool accepted;
        UpdateAnswer expected;
    } cases[] = {
        {"bare OK", "OK", true, {QString(), QString(), QStringLiteral("site"), QString(), {}, {}}},
        {"trailing blank on the first line",
         "OK \r\nads1=x",
         false,
         {QString(), QString(), QStringLiteral("site"), QStringLiteral("http://old"), {}, {}}},
        {"not an answer",
         "<html>OK</html>",
         false,
         {QString(), QString(), QStringLiteral("site"), QStringLiteral("http://old"), {}, {}}},
        {"every key, mixed line ends",
         "OK\r\nads1=a.example/p\nads2=b.example/q\rsiteurl=s.example/login\r\n"
         "version=d.example/"
         "setup.exe\r\nversionSize=123\r\nversionMD5=abc\r\nother=1\r\nnoequals\r\n"
         "ADS1=ignored\r\n",
         true,
         {QStringLiteral("http://a.example/p"), QStringLiteral("http://b.example/q"),
          QStringLiteral("http://s.example/login"), QStringLiteral("http://d.example/setup.exe"),
          QStringLiteral("123"), QStringLiteral("abc")}},
        {"empty values",
         "OK\r\nads1=\r\nads2=\r\nversion=\r\n",
         true,
         {QStringLiteral("http://"),
          QString(),
          QStringLiteral("site"),
          QStringLiteral("http://"),
          {},
          {}}},
        {"later line wins, value cut at 255, '=' inside a value",
         "OK\r\nads1=first\r\nads1=" + longValue.toLatin1() + "\r\nversionMD5=a=b\r\n",
         true,
         {QStringLiteral("http://") + longValue.left(255),
          QString(),
          QStringLiteral("site"),
          QString(),
          {},
          QStringLiteral("a=b")}},
    };
    for (const auto &c : cases) {
        // A fresh values object each round keeps one case's result out of the next.
        UpdateAnswer values;
        values.siteAddress = QStringLiteral("site");
        values.installerAddress = QStringLiteral("http://old");
        EXPECT_EQ(parseUpdateAnswer(c.body, values), c.accepted) << c.name;
        EXPECT_EQ(values.panelAddress, c.expected.panelAddress) << c.name;
        EXPECT_EQ(values.popupAddress, c.expected.popupAddress) << c.name;
        EXPECT_EQ(values.siteAddress, c.expected.siteAddress) << c.name;
        EXPECT_EQ(values.installerAddress, c.expected.installerAddress) << c.name;
        EXPECT_EQ(values.installerSize, c.expected.installerSize) << c.name;
        EXPECT_EQ(values.installerMd5, c.expected.installerMd5) << c.name;
    }
}

TEST(UpdateAnswer, PopupHeightFollowsThePopupPanel) {
    UpdateAnswer values;
    EXPECT_EQ(values.popupHeight(), 210);
    // An empty popup address leaves the default of 210; any value raises it to 272.
    ASSERT_TRUE(parseUpdateAnswer("OK\nads2=", values));
    EXPECT_EQ(values.popupHeight(), 210);
    ASSERT_TRUE(parseUpdateAnswer("OK\nads2=p", values));
    EXPECT_EQ(values.popupHeight(), 272);
}

} // namespace
