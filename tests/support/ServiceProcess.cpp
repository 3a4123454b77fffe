#include "support/ServiceProcess.h"

#include <csignal>
#include <sys/prctl.h>

ServiceProcess::~ServiceProcess() {
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

QString ServiceProcess::start(const QStringList &arguments) {
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The service shares the test's error output: should the test die without its destructor,
    // the service must go too, or it would hold that output open and the test runner with it.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server.start(QStringLiteral("python3"),
                   QStringList{QStringLiteral(TESSMARK_SOURCE_DIR "/tools/service/server.py"),
                               QStringLiteral("--port"), QStringLiteral("0")} +
                       arguments);
    if (!m_server.waitForStarted(10000))
        return QStringLiteral("python3 did not start");
    while (!m_server.canReadLine())
        if (!m_server.waitForReadyRead(20000))
            return QStringLiteral("the local service did not start");
    // "listening on http://127.0.0.1:PORT"
    const QString firstLine = QString::fromUtf8(m_server.readLine()).trimmed();
    m_port = firstLine.section(QLatin1Char(':'), -1).toInt();
    return m_port > 0 ? QString() : firstLine;
}

QString ServiceProcess::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}
