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
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The Windows profile routines that first wrote this file read at most 2047 characters of a
// value; the same limit keeps files from both builds reading alike.
constexpr qsizetype MaxValueLength = 2047;

// The keys of a movie section, in the order they are written.
enum class MovieKey : std::size_t {
    FileName,
    Size,
    SizeText,
    State,
    Md5,
    Hash,
    Added,
    Check,
    Title,
    Year,
    Genres,
    Length,
    Resolution,
    User,
    Cover,
    SubId,
    Imdb,
    ImdbRating,
    ImdbVotes,
};
constexpr std::array<QLatin1StringView, 19> MovieKeyNames = {
    "filename"_L1, "size"_L1,   "sizetxt"_L1,    "state"_L1,    "md5"_L1,
    "hash"_L1,     "added"_L1,  "check"_L1,      "title"_L1,    "year"_L1,
    "genres"_L1,   "length"_L1, "resolution"_L1, "user"_L1,     "cover"_L1,
    "subId"_L1,    "imdb"_L1,   "imdbRating"_L1, "imdbVotes"_L1};

// The key that name stands for. Sections keep the written order, so the key after the previous
// one is tried first.
std::optional<MovieKey> movieKey(QStringView name, std::size_t likely) {
    for (std::size_t tried = 0; tried < MovieKeyNames.size(); ++tried) {
        const std::size_t key = (likely + tried) % MovieKeyNames.size();
        if (name.size() == MovieKeyNames[key].size() && isIniName(name, MovieKeyNames[key]))
            return static_cast<MovieKey>(key);
    }
    // A name whose lower-case form is longer or shorter than it (rare letters) is compared whole.
    for (std::size_t key = 0; key < MovieKeyNames.size(); ++key)
        if (name.size() != MovieKeyNames[key].size() && isIniName(name, MovieKeyNames[key]))
            return static_cast<MovieKey>(key);
    return std::nullopt;
}

// The i of a "movie<i>" section. Only the form the program writes counts ("movie01" or
// "movie+1" is some other section), so that no movie is read twice.
std::optional<qint64> movieIndex(QStringView name) {
    constexpr qsizetype Prefix = 5;
    if (name.size() <= Prefix || !isIniName(name.first(Prefix), "movie"_L1))
        return std::nullopt;
    const QStringView digits = name.sliced(Prefix);
    bool isNumber = false;
    const qint64 index = digits.toLongLong(&isNumber);
    if (isNumber && index >= 0 && QString::number(index) == digits)
        return index;
    return std::nullopt;
}

// The values of one movie section as the file holds them, pointing into the file's text. The
// first occurrence of a key counts, also when its section is repeated further on.
class StoredMovie {
public:
    explicit StoredMovie(qint64 index)
        : m_index(index) {}

    qint64 index() const { return m_index; }
    void take(const IniLine &line) {
        const std::optional<MovieKey> key = movieKey(line.name, m_lastKey + 1);
        if (!key)
            return;
        m_lastKey = qToUnderlying(*key);
        if (!m_values[m_lastKey])
            m_values[m_lastKey] = line.value;
    }
    // The value, cut to the length the Windows reader keeps; a missing key reads as empty.
    QStringView view(MovieKey key) const {
        const std::optional<QStringView> &value = m_values[qToUnderlying(key)];
        return value ? value->left(MaxValueLength) : QStringView();
    }
    QString text(MovieKey key) const { return view(key).toString(); }

private:
    qint64 m_index;
    std::size_t m_lastKey = MovieKeyNames.size() - 1;
    std::array<std::optional<QStringView>, MovieKeyNames.size()> m_values;
};

// What the file holds, read in one pass: the "count" value and the movie sections by index.
struct StoredCatalogue {
    QString count;
    std::vector<StoredMovie> movies; // ascending by index
};

