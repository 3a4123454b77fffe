#pragma once

#include <QString>

// Row numbers of movies whose subtitle was just downloaded, waiting to be announced by the
// popup. Kept as the text it has always been: each row number followed by a comma.
class PopupQueue {
public:
    void append(int row) { m_text += QString::number(row) + QLatin1Char(','); }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }
    // Removes the front row number with its comma and returns it; -1 when the front holds no
    // row number (what stood there is dropped all the same, so a bad entry cannot stick).
    int takeFront() {
        const qsizetype comma = m_text.indexOf(QLatin1Char(','));
        bool isNumber = false;
        const int row = m_text.left(comma).toInt(&isNumber);
        m_text = comma < 0 ? QString() : m_text.mid(comma + 1);
        return isNumber && row >= 0 ? row : -1;
    }
    const QString &toString() const { return m_text; }

private:
    QString m_text;
};
