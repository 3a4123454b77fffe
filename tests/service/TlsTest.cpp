/*
 * Checks that HttpClient fetches over HTTPS only when the server's certificate verifies. TlsServer
 * makes a self-signed certificate with openssl, starts a Python TLS server with it and reads the
 * port the server prints. The test fetches first against the system store, then after naming the
 * test certificate as an authority, and finally over plain http to the same port.
 */
#include "service/CurlMulti.h"
#include "service/HttpClient.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A local HTTPS server with a certificate made for the test: it is in no system store.
class TlsServer {
public:
    TlsServer() {
        QProcess openssl;
        // -nodes leaves the key unencrypted so the server can load it without a pass phrase; the
        // IP subjectAltName makes the certificate match 127.0.0.1.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       key(), QStringLiteral("-out"), certificate()});
        EXPECT_TRUE(openssl.waitForFinished(60000));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        server.start(
            QStringLiteral("python3"),
            {QStringLiteral(TESSMARK_TESTS_DIR "/service/tls_server.py"), certificate(), key()});
        // Waits for one whole line; after 20 seconds without data it gives up, port stays 0 and
        // EXPECT_GT fails.
        while (!server.canReadLine())
            if (!server.waitForReadyRead(20000))
                break;
        port = QString::fromUtf8(server.readLine()).trimmed().section(QLatin1Char(':'), -1).toInt();
        EXPECT_GT(port, 0);
    }
    // Kills the server so it never outlives the test.
    ~TlsServer() {
        server.kill();
        server.waitForFinished();
    }
    QString certificate() const { return folder.path(QStringLiteral("cert.pem")); }
    QString key() const { return folder.path(QStringLiteral("key.pem")); }
    QString address(const char *scheme) const {
        return QLatin1String(scheme) + QStringLiteral("://127.0.0.1:%1/cover.jpg").arg(port);
    }

private:
    TestFolder folder;
    QProcess server;
    int port = 0;
};

TEST(Tls, CoverOverHttpsIsFetchedOnlyFromAVerifiedServer) {
    TlsServer server;
    CurlMulti transfers;
    HttpClient cover(transfers, QStringLiteral("cover"), "Mozilla/4.0");

    // Verified against the system's store: the test's own certificate is not in it.
    const HttpClient::Reply unverified = cover.get(server.address("https"));
    EXPECT_FALSE(unverified.ok);
    EXPECT_TRUE(unverified.body.isEmpty());

    cover.setCertificateAuthorities(server.certificate());
    // The mixed-case schemes show that scheme matching ignores case.
    for (const char *scheme : {"https", "HTTPS", "Https"}) {
        const HttpClient::Reply reply = cover.get(server.address(scheme));
        EXPECT_TRUE(reply.ok) << scheme << " " << reply.error.toStdString();
        EXPECT_EQ(reply.status, 200) << scheme;
        EXPECT_TRUE(reply.body.startsWith("\xff\xd8")) << scheme;
    }
    // Plain http to a TLS port is no TLS conversation: it fails.
    EXPECT_FALSE(cover.get(server.address("http")).ok);
}

} // namespace
