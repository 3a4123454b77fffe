/*
 * Picks xcb as Qt's platform when the environment shows XWayland and no platform already chosen.
 */
#include "app/DisplayPlatform.h"

namespace DisplayPlatform {

bool shouldUseXWayland(const QProcessEnvironment &environment) {
    const auto isSet = [&](const char *name) {
        // An empty value counts as unset, the same as a missing one.
        return !environment.value(QLatin1String(name)).isEmpty();
    };
    return isSet("WAYLAND_DISPLAY") && isSet("DISPLAY") && !isSet("QT_QPA_PLATFORM");
}

void chooseForThisSession() {
    if (shouldUseXWayland(QProcessEnvironment::systemEnvironment()))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace DisplayPlatform
