#include "service/CurlMulti.h"

#include <QSocketNotifier>

CurlMulti &CurlMulti::instance() {
    static CurlMulti multi;
    return multi;
}

CurlMulti::CurlMulti()
    : multi(curl_multi_init()) {
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti() {
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        curl_multi_remove_handle(multi, it.key());
    curl_multi_cleanup(multi);
}

void CurlMulti::start(CURL *easy, Completion done) {
    running.insert(easy, std::move(done));
    // Adding only schedules the transfer (curl asks for a zero timeout); nothing runs here.
    curl_multi_add_handle(multi, easy);
}

void CurlMulti::cancel(CURL *easy) {
    if (running.remove(easy) > 0)
        curl_multi_remove_handle(multi, easy);
}

int CurlMulti::onSocket(CURL *, curl_socket_t socket, int what, void *self, void *watch) {
    static_cast<CurlMulti *>(self)->watchSocket(socket, what, watch);
    return 0;
}

int CurlMulti::onTimer(CURLM *, long timeoutMs, void *self) {
    auto &timer = static_cast<CurlMulti *>(self)->timer;
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlMulti::watchSocket(curl_socket_t socket, int what, void *existing) {
    auto *watch = static_cast<Watch *>(existing);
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
        curl_multi_assign(multi, socket, watch);
    }
    watch->read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch->write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::act(curl_socket_t socket, int events) {
    if (insideCurl)
        return;
    insideCurl = true;
    int stillRunning = 0;
    curl_multi_socket_action(multi, socket, events, &stillRunning);
    insideCurl = false;
    reportFinished();
}

void CurlMulti::reportFinished() {
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi, easy);
        Completion done = running.take(easy);
        if (done)
            QMetaObject::invokeMethod(
                this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
    }
}
