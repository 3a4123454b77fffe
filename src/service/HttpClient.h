#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class CurlMulti;

// One HTTP client with the program's fixed settings: HTTP/1.0 request line, the Accept header,
// at most 5 redirects (a post stays a post with its body across them), IPv4 only, no proxy, no
// compression, and a request that sees no network activity for the inactivity limit (30 s)
// fails. "https" addresses use TLS with the certificates of the system's store. A client carries
// one request at a time: a second one while it is busy is refused at once and leaves the
// running one alone.
//
// What a peer can make a client hold or write is bounded: an answer larger than the client's
// answer limit (or a download larger than its own limit) and a request that runs longer than
// the time limit are stopped at once and fail, whatever was received so far.
//
// post() and get() wait for their answer while the program's events keep running; a download
// into a file runs in the background and is watched with isBusy(). Transfers run on the
// CurlMulti given at construction, which must outlive the client.
class HttpClient final : public QObject {
    Q_OBJECT
public:
    struct Reply {
        bool ok = false;
        int status = 0;
        QByteArray body;
        QString error;         // why it failed, as the person would be told
        QString finalUrl;      // where the last redirect led
        bool tooLarge = false; // stopped for passing the answer limit
    };

    static constexpr int DefaultInactivityLimitSeconds = 30;
    static constexpr int DefaultTimeLimitSeconds = 120;
    static constexpr qint64 DefaultAnswerLimit = 1024 * 1024;
    static constexpr long MaxRedirects = 5;

    HttpClient(CurlMulti &transfers, QString name, QByteArray userAgent, QObject *parent = nullptr);
    ~HttpClient() override;

    const QString &name() const { return m_name; }
    const QString &url() const { return m_address; }
    // An address without a scheme means http.
    void setUrl(const QString &url);
    void setInactivityLimit(int seconds) { m_inactivityLimit = seconds; }
    // The longest a whole request may take, redirects and all.
    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    // The most bytes an answer of post() or get() may have.
    void setAnswerLimit(qint64 bytes) { m_answerLimit = bytes; }
    // Replaces the system's certificate store, for a private service with its own authority.
    void setCertificateAuthorities(const QString &bundleFile) { m_caBundle = bundleFile; }

    // Posts body to the client's address and waits for the answer. Statuses of 400 and more
    // fail, but for 401 and 407, which are answers like any other.
    Reply post(const QByteArray &body, const QByteArray &contentType);
    // Fetches an address into memory and waits for it; the caller judges the status.
    Reply get(const QString &url);

    // Starts fetching url into file, at most sizeLimit bytes, in the background; false when the
    // client is busy or the file cannot be created. The outcome is statusCode() once isBusy() is
    // false; a transfer stopped by a limit has none (0). The file is closed when the transfer
    // ends or is aborted, and never written afterwards.
    bool startDownload(const QString &url, const QString &file, qint64 sizeLimit);
    bool isBusy() const { return m_busy; }
    int statusCode() const { return m_lastStatus; }

    // Stops the request in progress at once.
    void abort();

private:
    enum class Mode { Memory, File };
    // The curl side of the request in progress; curl stays inside HttpClient.cpp.
    class Transfer;

    bool begin(const QString &url, Mode mode, qint64 limit, Reply &refusal);
    void run();
    Reply waitForReply();
    void finish(Reply reply);

    CurlMulti &m_transfers;
    QString m_name;
    QByteArray m_userAgent;
    QString m_address;
    QString m_caBundle;
    int m_inactivityLimit = DefaultInactivityLimitSeconds;
    int m_timeLimit = DefaultTimeLimitSeconds;
    qint64 m_answerLimit = DefaultAnswerLimit;

    std::unique_ptr<Transfer> m_transfer;
    bool m_busy = false;
    quint64 m_generation = 0;
    int m_lastStatus = 0;
    Reply m_outcome;
};
