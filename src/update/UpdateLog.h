#pragma once

#include <QLoggingCategory>

// The update folder's trace: "tessmark.update" (QT_LOGGING_RULES="tessmark.update.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
