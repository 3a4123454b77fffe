/*
 * Checks that endpoint addresses fall back to built-in defaults while the three TESSMARK_
 * variables are unset, and follow them once they are set. A private service URL also moves the
 * default log-in page to that host. ServiceClients built from the service URL must pass it to both
 * the service and the upload client. The variables are cleared at the start and again at the end,
 * so the test neither depends on nor leaks the process environment.
 */
#include "service/Endpoints.h"
#include "service/ServiceClients.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Endpoints, DefaultsAndEnvironment) {
    for (const char *variable :
         {"TESSMARK_SERVICE_URL", "TESSMARK_UPDATE_HOST", "TESSMARK_IMDB_HOST"})
        qunsetenv(variable);
    EXPECT_EQ(Endpoints::serviceUrl(), QStringLiteral("api.vintrella.org/xml-rpc"));
    EXPECT_EQ(Endpoints::imdbHost(), QStringLiteral("www.imdb.com"));
    EXPECT_EQ(Endpoints::defaultSiteAddress(), QStringLiteral("http://www.vintrella.org/login"));

    qputenv("TESSMARK_SERVICE_URL", "127.0.0.1:8080/xml-rpc");
    qputenv("TESSMARK_UPDATE_HOST", "127.0.0.1:8080");
    qputenv("TESSMARK_IMDB_HOST", "127.0.0.1:8081");
    EXPECT_EQ(Endpoints::serviceUrl(), QStringLiteral("127.0.0.1:8080/xml-rpc"));
    // updateHost is checked only with the variable set; its default is not pinned here.
    EXPECT_EQ(Endpoints::updateHost(), QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(Endpoints::imdbHost(), QStringLiteral("127.0.0.1:8081"));
    // A private service serves its own log-in page.
    EXPECT_EQ(Endpoints::defaultSiteAddress(), QStringLiteral("http://127.0.0.1:8080/login"));

    // The service and upload clients share one URL; the upgrade client is checked only for its
    // name.
    const ServiceClients clients(Endpoints::serviceUrl());
    EXPECT_EQ(clients.HCService.url(), QStringLiteral("127.0.0.1:8080/xml-rpc"));
    EXPECT_EQ(clients.HCUpload.url(), QStringLiteral("127.0.0.1:8080/xml-rpc"));
    EXPECT_EQ(clients.HCUpgrade.name(), QStringLiteral("HCUpgrade"));
    for (const char *variable :
         {"TESSMARK_SERVICE_URL", "TESSMARK_UPDATE_HOST", "TESSMARK_IMDB_HOST"})
        qunsetenv(variable);
}

} // namespace
