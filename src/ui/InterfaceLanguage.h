#pragma once

#include "settings/LanguageFile.h"

#include <QAction>
#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class MessageTable;
class SettingsStore;

// The language of the program's windows and messages. Applying a language resets the messages to
// their built-in English, takes the language file's messages, relabels the file dialogs'
// filters, gives every named control of the five windows its caption and hint from the file,
// and stores the choice as "Lang".
class InterfaceLanguage {
public:
    // The name that asks for the first application at start: the stored (or default) language,
    // and the list of languages filled.
    static constexpr const char *Start = "Start";

    InterfaceLanguage(QString languageFolder, MessageTable &messages, SettingsStore &settings);

    // The windows, in the order they are translated, each with its section prefix ("Panel",
    // "Setup", "Notifi", "IMDB", "Login").
    void addWindow(const QString &prefix, QWidget *window);
    // The list of languages that the settings dialog offers.
    void setLanguageList(QComboBox *list) { languageList = list; }
    // Texts taken from the messages after every application.
    void setCloseAction(QAction *MClose) { closeAction = MClose; }
    void setPopupWindow(QWidget *popup) { popupWindow = popup; }
    void setSettingsWindow(QWidget *dialog) { settingsWindow = dialog; }
    void setLoginWindow(QWidget *login) { loginWindow = login; }
    // Runs after every application, when the windows carry the file's texts: a window puts
    // back what the file's captions replaced (the details of the selected movie, say).
    void setAppliedAction(std::function<void()> action) { appliedAction = std::move(action); }

    void applyLanguage(const QString &name);

    // The current language name; set before the first application from the stored "Lang".
    const QString &current() const { return currentName; }
    void setCurrent(const QString &name) { currentName = name; }

    // The filters of the main window's two file dialogs, relabelled by every application.
    const QString &movieFilter() const { return movieDialogFilter; }
    const QString &subtitleFilter() const { return subtitleDialogFilter; }

    // Gives the named controls of window their captions and hints from file's sections for
    // prefix: buttons "_Button", labels "_Label", check boxes "_CheckBox", group boxes
    // "_GroupBox" (each with its "_Hint" section), menu items "_Menu" and file dialogs'
    // titles "_Open_Dialog". An absent or empty value leaves the text as it is.
    static void translateWindow(QWidget *window, const QString &prefix, const LanguageFile &file);

private:
    void fillLanguageList();
    void relabelFilters(const LanguageFile &file);
    void setTitles();

    QString folder;
    MessageTable &messages;
    SettingsStore &settings;
    QString currentName;
    QList<std::pair<QString, QPointer<QWidget>>> windows;
    QPointer<QComboBox> languageList;
    QPointer<QAction> closeAction;
    QPointer<QWidget> popupWindow;
    QPointer<QWidget> settingsWindow;
    QPointer<QWidget> loginWindow;
    std::function<void()> appliedAction;
    QString movieDialogFilter;
    QString subtitleDialogFilter;
};
