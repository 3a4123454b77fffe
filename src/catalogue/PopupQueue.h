#pragma once

#include <QString>

// Row numbers of movies whose subtitle was just downloaded, waiting to be announced by the
// popup. Kept as the text it has always been: each row number followed by a comma.
class PopupQueue {
public:
    void append(int row) { m_text += QString::number(row) + QLatin1Char(','); }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }
    const QString &toString() const { return m_text; }

private:
    QString m_text;
};
