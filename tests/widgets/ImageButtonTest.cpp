// Mouse events go through the window, as the window system delivers them: Qt then makes the
// enter and leave events, routes presses to an open menu and synthesizes double clicks.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/ImageButton.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

const QColor UpColour(220, 0, 0);
const QColor OverColour(0, 200, 0);
const QColor DownColour(0, 0, 210);
const QColor DisabledColour(200, 200, 0);

// Pictures are 20 x 20, so in a 40 x 40 button a centred one covers (10, 10) to (29, 29).
constexpr int PictureSize = 20;
const QPoint Centre(20, 20);
const QPoint Outside(-30, -30); // over the window, off the button

QPixmap solid(const QColor &colour) {
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(colour);
    return picture;
}

QColor pixel(QWidget *widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

// A shown window with one button in the configuration the program uses (NormalStyle, no border,
// no caption) and a picture for each of the four states.
struct Stage {
    QWidget window;
    ImageButton *button = nullptr;

    explicit Stage(QWidget *buttonParent = nullptr) {
        window.setGeometry(100, 100, 200, 200);
        button = new ImageButton(buttonParent ? buttonParent : &window);
        button->move(80, 80);
        button->setButtonStyle(ImageButton::NormalStyle);
        button->setBorder(false);
        button->setGlyphUp(solid(UpColour));
        button->setGlyphOver(solid(OverColour));
        button->setGlyphDown(solid(DownColour));
        button->setGlyphDisable(solid(DisabledColour));
    }

    [[nodiscard]] bool show() {
        QWidget *top = button->window();
        top->show();
        if (!QTest::qWaitForWindowExposed(top))
            return false;
        QTest::mouseMove(top, QPoint(2, 2));
        return true;
    }
};

// A menu with one item, placed on the button.
struct DropDown {
    QMenu menu;
    QAction *item = menu.addAction(QStringLiteral("Rate 10"));
    QSignalSpy shown{&menu, &QMenu::aboutToShow};
    QSignalSpy chosen{item, &QAction::triggered};
};

} // namespace

class ImageButtonTest : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void disabledPictureAndBack();
    void pointerPictures_data();
    void pointerPictures();
    void pressMovedOffGivesNoClick();
    void clickGivesModalResult_data();
    void clickGivesModalResult();
    void speedStylesToggleDown_data();
    void speedStylesToggleDown();
    void doubleClickOnlyWhileDown_data();
    void doubleClickOnlyWhileDown();
    void edgeAndPressedShift_data();
    void edgeAndPressedShift();
    void dropDownPressOpensMenu_data();
    void dropDownPressOpensMenu();
    void pressThatClosesMenuDoesNotReopen_data();
    void pressThatClosesMenuDoesNotReopen();
    void dropDownArrowAndMenuLifetime();
};

void ImageButtonTest::defaults() {
    ImageButton button;
    QCOMPARE(button.size(), QSize(40, 40));
    QCOMPARE(button.sizeHint(), QSize(40, 40));
    QCOMPARE(button.buttonStyle(), ImageButton::SpeedStyle);
    QVERIFY(button.border());
    QVERIFY(!button.stickyDown());
    QCOMPARE(button.glyphState(), ImageButton::GlyphUp);
    QCOMPARE(button.textPosition(), ImageButton::NoText);
    QCOMPARE(button.margin(), -1);
    QCOMPARE(button.textOverColor(), QColor(Qt::white));
    QCOMPARE(button.textDownColor(), QColor(Qt::white));
    QCOMPARE(button.textDisabledColor(), QColor(192, 192, 192));
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
}

// Disabled while the over picture is shown: the disabled picture wins; enabled again, the up
// picture comes back.
void ImageButtonTest::disabledPictureAndBack() {
    Stage stage;
    QVERIFY(stage.show());
    QTest::mouseMove(stage.button, Centre);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphOver);

    stage.button->setEnabled(false);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphDisabled);
    QCOMPARE(pixel(stage.button, Centre), DisabledColour);

    stage.button->setEnabled(true);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphUp);
    QCOMPARE(pixel(stage.button, Centre), UpColour);
}

