#pragma once

#include <QLoggingCategory>

// The settings folder's trace: "tessmark.settings"
// (QT_LOGGING_RULES="tessmark.settings.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
