/*
 * Runs one HTTP request at a time for a named client through a reusable Transfer. begin refuses
 * while busy, resets the easy handle and sets the common options. post and get then block in
 * waitForReply until the queued completion calls finish. startDownload returns at once and lets
 * the file fill from the event loop. Each run bumps m_generation, and a completion only concludes
 * the transfer while its generation still matches, so abort or a newer request turns an older
 * completion into a no-op.
 */
#include "service/HttpClient.h"

#include "platform/Waiting.h"
#include "service/CurlMulti.h"
#include "service/ServiceLog.h"

#include <QFile>
#include <QPointer>

namespace {

constexpr const char *AcceptHeader =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

QString withScheme(const QString &url) {
    return url.contains(QLatin1String("://")) ? url : QStringLiteral("http://") + url;
}

// For example, 404 gives the error "HTTP status 404", while 401 and 407 leave the reply ok with
// their body.
bool isFailureStatus(int status) {
    return status >= 400 && status != 401 && status != 407;
}

} // namespace

// The easy handle and what one request sends and receives through it.
class HttpClient::Transfer {
public:
    Transfer()
        : easy(curl_easy_init()) {}

    // The header list is rebuilt from the Accept line and an empty "Expect:", which stops curl
    // from sending that header. download is not touched here, because startDownload opens the file
    // before begin calls reset.
    void reset(Mode kind, qint64 limit) {
        curl_easy_reset(easy.get());
        headers.reset();
        addHeader(AcceptHeader);
        addHeader("Expect:");
        mode = kind;
        sizeLimit = limit;
        receivedBytes = 0;
        tooLarge = false;
        received.clear();
    }

    void addHeader(const char *line) {
        // curl_slist_append returns the head of the grown list, or null when it could not grow.
        curl_slist *grown = curl_slist_append(headers.get(), line);
        if (grown == nullptr) {
            qCWarning(lcService) << "a request header could not be added:" << line;
            return;
        }
        // The unique_ptr must not free the list it held, because grown now owns that memory; when
        // there was no list, grown is a new one.
        static_cast<void>(headers.release()); // grown is the same list when there was one
        headers.reset(grown);
    }

    // The reply that a finished transfer makes; the file of a download is closed.
    Reply conclude(CURLcode result);
    // The file of a download is closed, not removed, so a partial download stays on disk.
    void close() {
        download.close();
        received.clear();
        requestBody.clear();
    }

    static size_t receive(char *data, size_t size, size_t count, void *self);

    // The list goes after the handle that points at it.
    CurlList headers;
    CurlEasyHandle easy;
    QByteArray requestBody;
    QByteArray received;
    // Counts every byte curl delivered, in either mode, against sizeLimit.
    qint64 receivedBytes = 0;
    qint64 sizeLimit = 0;
    bool tooLarge = false;
    QFile download;
    Mode mode = Mode::Memory;
};

HttpClient::Reply HttpClient::Transfer::conclude(CURLcode result) {
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    const char *effective = nullptr;
    curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective);
    // An answer cut short by one of our limits is refused as a whole, whatever its status said.
    const bool limitPassed = tooLarge || result == CURLE_OPERATION_TIMEDOUT;
    Reply reply;
    // Once a limit is passed the status is forced to 0, so a caller cannot mistake a cut-off 200
    // answer for a good one.
    reply.status = limitPassed ? 0 : static_cast<int>(status);
    reply.finalUrl = QString::fromUtf8(effective);
    reply.tooLarge = tooLarge;
    if (tooLarge)
        reply.error = QStringLiteral("Answer too large");
    else if (result == CURLE_OPERATION_TIMEDOUT)
        reply.error = QStringLiteral("Request aborted on timeout");
    else if (result != CURLE_OK)
        reply.error = QString::fromUtf8(curl_easy_strerror(result));
    else if (isFailureStatus(reply.status))
        reply.error = QStringLiteral("HTTP status %1").arg(reply.status);
    // ok holds only when none of the branches above set an error.
    reply.ok = reply.error.isEmpty();
    // In File mode received stays empty, so the body of a download is always empty.
    if (!limitPassed)
        reply.body = std::move(received);
    close();
    return reply;
}

