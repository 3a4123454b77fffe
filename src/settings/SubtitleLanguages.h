#pragma once

#include <QString>
#include <QStringList>

// The fixed list of subtitle languages offered in the settings dialog. Every entry reads
// "xx=yyyNNName": the two-letter code (what "LangSubtitle" stores and what the system language is
// matched against), "=", the three-letter code (what the service receives as "sublanguageid"),
// the entry's own position as two digits (read by nothing), and the display name. The dialog's
// list shows the display names in table order, so a list position is a table position.
namespace SubtitleLanguages {

int count();

// The whole entry at position (0 to count() - 1); empty for any other position, such as the -1
// of a list without a selection. The readers below do the same.
QString entry(int position);
// Characters 1-2, e.g. "pl".
QString twoLetterCode(int position);
// Characters 4-6, e.g. "pol".
QString threeLetterCode(int position);
// From character 9 on, at most 255 characters, e.g. "Polski". Never translated.
QString displayName(int position);
QStringList displayNames();

// The position whose two-letter code equals code without regard to case; -1 when none does.
int positionOfTwoLetterCode(const QString &code);

// The position to select when the list has been filled: the stored code as it is when it is not
// empty, else the first two characters of the system language; -1 (no selection) when that
// matches no entry. A stored code that matches nothing does not fall back to the system language.
int preselect(const QString &storedCode, const QString &systemLanguage);

// The system language as two upper-case letters taken from the locale's language code
// ("pl_PL" gives "PL"). The C and POSIX locales give "C", which matches no entry.
QString systemLanguage();

} // namespace SubtitleLanguages
