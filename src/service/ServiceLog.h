#pragma once

#include <QLoggingCategory>

// The service folder's trace: "tessmark.service" (QT_LOGGING_RULES="tessmark.service.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcService)
