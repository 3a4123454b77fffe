/*
 * Names the system zone file in TZ once, unless TZ is already set.
 */
#include "platform/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

void pinLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}
