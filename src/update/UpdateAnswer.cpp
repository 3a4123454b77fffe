/*
 * Turns the update endpoint's reply into UpdateAnswer fields. The body is decoded with
 * decodeLegacyText, split on any line ending, checked for a leading "OK" line, then scanned for
 * key=value lines.
 */
#include "update/UpdateAnswer.h"

#include "platform/LegacyText.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype MaxValueLength = 255;

QString withHttp(const QString &value) {
    return QStringLiteral("http://") + value;
}

} // namespace

bool parseUpdateAnswer(const QByteArray &body, UpdateAnswer &values) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = decodeLegacyText(body).split(lineEnd);
    if (lines.first() != QLatin1String("OK"))
        return false;
    // Cleared first so that an answer without a version line leaves no installer address from an
    // earlier parse; the other fields keep their old values.
    values.installerAddress.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = lines[i].left(equals);
        // The key ends at the first '=', and mid takes at most 255 characters after it: "a=b=c"
        // gives key "a" and value "b=c".
        const QString value = lines[i].mid(equals + 1, MaxValueLength);
        if (key == QLatin1String("ads1"))
            values.panelAddress = withHttp(value);
        else if (key == QLatin1String("ads2") && !value.isEmpty())
            values.popupAddress = withHttp(value);
        else if (key == QLatin1String("siteurl"))
            values.siteAddress = withHttp(value);
        else if (key == QLatin1String("version"))
            values.installerAddress = withHttp(value);
        else if (key == QLatin1String("versionSize"))
            values.installerSize = value;
        else if (key == QLatin1String("versionMD5"))
            values.installerMd5 = value;
    }
    return true;
}
