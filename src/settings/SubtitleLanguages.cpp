/*
 * Reads a constant table of 35 subtitle languages by position, cutting each entry at fixed
 * offsets: the codes come from its first characters and the name from character 9 on. Every reader
 * goes through entry(), so a position out of range gives empty text throughout. Lookups by code
 * scan the whole table and compare in upper case. preselect combines a stored code with the
 * language that systemLanguage() takes from the locale.
 */
#include "settings/SubtitleLanguages.h"

#include <QLocale>
#include <array>

namespace {

// count() reports the array's size, so the 35 has to match the number of entries written.
constexpr std::array<QLatin1String, 35> Table = {
    QLatin1String("sq=alb00Albanian"),      QLatin1String("ar=ara01Arabic"),
    QLatin1String("bg=bul02Bulgarian"),     QLatin1String("zh=chi03Chinese"),
    QLatin1String("hr=hrv04Croatian"),      QLatin1String("cs=cze05Czech"),
    QLatin1String("da=dan06Danish"),        QLatin1String("de=ger07Deutsch"),
    QLatin1String("nl=dut08Dutch"),         QLatin1String("en=eng09English"),
    QLatin1String("et=est10Estonian"),      QLatin1String("fa=per11Farsi"),
    QLatin1String("fi=fin12Finnish"),       QLatin1String("fr=fre13French"),
    QLatin1String("gl=glg14Galician"),      QLatin1String("el=gre15Greek"),
    QLatin1String("he=heb16Hebrew"),        QLatin1String("hu=hun17Hungarian"),
    QLatin1String("id=ind18Indonesian"),    QLatin1String("it=ita19Italian"),
    QLatin1String("ja=jpn20Japanese"),      QLatin1String("ko=kor21Korean"),
    QLatin1String("mk=mac22Macedonian"),    QLatin1String("no=nor23Norwegian"),
    QLatin1String("pl=pol24Polski"),        QLatin1String("pt=por25Portuguese"),
    QLatin1String("pb=pob26Portuguese-BR"), QLatin1String("ro=rum27Romanian"),
    QLatin1String("ru=rus28Russian"),       QLatin1String("sr=srp29Serbian"),
    QLatin1String("sk=slo30Slovak"),        QLatin1String("es=spa31Spanish"),
    QLatin1String("sv=swe32Swedish"),       QLatin1String("tr=tur33Turkish"),
    QLatin1String("vi=vie34Vietnamese"),
};

// Zero-based offset of the display name: "pl=pol24Polski".mid(8) is "Polski".
constexpr qsizetype NameStart = 8;
constexpr qsizetype NameLimit = 255;

} // namespace

namespace SubtitleLanguages {

int count() {
    return static_cast<int>(Table.size());
}

QString entry(int position) {
    if (position < 0 || position >= count())
        return {};
    return QString(Table[static_cast<std::size_t>(position)]);
}

QString twoLetterCode(int position) {
    return entry(position).mid(0, 2);
}

QString threeLetterCode(int position) {
    return entry(position).mid(3, 3);
}

QString displayName(int position) {
    return entry(position).mid(NameStart, NameLimit);
}

QStringList displayNames() {
    QStringList names;
    for (int position = 0; position < count(); ++position)
        names.append(displayName(position));
    return names;
}

int positionOfTwoLetterCode(const QString &code) {
    const QString wanted = code.toUpper();
    int found = -1;
    // Every entry is compared. No two codes repeat, so at most one matches; "pb" finds
    // Portuguese-BR at 26.
    for (int position = 0; position < count(); ++position) {
        if (twoLetterCode(position).toUpper() == wanted)
            found = position;
    }
    return found;
}

int preselect(const QString &storedCode, const QString &systemLanguage) {
    // Only an empty stored code falls back. Stored "" with system "PL" gives 24, while stored "xx"
    // gives -1 without trying the system language.
    return positionOfTwoLetterCode(storedCode.isEmpty() ? systemLanguage.left(2) : storedCode);
}

QString systemLanguage() {
    // The locale name starts with the language code: "pl_PL", "pt_BR" (which gives Portuguese,
    // not Portuguese-BR), "C".
    const QString language = QLocale::system().name().left(2).toUpper();
    // Norwegian locales name the written standard (nb, nn); the table has the language as "no".
    if (language == QLatin1String("NB") || language == QLatin1String("NN"))
        return QStringLiteral("NO");
    return language;
}

} // namespace SubtitleLanguages
