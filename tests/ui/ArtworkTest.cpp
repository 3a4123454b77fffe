/*
 * Checks the artwork against the sizes the windows draw at. everyUse expands the two tables into
 * one picture name per background, icon and button state. A data-driven test renders each of those
 * pictures and counts its opaque pixels. Further tests compare the names with the catalogue and
 * the :/art resource, check that a button's states render differently, that absent names give null
 * pixmaps, and that the pixel ratio and the desktop icon sizes come out right.
 */
#include "ui/Artwork.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QtTest>

namespace {

// The pictures the windows ask for, with the size they draw them at. Button glyphs are listed
// by control; their states are checked below.
struct Use {
    const char *name;
    QSize size;
    bool wholeRectangle; // covers every pixel of its rectangle
};

// Ten pictures, each of which becomes one row as it stands.
const Use backgroundsAndIcons[] = {
    {"ImageBgn", {750, 170}, true},      {"Image3", {750, 250}, true},
    {"notifi_Image1", {470, 248}, true}, {"ImageSBrak", {16, 16}, false},
    {"ImageSNew", {16, 16}, false},      {"ImageSSearch", {16, 16}, false},
    {"ImageSOK2", {16, 16}, false},      {"btnUrl", {26, 21}, false},
    {"TrayIcon", {24, 24}, false},       {"tessmark", {256, 256}, false},
};

struct ButtonUse {
    const char *control;
    QSize size;
    // Whether the control has a disabled state; only then is a -disabled picture expected.
    bool canBeDisabled;
};

const ButtonUse buttons[] = {
    {"btnLoadMovie", {50, 34}, false},
    {"btnLoadDir", {50, 34}, false},
    {"BtnRemoveSelected", {50, 34}, true},
    {"btnRemoveDownloaded", {50, 34}, true},
    {"btnCheckAll", {50, 34}, true},
    {"btnIMDB", {50, 50}, true},
    {"btnPlay", {50, 50}, true},
    {"BtnAddComment", {50, 50}, true},
    {"btnSubSend", {50, 50}, true},
    {"btnSetup", {50, 50}, false},
    {"notifi_btnIMDb", {50, 50}, true},
    {"notifi_btnPlay", {50, 50}, false},
    {"notifi_btnShowList", {50, 50}, false},
};

// Every picture name with the size it is drawn at and whether it covers its whole rectangle
// (backgrounds and button tiles do).
struct Picture {
    QString name;
    QSize size;
    bool wholeRectangle;
};

QList<Picture> everyUse() {
    QList<Picture> uses;
    for (const Use &use : backgroundsAndIcons)
        uses.append({QLatin1StringView(use.name), use.size, use.wholeRectangle});
    for (const ButtonUse &button : buttons)
        for (const char *state : {"up", "over", "down", "disabled"}) {
            // Skipping the disabled state for five of the thirteen buttons gives 8 × 4 + 5 × 3 =
            // 47 button pictures, and 57 rows with the ten above.
            if (!button.canBeDisabled && qstrcmp(state, "disabled") == 0)
                continue;
            uses.append(
                {QLatin1StringView(button.control) + QLatin1Char('-') + QLatin1StringView(state),
                 button.size, true});
        }
    return uses;
}

// Counts only fully opaque pixels; partly transparent edge pixels count as transparent.
int opaquePixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    return count;
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void picturesRenderAtTheirSize_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wholeRectangle");
        for (const Picture &use : everyUse())
            QTest::newRow(qPrintable(use.name)) << use.name << use.size << use.wholeRectangle;
    }

    void picturesRenderAtTheirSize() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, wholeRectangle);

        // Checked before rendering, so a missing name fails with the name in the message.
        QVERIFY2(Artwork::exists(name), qPrintable(name));
        const QPixmap pixmap = Artwork::picture(name, size, 1.0);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.size(), size);
        const QImage image = pixmap.toImage();
        const int opaque = opaquePixels(image);
        // A whole-rectangle picture must be opaque at every pixel, e.g. 750 × 170 = 127500 of
        // them; others need more than a quarter opaque, so a 16 × 16 icon needs at least 65.
        if (wholeRectangle)
            QCOMPARE(opaque, size.width() * size.height());
        else
            QVERIFY2(opaque > size.width() * size.height() / 4, "mostly transparent");
    }

    // The resource and the catalogue hold exactly the pictures above, at the same sizes.
    void resourceMatchesTheCatalogue() {
        Artwork::exists(QStringLiteral("tessmark")); // registers the resource
        const QStringList files =
            QDir(QStringLiteral(":/art")).entryList({QStringLiteral("*.svg")}, QDir::Files);
        QSet<QString> inResource;
        for (const QString &file : files)
            inResource.insert(file.chopped(4));

        QHash<QString, QSize> expected;
        for (const Picture &use : everyUse())
            expected.insert(use.name, use.size);
        QHash<QString, QSize> inCatalogue;
        for (const Artwork::Entry &entry : Artwork::catalogue())
            inCatalogue.insert(entry.name, entry.size);
        QCOMPARE(inCatalogue, expected);
        // Comparing hashes would hide a name listed twice in the catalogue; comparing the counts
        // catches that.
        QCOMPARE(Artwork::catalogue().size(), expected.size());
        // Every resource file is a listed picture, and every listed picture has a file.
        QCOMPARE(inResource, QSet<QString>(expected.keyBegin(), expected.keyEnd()));
    }

    // Each state of a button looks different from the others.
    void statesDiffer() {
        for (const ButtonUse &button : buttons) {
            const QString control = QLatin1StringView(button.control);
            QList<QImage> looks;
            for (const char *state : {"up", "over", "down", "disabled"}) {
                const QPixmap pixmap =
                    Artwork::glyph(control, QLatin1StringView(state), button.size, 1.0);
                // A null pixmap means the state has no picture, so only the states that exist are
                // collected.
                if (!pixmap.isNull())
                    looks.append(pixmap.toImage());
            }
            QCOMPARE(looks.size(), button.canBeDisabled ? 4 : 3);
            // Each pair is compared once: four states give six comparisons, and three states give
            // three.
            for (int i = 0; i < looks.size(); ++i)
                for (int j = i + 1; j < looks.size(); ++j)
                    QVERIFY2(looks.at(i) != looks.at(j), qPrintable(control));
        }
    }

    void missingPicturesAreEmpty() {
        // Buttons listed as never disabled have no disabled picture.
        QVERIFY(Artwork::glyph(QStringLiteral("btnLoadMovie"), QStringLiteral("disabled"), {50, 34})
                    .isNull());
        QVERIFY(Artwork::glyph(QStringLiteral("btnSetup"), QStringLiteral("disabled"), {50, 50})
                    .isNull());
        QVERIFY(!Artwork::exists(QStringLiteral("btnSetup-disabled")));
        QVERIFY(Artwork::picture(QStringLiteral("noSuchPicture"), {16, 16}).isNull());
        // An empty size gives a null pixmap, even for a picture that exists.
        QVERIFY(Artwork::picture(QStringLiteral("ImageSOK2"), QSize()).isNull());
    }

    void denseScreensGetMorePixels() {
        const QPixmap pixmap =
            Artwork::glyph(QStringLiteral("btnPlay"), QStringLiteral("up"), {50, 50}, 2.0);
        // A ratio of 2.0 doubles the pixels, from 50 to 100 per side, while the logical size stays
        // 50 × 50.
        QCOMPARE(pixmap.size(), QSize(100, 100));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(50, 50));
    }

    void desktopIcons() {
        const QIcon application = Artwork::applicationIcon();
        const QList<QSize> sizes = application.availableSizes();
        // The application icon must offer every one of these square sizes.
        for (const int side : {16, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        QVERIFY(!Artwork::trayIcon().pixmap(22, 22).isNull());
        QVERIFY(Artwork::trayIcon().availableSizes().contains(QSize(22, 22)));
    }
};

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
