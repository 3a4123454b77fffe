#include "ui/InterfaceLanguage.h"

#include "platform/LegacyText.h"
#include "settings/MessageTable.h"
#include "settings/Settings.h"
#include "ui/UiLog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

namespace {

const QString MoviePatterns = QStringLiteral(
    "*.avi;*.mkv;*.mp4;*.mpg;*.rm*;*.asf;*.mpa;*.mpeg;*.mpe;*.mov;*.m2p;*.m2v;*.wmv;*.dat;*.divx;"
    "*.ogm;*.vob;*.qt;*.asx;*.flv;*.m2ts;*.3gp;*.flh;*.tp;*.ts;*.k3g;*.m4b;*.cdk;*.amv;*.avs;*.3g2;"
    "*.mts;*.m4v");
const QString SubtitlePatterns = QStringLiteral("*.txt;*.sub;*.srt;*.ssa;*.smi;*.ass");

// A caption and its hint from prefix + suffix and prefix + suffix + "_Hint".
struct Texts {
    QString caption;
    QString hint;
};

Texts textsOf(const LanguageFile &file, const QString &prefix, const char *suffix,
              const QString &name) {
    const QString section = prefix + QLatin1String(suffix);
    return {file.value(section, name), file.value(section + QStringLiteral("_Hint"), name)};
}

// A screen reader reads a name on one line.
QString oneLine(const QString &text) {
    return withPlainLineBreaks(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// The caption and the hint, which are also what a screen reader says of the control. A label's
// name is its text, which for the detail panel's values is the value shown, not the caption.
// The windows are laid out for English: a caption longer than that widens its control to the
// right rather than being cut off. Wrapped labels and the main window's glyph captions (which
// are set smaller) keep their size.
void widenToFit(QWidget *control) {
    if (const auto *label = qobject_cast<QLabel *>(control); label && label->wordWrap())
        return;
    if (!qobject_cast<QLabel *>(control) && !qobject_cast<QCheckBox *>(control))
        return;
    const int needed = control->sizeHint().width();
    if (needed > control->width())
        control->resize(needed, control->height());
}

template <typename SetCaption>
void apply(QWidget *control, const Texts &texts, SetCaption setCaption) {
    if (!texts.caption.isEmpty()) {
        setCaption(withPlainLineBreaks(texts.caption));
        widenToFit(control);
        if (!qobject_cast<QLabel *>(control))
            control->setAccessibleName(oneLine(texts.caption));
    }
    if (!texts.hint.isEmpty()) {
        control->setToolTip(withPlainLineBreaks(texts.hint));
        control->setAccessibleDescription(oneLine(texts.hint));
    }
}

void translate(QObject *component, const QString &prefix, const LanguageFile &file) {
    const QString name = component->objectName();
    if (name.isEmpty())
        return;
    if (auto *checkBox = qobject_cast<QCheckBox *>(component)) {
        apply(checkBox, textsOf(file, prefix, "_CheckBox", name),
              [&](const QString &text) { checkBox->setText(text); });
    } else if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        // A glyph with room for a few words only shows its short caption ("_Caption"); the full
        // caption is still its name for screen readers.
        const QString shortCaption = file.value(prefix + QStringLiteral("_Caption"), name);
        apply(button, textsOf(file, prefix, "_Button", name), [&](const QString &text) {
            button->setText(shortCaption.isEmpty() ? text : withPlainLineBreaks(shortCaption));
        });
    } else if (auto *label = qobject_cast<QLabel *>(component)) {
        const Texts texts = textsOf(file, prefix, "_Label", name);
        apply(label, texts, [&](const QString &text) { label->setText(text); });
        // The field a label names is read out with the label's hint.
        if (label->buddy() && !texts.hint.isEmpty())
            label->buddy()->setAccessibleDescription(oneLine(texts.hint));
    } else if (auto *group = qobject_cast<QGroupBox *>(component)) {
        const Texts texts = textsOf(file, prefix, "_GroupBox", name);
        apply(group, texts, [&](const QString &text) { group->setTitle(text); });
        // A list alone in its group is named and described by the group.
        for (QWidget *list : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<QComboBox *>(list) && !qobject_cast<QAbstractItemView *>(list))
                continue;
            if (!texts.caption.isEmpty())
                list->setAccessibleName(oneLine(texts.caption));
            if (!texts.hint.isEmpty())
                list->setAccessibleDescription(oneLine(texts.hint));
        }
    } else if (auto *dialog = qobject_cast<QFileDialog *>(component)) {
        const QString title = file.value(prefix + QStringLiteral("_Open_Dialog"), name);
        if (!title.isEmpty())
            dialog->setWindowTitle(withPlainLineBreaks(title));
    } else if (auto *item = qobject_cast<QAction *>(component)) {
        const QString caption = file.value(prefix + QStringLiteral("_Menu"), name);
        if (!caption.isEmpty())
            item->setText(withPlainLineBreaks(caption));
    }
}

} // namespace

