#include "catalogue/CatalogueFile.h"

#include "catalogue/CatalogueLog.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/DateTimeText.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <utility>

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
std::optional<qint64> readInteger(const QString &text) {
    bool ok = false;
    const qint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                             ? text.mid(2).toLongLong(&ok, 16)
                             : text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A state beyond the range of int is as unreadable as one that is no number.
MovieState readState(const IniFile &ini, const QString &section) {
    const std::optional<qint64> state =
        readInteger(readText(ini, section, QStringLiteral("state")));
    return state && std::in_range<int>(*state) ? static_cast<MovieState>(*state) : MovieState::New;
}

QDateTime readDateTime(const IniFile &ini, const QString &section, const QString &key,
                       const DateTimeText &dates) {
    return dates.parse(readText(ini, section, key)).value_or(QDateTime::currentDateTime());
}

// The i of every "movie<i>" section, ascending. Only the form the program writes counts
// ("movie01" or "movie+1" is some other section), so that no movie is read twice.
QList<qint64> movieSectionIndices(const IniFile &ini) {
    QList<qint64> indices;
    for (const QString &name : ini.sectionNames()) {
        if (!name.startsWith(QLatin1String("movie")))
            continue;
        const QStringView digits = QStringView(name).sliced(5);
        bool isNumber = false;
        const qint64 index = digits.toLongLong(&isNumber);
        if (isNumber && index >= 0 && QString::number(index) == digits)
            indices.append(index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Reads one movie section; nullopt (with the offending "size" text) when it cannot be used.
std::optional<MovieEntry> readMovie(const IniFile &ini, const QString &section,
                                    const DateTimeText &dates, QString &badSize) {
    MovieEntry entry;
    entry.fileName = readText(ini, section, QStringLiteral("filename"));
    entry.state = readState(ini, section);
    entry.hash = readText(ini, section, QStringLiteral("hash"));
    entry.md5 = readText(ini, section, QStringLiteral("md5"));
    bool sizeOk = false;
    const QString sizeValue = readText(ini, section, QStringLiteral("size"));
    entry.size = sizeValue.toLongLong(&sizeOk, 10);
    if (!sizeOk) {
        badSize = sizeValue;
        return std::nullopt;
    }
    entry.added = readDateTime(ini, section, QStringLiteral("added"), dates);
    entry.lastCheck = readDateTime(ini, section, QStringLiteral("check"), dates);
    entry.title = readText(ini, section, QStringLiteral("title"));
    entry.year = readText(ini, section, QStringLiteral("year"));
    entry.genres = readText(ini, section, QStringLiteral("genres"));
    entry.cover = readText(ini, section, QStringLiteral("cover"));
    entry.length = readText(ini, section, QStringLiteral("length"));
    entry.resolution = readText(ini, section, QStringLiteral("resolution"));
    entry.user = readText(ini, section, QStringLiteral("user"));
    entry.subId = readText(ini, section, QStringLiteral("subId"));
    entry.imdb = imdbNumberOrEmpty(readText(ini, section, QStringLiteral("imdb")));
    entry.imdbRating = readText(ini, section, QStringLiteral("imdbRating"));
    entry.imdbVotes = readText(ini, section, QStringLiteral("imdbVotes"));
    return entry;
}

// Appends the movie of section "movie<index>"; the offending "size" text when it cannot be used.
std::optional<QString> appendMovie(CatalogueModel &list, const IniFile &ini, qint64 index,
                                   const DateTimeText &dates) {
    const QString section = movieSection(index);
    QString badSize;
    std::optional<MovieEntry> entry = readMovie(ini, section, dates, badSize);
    if (!entry)
        return badSize;
    const QString sizeText = readText(ini, section, QStringLiteral("sizetxt"));
    if (!QFileInfo::exists(entry->fileName))
        entry->state = MovieState::Missing;
    const QString stateText = QString::number(qToUnderlying(entry->state));
    list.append(std::move(*entry), sizeText, stateText);
    return std::nullopt;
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
    const MovieEntry &entry = list.entry(row);
    ini.section(movieSection(row));
    ini.value("filename", entry.fileName);
    ini.value("size", entry.size);
    ini.value("sizetxt", list.sizeText(row));
    ini.value("state", qToUnderlying(entry.state));
    ini.value("md5", entry.md5);
    ini.value("hash", entry.hash);
    ini.value("added", dates.format(entry.added));
    ini.value("check", dates.format(entry.lastCheck));
    ini.value("title", entry.title);
    ini.value("year", entry.year);
    ini.value("genres", entry.genres);
    ini.value("length", entry.length);
    ini.value("resolution", entry.resolution);
    ini.value("user", entry.user);
    ini.value("cover", entry.cover);
    ini.value("subId", entry.subId);
    ini.value("imdb", entry.imdb);
    ini.value("imdbRating", entry.imdbRating);
    ini.value("imdbVotes", entry.imdbVotes);
    ini.separator();
}

bool writeWhole(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.commit();
}

// Copies the catalogue file byte for byte to its backup; a missing file needs no copy.
bool keepCopy(const QString &path) {
    QFile previous(path);
    if (!previous.exists())
        return true;
    return previous.open(QIODevice::ReadOnly) &&
           writeWhole(catalogueBackupPath(path), previous.readAll());
}

} // namespace

QString readCatalogueFile(CatalogueModel &list, const QString &path) {
    if (!QFileInfo::exists(path))
        return {};
    const IniFile ini = IniFile::read(path);
    const QString countText = readText(ini, MoviesSection, QStringLiteral("count"));
    const std::optional<qint64> count = readInteger(countText);
    // The first value that kept the file from being read in full; a missing section reads as ''.
    std::optional<QString> firstBadValue;
    if (!count)
        firstBadValue = countText;

    // The sections present are walked, not every number up to "count": a damaged "count" can
    // promise billions of sections.
    const DateTimeText dates;
    qint64 expected = 0;
    for (const qint64 index : movieSectionIndices(ini)) {
        if (index != expected)
            firstBadValue = firstBadValue.value_or(QString());
        expected = index + 1;
        if (const std::optional<QString> badSize = appendMovie(list, ini, index, dates))
            firstBadValue = firstBadValue.value_or(*badSize);
    }
    if (count && *count >= expected)
        firstBadValue = firstBadValue.value_or(QString());

    if (!firstBadValue)
        return {};
    qCWarning(lcCatalogue) << "movies.dat not read in full:" << path;
    return QStringLiteral("'%1' is not a valid integer value").arg(*firstBadValue);
}

QString catalogueBackupPath(const QString &path) {
    return path + QStringLiteral(".bak");
}

QString writeCatalogueFile(const CatalogueModel &list, const QString &path,
                           PreviousCatalogue previous) {
    const DateTimeText dates;
    IniWriter ini;
    ini.section(MoviesSection);
    ini.value("count", list.rowCount() - 1);
    ini.separator();
    for (int row = 0; row < list.rowCount(); ++row)
        writeMovie(ini, list, row, dates);

    QDir().mkpath(QFileInfo(path).absolutePath());
    if (previous == PreviousCatalogue::KeepCopy && !keepCopy(path))
        return catalogueBackupPath(path);
    return writeWhole(path, ini.bytes()) ? QString() : path;
}