StoredCatalogue scanCatalogue(QStringView text) {
    std::optional<QStringView> count;
    std::vector<StoredMovie> movies;
    QHash<qint64, std::size_t> positions; // index -> place in movies
    bool inMoviesSection = false;
    StoredMovie *current = nullptr;
    forEachIniLine(text, [&](const IniLine &line) {
        if (line.kind == IniLine::Kind::Section) {
            inMoviesSection = isIniName(line.name, "movies"_L1);
            current = nullptr;
            if (const std::optional<qint64> index = movieIndex(line.name)) {
                auto place = positions.constFind(*index);
                if (place == positions.cend()) {
                    place = positions.insert(*index, movies.size());
                    movies.emplace_back(*index);
                }
                current = &movies[*place];
            }
        } else if (current != nullptr) {
            current->take(line);
        } else if (inMoviesSection && !count && isIniName(line.name, "count"_L1)) {
            count = line.value;
        }
    });
    std::sort(movies.begin(), movies.end(),
              [](const StoredMovie &a, const StoredMovie &b) { return a.index() < b.index(); });
    return {count.value_or(QStringView()).left(MaxValueLength).toString(), std::move(movies)};
}

// Decimal, or hexadecimal after "0x"; nullopt when unreadable.
std::optional<qint64> readInteger(QStringView text) {
    bool ok = false;
    const qint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                             ? text.sliced(2).toLongLong(&ok, 16)
                             : text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A state beyond the range of int is as unreadable as one that is no number.
MovieState readState(QStringView text) {
    const std::optional<qint64> state = readInteger(text);
    return state && std::in_range<int>(*state) ? static_cast<MovieState>(*state) : MovieState::New;
}

// The time of the load, taken once and only when a stored date cannot be read.
class LoadTime {
public:
    const QDateTime &value() {
        if (!m_value)
            m_value = QDateTime::currentDateTime();
        return *m_value;
    }

private:
    std::optional<QDateTime> m_value;
};

// Reads the stored dates of one load for one key. Movies searched in one run sit next to each
// other, their "check" texts often alike to the second, so the last text read is remembered.
class DateField {
public:
    DateField(const DateTimeText &dates, LoadTime &loadTime)
        : m_dates(dates)
        , m_loadTime(loadTime) {}

    QDateTime read(QStringView text) {
        if (!m_lastText || text != *m_lastText) {
            remember(text);
            m_lastValue = m_dates.parse(text).value_or(QDateTime());
        }
        return m_lastValue.isNull() ? m_loadTime.value() : m_lastValue;
    }

private:
    // Copies text into the buffer of the previous one, which is mostly long enough.
    void remember(QStringView text) {
        if (!m_lastText)
            m_lastText.emplace();
        m_lastText->resize(text.size());
        std::copy(text.begin(), text.end(), m_lastText->begin());
    }

    const DateTimeText &m_dates;
    LoadTime &m_loadTime;
    std::optional<QString> m_lastText;
    QDateTime m_lastValue; // null when m_lastText is no date
};

// The dates of one load: one field per date key.
struct DateReader {
    DateTimeText dates;
    LoadTime loadTime;
    DateField added{dates, loadTime};
    DateField check{dates, loadTime};
};

// The texts that many movies of a collection share (years, resolutions, genres, uploaders,
// ratings, size and state texts), each kept once per load: the movies then hold one shared copy
// instead of an allocation apiece, which costs memory for the life of the catalogue and time when
// it is read and released.
class SharedTexts {
public:
    QString get(QStringView text) {
        if (text.isEmpty())
            return {};
        auto known = m_texts.find(text);
        if (known == m_texts.end())
            known = m_texts.insert(text.toString()).first;
        return *known;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(QStringView text) const { return qHash(text); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    std::unordered_set<QString, Hash, Equal> m_texts;
};

// What one load keeps from movie to movie.
struct MovieReader {
    DateReader dates;
    SharedTexts shared;
};

// The entry of a stored movie; nullopt (with the offending "size" text) when it cannot be used.
std::optional<MovieEntry> readMovie(const StoredMovie &stored, MovieReader &reader,
                                    QString &badSize) {
    MovieEntry entry;
    bool sizeOk = false;
    const QStringView sizeValue = stored.view(MovieKey::Size);
    entry.size = sizeValue.toLongLong(&sizeOk, 10);
    if (!sizeOk) {
        badSize = sizeValue.toString();
        return std::nullopt;
    }
    entry.fileName = stored.text(MovieKey::FileName);
    entry.state = readState(stored.view(MovieKey::State));
    entry.hash = stored.text(MovieKey::Hash);
    entry.md5 = stored.text(MovieKey::Md5);
    entry.added = reader.dates.added.read(stored.view(MovieKey::Added));
    entry.lastCheck = reader.dates.check.read(stored.view(MovieKey::Check));
    entry.title = stored.text(MovieKey::Title);
    entry.year = reader.shared.get(stored.view(MovieKey::Year));
    entry.genres = reader.shared.get(stored.view(MovieKey::Genres));
    entry.cover = stored.text(MovieKey::Cover);
    entry.length = stored.text(MovieKey::Length);
    entry.resolution = reader.shared.get(stored.view(MovieKey::Resolution));
    entry.user = reader.shared.get(stored.view(MovieKey::User));
    entry.subId = stored.text(MovieKey::SubId);
    entry.imdb = imdbNumberOrEmpty(stored.text(MovieKey::Imdb));
    entry.imdbRating = reader.shared.get(stored.view(MovieKey::ImdbRating));
    entry.imdbVotes = stored.text(MovieKey::ImdbVotes);
    return entry;
}

// Appends a stored movie; the offending "size" text when it cannot be used.
std::optional<QString> appendMovie(CatalogueModel &list, const StoredMovie &stored,
                                   MovieReader &reader) {
    QString badSize;
    std::optional<MovieEntry> entry = readMovie(stored, reader, badSize);
    if (!entry)
        return badSize;
    if (!QFileInfo::exists(entry->fileName))
        entry->state = MovieState::Missing;
    const QString stateText = reader.shared.get(QString::number(qToUnderlying(entry->state)));
    list.append(std::move(*entry), reader.shared.get(stored.view(MovieKey::SizeText)), stateText);
    return std::nullopt;
}

// A text without line breaks and surrogates, which the writer encodes on the spot.
bool isPlainText(QStringView text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isSurrogate();
    });
}

// A line break inside a value would end the value and start a bogus line: store it as a blank.
QString oneLine(const QString &value) {
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\r\n]"));
    return QString(value).replace(lineBreaks, QStringLiteral(" "));
}

