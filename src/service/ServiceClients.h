#pragma once

#include "service/HttpClient.h"

#include <memory>

// The four long-lived clients of the main window, each with its fixed role and agent text:
// HCService for the service's calls and the subtitle packages, HCUpload for uploads, HC for the
// update answer and HCUpgrade for the installer. The two service clients hold the service
// endpoint from creation.
struct ServiceClients {
    explicit ServiceClients(const QString &serviceUrl);

    HttpClient HCService{QStringLiteral("HCService"), "Vintrella"};
    HttpClient HCUpload{QStringLiteral("HCUpload"), "Vintrella"};
    HttpClient HC{QStringLiteral("HC"), "Mozilla/4.0"};
    HttpClient HCUpgrade{QStringLiteral("HCUpgrade"), "Mozilla/4.0"};
};

// A client for one cover picture, made for one request and released after it.
std::unique_ptr<HttpClient> makeCoverClient();
