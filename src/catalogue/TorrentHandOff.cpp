/*
 * Splits the hand-off text into items in one pass that remembers an open quotation mark, so
 * separators between matching marks stay inside the item.
 */
#include "catalogue/TorrentHandOff.h"

namespace TorrentHandOff {

QStringList splitItems(const QString &text) {
    QStringList items;
    QString item;
    QChar openQuote;
    const auto endItem = [&] {
        if (!item.isEmpty())
            items.append(item);
        item.clear();
    };
    for (const QChar c : text) {
        // Inside quotes every character, separators included, is kept until the same mark closes
        // them; a ' does not close a ". An unclosed mark keeps the rest of the text in one item.
        if (!openQuote.isNull()) {
            if (c == openQuote)
                openQuote = QChar();
            item += c;
        } else if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endItem();
        } else {
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                openQuote = c;
            item += c;
        }
    }
    endItem();
    return items;
}

} // namespace TorrentHandOff
