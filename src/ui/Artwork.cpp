/*
 * Renders the compiled-in SVG pictures to pixmaps on demand and keeps them in QPixmapCache. Each
 * reader that touches the resource first makes sure it is registered, once per process. picture()
 * builds a key from the name, size and ratio; on a miss it renders the SVG over the whole pixel
 * area and caches the result. glyph() and the two icons are thin layers over picture(), and
 * catalogue() builds the list of expected names from fixed tables.
 */
#include "ui/Artwork.h"

#include "ui/UiLog.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

// The resource file is compiled into a static library: its registration has to be pulled in
// by name, from outside any namespace.
static void registerArtResource() {
    Q_INIT_RESOURCE(art);
}

namespace Artwork {
namespace {

void ensureRegistered() {
    // A function-local static is initialized once, even with concurrent callers, so the
    // registration runs on the first call only.
    static const bool registered = [] {
        registerArtResource();
        return true;
    }();
    Q_UNUSED(registered);
}

QString resourcePath(const QString &name) {
    return QStringLiteral(":/art/") + name + QStringLiteral(".svg");
}

QList<Entry> makeCatalogue() {
    QList<Entry> entries = {
        {QStringLiteral("ImageBgn"), QSize(750, 170)},
        {QStringLiteral("Image3"), QSize(750, 250)},
        {QStringLiteral("notifi_Image1"), QSize(470, 248)},
        {QStringLiteral("ImageSBrak"), QSize(16, 16)},
        {QStringLiteral("ImageSNew"), QSize(16, 16)},
        {QStringLiteral("ImageSSearch"), QSize(16, 16)},
        {QStringLiteral("ImageSOK2"), QSize(16, 16)},
        {QStringLiteral("btnUrl"), QSize(26, 21)},
        {QStringLiteral("TrayIcon"), QSize(24, 24)},
        {QStringLiteral("tessmark"), QSize(256, 256)},
    };
    struct Button {
        const char *control;
        QSize size;
        bool canBeDisabled;
    };
    static constexpr QSize upper(50, 34);
    static constexpr QSize lower(50, 50);
    // Buttons that cannot be disabled get three pictures and the others four. With 10 plain
    // pictures, 5 x 3 + 8 x 4 glyphs gives 57 catalogue entries in all.
    static const Button buttons[] = {
        {"btnLoadMovie", upper, false},
        {"btnLoadDir", upper, false},
        {"BtnRemoveSelected", upper, true},
        {"btnRemoveDownloaded", upper, true},
        {"btnCheckAll", upper, true},
        {"btnIMDB", lower, true},
        {"btnPlay", lower, true},
        {"BtnAddComment", lower, true},
        {"btnSubSend", lower, true},
        {"btnSetup", lower, false},
        {"notifi_btnIMDb", lower, true},
        {"notifi_btnPlay", lower, false},
        {"notifi_btnShowList", lower, false},
    };
    for (const Button &button : buttons) {
        const QString control = QLatin1StringView(button.control);
        for (const char *state : {"up", "over", "down", "disabled"}) {
            const QLatin1StringView stateName(state);
            if (stateName == QLatin1StringView("disabled") && !button.canBeDisabled)
                continue;
            // Gives, for example, "btnSetup-up", "btnSetup-over" and "btnSetup-down", in that
            // state order.
            entries.append({control + QLatin1Char('-') + stateName, button.size});
        }
    }
    return entries;
}

QIcon iconAt(const QString &name, std::initializer_list<int> sides) {
    QIcon icon;
    // A ratio of 1 makes each pixmap exactly side pixels square, one for each size the icon can
    // choose from.
    for (const int side : sides)
        icon.addPixmap(picture(name, QSize(side, side), 1.0));
    return icon;
}

} // namespace

const QList<Entry> &catalogue() {
    static const QList<Entry> entries = makeCatalogue();
    return entries;
}

bool exists(const QString &name) {
    ensureRegistered();
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QPixmap picture(const QString &name, QSize size, qreal devicePixelRatio) {
    ensureRegistered();
    if (size.isEmpty())
        return {};
    qreal ratio = devicePixelRatio;
    // Zero or below takes the application's ratio, or 1 when no QGuiApplication exists yet.
    if (ratio <= 0)
        ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;

    // The ratio is part of the key, so the same picture at ratios 1 and 2 is cached twice.
    const QString key = QStringLiteral("tessmark-art:%1:%2x%3@%4")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    const QString path = resourcePath(name);
    // A missing file raises no warning, because glyph() relies on an empty result for states a
    // control lacks.
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        qCWarning(lcUi) << "Artwork:" << path << "is not a valid SVG picture";
        return {};
    }
    // At 50 x 34 and ratio 2 the pixmap holds 100 x 68 pixels. Setting the ratio below makes it
    // draw at 50 x 34 again.
    pixmap = QPixmap((QSizeF(size) * ratio).toSize());
    pixmap.fill(Qt::transparent);
    {
        // The painter ends with its block, so painting is finished before the pixmap is tagged and
        // cached.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap glyph(const QString &control, const QString &state, QSize size, qreal devicePixelRatio) {
    return picture(control + QLatin1Char('-') + state, size, devicePixelRatio);
}

QIcon applicationIcon() {
    return iconAt(QStringLiteral("tessmark"), {16, 24, 32, 48, 64, 128, 256});
}

QIcon trayIcon() {
    return iconAt(QStringLiteral("TrayIcon"), {16, 22, 24, 32, 48, 64});
}

QColor railColour() {
    return QColor(0x0F, 0x48, 0x88);
}

} // namespace Artwork
