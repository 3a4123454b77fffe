// The popup and the web views run on the program's only thread. How long does the event loop
// stall while the popup fades in and the main window's web panel loads a page from the local
// service, against the same stretch of time with the window idle? A 1 ms timer records how late
// each of its firings comes; the largest lateness is the longest pause. Offscreen; bench/run
// prints both maxima and their ratio.

#include "support/OfflineRoad.h"
#include "support/ServiceProcess.h"
#include "ui/MainWindow.h"
#include "ui/NotificationPopup.h"
#include "ui/WebPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int Rounds = 5;
constexpr qint64 NanosecondsPerMillisecond = 1'000'000;

struct Stretch {
    double longestPauseMs = 0;
    qint64 elapsedMs = 0;
};

// Runs the event loop until done() holds, or for forMs when there is no done, and returns the
// largest lateness of a 1 ms timer meanwhile.
Stretch watchEventLoop(const std::function<bool()> &done, qint64 forMs = 0) {
    QElapsedTimer clock;
    qint64 previous = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - previous - NanosecondsPerMillisecond);
        previous = now;
        if (done ? done() : now >= forMs * NanosecondsPerMillisecond)
            loop.quit();
    });
    clock.start();
    tick.start();
    loop.exec();
    return {double(longest) / NanosecondsPerMillisecond, clock.elapsed()};
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does it: Chromium's sandbox refuses root, and offscreen there is no GPU.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ServiceProcess service;
    if (const QString failure = service.start({QStringLiteral("--quiet")}); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    qputenv("TESSMARK_UPDATE_HOST", service.address().toUtf8());
    QApplication application(argc, argv);

    OfflineRoad stage;
    stage.road.schedule.stop();
    stage.road.loadCatalogue();
    stage.road.probe.ping(); // the panel addresses
    MovieEntry movie;
    movie.fileName = stage.folder.filePath(QStringLiteral("Nocny.Pociag.do.Lizbony.mkv"));
    movie.title = QStringLiteral("Nocny pociąg do Lizbony");
    movie.state = MovieState::Downloaded;
    const int row = stage.road.list.append(movie, QStringLiteral("1.4 GB"), QString());

    MainWindow window{stage.road, stage.language};
    NotificationPopup &popup = window.popup();
    auto *panel = window.findChild<WebPanel *>(QStringLiteral("PanelWWW"));
    bool pageChecked = false;
    int alpha = 0;
    QObject::connect(panel, &WebPanel::pageChecked, [&] { pageChecked = true; });
    QObject::connect(&popup, &NotificationPopup::alphaSet, [&](int value) { alpha = value; });
    // The first page starts WebEngine's processes, which happens once per run: not counted.
    window.show();
    watchEventLoop([&] { return pageChecked; });

    double busy = 0;
    double idle = 0;
    for (int round = 0; round < Rounds; ++round) {
        pageChecked = false;
        alpha = 0;
        stage.road.list.popupQueue().append(row);
        panel->markDue();
        window.refreshPanels();
        const Stretch work =
            watchEventLoop([&] { return pageChecked && alpha == NotificationPopup::FadeInLast; });
        popup.closeWithoutFading();
        popup.close();
        busy = std::max(busy, work.longestPauseMs);
        idle = std::max(idle, watchEventLoop({}, work.elapsedMs).longestPauseMs);
    }
    std::printf("event loop while the popup fades in and the panel loads a page: longest pause "
                "%.2f ms, idle %.2f ms, ratio %.1f\n",
                busy, idle, busy / std::max(idle, 0.001));
    return 0;
}
