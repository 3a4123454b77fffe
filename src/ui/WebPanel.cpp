#include "ui/WebPanel.h"

#include "platform/Desktop.h"
#include "platform/Version.h"
#include "ui/UiLog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

bool clickedIntoView = false;

// Sees every mouse press of the program: a left press sets the flag when it lands in a web
// view, a right press clears it wherever it lands.
class ClickWatch final : public QObject {
public:
    static void install() {
        static ClickWatch *watch = nullptr;
        if (!watch) {
            watch = new ClickWatch(qApp);
            qApp->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        // A press reaches the window first and may travel up from the widget under the mouse
        // to its parents: only the widget under the mouse, the first to see it, tells.
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!watched->isWidgetType() || press->timestamp() == m_lastPress)
            return false;
        m_lastPress = press->timestamp();
        if (press->button() == Qt::RightButton)
            clickedIntoView = false;
        else if (press->button() == Qt::LeftButton)
            clickedIntoView = insideView(watched);
        return false;
    }

private:
    using QObject::QObject;
    quint64 m_lastPress = 0;
    static bool insideView(const QObject *target) {
        for (const QObject *object = target; object; object = object->parent())
            if (qobject_cast<const QWebEngineView *>(object))
                return true;
        return false;
    }
};

// The view's page with the navigation filter in front of every navigation.
class FilteredPage final : public QWebEnginePage {
public:
    FilteredPage(Desktop &desktop, QObject *parent)
        : QWebEnginePage(parent)
        , m_desktop(desktop) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        return passesFilter(m_desktop, url, clickedIntoView);
    }

private:
    Desktop &m_desktop;
};

} // namespace

NavigationVerdict navigationVerdict(const QString &address, bool userClicked) {
    const QString upper = address.toUpper();
    NavigationVerdict verdict;
    verdict.toShell = upper.contains(QLatin1String(".EXE"));
    verdict.toBrowser = userClicked && (upper.contains(QLatin1String("GOOGLEADS")) ||
                                        upper.contains(QLatin1String("ZURARE")));
    return verdict;
}

bool passesFilter(Desktop &desktop, const QUrl &url, bool userClicked) {
    const NavigationVerdict verdict = navigationVerdict(url.toString(), userClicked);
    if (!verdict.cancel())
        return true;
    const QString address = url.toString();
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qCWarning(lcUi) << "Refused to hand over" << address;
        return false;
    }
    // The desktop has one way to open an address; every rule that acts opens it.
    for (const bool acts : {verdict.toShell, verdict.toBrowser})
        if (acts && !desktop.openUrl(address))
            qCWarning(lcUi) << "Nothing opened" << address;
    return false;
}

QString withVersion(const QString &address) {
    const QLatin1String joint =
        address.contains(QLatin1Char('?')) ? QLatin1String("&ver=") : QLatin1String("?ver=");
    return address + joint + Version::Text;
}

WebPanel::WebPanel(Desktop &desktop, Reload reload, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop) {
    ClickWatch::install();
    if (reload != Reload::EveryMinute)
        return;
    m_reloadTimer.setInterval(ReloadMilliseconds);
    connect(&m_reloadTimer, &QTimer::timeout, this, [this] {
        markDue();
        loadIfDue(m_address);
    });
    m_reloadTimer.start();
}

// The view and its browser processes come with the first load.
void WebPanel::makeView() {
    m_view = new QWebEngineView(this);
    m_view->setPage(new FilteredPage(m_desktop, m_view));
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPanel::checkPage);
    m_view->show();
}

bool WebPanel::userClicked() {
    return clickedIntoView;
}

void WebPanel::loadIfDue(const QString &address) {
    m_address = address;
    if (!m_due || m_refused || !isVisible())
        return;
    m_due = false;
    clickedIntoView = false;
    if (!m_view)
        makeView();
    m_view->resize(size());
    m_view->load(QUrl(withVersion(address)));
}

void WebPanel::checkPage(bool loaded) {
    if (!loaded) {
        refuse();
        return;
    }
    const QString script = QStringLiteral(
        "document.body && (document.body.style.overflowX = document.body.style.overflowY = "
        "'hidden'); document.documentElement.innerHTML");
    m_view->page()->runJavaScript(
        script, [panel = QPointer<WebPanel>(this)](const QVariant &markup) {
            if (!panel)
                return;
            const bool expected = markup.toString().contains(QLatin1String(Marker));
            if (!expected)
                panel->refuse();
            emit panel->pageChecked(expected);
        });
}

void WebPanel::refuse() {
    m_refused = true;
    hide();
}
