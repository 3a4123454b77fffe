#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class Connectivity;
class Desktop;
class HttpClient;
class MessageTable;

// Posts an XML-RPC request on client at its current address: the answer text, or nullopt when
// the request failed (the client was busy, the connection failed, a failing status).
std::optional<QString> postXml(HttpClient &client, const QString &request);

// The service account that the settings hold; empty name and password are the anonymous one.
struct Account {
    QString user;
    QString password;
};

// The service session: logIn obtains the token that every other method sends first. There is
// no long-lived session: each operation logs in for itself.
class Session {
public:
    Session(HttpClient &service, QString serviceUrl, Connectivity &connectivity, Desktop &desktop,
            const MessageTable &messages);

    // Logs in at the service endpoint and keeps the answer's token, even an empty one; true
    // when it is not empty. A failed post keeps the previous token.
    bool logIn(const QString &user, const QString &password);
    // Gives the token back; false only when the post failed. The token is kept.
    bool logOut();
    // Logs in with the account; with showMessages set, says why it did not even try.
    bool checkLogin(bool showMessages);
    // The log-in of a registered user's contribution: the account when it is complete and logs
    // in quietly, else whatever askAccount (the log-in dialog, true on OK) puts there, saying why
    // that did not log in. False when the user cancelled or the log-in failed.
    bool logInRegistered(const std::function<bool()> &askAccount);

    const QString &token() const { return m_token; }
    const Account &account() const { return m_account; }
    void setAccount(Account account) { m_account = std::move(account); }

private:
    HttpClient &m_service;
    QString m_serviceUrl;
    Connectivity &m_connectivity;
    Desktop &m_desktop;
    const MessageTable &m_messages;
    QString m_token;
    Account m_account;
};
