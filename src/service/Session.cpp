#include "service/Session.h"

#include "platform/Desktop.h"
#include "platform/LegacyText.h"
#include "service/HttpClient.h"
#include "service/ServiceRequests.h"
#include "service/XmlRpc.h"
#include "settings/MessageTable.h"
#include "update/UpdateProbe.h"

namespace {

quint8 mask(qsizetype position) {
    return static_cast<quint8>((position * position + 127) % 256);
}

} // namespace

std::optional<QString> postXml(HttpClient &client, const QString &request) {
    const HttpClient::Reply reply = client.post(encodeRequest(request), "text/xml");
    if (!reply.ok)
        return std::nullopt;
    return decodeAnswer(reply.body);
}

Session::Session(HttpClient &service, QString endpoint, UpdateProbe &connectivity, Desktop &effects,
                 const MessageTable &table)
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

QString scramble(const QString &password) {
    const QByteArray bytes = password.toUtf8();
    QString scrambled;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto x = static_cast<quint8>(static_cast<quint8>(bytes[i]) ^ mask(i + 1));
        scrambled.prepend(QStringLiteral("%1").arg(x, 2, 16, QLatin1Char('0')).toUpper());
    }
    return scrambled;
}

QString unscramble(const QString &scrambled) {
    QByteArray bytes;
    qsizetype end = scrambled.size();
    for (qsizetype i = 1; end > 1; ++i, end -= 2) {
        // A pair that is not hex (the stored value was edited by hand) reads as 0.
        const uint value = QStringView(scrambled).sliced(end - 2, 2).toUInt(nullptr, 16);
        bytes.append(static_cast<char>((value ^ mask(i)) & 0xFF));
    }
    return decodeLegacyText(bytes);
}
