#include <QApplication>
#include <QBasicTimer>
#include <QDialog>
#include <QPointer>
#include <QTimerEvent>
#include <gtest/gtest.h>

namespace {

// A test drives each modal dialog it opens and closes it at once. One that stays open a minute
// waits for an answer that never comes: it is closed, failing the test, so that the exec() which
// showed it returns instead of hanging the run.
class StuckDialogWatch final : public QObject {
public:
    StuckDialogWatch() { m_timer.start(1000, this); }

protected:
    void timerEvent(QTimerEvent *event) override {
        if (event->timerId() != m_timer.timerId())
            return QObject::timerEvent(event);
        QWidget *const modal = QApplication::activeModalWidget();
        m_seconds = modal && modal == m_seen ? m_seconds + 1 : 0;
        m_seen = modal;
        if (m_seconds < StuckSeconds)
            return;
        ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " \""
                      << modal->objectName().toStdString() << "\" was left open";
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        m_seconds = 0;
    }

private:
    static constexpr int StuckSeconds = 60;
    QBasicTimer m_timer;
    QPointer<QWidget> m_seen;
    int m_seconds = 0;
};

} // namespace

// For GoogleTest executables that make windows: the widget application object. Linked as a
// source of the executable, it takes the place of TestMain's main, which the linker then leaves
// in the support library.
// The windows are made offscreen, also when the test list is read at build time.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const StuckDialogWatch watch;
    return RUN_ALL_TESTS();
}
