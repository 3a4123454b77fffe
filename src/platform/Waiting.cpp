#include "platform/Waiting.h"

#include <QCoreApplication>

namespace Waiting {

void letPendingEventsRun() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace Waiting
