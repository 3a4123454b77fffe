/*
 * Tests HttpClient against a local service that logs every request as JSON. Control messages
 * switch the service into fixed statuses, redirect chains, or endless, trickling, hanging, delayed
 * or short answers on a path prefix. Each test gets a fresh service, multi and client, and SetUp
 * points the client at the started service. post and get block and return a Reply. startDownload
 * runs in the background: tests poll isBusy through Waiting::waitUntil, then read statusCode and
 * the written file. Each client serves one transfer at a time on its owner's multi.
 */
#include "service/HttpClient.h"
#include "platform/Waiting.h"
#include "service/CurlMulti.h"
#include "support/LocalService.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The anonymous log-in body, used here as an opaque payload. Tests compare it byte for byte with
// what the service logged.
const QByteArray Call = "<?xml version=\"1.0\"?><methodCall><methodName>LogIn</methodName><params>"
                        "<param><value><string></string></value></param>"
                        "<param><value><string></string></value></param>"
                        "<param><value><string>en</string></value></param>"
                        "<param><value><string>Tessmark v1.3</string></value></param>"
                        "</params></methodCall>";

// 8 MiB (8,388,608 bytes), well above every file served here; the largest is 4 MiB.
constexpr qint64 DownloadLimit = 8 * 1024 * 1024;

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        // The service must be running before its URL is read for the client.
        service.start();
        client.setUrl(service.serviceUrl());
    }

    LocalService service;
    // Declared before client, so it is built before it and destroyed after it; the client is
    // constructed on it.
    CurlMulti transfers;
    // The third argument is sent as the User-Agent header, as the first test checks.
    HttpClient client{transfers, QStringLiteral("HCService"), "Vintrella"};
};

TEST_F(HttpClientTest, PostSendsTheFixedRequestAndReadsTheAnswer) {
    const HttpClient::Reply reply = client.post(Call, "text/xml");
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.contains("<name>token</name>"));

    // The service logs each request; the last one is this post.
    const QJsonObject request = service.requests().last().toObject();
    // The request must go out as HTTP/1.0.
    EXPECT_EQ(request.value(QStringLiteral("version")), QStringLiteral("HTTP/1.0"));
    EXPECT_EQ(request.value(QStringLiteral("method")), QStringLiteral("POST"));
    EXPECT_EQ(request.value(QStringLiteral("body")).toString().toUtf8(), Call);
    const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("User-Agent")), QStringLiteral("Vintrella"));
    EXPECT_EQ(headers.value(QStringLiteral("Content-Type")), QStringLiteral("text/xml"));
    // Content-Length counts the bytes of Call.
    EXPECT_EQ(headers.value(QStringLiteral("Content-Length")), QString::number(Call.size()));
    EXPECT_EQ(headers.value(QStringLiteral("Accept")),
              QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
    // The client must not offer any compressed encoding.
    EXPECT_FALSE(headers.contains(QStringLiteral("Accept-Encoding")));
}

TEST_F(HttpClientTest, StatusesOf400AndAboveFailBut401And407) {
    // A new status is set on the service before each post; all requests under /xml-rpc get it.
    for (const int status : {200, 401, 407, 400, 404, 500}) {
        service.control({{QStringLiteral("status"),
                          QJsonObject{{QStringLiteral("code"), status},
                                      {QStringLiteral("prefix"), QStringLiteral("/xml-rpc")}}}});
        const HttpClient::Reply reply = client.post(Call, "text/xml");
        // Below 400 counts as an answer, and so do 401 and 407. For example, 404 gives ok false,
        // while 401 gives ok true with the token body.
        const bool answered = status < 400 || status == 401 || status == 407;
        EXPECT_EQ(reply.ok, answered) << status;
        // The status is reported even when the reply fails.
        EXPECT_EQ(reply.status, status);
        if (answered) {
            EXPECT_TRUE(reply.body.contains("token")) << status;
        }
    }
}

