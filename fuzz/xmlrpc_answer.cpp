// The service's answers: decoding, the value reader at both depths the program uses, and the
// search-result walk, checked against the plain walk it replaced (cut a copy, read from the cut).
#include "FuzzSupport.h"
#include "service/XmlRpc.h"
#include "support/PlainSearchWalk.h"

#include <vector>

namespace {

// Inputs up to this size are also walked the plain way; beyond it the quadratic walk would
// only slow the run down.
constexpr qsizetype PlainWalkLimit = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString answer = decodeAnswer(fuzzInput(data, size));

    for (const char *name : {"token", "status", "MovieImdbID", ">title<", ">year<", ">cover<"})
        if (readXmlValue(answer, QLatin1String(name), 1).size() > XmlValueWindow)
            propertyFailed("a value longer than the window it is read from");
    readXmlValue(answer, QStringLiteral(">genres<"), 2);

    std::vector<SearchResult> walked;
    SearchResultWalker walker(answer);
    while (const std::optional<SearchResult> result = walker.next())
        walked.push_back(*result);
    if (answer.size() <= PlainWalkLimit && walked != plainSearchWalk(answer))
        propertyFailed("the search walk differs from the plain walk");
    return 0;
}
