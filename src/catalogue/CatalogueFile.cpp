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
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <future>
#include <limits>
#include <span>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The Windows profile routines that first wrote this file read at most 2047 characters of a
// value; the same limit keeps files from both builds reading alike.
constexpr qsizetype MaxValueLength = 2047;

// Half a million movies take 200 MiB: a larger file is no catalogue this program wrote.
constexpr qint64 MaxCatalogueFileSize = 256LL * 1024 * 1024;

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

// Stored text is walked in one of two forms: UTF-8, the form the program writes, as the file holds
// it (QByteArrayView), or any other text once decoded whole (QStringView). Every rule of the file
// is applied to decoded text; the UTF-8 form is only walked and compared as it is.

// Decodes stored values, cut to the length the Windows reader keeps.
class ValueDecoder {
public:
    QString text(QStringView text) { return text.left(MaxValueLength).toString(); }
    QString text(QByteArrayView utf8) {
        if (utf8.size() <= MaxValueLength && isAscii(utf8))
            return QString::fromLatin1(utf8);
        return view(utf8).toString();
    }

    // The value in a buffer of the decoder, which lasts until the next call.
    QStringView view(QStringView text) { return text.left(MaxValueLength); }
    QStringView view(QByteArrayView utf8) {
        // A UTF-8 character makes at most one UTF-16 unit a byte and at least one per three
        // bytes: these bytes hold the kept characters and the first one beyond.
        const QByteArrayView kept = utf8.first(std::min(utf8.size(), 3 * (MaxValueLength + 1)));
        m_text.resize(kept.size());
        QChar *end = m_text.data() + kept.size();
        if (isAscii(kept))
            std::transform(kept.begin(), kept.end(), m_text.data(),
                           [](char c) { return QChar(QLatin1Char(c)); });
        else
            end = m_utf8.appendToBuffer(m_text.data(), kept);
        return QStringView(m_text.constData(), end).left(MaxValueLength);
    }

private:
    // Stateless, and keeping a byte-order mark: every value is decoded on its own.
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom};
    QString m_text;
};

