#pragma once

#include "settings/LanguageFile.h"

#include <QAction>
#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QTranslator;

class MessageTable;
class SettingsStore;

// The language of the program's windows and messages. Applying a language resets the messages to
// their built-in English, takes the language file's messages, relabels the file dialogs'
// filters, gives every named control of the five windows its caption and hint from the file,
// has Qt's own texts (Yes/No, the file dialogs) follow the file's "Language/Code" through Qt's
// translations, and stores the choice as "Lang".
class InterfaceLanguage {
public:
    // The name that asks for the first application at start: the stored (or default) language,
    // and the list of languages filled.
    static constexpr const char *Start = "Start";

    InterfaceLanguage(QString languageFolder, MessageTable &messages, SettingsStore &settings);
    ~InterfaceLanguage();

    // The windows, in the order they are translated, each with its section prefix ("Panel",
    // "Setup", "Notifi", "IMDB", "Login").
    void addWindow(const QString &prefix, QWidget *window);
    // The list of languages that the settings dialog offers.
    void setLanguageList(QComboBox *list) { m_languageList = list; }
    // Texts taken from the messages after every application.
    void setCloseAction(QAction *action) { m_closeAction = action; }
    void setPopupWindow(QWidget *popup) { m_popupWindow = popup; }
    void setSettingsWindow(QWidget *dialog) { m_settingsWindow = dialog; }
    void setLoginWindow(QWidget *login) { m_loginWindow = login; }
    // Runs after every application, when the windows carry the file's texts: a window puts
    // back what the file's captions replaced (the details of the selected movie, say).
    void setAppliedAction(std::function<void()> action) { m_appliedAction = std::move(action); }

    void applyLanguage(const QString &name);

    // The current language name; set before the first application from the stored "Lang".
    const QString &current() const { return m_currentName; }
    void setCurrent(const QString &name) { m_currentName = name; }

    // The filters of the main window's two file dialogs, relabelled by every application.
    const QString &movieFilter() const { return m_movieDialogFilter; }
    const QString &subtitleFilter() const { return m_subtitleDialogFilter; }

    // Gives the named controls of window their captions and hints from file's sections for
    // prefix: buttons "_Button", labels "_Label", check boxes "_CheckBox", group boxes
    // "_GroupBox" (each with its "_Hint" section), menu items "_Menu" and file dialogs'
    // titles "_Open_Dialog". An absent or empty value leaves the text as it is.
    static void translateWindow(QWidget *window, const QString &prefix, const LanguageFile &file);

private:
    void fillLanguageList();
    void relabelFilters(const LanguageFile &file);
    void setTitles();
    void translateQt(const LanguageFile &file);

    QString m_folder;
    MessageTable &m_messages;
    SettingsStore &m_settings;
    QString m_currentName;
    QList<std::pair<QString, QPointer<QWidget>>> m_windows;
    QPointer<QComboBox> m_languageList;
    QPointer<QAction> m_closeAction;
    QPointer<QWidget> m_popupWindow;
    QPointer<QWidget> m_settingsWindow;
    QPointer<QWidget> m_loginWindow;
    std::function<void()> m_appliedAction;
    QString m_movieDialogFilter;
    QString m_subtitleDialogFilter;
    // Qt's translation for the current language, installed while it is.
    std::unique_ptr<QTranslator> m_qtTexts;
};
