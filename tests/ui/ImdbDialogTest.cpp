/*
 * Drives the IMDB lookup dialog against a local service that holds details for one movie number.
 * The tests check which buttons enable as a number is typed and checked, how typed text is reduced
 * to digits before lookup, and which RPC calls follow. They also check how confirming writes the
 * found details into a download list entry. SetUp gives each test a fresh service with that
 * movie's details, points the update host variable at it, and builds the downloader and dialog
 * over a temporary folder. Dialog controls are reached only by their object names.
 */
#include "ui/ImdbDialog.h"
#include "retrieval/Downloader.h"
#include "support/LocalService.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The only number the service has details for; tests type it both bare and with a "tt" prefix.
const QString Known = QStringLiteral("0803114");
const QString KnownTitle = QStringLiteral("Kwietniowy Most");

// The dialog over a road pointed at the local service, which knows the movie Known.
class ImdbDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // Gives the lookup for Known this title and year; a number with no details file comes back
        // with an empty title, as the third case of CheckLooksUpTheDigits expects.
        service.writeLibraryFile(QStringLiteral("movies/0803114/details.json"),
                                 R"({"imdb": "0803114", "title": "Kwietniowy Most",
                                     "year": "2026"})");
        service.start();
        // Set here and removed in TearDown, so the variable does not outlive the test that set it.
        qputenv("TESSMARK_UPDATE_HOST", service.address().toUtf8());
        road = std::make_unique<Downloader>(
            desktop, Downloader::Places{folder.path(QStringLiteral("movies.dat")),
                                        folder.makeFolder(QStringLiteral("tmp")) + QLatin1Char('/'),
                                        service.serviceUrl()});
        // With the schedule stopped, the RPC calls the service records come from the dialog's
        // checks; OnlyDigitsAreLookedUp expects that list to stay empty.
        road->schedule.stop();
        dialog = std::make_unique<ImdbDialog>(*road);
    }
    void TearDown() override { qunsetenv("TESSMARK_UPDATE_HOST"); }

    // A missing name is reported as a non-fatal failure naming the control, and null is still
    // returned to the caller.
    template <typename T> T *find(const char *name) const {
        T *control = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit *edit() const { return find<QLineEdit>("eIMDB"); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    QString title() const { return find<QLabel>("llTitle")->text(); }
    QString year() const { return find<QLabel>("llYear")->text(); }
    // Uses isVisibleTo rather than isVisible, so the answer does not depend on the dialog being
    // shown; only the first test calls show().
    bool coverShown() const { return find<QLabel>("ImageCover")->isVisibleTo(dialog.get()); }

    // The tests read title, year and buttons right after this returns, so the click is expected to
    // finish the lookup before control comes back.
    void check(const QString &typed) {
        edit()->setText(typed);
        button("btnCheckIMDB")->click();
    }

    TestFolder folder;
    LocalService service;
    RecordingDesktop desktop;
    std::unique_ptr<Downloader> road;
    std::unique_ptr<ImdbDialog> dialog;
};

// OK starts disabled. Go to IMDB needs three characters: "12" keeps it off and "123" turns it on.
// After a successful check, any edit disables OK again and clears title, year and cover.
TEST_F(ImdbDialogTest, EveryChangeNeedsANewCheck) {
    dialog->show();
    EXPECT_FALSE(button("btnOK")->isEnabled());
    edit()->setText(QStringLiteral("12"));
    EXPECT_FALSE(button("btnGoImdb")->isEnabled());
    edit()->setText(QStringLiteral("123"));
    EXPECT_TRUE(button("btnGoImdb")->isEnabled());

    check(Known);
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_TRUE(coverShown());
    // The recording desktop captures the opened URL, which is "tt" followed by the digits of the
    // checked number.
    button("btnGoImdb")->click();
    EXPECT_EQ(desktop.callsOf(QStringLiteral("url")).last().texts.first(),
              QStringLiteral("http://www.imdb.com/title/tt0803114"));

    edit()->setText(Known + QLatin1Char('5'));
    EXPECT_FALSE(button("btnOK")->isEnabled());
    EXPECT_TRUE(title().isEmpty());
    EXPECT_TRUE(year().isEmpty());
    EXPECT_FALSE(coverShown());
}

// Each case gives the typed text, the digits the edit field holds afterwards, and the expected
// title. An unknown number still makes both calls, but it yields an empty title, a disabled OK and
// no message.
TEST_F(ImdbDialogTest, CheckLooksUpTheDigits) {
    const struct {
        const char *typed;
        QString number;
        QString title;
    } cases[] = {
        {"tt0803114", Known, KnownTitle},
        {"0803114", Known, KnownTitle},
        {"tt9999901", QStringLiteral("9999901"), QString()},
    };
    for (const auto &typed : cases) {
        SCOPED_TRACE(typed.typed);
        desktop.clear();
        // Counts earlier calls, so each case compares only its own pair: LogIn, then
        // GetIMDBMovieDetails.
        const qsizetype before = service.rpcMethods().size();
        check(QLatin1String(typed.typed));

        EXPECT_EQ(edit()->text(), typed.number);
        EXPECT_EQ(service.rpcMethods().mid(before),
                  QStringList({QStringLiteral("LogIn"), QStringLiteral("GetIMDBMovieDetails")}));
        EXPECT_EQ(title(), typed.title);
        EXPECT_EQ(button("btnOK")->isEnabled(), !typed.title.isEmpty());
        EXPECT_TRUE(button("btnCheckIMDB")->isEnabled());
        EXPECT_TRUE(desktop.messages().isEmpty());
    }
    // Empty after the unknown number in the last case, then "2026" once Known is checked again.
    EXPECT_EQ(year(), QString());
    check(Known);
    EXPECT_EQ(year(), QStringLiteral("2026"));
    // Under the name the main window's cover cache gives the number.
    EXPECT_TRUE(
        QFile::exists(folder.path(QStringLiteral("tmp/") + Known + QStringLiteral(".jpg"))));
}

// Every string has something besides plain digits after an optional lower-case "tt", including the
// empty string and the upper-case prefix. Each one gives one message, leaves OK off and Check on,
// and reaches the service with no RPC call at all.
TEST_F(ImdbDialogTest, OnlyDigitsAreLookedUp) {
    for (const char *typed : {"", "tt", "08a3114", "tt../../x", "TT0803114", "-803114"}) {
        SCOPED_TRACE(typed);
        desktop.clear();
        check(QLatin1String(typed));
        EXPECT_EQ(desktop.messages(), QStringList{QStringLiteral("Enter correctly IMDB")});
        EXPECT_FALSE(button("btnOK")->isEnabled());
        EXPECT_TRUE(button("btnCheckIMDB")->isEnabled());
    }
    EXPECT_EQ(service.rpcMethods(), QStringList());
}

// The service answers 404 for paths under /covers/, so details arrive but the picture does not;
// the title and OK still work, and no message appears.
TEST_F(ImdbDialogTest, ACoverThatFailsShowsNoPicture) {
    service.control({{QStringLiteral("status"),
                      QJsonObject{{QStringLiteral("code"), 404},
                                  {QStringLiteral("prefix"), QStringLiteral("/covers/")}}}});
    check(Known);
    EXPECT_EQ(title(), KnownTitle);
    EXPECT_FALSE(coverShown());
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_TRUE(desktop.messages().isEmpty());
}

// Yes on a New entry takes the number, title and year, clears the cover and moves it to Searching.
// Yes on a Downloaded entry makes the same changes but keeps its state. No leaves the entry as it
// was. Every case asks the question exactly once and still returns Accepted.
TEST_F(ImdbDialogTest, ConfirmingChangesTheEntry) {
    const struct {
        const char *name;
        MovieState state;
        bool yes;
        MovieState after;
    } cases[] = {
        {"new, yes", MovieState::New, true, MovieState::Searching},
        {"downloaded, yes", MovieState::Downloaded, true, MovieState::Downloaded},
        {"new, no", MovieState::New, false, MovieState::New},
    };
    for (const auto &answer : cases) {
        SCOPED_TRACE(answer.name);
        desktop.clear();
        MovieEntry movie;
        movie.fileName = QStringLiteral("/filmy/") + QLatin1String(answer.name);
        movie.state = answer.state;
        movie.title = QStringLiteral("Stary tytuł");
        movie.cover = QStringLiteral("http://covers.invalid/c.jpg");
        // The returned row is what askFor is given and what the entry is read back by.
        const int row = road->list.append(movie, QStringLiteral("1"), QStringLiteral("0"));
        desktop.scriptAnswers({answer.yes});

        WhenShown confirm(*dialog, [this] {
            check(QStringLiteral("tt0803114"));
            button("btnOK")->click();
        });
        EXPECT_EQ(dialog->askFor(row), int(QDialog::Accepted));

        EXPECT_EQ(desktop.callsOf(QStringLiteral("question")).size(), 1);
        const MovieEntry &entry = road->list.entry(row);
        EXPECT_EQ(entry.state, answer.after);
        EXPECT_EQ(entry.imdb, answer.yes ? Known : QString());
        EXPECT_EQ(entry.title, answer.yes ? KnownTitle : movie.title);
        EXPECT_EQ(entry.year, answer.yes ? QStringLiteral("2026") : QString());
        EXPECT_EQ(entry.cover, answer.yes ? QString() : movie.cover);
    }
}

} // namespace
