/*
 * Drives the main window through contributions against the local service. SetUp registers one
 * account and one library movie, openWindow builds the window over the started road, and upload
 * selects a row, presses the upload button and picks a file in the file dialog. Each test reads
 * the outcome from three places: the messages recorded by the desktop, the XML-RPC methods and
 * requests the service logged, and the catalogue entry or the files the service stored. WhenShown
 * fills in or dismisses the IMDb and log-in dialogs while their exec() runs.
 */
#include "e2e/RoadFixture.h"
#include "settings/MessageTable.h"
#include "settings/Settings.h"
#include "support/WhenShown.h"
#include "ui/ImdbDialog.h"
#include "ui/InterfaceLanguage.h"
#include "ui/MainWindow.h"
#include "ui/MovieListView.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The same user and password are written to the service's accounts.json in SetUp, so logging in
// with this account succeeds.
const Account Registered{QStringLiteral("wanda"), QStringLiteral("sosna9")};
// Polish and English texts of the same cue: in the cases below the English one ends in a language
// detection error and the Polish one does not.
const QByteArray PolishText =
    "1\r\n00:00:01,000 --> 00:00:03,000\r\nNie wiem, co to jest. Tak, już "
    "idę do domu.\r\n";
const QByteArray EnglishText = "1\r\n00:00:01,000 --> 00:00:03,000\r\nI do not know what it is. "
                               "Yes, I am going home.\r\n";
// The library knows this number, but no movie file of it.
const QString NumberOnly = QStringLiteral("5550123");

