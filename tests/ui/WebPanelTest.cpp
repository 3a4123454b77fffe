// The web panel's rules: the navigation filter and what it hands to the desktop, the version
// suffix, and the marker check on real pages in Qt WebEngine, offscreen.

#include "ui/WebPanel.h"
#include "support/RecordingDesktop.h"
#include "support/ServiceProcess.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

namespace {

// A panel that loads when asked, shown at its size in a window of its own, with its page checks
// spied on.
struct PanelOnScreen {
    PanelOnScreen() {
        window.resize(300, 250);
        panel.resize(300, 250);
        window.show();
    }

    RecordingDesktop desktop;
    QWidget window;
    WebPanel panel{desktop, WebPanel::Reload::WhenAsked, &window};
    QSignalSpy checked{&panel, &WebPanel::pageChecked};
};

} // namespace

class WebPanelTest final : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void version_data();
    void version();
    void marker_data();
    void marker();
    void servedPage_data();
    void servedPage();
    void hiddenPanelLoadsNothing();
    void clickFlag();
};

void WebPanelTest::filter_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("goesAhead");
    QTest::newRow("own page") << "http://panel.example/main.html" << true << 0 << true;
    QTest::newRow("program, not clicked")
        << "http://files.example/Setup.EXE" << false << 1 << false;
    QTest::newRow("program, lower case") << "https://files.example/setup.exe" << true << 1 << false;
    QTest::newRow("advert clicked") << "http://zurare.example/offer" << true << 1 << false;
    QTest::newRow("advert by the page itself")
        << "http://zurare.example/offer" << false << 0 << true;
    QTest::newRow("googleads clicked") << "http://x.googleads.example/a" << true << 1 << false;
    QTest::newRow("googleads by the page") << "http://x.googleads.example/a" << false << 0 << true;
    QTest::newRow("program and advert: both act")
        << "http://ZuRaRe.example/get.exe" << true << 2 << false;
    QTest::newRow("other scheme refused") << "file:///tmp/run.exe" << true << 0 << false;
    QTest::newRow("script refused") << "javascript:open('zurare.exe')" << true << 0 << false;
    QTest::newRow("custom scheme refused") << "steam://run/zurare" << true << 0 << false;
}

void WebPanelTest::filter() {
    QFETCH(QString, address);
    QFETCH(bool, clicked);
    QFETCH(int, opened);
    QFETCH(bool, goesAhead);
    RecordingDesktop desktop;
    QCOMPARE(passesFilter(desktop, QUrl(address), clicked), goesAhead);
    const QList<RecordingDesktop::Call> urls = desktop.callsOf(QStringLiteral("url"));
    QCOMPARE(urls.size(), opened);
    for (const RecordingDesktop::Call &call : urls)
        QCOMPARE(call.texts.first(), QUrl(address).toString());
    QCOMPARE(desktop.calls().size(), opened);
}

void WebPanelTest::version_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("no query") << "http://panel.example/main.html"
                              << "http://panel.example/main.html?ver=v1.3";
    QTest::newRow("query") << "http://panel.example/p.php?id=4"
                           << "http://panel.example/p.php?id=4&ver=v1.3";
    QTest::newRow("no address") << ""
                                << "?ver=v1.3";
}

void WebPanelTest::version() {
    QFETCH(QString, address);
    QFETCH(QString, loaded);
    QCOMPARE(withVersion(address), loaded);
}

void WebPanelTest::marker_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("expected");
    QTest::newRow("with marker") << "<p>TessmarkOK</p><p>news</p>" << true;
    QTest::newRow("without marker") << "<p>Not found</p>" << false;
    QTest::newRow("marker in another case") << "<p>tessmarkok</p>" << false;
}

