/*
 * Runs curl transfers from the Qt event loop. curl's socket callback gives each socket a pair of
 * notifiers, and its timer callback arms the one-shot timer; either one wakes act, which calls
 * curl_multi_socket_action and then reportFinished. reportFinished removes each finished handle
 * and queues its completion. m_running maps each started handle to its completion, so cancel and
 * the destructor only touch handles the multi still holds.
 */
#include "service/CurlMulti.h"

#include <QSocketNotifier>

CurlMulti::CurlMulti(QObject *parent)
    : QObject(parent)
    , m_multi(curl_multi_init()) {
    // The static callbacks get this object back through the SOCKETDATA and TIMERDATA pointers.
    curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    // A timeout wakes curl with CURL_SOCKET_TIMEOUT so it runs its own timeouts and starts newly
    // added transfers.
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti() {
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it)
        curl_multi_remove_handle(m_multi.get(), it.key());
    // curl may call back while it cleans up: the timer and the notifiers must still be there.
    m_multi.reset();
}

void CurlMulti::start(CURL *easy, Completion done) {
    m_running.insert(easy, std::move(done));
    // Adding only schedules the transfer (curl asks for a zero timeout); nothing runs here.
    curl_multi_add_handle(m_multi.get(), easy);
}

void CurlMulti::cancel(CURL *easy) {
    // Only a handle still in the map is removed from the multi, so cancelling twice, or after
    // completion, leaves curl alone.
    if (m_running.remove(easy) > 0)
        curl_multi_remove_handle(m_multi.get(), easy);
}

int CurlMulti::onSocket(CURL *, curl_socket_t socket, int what, void *self, void *watch) {
    static_cast<CurlMulti *>(self)->watchSocket(socket, what, watch);
    return 0;
}

int CurlMulti::onTimer(CURLM *, long timeoutMs, void *self) {
    QTimer &timer = static_cast<CurlMulti *>(self)->m_timer;
    // curl passes -1 to drop its timer; 0 asks for a call at once, which the timer gives on the
    // next event loop pass.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlMulti::watchSocket(curl_socket_t socket, int what, void *existing) {
    auto *watch = static_cast<Watch *>(existing);
    // watch is the pointer curl_multi_assign stored for this socket; it is null the first time
    // curl names the socket.
    if (what == CURL_POLL_REMOVE) {
        if (watch != nullptr) {
            // The notifiers may be the ones whose activation brought us here: retire them later.
            for (QSocketNotifier *notifier : {watch->read, watch->write}) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
            delete watch;
        }
        return;
    }
    if (watch == nullptr) {
        watch = new Watch{new QSocketNotifier(socket, QSocketNotifier::Read, this),
                          new QSocketNotifier(socket, QSocketNotifier::Write, this)};
        connect(watch->read, &QSocketNotifier::activated, this,
                [this, socket] { act(socket, CURL_CSELECT_IN); });
        connect(watch->write, &QSocketNotifier::activated, this,
                [this, socket] { act(socket, CURL_CSELECT_OUT); });
        // From now on curl passes this Watch back as the last argument of every callback for this
        // socket.
        curl_multi_assign(m_multi.get(), socket, watch);
    }
    // For example, CURL_POLL_IN enables only the read notifier and disables the write one.
    watch->read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch->write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::act(curl_socket_t socket, int events) {
    // A wake-up that arrives while curl_multi_socket_action runs is dropped instead of re-entering
    // curl.
    if (m_insideCurl)
        return;
    m_insideCurl = true;
    int stillRunning = 0;
    // The running count is not used; finished transfers are found through curl_multi_info_read.
    curl_multi_socket_action(m_multi.get(), socket, events, &stillRunning);
    m_insideCurl = false;
    reportFinished();
}

void CurlMulti::reportFinished() {
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        // take also clears the map entry, so a later cancel of this handle finds nothing to
        // remove.
        curl_multi_remove_handle(m_multi.get(), easy);
        Completion done = m_running.take(easy);
        // done is empty when the handle had no entry or was started with an empty completion; then
        // nothing is queued.
        if (done)
            QMetaObject::invokeMethod(
                this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
    }
}
