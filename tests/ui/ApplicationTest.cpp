// The application object's catch of unexpected errors: a handler that throws is reported through
// the desktop, and events go on being delivered.

#include "app/Application.h"
#include "support/RecordingDesktop.h"

#include <QEvent>
#include <QTest>
#include <stdexcept>

namespace {

// Throws from every user event it receives, after counting it.
class FailingReceiver final : public QObject {
public:
    bool event(QEvent *event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++received;
        // Thrown after counting, so the count shows the handler ran even though it never returns.
        throw std::runtime_error("the quartz index went sideways");
    }
    int received = 0;
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void errorsAreShownThroughTheDesktop();
    void errorsBeforeADesktopAreOnlyLogged();
};

void ApplicationTest::errorsAreShownThroughTheDesktop() {
    // main creates an Application, so the instance can be cast to it.
    auto *application = static_cast<Application *>(QCoreApplication::instance());
    RecordingDesktop desktop;
    application->setDesktop(&desktop);
    FailingReceiver receiver;
    for (int time = 1; time <= 2; ++time) {
        QEvent event(QEvent::User);
        // The event counts as not handled, and the second round shows that delivery goes on after
        // a throw.
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
        QCOMPARE(receiver.received, time);
    }
    // Detached while desktop still exists, before it is destroyed at the end of the test.
    application->setDesktop(nullptr);

    const auto calls = desktop.calls();
    QCOMPARE(calls.size(), 2);
    for (const auto &call : calls) {
        QCOMPARE(call.kind, QStringLiteral("message"));
        QCOMPARE(call.texts, QStringList{QStringLiteral("the quartz index went sideways")});
    }
}

void ApplicationTest::errorsBeforeADesktopAreOnlyLogged() {
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    // With no desktop set, the error is expected only as this warning; the test fails if the
    // warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, "Unexpected error: \"the quartz index went sideways\"");
    QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
    QCOMPARE(receiver.received, 1);
}

int main(int argc, char **argv) {
    // Application takes the place of QTest's own application object, since the tests rely on its
    // handling of errors.
    Application application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
