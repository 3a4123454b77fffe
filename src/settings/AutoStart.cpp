#include "settings/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString EntryName = QStringLiteral("Tessmark.desktop");

// A desktop entry's Exec value is read in two steps: first as a string value (backslash escapes
// \\, \n, \t, \r), then split into arguments, where a double-quoted argument escapes ", `, $
// and \ with a backslash. Writing undoes them in reverse order. A literal "%" is "%%" in either
// case, since "%" starts a field code.
// (GLib 2.74 looks the program up before it expands "%%", so GNOME does not start a program
// whose path holds "%"; a single "%" would not do either, since it starts a field code.)
QString quotedArgument(const QString &argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString escapedStringValue(const QString &value) {
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

QString defaultAutostartFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/");
}

QString autoStartExec(const QString &programPath) {
    return escapedStringValue(quotedArgument(programPath) + QStringLiteral(" AutoStart"));
}

void synchroniseAutoStart(bool enabled, const QString &programPath,
                          const QString &autostartFolder) {
    const QDir folder(autostartFolder);
    const QString entryPath = folder.filePath(EntryName);
    if (!enabled) {
        if (QFile::exists(entryPath))
            QFile::remove(entryPath);
        return;
    }
    if (!folder.mkpath(QStringLiteral(".")))
        return;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tessmark\n"
                                        "Exec=") +
                         autoStartExec(programPath) +
                         QStringLiteral("\n"
                                        "Icon=tessmark\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-Delay=10\n"
                                        "X-LXQt-Need-Tray=true\n");
    QSaveFile file(entryPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return; // the unfinished file is discarded with the QSaveFile
    file.commit();
}
