/*
 * Writes and reads dates and times in a region's own formats: the constructor takes the locale's
 * short date format with every year run widened to four digits and its long time format with the
 * zone name dropped. It then tries to reduce each to a plain pattern, which it checks by writing
 * probe values with the locale and reading them back; any mismatch clears that pattern, and the
 * locale's own formatter and parser are used instead. The const readers and writers remember the
 * texts and dates they have seen in mutable hashes, so repeated values cost one lookup.
 */
#include "catalogue/DateTimeText.h"

#include "catalogue/MovieEntry.h"

namespace {

// Rewrites the pattern letters of a Qt date/time format outside its quoted literals.
template <typename Rewrite> QString rewritePatternLetters(const QString &format, Rewrite rewrite) {
    // A quoted literal is copied whole, quotes included, and an unclosed quote runs to the end, so
    // only letters outside quotes reach rewrite.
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
        // Each run of one character goes to rewrite with its length: "dd.MM.yy" gives ('d',2),
        // ('.',1), ('M',2), ('.',1), ('y',2).
        qsizetype run = i;
        while (run < format.size() && format.at(run) == c)
            ++run;
        result += rewrite(c, run - i);
        i = run;
    }
    return result;
}

QString shortDateWithFullYear(const QLocale &locale) {
    // Any year run becomes "yyyy", so "M/d/yy" becomes "M/d/yyyy".
    return rewritePatternLetters(locale.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        return c == QLatin1Char('y') ? QStringLiteral("yyyy") : QString(n, c);
    });
}

QString longTimeWithoutZone(const QLocale &locale) {
    return rewritePatternLetters(locale.timeFormat(QLocale::LongFormat),
                                 [](QChar c, qsizetype n) {
                                     // The zone run is dropped and trimmed() removes the blank
                                     // that stood before it: "HH:mm:ss t" becomes "HH:mm:ss".
                                     return c == QLatin1Char('t') ? QString() : QString(n, c);
                                 })
        .trimmed();
}

// The plain form of a time format (see DateTimeText::m_plainTime), or empty when it has other
// fields, one-digit or twelve-hour fields, or quoted text.
QString plainTimePattern(const QString &format) {
    bool plain = true;
    // Each letter run shrinks to one letter, so "HH:mm:ss" becomes "H:m:s"; a run that is not two
    // long or not H, m or s makes the format not plain.
    const QString pattern = rewritePatternLetters(format, [&](QChar c, qsizetype n) {
        if (!c.isLetter())
            return QString(n, c);
        plain = plain && n == 2 && QStringLiteral("Hms").contains(c);
        return QString(c);
    });
    // Each of the three fields must appear exactly once, so a format without seconds or with a
    // repeated field is rejected.
    for (const QChar field : {u'H', u'm', u's'})
        plain = plain && pattern.count(field) == 1;
    return plain && !pattern.contains(QLatin1Char('\'')) ? pattern : QString();
}

// Reads the ASCII digits of a field at text[at] and moves at past them: exactly width digits, or
// for width 1 one digit or two not starting with "0", as the formatter writes them. -1 when they
// are not there.
int readDigits(QStringView text, qsizetype &at, qsizetype width) {
    const auto digit = [&](qsizetype i) {
        return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')
                   ? text[i].unicode() - u'0'
                   : -1;
    };
    // Width 1 reads two digits only when the first is 1 to 9 and a digit follows: "12/4" reads 12,
    // "3/4" reads 3.
    if (width == 1)
        width = digit(at) > 0 && digit(at + 1) >= 0 ? 2 : 1;
    int value = 0;
    for (qsizetype i = 0; i < width; ++i, ++at) {
        if (digit(at) < 0)
            return -1;
        value = value * 10 + digit(at);
    }
    return value;
}

} // namespace

