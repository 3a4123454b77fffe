/*
 * Builds the dialog that asks for the service account. Each control is created with the object
 * name the language files key on, and the controls are stacked as an info text, a grid of two
 * labelled fields, and a row of buttons. OK hands both fields to the settings dialog and accepts,
 * Cancel rejects, and the www button opens the site address from the update answer.
 */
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

// The language code skips any object without a name, so every control that a language file should
// relabel goes through here.
template <typename Control> Control *named(Control *control, const char *name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

LoginDialog::LoginDialog(SettingsDialog &settingsDialog, Downloader &downloader, Desktop &effects,
                         QWidget *parent)
    : QDialog(parent)
    , m_lLoginInfo(named(new QLabel(QStringLiteral("This feature requires a Vintrella account. "
                                                   "Enter your login and password below:"),
                                    this),
                         "lLoginInfo"))
    , m_lLoginLogin(named(new QLabel(QStringLiteral("Login or email:"), this), "lLoginLogin"))
    , m_elogin(named(new QLineEdit(this), "elogin"))
    , m_lLoginPass(named(new QLabel(QStringLiteral("Password:"), this), "lLoginPass"))
    , m_ePass(named(new QLineEdit(this), "ePass"))
    , m_btnUrl(named(new QPushButton(QStringLiteral("www"), this), "btnUrl"))
    , m_okBtn(named(new QPushButton(QStringLiteral("OK"), this), "OKBtn"))
    , m_cancelBtn(named(new QPushButton(QStringLiteral("Przerwij"), this), "CancelBtn"))
    , m_setup(settingsDialog)
    , m_road(downloader)
    , m_desktop(effects) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Enter login and password to Vintrella"));

    // A wrapped label is never widened by a translation, so with the fixed width a longer text
    // makes the dialog taller instead.
    m_lLoginInfo->setWordWrap(true);
    m_lLoginInfo->setFixedWidth(TextWidth);
    // A label's hint from the language file is also set as its buddy field's accessible
    // description.
    m_lLoginLogin->setBuddy(m_elogin);
    m_lLoginPass->setBuddy(m_ePass);
    m_ePass->setEchoMode(QLineEdit::Password);
    m_okBtn->setDefault(true);
    // Enter then presses OK even after the www button had focus.
    m_btnUrl->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(m_lLoginLogin, 0, 0);
    fields->addWidget(m_elogin, 0, 1);
    fields->addWidget(m_lLoginPass, 1, 0);
    fields->addWidget(m_ePass, 1, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnUrl);
    buttons->addStretch(1);
    buttons->addWidget(m_okBtn);
    buttons->addWidget(m_cancelBtn);

    auto *window = new QVBoxLayout(this);
    window->addWidget(m_lLoginInfo);
    window->addLayout(fields);
    window->addSpacing(4);
    window->addLayout(buttons);
    // Fixed size, recomputed when a language changes the texts.
    window->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_okBtn, &QPushButton::clicked, this, [this] { onOkBtnClicked(); });
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnUrl, &QPushButton::clicked, this,
            [this] { m_desktop.openUrl(m_road.probe.answer().siteAddress); });
}

void LoginDialog::onOkBtnClicked() {
    // The password is passed as typed; this dialog does no log-in check of its own.
    m_setup.setAccount({m_elogin->text(), m_ePass->text()});
    accept();
}

void LoginDialog::showEvent(QShowEvent *event) {
    // The base class runs first, and the call below follows on every show, not just the first.
    QDialog::showEvent(event);
    centreOnScreen(this);
}
