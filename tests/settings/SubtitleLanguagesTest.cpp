#include "settings/SubtitleLanguages.h"

#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(SubtitleLanguages, EntriesReadByPosition) {
    ASSERT_EQ(SubtitleLanguages::count(), 35);
    struct Case {
        int position;
        const char *two, *three, *name;
    };
    for (const Case &c :
         {Case{0, "sq", "alb", "Albanian"}, Case{7, "de", "ger", "Deutsch"},
          Case{20, "ja", "jpn", "Japanese"}, Case{24, "pl", "pol", "Polski"},
          Case{25, "pt", "por", "Portuguese"}, Case{26, "pb", "pob", "Portuguese-BR"},
          Case{34, "vi", "vie", "Vietnamese"}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(SubtitleLanguages::twoLetterCode(c.position), QLatin1String(c.two));
        EXPECT_EQ(SubtitleLanguages::threeLetterCode(c.position), QLatin1String(c.three));
        EXPECT_EQ(SubtitleLanguages::displayName(c.position), QLatin1String(c.name));
    }
    // No selection (-1) and positions past the end read as empty.
    for (int position : {-1, 35}) {
        EXPECT_EQ(SubtitleLanguages::entry(position), QString());
        EXPECT_EQ(SubtitleLanguages::threeLetterCode(position), QString());
    }
}

// Every entry keeps the layout and carries its own position, so the table is complete and in
// order; the list shows the names in that order.
TEST(SubtitleLanguages, EveryEntryKeepsTheLayout) {
    const QStringList names = SubtitleLanguages::displayNames();
    ASSERT_EQ(names.size(), SubtitleLanguages::count());
    QSet<QString> codes;
    for (int position = 0; position < SubtitleLanguages::count(); ++position) {
        const QString entry = SubtitleLanguages::entry(position);
        SCOPED_TRACE(entry.toStdString());
        EXPECT_EQ(entry.at(2), QLatin1Char('='));
        EXPECT_EQ(entry.mid(6, 2), QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
        const QString two = SubtitleLanguages::twoLetterCode(position);
        EXPECT_EQ(two, two.toLower());
        codes.insert(two);
        EXPECT_EQ(SubtitleLanguages::threeLetterCode(position).size(), 3);
        EXPECT_FALSE(names.at(position).isEmpty());
        EXPECT_EQ(names.at(position), SubtitleLanguages::displayName(position));
        EXPECT_EQ(SubtitleLanguages::positionOfTwoLetterCode(two.toUpper()), position);
    }
    EXPECT_EQ(codes.size(), SubtitleLanguages::count());
}

TEST(SubtitleLanguages, Preselection) {
    struct Case {
        const char *stored, *system;
        int expected;
    };
    for (const Case &c : {
             Case{"sq", "", 0}, Case{"PL", "", 24}, // the stored code in any case
             Case{"pl", "EN", 24},                  // a stored code wins over the system language
             Case{"", "PL", 24},
             Case{"", "PLK", 24}, // only the first two characters of the system's name count
             Case{"", "PT", 25},  // Portuguese (Brazil) gives Portuguese, not Portuguese-BR
             Case{"pb", "", 26}, Case{"", "JP", -1}, // the table has "ja"
             Case{"", "", -1}, Case{"", "C", -1},    // the C locale
             Case{"xx", "PL", -1},                   // an unknown stored code does not fall back
             Case{"pol", "", -1},                    // the stored code is compared whole
         }) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.system);
        EXPECT_EQ(SubtitleLanguages::preselect(QLatin1String(c.stored), QLatin1String(c.system)),
                  c.expected);
    }
}

} // namespace