// Hovering shows the over picture and pressing the down one; a missing picture falls back to
// the up picture. Moving away shows the up picture again.
void ImageButtonTest::pointerPictures_data() {
    QTest::addColumn<bool>("pressing");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<ImageButton::GlyphState>("state");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("hover, over picture") << false << true << ImageButton::GlyphOver << OverColour;
    QTest::newRow("hover, no over picture") << false << false << ImageButton::GlyphUp << UpColour;
    QTest::newRow("press, down picture") << true << true << ImageButton::GlyphDown << DownColour;
    QTest::newRow("press, no down picture") << true << false << ImageButton::GlyphDown << UpColour;
}

void ImageButtonTest::pointerPictures() {
    QFETCH(bool, pressing);
    QFETCH(bool, withPicture);
    QFETCH(ImageButton::GlyphState, state);
    QFETCH(QColor, colour);

    Stage stage;
    if (!withPicture) {
        if (pressing)
            stage.button->setGlyphDown({});
        else
            stage.button->setGlyphOver({});
    }
    QVERIFY(stage.show());
    QSignalSpy entered(stage.button, &ImageButton::mouseEntered);
    QSignalSpy left(stage.button, &ImageButton::mouseLeft);

    QTest::mouseMove(stage.button, Centre);
    QCOMPARE(entered.count(), 1);
    if (pressing)
        QTest::mousePress(stage.button, Qt::LeftButton, {}, Centre);
    QCOMPARE(stage.button->glyphState(), state);
    QCOMPARE(pixel(stage.button, Centre), colour);

    if (pressing)
        QTest::mouseRelease(stage.button, Qt::LeftButton, {}, Centre);
    QTest::mouseMove(stage.button, Outside);
    QCOMPARE(left.count(), 1);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphUp);
    QCOMPARE(pixel(stage.button, Centre), UpColour);
}

// Pressed, moved off (the up picture), back on (the down picture), off again and released: no
// click, and the button is up.
void ImageButtonTest::pressMovedOffGivesNoClick() {
    Stage stage;
    QVERIFY(stage.show());
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);

    QTest::mouseMove(stage.button, Centre);
    QTest::mousePress(stage.button, Qt::LeftButton, {}, Centre);
    QTest::mouseMove(stage.button, Outside);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphUp);
    QCOMPARE(pixel(stage.button, Centre), UpColour);
    QTest::mouseMove(stage.button, Centre);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphDown);
    QCOMPARE(pixel(stage.button, Centre), DownColour);
    QTest::mouseMove(stage.button, Outside);
    QTest::mouseRelease(stage.button, Qt::LeftButton, {}, Outside);

    QCOMPARE(clicks.count(), 0);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphUp);
    QCOMPARE(pixel(stage.button, Centre), UpColour);
}

// Press and release over the button: one click, and a modal result other than 0 reaches the
// dialog before the click's receivers run.
void ImageButtonTest::clickGivesModalResult_data() {
    QTest::addColumn<int>("modalResult");
    QTest::addColumn<int>("dialogResult");

    QTest::newRow("modal result") << 7 << 7;
    QTest::newRow("no modal result") << 0 << 3;
}

void ImageButtonTest::clickGivesModalResult() {
    QFETCH(int, modalResult);
    QFETCH(int, dialogResult);

    QDialog dialog;
    dialog.setGeometry(100, 100, 200, 200);
    dialog.setResult(3);
    Stage stage(&dialog);
    stage.button->setModalResult(modalResult);
    QVERIFY(stage.show());
    int resultAtClick = -1;
    connect(stage.button, &QAbstractButton::clicked, &dialog,
            [&] { resultAtClick = dialog.result(); });

    QTest::mouseMove(stage.button, Centre);
    QTest::mouseClick(stage.button, Qt::LeftButton, {}, Centre);

    QCOMPARE(resultAtClick, dialogResult);
    QCOMPARE(dialog.result(), dialogResult);
    QCOMPARE(dialog.isVisible(), modalResult == 0);
}

