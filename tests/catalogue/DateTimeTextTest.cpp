/*
 * Tests DateTimeText, which writes catalogue date-times in a region's short format and reads them
 * back. The tests check that every value survives the round trip in several regions and that the
 * written shape is right. They also check that text that is no date is refused. One reader is
 * reused across many texts, as a load does, so several tests check that it reads each text just as
 * a fresh reader would. The dates and times the reader takes apart itself are checked against
 * QLocale::toDate and QLocale::toTime.
 */
#include "catalogue/DateTimeText.h"
#include "catalogue/MovieEntry.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The C locale plus regions whose date order, separators and digits differ, so a round trip cannot
// pass by one region's habits alone.
const QLocale Locales[] = {QLocale::c(),
                           QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::English, QLocale::UnitedKingdom),
                           QLocale(QLocale::German, QLocale::Germany),
                           QLocale(QLocale::Polish, QLocale::Poland),
                           QLocale(QLocale::Arabic, QLocale::Egypt),
                           QLocale(QLocale::Persian, QLocale::Iran)};

TEST(DateTimeText, EveryValueReadsBackUnchangedInEveryRegion) {
    // Midnight exactly and one second past it both appear, because the written form drops the time
    // at midnight: 00:00:01 must keep its time. 2 January can be misread as 1 February if day and
    // month swap, and 12:00:01 tests noon in twelve-hour regions.
    const QDateTime values[] = {neverDateTime(),
                                QDateTime(QDate(2026, 12, 12), QTime(0, 0)),
                                QDateTime(QDate(2026, 12, 12), QTime(0, 0, 1)),
                                QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                QDateTime(QDate(2031, 7, 15), QTime(12, 0, 1))};
    for (const QLocale &locale : Locales) {
        // One reader for all values, as a catalogue load does: remembered dates must not leak
        // into other values.
        const DateTimeText dates(locale);
        // A second pass reads every value after the reader has already seen all of them, so
        // anything remembered from the first round would show up here.
        for (int pass = 0; pass < 2; ++pass)
            for (const QDateTime &value : values) {
                // The text is kept so a failure message shows what was written in that region.
                const QString text = dates.format(value);
                EXPECT_EQ(dates.parse(text), value)
                    << locale.name().toStdString() << " " << text.toStdString();
            }
    }
}

// The never value writes only the date, and the year always has four digits. In the US 15:04:05
// becomes 3:04:05 PM with an unpadded hour and day; German pads day and month to two digits.
TEST(DateTimeText, ShortDateWithFourDigitYearAndNoTimeAtMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(DateTimeText(us).format(neverDateTime()), QStringLiteral("12/30/1899"));
    EXPECT_EQ(DateTimeText(german).format(neverDateTime()), QStringLiteral("30.12.1899"));
    EXPECT_EQ(DateTimeText(us).format(QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5))),
              QStringLiteral("1/2/2026 3:04:05 PM"));
    EXPECT_EQ(DateTimeText(german).format(QDateTime(QDate(2026, 1, 2), QTime(15, 4, 5))),
              QStringLiteral("02.01.2026 15:04:05"));
}

// Empty text, a word, ISO text, and 31 February, which has the German shape but names no real day.
TEST(DateTimeText, TextThatIsNoDateIsRefused) {
    for (const char *text : {"", "yesterday", "2026-01-02T03:04:05", "31.02.2026"})
        EXPECT_EQ(DateTimeText(QLocale(QLocale::German, QLocale::Germany))
                      .parse(QString::fromLatin1(text)),
                  std::nullopt)
            << text;
}

TEST(DateTimeText, OneReaderReadsASequenceAsFreshReadersDo) {
    // A reader remembers what it read; neighbours that differ, repeat or fail must not read as
    // the text before them.
    const QLocale german(QLocale::German, QLocale::Germany);
    const DateTimeText dates(german);
    // Dates repeat, gain a time, change day, fail in between or are empty. A single-digit hour is
    // also included, so reading one text after another cannot change any result.
    for (const char *text :
         {"02.01.2026", "02.01.2026 15:04:05", "03.01.2026 15:04:05", "31.02.2026", "02.01.2026",
          "", "03.01.2026", "03.01.2026 7:00:00", "02.01.2026 00:00:01", "02.01.2026"}) {
        const QString written = QString::fromLatin1(text);
        EXPECT_EQ(dates.parse(written), DateTimeText(german).parse(written)) << text;
    }
}

