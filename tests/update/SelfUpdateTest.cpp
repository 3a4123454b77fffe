/*
 * Tests SelfUpdate end to end against a LocalService. The suite makes two ED25519 keys once with
 * the openssl tool. Each test starts the service with a chosen signing key and fault options,
 * points TESSMARK_UPDATE_HOST at it and builds the clients for its URL. runOnce connects an
 * UpdateProbe's updateOrdered signal to SelfUpdate::order, pings, then runs the update if it
 * armed. The RecordingDesktop supplies scripted yes/no answers and records questions, messages,
 * busy calls and started programs. Tests then check the service's request counts, the kept
 * installer file and its permissions, and the process-wide quitting flag, which TearDown resets
 * along with the host variable.
 */
#include "update/SelfUpdate.h"
#include "platform/Waiting.h"
#include "service/ServiceClients.h"
#include "settings/MessageTable.h"
#include "support/LocalService.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "update/UpdateProbe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

// The service counts requests per path, so the request count for this path is the number of
// installer downloads, and this path plus ".sig" is where the signature is fetched.
const QString InstallerPath = QStringLiteral("/update/Tessmark-installer");

// A failed ASSERT here returns only from this helper, so the test is marked failed but the caller
// goes on; the joined arguments name the failing command.
void openssl(const QStringList &arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"), arguments), 0)
        << arguments.join(QLatin1Char(' ')).toStdString();
}

// An unopenable or missing file reads as an empty array rather than failing, so a record the
// installer never wrote compares as empty.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The road from an update answer of the local service to the started installer, with a release
// key pair and a second, foreign key made here.
class SelfUpdateTest : public testing::Test {
protected:
    // The keys are made once and shared by every test through the static pointer. Only the public
    // half of "release" goes into places(), so "foreign" is a valid key that the update must still
    // reject.
    static void SetUpTestSuite() {
        keys = new QTemporaryDir;
        for (const QString &name : {QStringLiteral("release"), QStringLiteral("foreign")})
            openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                     QStringLiteral("ED25519"), QStringLiteral("-out"), keys->filePath(name)});
        openssl({QStringLiteral("pkey"), QStringLiteral("-in"),
                 keys->filePath(QStringLiteral("release")), QStringLiteral("-pubout"),
                 QStringLiteral("-out"), keys->filePath(QStringLiteral("public"))});
    }
    // Deleting the QTemporaryDir removes the directory together with the generated keys.
    static void TearDownTestSuite() { delete keys; }

    // An empty, user-writable file stands for the program's executable; the last test shows that
    // an executable the user cannot write keeps the update from arming.
    void SetUp() override {
        QFile executable(folder.filePath(QStringLiteral("tessmark")));
        ASSERT_TRUE(executable.open(QIODevice::WriteOnly));
    }
    // The host variable and the quitting flag are process-wide, and a Yes answer sets quitting, so
    // both are reset before the next test.
    void TearDown() override {
        qunsetenv("TESSMARK_UPDATE_HOST");
        Waiting::setQuitting(false);
    }

    // Starts the service with the installer signed by key (release or foreign) and arguments.
    void startService(const QStringList &arguments = {},
                      const QString &key = QStringLiteral("release")) {
        // emplace destroys any earlier service first, so the loop tests can restart it with new
        // arguments and get fresh request counts; the clients are rebuilt the same way for the new
        // URL.
        service.emplace();
        service->start(QStringList{QStringLiteral("--installer-record"), record(),
                                   QStringLiteral("--release-key"), keys->filePath(key)} +
                       arguments);
        qputenv("TESSMARK_UPDATE_HOST", service->address().toUtf8());
        clients.emplace(service->serviceUrl());
    }

    // The update folder ends in a slash, so installer() can append the installer name to it
    // directly.
    SelfUpdate::Places places() const {
        return {folder.filePath(QStringLiteral("cache/Tessmark/update/")),
                folder.filePath(QStringLiteral("tessmark")),
                readFile(keys->filePath(QStringLiteral("public")))};
    }
    QString installer() const { return places().folder + SelfUpdate::installerName(); }
    QString record() const { return folder.filePath(QStringLiteral("record")); }

    // One run of the program: the update answer is read, orders the installer, and the timer
    // fires. False when the timer was never armed.
    bool runOnce() {
        // updateOrdered is connected before ping and the spy is made before run, so an order
        // raised during ping and an installer started during run are both caught.
        SelfUpdate update(clients->HCUpgrade, desktop, messages, places());
        UpdateProbe probe(clients->HC, desktop, QStringLiteral("http://default/login"));
        QObject::connect(&probe, &UpdateProbe::updateOrdered, &update,
                         [&] { update.order(probe.answer()); });
        QSignalSpy started(&update, &SelfUpdate::installerStarted);
        EXPECT_TRUE(probe.ping());
        // Returning here lets callers ASSERT that an order was actually armed.
        if (!update.isArmed())
            return false;
        update.run();
        EXPECT_FALSE(update.isArmed());
        // Each installerStarted signal must match one "program" call on the desktop.
        EXPECT_EQ(started.count(), desktop.callsOf(QStringLiteral("program")).size());
        return true;
    }
    // Collects the texts of every question call in order, so two offers show up as two entries.
    QStringList questions() const {
        QStringList texts;
        for (const auto &call : desktop.callsOf(QStringLiteral("question")))
            texts += call.texts;
        return texts;
    }
    // The service's update answer, read without a probe; it orders the installer.
    UpdateAnswer serviceAnswer() {
        // Fetched straight from update/urls.php with the plain client, so no probe and no desktop
        // call take part.
        UpdateAnswer answer;
        EXPECT_TRUE(parseUpdateAnswer(clients->HC
                                          .get(QStringLiteral("http://") + service->address() +
                                               QStringLiteral("/update/urls.php"))
                                          .body,
                                      answer));
        EXPECT_FALSE(answer.installerAddress.isEmpty());
        return answer;
    }
    qsizetype downloads() const { return service->requestCount(InstallerPath); }

    static inline QTemporaryDir *keys = nullptr;
    QTemporaryDir folder;
    std::optional<LocalService> service;
    std::optional<ServiceClients> clients;
    RecordingDesktop desktop;
    MessageTable messages;
};