// The key that name stands for. Sections keep the written order, so the key after the previous
// one is tried first.
template <typename View> std::optional<MovieKey> movieKey(View name, std::size_t likely) {
    for (std::size_t tried = 0; tried < MovieKeyNames.size(); ++tried) {
        const std::size_t key = (likely + tried) % MovieKeyNames.size();
        if (name.size() == MovieKeyNames[key].size() && isIniName(name, MovieKeyNames[key]))
            return static_cast<MovieKey>(key);
    }
    // A name of another length can only match through letters beyond ASCII (rare ones whose
    // lower-case form is longer or shorter, or any in UTF-8): it is compared whole.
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
    if (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        return std::nullopt;
    qint64 index = 0;
    for (const QChar c : digits) {
        const int digit = c.unicode() - u'0';
        if (digit < 0 || digit > 9 || index > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        index = index * 10 + digit;
    }
    return index;
}

std::optional<qint64> movieIndex(QByteArrayView utf8Name) {
    if (isAscii(utf8Name))
        return movieIndex(QString::fromLatin1(utf8Name));
    return movieIndex(decodeUtf8Piece(utf8Name));
}

// The values of one movie section as the file holds them, pointing into the file's text. The
// first occurrence of a key counts, also when its section is repeated further on.
template <typename View> class StoredMovie {
public:
    explicit StoredMovie(qint64 index)
        : m_index(index) {}

    qint64 index() const { return m_index; }
    void take(const BasicIniLine<View> &line) {
        const std::optional<MovieKey> key = movieKey(line.name, m_lastKey + 1);
        if (!key)
            return;
        m_lastKey = qToUnderlying(*key);
        if (m_values[m_lastKey].isNull())
            m_values[m_lastKey] = line.value;
    }
    // The value as stored; a missing key reads as empty.
    View stored(MovieKey key) const { return m_values[qToUnderlying(key)]; }

private:
    qint64 m_index;
    std::size_t m_lastKey = MovieKeyNames.size() - 1;
    // A value read points into the text, so only a key not yet read is null, even when empty.
    std::array<View, MovieKeyNames.size()> m_values{};
};

// What the file holds, read in one pass: the "count" value and the movie sections by index.
template <typename View> struct StoredCatalogue {
    QString count;
    std::vector<StoredMovie<View>> movies; // ascending by index
};

// The sections of a stretch of the file, walked in one pass.
template <typename View> class ScannedPart {
public:
    explicit ScannedPart(View text) {
        // A movie section as the program writes it takes some 400 bytes: room for all of them.
        movies.reserve(static_cast<std::size_t>(text.size() / 384));
        bool inMoviesSection = false;
        StoredMovie<View> *current = nullptr;
        forEachIniLine(text, [&](const BasicIniLine<View> &line) {
            if (line.kind == BasicIniLine<View>::Kind::Section) {
                inMoviesSection = isIniName(line.name, "movies"_L1);
                hasMoviesSection = hasMoviesSection || inMoviesSection;
                current = nullptr;
                if (const std::optional<qint64> index = movieIndex(line.name))
                    current = &section(*index);
            } else if (current != nullptr) {
                current->take(line);
            } else if (inMoviesSection && !count && isIniName(line.name, "count"_L1)) {
                count = line.value;
            }
        });
    }

    // Whether the movie sections came as n, n + 1, n + 2, ... each once.
    bool consecutive() const { return m_placeIsIndex; }

    std::optional<View> count;
    bool hasMoviesSection = false;
    std::vector<StoredMovie<View>> movies; // in the order they first came

private:
    // The place in movies of each index. The program writes the sections as 0, 1, 2, ...: while
    // the file keeps to such a run, the place follows from the index and the table stays empty.
    StoredMovie<View> &section(qint64 index) {
        if (movies.empty())
            m_firstIndex = index;
        if (m_placeIsIndex && index >= m_firstIndex &&
            index - m_firstIndex <= qint64(movies.size())) {
            if (index - m_firstIndex == qint64(movies.size()))
                movies.emplace_back(index);
            return movies[std::size_t(index - m_firstIndex)];
        }
        if (m_placeIsIndex) {
            m_placeIsIndex = false;
            for (std::size_t place = 0; place < movies.size(); ++place)
                m_places.insert(movies[place].index(), place);
        }
        auto place = m_places.constFind(index);
        if (place == m_places.cend()) {
            place = m_places.insert(index, movies.size());
            movies.emplace_back(index);
        }
        return movies[*place];
    }

    bool m_placeIsIndex = true;
    qint64 m_firstIndex = 0;
    QHash<qint64, std::size_t> m_places;
};

template <typename View> StoredCatalogue<View> storedCatalogue(ScannedPart<View> &&scanned) {
    const auto byIndex = [](const StoredMovie<View> &a, const StoredMovie<View> &b) {
        return a.index() < b.index();
    };
    if (!std::is_sorted(scanned.movies.begin(), scanned.movies.end(), byIndex))
        std::sort(scanned.movies.begin(), scanned.movies.end(), byIndex);
    return {ValueDecoder().text(scanned.count.value_or(View())), std::move(scanned.movies)};
}

// A file of this size or more is walked in two halves on two threads.
constexpr qsizetype TwoHalvesSize = 1024 * 1024;

// The start of the first section header at or after from, or -1.
qsizetype sectionHeaderFrom(QByteArrayView text, qsizetype from) {
    for (qsizetype at = text.indexOf("\n[", from); at >= 0; at = text.indexOf("\n[", at + 1)) {
        const qsizetype end = text.indexOf('\n', at + 1);
        if (iniTrimmed(text.sliced(at + 1, (end < 0 ? text.size() : end) - at - 1)).endsWith(']'))
            return at + 1;
    }
    return -1;
}

// A large file walked in two halves at once, split at a section header: every line after it
// belongs to the second half as it would in one walk. nullopt when the halves do not simply
// follow each other (a movie section in both, one out of its run, a "movies" section in the
// second half): such a file is walked whole.
std::optional<StoredCatalogue<QByteArrayView>> scanInHalves(QByteArrayView text) {
    const qsizetype split =
        text.size() >= TwoHalvesSize ? sectionHeaderFrom(text, text.size() / 2) : -1;
    if (split < 0)
        return std::nullopt;
    std::future<ScannedPart<QByteArrayView>> secondHalf =
        std::async(std::launch::async | std::launch::deferred,
                   [&] { return ScannedPart<QByteArrayView>(text.sliced(split)); });
    ScannedPart<QByteArrayView> first(text.first(split));
    ScannedPart<QByteArrayView> second = secondHalf.get();
    const bool follows = first.movies.empty() || second.movies.empty() ||
                         second.movies.front().index() == first.movies.back().index() + 1;
    if (!first.consecutive() || !second.consecutive() || !follows || second.hasMoviesSection)
        return std::nullopt;
    first.movies.insert(first.movies.end(), std::make_move_iterator(second.movies.begin()),
                        std::make_move_iterator(second.movies.end()));
    return storedCatalogue(std::move(first));
}

template <typename View> StoredCatalogue<View> scanCatalogue(View text) {
    if constexpr (std::is_same_v<View, QByteArrayView>)
        if (std::optional<StoredCatalogue<View>> halves = scanInHalves(text))
            return std::move(*halves);
    return storedCatalogue(ScannedPart<View>(text));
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

// Reads the stored dates of one load for one key. Movies searched in one run sit next to each
// other, their "check" texts often alike to the second, so the last text read is remembered as
// stored. A text that is no date reads as the time of the load.
template <typename View> class DateField {
public:
    DateField(const DateTimeText &dates, const QDateTime &loadTime)
        : m_dates(dates)
        , m_loadTime(loadTime) {}

    QDateTime read(View stored, ValueDecoder &decode) {
        if (!m_lastText || stored != *m_lastText) {
            remember(stored);
            m_lastValue = m_dates.parse(decode.view(stored)).value_or(m_loadTime);
        }
        return m_lastValue;
    }

private:
    using Text = std::conditional_t<std::is_same_v<View, QByteArrayView>, QByteArray, QString>;

    // Copies the text into the buffer of the previous one, which is mostly long enough.
    void remember(View stored) {
        if (!m_lastText)
            m_lastText.emplace();
        m_lastText->resize(stored.size());
        std::copy(stored.begin(), stored.end(), m_lastText->begin());
    }

    const DateTimeText &m_dates;
    const QDateTime &m_loadTime;
    std::optional<Text> m_lastText;
    QDateTime m_lastValue;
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

// A stored movie made into an entry.
struct ReadMovie {
    std::optional<MovieEntry> entry; // nullopt when the movie cannot be used
    QString badSize;                 // then the offending "size" text
    QString sizeText;
};

// Makes stored movies into entries, keeping what it learns from movie to movie.
template <typename View> class MovieReader {
public:
    explicit MovieReader(const QDateTime &loadTime)
        : m_added(m_dates, loadTime)
        , m_check(m_dates, loadTime) {}

    ReadMovie read(const StoredMovie<View> &stored) {
        ReadMovie read;
        read.entry = entry(stored, read.badSize);
        if (read.entry)
            read.sizeText = sharedText(stored, MovieKey::SizeText);
        return read;
    }
    // The state text of a row: the state's number.
    QString stateText(MovieState state) {
        return m_shared.get(QString::number(qToUnderlying(state)));
    }

private:
    // The entry; nullopt (with the offending "size" text) when it cannot be used.
    std::optional<MovieEntry> entry(const StoredMovie<View> &stored, QString &badSize) {
        MovieEntry entry;
        bool sizeOk = false;
        const QStringView sizeValue = m_decode.view(stored.stored(MovieKey::Size));
        entry.size = sizeValue.toLongLong(&sizeOk, 10);
        if (!sizeOk) {
            badSize = sizeValue.toString();
            return std::nullopt;
        }
        entry.fileName = text(stored, MovieKey::FileName);
        entry.state = readState(m_decode.view(stored.stored(MovieKey::State)));
        entry.hash = text(stored, MovieKey::Hash);
        entry.md5 = text(stored, MovieKey::Md5);
        entry.added = m_added.read(stored.stored(MovieKey::Added), m_decode);
        entry.lastCheck = m_check.read(stored.stored(MovieKey::Check), m_decode);
        entry.title = text(stored, MovieKey::Title);
        entry.year = sharedText(stored, MovieKey::Year);
        entry.genres = sharedText(stored, MovieKey::Genres);
        entry.cover = text(stored, MovieKey::Cover);
        entry.length = text(stored, MovieKey::Length);
        entry.resolution = sharedText(stored, MovieKey::Resolution);
        entry.user = sharedText(stored, MovieKey::User);
        entry.subId = text(stored, MovieKey::SubId);
        entry.imdb = imdbNumberOrEmpty(text(stored, MovieKey::Imdb));
        entry.imdbRating = sharedText(stored, MovieKey::ImdbRating);
        entry.imdbVotes = text(stored, MovieKey::ImdbVotes);
        return entry;
    }

    QString text(const StoredMovie<View> &stored, MovieKey key) {
        return m_decode.text(stored.stored(key));
    }
    QString sharedText(const StoredMovie<View> &stored, MovieKey key) {
        return m_shared.get(m_decode.view(stored.stored(key)));
    }

    DateTimeText m_dates;
    DateField<View> m_added;
    DateField<View> m_check;
    SharedTexts m_shared;
    ValueDecoder m_decode;
};

// Whether the file of each stored movie exists, in their order.
template <typename View>
std::vector<bool> existingFiles(std::span<const StoredMovie<View>> movies) {
    ValueDecoder decode;
    std::vector<bool> existing;
    existing.reserve(movies.size());
    for (const StoredMovie<View> &movie : movies)
        existing.push_back(QFileInfo::exists(decode.text(movie.stored(MovieKey::FileName))));
    return existing;
}

// Reads the catalogue from its text; see readCatalogueFile.
template <typename View>
QString readCatalogue(CatalogueModel &list, const QString &path, View text) {
    const StoredCatalogue<View> stored = scanCatalogue(text);
    const std::span<const StoredMovie<View>> movies(stored.movies);
    // The file system is asked whether the movies' files exist on a thread of its own while the
    // entries are made: for a large collection its answers are the slow part of a load. Should
    // no thread be had, the answers are asked for when they are needed.
    std::future<std::vector<bool>> existing = std::async(
        std::launch::async | std::launch::deferred, [movies] { return existingFiles(movies); });

    const std::optional<qint64> count = readInteger(stored.count);
    // The first value that kept the file from being read in full; a missing section reads as ''.
    std::optional<QString> firstBadValue;
    if (!count)
        firstBadValue = stored.count;

    // The sections present are walked, not every number up to "count": a damaged "count" can
    // promise billions of sections.
    const QDateTime loadTime = QDateTime::currentDateTime();
    MovieReader<View> reader(loadTime);
    std::vector<ReadMovie> read;
    read.reserve(movies.size());
    qint64 expected = 0;
    for (const StoredMovie<View> &movie : movies) {
        if (movie.index() != expected)
            firstBadValue = firstBadValue.value_or(QString());
        expected = movie.index() + 1;
        read.push_back(reader.read(movie));
        if (!read.back().entry)
            firstBadValue = firstBadValue.value_or(read.back().badSize);
    }
    if (count && *count >= expected)
        firstBadValue = firstBadValue.value_or(QString());

    const std::vector<bool> exists = existing.get();
    list.appendInOneGo([&] {
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (!read[i].entry)
                continue;
            MovieEntry &entry = *read[i].entry;
            if (!exists[i])
                entry.state = MovieState::Missing;
            const QString stateText = reader.stateText(entry.state);
            list.append(std::move(entry), read[i].sizeText, stateText);
        }
    });

    if (!firstBadValue)
        return {};
    qCWarning(lcCatalogue) << "movies.dat not read in full:" << path;
    return QStringLiteral("'%1' is not a valid integer value").arg(*firstBadValue);
}

// The file's bytes when they are UTF-8 text, without a byte-order mark; nullopt for any other
// text.
std::optional<QByteArrayView> utf8Text(const QByteArray &bytes) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (encoding && *encoding != QStringConverter::Utf8)
        return std::nullopt;
    QByteArrayView text(bytes);
    if (encoding)
        text = text.sliced(3); // the byte-order mark
    return text.isValidUtf8() ? std::optional(text) : std::nullopt;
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

// Builds the file's bytes in UTF-8 as it goes, without a whole UTF-16 copy of the file. A
// catalogue is hundreds of thousands of short lines: each is written in place at a cursor, into
// room that grows in large steps.
class IniWriter {
public:
    explicit IniWriter(qsizetype expectedSize) { m_bytes.resize(expectedSize); }

    void section(QLatin1StringView name) { ascii("["_L1, name, "]\r\n"_L1); }
    void section(QLatin1StringView prefix, qint64 number) {
        ascii("["_L1, prefix, Digits(number), "]\r\n"_L1);
    }
    void value(QLatin1StringView key, qint64 number) {
        ascii(key, "="_L1, Digits(number), "\r\n"_L1);
    }
    void value(QLatin1StringView key, QStringView text) {
        ascii(key, "="_L1);
        appendText(text);
        ascii("\r\n"_L1);
    }
    // A date-time as DateTimeText writes it: the date, and the time after a blank unless empty.
    void value(QLatin1StringView key, const QDateTime &when, const DateTimeText &dates) {
        const QString date = dates.formatParts(when, m_time);
        ascii(key, "="_L1);
        appendText(date);
        if (!m_time.isEmpty()) {
            ascii(" "_L1);
            appendText(m_time);
        }
        ascii("\r\n"_L1);
    }
    template <typename... Value> void value(MovieKey key, const Value &...value) {
        this->value(MovieKeyNames[qToUnderlying(key)], value...);
    }
    // The empty entry that ends every section: the line "=" and an empty line.
    void separator() { ascii("=\r\n\r\n"_L1); }

    QByteArray take() && {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    // Room for needed more bytes at the cursor.
    char *room(qsizetype needed) {
        if (m_bytes.size() - m_used < needed)
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + needed));
        return m_bytes.data() + m_used;
    }

    template <typename... Part> void ascii(const Part &...parts) {
        const qsizetype needed = (QLatin1StringView(parts).size() + ...);
        char *out = room(needed);
        ((out = std::copy_n(QLatin1StringView(parts).data(), QLatin1StringView(parts).size(), out)),
         ...);
        m_used += needed;
    }

    void appendText(QStringView text) {
        // ASCII without line breaks, the usual value, is copied as it is, in loops without
        // branches that the compiler turns into vector instructions.
        unsigned other = 0;
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            other |= unsigned(unit >= 0x80) | unsigned(unit == u'\r') | unsigned(unit == u'\n');
        }
        if (other != 0)
            return appendOtherText(text);
        std::transform(text.begin(), text.end(), room(text.size()),
                       [](QChar c) { return static_cast<char>(c.unicode()); });
        m_used += text.size();
    }

    void appendOtherText(QStringView text) {
        // Other texts lose their line breaks and take QString's own encoding, which writes a
        // lone surrogate as "?", as the file always had it.
        if (!isPlainText(text)) {
            const QByteArray utf8 = oneLine(text.toString()).toUtf8();
            ascii(QLatin1StringView(utf8));
            return;
        }
        char *out = room(m_utf8.requiredSpace(text.size()));
        m_used = m_utf8.appendToBuffer(out, text) - m_bytes.constData();
    }

    QStringEncoder m_utf8{QStringEncoder::Utf8};
    QByteArray m_bytes;
    qsizetype m_used = 0;
    QString m_time; // the time of the date-time being written
};

// Most movie sections of a catalogue fit in this many bytes; a larger one only makes room grow.
constexpr qsizetype TypicalSectionSize = 512;

void writeMovie(IniWriter &ini, const CatalogueModel &list, int row, const DateTimeText &dates) {
    const MovieEntry &entry = list.entry(row);
    ini.section("movie"_L1, row);
    ini.value(MovieKey::FileName, entry.fileName);
    ini.value(MovieKey::Size, entry.size);
    ini.value(MovieKey::SizeText, list.sizeText(row));
    ini.value(MovieKey::State, qint64(qToUnderlying(entry.state)));
    ini.value(MovieKey::Md5, entry.md5);
    ini.value(MovieKey::Hash, entry.hash);
    ini.value(MovieKey::Added, entry.added, dates);
    ini.value(MovieKey::Check, entry.lastCheck, dates);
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
    QFile file(path);
    // A file beyond the bound is read as one that cannot be read: its load reports it, and its
    // first save keeps a copy.
    const bool readable = file.open(QIODevice::ReadOnly) && file.size() <= MaxCatalogueFileSize;
    const QByteArray bytes = readable ? file.readAll() : QByteArray();
    if (const std::optional<QByteArrayView> utf8 = utf8Text(bytes))
        return readCatalogue(list, path, *utf8);
    const QString text = IniFile::decode(bytes);
    return readCatalogue(list, path, QStringView(text));
}

QString catalogueBackupPath(const QString &path) {
    return path + QStringLiteral(".bak");
}

QString writeCatalogueFile(const CatalogueModel &list, const QString &path,
                           PreviousCatalogue previous) {
    const DateTimeText dates;
    IniWriter ini((list.rowCount() + 1) * TypicalSectionSize);
    ini.section("movies"_L1);
    ini.value("count"_L1, list.rowCount() - 1);
    ini.separator();
    for (int row = 0; row < list.rowCount(); ++row)
        writeMovie(ini, list, row, dates);

    QDir().mkpath(QFileInfo(path).absolutePath());
    if (previous == PreviousCatalogue::KeepCopy && !keepCopy(path))
        return catalogueBackupPath(path);
    return writeWhole(path, std::move(ini).take()) ? QString() : path;
}
