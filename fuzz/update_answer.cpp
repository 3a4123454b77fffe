// The update endpoint's answer.
#include "FuzzSupport.h"
#include "update/UpdateAnswer.h"

namespace {

// Every value is cut at 255 characters; the addresses get "http://" in front.
constexpr qsizetype LongestValue = 255 + 7;

bool bounded(const UpdateAnswer &values) {
    for (const QString *value :
         {&values.panelAddress, &values.popupAddress, &values.siteAddress, &values.installerAddress,
          &values.installerSize, &values.installerMd5})
        if (value->size() > LongestValue)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    UpdateAnswer values;
    // A marker set before parsing: when parseUpdateAnswer returns false, siteAddress must still
    // hold it.
    values.siteAddress = QStringLiteral("http://before.invalid/");
    const bool answered = parseUpdateAnswer(fuzzInput(data, size), values);
    if (!answered && values.siteAddress != QLatin1String("http://before.invalid/"))
        propertyFailed("a refused answer changed the values");
    // The length bound is checked for accepted and refused answers alike.
    if (!bounded(values))
        propertyFailed("a value longer than the cut");
    return 0;
}
