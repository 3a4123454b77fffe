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

} // namespace

namespace DateTimeText {

QString dateFormat(const QLocale &locale) {
    return rewritePatternLetters(locale.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        return c == QLatin1Char('y') ? QStringLiteral("yyyy") : QString(n, c);
    });
}

QString timeFormat(const QLocale &locale) {
    const QString withoutZone =
        rewritePatternLetters(locale.timeFormat(QLocale::LongFormat), [](QChar c, qsizetype n) {
            return c == QLatin1Char('t') ? QString() : QString(n, c);
        });
    return withoutZone.trimmed();
}

QString date(const QDate &value, const QLocale &locale) {
    return locale.toString(value, dateFormat(locale));
}

QString format(const QDateTime &value, const QLocale &locale) {
    if (value.time() == QTime(0, 0))
        return date(value.date(), locale);
    return date(value.date(), locale) + QLatin1Char(' ') +
           locale.toString(value.time(), timeFormat(locale));
}

std::optional<QDateTime> parse(const QString &text, const QLocale &locale) {
    const QString dateOnly = dateFormat(locale);
    QDateTime value = locale.toDateTime(text, dateOnly + QLatin1Char(' ') + timeFormat(locale));
    if (!value.isValid())
        value = locale.toDateTime(text, dateOnly);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

} // namespace DateTimeText
