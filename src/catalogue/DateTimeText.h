#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// Dates and times as the person's region writes them: the short date format (always with a
// four-digit year, so that every date survives a round trip) and the long time format without a
// time-zone name.
namespace DateTimeText {

QString dateFormat(const QLocale &locale = QLocale::system());
QString timeFormat(const QLocale &locale = QLocale::system());

QString date(const QDate &date, const QLocale &locale = QLocale::system());

// The date, a blank and the time; only the date when the value is exactly midnight.
QString format(const QDateTime &value, const QLocale &locale = QLocale::system());

// Reads what format() writes; nullopt for a text that is not a date-time of that region.
std::optional<QDateTime> parse(const QString &text, const QLocale &locale = QLocale::system());

} // namespace DateTimeText
