#pragma once

#include <QLoggingCategory>

// The start and the single-instance hand-off: QT_LOGGING_RULES="tessmark.app.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
