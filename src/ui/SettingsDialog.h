#pragma once

#include <QDialog>
#include <QString>

struct Account;
struct ExtraOptions;
class Desktop;
class Downloader;
class InterfaceLanguage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class SettingsStore;

// The settings dialog: interface language, subtitle language, the service account and the
// start at log-in, and below them, shown on request, the extra options (watched folders,
// subtitles named for the player, UTF-8, the notice of a search run). It lives for the whole run
// and is shown and hidden by the main window's settings button; hiding it that way keeps what was
// typed in this run without storing it. Closing it (OK, the close box, Escape) stores the settings
// and hides it.
//
// The dialog's fields are the program's working copy of the account and of the subtitle
// language: road.session.account() always equals the texts of eLogin and ePass, and the road's
// subtitle language always follows the selection of cSubLanguage. The extra options go to the
// road when they are loaded and when the dialog stores them.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // programPath is the program file that the autostart entry runs.
    SettingsDialog(Downloader &road, InterfaceLanguage &language, SettingsStore &store,
                   Desktop &desktop, QString programPath, QWidget *parent = nullptr);

    // The settings half of the start calls these in order, with the application of the
    // interface language ("Start") between the first and the second.
    //
    // Reads the stored settings into the fields, the folder dialog's starting folder and the
    // interface language name; keeps the stored subtitle language code for the preselection.
    void loadSettings();
    // Writes or removes the autostart entry as the check box stands now.
    void synchroniseAutoStart();
    // Fills the subtitle language list (once), selects the stored language or else the system
    // language, and gives the selection to the road.
    void fillSubtitleLanguages();

    // Stores the fields, the folder dialog's current folder and the selected subtitle language.
    // Every close does it; with no subtitle language selected the store keeps the code it had.
    void saveSettings();

    // The account in the fields, which is the session's account.
    Account account() const;
    // Puts account into the fields, and so makes it the session's; stored at the next close.
    void setAccount(const Account &account);

public slots:
    // Escape closes the dialog like the close box, so it stores the settings too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void accountEdited();
    void buildExtras();
    void showExtrasSection(bool shown);
    void showExtras(const ExtraOptions &extras);
    ExtraOptions extras() const;
    void addWatchFolder();
    void removeWatchFolders();

    // Named after the object names, which the language files use.
    QGroupBox *const m_gbLanguage;
    QComboBox *const m_cLanguage;
    QGroupBox *const m_gbSubLanguage;
    QComboBox *const m_cSubLanguage;
    QGroupBox *const m_gbLogin;
    QLabel *const m_lLoginInfo;
    QLabel *const m_lLoginLogin;
    QLabel *const m_lLoginPass;
    QLineEdit *const m_eLogin;
    QLineEdit *const m_ePass;
    QToolButton *const m_btnUrl;
    QCheckBox *const m_cAutoStart;
    QPushButton *const m_btnOK;
    QToolButton *const m_btnExtras;
    // The extra options' section under the classic ones.
    QWidget *const m_extrasSection;
    QGroupBox *const m_gbWatchFolders;
    QListWidget *const m_lbWatchFolders;
    QPushButton *const m_btnAddFolder;
    QPushButton *const m_btnRemoveFolder;
    QCheckBox *const m_cNameForPlayer;
    QCheckBox *const m_cNameWithLanguage;
    QCheckBox *const m_cConvertToUtf8;
    QGroupBox *const m_gbRunNotice;
    QRadioButton *const m_rbPopupPerMovie;
    QRadioButton *const m_rbSummaryPopup;
    QRadioButton *const m_rbDesktopNotification;

    Downloader &m_road;
    InterfaceLanguage &m_language;
    SettingsStore &m_store;
    Desktop &m_desktop;
    const QString m_programPath;
    // "LangSubtitle" as loaded; empty when nothing was read.
    QString m_storedSubtitleCode;
};

// Places a dialog in the middle of the available area of the screen it is on.
void centreOnScreen(QWidget *window);
