#pragma once

#include <QLoggingCategory>

// The windows' trace: QT_LOGGING_RULES="tessmark.ui.debug=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