// The decimal digits of a number, for writing without a QString in between.
class Digits {
public:
    explicit Digits(qint64 value)
        : m_length(std::to_chars(m_text.begin(), m_text.end(), value).ptr - m_text.begin()) {}
    operator QLatin1StringView() const { return QLatin1StringView(m_text.data(), m_length); }

private:
    std::array<char, 20> m_text; // "-9223372036854775808" at most
    qsizetype m_length;
};

// Builds the file's bytes in UTF-8 as it goes, without a whole UTF-16 copy of the file; each
// line is put in place at once.
class IniWriter {
public:
    void section(QLatin1StringView name) { append({"["_L1, name, "]\r\n"_L1}); }
    void section(QLatin1StringView prefix, qint64 number) {
        append({"["_L1, prefix, Digits(number), "]\r\n"_L1});
    }
    void value(QLatin1StringView key, const QString &value) {
        line({key, "="_L1}, value, "\r\n"_L1);
    }
    void value(QLatin1StringView key, qint64 number) {
        append({key, "="_L1, Digits(number), "\r\n"_L1});
    }
    void value(MovieKey key, const QString &value) {
        this->value(MovieKeyNames[qToUnderlying(key)], value);
    }
    void value(MovieKey key, qint64 number) {
        this->value(MovieKeyNames[qToUnderlying(key)], number);
    }
    // The empty entry that ends every section: the line "=" and an empty line.
    void separator() { m_bytes += "=\r\n\r\n"; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    void append(std::initializer_list<QLatin1StringView> parts) {
        for (const QLatin1StringView part : parts)
            m_bytes.append(part.data(), part.size());
    }

    void line(std::initializer_list<QLatin1StringView> head, QStringView text,
              QLatin1StringView tail) {
        append(head);
        qsizetype size = m_bytes.size() + m_utf8.requiredSpace(text.size()) + tail.size();
        const qsizetype used = m_bytes.size();
        m_bytes.resize(size);
        char *out = m_bytes.data() + used;
        // Other texts lose their line breaks and take QString's own encoding, which writes a
        // lone surrogate as "?", as the file always had it.
        if (isPlainText(text)) {
            out = m_utf8.appendToBuffer(out, text);
        } else {
            const QByteArray utf8 = oneLine(text.toString()).toUtf8();
            out = std::copy(utf8.begin(), utf8.end(), out);
        }
        out = std::copy(tail.begin(), tail.end(), out);
        m_bytes.truncate(out - m_bytes.constData());
    }

    QStringEncoder m_utf8{QStringEncoder::Utf8};
    QByteArray m_bytes;
};

void writeMovie(IniWriter &ini, const CatalogueModel &list, int row, const DateTimeText &dates) {
    const MovieEntry &entry = list.entry(row);
    ini.section("movie"_L1, row);
    ini.value(MovieKey::FileName, entry.fileName);
    ini.value(MovieKey::Size, entry.size);
    ini.value(MovieKey::SizeText, list.sizeText(row));
    ini.value(MovieKey::State, qToUnderlying(entry.state));
    ini.value(MovieKey::Md5, entry.md5);
    ini.value(MovieKey::Hash, entry.hash);
    ini.value(MovieKey::Added, dates.format(entry.added));
    ini.value(MovieKey::Check, dates.format(entry.lastCheck));
    ini.value(MovieKey::Title, entry.title);
    ini.value(MovieKey::Year, entry.year);
    ini.value(MovieKey::Genres, entry.genres);
    ini.value(MovieKey::Length, entry.length);
    ini.value(MovieKey::Resolution, entry.resolution);
    ini.value(MovieKey::User, entry.user);
    ini.value(MovieKey::Cover, entry.cover);
    ini.value(MovieKey::SubId, entry.subId);
    ini.value(MovieKey::Imdb, entry.imdb);
    ini.value(MovieKey::ImdbRating, entry.imdbRating);
    ini.value(MovieKey::ImdbVotes, entry.imdbVotes);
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
    const QString text = IniFile::readText(path);
    const StoredCatalogue stored = scanCatalogue(text);
    const std::optional<qint64> count = readInteger(stored.count);
    // The first value that kept the file from being read in full; a missing section reads as ''.
    std::optional<QString> firstBadValue;
    if (!count)
        firstBadValue = stored.count;

    // The sections present are walked, not every number up to "count": a damaged "count" can
    // promise billions of sections.
    MovieReader reader;
    qint64 expected = 0;
    list.appendInOneGo([&] {
        for (const StoredMovie &movie : stored.movies) {
            if (movie.index() != expected)
                firstBadValue = firstBadValue.value_or(QString());
            expected = movie.index() + 1;
            if (const std::optional<QString> badSize = appendMovie(list, movie, reader))
                firstBadValue = firstBadValue.value_or(*badSize);
        }
    });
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
    ini.section("movies"_L1);
    ini.value("count"_L1, list.rowCount() - 1);
    ini.separator();
    for (int row = 0; row < list.rowCount(); ++row)
        writeMovie(ini, list, row, dates);

    QDir().mkpath(QFileInfo(path).absolutePath());
    if (previous == PreviousCatalogue::KeepCopy && !keepCopy(path))
        return catalogueBackupPath(path);
    return writeWhole(path, ini.bytes()) ? QString() : path;
}
