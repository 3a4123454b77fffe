/*
 * Names the application for Qt, then hands every argument after the program name to CommandLine
 * and exits with its status.
 */
#include "cli/CommandLine.h"
#include "platform/LocalTimeZone.h"

#include <QCoreApplication>

int main(int argc, char **argv) {
    pinLocalTimeZone();
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessmark"));
    return CommandLine().run(QCoreApplication::arguments().mid(1));
}
