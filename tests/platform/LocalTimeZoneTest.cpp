/*
 * Checks that pinLocalTimeZone sets TZ to ":/etc/localtime" only when TZ is unset, keeping any
 * chosen or empty value. A fixed local moment keeps its UTC offset either way. TimeZoneVariable
 * restores TZ after each case.
 */
#include "platform/LocalTimeZone.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Restores the test process's TZ whatever a case left.
class TimeZoneVariable {
public:
    // Saves TZ only if it is set, so an unset variable comes back unset rather than empty.
    TimeZoneVariable()
        : m_saved(qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt) {}
    ~TimeZoneVariable() {
        if (m_saved)
            qputenv("TZ", *m_saved);
        else
            qunsetenv("TZ");
        // Makes the C library re-read the restored TZ.
        tzset();
    }

private:
    std::optional<QByteArray> m_saved;
};

TEST(LocalTimeZone, PinsOnlyAnUnsetZone) {
    struct Case {
        const char *name;
        std::optional<QByteArray> before;
        QByteArray after;
    };
    const Case cases[] = {
        {"unset", std::nullopt, ":/etc/localtime"},
        {"chosen by the person", QByteArray("Pacific/Chatham"), "Pacific/Chatham"},
        {"set empty (UTC for glibc)", QByteArray(""), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimeZoneVariable restore;
        if (c.before)
            qputenv("TZ", *c.before);
        else
            qunsetenv("TZ");
        // Needed so offsetBefore reflects the TZ just set.
        tzset();
        const QDateTime moment(QDate(2027, 7, 14), QTime(12, 30));
        const qint64 offsetBefore = moment.offsetFromUtc();
        pinLocalTimeZone();
        EXPECT_TRUE(qEnvironmentVariableIsSet("TZ"));
        EXPECT_EQ(qgetenv("TZ"), c.after);
        // The local time means what it meant.
        EXPECT_EQ(QDateTime(QDate(2027, 7, 14), QTime(12, 30)).offsetFromUtc(), offsetBefore);
    }
}

} // namespace
