// contact_sheet: renders the whole picture set into one PNG, so that it can be judged at a
// glance: the two windows assembled from their pictures, then every SVG of resources/art at the
// size the windows use, labelled with its file name, on the window colour.
//
//   contact_sheet [--scale N] OUTPUT.png
//
// --scale renders at a device pixel ratio of N (what a high-density screen shows).

#include "ui/Artwork.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Fills the whole sheet before any drawing, the main window body and unselected list rows, so each
// picture is judged on the colour it is shown on.
const QColor windowColour(0x15, 0x59, 0xA4);
// Used for the list row at index 1 and for the right half of each state icon tile, so the state
// icons are also seen on a selected row.
const QColor selectedColour(0x31, 0x6D, 0xB2);
const QColor gridColour(0x37, 0x66, 0xA2);
const QColor listTextColour(0x88, 0xAA, 0xD6);
const QColor captionColour(0xCF, 0xE0, 0xF4);
const QColor dialogColour(0xEF, 0xEF, 0xEF);

// All positions are in logical pixels; the image holds sheetWidth times the scale in device
// pixels.
constexpr int margin = 24;
constexpr int sheetWidth = 1720;

// Sizes are set in pixels of the sheet's logical coordinates, so text grows with --scale together
// with the pictures.
QFont font(int pixels, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Keeps the render scale, the set of every picture name passed to draw, and a failure flag; main
// reads the set to find SVGs not yet placed and the flag to exit without saving.
class Sheet {
public:
    explicit Sheet(qreal scale)
        : m_scale(scale) {}

    qreal scale() const { return m_scale; }

    // Asks Artwork for the picture at its logical size and the sheet's scale. A null pixmap is
    // painted as a red box, reported on stderr and marks the sheet failed. The name is recorded
    // even then, so the final pass does not draw it a second time.
    void draw(QPainter &p, const QString &name, QPoint at, QSize size) {
        const QPixmap pixmap = Artwork::picture(name, size, m_scale);
        if (pixmap.isNull()) {
            p.fillRect(QRect(at, size), Qt::red);
            std::fprintf(stderr, "contact_sheet: %s did not render\n", qPrintable(name));
            m_failed = true;
        } else {
            p.drawPixmap(at, pixmap);
        }
        m_drawn.insert(name);
    }

    // drawText at a point puts the baseline at that point, so callers give the baseline, not the
    // top of the text.
    void caption(QPainter &p, QPoint at, const QString &text, int pixels = 10,
                 const QColor &colour = captionColour) {
        p.setFont(font(pixels));
        p.setPen(colour);
        p.drawText(at, text);
    }

    // The rule sits 6 pixels under the baseline and spans the sheet between the margins, 1720 - 48
    // = 1672 pixels wide.
    void heading(QPainter &p, int y, const QString &text) {
        p.setFont(font(15, true));
        p.setPen(Qt::white);
        p.drawText(QPoint(margin, y), text);
        p.fillRect(QRect(margin, y + 6, sheetWidth - 2 * margin, 1), gridColour);
    }

    // A picture with its file name under it; returns the height used.
    int labelled(QPainter &p, const QString &name, QPoint at, QSize size) {
        draw(p, name, at, size);
        caption(p, at + QPoint(0, size.height() + 13), name + QStringLiteral(".svg"));
        // The caption baseline is 13 below the picture and 5 more are left for descenders: a
        // 34-pixel-high glyph uses 52.
        return size.height() + 18;
    }

    const QSet<QString> &drawn() const { return m_drawn; }
    bool failed() const { return m_failed; }

private:
    qreal m_scale;
    QSet<QString> m_drawn;
    bool m_failed = false;
};

// Linear search of the catalogue. An unknown name gives a default QSize, which is invalid, and the
// final pass checks for that.
QSize useSize(const QString &name) {
    for (const Artwork::Entry &entry : Artwork::catalogue())
        if (entry.name == name)
            return entry.size;
    return {};
}

// The main window's pictures where the window puts them, with a few made-up rows.
void mainWindow(Sheet &sheet, QPainter &p, QPoint origin) {
    // Everything below is relative to the window's top left; restore at the end undoes the
    // translation and the pen and font set here.
    p.save();
    p.translate(origin);
    // 420 is the 170-pixel top picture plus the 250-pixel lower picture stacked under it.
    p.fillRect(QRect(0, 0, 750, 420), windowColour);
    sheet.draw(p, QStringLiteral("ImageBgn"), {0, 0}, {750, 170});
    sheet.draw(p, QStringLiteral("Image3"), {0, 170}, {750, 250});

    // A column of five buttons, each in the given state, from top down.
    const auto buttonColumn = [&](const char *const(&buttons)[5][2], int top, QSize size) {
        for (int i = 0; i < 5; ++i)
            p.drawPixmap(0, top + i * size.height(),
                         Artwork::glyph(QLatin1StringView(buttons[i][0]),
                                        QLatin1StringView(buttons[i][1]), size, sheet.scale()));
    };
    buttonColumn({{"btnLoadMovie", "up"},
                  {"btnLoadDir", "over"},
                  {"BtnRemoveSelected", "disabled"},
                  {"btnRemoveDownloaded", "up"},
                  {"btnCheckAll", "down"}},
                 0, {50, 34});
    buttonColumn({{"btnIMDB", "up"},
                  {"btnPlay", "over"},
                  {"BtnAddComment", "up"},
                  {"btnSubSend", "disabled"},
                  {"btnSetup", "up"}},
                 170, {50, 50});

    p.setPen(Qt::white);
    p.setFont(font(13));
    p.drawText(QPoint(84, 19), QStringLiteral("Filename"));
    p.drawText(QPoint(575, 19), QStringLiteral("Size"));
    p.drawText(QPoint(637, 19), QStringLiteral("Date"));

    struct Row {
        const char *file;
        const char *size;
        const char *state;
    };
    // The last field names the state picture drawn at the right end of the row.
    const Row rows[] = {{"The.Harbour.Lights.1961.avi", "700 MB", "ImageSOK2"},
                        {"Northern.Crossing.2004.mkv", "1.4 GB", "ImageSSearch"},
                        {"home-video-summer.mp4", "312 MB", "ImageSNew"},
                        {"Old.Reel.1932.avi", "650 MB", "ImageSBrak"},
                        {"Second.Harbour.1963.mkv", "2.1 GB", "ImageSOK2"}};
    // Column widths added from the row's left edge give the grid lines at 71, 568, 629, 706 and
    // 731; the size and date text boxes below start at 568 and 629 to match.
    const int columns[] = {21, 497, 61, 77, 25};
    for (int i = 0; i < 5; ++i) {
        // Rows are 24 high from 28 down, below the header text whose baseline is at 19, so the
        // fifth row ends at 148.
        const QRect bounds(50, 28 + i * 24, 700, 24);
        // The fill leaves out the first 21 pixels, where the check box is drawn; row 1 is shown
        // selected.
        p.fillRect(bounds.adjusted(21, 0, 0, 0), i == 1 ? selectedColour : windowColour);
        // QRect::bottom() is top + height - 1, so the grid line lies on the row's last pixel line.
        p.fillRect(QRect(bounds.left(), bounds.bottom(), 700, 1), gridColour);
        int x = bounds.left();
        for (const int width : columns) {
            x += width;
            p.fillRect(QRect(x, bounds.top(), 1, bounds.height()), gridColour);
        }
        p.setPen(QColor(0xE9, 0xF1, 0xFB));
        p.drawRect(QRect(55, bounds.top() + 5, 12, 12));
        p.setPen(listTextColour);
        p.setFont(font(12));
        p.drawText(QRect(78, bounds.top() + 4, 480, 18), Qt::AlignLeft,
                   QLatin1StringView(rows[i].file));
        p.drawText(QRect(568, bounds.top() + 4, 61, 18), Qt::AlignHCenter,
                   QLatin1StringView(rows[i].size));
        p.drawText(QRect(629, bounds.top() + 4, 77, 18), Qt::AlignHCenter,
                   QStringLiteral("2024-05-1") + QString::number(i));
        // A 16-pixel icon 4 down in a 24-high row sits centred; x 711 is inside the last column,
        // 706 to 731.
        sheet.draw(p, QLatin1StringView(rows[i].state), {711, bounds.top() + 4}, {16, 16});
    }

    p.setPen(Qt::white);
    p.setFont(font(19, false, true));
    p.drawText(QRect(54, 185, 390, 23), Qt::AlignCenter, QStringLiteral("Northern Crossing"));
    p.setFont(font(15));
    const char *captions[] = {
        "year:", "runtime:", "resolution:", "genre:", "rating:", "votes:", "user:"};
    const char *values[] = {"2004", "104", "1280x720", "Drama", "7.1", "12034", "anna"};
    // These are line tops; the baseline is 15 lower for the 15-pixel font.
    const int tops[] = {235, 260, 285, 311, 336, 361, 386};
    for (int i = 0; i < 7; ++i) {
        p.drawText(QPoint(205, tops[i] + 15), QLatin1StringView(captions[i]));
        p.drawText(QPoint(300, tops[i] + 15), QLatin1StringView(values[i]));
    }
    p.restore();
}

// Same pattern as mainWindow for the notification popup: background picture, three 50-pixel
// buttons from 19 down (19, 69, 119), then title and detail lines.
void popup(Sheet &sheet, QPainter &p, QPoint origin) {
    p.save();
    p.translate(origin);
    sheet.draw(p, QStringLiteral("notifi_Image1"), {0, 0}, {470, 248});
    const char *buttons[][2] = {
        {"notifi_btnIMDb", "up"}, {"notifi_btnPlay", "over"}, {"notifi_btnShowList", "up"}};
    for (int i = 0; i < 3; ++i)
        p.drawPixmap(0, 19 + i * 50,
                     Artwork::glyph(QLatin1StringView(buttons[i][0]),
                                    QLatin1StringView(buttons[i][1]), {50, 50}, sheet.scale()));
    p.setPen(Qt::white);
    p.setFont(font(19));
    p.drawText(QPoint(182, 27), QStringLiteral("Northern Crossing"));
    const char *captions[] = {
        "year:", "runtime:", "resolution:", "genre:", "ratings:", "votes:", "user:"};
    const char *values[] = {"2004", "104", "1280x720", "Drama", "7.1", "12034", "anna"};
    const int tops[] = {48, 67, 85, 104, 122, 141, 159};
    p.setFont(font(13));
    for (int i = 0; i < 7; ++i) {
        // The pen is set on each pass because captions are grey and values white.
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawText(QPoint(198, tops[i] + 13), QLatin1StringView(captions[i]));
        p.setPen(Qt::white);
        p.drawText(QPoint(300, tops[i] + 13), QLatin1StringView(values[i]));
    }
    p.restore();
}

} // namespace

