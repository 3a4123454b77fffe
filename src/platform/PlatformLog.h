#pragma once

#include <QLoggingCategory>

// The platform folder's trace: "tessmark.platform"
// (QT_LOGGING_RULES="tessmark.platform.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
