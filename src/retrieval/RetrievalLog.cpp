/*
 * Defines the logging category that retrieval's qCInfo and qCWarning messages go to.
 */
#include "retrieval/RetrievalLog.h"

Q_LOGGING_CATEGORY(lcRetrieval, "tessmark.retrieval")