// Data addresses stand in for the service: the marker check reads the markup either way.
void WebPanelTest::marker() {
    QFETCH(QString, page);
    QFETCH(bool, expected);
    PanelOnScreen stage;
    WebPanel &panel = stage.panel;
    QSignalSpy &checked = stage.checked;
    panel.markDue();
    panel.loadIfDue(QStringLiteral("data:text/html,") + page);
    QVERIFY(checked.wait(60000));
    QCOMPARE(checked.first().first().toBool(), expected);
    QCOMPARE(panel.refused(), !expected);
    QCOMPARE(panel.isVisible(), expected);
    QCOMPARE(panel.findChild<QWebEngineView *>()->contextMenuPolicy(), Qt::PreventContextMenu);
    // A panel with the expected page loads again when due; a refused one stays hidden and
    // loads nothing more.
    panel.markDue();
    panel.loadIfDue(QStringLiteral("data:text/html,<p>TessmarkOK</p>"));
    QCOMPARE(checked.wait(expected ? 60000 : 500), expected);
    QCOMPARE(panel.isVisible(), expected);
}

void WebPanelTest::servedPage_data() {
    QTest::addColumn<QStringList>("serviceOptions");
    QTest::addColumn<bool>("shown");
    QTest::newRow("page with the marker") << QStringList() << true;
    QTest::newRow("page without the marker")
        << QStringList{QStringLiteral("--panel-without-marker")} << false;
}

// The local service's own panel page, over HTTP: a page that is not the expected one leaves no
// panel on screen.
void WebPanelTest::servedPage() {
    QFETCH(QStringList, serviceOptions);
    QFETCH(bool, shown);
    ServiceProcess service;
    QCOMPARE(service.start(QStringList{QStringLiteral("--quiet")} + serviceOptions), QString());
    PanelOnScreen stage;
    WebPanel &panel = stage.panel;
    QSignalSpy &checked = stage.checked;
    panel.markDue();
    panel.loadIfDue(QStringLiteral("http://") + service.address() +
                    QStringLiteral("/panel/main.html"));
    QVERIFY(checked.wait(60000));
    QCOMPARE(checked.first().first().toBool(), shown);
    QCOMPARE(panel.isVisible(), shown);
}

// A panel whose window is not on screen loads nothing, due or not.
void WebPanelTest::hiddenPanelLoadsNothing() {
    RecordingDesktop desktop;
    QWidget window;
    WebPanel panel(desktop, WebPanel::Reload::WhenAsked, &window);
    panel.markDue();
    panel.loadIfDue(QStringLiteral("data:text/html,<p>TessmarkOK</p>"));
    QVERIFY(!panel.findChild<QWebEngineView *>());
}

// One flag for every view: a left press into a view sets it, a left press elsewhere or any right
// press clears it, and so does a load.
void WebPanelTest::clickFlag() {
    RecordingDesktop desktop;
    QWidget window;
    window.resize(400, 300);
    WebPanel panel(desktop, WebPanel::Reload::WhenAsked, &window);
    panel.resize(300, 250);
    QWidget elsewhere(&window);
    elsewhere.setGeometry(300, 0, 100, 300);
    window.show();
    QSignalSpy checked(&panel, &WebPanel::pageChecked);
    panel.markDue();
    panel.loadIfDue(QStringLiteral("data:text/html,<p>TessmarkOK</p>"));
    QVERIFY(checked.wait(60000));
    QWidget *page = panel.findChild<QWebEngineView *>()->focusProxy();
    QVERIFY(page);

    QTest::mousePress(page, Qt::LeftButton);
    QVERIFY(WebPanel::userClicked());
    QTest::mousePress(&elsewhere, Qt::RightButton);
    QVERIFY(!WebPanel::userClicked());
    QTest::mousePress(page, Qt::LeftButton);
    QTest::mousePress(&elsewhere, Qt::LeftButton);
    QVERIFY(!WebPanel::userClicked());
    QTest::mousePress(page, Qt::LeftButton);
    QTest::mousePress(page, Qt::RightButton);
    QVERIFY(!WebPanel::userClicked());
    QTest::mousePress(page, Qt::LeftButton);
    panel.markDue();
    panel.loadIfDue(QStringLiteral("data:text/html,<p>TessmarkOK</p>"));
    QVERIFY(!WebPanel::userClicked());
}

QTEST_MAIN(WebPanelTest)
#include "WebPanelTest.moc"