// A click over a speed-style button toggles stickyDown, which shows the down picture; the
// other styles refuse stickyDown.
void ImageButtonTest::speedStylesToggleDown_data() {
    QTest::addColumn<ImageButton::ButtonStyle>("style");
    QTest::addColumn<bool>("sticky");

    QTest::newRow("SpeedStyle") << ImageButton::SpeedStyle << true;
    QTest::newRow("SpeedFlatStyle") << ImageButton::SpeedFlatStyle << true;
    QTest::newRow("NormalStyle") << ImageButton::NormalStyle << false;
    QTest::newRow("FlatStyle") << ImageButton::FlatStyle << false;
}

void ImageButtonTest::speedStylesToggleDown() {
    QFETCH(ImageButton::ButtonStyle, style);
    QFETCH(bool, sticky);

    Stage stage;
    stage.button->setButtonStyle(style);
    QVERIFY(stage.show());
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);

    QTest::mouseMove(stage.button, Centre);
    QTest::mouseClick(stage.button, Qt::LeftButton, {}, Centre);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(stage.button->stickyDown(), sticky);
    QCOMPARE(pixel(stage.button, Centre), sticky ? DownColour : OverColour);

    QTest::mouseClick(stage.button, Qt::LeftButton, {}, Centre);
    QCOMPARE(clicks.count(), 2);
    QVERIFY(!stage.button->stickyDown());
    QCOMPARE(pixel(stage.button, Centre), OverColour);

    stage.button->setStickyDown(true);
    QCOMPARE(stage.button->stickyDown(), sticky);
}

// A double click is a press, release, press and release; doubleClicked() fires only when the
// first click has left the button down.
void ImageButtonTest::doubleClickOnlyWhileDown_data() {
    QTest::addColumn<ImageButton::ButtonStyle>("style");
    QTest::addColumn<bool>("downBefore");
    QTest::addColumn<int>("doubleClicks");

    QTest::newRow("speed, up before") << ImageButton::SpeedStyle << false << 1;
    QTest::newRow("speed, down before") << ImageButton::SpeedStyle << true << 0;
    QTest::newRow("normal") << ImageButton::NormalStyle << false << 0;
}

void ImageButtonTest::doubleClickOnlyWhileDown() {
    QFETCH(ImageButton::ButtonStyle, style);
    QFETCH(bool, downBefore);
    QFETCH(int, doubleClicks);

    Stage stage;
    stage.button->setButtonStyle(style);
    stage.button->setStickyDown(downBefore);
    QVERIFY(stage.show());
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);
    QSignalSpy doubles(stage.button, &ImageButton::doubleClicked);

    QTest::mouseMove(stage.button, Centre);
    QTest::mouseDClick(stage.button, Qt::LeftButton, {}, Centre);

    QCOMPARE(doubles.count(), doubleClicks);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(stage.button->stickyDown(), downBefore);
}

// The edge and the 1-pixel shift of a pressed picture, seen in the painted pixels. The
// program's configuration (NormalStyle without border) shows neither.
void ImageButtonTest::edgeAndPressedShift_data() {
    QTest::addColumn<ImageButton::ButtonStyle>("style");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("edgeUp");
    QTest::addColumn<bool>("edgePressed");
    QTest::addColumn<bool>("shifted");

    QTest::newRow("NormalStyle, no border")
        << ImageButton::NormalStyle << false << false << false << false;
    QTest::newRow("NormalStyle, border")
        << ImageButton::NormalStyle << true << true << true << true;
    // Flat styles draw their edge while the pointer is over the button, border or not.
    QTest::newRow("FlatStyle, no border")
        << ImageButton::FlatStyle << false << false << true << false;
}

