/*
 * Builds a Session over a started LocalService, with its own curl transfer pool, two HTTP clients
 * and an update probe; a test fills the service's library, then calls startSession() once.
 */
#pragma once

#include "service/CurlMulti.h"
#include "service/HttpClient.h"
#include "service/Session.h"
#include "settings/MessageTable.h"
#include "support/LocalService.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "update/UpdateProbe.h"

#include <gtest/gtest.h>
#include <memory>

// A session with the local service and the clients and probe it needs. Fill the service's
// library before startSession().
class SessionFixture : public testing::Test {
protected:
    void startSession() {
        service.start();
        // Points the probe's update requests at the local service; TearDown removes the variable
        // so no later test sees a stale host.
        qputenv("TESSMARK_UPDATE_HOST", service.address().toUtf8());
        session =
            std::make_unique<Session>(HCService, service.serviceUrl(), probe, desktop, messages);
    }
    void TearDown() override { qunsetenv("TESSMARK_UPDATE_HOST"); }

    LocalService service;
    RecordingDesktop desktop;
    MessageTable messages;
    CurlMulti transfers;
    HttpClient HCService{transfers, QStringLiteral("HCService"), "Vintrella"};
    HttpClient HC{transfers, QStringLiteral("HC"), "Mozilla/4.0"};
    UpdateProbe probe{HC, desktop, QStringLiteral("http://site/login")};
    std::unique_ptr<Session> session;
};
