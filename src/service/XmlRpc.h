#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// The subtitle service speaks XML-RPC, but no document tree is built in either direction. A
// request is one text to which fixed tags and escaped values are appended in order; a value of
// an answer is picked out of the answer text by plain substring search.

// Appends one string value to request:
//   "<param>"                                     when asParam,
//   "<member><name>" + name + "</name>"           when name is not empty,
//   "<value><string>" + value + "</string></value>",
//   "</member>"                                   when name is not empty,
//   "</param>"                                    when asParam.
// Inside the value "&" becomes "&amp;" and "<" becomes "&lt;"; nothing else is escaped.
void appendXmlValue(QString &request, const QString &name, const QString &value, bool asParam);

// The content of the scalar value that follows the first occurrence of name in answer, after
// passing depth "<value>" tags: depth 1 for a member holding a scalar, 2 for the first element
// of an array held by the member. Only the 9000 characters that begin at that occurrence are
// looked at. The first tag after the last "<value>" is taken as the type tag whatever it is, and
// the content runs up to the next "<"; white space between tags is passed over. Empty when the
// name is absent or the value does not end inside the window. Nothing is decoded: "&amp;" stays
// as it is.
//
// A name that also occurs inside longer names or values is anchored by its neighbouring tag
// characters: ">title<", "IDSubtitle<".
QString readXmlValue(const QString &answer, const QString &name, int depth);
QString readXmlValue(QStringView answer, QStringView name, int depth);

// How many characters of the answer a value is read from, counted from its name.
inline constexpr qsizetype XmlValueWindow = 9000;

// The wire encoding: the desktop's 8-bit code page, which is UTF-8 here. UTF-8 represents every
// character, so nothing is replaced (a lone surrogate, which no real text holds, becomes "?").
// The request's XML declaration names no encoding, which means UTF-8 to the peer as well.
QByteArray encodeRequest(const QString &request);
// Answers are read as UTF-8, falling back to Windows-1252 for bytes that are not valid UTF-8
// (a peer that still answers in the Windows code page).
QString decodeAnswer(const QByteArray &answer);

// The five values the search reads from each of its results.
struct SearchResult {
    QString zipDownloadLink;
    QString idMovieImdb;
    QString idSubtitle;
    QString movieYear;
    QString userNickName;

    bool operator==(const SearchResult &) const = default;
};

// Walks the results of a searchSubtitles answer the way the search does: while the rest of the
// answer still contains "IDSubMovieFile", cut it so that it starts at the sixth character of
// that occurrence, and read "ZipDownloadLink", "IDMovieImdb", "IDSubtitle<", "MovieYear" and
// "UserNickName" from the cut text with readXmlValue at depth 1. Each name therefore matches its
// first occurrence after the cut: normally the current result's member, else a later result's.
//
// The cut is an offset into the answer, and the walker remembers where each name next occurs,
// so a whole walk costs time linear in the answer's length, even when a name is missing from
// every result. The answer must outlive the walker.
class SearchResultWalker {
public:
    explicit SearchResultWalker(QStringView answer);

    // Cuts at the next result and reads its values; nullopt when no result is left.
    std::optional<SearchResult> next();

    // The answer from the latest cut on (the whole answer before the first).
    QStringView rest() const { return m_answerText.sliced(m_cut); }

private:
    // A name and its first occurrence at or after the latest position it was searched from.
    class NameCursor {
    public:
        explicit NameCursor(QStringView name)
            : m_pattern(name) {}
        // The first occurrence of the name at or after from (from never goes back), or -1.
        qsizetype find(QStringView answer, qsizetype from);

    private:
        QStringView m_pattern;
        qsizetype m_searchedFrom = -1;
        qsizetype m_found = -1;
    };

    QString valueOf(NameCursor &cursor);

    QStringView m_answerText;
    qsizetype m_cut = 0;
    NameCursor m_resultMark{u"IDSubMovieFile"};
    NameCursor m_zipDownloadLink{u"ZipDownloadLink"};
    NameCursor m_idMovieImdb{u"IDMovieImdb"};
    NameCursor m_idSubtitle{u"IDSubtitle<"};
    NameCursor m_movieYear{u"MovieYear"};
    NameCursor m_userNickName{u"UserNickName"};
};
