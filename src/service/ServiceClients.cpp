#include "service/ServiceClients.h"

ServiceClients::ServiceClients(const QString &serviceUrl) {
    HCService.setUrl(serviceUrl);
    HCUpload.setUrl(serviceUrl);
}

std::unique_ptr<HttpClient> makeCoverClient() {
    return std::make_unique<HttpClient>(QStringLiteral("cover"), "Mozilla/4.0");
}
