#pragma once

#include "service/HttpClient.h"

#include <memory>

// The four long-lived clients of the main window, each with its fixed role and agent text:
// HCService for the service's calls and the subtitle packages, HCUpload for uploads, HC for the
// update answer and HCUpgrade for the installer. The two service clients hold the service
// endpoint from creation. Their transfers, and those of the cover clients made here, run on
// the one CurlMulti these clients own.
struct ServiceClients {
    // The largest answer each kind of request may bring; anything larger fails. An honest
    // search answer of a thousand results takes under 2 MiB of XML; the update answer is a few
    // short lines; cover pictures are posters of some hundred kilobytes.
    static constexpr qint64 MaxXmlRpcAnswer = 8 * 1024 * 1024;
    static constexpr qint64 MaxUpdateAnswer = 64 * 1024;
    static constexpr qint64 MaxCover = 4 * 1024 * 1024;
    // The self-update narrows the installer's limit to the size its answer announces.
    static constexpr qint64 MaxInstaller = 256 * 1024 * 1024;
    // The installer is the one large transfer; every other request has the client's default.
    static constexpr int InstallerTimeLimitSeconds = 600;

    explicit ServiceClients(const QString &serviceUrl);
    ~ServiceClients();
    ServiceClients(const ServiceClients &) = delete;
    ServiceClients &operator=(const ServiceClients &) = delete;

    // A client for one cover picture, made for one request and released after it.
    std::unique_ptr<HttpClient> makeCoverClient();

    // First, so that it is made before the clients and outlives them.
    const std::unique_ptr<CurlMulti> transfers;
    HttpClient HCService;
    HttpClient HCUpload;
    HttpClient HC;
    HttpClient HCUpgrade;
};
