#pragma once

#include <QString>

// Start at log-on through the desktop's per-user autostart folder.

// $XDG_CONFIG_HOME/autostart/ (~/.config/autostart/).
QString defaultAutostartFolder();

// The entry in the autostart folder, Tessmark.desktop, runs programPath with the argument
// "AutoStart". Enabled, the entry is written afresh each time, so it follows a moved program
// (the folder is created when missing); disabled, it is removed when present. The person is not
// told of a failure; the reason is returned (empty when the entry is as chosen) and traced.
QString synchroniseAutoStart(bool enabled, const QString &programPath,
                             const QString &autostartFolder = defaultAutostartFolder());

// The Exec value that runs programPath with the argument "AutoStart", quoted and escaped for a
// desktop entry file.
QString autoStartExec(const QString &programPath);
