#include "service/Endpoints.h"

#include <QUrl>

namespace {

QString fromEnvironment(const char *variable, const char *fallback) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QLatin1String(fallback) : value;
}

} // namespace

namespace Endpoints {

QString serviceUrl() {
    return fromEnvironment("TESSMARK_SERVICE_URL", "api.vintrella.org/xml-rpc");
}

QString updateHost() {
    return fromEnvironment("TESSMARK_UPDATE_HOST", "update.tessmark.org");
}

QString imdbHost() {
    return fromEnvironment("TESSMARK_IMDB_HOST", "www.imdb.com");
}

QString defaultSiteAddress() {
    // The site lives on the web host of the service; a local service serves its own page.
    if (!qEnvironmentVariableIsEmpty("TESSMARK_SERVICE_URL")) {
        const QUrl service(QStringLiteral("http://") + serviceUrl());
        return QStringLiteral("http://") + service.authority() + QStringLiteral("/login");
    }
    return QStringLiteral("http://www.vintrella.org/login");
}

} // namespace Endpoints
