#include "settings/AutoStart.h"

#include "settings/SettingsLog.h"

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

// The entry's text: a desktop entry that runs programPath with the argument "AutoStart".
QString entryText(const QString &programPath) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tessmark\n"
                          "Exec=") +
           autoStartExec(programPath) +
           QStringLiteral("\n"
                          "Icon=tessmark\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-Delay=10\n"
                          "X-LXQt-Need-Tray=true\n");
}

QString writeEntry(const QString &entryPath, const QString &programPath) {
    QSaveFile file(entryPath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = entryText(programPath).toUtf8();
    // An unfinished file is discarded with the QSaveFile.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

QString removeEntry(const QString &entryPath) {
    QFile entry(entryPath);
    if (entry.exists() && !entry.remove())
        return entry.errorString();
    return {};
}

} // namespace

QString defaultAutostartFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/");
}

QString autoStartExec(const QString &programPath) {
    return escapedStringValue(quotedArgument(programPath) + QStringLiteral(" AutoStart"));
}

QString synchroniseAutoStart(bool enabled, const QString &programPath,
                             const QString &autostartFolder) {
    const QDir folder(autostartFolder);
    const QString entryPath = folder.filePath(EntryName);
    QString problem;
    if (!enabled)
        problem = removeEntry(entryPath);
    else if (!folder.mkpath(QStringLiteral(".")))
        problem = QStringLiteral("the folder cannot be made");
    else
        problem = writeEntry(entryPath, programPath);
    if (!problem.isEmpty())
        qCWarning(lcSettings) << "the autostart entry" << entryPath
                              << "is not as chosen:" << problem;
    return problem;
}
