/*
 * Drives UpdateProbe against the local service, whose update answer and status the fixture sets
 * through control(). updateRequests counts hits on the update path, showing when a ping reuses a
 * stored answer and when it fetches again, while a QSignalSpy records updateOrdered. SetUp sets
 * the environment host and TearDown clears it.
 */
#include "update/UpdateProbe.h"
#include "service/CurlMulti.h"
#include "service/HttpClient.h"
#include "support/LocalService.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class UpdateProbeTest : public testing::Test {
protected:
    void SetUp() override {
        service.start();
        qputenv("TESSMARK_UPDATE_HOST", service.address().toUtf8());
    }
    void TearDown() override { qunsetenv("TESSMARK_UPDATE_HOST"); }
    void answerWith(const QString &text) { service.control({{QStringLiteral("update"), text}}); }
    qsizetype updateRequests() const {
        return service.requestCount(QStringLiteral("/update/urls.php"));
    }

    LocalService service;
    RecordingDesktop desktop;
    CurlMulti transfers;
    HttpClient HC{transfers, QStringLiteral("HC"), "Mozilla/4.0"};
    UpdateProbe probe{HC, desktop, QStringLiteral("http://default/login")};
};

TEST_F(UpdateProbeTest, AGoodAnswerIsReadOnce) {
    answerWith(QStringLiteral("OK\r\nads1=a/p\r\nads2=b/q\r\nsiteurl=s/login\r\n"));
    QSignalSpy ordered(&probe, &UpdateProbe::updateOrdered);
    // The second ping reuses the accepted answer, so the service sees only one request.
    EXPECT_TRUE(probe.ping());
    EXPECT_TRUE(probe.ping());
    EXPECT_EQ(updateRequests(), 1);
    EXPECT_EQ(probe.answer().panelAddress, QStringLiteral("http://a/p"));
    EXPECT_EQ(probe.answer().siteAddress, QStringLiteral("http://s/login"));
    // The answer carries a popup address, so the height is 272.
    EXPECT_EQ(probe.answer().popupHeight(), 272);
    // The answer has no version line, so no update is ordered.
    EXPECT_EQ(ordered.count(), 0);
    // The request carries the version and the general client's agent.
    const QJsonObject request = service.requests().first().toObject();
    EXPECT_EQ(request.value(QStringLiteral("target")), QStringLiteral("/update/urls.php?ver=v1.3"));
    EXPECT_EQ(
        request.value(QStringLiteral("headers")).toObject().value(QStringLiteral("User-Agent")),
        QStringLiteral("Mozilla/4.0"));
    // The busy cursor marks each fetch.
    EXPECT_EQ(desktop.calls().first().texts, QStringList{QStringLiteral("on")});
    EXPECT_EQ(desktop.calls().last().texts, QStringList{QStringLiteral("off")});
}

TEST_F(UpdateProbeTest, AFailedProbeIsTriedAgainAtEveryPing) {
    // A body that does not start with "OK" fails the fetch, which is tried once more; one that
    // starts with "OK " passes the fetch but is no answer.
    const struct {
        const char *body;
        qsizetype requests;
    } cases[] = {{"Not OK", 2}, {"OK \r\nsiteurl=x", 1}};
    // Each case is pinged once; the change in the request count shows the retry, and the unchanged
    // default site address shows nothing was taken from the body.
    for (const auto &c : cases) {
        answerWith(QLatin1String(c.body));
        const qsizetype before = updateRequests();
        EXPECT_FALSE(probe.ping()) << c.body;
        EXPECT_EQ(updateRequests() - before, c.requests) << c.body;
        EXPECT_EQ(probe.answer().siteAddress, QStringLiteral("http://default/login"));
    }
    // After a 404 the ping fails; once the service is reset the next ping succeeds, so a failure
    // is not stored.
    service.control({{QStringLiteral("update"), QJsonValue()},
                     {QStringLiteral("status"), QJsonObject{{QStringLiteral("code"), 404}}}});
    EXPECT_FALSE(probe.ping());
    service.control({{QStringLiteral("reset"), true}});
    EXPECT_TRUE(probe.ping());
}

TEST_F(UpdateProbeTest, AnInstallerLineOrdersTheUpdate) {
    answerWith(QStringLiteral("OK\r\nversion=\r\n"));
    QSignalSpy ordered(&probe, &UpdateProbe::updateOrdered);
    EXPECT_TRUE(probe.ping());
    EXPECT_EQ(probe.answer().installerAddress, QStringLiteral("http://"));
    EXPECT_EQ(ordered.count(), 1);
}

TEST_F(UpdateProbeTest, ARedirectedAnswerIsFetched) {
    // Two redirect hops under /update/ are followed to the answer.
    service.control({{QStringLiteral("redirect"),
                      QJsonObject{{QStringLiteral("hops"), 2},
                                  {QStringLiteral("prefix"), QStringLiteral("/update/")}}}});
    EXPECT_TRUE(probe.ping());
}

} // namespace