size_t HttpClient::Transfer::receive(char *data, size_t size, size_t count, void *self) {
    auto *transfer = static_cast<Transfer *>(self);
    const auto length = static_cast<qint64>(size * count);
    transfer->receivedBytes += length;
    // The check comes before writing, so a chunk that crosses the limit is dropped whole. With a
    // limit of 100 and chunks of 60 and 50 bytes, receivedBytes reaches 110 and only 60 bytes are
    // kept.
    if (transfer->receivedBytes > transfer->sizeLimit) {
        transfer->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    if (transfer->mode == Mode::File)
        return transfer->download.write(data, length) == length ? size * count : 0;
    transfer->received.append(data, length);
    return size * count;
}

HttpClient::HttpClient(CurlMulti &transfers, QString name, QByteArray agent, QObject *parent)
    : QObject(parent)
    , m_transfers(transfers)
    , m_name(std::move(name))
    , m_userAgent(std::move(agent))
    , m_transfer(std::make_unique<Transfer>()) {}

HttpClient::~HttpClient() {
    // Cancels a running transfer on the multi, which therefore has to outlive this client.
    abort();
}

void HttpClient::setUrl(const QString &url) {
    m_address = url;
}

bool HttpClient::begin(const QString &url, Mode kind, qint64 limit, Reply &refusal) {
    // The refusal carries only the busy error, and the running request goes on undisturbed.
    if (m_busy) {
        refusal.error = QStringLiteral("HTTP component ") + m_name + QStringLiteral(" is busy");
        qCDebug(lcService) << m_name << "refused a request while busy:" << url;
        return false;
    }
    m_transfer->reset(kind, limit);
    CURL *easy = m_transfer->easy.get();
    const QByteArray target = withScheme(url).toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, target.constData()); // curl copies option strings
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_userAgent.constData());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    // The request resolves names to IPv4 only, and an empty proxy string keeps curl from using any
    // proxy, including one set in the environment.
    curl_easy_setopt(easy, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl measures the speed over a few seconds, so the limit takes up to ~5 s longer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // m_inactivityLimit serves both as the connect timeout and as the time below 1 byte per second
    // after which curl aborts.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_inactivityLimit));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_inactivityLimit));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(m_timeLimit));
    if (!m_caBundle.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_caBundle.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, m_transfer.get());
    // The outcome of the previous request is cleared before the new one can finish.
    m_lastStatus = 0;
    m_outcome = Reply{};
    m_busy = true;
    return true;
}

HttpClient::Reply HttpClient::post(const QByteArray &body, const QByteArray &contentType) {
    Reply refusal;
    if (!begin(m_address, Mode::Memory, m_answerLimit, refusal))
        return refusal;
    CURL *easy = m_transfer->easy.get();
    // curl keeps only the pointer given by CURLOPT_POSTFIELDS, so the body is copied into the
    // Transfer, where it lives until close.
    m_transfer->requestBody = body;
    m_transfer->addHeader(QByteArray("Content-Type: " + contentType).constData());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl would turn the post into a bodiless GET after a 301, 302 or 303.
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_transfer->requestBody.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(m_transfer->requestBody.size()));
    return waitForReply();
}

HttpClient::Reply HttpClient::get(const QString &url) {
    Reply refusal;
    if (!begin(url, Mode::Memory, m_answerLimit, refusal))
        return refusal;
    return waitForReply();
}

bool HttpClient::startDownload(const QString &url, const QString &file, qint64 limit) {
    if (m_busy || url.isEmpty())
        return false;
    m_transfer->download.setFileName(file);
    // The file is opened before begin, which cannot refuse here since m_busy was checked above.
    if (!m_transfer->download.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCDebug(lcService) << m_name << "cannot write" << file
                           << m_transfer->download.errorString();
        return false;
    }
    Reply refusal;
    begin(url, Mode::File, limit, refusal);
    // Later calls to post go to this address until setUrl replaces it.
    m_address = url;
    run();
    return true;
}

HttpClient::Reply HttpClient::waitForReply() {
    run();
    // The wait also ends when the program is quitting; the request is then abandoned.
    Waiting::waitUntil([this] { return !m_busy; });
    // After a normal finish m_busy is already false and abort does nothing. After a wait cut
    // short, abort cancels the transfer and m_outcome becomes "Request aborted".
    abort();
    return m_outcome;
}

void HttpClient::run() {
    // The header list is set here, after every addHeader, so it includes the Content-Type a post
    // adds after begin.
    curl_easy_setopt(m_transfer->easy.get(), CURLOPT_HTTPHEADER, m_transfer->headers.get());
    // A completion that arrives after an abort or for an earlier request is stale.
    const QPointer<HttpClient> self(this);
    const quint64 request = ++m_generation;
    m_transfers.start(m_transfer->easy.get(), [self, request](CURLcode result) {
        // The QPointer covers a completion that was queued before the client was destroyed.
        if (HttpClient *client = self.data(); client != nullptr && client->m_generation == request)
            client->finish(client->m_transfer->conclude(result));
    });
}

void HttpClient::finish(Reply reply) {
    if (!reply.ok)
        qCDebug(lcService) << m_name << "request failed:" << reply.error << reply.finalUrl;
    m_lastStatus = reply.status;
    m_outcome = std::move(reply);
    m_busy = false;
}

void HttpClient::abort() {
    if (!m_busy)
        return;
    m_transfers.cancel(m_transfer->easy.get());
    // A completion that curl already queued now carries an old generation and is ignored.
    ++m_generation;
    m_transfer->close();
    m_lastStatus = 0;
    m_outcome = Reply{};
    m_outcome.error = QStringLiteral("Request aborted");
    m_busy = false;
}
