/*
 * Asks the update endpoint for its answer and keeps the parsed result. ping stores the outcome of
 * readUpdateAnswer, which tries fetchUpdateAnswer up to twice, parses the stored body into
 * m_answer and emits updateOrdered when an installer address came back. A failed read leaves
 * m_answerRead false, so the next ping asks again.
 */
#include "update/UpdateProbe.h"

#include "platform/Desktop.h"
#include "platform/Version.h"
#include "platform/Waiting.h"
#include "service/Endpoints.h"
#include "service/HttpClient.h"
#include "update/UpdateLog.h"

#include <QScopeGuard>

UpdateProbe::UpdateProbe(HttpClient &client, Desktop &effects, const QString &siteAddress,
                         QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_desktop(effects) {
    m_answer.siteAddress = siteAddress;
}

QString UpdateProbe::updateAddress() const {
    return QStringLiteral("http://") + Endpoints::updateHost() +
           QStringLiteral("/update/urls.php?ver=") + Version::Text;
}

bool UpdateProbe::fetchUpdateAnswer() {
    if (Waiting::isQuitting())
        return false;
    m_desktop.setBusyCursor(true);
    // The guard restores the normal cursor on every return path below.
    const auto restoreCursor = qScopeGuard([this] { m_desktop.setBusyCursor(false); });
    const QString requested = updateAddress();
    m_client.setUrl(requested);
    HttpClient::Reply reply = m_client.get(requested);
    if (reply.ok && !reply.finalUrl.isEmpty() && reply.finalUrl != requested) {
        m_client.setUrl(reply.finalUrl);
        reply = m_client.get(reply.finalUrl);
    }
    m_body = reply.body;
    // Only a 200 reply whose body starts with "OK" counts here; the stricter check that the whole
    // first line is "OK" is left to parseUpdateAnswer.
    const bool answered = reply.ok && reply.status == 200 && m_body.startsWith("OK");
    if (!answered)
        qCDebug(lcUpdate) << "no update answer from" << requested << reply.status << reply.error;
    return answered;
}

bool UpdateProbe::readUpdateAnswer() {
    if (!fetchUpdateAnswer() && !fetchUpdateAnswer())
        return false;
    if (!parseUpdateAnswer(m_body, m_answer)) {
        qCDebug(lcUpdate) << "the update answer is not one:" << m_body.left(80);
        return false;
    }
    if (!m_answer.installerAddress.isEmpty())
        emit updateOrdered();
    return true;
}

bool UpdateProbe::ping() {
    if (!m_answerRead)
        m_answerRead = readUpdateAnswer();
    return m_answerRead;
}