// The initialisers follow the members' declaration order, so m_plainTime and m_plainDate are
// derived from formats already set; m_blanksInTime counts blanks in a sample time, e.g. one in
// "1:04:05 PM".
DateTimeText::DateTimeText(const QLocale &region)
    : m_locale(region)
    , m_dateFormat(shortDateWithFullYear(region))
    , m_timeFormat(longTimeWithoutZone(region))
    , m_plainTime(plainTimePattern(m_timeFormat))
    , m_plainDate(plainDatePattern(m_dateFormat))
    , m_blanksInTime(region.toString(QTime(13, 4, 5), m_timeFormat).count(QLatin1Char(' '))) {
    // A region whose digits are not ASCII ones, or whose formatter pads otherwise, keeps to the
    // locale's own parser and formatter.
    if (!m_plainDate.empty()) {
        // Month names are taken from a fixed year, January first, so that an index plus one is the
        // month number.
        for (int month = 1; month <= 12; ++month)
            m_monthNames.append(region.toString(QDate(2001, month, 1), QStringLiteral("MMM")));
        // Day month*2 gives 2 January up to 24 December, one- and two-digit days; the thirteenth
        // pass probes the date of "never". The first failure clears the pattern and ends the loop.
        for (int month = 1; month <= 13 && !m_plainDate.empty(); ++month) {
            // Days of one and two digits in every month, and the date of "never".
            const QDate probe =
                month <= 12 ? QDate(2026, month, month * 2) : neverDateTime().date();
            if (parsePlainDate(region.toString(probe, m_dateFormat)) != probe)
                m_plainDate.clear();
        }
    }
    // 13:04:05 tests an hour past twelve and 09:00:59 a leading zero; the plain writer must match
    // the locale exactly and the text must read back, or both plain paths are cleared.
    for (const QTime probe : {QTime(13, 4, 5), QTime(9, 0, 59)}) {
        const QString written = region.toString(probe, m_timeFormat);
        QString plain;
        writeTime(probe, plain);
        if (written != plain || parseTime(written) != probe)
            m_plainTime.clear();
    }
}

// The plain form of a date format (see DateTimeText::m_plainDate), or empty when it has other
// fields or quoted text.
std::vector<DateTimeText::DatePart> DateTimeText::plainDatePattern(const QString &format) {
    using Kind = DatePart::Kind;
    std::vector<DatePart> parts;
    bool plain = true;
    // Only the collected parts matter; the rewritten text is thrown away. Each literal character
    // becomes its own one-character part.
    rewritePatternLetters(format, [&](QChar c, qsizetype n) {
        if (c == QLatin1Char('d') && n <= 2)
            parts.push_back({Kind::Day, n, {}});
        else if (c == QLatin1Char('M') && n <= 2)
            parts.push_back({Kind::Month, n, {}});
        else if (c == QLatin1Char('M') && n == 3)
            parts.push_back({Kind::MonthName, 0, {}});
        else if (c == QLatin1Char('y') && n == 4)
            parts.push_back({Kind::Year, 4, {}});
        else if (c.isLetter() || c == QLatin1Char('\''))
            plain = false;
        else
            for (qsizetype i = 0; i < n; ++i)
                parts.push_back({Kind::Literal, 1, c});
        return QString();
    });
    return plain ? parts : std::vector<DatePart>();
}

QString DateTimeText::date(const QDate &value) const {
    const auto known = m_datesWritten.constFind(value);
    if (known != m_datesWritten.cend())
        return *known;
    const QString text = m_locale.toString(value, m_dateFormat);
    m_datesWritten.insert(value, text);
    return text;
}

QString DateTimeText::format(const QDateTime &value) const {
    QString time;
    const QString day = formatParts(value, time);
    return time.isEmpty() ? day : day + QLatin1Char(' ') + time;
}

// At exactly midnight the time is left empty, and parse reads a lone date back as midnight, so the
// round trip holds.
QString DateTimeText::formatParts(const QDateTime &value, QString &time) const {
    const QTime clock = value.time();
    if (clock == QTime(0, 0))
        time.clear();
    else
        writeTime(clock, time);
    return date(value.date());
}

std::optional<QDateTime> DateTimeText::parse(QStringView text) const {
    // The time is the text after the blank that precedes its own blanks.
    qsizetype split = text.size();
    for (qsizetype blanks = 0; blanks <= m_blanksInTime && split > 0; ++blanks)
        split = text.lastIndexOf(QLatin1Char(' '), split - 1);
    if (split > 0) {
        const QDate day = parseDate(text.left(split));
        const QTime time = parseTime(text.sliced(split + 1));
        if (day.isValid() && time.isValid())
            return QDateTime(day, time);
    }
    // No time part could be read, so the whole text is tried as a date alone.
    const QDate day = parseDate(text);
    if (!day.isValid())
        return std::nullopt;
    // Every movie not yet searched holds "never": it is made once, not once per movie.
    if (day == neverDateTime().date())
        return neverDateTime();
    return QDateTime(day, QTime(0, 0));
}