// The window of a registered user over the road against the local service. Each upload goes the
// way a person goes: select the movie, press UPLOAD, choose the subtitle file; a score is chosen
// in the menu under RATE.
class ContributionTest : public RoadFixture {
protected:
    void SetUp() override {
        service.writeLibraryFile(QStringLiteral("accounts.json"), R"({"wanda": "sosna9"})");
        // An update answer without panel pages: the popup of a download would otherwise start
        // the browser engine, which these tests have no use for.
        service.writeLibraryFile(QStringLiteral("update.txt"), "OK\r\nsiteurl={address}/login\r\n");
        // Library details exist for NumberOnly alone, so the IMDb dialog's check of that number
        // has something to find.
        service.writeLibraryFile(QStringLiteral("movies/") + NumberOnly +
                                     QStringLiteral("/details.json"),
                                 QStringLiteral(R"({"imdb": "%1", "title": "Zimowy Port",
                                                    "year": "2025"})")
                                     .arg(NumberOnly)
                                     .toUtf8());
    }

    void openWindow() {
        startRoad();
        road->session.setAccount(Registered);
        // The language files are looked up in an empty folder made here.
        language = std::make_unique<InterfaceLanguage>(folder.makeFolder(QStringLiteral("langs")) +
                                                           QLatin1Char('/'),
                                                       road->messages, settings);
        window = std::make_unique<MainWindow>(*road, *language);
    }

    template <typename T> T *find(QObject *parent, const char *name) const {
        T *control = parent->findChild<T *>(QLatin1String(name));
        // A missing control is reported by name as a test failure, and the null pointer is still
        // returned.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void upload(int row, const QString &subtitle) {
        ASSERT_TRUE(QFileInfo::exists(subtitle))
            << subtitle.toStdString(); // else the file dialog would ask
        find<MovieListView>(window.get(), "ListView")->selectRow(row);
        find<QAbstractButton>(window.get(), "btnSubSend")->click();
        auto *dialog = find<QFileDialog>(window.get(), "SubtitleFileDialog");
        ASSERT_TRUE(dialog->isVisible());
        // The choice of the time before is still selected, and the name field takes a name given
        // from outside only while it has no focus: the name is typed as well.
        dialog->selectFile(subtitle);
        find<QLineEdit>(dialog, "fileNameEdit")->setText(subtitle);
        // Any other selection would send the wrong file, so the dialog is closed and this upload
        // abandoned.
        if (dialog->selectedFiles() != QStringList{subtitle}) {
            ADD_FAILURE() << "chosen: " << dialog->selectedFiles().join(u' ').toStdString();
            dialog->reject();
            return;
        }
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own checks the choice
        // A dialog closed after accept means the choice passed; one still open is rejected so that
        // later steps do not find it showing.
        EXPECT_FALSE(dialog->isVisible());
        if (dialog->isVisible())
            dialog->reject();
    }

    // The struct of the last UploadSubtitles request; empty when none was sent.
    QJsonObject lastUpload() const {
        QJsonObject sent;
        for (const QJsonValue &request : service.requests())
            if (request[QStringLiteral("rpc_method")] == QLatin1String("UploadSubtitles"))
                sent = request[QStringLiteral("rpc_params")][1].toObject();
        return sent;
    }

    SettingsStore settings{folder.path(QStringLiteral("Tessmark.conf"))};
    std::unique_ptr<InterfaceLanguage> language;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ContributionTest, OutcomesAgainstTheService) {
    enum class Movie { KnownWithTheSubtitle, Known, Unknown };
    enum class Dialog { NotShown, ConfirmedYes, ConfirmedNo, Cancelled };
    const QString sent = QStringLiteral("Vintrella: Subtitles sent!");
    // One case per outcome an upload can have; the first three use movies the library knows, and
    // the last three a movie it does not.
    const struct {
        const char *name;
        Movie movie;
        QByteArray text;
        Dialog dialog;
        QStringList methods; // from TryUploadSubtitles on
        QStringList messages;
        QString imdbSent;   // "idmovieimdb", or "-" for no upload
        QString imdbStored; // the entry's number afterwards
    } cases[] = {
        {"already there",
         Movie::KnownWithTheSubtitle,
         PolishText,
         Dialog::NotShown,
         {QStringLiteral("TryUploadSubtitles"), QStringLiteral("LogOut")},
         {QStringLiteral("Vintrella: Subtitles already exists!")},
         QStringLiteral("-"),
         QString()},
        {"wrong language",
         Movie::Known,
         EnglishText,
         Dialog::NotShown,
         {QStringLiteral("TryUploadSubtitles"), QStringLiteral("DetectLanguage"),
          QStringLiteral("LogOut")},
         {QStringLiteral("Vintrella: Detect Language Error!")},
         QStringLiteral("-"),
         QString()},
        {"sent, the service names the movie",
         Movie::Known,
         PolishText + "2",
         Dialog::NotShown,
         {QStringLiteral("TryUploadSubtitles"), QStringLiteral("DetectLanguage"),
          QStringLiteral("UploadSubtitles"), QStringLiteral("LogOut")},
         {sent},
         QStringLiteral("0803113"),
         QString()},
        {"no number anywhere, the dialog gives one",
         Movie::Unknown,
         PolishText + "3",
         Dialog::ConfirmedYes,
         {QStringLiteral("TryUploadSubtitles"), QStringLiteral("CheckMovieHash"),
          QStringLiteral("LogIn"), QStringLiteral("GetIMDBMovieDetails"), QStringLiteral("LogOut"),
          QStringLiteral("LogIn"), QStringLiteral("DetectLanguage"),
          QStringLiteral("UploadSubtitles"), QStringLiteral("LogOut")},
         {sent},
         NumberOnly,
         NumberOnly},
        {"refused: the number was not stored",
         Movie::Unknown,
         PolishText + "4",
         Dialog::ConfirmedNo,
         {QStringLiteral("TryUploadSubtitles"), QStringLiteral("CheckMovieHash"),
          QStringLiteral("LogIn"), QStringLiteral("GetIMDBMovieDetails"), QStringLiteral("LogOut"),
          QStringLiteral("LogIn"), QStringLiteral("DetectLanguage"),
          QStringLiteral("UploadSubtitles")},
         {QStringLiteral("Vintrella: 411 Movie unknown, IMDb number missing")},
         QString(),
         QString()},
        {"no number anywhere, the dialog cancelled",
         Movie::Unknown,
         PolishText + "5",
         Dialog::Cancelled,
         {QStringLiteral("TryUploadSubtitles"), QStringLiteral("CheckMovieHash")},
         {},
         QStringLiteral("-"),
         QString()},
    };
    // Movies are numbered from 1 in case order, so Film3.avi gets the IMDb number 0803113, the one
    // the third case expects to be sent. The texts from the third case on each end in a different
    // digit, so no two subtitle texts are the same.
    int made = 0;
    for (const auto &outcome : cases) {
        const QString name = QStringLiteral("Film%1.avi").arg(++made);
        const QString movie = folder.movieFile(name);
        if (outcome.movie == Movie::KnownWithTheSubtitle)
            knowMovie(movie, QStringLiteral("080311%1").arg(made),
                      {{QStringLiteral("Film.srt"), outcome.text}});
        else if (outcome.movie == Movie::Known)
            knowMovie(movie, QStringLiteral("080311%1").arg(made), {});
    }
    // Opened only after every case's movie is in the library, which LocalService expects to be
    // filled before it starts.
    openWindow();
    made = 0;
    for (const auto &outcome : cases) {
        SCOPED_TRACE(outcome.name);
        const int row = add(folder.path(QStringLiteral("Film%1.avi").arg(++made)));
        ASSERT_GE(row, 0);
        const QString subtitle =
            folder.writeFile(QStringLiteral("Film%1.srt").arg(made), outcome.text);
        // Cleared so that messages() holds only this case's messages.
        desktop.clear();
        WhenShown imdbDialog(window->imdbDialog(), [&] {
            // Doing nothing leaves the dialog open, and WhenShown then rejects it; that is the
            // cancelled case.
            if (outcome.dialog == Dialog::Cancelled)
                return;
            find<QLineEdit>(&window->imdbDialog(), "eIMDB")
                ->setText(QStringLiteral("tt") + NumberOnly);
            find<QPushButton>(&window->imdbDialog(), "btnCheckIMDB")->click();
            // Queued just before OK, so it answers the next question asked, the confirmation that
            // OK leads to: yes for ConfirmedYes, no for ConfirmedNo.
            desktop.scriptAnswers({outcome.dialog == Dialog::ConfirmedYes});
            find<QPushButton>(&window->imdbDialog(), "btnOK")->click();
        });
        // The method count and the last upload before this case, so that earlier cases are not
        // counted.
        const qsizetype before = service.rpcMethods().size();
        const QJsonObject previous = lastUpload();

        upload(row, subtitle);

        EXPECT_EQ(imdbDialog.times(), outcome.dialog == Dialog::NotShown ? 0 : 1);
        const QStringList methods = service.rpcMethods().mid(before);
        // Methods called before TryUploadSubtitles are left out; each case's list starts there.
        const qsizetype tried = methods.indexOf(QStringLiteral("TryUploadSubtitles"));
        EXPECT_EQ(methods.mid(tried), outcome.methods)
            << methods.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(desktop.messages(), outcome.messages);
        const QJsonObject uploaded = lastUpload();
        // An unchanged last upload means nothing was uploaded in this case, which is written as
        // "-".
        EXPECT_EQ(
            uploaded == previous
                ? QStringLiteral("-")
                : uploaded[QStringLiteral("baseinfo")][QStringLiteral("idmovieimdb")].toString(),
            outcome.imdbSent);
        // Only a confirmed dialog writes the number into the entry; a refused one leaves it empty,
        // as in the other cases.
        EXPECT_EQ(road->list.entry(row).imdb, outcome.imdbStored);
    }
    // Every stored upload is the account's, also the one sent after the IMDb dialog's check.
    QStringList uploaders;
    // Reads the uploader of each upload the service stored under movies.
    QDirIterator stored(service.libraryPath(QStringLiteral("movies")),
                        {QStringLiteral("info.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (stored.hasNext()) {
        QFile info(stored.next());
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        uploaders.append(
            QJsonDocument::fromJson(info.readAll())[QStringLiteral("uploader")].toString());
    }
    // Two uploads are stored, from the cases that end in the sent message: one with the service's
    // number and one with the dialog's.
    EXPECT_EQ(uploaders, QStringList(2, Registered.user));
}

TEST_F(ContributionTest, AFileThatIsNoSubtitleIsRefusedBeforeAnythingIsSent) {
    const QString movie = folder.movieFile(QStringLiteral("Film.avi"));
    knowMovie(movie, QStringLiteral("0803114"), {});
    openWindow();
    const int row = add(movie);
    // Reading this pipe would block with no writer, so the upload must refuse it as unreadable.
    NamedPipe pipe(folder, QStringLiteral("Film.srt"));
    // 10 × 1024 × 1024 + 1 = 10485761 bytes, one byte over the 10 MiB limit, and sparse so that it
    // takes no disk space.
    const QString large = folder.sparseFile(QStringLiteral("Film.sub"), 10 * 1024 * 1024 + 1);
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {pipe.path(), QStringLiteral("The subtitle file %1 cannot be read.").arg(pipe.path())},
        {large,
         QStringLiteral("The subtitle file %1 is larger than 10 MiB and is not sent.").arg(large)},
    };
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.path.toStdString());
        desktop.clear();
        upload(row, refused.path);
        EXPECT_EQ(desktop.messages(), QStringList{refused.message});
    }
    // No open of the pipe was still waiting after five seconds.
    EXPECT_FALSE(pipe.readerWasStuck());
    // Neither refusal reached the service.
    for (const char *method : {"TryUploadSubtitles", "DetectLanguage", "UploadSubtitles"})
        EXPECT_FALSE(service.rpcMethods().contains(QLatin1String(method))) << method;
}

