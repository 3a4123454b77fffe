#pragma once

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

// Dates and times as the person's region writes them: the short date format (always with a
// four-digit year, so that every date survives a round trip) and the long time format without a
// time-zone name. Make one for a batch of work: the formats are looked up once, and the dates
// read and written are remembered, since a catalogue holds many entries added on the same days.
class DateTimeText {
public:
    explicit DateTimeText(const QLocale &locale = QLocale::system());

    QString date(const QDate &value) const;
    // The date, a blank and the time; only the date when the value is exactly midnight.
    QString format(const QDateTime &value) const;
    // What format() joins: returns the date, and writes the time into a buffer of the caller's,
    // so that writing thousands needs no allocation apiece; it is left empty at exactly midnight.
    QString formatParts(const QDateTime &value, QString &time) const;
    // Reads what format() writes; nullopt for a text that is not a date-time of this region.
    std::optional<QDateTime> parse(QStringView text) const;

private:
    QDate parseDate(QStringView text) const;
    QDate parsePlainDate(QStringView text) const;
    QTime parseTime(QStringView text) const;
    void writeTime(const QTime &value, QString &into) const;

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    // The time format when it is two-digit fields between fixed characters in ASCII digits, as
    // "HH:mm:ss" is: 'H', 'm' and 's' stand for the fields, other characters for themselves.
    // Such times are written and read without the locale's general formatter. Empty otherwise.
    QString m_plainTime;
    // The date format when it is day, month and year fields between fixed characters, in ASCII
    // digits or the month's short name, as "dd.MM.yyyy", "M/d/yyyy" or "d MMM yyyy" are. Such
    // dates are read without the locale's general parser, a slow one. Empty otherwise.
    struct DatePart {
        enum class Kind { Day, Month, MonthName, Year, Literal } kind;
        qsizetype width; // digits: 1 stands for one or two, as "d" writes them
        QChar literal;
    };
    static std::vector<DatePart> plainDatePattern(const QString &format);
    std::vector<DatePart> m_plainDate;
    QStringList m_monthNames; // what "MMM" writes, January first
    qsizetype m_blanksInTime; // blanks inside a formatted time, e.g. one in "3:04:05 PM"
    mutable QHash<QString, QDate> m_datesRead;
    // The date text read last and its value: a catalogue's neighbours were mostly added on the
    // same day, and a match needs no copy of the text for the lookup.
    mutable QString m_lastDateRead;
    mutable QDate m_lastDate;
    mutable QHash<QDate, QString> m_datesWritten;
};
