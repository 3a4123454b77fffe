#include "service/ServiceClients.h"

ServiceClients::ServiceClients(const QString &serviceUrl) {
    HCService.setUrl(serviceUrl);
    HCService.setAnswerLimit(MaxXmlRpcAnswer);
    HCUpload.setUrl(serviceUrl);
    HCUpload.setAnswerLimit(MaxXmlRpcAnswer);
    HC.setAnswerLimit(MaxUpdateAnswer);
    HCUpgrade.setAnswerLimit(MaxInstaller);
    HCUpgrade.setTimeLimit(InstallerTimeLimitSeconds);
}

std::unique_ptr<HttpClient> makeCoverClient() {
    auto client = std::make_unique<HttpClient>(QStringLiteral("cover"), "Mozilla/4.0");
    client->setAnswerLimit(ServiceClients::MaxCover);
    return client;
}