TEST_F(HttpClientTest, FollowsFiveRedirectsButNotASixth) {
    // The client follows at most five redirects: five hops end in an OK body, and six make the
    // reply fail.
    for (const int hops : {5, 6}) {
        service.control({{QStringLiteral("redirect"),
                          QJsonObject{{QStringLiteral("hops"), hops},
                                      {QStringLiteral("prefix"), QStringLiteral("/update/")}}}});
        const HttpClient::Reply reply =
            client.get(service.address() + QStringLiteral("/update/urls.php?ver=v1.3"));
        EXPECT_EQ(reply.ok, hops == 5) << hops << " " << reply.error.toStdString();
        if (hops == 5) {
            EXPECT_TRUE(reply.body.startsWith("OK"));
            // finalUrl is the address of the last hop, whose path carries 0, not the address first
            // asked for.
            EXPECT_TRUE(reply.finalUrl.contains(QStringLiteral("/redirect/0/update/urls.php")))
                << reply.finalUrl.toStdString();
        }
    }
}

// curl turns a post into a bodiless GET after 301, 302 and 303 unless told not to; the service
// answers a GET with 405.
TEST_F(HttpClientTest, APostStaysAPostAcrossRedirects) {
    // 307 keeps the method on its own; 301, 302 and 303 check that the client forces POST to stay
    // POST.
    for (const int code : {301, 302, 303, 307}) {
        service.control({{QStringLiteral("redirect"),
                          QJsonObject{{QStringLiteral("hops"), 2},
                                      {QStringLiteral("code"), code},
                                      {QStringLiteral("prefix"), QStringLiteral("/xml-rpc")}}}});
        const HttpClient::Reply reply = client.post(Call, "text/xml");
        EXPECT_TRUE(reply.ok) << code << " " << reply.error.toStdString();
        EXPECT_TRUE(reply.body.contains("<name>token</name>")) << code;
        // Only the final hop's request is checked; it must still be a POST with the same body.
        const QJsonObject served = service.requests().last().toObject();
        EXPECT_EQ(served.value(QStringLiteral("path")), QStringLiteral("/redirect/0/xml-rpc"));
        EXPECT_EQ(served.value(QStringLiteral("method")), QStringLiteral("POST")) << code;
        EXPECT_EQ(served.value(QStringLiteral("body")).toString().toUtf8(), Call) << code;
    }
}

// An answer one byte over the limit fails as a whole; the client keeps nothing of it.
TEST_F(HttpClientTest, AnAnswerPastTheLimitFails) {
    // The size of a normal answer sets the limits for the two rounds below.
    const HttpClient::Reply normal = client.post(Call, "text/xml");
    ASSERT_TRUE(normal.ok);
    // Limit N accepts an N-byte answer; limit N-1 rejects it. The rejected reply has status 0 and
    // an empty body, though the service sent 200.
    for (const qint64 limit : {normal.body.size(), normal.body.size() - 1}) {
        client.setAnswerLimit(limit);
        const HttpClient::Reply reply = client.post(Call, "text/xml");
        const bool within = limit == normal.body.size();
        EXPECT_EQ(reply.ok, within) << limit;
        EXPECT_EQ(reply.status, within ? 200 : 0) << limit;
        EXPECT_EQ(reply.error, within ? QString() : QStringLiteral("Answer too large"));
        EXPECT_EQ(reply.body.size(), within ? limit : 0) << limit; // each token is new
    }
}

// An answer without end, to a post or a get: the transfer stops at the limit instead of filling
// memory until the time limit.
TEST_F(HttpClientTest, AnEndlessAnswerStopsAtTheLimit) {
    // Every path gets an answer that never ends.
    service.control({{QStringLiteral("endless"),
                      QJsonObject{{QStringLiteral("prefix"), QStringLiteral("/")}}}});
    // 256 KiB, so both requests stop soon after that many bytes instead of waiting for a time
    // limit.
    client.setAnswerLimit(256 * 1024);
    const HttpClient::Reply posted = client.post(Call, "text/xml");
    const HttpClient::Reply got =
        client.get(service.address() + QStringLiteral("/update/urls.php?ver=v1.3"));
    for (const HttpClient::Reply &reply : {posted, got}) {
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.error, QStringLiteral("Answer too large"));
        EXPECT_TRUE(reply.body.isEmpty());
    }
    // Stopping at the limit must leave the client free for the next request.
    EXPECT_FALSE(client.isBusy());
}

