/*
 * Runs the Python test service from the source tree as a child process for the tests. The
 * constructor prepares a library folder in a temporary folder, writeLibraryFile fills it, and
 * start launches the service and reads the port it chose. control then posts JSON changes to the
 * running service over plain HTTP. requests, rpcMethods and requestCount read the request log the
 * service writes, so they reflect only what has been written to that log so far. The destructor
 * stops the process.
 */
#include "support/LocalService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <csignal>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>

namespace {

QString serverScript() {
    // The source folder is fixed at build time through the TESSMARK_SOURCE_DIR macro, so the
    // script is read from the source tree and not from an install.
    return QStringLiteral(TESSMARK_SOURCE_DIR "/tools/service/server.py");
}

// libcurl write callback. Returning size * count reports every byte as taken and drops the
// response body. A smaller value would make curl stop the transfer with a write error.
size_t discard(char *, size_t size, size_t count, void *) {
    return size * count;
}

} // namespace

LocalService::LocalService() {
    EXPECT_TRUE(folder.isValid());
    QDir().mkpath(libraryPath());
}

LocalService::~LocalService() {
    // terminate asks the service to stop and kill forces it after 5 seconds. The last wait lets
    // the process be reaped before the QProcess is destroyed.
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    }
}

QString LocalService::libraryPath(const QString &relative) const {
    return folder.filePath(QStringLiteral("library/") + relative);
}

// Creates any missing parent folders first, so a nested relative path such as "a/b/c.mkv" works.
// If opening fails, the ASSERT leaves the function and nothing is written.
void LocalService::writeLibraryFile(const QString &relative, const QByteArray &bytes) const {
    const QString path = libraryPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void LocalService::start(const QStringList &extraArguments) {
    // Error output goes straight to the test's own stream, while standard output stays readable
    // here for the line that announces the port.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The service shares the test's error output: should the test die without its destructor,
    // the service must go too, or it would hold that output open and the test runner with it.
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Port 0 lets the system choose a free port, so parallel test runs do not collide, and the
    // service prints the chosen port on its first line.
    server.start(QStringLiteral("python3"),
                 QStringList{serverScript(), QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--quiet"), QStringLiteral("--library"), libraryPath(),
                             QStringLiteral("--log"),
                             folder.filePath(QStringLiteral("requests.log"))} +
                     extraArguments);
    ASSERT_TRUE(server.waitForStarted(10000)) << "python3 did not start";
    // Waits until a whole line is available, with 20 seconds per wait. A failed ASSERT returns
    // from start and leaves port unset.
    while (!server.canReadLine())
        ASSERT_TRUE(server.waitForReadyRead(20000)) << "the local service did not start";
    const QString firstLine = QString::fromUtf8(server.readLine()).trimmed();
    // Takes the text after the last colon, so a line ending in ":43817" gives 43817. Text that is
    // not a number gives 0, which the check below rejects.
    port = firstLine.section(QLatin1Char(':'), -1).toInt();
    ASSERT_GT(port, 0) << firstLine.toStdString();
}

QString LocalService::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

void LocalService::control(const QJsonObject &changes) const {
    // A plain blocking request, independent of the client under test.
    const QByteArray body = QJsonDocument(changes).toJson(QJsonDocument::Compact);
    const QByteArray url = QStringLiteral("http://%1/control").arg(address()).toUtf8();
    CURL *easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
    // The length is given explicitly, and curl reads the body from the QByteArray without copying
    // it, so body must stay alive until the request is performed.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    // An empty proxy keeps any proxy set in the environment away from this loopback request.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    // If no response arrived, status stays 0 and the check below fails along with the result
    // check.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    EXPECT_EQ(result, CURLE_OK);
    EXPECT_EQ(status, 200) << body.constData();
}

QJsonArray LocalService::requests() const {
    QFile log(folder.filePath(QStringLiteral("requests.log")));
    QJsonArray entries;
    // Before the service has logged anything there is no file, so the result is an empty array
    // rather than a failure.
    if (!log.open(QIODevice::ReadOnly))
        return entries;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // A line that is not a JSON object becomes an empty object. It has no "/control" path, so
        // it is kept.
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        // Requests sent by control are left out, so counts and method lists show only the client
        // under test.
        if (entry.value(QStringLiteral("path")).toString() != QLatin1String("/control"))
            entries.append(entry);
    }
    return entries;
}

// Lists the rpc_method of each logged request in log order, skipping requests that have none.
QStringList LocalService::rpcMethods() const {
    QStringList methods;
    for (const QJsonValue &entry : requests()) {
        const QString method = entry.toObject().value(QStringLiteral("rpc_method")).toString();
        if (!method.isEmpty())
            methods.append(method);
    }
    return methods;
}

// Counts logged requests whose path equals the argument exactly. Control requests are never
// counted because requests() has already removed them.
qsizetype LocalService::requestCount(const QString &path) const {
    qsizetype count = 0;
    for (const QJsonValue &entry : requests())
        if (entry.toObject().value(QStringLiteral("path")).toString() == path)
            ++count;
    return count;
}
