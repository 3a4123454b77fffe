#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// tools/service/server.py as a child process on a free port of 127.0.0.1, for the QtTest suites
// and the benchmarks as well as LocalService. Ended with the object.
class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    // Starts the service with arguments after its port options and waits until it listens;
    // an empty text when it does, else what went wrong.
    QString start(const QStringList &arguments);
    // "127.0.0.1:port"
    QString address() const;
    // The service's process, to read what it costs.
    qint64 processId() const { return m_server.processId(); }

private:
    QProcess m_server;
    int m_port = 0;
};