TEST_F(SelfUpdateTest, YesStartsTheVerifiedInstallerAndEndsTheProgram) {
    startService();
    desktop.scriptAnswers({true});
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(questions(), QStringList{messages.message(MessageKey::InstallUpdate)});
    const auto programs = desktop.callsOf(QStringLiteral("program"));
    ASSERT_EQ(programs.size(), 1);
    const QStringList started{installer(), QStringLiteral("/VERYSILENT"), QStringLiteral("/START")};
    EXPECT_EQ(programs.first().texts, started);
    EXPECT_TRUE(Waiting::isQuitting());
    // The kept installer is the user's alone, and it really runs with those parameters.
    EXPECT_EQ(QFileInfo(places().folder).permissions() & 0x0777, 0x0700);
    EXPECT_EQ(QFileInfo(installer()).permissions() & 0x0777, 0x0700);
    // The installer script writes each argument it gets on its own line to the record file given
    // with --installer-record, which proves it really ran with these parameters.
    ASSERT_EQ(QProcess::execute(started.first(), started.mid(1)), 0);
    EXPECT_EQ(readFile(record()), QByteArray("/VERYSILENT\n/START\n"));
}

// The first answer is No and the second Yes. The second run offers the kept installer and starts
// it; the request counts show that neither the installer nor its signature was fetched again.
TEST_F(SelfUpdateTest, NoRunsNothingAndTheNextRunOffersTheKeptInstallerWithoutADownload) {
    startService();
    desktop.scriptAnswers({false, true});
    ASSERT_TRUE(runOnce());
    EXPECT_TRUE(desktop.callsOf(QStringLiteral("program")).isEmpty());
    EXPECT_FALSE(Waiting::isQuitting());
    EXPECT_EQ(downloads(), 1);
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(questions().size(), 2);
    EXPECT_EQ(desktop.callsOf(QStringLiteral("program")).size(), 1);
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(service->requestCount(InstallerPath + QStringLiteral(".sig")), 1);
}

TEST_F(SelfUpdateTest, AKeptInstallerThatWasChangedIsFetchedAgain) {
    startService();
    ASSERT_TRUE(runOnce());
    QFile kept(installer());
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
    // Writing at offset 0 overwrites the first byte, so the file keeps its size and only its
    // digest and signature can tell the change.
    kept.write("X");
    kept.close();
    desktop.scriptAnswers({true});
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(downloads(), 2);
    EXPECT_EQ(desktop.callsOf(QStringLiteral("program")).size(), 1);
}

TEST_F(SelfUpdateTest, EveryFailedCheckGivesUpSilentlyAndKeepsNothing) {
    const struct {
        const char *what;
        QStringList arguments;
        const char *key;
    } cases[] = {
        {"size off by one",
         {QStringLiteral("--installer-fault"), QStringLiteral("size")},
         "release"},
        {"digest wrong",
         {QStringLiteral("--installer-fault"), QStringLiteral("digest")},
         "release"},
        {"digest in upper case",
         {QStringLiteral("--installer-fault"), QStringLiteral("digest-upper")},
         "release"},
        {"signature missing",
         {QStringLiteral("--installer-fault"), QStringLiteral("no-signature")},
         "release"},
        {"signature wrong",
         {QStringLiteral("--installer-fault"), QStringLiteral("bad-signature")},
         "release"},
        {"signature by another key", {}, "foreign"},
    };
    // Each case restarts the service, so one download per case means the installer was fetched
    // exactly once before it was rejected.
    for (const auto &c : cases) {
        startService(c.arguments, QLatin1String(c.key));
        desktop.clear();
        desktop.scriptAnswers({true});
        ASSERT_TRUE(runOnce()) << c.what;
        EXPECT_EQ(downloads(), 1) << c.what;
        // Only "busy" calls may be recorded: no question, message or started program.
        EXPECT_TRUE(desktop.calls().size() == desktop.callsOf(QStringLiteral("busy")).size())
            << c.what << ": " << desktop.calls().size() << " effects";
        EXPECT_FALSE(QFile::exists(installer())) << c.what;
        EXPECT_FALSE(Waiting::isQuitting()) << c.what;
    }
}