// --scale is only recognised as the first argument. A value that is not a number reads as 0 and is
// rejected with the usage message and exit code 2.
int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qreal scale = 1.0;
    if (args.size() >= 2 && args.first() == QStringLiteral("--scale")) {
        scale = args.at(1).toDouble();
        args = args.mid(2);
    }
    if (args.size() != 1 || scale <= 0) {
        std::fprintf(stderr, "usage: contact_sheet [--scale N] OUTPUT.png\n");
        return 2;
    }

    // Must come before the listing of ":/art" below, which relies on the resource being
    // registered.
    Artwork::exists(QStringLiteral("tessmark")); // registers the resource
    const QStringList files =
        QDir(QStringLiteral(":/art")).entryList({QStringLiteral("*.svg")}, QDir::Files);

    // Sheet heights vary with the number of extra pictures, so a generous height is drawn on and
    // the image is cropped to y at the end.
    const int height = 3000; // cut to what is used at the end
    QImage image((QSizeF(sheetWidth, height) * scale).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical coordinates: at scale 2 the 1720 x 3000
    // sheet is 3440 x 6000 device pixels.
    image.setDevicePixelRatio(scale);
    image.fill(windowColour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Sheet sheet(scale);

    p.setFont(font(22, true));
    p.setPen(Qt::white);
    p.drawText(QPoint(margin, 38), QStringLiteral("Tessmark artwork"));
    sheet.caption(p, QPoint(margin + 230, 37),
                  QStringLiteral("%1 pictures in resources/art, drawn by tools/art/draw.py; "
                                 "rendered at %2x")
                      .arg(files.size())
                      .arg(scale),
                  12);

    // 1. the windows as assembled from their pictures
    int y = 78;
    sheet.heading(p, y, QStringLiteral("In place"));
    y += 22;
    mainWindow(sheet, p, QPoint(margin, y));
    popup(sheet, p, QPoint(margin + 790, y));
    // Both captions sit 14 below the bottoms of their windows: 420 + 14 and 248 + 14.
    sheet.caption(p, QPoint(margin, y + 434), QStringLiteral("main window, 750 x 420"));
    sheet.caption(p, QPoint(margin + 790, y + 262), QStringLiteral("popup, 470 x 248"));

    // beside the popup: the settings dialog's link on a dialog colour, the desktop icons
    const QPoint dialog(margin + 790, y + 290);
    p.fillRect(QRect(dialog, QSize(300, 70)), dialogColour);
    p.setPen(Qt::black);
    p.setFont(font(11));
    p.drawText(dialog + QPoint(12, 28), QStringLiteral("Password"));
    p.setPen(QColor(0x7A, 0x7A, 0x7A));
    p.drawRect(QRect(dialog + QPoint(12, 36), QSize(121, 21)));
    sheet.draw(p, QStringLiteral("btnUrl"), dialog + QPoint(150, 36), {26, 21});
    sheet.caption(p, dialog + QPoint(0, 84), QStringLiteral("settings dialog: btnUrl, 26 x 21"));
    int x = margin + 790 + 330;
    // The icons share a bottom edge at y + 338, so each top is 48 - side lower than y + 290; x
    // advances by the side plus 12.
    for (const int side : {16, 22, 24, 32, 48}) {
        sheet.draw(p, QStringLiteral("TrayIcon"), QPoint(x, y + 290 + 48 - side), {side, side});
        x += side + 12;
    }
    sheet.caption(p, QPoint(margin + 790 + 330, y + 374), QStringLiteral("TrayIcon 16-48"));
    // The light panel from 460 to 560 covers the right end of the dark panel; icons on both are
    // centred on y + 410, the panel's middle.
    p.fillRect(QRect(margin + 790 + 330, y + 392, 230, 36), QColor(0x30, 0x30, 0x30));
    x = margin + 790 + 340;
    for (const int side : {16, 22, 24}) {
        sheet.draw(p, QStringLiteral("TrayIcon"), QPoint(x, y + 410 - side / 2), {side, side});
        x += side + 12;
    }
    p.fillRect(QRect(margin + 790 + 460, y + 392, 100, 36), QColor(0xE8, 0xE8, 0xE8));
    x = margin + 790 + 470;
    for (const int side : {16, 22, 24}) {
        sheet.draw(p, QStringLiteral("TrayIcon"), QPoint(x, y + 410 - side / 2), {side, side});
        x += side + 8;
    }
    sheet.caption(p, QPoint(margin + 790 + 330, y + 444),
                  QStringLiteral("on a dark and a light panel"));

    // 2. every button glyph at its size, one control per line, two columns
    y += 470;
    sheet.heading(p, y, QStringLiteral("Button glyphs (up, over, down, disabled)"));
    y += 24;
    // Columns are 860 apart and the four states 210 apart within a line.
    const QStringList columns[2] = {
        {QStringLiteral("btnLoadMovie"), QStringLiteral("btnLoadDir"),
         QStringLiteral("BtnRemoveSelected"), QStringLiteral("btnRemoveDownloaded"),
         QStringLiteral("btnCheckAll"), QStringLiteral("notifi_btnIMDb"),
         QStringLiteral("notifi_btnPlay"), QStringLiteral("notifi_btnShowList")},
        {QStringLiteral("btnIMDB"), QStringLiteral("btnPlay"), QStringLiteral("BtnAddComment"),
         QStringLiteral("btnSubSend"), QStringLiteral("btnSetup")}};
    const QStringList states = {QStringLiteral("up"), QStringLiteral("over"),
                                QStringLiteral("down"), QStringLiteral("disabled")};
    int bottom = y;
    for (int c = 0; c < 2; ++c) {
        int cy = y;
        for (const QString &control : columns[c]) {
            int rowHeight = 0;
            for (int s = 0; s < states.size(); ++s) {
                const QString name = control + QLatin1Char('-') + states.at(s);
                // A missing state leaves its slot empty. The line height comes from the last state
                // drawn; with none, the line takes only the 12-pixel gap.
                if (!Artwork::exists(name))
                    continue;
                rowHeight =
                    sheet.labelled(p, name, QPoint(margin + c * 860 + s * 210, cy), useSize(name));
            }
            cy += rowHeight + 12;
        }
        // The next section starts below the taller column.
        bottom = std::max(bottom, cy);
    }

    // 3. backgrounds
    y = bottom + 20;
    sheet.heading(p, y, QStringLiteral("Backgrounds"));
    y += 22;
    sheet.labelled(p, QStringLiteral("ImageBgn"), QPoint(margin, y), {750, 170});
    sheet.labelled(p, QStringLiteral("notifi_Image1"), QPoint(margin + 790, y), {470, 248});
    // Image3 ends at y + 200 + 268, so the following y += 490 leaves 22 pixels before the next
    // heading.
    sheet.labelled(p, QStringLiteral("Image3"), QPoint(margin, y + 200), {750, 250});

    // 4. small pictures: state icons on both list colours, the link, the icons
    y += 490;
    sheet.heading(p, y,
                  QStringLiteral("State icons, link image, notification-area and "
                                 "application icons"));
    y += 24;
    x = margin;
    // Each tile is 50 x 24, split into a plain-row half and a selected-row half with a grid line
    // between; the icon sits 5 in and 4 down on each half.
    for (const char *name : {"ImageSBrak", "ImageSNew", "ImageSSearch", "ImageSOK2"}) {
        const QString n = QLatin1StringView(name);
        p.fillRect(QRect(x, y, 25, 24), windowColour);
        p.fillRect(QRect(x + 25, y, 25, 24), selectedColour);
        p.fillRect(QRect(x + 25, y, 1, 24), gridColour);
        sheet.draw(p, n, QPoint(x + 5, y + 4), {16, 16});
        sheet.draw(p, n, QPoint(x + 30, y + 4), {16, 16});
        sheet.caption(p, QPoint(x, y + 38), n + QStringLiteral(".svg"));
        x += 140;
    }
    sheet.labelled(p, QStringLiteral("btnUrl"), QPoint(x, y), {26, 21});
    x += 120;
    // Icons are bottom-aligned at y + 64; the row is 206 pixels of icons plus 60 of gaps, and the
    // caption is placed back from where the row ends.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        sheet.draw(p, QStringLiteral("TrayIcon"), QPoint(x, y + 64 - side), {side, side});
        x += side + 10;
    }
    sheet.caption(p, QPoint(x - 230, y + 78), QStringLiteral("TrayIcon.svg 16-64"));
    y += 100;
    x = margin;
    // Bottom-aligned at y + 256; the row is 568 pixels of icons plus 140 of gaps, 708 in all.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        sheet.draw(p, QStringLiteral("tessmark"), QPoint(x, y + 256 - side), {side, side});
        x += side + 20;
    }
    sheet.caption(p, QPoint(margin, y + 272),
                  QStringLiteral("tessmark.svg 16, 24, 32, 48, 64, "
                                 "128, 256"));

    y += 290;

    // anything in resources/art that the sheet has no place for yet
    x = margin;
    int extra = 0;
    // chopped(4) drops ".svg" to get the picture name. Unplaced pictures go in one row at their
    // catalogue size, or 64 x 64 when the catalogue has none; x steps by at least 210, and extra
    // keeps the tallest labelled height plus 20.
    for (const QString &file : std::as_const(files)) {
        const QString name = file.chopped(4);
        if (sheet.drawn().contains(name))
            continue;
        const QSize size = useSize(name).isValid() ? useSize(name) : QSize(64, 64);
        extra = std::max(extra, sheet.labelled(p, name, QPoint(x + 0, y + 10), size) + 20);
        x += std::max(size.width(), 200) + 10;
    }
    y += extra;
    p.end();

    // Crops to the used height in device pixels: at scale 2 with y = 1900 the saved image is 3440
    // x 3800.
    image = image.copy(QRect(QPoint(0, 0), (QSizeF(sheetWidth, y) * scale).toSize()));
    image.setDevicePixelRatio(scale);
    // A picture that failed to render ends the run with 1 before anything is written.
    if (sheet.failed())
        return 1;
    if (!image.save(args.first())) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", qPrintable(args.first()));
        return 1;
    }
    // The count is of SVG files listed in the resource, not of pictures drawn on the sheet.
    std::printf("contact_sheet: %s, %lld pictures\n", qPrintable(args.first()),
                static_cast<long long>(files.size()));
    return 0;
}