InterfaceLanguage::InterfaceLanguage(QString languageFolder, MessageTable &table,
                                     SettingsStore &store)
    : m_folder(std::move(languageFolder))
    , m_messages(table)
    , m_settings(store)
    , m_movieDialogFilter(QStringLiteral("Movies|") + MoviePatterns +
                          QStringLiteral("|All files|*.*"))
    , m_subtitleDialogFilter(QStringLiteral("Subtitle|") + SubtitlePatterns +
                             QStringLiteral("|All files|*.*")) {}

InterfaceLanguage::~InterfaceLanguage() {
    if (m_qtTexts)
        QCoreApplication::removeTranslator(m_qtTexts.get());
}

void InterfaceLanguage::addWindow(const QString &prefix, QWidget *window) {
    m_windows.append({prefix, window});
}

void InterfaceLanguage::applyLanguage(const QString &requested) {
    QString name = requested;
    if (name == QLatin1String(Start)) {
        if (m_currentName.isEmpty())
            m_currentName = QStringLiteral("English");
        fillLanguageList();
        name = m_currentName;
    }
    const LanguageFile file(m_folder, name);
    applyMessages(m_messages, file);
    relabelFilters(file);
    translateQt(file);
    m_currentName = name;
    m_settings.storeLanguage(name);
    for (const auto &[prefix, window] : m_windows)
        if (window)
            translateWindow(window, prefix, file);
    setTitles();
    if (m_appliedAction)
        m_appliedAction();
}

void InterfaceLanguage::fillLanguageList() {
    if (!m_languageList)
        return;
    int selected = m_languageList->currentIndex();
    for (const QString &name : LanguageFile::names(m_folder)) {
        m_languageList->addItem(name);
        // Exact comparison: "english" is another name than "English".
        if (name == m_currentName)
            selected = m_languageList->count() - 1;
    }
    // A list selects its first entry by itself; without a match it must show none.
    m_languageList->setCurrentIndex(selected);
}

void InterfaceLanguage::relabelFilters(const LanguageFile &file) {
    const auto label = [&](const char *key, const char *fallback) {
        const QString text = file.value(QStringLiteral("OpenFile"), QLatin1String(key));
        return text.isEmpty() ? QLatin1String(fallback) : text;
    };
    // The replacements work on the filters as they read now, so a label that an earlier
    // language replaced stays.
    m_movieDialogFilter.replace(QLatin1String("Movies"), label("Video", "Movies"));
    m_movieDialogFilter.replace(QLatin1String("All files"), label("all", "All files"));
    m_subtitleDialogFilter.replace(QLatin1String("Subtitle"), label("Subtitle", "Subtitle"));
    m_subtitleDialogFilter.replace(QLatin1String("All files"), label("all", "All files"));
}

void InterfaceLanguage::translateQt(const LanguageFile &file) {
    if (m_qtTexts) {
        QCoreApplication::removeTranslator(m_qtTexts.get());
        m_qtTexts.reset();
    }
    // The code names a file of Qt's translations, so it is a bare language code or nothing.
    static const QRegularExpression languageCode(QStringLiteral("^[a-z]{2,3}$"));
    const QString code = file.value(QStringLiteral("Language"), QStringLiteral("Code"));
    if (code.isEmpty() || !languageCode.match(code).hasMatch())
        return;
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCWarning(lcUi) << "No Qt translation for" << code << "in"
                        << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        return;
    }
    QCoreApplication::installTranslator(texts.get());
    m_qtTexts = std::move(texts);
}

void InterfaceLanguage::setTitles() {
    if (m_closeAction)
        m_closeAction->setText(withPlainLineBreaks(m_messages.message(MessageKey::Close)));
    if (m_popupWindow)
        m_popupWindow->setWindowTitle(
            QStringLiteral("Tessmark: ") +
            withPlainLineBreaks(m_messages.message(MessageKey::PopupTitle)));
    if (m_settingsWindow)
        m_settingsWindow->setWindowTitle(
            withPlainLineBreaks(m_messages.message(MessageKey::SettingsTitle)));
    if (m_loginWindow)
        m_loginWindow->setWindowTitle(
            withPlainLineBreaks(m_messages.message(MessageKey::LoginTitle)));
}

void InterfaceLanguage::translateWindow(QWidget *window, const QString &prefix,
                                        const LanguageFile &file) {
    for (QObject *component : window->findChildren<QObject *>())
        translate(component, prefix, file);
}
