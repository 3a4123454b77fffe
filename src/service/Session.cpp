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
    : HCService(service)
    , serviceUrl(std::move(endpoint))
    , probe(connectivity)
    , desktop(effects)
    , messages(table) {}

bool Session::logIn(const QString &user, const QString &password) {
    HCService.setUrl(serviceUrl);
    const std::optional<QString> answer =
        postXml(HCService, ServiceRequests::logIn(user, password));
    if (!answer)
        return false;
    sessionToken = readXmlValue(*answer, QStringLiteral("token"), 1);
    return !sessionToken.isEmpty();
}

bool Session::logOut() {
    return postXml(HCService, ServiceRequests::logOut(sessionToken)).has_value();
}

bool Session::checkLogin(bool showMessages) {
    if (!probe.ping()) {
        if (showMessages)
            desktop.showMessage(messages.Message(MessageKey::NoConnection));
        return false;
    }
    if (account.user.isEmpty() || account.password.isEmpty()) {
        if (showMessages)
            desktop.showMessage(messages.Message(MessageKey::AccountNeeded));
        return false;
    }
    return logIn(account.user, account.password);
}
