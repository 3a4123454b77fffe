#pragma once

#include <QDialog>

class Desktop;
class Downloader;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsDialog;

// Asks for the service account when an operation needs one and the settings hold none that
// logs in. OK gives the login and password to the settings dialog, which makes them the account
// of the following log-ins; they are stored when the settings dialog next closes.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(SettingsDialog &setup, Downloader &road, Desktop &desktop,
                QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onOkBtnClicked();

    // Named after the object names, which the language files use.
    QLabel *const m_lLoginInfo;
    QLabel *const m_lLoginLogin;
    QLineEdit *const m_elogin;
    QLabel *const m_lLoginPass;
    QLineEdit *const m_ePass;
    QPushButton *const m_btnUrl;
    QPushButton *const m_okBtn;
    QPushButton *const m_cancelBtn;

    SettingsDialog &m_setup;
    Downloader &m_road;
    Desktop &m_desktop;
};
