#pragma once

#include "service/XmlRpc.h"

#include <QString>
#include <vector>

// The search-result walk as the program first did it, quadratic but obviously right: cut a copy
// of the answer after each result's mark, then read the values from the cut. The real walk must
// give the same results.
inline std::vector<SearchResult> plainSearchWalk(QString answer) {
    const QString mark = QStringLiteral("IDSubMovieFile");
    std::vector<SearchResult> results;
    while (answer.contains(mark)) {
        answer = answer.mid(answer.indexOf(mark) + 5);
        results.push_back({readXmlValue(answer, QStringLiteral("ZipDownloadLink"), 1),
                           readXmlValue(answer, QStringLiteral("IDMovieImdb"), 1),
                           readXmlValue(answer, QStringLiteral("IDSubtitle<"), 1),
                           readXmlValue(answer, QStringLiteral("MovieYear"), 1),
                           readXmlValue(answer, QStringLiteral("UserNickName"), 1)});
    }
    return results;
}
