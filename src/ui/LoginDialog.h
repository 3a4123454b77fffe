#pragma once

#include <QDialog>

class Desktop;
class Downloader;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsDialog;

// Asks for the service account when an operation needs one and the settings hold none that
// logs in. OK puts the login and password into the settings dialog's fields, which makes them
// the account of the following log-ins; they are stored when the settings dialog next closes.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(SettingsDialog &setup, Downloader &road, Desktop &desktop,
                QWidget *parent = nullptr);

    // Named as the language files name them.
    QLabel *const lLoginInfo;
    QLabel *const lLoginLogin;
    QLineEdit *const elogin;
    QLabel *const lLoginPass;
    QLineEdit *const ePass;
    QPushButton *const btnUrl;
    QPushButton *const OKBtn;
    QPushButton *const CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onOkBtnClicked();

    SettingsDialog &setup;
    Downloader &road;
    Desktop &desktop;
};
