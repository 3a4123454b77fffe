/*
 * Keeps a login with the service and the token it brings back. postXml carries every service call.
 * checkLogin checks the connection, then the account, then logs in, and logInRegistered tries the
 * stored account quietly before asking for one.
 */
#include "service/Session.h"

#include "platform/Desktop.h"
#include "service/Connectivity.h"
#include "service/HttpClient.h"
#include "service/ServiceRequests.h"
#include "service/XmlRpc.h"
#include "settings/MessageTable.h"

std::optional<QString> postXml(HttpClient &client, const QString &request) {
    const HttpClient::Reply reply = client.post(encodeRequest(request), "text/xml");
    if (!reply.ok)
        return std::nullopt;
    return decodeAnswer(reply.body);
}

Session::Session(HttpClient &service, QString endpoint, Connectivity &connectivity,
                 Desktop &effects, const MessageTable &table)
    : m_service(service)
    , m_serviceUrl(std::move(endpoint))
    , m_connectivity(connectivity)
    , m_desktop(effects)
    , m_messages(table) {}

bool Session::logIn(const QString &user, const QString &password) {
    // Resets the client to the session's endpoint before every login.
    m_service.setUrl(m_serviceUrl);
    const std::optional<QString> answer =
        postXml(m_service, ServiceRequests::logIn(user, password));
    if (!answer)
        return false;
    // Replaced even when empty, so an answer without a token fails the login and leaves no earlier
    // token behind.
    m_token = readXmlValue(*answer, QStringLiteral("token"), 1);
    return !m_token.isEmpty();
}

bool Session::logOut() {
    return postXml(m_service, ServiceRequests::logOut(m_token)).has_value();
}

bool Session::checkLogin(bool showMessages) {
    if (!m_connectivity.ping()) {
        if (showMessages)
            m_desktop.showMessage(m_messages.message(MessageKey::NoConnection));
        return false;
    }
    if (m_account.user.isEmpty() || m_account.password.isEmpty()) {
        if (showMessages)
            m_desktop.showMessage(m_messages.message(MessageKey::AccountNeeded));
        return false;
    }
    return logIn(m_account.user, m_account.password);
}

bool Session::logInRegistered(const std::function<bool()> &askAccount) {
    // A stored, complete account is tried silently first; askAccount runs only after that fails,
    // and its refusal ends the attempt with no message.
    if (!m_account.user.isEmpty() && !m_account.password.isEmpty() && checkLogin(false))
        return true;
    return askAccount() && checkLogin(true);
}