// Two parts in folders CD1 and CD2 under the same names go up from one catalogue in one upload;
// a search from another catalogue brings both subtitles down next to its copy of the movie.
TEST_F(ContributionTest, ATwoPartSubtitleGoesUpFromOneCatalogueAndComesDownToAnother) {
    folder.makeFolder(QStringLiteral("CD1"));
    folder.makeFolder(QStringLiteral("CD2"));
    const QString first = folder.movieFile(QStringLiteral("CD1/Ostatni Rejs.avi"));
    const QString second = folder.movieFile(QStringLiteral("CD2/Ostatni Rejs.avi"));
    // Only the first part is made known to the library; the second reaches the service only as
    // part of this upload.
    knowMovie(first, QStringLiteral("0803117"), {});
    const QByteArray secondText = PolishText + "Koniec, już idę.\r\n";
    const QString subtitle = folder.writeFile(QStringLiteral("CD1/Ostatni Rejs.srt"), PolishText);
    folder.writeFile(QStringLiteral("CD2/Ostatni Rejs.srt"), secondText);
    openWindow();

    upload(add(first), subtitle);
    ASSERT_EQ(desktop.messages(), QStringList{QStringLiteral("Vintrella: Subtitles sent!")});
    // The upload carries the CD2 part as its cd2 struct, and that struct's hash must equal the
    // hash of the CD2 file itself.
    const QJsonObject sentSecond = lastUpload()[QStringLiteral("cd2")].toObject();
    IntakeValues identity;
    EXPECT_EQ(sentSecond[QStringLiteral("moviehash")].toString(),
              computeMovieHash(second, false, identity));

    // A second catalogue in a separate folder, with its own download folder tmp.
    TestFolder elsewhere;
    elsewhere.makeFolder(QStringLiteral("tmp"));
    const QString copy = elsewhere.path(QStringLiteral("Rejs.avi"));
    // A byte copy of the first part under another name, so the search has to find it by its
    // content.
    ASSERT_TRUE(QFile::copy(first, copy));
    Downloader other(desktop, Downloader::Places{elsewhere.path(QStringLiteral("movies.dat")),
                                                 elsewhere.path(QStringLiteral("tmp/")),
                                                 service.serviceUrl()});
    // Stopped so that only the explicit run below searches.
    other.schedule.stop();
    // The same subtitle language as the uploading road, so the search asks for the language that
    // was uploaded.
    other.setSubtitleLanguage(road->subtitleLanguagePosition());
    ASSERT_EQ(other.intake.addFile(copy, false), 0);
    ASSERT_EQ(other.schedule.runNow(SearchTrigger::Button), RunOutcome::Placed);
    // Both parts arrive as cd1.srt and cd2.srt in the second catalogue's folder, byte for byte as
    // they were uploaded.
    EXPECT_EQ(elsewhere.readFile(QStringLiteral("cd1.srt")), PolishText);
    EXPECT_EQ(elsewhere.readFile(QStringLiteral("cd2.srt")), secondText);
}

