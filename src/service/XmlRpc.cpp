#include "service/XmlRpc.h"

#include "platform/LegacyText.h"

#include <algorithm>

namespace {

// text without its first count characters; empty when it has no more than that.
QStringView dropFront(QStringView text, qsizetype count) {
    return count < text.size() ? text.sliced(count) : QStringView();
}

// The value read from the window that starts at an occurrence of its name. Each step searches
// the next tag character, which is what lets pretty-printed answers read like compact ones.
QString valueInWindow(QStringView window, int depth) {
    QStringView rest = window;
    for (int pass = 0; pass < depth; ++pass) {
        // Keep the ">" that closes "<value>". Without one, five characters are dropped.
        const qsizetype value = rest.indexOf(u"<value>");
        rest = dropFront(rest, value < 0 ? 5 : value + 6);
    }
    // Pass "<" and the first letter of the type tag, then the rest of that tag.
    const qsizetype typeTag = rest.indexOf(u'<');
    rest = dropFront(rest, typeTag < 0 ? 1 : typeTag + 2);
    const qsizetype contentStart = rest.indexOf(u'>');
    rest = dropFront(rest, contentStart + 1);
    const qsizetype contentEnd = rest.indexOf(u'<');
    if (contentEnd <= 0)
        return QString();
    return rest.first(contentEnd).toString();
}

QString valueAt(QStringView answer, qsizetype position, int depth) {
    const qsizetype length = std::min(XmlValueWindow, answer.size() - position);
    return valueInWindow(answer.sliced(position, length), depth);
}

void appendEscaped(QString &request, QStringView value) {
    qsizetype plainFrom = 0;
    for (qsizetype at = 0; at < value.size(); ++at) {
        const QChar c = value[at];
        if (c != u'&' && c != u'<')
            continue;
        request.append(value.sliced(plainFrom, at - plainFrom));
        request.append(c == u'&' ? QLatin1String("&amp;") : QLatin1String("&lt;"));
        plainFrom = at + 1;
    }
    request.append(value.sliced(plainFrom));
}

} // namespace

void appendXmlValue(QString &request, const QString &name, const QString &value, bool asParam) {
    if (asParam)
        request.append(QLatin1String("<param>"));
    if (!name.isEmpty()) {
        request.append(QLatin1String("<member>"));
        request.append(QLatin1String("<name>"));
        request.append(name);
        request.append(QLatin1String("</name>"));
    }
    request.append(QLatin1String("<value><string>"));
    appendEscaped(request, value);
    request.append(QLatin1String("</string></value>"));
    if (!name.isEmpty())
        request.append(QLatin1String("</member>"));
    if (asParam)
        request.append(QLatin1String("</param>"));
}

QString readXmlValue(QStringView answer, QStringView name, int depth) {
    const qsizetype position = answer.indexOf(name);
    if (position < 0)
        return QString();
    return valueAt(answer, position, depth);
}

QString readXmlValue(const QString &answer, const QString &name, int depth) {
    return readXmlValue(QStringView(answer), QStringView(name), depth);
}

QByteArray encodeRequest(const QString &request) {
    return request.toUtf8();
}

QString decodeAnswer(const QByteArray &answer) {
    return decodeLegacyText(answer);
}

SearchResultWalker::SearchResultWalker(QStringView answer)
    : m_answerText(answer) {}

qsizetype SearchResultWalker::NameCursor::find(QStringView answer, qsizetype from) {
    // The occurrence found last time is still the first one at or after from unless the cut
    // has passed it; a name found nowhere after an earlier position is not found after a later
    // one either.
    const bool known =
        m_searchedFrom >= 0 && m_searchedFrom <= from && (m_found < 0 || m_found >= from);
    if (!known) {
        m_found = answer.indexOf(m_pattern, from);
        m_searchedFrom = from;
    }
    return m_found;
}

QString SearchResultWalker::valueOf(NameCursor &cursor) {
    const qsizetype position = cursor.find(m_answerText, m_cut);
    return position < 0 ? QString() : valueAt(m_answerText, position, 1);
}

std::optional<SearchResult> SearchResultWalker::next() {
    const qsizetype mark = m_resultMark.find(m_answerText, m_cut);
    if (mark < 0)
        return std::nullopt;
    // From the sixth character of "IDSubMovieFile" on: this occurrence is gone from the rest.
    m_cut = mark + 5;
    SearchResult result;
    result.zipDownloadLink = valueOf(m_zipDownloadLink);
    result.idMovieImdb = valueOf(m_idMovieImdb);
    result.idSubtitle = valueOf(m_idSubtitle);
    result.movieYear = valueOf(m_movieYear);
    result.userNickName = valueOf(m_userNickName);
    return result;
}
