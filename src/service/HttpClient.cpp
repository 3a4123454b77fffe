#include "service/HttpClient.h"

#include "platform/Waiting.h"
#include "service/CurlMulti.h"

#include <QPointer>

namespace {

constexpr const char *AcceptHeader =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

QString withScheme(const QString &url) {
    return url.contains(QLatin1String("://")) ? url : QStringLiteral("http://") + url;
}

bool isFailureStatus(int status) {
    return status >= 400 && status != 401 && status != 407;
}

} // namespace

HttpClient::HttpClient(QString name, QByteArray agent, QObject *parent)
    : QObject(parent)
    , clientName(std::move(name))
    , userAgent(std::move(agent))
    , easy(curl_easy_init()) {}

HttpClient::~HttpClient() {
    abort();
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

void HttpClient::setUrl(const QString &url) {
    address = url;
}

bool HttpClient::begin(const QString &url, Mode kind, qint64 limit, Reply &refusal) {
    if (busy) {
        refusal.error = QStringLiteral("HTTP component ") + clientName + QStringLiteral(" is busy");
        return false;
    }
    curl_easy_reset(easy);
    const QByteArray target = withScheme(url).toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, target.constData()); // curl copies option strings
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(easy, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl measures the speed over a few seconds, so the limit takes up to ~5 s longer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(inactivityLimit));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(inactivityLimit));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeLimit));
    if (!caBundle.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_slist_free_all(headers);
    headers = curl_slist_append(nullptr, AcceptHeader);
    headers = curl_slist_append(headers, "Expect:");

    mode = kind;
    sizeLimit = limit;
    receivedBytes = 0;
    tooLarge = false;
    received.clear();
    lastStatus = 0;
    outcome = Reply{};
    busy = true;
    return true;
}

HttpClient::Reply HttpClient::post(const QByteArray &body, const QByteArray &contentType) {
    Reply refusal;
    if (!begin(address, Mode::Memory, answerLimit, refusal))
        return refusal;
    requestBody = body;
    headers = curl_slist_append(headers, QByteArray("Content-Type: " + contentType).constData());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl would turn the post into a bodiless GET after a 301, 302 or 303.
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(requestBody.size()));
    return waitForReply();
}

HttpClient::Reply HttpClient::get(const QString &url) {
    Reply refusal;
    if (!begin(url, Mode::Memory, answerLimit, refusal))
        return refusal;
    return waitForReply();
}

bool HttpClient::startDownload(const QString &url, const QString &file, qint64 limit) {
    if (busy || url.isEmpty())
        return false;
    download.setFileName(file);
    if (!download.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    Reply refusal;
    begin(url, Mode::File, limit, refusal);
    address = url;
    run();
    return true;
}

HttpClient::Reply HttpClient::waitForReply() {
    run();
    // The wait also ends when the program is quitting; the request is then abandoned.
    Waiting::waitUntil([this] { return !busy; });
    abort();
    requestBody.clear();
    return outcome;
}

void HttpClient::run() {
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // A completion that arrives after an abort or for an earlier request is stale.
    const QPointer<HttpClient> self(this);
    const quint64 request = ++generation;
    CurlMulti::instance().start(easy, [self, request](CURLcode result) {
        if (HttpClient *client = self.data(); client != nullptr && client->generation == request)
            client->finish(result);
    });
}

void HttpClient::finish(CURLcode result) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char *effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    // An answer cut short by one of our limits is refused as a whole, whatever its status said.
    const bool limitPassed = tooLarge || result == CURLE_OPERATION_TIMEDOUT;
    lastStatus = limitPassed ? 0 : static_cast<int>(status);
    outcome.status = lastStatus;
    outcome.finalUrl = QString::fromUtf8(effective);
    if (tooLarge)
        outcome.error = QStringLiteral("Answer too large");
    else if (result == CURLE_OPERATION_TIMEDOUT)
        outcome.error = QStringLiteral("Request aborted on timeout");
    else if (result != CURLE_OK)
        outcome.error = QString::fromUtf8(curl_easy_strerror(result));
    else if (isFailureStatus(lastStatus))
        outcome.error = QStringLiteral("HTTP status %1").arg(lastStatus);
    outcome.ok = outcome.error.isEmpty();
    if (!limitPassed)
        outcome.body = std::move(received);
    received.clear();
    download.close();
    busy = false;
}

void HttpClient::abort() {
    if (!busy)
        return;
    CurlMulti::instance().cancel(easy);
    ++generation;
    download.close();
    received.clear();
    lastStatus = 0;
    outcome = Reply{};
    outcome.error = QStringLiteral("Request aborted");
    busy = false;
}

size_t HttpClient::receive(char *data, size_t size, size_t count, void *self) {
    auto *client = static_cast<HttpClient *>(self);
    const auto length = static_cast<qint64>(size * count);
    client->receivedBytes += length;
    if (client->receivedBytes > client->sizeLimit) {
        client->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    if (client->mode == Mode::File)
        return client->download.write(data, length) == length ? size * count : 0;
    client->received.append(data, length);
    return size * count;
}
