#include "catalogue/DateTimeText.h"

namespace {

// Rewrites the pattern letters of a Qt date/time format outside its quoted literals.
template <typename Rewrite> QString rewritePatternLetters(const QString &format, Rewrite rewrite) {
    QString result;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            result += QStringView(format).sliced(i, end - i);
            i = end;
            continue;
        }
        qsizetype run = i;
        while (run < format.size() && format.at(run) == c)
            ++run;
        result += rewrite(c, run - i);
        i = run;
    }
    return result;
}

QString shortDateWithFullYear(const QLocale &locale) {
    return rewritePatternLetters(locale.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        return c == QLatin1Char('y') ? QStringLiteral("yyyy") : QString(n, c);
    });
}

QString longTimeWithoutZone(const QLocale &locale) {
    return rewritePatternLetters(locale.timeFormat(QLocale::LongFormat),
                                 [](QChar c, qsizetype n) {
                                     return c == QLatin1Char('t') ? QString() : QString(n, c);
                                 })
        .trimmed();
}

} // namespace

DateTimeText::DateTimeText(const QLocale &region)
    : m_locale(region)
    , m_dateFormat(shortDateWithFullYear(region))
    , m_timeFormat(longTimeWithoutZone(region))
    , m_blanksInTime(region.toString(QTime(13, 4, 5), m_timeFormat).count(QLatin1Char(' '))) {}

QString DateTimeText::date(const QDate &value) const {
    return m_locale.toString(value, m_dateFormat);
}

QString DateTimeText::format(const QDateTime &value) const {
    if (value.time() == QTime(0, 0))
        return date(value.date());
    return date(value.date()) + QLatin1Char(' ') + m_locale.toString(value.time(), m_timeFormat);
}

std::optional<QDateTime> DateTimeText::parse(const QString &text) const {
    // The time is the text after the blank that precedes its own blanks.
    qsizetype split = text.size();
    for (qsizetype blanks = 0; blanks <= m_blanksInTime && split > 0; ++blanks)
        split = text.lastIndexOf(QLatin1Char(' '), split - 1);
    if (split > 0) {
        const QDate day = parseDate(text.left(split));
        const QTime time = m_locale.toTime(text.mid(split + 1), m_timeFormat);
        if (day.isValid() && time.isValid())
            return QDateTime(day, time);
    }
    const QDate day = parseDate(text);
    if (!day.isValid())
        return std::nullopt;
    return QDateTime(day, QTime(0, 0));
}

QDate DateTimeText::parseDate(const QString &text) const {
    const auto known = m_datesRead.constFind(text);
    if (known != m_datesRead.cend())
        return *known;
    const QDate value = m_locale.toDate(text, m_dateFormat);
    m_datesRead.insert(text, value);
    return value;
}
