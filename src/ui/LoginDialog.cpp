#include "ui/LoginDialog.h"

#include "platform/Desktop.h"
#include "retrieval/Downloader.h"
#include "ui/SettingsDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The width of the text area; the height follows the texts of the language applied.
constexpr int TextWidth = 300;

template <typename Control> Control *named(Control *control, const char *name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

LoginDialog::LoginDialog(SettingsDialog &settingsDialog, Downloader &downloader, Desktop &effects,
                         QWidget *parent)
    : QDialog(parent)
    , lLoginInfo(named(new QLabel(QStringLiteral("This feature requires a Vintrella account. "
                                                 "Enter your login and password below:"),
                                  this),
                       "lLoginInfo"))
    , lLoginLogin(named(new QLabel(QStringLiteral("Login or email:"), this), "lLoginLogin"))
    , elogin(named(new QLineEdit(this), "elogin"))
    , lLoginPass(named(new QLabel(QStringLiteral("Password:"), this), "lLoginPass"))
    , ePass(named(new QLineEdit(this), "ePass"))
    , btnUrl(named(new QPushButton(QStringLiteral("www"), this), "btnUrl"))
    , OKBtn(named(new QPushButton(QStringLiteral("OK"), this), "OKBtn"))
    , CancelBtn(named(new QPushButton(QStringLiteral("Przerwij"), this), "CancelBtn"))
    , setup(settingsDialog)
    , road(downloader)
    , desktop(effects) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Enter login and password to Vintrella"));

    lLoginInfo->setWordWrap(true);
    lLoginInfo->setFixedWidth(TextWidth);
    lLoginLogin->setBuddy(elogin);
    lLoginPass->setBuddy(ePass);
    ePass->setEchoMode(QLineEdit::Password);
    OKBtn->setDefault(true);
    btnUrl->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(lLoginLogin, 0, 0);
    fields->addWidget(elogin, 0, 1);
    fields->addWidget(lLoginPass, 1, 0);
    fields->addWidget(ePass, 1, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnUrl);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto *window = new QVBoxLayout(this);
    window->addWidget(lLoginInfo);
    window->addLayout(fields);
    window->addSpacing(4);
    window->addLayout(buttons);
    // Fixed size, recomputed when a language changes the texts.
    window->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, [this] { onOkBtnClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUrl, &QPushButton::clicked, this,
            [this] { desktop.openUrl(road.probe.answer().siteAddress); });
}

void LoginDialog::onOkBtnClicked() {
    // Through the settings dialog's fields, which keep the session's account with them.
    setup.eLogin->setText(elogin->text());
    setup.ePass->setText(ePass->text());
    accept();
}

void LoginDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}