TEST_F(ContributionTest, WithoutAWorkingAccountUploadOffersTheRegistrationPage) {
    openWindow();
    const int row = add(folder.movieFile(QStringLiteral("Film.avi")));
    find<MovieListView>(window.get(), "ListView")->selectRow(row);
    // The question's text is taken from the road's message table, so the test follows whatever
    // that table holds.
    const QString question = road->messages.message(MessageKey::RegisterQuestion);
    const struct {
        const char *name;
        Account account;
        bool yes;
        QList<RecordingDesktop::Call> calls;
    } cases[] = {
        {"no account, no", {}, false, {{QStringLiteral("question"), {question}}}},
        {"refused password, yes",
         {QStringLiteral("wanda"), QStringLiteral("jodla")},
         true,
         {{QStringLiteral("question"), {question}},
          // The page the service's update answer names.
          {QStringLiteral("url"), {QStringLiteral("http://%1/login").arg(service.address())}}}},
    };
    for (const auto &path : cases) {
        SCOPED_TRACE(path.name);
        desktop.clear();
        // An empty account and one whose password the service refuses both take this path.
        road->session.setAccount(path.account);
        desktop.scriptAnswers({path.yes});
        find<QAbstractButton>(window.get(), "btnSubSend")->click();
        QList<RecordingDesktop::Call> seen = desktop.calls();
        // Busy cursor changes are dropped; the comparison covers the question and what its answer
        // leads to.
        seen.removeIf([](const auto &call) { return call.kind == QLatin1String("busy"); });
        EXPECT_EQ(seen, path.calls);
        // The file dialog stays closed on either answer.
        EXPECT_FALSE(find<QFileDialog>(window.get(), "SubtitleFileDialog")->isVisible());
    }
    EXPECT_FALSE(service.rpcMethods().contains(QStringLiteral("TryUploadSubtitles")));
}