void ImageButtonTest::edgeAndPressedShift() {
    QFETCH(ImageButton::ButtonStyle, style);
    QFETCH(bool, border);
    QFETCH(bool, edgeUp);
    QFETCH(bool, edgePressed);
    QFETCH(bool, shifted);

    Stage stage;
    stage.button->setButtonStyle(style);
    stage.button->setBorder(border);
    stage.button->setGlyphOver({});
    stage.button->setGlyphDown(solid(UpColour));
    QVERIFY(stage.show());

    const QImage up = stage.button->grab().toImage();
    QTest::mouseMove(stage.button, Centre);
    QTest::mousePress(stage.button, Qt::LeftButton, {}, Centre);
    const QImage pressed = stage.button->grab().toImage();
    QTest::mouseRelease(stage.button, Qt::LeftButton, {}, Centre);

    // The edge runs along the border; (5, 5) lies between it and the picture.
    const auto hasEdge = [](const QImage &image) {
        return image.pixelColor(0, 0) != image.pixelColor(5, 5);
    };
    QCOMPARE(hasEdge(up), edgeUp);
    QCOMPARE(hasEdge(pressed), edgePressed);
    const QPoint pictureCorner(10, 10);
    const QPoint pastPicture(10 + PictureSize, 10 + PictureSize);
    QCOMPARE(up.pixelColor(pictureCorner), UpColour);
    QCOMPARE(pressed.pixelColor(pictureCorner) == UpColour, !shifted);
    QCOMPARE(pressed.pixelColor(pastPicture) == UpColour, shifted);
    if (!edgePressed && !shifted)
        QCOMPARE(pressed, up);
}

// A left press opens the drop-down menu where its position and alignment say, and gives no
// click; the release of that press and the item chosen afterwards give none either.
void ImageButtonTest::dropDownPressOpensMenu_data() {
    QTest::addColumn<ImageButton::MenuPosition>("position");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<QPoint>("anchor");      // on the button
    QTest::addColumn<double>("widthToLeft"); // share of the menu's width left of the anchor

    QTest::newRow("below, left aligned")
        << ImageButton::MenuBelow << Qt::Alignment(Qt::AlignLeft) << QPoint(0, 40) << 0.0;
    QTest::newRow("below, right aligned")
        << ImageButton::MenuBelow << Qt::Alignment(Qt::AlignRight) << QPoint(40, 40) << 1.0;
    QTest::newRow("below, centred")
        << ImageButton::MenuBelow << Qt::Alignment(Qt::AlignHCenter) << QPoint(20, 40) << 0.5;
    QTest::newRow("beside") << ImageButton::MenuRight << Qt::Alignment(Qt::AlignLeft)
                            << QPoint(40, 0) << 0.0;
}

void ImageButtonTest::dropDownPressOpensMenu() {
    QFETCH(ImageButton::MenuPosition, position);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(QPoint, anchor);
    QFETCH(double, widthToLeft);

    Stage stage;
    DropDown dropDown;
    stage.button->setDropDownMenu(&dropDown.menu);
    stage.button->setMenuPosition(position);
    stage.button->setMenuAlignment(alignment);
    QVERIFY(stage.show());
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);

    QTest::mouseMove(stage.button, Centre);
    QTest::mousePress(stage.button, Qt::LeftButton, {}, Centre);
    QVERIFY(dropDown.menu.isVisible());
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphDown);
    const QPoint globalAnchor = stage.button->mapToGlobal(anchor);
    const QRect placed = dropDown.menu.geometry();
    QCOMPARE(placed.top(), globalAnchor.y());
    QVERIFY2(
        qAbs(placed.left() + qRound(widthToLeft * placed.width()) - globalAnchor.x()) <= 1,
        qPrintable(
            QStringLiteral("menu at %1, anchor at %2").arg(placed.left()).arg(globalAnchor.x())));

    QTest::mouseRelease(stage.button, Qt::LeftButton, {}, Centre);
    QVERIFY(dropDown.menu.isVisible());

    const QPoint onItem = dropDown.menu.actionGeometry(dropDown.item).center();
    QTest::mouseMove(&dropDown.menu, onItem);
    QTest::mouseClick(&dropDown.menu, Qt::LeftButton, {}, onItem);
    QVERIFY(!dropDown.menu.isVisible());
    QCOMPARE(dropDown.chosen.count(), 1);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphUp);
    QCOMPARE(dropDown.shown.count(), 1);
}

// While the menu is open, a press closes it. A press on the button must not open it again at
// once: the button asks Qt not to hand that press on once the menu has closed, and drops it if it
// comes all the same (the third row plays Qt's handing on, which the offscreen platform, having
// no pointer grab, never does). A press elsewhere is no concern of the button. Either way the
// next press opens the menu again.
void ImageButtonTest::pressThatClosesMenuDoesNotReopen_data() {
    QTest::addColumn<QPoint>("closingPress");
    QTest::addColumn<bool>("handedOn");

    QTest::newRow("on the button") << Centre << false;
    QTest::newRow("on the button, handed on after closing") << Centre << true;
    QTest::newRow("elsewhere in the window") << Outside << false;
}

