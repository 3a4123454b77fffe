#include "app/DisplayPlatform.h"

#include <gtest/gtest.h>

namespace {

struct Session {
    const char *wayland;
    const char *display;
    const char *platform;
    bool xwayland;
};

// Only a Wayland session with XWayland beside it, where nobody chose a platform, is moved to
// xcb; an empty variable counts as unset, as it does for Qt.
TEST(DisplayPlatformTest, RunsThroughXWaylandOnlyWhenNobodyChose) {
    const Session sessions[] = {
        {"wayland-0", ":0", nullptr, true},     {"wayland-0", ":0", "", true},
        {"wayland-0", ":0", "wayland", false},  {"wayland-0", ":0", "offscreen", false},
        {"wayland-0", nullptr, nullptr, false}, {"wayland-0", "", nullptr, false},
        {nullptr, ":0", nullptr, false},        {"", ":0", nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Session &session : sessions) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/somebody"));
        if (session.wayland)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(session.wayland));
        if (session.display)
            environment.insert(QStringLiteral("DISPLAY"), QLatin1String(session.display));
        if (session.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(session.platform));
        EXPECT_EQ(DisplayPlatform::shouldUseXWayland(environment), session.xwayland)
            << environment.toStringList().join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