TEST_F(HttpClientTest, ADownloadPastItsLimitHasNoStatus) {
    const QByteArray content(100000, 'p');
    service.writeLibraryFile(QStringLiteral("files/package.zip"), content);
    TestFolder folder;
    const QString link = service.address() + QStringLiteral("/files/package.zip");
    // A limit equal to the file size gives 200. One byte less gives status 0, the mark of a failed
    // download.
    for (const qint64 limit : {content.size(), content.size() - 1}) {
        ASSERT_TRUE(client.startDownload(link, folder.path(QStringLiteral("package.zip")), limit));
        // Downloads run in the background; the wait returns once the client is no longer busy.
        Waiting::waitUntil([&] { return !client.isBusy(); });
        EXPECT_EQ(client.statusCode(), limit == content.size() ? 200 : 0) << limit;
        // The file never grows past the limit, though a partial file may remain.
        EXPECT_LE(folder.readFile(QStringLiteral("package.zip")).size(), limit);
    }
}

// A service that trickles a few bytes a second never looks idle; the whole-request limit ends
// it, for an answer in memory and for a download alike.
TEST_F(HttpClientTest, ATrickleIsStoppedByTheTimeLimit) {
    // Every path gets its answer at 2 bytes a second.
    service.control({{QStringLiteral("trickle"),
                      QJsonObject{{QStringLiteral("rate"), 2},
                                  {QStringLiteral("prefix"), QStringLiteral("/")}}}});
    // A short whole-request limit; it stays set for the download below.
    client.setTimeLimit(2);
    const HttpClient::Reply reply = client.post(Call, "text/xml");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, QStringLiteral("Request aborted on timeout"));
    EXPECT_EQ(reply.status, 0);

    // At 2 bytes a second, 1000 bytes would take 500 seconds, so only the time limit can end this
    // download.
    service.writeLibraryFile(QStringLiteral("files/package.zip"), QByteArray(1000, 'p'));
    TestFolder folder;
    ASSERT_TRUE(client.startDownload(service.address() + QStringLiteral("/files/package.zip"),
                                     folder.path(QStringLiteral("package.zip")), DownloadLimit));
    Waiting::waitUntil([&] { return !client.isBusy(); });
    // A download stopped by the time limit reports status 0.
    EXPECT_EQ(client.statusCode(), 0);
}

TEST_F(HttpClientTest, ASilentServerFailsAfterTheInactivityLimit) {
    // The service accepts the request and never answers.
    service.control(
        {{QStringLiteral("hang"), QJsonObject{{QStringLiteral("prefix"), QStringLiteral("/")}}}});
    // With no bytes arriving, the inactivity limit ends the post. It gives the same error text as
    // the whole-request limit.
    client.setInactivityLimit(1);
    const HttpClient::Reply reply = client.post(Call, "text/xml");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, QStringLiteral("Request aborted on timeout"));
    EXPECT_FALSE(client.isBusy());
}

TEST_F(HttpClientTest, ABusyClientRefusesAndTheDownloadGoesOn) {
    const QByteArray content = "PK\x03\x04 a package " + QByteArray(100000, 'p');
    service.writeLibraryFile(QStringLiteral("files/package.zip"), content);
    // A one-second delay on /files/ keeps the download running while the second start and the post
    // are tried.
    service.control({{QStringLiteral("delay"),
                      QJsonObject{{QStringLiteral("seconds"), 1},
                                  {QStringLiteral("prefix"), QStringLiteral("/files/")}}}});
    TestFolder folder;
    const QString package = folder.path(QStringLiteral("package.zip"));
    const QString link = service.address() + QStringLiteral("/files/package.zip");
    ASSERT_TRUE(client.startDownload(link, package, DownloadLimit));
    // While busy, url() reports the download link rather than the service URL.
    EXPECT_EQ(client.url(), link);
    EXPECT_FALSE(client.startDownload(link, package, DownloadLimit));

    // The refusal comes at once, without a request, and names the client.
    const HttpClient::Reply refused = client.post(Call, "text/xml");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("HTTP component HCService is busy"));

    Waiting::waitUntil([&] { return !client.isBusy(); });
    EXPECT_EQ(client.statusCode(), 200);
    EXPECT_EQ(folder.readFile(QStringLiteral("package.zip")), content);
    // The refused post never reached the service.
    EXPECT_EQ(service.rpcMethods(), QStringList());
}

