/*
 * Builds the program's HTTP clients on one shared CurlMulti and gives each its address, answer
 * limit and, for the installer, a longer time limit.
 */
#include "service/ServiceClients.h"

#include "service/CurlMulti.h"

// Members start in declaration order, so transfers exists before any client takes a reference to
// it.
ServiceClients::ServiceClients(const QString &serviceUrl)
    : transfers(std::make_unique<CurlMulti>())
    , HCService(*transfers, QStringLiteral("HCService"), "Vintrella")
    , HCUpload(*transfers, QStringLiteral("HCUpload"), "Vintrella")
    , HC(*transfers, QStringLiteral("HC"), "Mozilla/4.0")
    , HCUpgrade(*transfers, QStringLiteral("HCUpgrade"), "Mozilla/4.0") {
    HCService.setUrl(serviceUrl);
    HCService.setAnswerLimit(MaxXmlRpcAnswer);
    HCUpload.setUrl(serviceUrl);
    HCUpload.setAnswerLimit(MaxXmlRpcAnswer);
    HC.setAnswerLimit(MaxUpdateAnswer);
    HCUpgrade.setAnswerLimit(MaxInstaller);
    HCUpgrade.setTimeLimit(InstallerTimeLimitSeconds);
}

ServiceClients::~ServiceClients() = default;

std::unique_ptr<HttpClient> ServiceClients::makeCoverClient() {
    // Shares this object's CurlMulti, so the client must not outlive this object.
    auto client = std::make_unique<HttpClient>(*transfers, QStringLiteral("cover"), "Mozilla/4.0");
    client->setAnswerLimit(MaxCover);
    return client;
}
