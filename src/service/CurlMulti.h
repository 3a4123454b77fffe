#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <curl/curl.h>
#include <functional>
#include <memory>

class QSocketNotifier;

// Owners of the raw curl handles, so that every path out of a scope releases them.
struct CurlEasyCleanup {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};
struct CurlListCleanup {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlListCleanup>;

// Drives libcurl's multi interface from Qt's event loop: curl tells which sockets to watch and
// when to wake it, Qt's socket notifiers and a one-shot timer call it back. Every transfer
// therefore runs on the GUI thread without threads of our own.
//
// curl must not be re-entered from its own callbacks, and nothing here may wait: a finished
// transfer is reported through a queued call, after curl has returned.
//
// Whoever owns the clients owns their multi, and it must outlive them: a client cancels its
// transfer on the multi when it goes.
class CurlMulti final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(CURLcode)>;

    explicit CurlMulti(QObject *parent = nullptr);
    ~CurlMulti() override;

    // Starts a configured easy handle; done runs later, from the event loop, when it ends.
    void start(CURL *easy, Completion done);
    // Stops a running transfer at once. Its completion never runs.
    void cancel(CURL *easy);

private:
    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *watch);
    static int onTimer(CURLM *multi, long timeoutMs, void *self);
    void watchSocket(curl_socket_t socket, int what, void *watch);
    void act(curl_socket_t socket, int events);
    void reportFinished();

    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    CurlMultiHandle m_multi;
    QTimer m_timer;
    QHash<CURL *, Completion> m_running;
    bool m_insideCurl = false;
};