TEST_F(HttpClientTest, AnAbortedDownloadNeverWritesAgain) {
    service.control({{QStringLiteral("short"),
                      QJsonObject{{QStringLiteral("prefix"), QStringLiteral("/files/")}}}});
    // 4 << 20 is 4,194,304 bytes, enough to still be in flight when it is aborted.
    service.writeLibraryFile(QStringLiteral("files/big.bin"), QByteArray(4 << 20, 'b'));
    service.control({{QStringLiteral("delay"),
                      QJsonObject{{QStringLiteral("seconds"), 1},
                                  {QStringLiteral("prefix"), QStringLiteral("/files/")}}}});
    TestFolder folder;
    const QString target = folder.path(QStringLiteral("big.bin"));
    ASSERT_TRUE(client.startDownload(service.address() + QStringLiteral("/files/big.bin"), target,
                                     DownloadLimit));
    // abort takes effect at once: the client is free and its status is 0 before the event loop
    // runs again.
    client.abort();
    EXPECT_FALSE(client.isBusy());
    EXPECT_EQ(client.statusCode(), 0);
    // The partial file is removed. The wait below is longer than the one-second delay, so a
    // transfer still alive would recreate the file.
    ASSERT_TRUE(QFile::remove(target));
    // Give the transfer every chance to write, had it not been stopped.
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(QFile::exists(target));
}

// Clients come and go on the multi of their owner: one dropped in the middle of its download
// leaves nothing behind that a later client on the same multi could trip over.
TEST_F(HttpClientTest, AClientDroppedMidDownloadLeavesItsMultiWorking) {
    service.writeLibraryFile(QStringLiteral("files/slow.bin"), QByteArray(64 * 1024, 's'));
    service.control({{QStringLiteral("delay"),
                      QJsonObject{{QStringLiteral("seconds"), 1},
                                  {QStringLiteral("prefix"), QStringLiteral("/files/")}}}});
    TestFolder folder;
    // Each round starts a delayed download and destroys its client at the end of the loop body,
    // while the transfer is still under way.
    for (int dropped = 0; dropped < 3; ++dropped) {
        HttpClient cover(transfers, QStringLiteral("cover"), "Mozilla/4.0");
        ASSERT_TRUE(cover.startDownload(service.address() + QStringLiteral("/files/slow.bin"),
                                        folder.path(QStringLiteral("slow.bin")), DownloadLimit));
        // Lets the multi pick up the new transfer before its client goes away.
        Waiting::letPendingEventsRun();
    }
    // After three dropped clients, the fixture client on the same multi must still complete a
    // post.
    const HttpClient::Reply reply = client.post(Call, "text/xml");
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
}

TEST_F(HttpClientTest, QuittingEndsAWait) {
    service.control(
        {{QStringLiteral("hang"), QJsonObject{{QStringLiteral("prefix"), QStringLiteral("/")}}}});
    // The timer fires while the post is waiting, since the wait runs the event loop, and sets the
    // shared quitting flag.
    QTimer::singleShot(200, [] { Waiting::setQuitting(true); });
    const HttpClient::Reply reply = client.post(Call, "text/xml");
    // The flag is shared, so it is reset before any check can fail and leave it set for later
    // tests.
    Waiting::setQuitting(false);
    EXPECT_FALSE(reply.ok);
    // Quitting gives "Request aborted", not the timeout text.
    EXPECT_EQ(reply.error, QStringLiteral("Request aborted"));
    EXPECT_FALSE(client.isBusy());
}

// Uses no fixture and no local service, only a client on its own multi.
TEST(HttpClientConnection, NoServerFailsAtOnce) {
    CurlMulti transfers;
    HttpClient client(transfers, QStringLiteral("HC"), "Mozilla/4.0");
    // Port 9 on loopback: nothing listens there.
    const HttpClient::Reply reply = client.get(QStringLiteral("127.0.0.1:9/update/urls.php"));
    EXPECT_FALSE(reply.ok);
    EXPECT_FALSE(reply.error.isEmpty());
}

} // namespace
