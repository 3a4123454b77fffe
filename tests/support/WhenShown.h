#pragma once

#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <functional>

// Acts on a modal dialog once it is on screen, from inside the event loop that exec() runs, and
// then rejects the dialog if the action left it open: the exec() that showed it always returns,
// whatever the action managed to do.
class WhenShown final : public QObject {
public:
    WhenShown(QDialog &dialog, std::function<void()> action)
        : m_dialog(dialog)
        , m_action(std::move(action)) {
        dialog.installEventFilter(this);
    }
    ~WhenShown() override { m_dialog.removeEventFilter(this); }

    // How often the dialog was shown.
    int times() const { return m_times; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            ++m_times;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_action();
                    if (m_dialog.isVisible())
                        m_dialog.reject();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog &m_dialog;
    std::function<void()> m_action;
    int m_times = 0;
};