QDate DateTimeText::parseDate(QStringView text) const {
    if (const QDate plain = parsePlainDate(text); plain.isValid())
        return plain;
    if (text == m_lastDateRead && !m_lastDateRead.isNull())
        return m_lastDate;
    m_lastDateRead = text.toString();
    const auto known = m_datesRead.constFind(m_lastDateRead);
    if (known != m_datesRead.cend()) {
        m_lastDate = *known;
    } else {
        // The locale's answer is stored even when invalid, so a text that cannot be read is parsed
        // only once.
        m_lastDate = m_locale.toDate(m_lastDateRead, m_dateFormat);
        m_datesRead.insert(m_lastDateRead, m_lastDate);
    }
    return m_lastDate;
}

QDate DateTimeText::parsePlainDate(QStringView text) const {
    using Kind = DatePart::Kind;
    int day = 0;
    int month = 0;
    int year = 0;
    qsizetype at = 0;
    for (const DatePart &part : m_plainDate) {
        switch (part.kind) {
        case Kind::Day:
            day = readDigits(text, at, part.width);
            break;
        case Kind::Month:
            month = readDigits(text, at, part.width);
            break;
        case Kind::Year:
            year = readDigits(text, at, part.width);
            break;
        case Kind::MonthName: {
            // The longest name that matches, should one be the start of another.
            qsizetype matched = 0;
            for (int i = 0; i < m_monthNames.size(); ++i) {
                const QString &name = m_monthNames[i];
                // Names are tried in month order; a longer match replaces a shorter one that is
                // its prefix.
                if (name.size() > matched && text.sliced(at).startsWith(name)) {
                    matched = name.size();
                    month = i + 1;
                }
            }
            if (matched == 0)
                return {};
            at += matched;
            break;
        }
        case Kind::Literal:
            if (at >= text.size() || text[at] != part.literal)
                return {};
            ++at;
            break;
        }
    }
    // The whole text must be consumed and no field may have failed; QDate rejects impossible
    // values such as 31 February itself.
    if (m_plainDate.empty() || at != text.size() || day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day);
}

QTime DateTimeText::parseTime(QStringView text) const {
    // Each field letter of the plain pattern stands for two characters.
    if (!m_plainTime.isEmpty() && text.size() == m_plainTime.size() + 3) {
        int fields[3] = {-1, -1, -1}; // hours, minutes, seconds
        qsizetype at = 0;
        bool matches = true;
        for (const QChar c : m_plainTime) {
            const qsizetype field = QStringView(u"Hms").indexOf(c);
            if (field >= 0) {
                const qsizetype fieldStart = at;
                fields[field] = readDigits(text, at, 2);
                // Resets to the field's end, since readDigits stops early on a non-digit and the
                // separators must stay aligned.
                at = fieldStart + 2;
            } else {
                matches = matches && text.at(at++) == c;
            }
        }
        // A field left at -1 gives an invalid QTime, and the locale's parser gets the text
        // instead.
        const QTime time(fields[0], fields[1], fields[2]);
        if (matches && time.isValid())
            return time;
    }
    return m_locale.toTime(text.toString(), m_timeFormat);
}

void DateTimeText::writeTime(const QTime &value, QString &into) const {
    if (m_plainTime.isEmpty()) {
        into = m_locale.toString(value, m_timeFormat);
        return;
    }
    // Resizes the caller's buffer and fills it in place, so a buffer reused across calls needs no
    // new allocation; 9:00:59 becomes "09:00:59".
    into.resize(m_plainTime.size() + 3);
    QChar *out = into.data();
    const auto writeTwoDigits = [&out](int number) {
        *out++ = QLatin1Char(static_cast<char>('0' + number / 10));
        *out++ = QLatin1Char(static_cast<char>('0' + number % 10));
    };
    for (const QChar c : m_plainTime) {
        if (c == QLatin1Char('H'))
            writeTwoDigits(value.hour());
        else if (c == QLatin1Char('m'))
            writeTwoDigits(value.minute());
        else if (c == QLatin1Char('s'))
            writeTwoDigits(value.second());
        else
            *out++ = c;
    }
}
