#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <curl/curl.h>
#include <functional>

class QSocketNotifier;

// Drives libcurl's multi interface from Qt's event loop: curl tells which sockets to watch and
// when to wake it, Qt's socket notifiers and a one-shot timer call it back. Every transfer
// therefore runs on the GUI thread without threads of our own.
//
// curl must not be re-entered from its own callbacks, and nothing here may wait: a finished
// transfer is reported through a queued call, after curl has returned.
class CurlMulti final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(CURLcode)>;

    static CurlMulti &instance();

    // Starts a configured easy handle; done runs later, from the event loop, when it ends.
    void start(CURL *easy, Completion done);
    // Stops a running transfer at once. Its completion never runs.
    void cancel(CURL *easy);

private:
    CurlMulti();
    ~CurlMulti() override;

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *watch);
    static int onTimer(CURLM *multi, long timeoutMs, void *self);
    void watchSocket(curl_socket_t socket, int what, void *watch);
    void act(curl_socket_t socket, int events);
    void reportFinished();

    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    CURLM *multi;
    QTimer timer;
    QHash<CURL *, Completion> running;
    bool insideCurl = false;
};
