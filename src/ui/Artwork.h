#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's pictures: SVG files in resources/art (drawn by tools/art/draw.py), compiled in
// under ":/art/<name>.svg" and rendered here at the size a window asks for, sharp on screens
// with a device pixel ratio above 1. Rendered pictures are kept in QPixmapCache.
//
// What exists, at the size the windows draw it:
//
//   main window (the list)
//     ImageBgn                 750 x 170  upper background (button column, column titles)
//     Image3                   750 x 250  lower background (button column, detail panel)
//     btnLoadMovie             50 x 34    up over down
//     btnLoadDir               50 x 34    up over down
//     BtnRemoveSelected        50 x 34    up over down disabled
//     btnRemoveDownloaded      50 x 34    up over down disabled
//     btnCheckAll              50 x 34    up over down disabled
//     btnIMDB                  50 x 50    up over down disabled
//     btnPlay                  50 x 50    up over down disabled
//     BtnAddComment            50 x 50    up over down disabled
//     btnSubSend               50 x 50    up over down disabled
//     btnSetup                 50 x 50    up over down
//     ImageSBrak ImageSNew ImageSSearch ImageSOK2
//                              16 x 16    list state icons: missing, new, searching, downloaded
//   popup
//     notifi_Image1            470 x 248  background (button column, cover well, web strip)
//     notifi_btnIMDb           50 x 50    up over down disabled
//     notifi_btnPlay           50 x 50    up over down
//     notifi_btnShowList       50 x 50    up over down
//   settings and log-in dialogs
//     btnUrl                   26 x 21    link to the service's site
//   desktop
//     TrayIcon                 16 to 64   notification-area icon (drawn on a 24 grid)
//     tessmark                 16 to 256  application icon (drawn on a 256 grid)
//
// A button's pictures are "<control>-<state>": glyph("btnPlay", "over", ...) renders
// ":/art/btnPlay-over.svg". Every glyph is an opaque tile with its icon above and room for a
// one-line caption below, which the windows draw in the interface language. The two backgrounds
// paint the button column too (colour railColour()); a window taller than 420 pixels shows plain
// window colour between them, where it may fill the column with railColour().
namespace Artwork {

// One picture and the size the windows draw it at.
struct Entry {
    QString name;
    QSize size;
};

// Every picture of the set (glyphs with their state suffix), in a stable order.
const QList<Entry> &catalogue();

// True when ":/art/<name>.svg" exists.
bool exists(const QString &name);

// The picture rendered at `size` device-independent pixels. A ratio of 0 means the
// application's device pixel ratio. Empty when there is no such picture.
QPixmap picture(const QString &name, QSize size, qreal devicePixelRatio = 0);

// A button glyph: the picture "<control>-<state>" with state "up", "over", "down" or
// "disabled". Empty when the control has no picture for that state, so that the button falls
// back to its up picture.
QPixmap glyph(const QString &control, const QString &state, QSize size, qreal devicePixelRatio = 0);

// The application icon (window icon, .desktop icon) at 16, 24, 32, 48, 64, 128 and 256 pixels.
QIcon applicationIcon();

// The notification-area icon at 16, 22, 24, 32, 48 and 64 pixels.
QIcon trayIcon();

// The colour of the button column behind the glyphs.
QColor railColour();

} // namespace Artwork
