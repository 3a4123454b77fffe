#pragma once

#include <QProcessEnvironment>

namespace DisplayPlatform {

// On a Wayland session a window cannot place itself, so the popup's corner and the tray need
// X11. When XWayland is there too (DISPLAY set) and the person has chosen no Qt platform, the
// program runs through it.
bool shouldUseXWayland(const QProcessEnvironment &environment);

// Sets QT_QPA_PLATFORM to xcb when shouldUseXWayland holds for this process; before the
// application object is made.
void chooseForThisSession();

} // namespace DisplayPlatform
