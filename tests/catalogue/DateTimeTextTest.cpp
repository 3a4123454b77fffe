#include "catalogue/DateTimeText.h"
#include "catalogue/OneFile.h"

#include <gtest/gtest.h>

namespace {

const QLocale Locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::English, QLocale::UnitedKingdom),
                           QLocale(QLocale::German, QLocale::Germany),
                           QLocale(QLocale::Polish, QLocale::Poland)};

TEST(DateTimeText, EveryValueReadsBackUnchangedInEveryRegion) {
    const QDateTime values[] = {neverDateTime(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)),
                                QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                QDateTime(QDate(2031, 7, 15), QTime(12, 0, 1))};
    for (const QLocale &locale : Locales)
        for (const QDateTime &value : values) {
            const QString text = DateTimeText::format(value, locale);
            EXPECT_EQ(DateTimeText::parse(text, locale), value)
                << locale.name().toStdString() << " " << text.toStdString();
        }
}

TEST(DateTimeText, ShortDateWithFourDigitYearAndNoTimeAtMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(DateTimeText::format(neverDateTime(), us), QStringLiteral("12/30/1899"));
    EXPECT_EQ(DateTimeText::format(neverDateTime(), german), QStringLiteral("30.12.1899"));
    EXPECT_EQ(DateTimeText::format(QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5)), us),
              QStringLiteral("1/2/2026 3:04:05 PM"));
    EXPECT_EQ(DateTimeText::format(QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5)), german),
              QStringLiteral("02.01.2026 15:04:05"));
}

TEST(DateTimeText, TextThatIsNoDateIsRefused) {
    for (const char *text : {"", "yesterday", "2026-01-02T03:04:05", "31.02.2026"})
        EXPECT_EQ(
            DateTimeText::parse(QLatin1String(text), QLocale(QLocale::German, QLocale::Germany)),
            std::nullopt)
            << text;
}

} // namespace
