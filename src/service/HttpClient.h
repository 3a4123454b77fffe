#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <curl/curl.h>
#include <memory>

// One HTTP client with the program's fixed settings: HTTP/1.0 request line, the Accept header,
// at most 5 redirects, IPv4 only, no proxy, no compression, and a request that sees no network
// activity for the inactivity limit (30 s) fails. "https" addresses use TLS with the
// certificates of the system's store. A client carries one request at a time: a second one
// while it is busy is refused at once and leaves the running one alone.
//
// post() and get() wait for their answer while the program's events keep running; a download
// into a file runs in the background and is watched with isBusy().
class HttpClient final : public QObject {
    Q_OBJECT
public:
    struct Reply {
        bool ok = false;
        int status = 0;
        QByteArray body;
        QString error;    // why it failed, as the person would be told
        QString finalUrl; // where the last redirect led
    };

    static constexpr int DefaultInactivityLimitSeconds = 30;
    static constexpr long MaxRedirects = 5;

    HttpClient(QString name, QByteArray userAgent, QObject *parent = nullptr);
    ~HttpClient() override;

    const QString &name() const { return clientName; }
    const QString &url() const { return address; }
    // An address without a scheme means http.
    void setUrl(const QString &url);
    void setInactivityLimit(int seconds) { inactivityLimit = seconds; }
    // Replaces the system's certificate store, for a private service with its own authority.
    void setCertificateAuthorities(const QString &bundleFile) { caBundle = bundleFile; }

    // Posts body to the client's address and waits for the answer. Statuses of 400 and more
    // fail, but for 401 and 407, which are answers like any other.
    Reply post(const QByteArray &body, const QByteArray &contentType);
    // Fetches an address into memory and waits for it; the caller judges the status.
    Reply get(const QString &url);

    // Starts fetching url into file in the background; false when the client is busy or the
    // file cannot be created. The outcome is statusCode() once isBusy() is false. The file is
    // closed when the transfer ends or is aborted, and never written afterwards.
    bool startDownload(const QString &url, const QString &file);
    bool isBusy() const { return busy; }
    int statusCode() const { return lastStatus; }

    // Stops the request in progress at once.
    void abort();

private:
    enum class Mode { Memory, File };
    bool begin(const QString &url, Mode mode, Reply &refusal);
    void run();
    Reply waitForReply();
    void finish(CURLcode result);
    static size_t receive(char *data, size_t size, size_t count, void *self);

    QString clientName;
    QByteArray userAgent;
    QString address;
    QString caBundle;
    int inactivityLimit = DefaultInactivityLimitSeconds;

    CURL *easy;
    curl_slist *headers = nullptr;
    QByteArray requestBody;
    QByteArray received;
    QFile download;
    Mode mode = Mode::Memory;
    bool busy = false;
    quint64 generation = 0;
    int lastStatus = 0;
    Reply outcome;
};
