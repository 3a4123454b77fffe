/*
 * Sends a registered user's subtitle vote inside its own log-in. It logs out once the service
 * answers, then shows the returned status as a message.
 */
#include "retrieval/Rating.h"

#include "platform/Desktop.h"
#include "retrieval/Downloader.h"
#include "retrieval/RetrievalLog.h"
#include "service/ServiceRequests.h"
#include "service/XmlRpc.h"

void voteForSubtitle(Downloader &road, const QString &subId, int score,
                     const std::function<bool()> &askAccount) {
    Session &session = road.session;
    if (!session.logInRegistered(askAccount))
        return;
    const std::optional<QString> answer = postXml(
        road.clients.HCService, ServiceRequests::subtitlesVote(session.token(), subId, score));
    if (!answer) {
        // The session stays open: a post that failed would not reach the log-out either.
        road.desktop.showMessage(road.messages.message(MessageKey::ConnectionError));
        return;
    }
    session.logOut();
    const QString status = readXmlValue(*answer, QStringLiteral("status"), 1);
    qCInfo(lcRetrieval) << "Vote" << score << "for subtitle" << subId << "answered" << status;
    // Only the exact status "200 OK" is shown as OK; any other status text is shown after the
    // prefix.
    road.desktop.showMessage(status == QLatin1String("200 OK")
                                 ? QStringLiteral("Vintrella: OK")
                                 : QStringLiteral("Vintrella: ") + status);
}
