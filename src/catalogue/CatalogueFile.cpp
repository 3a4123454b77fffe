#include "catalogue/CatalogueFile.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/DateTimeText.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// The Windows profile routines that first wrote this file read at most 2047 characters of a
// value; the same limit keeps files from both builds reading alike.
constexpr qsizetype MaxValueLength = 2047;

const QString MoviesSection = QStringLiteral("movies");

QString movieSection(qint64 index) {
    return QStringLiteral("movie") + QString::number(index);
}

QString readText(const IniFile &ini, const QString &section, const QString &key) {
    return ini.value(section, key, QString()).left(MaxValueLength);
}

// Decimal, or hexadecimal after "0x"; nullopt when unreadable.
std::optional<qint64> readInteger(const IniFile &ini, const QString &section, const QString &key) {
    const QString text = readText(ini, section, key);
    bool ok = false;
    const qint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                             ? text.mid(2).toLongLong(&ok, 16)
                             : text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QDateTime readDateTime(const IniFile &ini, const QString &section, const QString &key,
                       const DateTimeText &dates) {
    return dates.parse(readText(ini, section, key)).value_or(QDateTime::currentDateTime());
}

// The highest N of the file's "movieN" sections: a damaged "count" must not make the load walk
// through billions of absent sections.
qint64 highestMovieSection(const IniFile &ini) {
    qint64 highest = -1;
    for (const QString &name : ini.sectionNames()) {
        bool isNumber = false;
        const qint64 index = name.startsWith(QLatin1String("movie"))
                                 ? QStringView(name).sliced(5).toLongLong(&isNumber)
                                 : -1;
        if (isNumber)
            highest = std::max(highest, index);
    }
    return highest;
}

// Reads one movie section; nullopt (with the offending "size" text) when it cannot be used.
std::optional<TOneFile> readMovie(const IniFile &ini, const QString &section,
                                  const DateTimeText &dates, QString &badSize) {
    TOneFile entry;
    entry.FileName = readText(ini, section, QStringLiteral("filename"));
    entry.State =
        static_cast<int>(readInteger(ini, section, QStringLiteral("state")).value_or(New));
    entry.Hash = readText(ini, section, QStringLiteral("hash"));
    entry.Md5 = readText(ini, section, QStringLiteral("md5"));
    bool sizeOk = false;
    const QString sizeValue = readText(ini, section, QStringLiteral("size"));
    entry.Size = sizeValue.toLongLong(&sizeOk, 10);
    if (!sizeOk) {
        badSize = sizeValue;
        return std::nullopt;
    }
    entry.Added = readDateTime(ini, section, QStringLiteral("added"), dates);
    entry.LastCheck = readDateTime(ini, section, QStringLiteral("check"), dates);
    entry.Title = readText(ini, section, QStringLiteral("title"));
    entry.Year = readText(ini, section, QStringLiteral("year"));
    entry.Genres = readText(ini, section, QStringLiteral("genres"));
    entry.Cover = readText(ini, section, QStringLiteral("cover"));
    entry.Length = readText(ini, section, QStringLiteral("length"));
    entry.Resolution = readText(ini, section, QStringLiteral("resolution"));
    entry.User = readText(ini, section, QStringLiteral("user"));
    entry.SubId = readText(ini, section, QStringLiteral("subId"));
    entry.Imdb = imdbNumberOrEmpty(readText(ini, section, QStringLiteral("imdb")));
    entry.ImdbRating = readText(ini, section, QStringLiteral("imdbRating"));
    entry.ImdbVotes = readText(ini, section, QStringLiteral("imdbVotes"));
    return entry;
}

// A line break inside a value would end the value and start a bogus line: store it as a blank.
QString oneLine(const QString &value) {
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\r\n]"));
    return QString(value).replace(lineBreaks, QStringLiteral(" "));
}

class IniWriter {
public:
    void section(const QString &name) { text += QLatin1Char('[') + name + QStringLiteral("]\r\n"); }
    void value(const char *key, const QString &value) {
        text += QLatin1String(key) + QLatin1Char('=') + oneLine(value) + QStringLiteral("\r\n");
    }
    void value(const char *key, qint64 number) { value(key, QString::number(number)); }
    // The empty entry that ends every section: the line "=" and an empty line.
    void separator() { text += QStringLiteral("=\r\n\r\n"); }
    QByteArray bytes() const { return text.toUtf8(); }

private:
    QString text;
};

void writeMovie(IniWriter &ini, const CatalogueModel &list, int row, const DateTimeText &dates) {
    const TOneFile &entry = list.GetData(row);
    ini.section(movieSection(row));
    ini.value("filename", entry.FileName);
    ini.value("size", entry.Size);
    ini.value("sizetxt", list.sizeText(row));
    ini.value("state", entry.State);
    ini.value("md5", entry.Md5);
    ini.value("hash", entry.Hash);
    ini.value("added", dates.format(entry.Added));
    ini.value("check", dates.format(entry.LastCheck));
    ini.value("title", entry.Title);
    ini.value("year", entry.Year);
    ini.value("genres", entry.Genres);
    ini.value("length", entry.Length);
    ini.value("resolution", entry.Resolution);
    ini.value("user", entry.User);
    ini.value("cover", entry.Cover);
    ini.value("subId", entry.SubId);
    ini.value("imdb", entry.Imdb);
    ini.value("imdbRating", entry.ImdbRating);
    ini.value("imdbVotes", entry.ImdbVotes);
    ini.separator();
}

} // namespace

void LoadCatalogue(CatalogueModel &list, const QString &path, Desktop &desktop) {
    if (!QFileInfo::exists(path))
        return;
    const IniFile ini = IniFile::read(path);
    const qint64 count = readInteger(ini, MoviesSection, QStringLiteral("count")).value_or(-1);
    if (count < 0)
        return;

    const qint64 highest = highestMovieSection(ini);
    const DateTimeText dates;
    std::optional<QString> firstBadSize;
    for (qint64 i = 0; i <= count; ++i) {
        if (i > highest) {
            // The remaining sections that "count" promises are all absent: one report for them.
            firstBadSize = firstBadSize.value_or(QString());
            break;
        }
        QString badSize;
        std::optional<TOneFile> entry = readMovie(ini, movieSection(i), dates, badSize);
        if (!entry) {
            firstBadSize = firstBadSize.value_or(badSize);
            continue;
        }
        const QString sizeText = readText(ini, movieSection(i), QStringLiteral("sizetxt"));
        if (!QFileInfo::exists(entry->FileName))
            entry->State = Missing;
        const QString stateText = QString::number(entry->State);
        list.append(std::move(*entry), sizeText, stateText);
    }
    if (firstBadSize)
        desktop.showMessage(QStringLiteral("'%1' is not a valid integer value").arg(*firstBadSize));
}

bool SaveCatalogue(const CatalogueModel &list, const QString &path, Desktop &desktop) {
    const DateTimeText dates;
    IniWriter ini;
    ini.section(MoviesSection);
    ini.value("count", list.rowCount() - 1);
    ini.separator();
    for (int row = 0; row < list.rowCount(); ++row)
        writeMovie(ini, list, row, dates);

    const QByteArray bytes = ini.bytes();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && file.commit();
    if (!written) {
        desktop.showMessage(QStringLiteral("Unable to write to %1").arg(path));
        return false;
    }
    return true;
}