void ImageButtonTest::pressThatClosesMenuDoesNotReopen() {
    QFETCH(QPoint, closingPress);
    QFETCH(bool, handedOn);

    Stage stage;
    DropDown dropDown;
    stage.button->setDropDownMenu(&dropDown.menu);
    QVERIFY(stage.show());
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);

    QTest::mouseMove(stage.button, Centre);
    QTest::mouseClick(stage.button, Qt::LeftButton, {}, Centre);
    QVERIFY(dropDown.menu.isVisible());

    if (handedOn) {
        // What Qt does with a press while a menu is open: the menu gets it and closes, then the
        // press goes on to the widget under the pointer, before any other event.
        const QPoint global = stage.button->mapToGlobal(closingPress);
        QMouseEvent toMenu(QEvent::MouseButtonPress, dropDown.menu.mapFromGlobal(global), global,
                           Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&dropDown.menu, &toMenu);
        QVERIFY(!dropDown.menu.isVisible());
        QMouseEvent toButton(QEvent::MouseButtonPress, closingPress, global, Qt::LeftButton,
                             Qt::LeftButton, {});
        QApplication::sendEvent(stage.button, &toButton);
        QMouseEvent release(QEvent::MouseButtonRelease, closingPress, global, Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(stage.button, &release);
    } else {
        QTest::mousePress(stage.button, Qt::LeftButton, {}, closingPress);
        QVERIFY(!dropDown.menu.isVisible());
        QTest::mouseRelease(stage.button, Qt::LeftButton, {}, closingPress);
    }
    QCOMPARE(dropDown.menu.testAttribute(Qt::WA_NoMouseReplay), closingPress == Centre);
    QCoreApplication::processEvents();
    QVERIFY(!dropDown.menu.isVisible());
    QCOMPARE(dropDown.shown.count(), 1);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(stage.button->glyphState(), ImageButton::GlyphUp);

    QTest::mouseMove(stage.button, Centre);
    QTest::mousePress(stage.button, Qt::LeftButton, {}, Centre);
    QVERIFY(dropDown.menu.isVisible());
    QCOMPARE(dropDown.shown.count(), 2);
    dropDown.menu.hide();
    QTest::mouseRelease(stage.button, Qt::LeftButton, {}, Centre);
    QCOMPARE(clicks.count(), 0);
}

// The drop-down mark is a downward triangle of 7, 5, 3 and 1 pixels right of the picture at its
// mid-height. A destroyed menu is forgotten: no mark, and the button clicks again.
void ImageButtonTest::dropDownArrowAndMenuLifetime() {
    Stage stage;
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("Rate 10"));
    stage.button->setDropDownMenu(menu);
    QVERIFY(stage.show());
    const QColor mark = stage.button->palette().color(QPalette::ButtonText);

    const auto markRows = [&] {
        const QImage image = stage.button->grab().toImage();
        QList<int> rows;
        for (int y = 16; y < 24; ++y) {
            int count = 0;
            for (int x = 10 + PictureSize; x < 40; ++x)
                count += image.pixelColor(x, y) == mark ? 1 : 0;
            if (count > 0)
                rows << count;
        }
        return rows;
    };
    QCOMPARE(markRows(), QList<int>({7, 5, 3, 1}));
    QCOMPARE(stage.button->grab().toImage().pixelColor(10 + PictureSize + 3, 21), mark);
    stage.button->setMarkDropDown(false);
    QCOMPARE(markRows(), QList<int>());
    stage.button->setMarkDropDown(true);

    delete menu;
    QCOMPARE(stage.button->dropDownMenu(), nullptr);
    QCOMPARE(markRows(), QList<int>());
    QSignalSpy clicks(stage.button, &QAbstractButton::clicked);
    QTest::mouseMove(stage.button, Centre);
    QTest::mouseClick(stage.button, Qt::LeftButton, {}, Centre);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(ImageButtonTest)
#include "ImageButtonTest.moc"