TEST(DateTimeText, PlainDatesReadAsTheRegionReadsThem) {
    // Numeric and short-month dates are taken apart by the reader itself; whatever it accepts or
    // refuses must be what the region's own parser does with the same four-digit-year format.
    struct Region {
        QLocale locale;
        const char *format;
        std::vector<const char *> oddTexts;
    };
    // Each region has its own numeric or short-month format and odd texts around it: padding,
    // letter case, long month names, two- or five-digit years, extra spaces, Arabic-Indic digits,
    // a letter O for zero, signs and impossible days.
    const Region regions[] = {
        {QLocale::c(),
         "d MMM yyyy",
         {"05 Jan 2026", "5 jan 2026", "5 JAN 2026", "5 January 2026", "5 Jan 26", " 5 Jan 2026",
          "5  Jan 2026", "31 Feb 2026", "5 Jann 2026", "5 Ja 2026", "32 Jan 2026", "0 Jan 2026"}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "M/d/yyyy",
         {"01/05/2026", "1/05/2026", "13/1/2026", "1/5/26", "1/5/02026", "1/5/2026/",
          "\u0661/\u0665/\u0662\u0660\u0662\u0666", "1/5/2O26", "+1/5/2026"}},
        {QLocale(QLocale::German, QLocale::Germany),
         "dd.MM.yyyy",
         {"1.1.2026", "01.1.2026", "29.02.2026", "29.02.2028", "00.01.2026", "01.00.2026",
          "01.01.0999", "01.01.-999", "01-01-2026"}},
    };
    for (const Region &region : regions) {
        const QString format = QString::fromLatin1(region.format);
        const DateTimeText dates(region.locale);
        QStringList texts;
        // Every day of 2026 as the region writes it, 365 texts, followed by the odd ones.
        for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1))
            texts.append(region.locale.toString(day, format));
        for (const char *odd : region.oddTexts)
            texts.append(QString::fromUtf8(odd));
        for (const QString &text : texts) {
            // QLocale::toDate gives an invalid QDate on refusal, and a refused parse is compared
            // as an invalid QDate too, so refusals must match refusals.
            const QDate expected = region.locale.toDate(text, format);
            const std::optional<QDateTime> read = dates.parse(text);
            EXPECT_EQ(read ? read->date() : QDate(), expected)
                << region.format << " " << text.toStdString();
        }
    }
}

TEST(DateTimeText, TwoDigitTimesReadAsTheRegionReadsThem) {
    // German times are two-digit fields between colons, which the reader takes apart itself;
    // whatever it accepts or refuses must be what the region's own parser does.
    const QLocale german(QLocale::German, QLocale::Germany);
    const DateTimeText dates(german);
    const QDate day(2026, 1, 2);
    // In-range and out-of-range fields, missing or extra fields, one-digit fields, letters, a
    // wrong separator, trailing text, a sign and Arabic-Indic digits.
    for (const char *time : {"15:04:05", "00:00:01", "23:59:59", "24:00:00", "12:60:00", "12:00:60",
                             "15:4:05", "5:04:05", "15:04", "15:04:05:06", "15:04:5", "1a:04:05",
                             "15.04.05", "15:04:05x", "-1:04:05", "\u0661\u0665:04:05"}) {
        const QString text = QString::fromUtf8(time);
        // German times are read with the strict two-digit pattern HH:mm:ss as the reference.
        const QTime expected = german.toTime(text, QStringLiteral("HH:mm:ss"));
        const std::optional<QDateTime> read =
            dates.parse(QString(QStringLiteral("02.01.2026 ") + text));
        // When the region refuses the time, the whole text must be refused rather than read as the
        // date alone.
        if (expected.isValid())
            EXPECT_EQ(read, QDateTime(day, expected)) << time;
        else
            EXPECT_EQ(read, std::nullopt) << time;
    }
}

} // namespace
