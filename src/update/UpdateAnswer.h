#pragma once

#include <QByteArray>
#include <QString>

// What the update endpoint tells: the addresses of the two web panels and of the service's
// site, and, when an update is due, where the installer is with its size and MD5.
struct UpdateAnswer {
    QString panelAddress;     // "ads1", always with "http://" in front, even when empty
    QString popupAddress;     // "ads2", only when non-empty
    QString siteAddress;      // "siteurl"
    QString installerAddress; // "version"; empty when no update is due
    QString installerSize;    // "versionSize"
    QString installerMd5;     // "versionMD5"

    static constexpr int PopupHeightWithPanel = 272;
    static constexpr int PopupHeightWithoutPanel = 210;
    int popupHeight() const {
        return popupAddress.isEmpty() ? PopupHeightWithoutPanel : PopupHeightWithPanel;
    }
};

// Applies an answer body to values: the first line must be exactly "OK"; then key=value lines
// (values cut at 255 characters, a later line winning). False, with values untouched, for a body
// that is not an answer.
bool parseUpdateAnswer(const QByteArray &body, UpdateAnswer &values);
