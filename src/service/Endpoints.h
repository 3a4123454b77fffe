#pragma once

#include <QString>

// Where the program talks to. Each address has a built-in default and can be replaced from the
// environment, which is how the tests and the demo point the program at the local service.
namespace Endpoints {

// The service's XML-RPC interface: host and path, no scheme (plain http). TESSMARK_SERVICE_URL.
QString serviceUrl();

// The host of the update answer and the web panels. TESSMARK_UPDATE_HOST.
QString updateHost();

// The movie database's host, whose title pages are "/title/tt" + number. TESSMARK_IMDB_HOST.
QString imdbHost();

// The service's log-in web page until the update answer names another.
QString defaultSiteAddress();

} // namespace Endpoints
