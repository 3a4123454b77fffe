#include "update/UpdateProbe.h"

#include "platform/Desktop.h"
#include "platform/Version.h"
#include "platform/Waiting.h"
#include "service/Endpoints.h"
#include "service/HttpClient.h"

#include <QScopeGuard>

UpdateProbe::UpdateProbe(HttpClient &client, Desktop &effects, const QString &siteAddress,
                         QObject *parent)
    : QObject(parent)
    , HC(client)
    , desktop(effects) {
    values.siteAddress = siteAddress;
}

QString UpdateProbe::updateAddress() const {
    return QStringLiteral("http://") + Endpoints::updateHost() +
           QStringLiteral("/update/urls.php?ver=") + Version::Text;
}

bool UpdateProbe::fetchUpdateAnswer() {
    if (Waiting::isQuitting())
        return false;
    desktop.setBusyCursor(true);
    const auto restoreCursor = qScopeGuard([this] { desktop.setBusyCursor(false); });
    const QString requested = updateAddress();
    HC.setUrl(requested);
    HttpClient::Reply reply = HC.get(requested);
    if (reply.ok && !reply.finalUrl.isEmpty() && reply.finalUrl != requested) {
        HC.setUrl(reply.finalUrl);
        reply = HC.get(reply.finalUrl);
    }
    body = reply.body;
    return reply.ok && reply.status == 200 && body.startsWith("OK");
}

bool UpdateProbe::readUpdateAnswer() {
    if (!fetchUpdateAnswer() && !fetchUpdateAnswer())
        return false;
    if (!parseUpdateAnswer(body, values))
        return false;
    if (!values.installerAddress.isEmpty())
        emit updateOrdered();
    return true;
}

bool UpdateProbe::ping() {
    if (!answerRead)
        answerRead = readUpdateAnswer();
    return answerRead;
}
