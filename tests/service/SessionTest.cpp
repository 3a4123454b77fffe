/*
 * Runs logIn, logOut and checkLogin of a Session against the local service, whose library holds
 * one account with a password that needs XML escaping. lastParams reads the RPC parameters of the
 * newest recorded request, and control() switches the service to failing statuses until a reset.
 */
#include "service/SessionFixture.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Reads only the newest request the service recorded, so it must be called right after the call
// under test.
QJsonArray lastParams(const LocalService &service) {
    return service.requests().last().toObject().value(QStringLiteral("rpc_params")).toArray();
}

class SessionTest : public SessionFixture {
protected:
    void SetUp() override {
        service.writeLibraryFile(QStringLiteral("accounts.json"), R"({"ala": "kot&<"})");
        startSession();
    }
};

// An anonymous login sends an empty user and password, then the language and the client's version
// string; the later logOut sends back the token the login returned.
TEST_F(SessionTest, AnonymousLogInAndLogOut) {
    HCService.setUrl(QStringLiteral("127.0.0.1:9/elsewhere")); // logIn goes to the endpoint
    ASSERT_TRUE(session->logIn(QString(), QString()));
    EXPECT_FALSE(session->token().isEmpty());
    EXPECT_EQ(lastParams(service), QJsonArray({QString(), QString(), QStringLiteral("en"),
                                               QStringLiteral("Tessmark v1.3")}));

    EXPECT_TRUE(session->logOut());
    EXPECT_EQ(lastParams(service), QJsonArray({session->token()}));
    // Exactly two RPCs reach the service, in this order.
    EXPECT_EQ(service.rpcMethods(),
              QStringList({QStringLiteral("LogIn"), QStringLiteral("LogOut")}));
}

TEST_F(SessionTest, RefusedAndFailedLogIns) {
    ASSERT_TRUE(session->logIn(QStringLiteral("ala"), QStringLiteral("kot&<")));
    const QString good = session->token();

    // A failed post keeps the previous token.
    service.control({{QStringLiteral("status"), QJsonObject{{QStringLiteral("code"), 500}}}});
    EXPECT_FALSE(session->logIn(QStringLiteral("ala"), QStringLiteral("kot&<")));
    EXPECT_EQ(session->token(), good);
    // Clears the forced status so the next login is answered normally.
    service.control({{QStringLiteral("reset"), true}});

    // A refused account empties the token, and a later logOut sends the empty one.
    EXPECT_FALSE(session->logIn(QStringLiteral("ala"), QStringLiteral("wrong")));
    EXPECT_TRUE(session->token().isEmpty());
    EXPECT_TRUE(session->logOut());
    EXPECT_EQ(lastParams(service), QJsonArray({QString()}));
}

TEST_F(SessionTest, CheckLoginSaysWhyItDidNotTry) {
    service.control({{QStringLiteral("status"),
                      QJsonObject{{QStringLiteral("code"), 503},
                                  {QStringLiteral("prefix"), QStringLiteral("/update/")}}}});
    // With the update path answering 503, neither call reaches the RPC service, and the two calls
    // together leave a single message.
    EXPECT_FALSE(session->checkLogin(false));
    EXPECT_FALSE(session->checkLogin(true));
    EXPECT_EQ(desktop.messages(), QStringList{QStringLiteral("No connection to the Internet")});
    EXPECT_EQ(service.rpcMethods(), QStringList());
    service.control({{QStringLiteral("reset"), true}});

    // Cleared so each phase checks only its own messages.
    desktop.clear();
    session->setAccount({QStringLiteral("ala"), QString()});
    // A user name with an empty password is refused before any RPC is sent.
    EXPECT_FALSE(session->checkLogin(true));
    EXPECT_EQ(desktop.messages(),
              QStringList{QStringLiteral(
                  "Access to this feature requires a login and password to Vintrella")});
    EXPECT_EQ(service.rpcMethods(), QStringList());

    desktop.clear();
    session->setAccount({QStringLiteral("ala"), QStringLiteral("kot&<")});
    EXPECT_TRUE(session->checkLogin(true));
    EXPECT_TRUE(desktop.messages().isEmpty());
}

} // namespace