TEST_F(ContributionTest, RatingFromTheMenuUnderRate) {
    const QString movie = folder.movieFile(QStringLiteral("Kwiecień.mkv"));
    knowMovie(movie, QStringLiteral("0803114"), {{QStringLiteral("Kwiecien.srt"), PolishText}});
    openWindow();
    const int row = add(movie);
    // A run from the button places the subtitle first; the rating button is then checked to be
    // enabled.
    ASSERT_EQ(runFromButton(), RunOutcome::Placed);
    QDialog login;
    // A bare QDialog takes the log-in dialog's place, so WhenShown can accept or reject it.
    window->setLoginDialog(&login);
    find<MovieListView>(window.get(), "ListView")->selectRow(row);
    ASSERT_TRUE(find<QAbstractButton>(window.get(), "BtnAddComment")->isEnabled());
    // Index 6 is the seventh action of the menu; value gives null if the menu has fewer actions.
    QAction *seven = find<QMenu>(window.get(), "PopupMenuRatings")->actions().value(6);
    ASSERT_NE(seven, nullptr);

    const struct {
        const char *name;
        Account settings;
        bool loginAccepted;
        int loginShown;
        QStringList messages;
    } cases[] = {
        {"working account", Registered, false, 0, {QStringLiteral("Vintrella: OK")}},
        {"no account, the log-in dialog gives one", {}, true, 1, {QStringLiteral("Vintrella: OK")}},
        {"no account, the log-in dialog cancelled", {}, false, 1, {}},
    };
    for (const auto &path : cases) {
        SCOPED_TRACE(path.name);
        desktop.clear();
        road->session.setAccount(path.settings);
        WhenShown dialog(login, [&] {
            if (!path.loginAccepted)
                return;
            road->session.setAccount(Registered);
            // The account is set before accept, so the vote that follows has an account to send
            // with.
            login.accept();
        });
        const qsizetype votes = service.rpcMethods().count(QStringLiteral("SubtitlesVote"));
        seven->trigger();
        EXPECT_EQ(dialog.times(), path.loginShown);
        EXPECT_EQ(desktop.messages(), path.messages);
        // Exactly one vote is sent when the OK message appears, and none when the log-in is
        // cancelled.
        EXPECT_EQ(service.rpcMethods().count(QStringLiteral("SubtitlesVote")),
                  votes + (path.messages.isEmpty() ? 0 : 1));
    }
    // The session ends with a log-out after the last vote.
    EXPECT_EQ(service.rpcMethods().last(), QStringLiteral("LogOut"));
}

} // namespace