TEST_F(SelfUpdateTest, AnAbsurdOrPassedSizeGivesUpSilently) {
    startService();
    // The installer bytes are fetched directly, so the digest below is correct and only the
    // announced size varies between cases.
    const QByteArray script = [&] {
        HttpClient::Reply reply =
            clients->HC.get(QStringLiteral("http://") + service->address() + InstallerPath);
        return reply.body;
    }();
    ASSERT_FALSE(script.isEmpty());
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Md5).toHex());
    // Announced sizes that are no size, or beyond 256 MiB, fetch nothing; one byte less than the
    // installer stops the download as it passes the announced size.
    const struct {
        QString size;
        qsizetype downloads;
    } cases[] = {{QStringLiteral("0"), 0},
                 {QStringLiteral("-1"), 0},
                 {QStringLiteral("ten"), 0},
                 {QString(), 0},
                 {QStringLiteral("268435457"), 0},
                 {QStringLiteral("99999999999999999999"), 0},
                 {QString::number(script.size() - 1), 1}};
    for (const auto &c : cases) {
        // The service keeps running across cases, and control swaps in a new update answer for
        // each size.
        service->control({{QStringLiteral("update"),
                           QStringLiteral("OK\r\nversion={address}%1\r\nversionSize=%2\r\n"
                                          "versionMD5=%3\r\n")
                               .arg(InstallerPath, c.size, md5)}});
        desktop.clear();
        desktop.scriptAnswers({true});
        // Since the service is not restarted, downloads are measured relative to the count before
        // this case.
        const qsizetype before = downloads();
        ASSERT_TRUE(runOnce()) << c.size.toStdString();
        EXPECT_EQ(downloads() - before, c.downloads) << c.size.toStdString();
        EXPECT_TRUE(questions().isEmpty()) << c.size.toStdString();
        EXPECT_TRUE(desktop.messages().isEmpty()) << c.size.toStdString();
        EXPECT_FALSE(QFile::exists(installer())) << c.size.toStdString();
    }
}

TEST_F(SelfUpdateTest, ATransportErrorIsReportedOnceAndRunsNothing) {
    startService();
    // Installer requests get status 404; the one message the user sees carries that status.
    service->control(
        {{QStringLiteral("status"),
          QJsonObject{{QStringLiteral("code"), 404}, {QStringLiteral("prefix"), InstallerPath}}}});
    desktop.scriptAnswers({true});
    ASSERT_TRUE(runOnce());
    EXPECT_EQ(desktop.messages(), QStringList{QStringLiteral("HTTP status 404")});
    EXPECT_TRUE(questions().isEmpty());
    // The signature is never requested, so the signature fetch only follows a successful installer
    // download.
    EXPECT_EQ(service->requestCount(InstallerPath + QStringLiteral(".sig")), 0);
}

TEST_F(SelfUpdateTest, QuittingDuringTheDownloadEndsItWithoutAWord) {
    startService();
    // The 30-second delay keeps the download pending long enough for the quit to come first.
    service->control(
        {{QStringLiteral("delay"), QJsonObject{{QStringLiteral("seconds"), 30},
                                               {QStringLiteral("prefix"), InstallerPath}}}});
    SelfUpdate update(clients->HCUpgrade, desktop, messages, places());
    update.order(serviceAnswer());
    desktop.scriptAnswers({true});
    // The program closes for good while the installer is on its way.
    QTimer::singleShot(0, [] { Waiting::setQuitting(true); });
    update.run();
    EXPECT_TRUE(desktop.messages().isEmpty());
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_FALSE(QFile::exists(installer()));
}

TEST_F(SelfUpdateTest, APackageInstallNeverArmsTheTimer) {
    startService();
    // A file the package manager installed is not the user's to write; root may write any file,
    // so there only a path that cannot be written at all stands for one.
    QStringList executables{folder.filePath(QStringLiteral("missing/tessmark"))};
    // Root may write any file, so an unwritable executable can only be simulated for other users.
    if (::geteuid() != 0) {
        // Read and execute for the owner, without write permission.
        QFile::setPermissions(places().executable, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        executables += places().executable;
    }
    for (const QString &executable : executables) {
        SelfUpdate::Places installed = places();
        installed.executable = executable;
        SelfUpdate update(clients->HCUpgrade, desktop, messages, installed);
        update.order(serviceAnswer());
        EXPECT_FALSE(update.isArmed()) << executable.toStdString();
    }
    // No executable that the user cannot write armed the update, so nothing was downloaded.
    EXPECT_EQ(downloads(), 0);
}

} // namespace
