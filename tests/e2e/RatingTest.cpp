/*
 * Tests voting for a downloaded subtitle from start to end. SetUp registers one account in the
 * local service's library, downloads one movie's subtitle through a button run so the first
 * catalogue entry carries a subtitle id, and then clears the desktop's recorded messages. Each
 * test calls voteForSubtitle with a callback that plays the log-in dialog. It then checks which
 * RPC methods the service recorded and which messages the desktop showed.
 */
#include "retrieval/Rating.h"
#include "e2e/RoadFixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A downloaded movie whose subtitle the votes go to, and a registered account.
class RatingTest : public RoadFixture {
protected:
    // A failed ASSERT here ends the test before its body runs, so every test may rely on a placed
    // subtitle and a non-empty subId.
    void SetUp() override {
        const QString path = folder.movieFile(QStringLiteral("Kwiecień.mkv"));
        knowMovie(path, QStringLiteral("0803114"),
                  {{QStringLiteral("Kwiecien.srt"), subtitleText}});
        // The service accepts only the log-ins this file lists. Every other account is refused,
        // which the refused-account cases depend on.
        service.writeLibraryFile(QStringLiteral("accounts.json"), R"({"wanda": "sosna9"})");
        startRoad();
        add(path);
        ASSERT_EQ(runFromButton(), RunOutcome::Placed);
        // Only one movie was added, so the downloaded entry is row 0.
        subId = road->list.entry(0).subId;
        ASSERT_FALSE(subId.isEmpty());
        // Drops the messages of the download run so that later checks see only what voting showed.
        desktop.clear();
    }

    // Subtitle id of the downloaded entry; the votes in this file are cast for it.
    QString subId;
};

TEST_F(RatingTest, SessionPaths) {
    const Account registered{QStringLiteral("wanda"), QStringLiteral("sosna9")};
    const Account wrong{QStringLiteral("wanda"), QStringLiteral("jodla")};
    const QStringList voted{QStringLiteral("LogIn"), QStringLiteral("SubtitlesVote"),
                            QStringLiteral("LogOut")};
    // One row per session path: the account in the settings before the vote, what the dialog does,
    // and the RPC methods and messages expected afterwards.
    const struct {
        const char *name;
        Account settings;
        // What the log-in dialog leaves in the settings, or nullopt when it is cancelled.
        std::optional<Account> dialog;
        bool dialogShown;
        QStringList methods;
        QStringList messages;
    } cases[] = {
        {"working account, no dialog",
         registered,
         std::nullopt,
         false,
         voted,
         {QStringLiteral("Vintrella: OK")}},
        {"no account, dialog cancelled", {}, std::nullopt, true, {}, {}},
        {"no account, dialog gives one",
         {},
         registered,
         true,
         voted,
         {QStringLiteral("Vintrella: OK")}},
        {"refused account, dialog corrects it",
         wrong,
         registered,
         true,
         QStringList{QStringLiteral("LogIn")} + voted,
         {QStringLiteral("Vintrella: OK")}},
        {"refused account, dialog keeps it",
         wrong,
         wrong,
         true,
         {QStringLiteral("LogIn"), QStringLiteral("LogIn")},
         {}},
    };
    // The cases share one road and one service, so each case must isolate its own part of the
    // accumulated records.
    for (const auto &path : cases) {
        SCOPED_TRACE(path.name);
        desktop.clear();
        // The service keeps every method it has seen, including SetUp's download. Only calls made
        // after this mark belong to the case.
        const qsizetype before = service.rpcMethods().size();
        road->session.setAccount(path.settings);
        bool dialogShown = false;
        // The callback stands in for the dialog. It writes the dialog's account into the session
        // and returns false when cancelled. For example, "refused account, dialog corrects it"
        // expects a refused LogIn, then the dialog, then LogIn, SubtitlesVote and LogOut.
        voteForSubtitle(*road, subId, 7, [&] {
            dialogShown = true;
            if (path.dialog)
                road->session.setAccount(*path.dialog);
            return path.dialog.has_value();
        });
        EXPECT_EQ(dialogShown, path.dialogShown);
        EXPECT_EQ(service.rpcMethods().mid(before), path.methods);
        EXPECT_EQ(desktop.messages(), path.messages);
    }
}

TEST_F(RatingTest, SendsTheScoreForTheSubtitleAndShowsTheStatus) {
    road->session.setAccount({QStringLiteral("wanda"), QStringLiteral("sosna9")});
    // Any call to the dialog fails the test, because the account in the settings already works.
    const auto noDialog = [] {
        ADD_FAILURE() << "the log-in dialog was shown";
        return false;
    };
    voteForSubtitle(*road, subId, 7, noDialog);
    // Finds the first SubtitlesVote request's parameters, or returns an empty array so that the
    // size check below fails instead of indexing out of range.
    const auto voteParams = [this] {
        for (const QJsonValue &request : service.requests())
            if (request.toObject().value(QStringLiteral("rpc_method")) ==
                QLatin1String("SubtitlesVote"))
                return request.toObject().value(QStringLiteral("rpc_params")).toArray();
        return QJsonArray();
    };
    const QJsonArray params = voteParams();
    ASSERT_EQ(params.size(), 2);
    // The second parameter carries the subtitle id and the score, with the score sent as the
    // string "7".
    EXPECT_EQ(params[1].toObject(), (QJsonObject{{QStringLiteral("idsubtitle"), subId},
                                                 {QStringLiteral("score"), QStringLiteral("7")}}));
    EXPECT_EQ(desktop.messages(), QStringList{QStringLiteral("Vintrella: OK")});

    // An entry without a subtitle id is still voted for; the service's refusal is shown as
    // received, and the session is given back all the same.
    desktop.clear();
    // An empty subtitle id still goes to the service. The expected message is the service's own
    // refusal text.
    voteForSubtitle(*road, QString(), 10, noDialog);
    EXPECT_EQ(desktop.messages(), QStringList{QStringLiteral("Vintrella: 404 Subtitle not found")});
    EXPECT_EQ(service.rpcMethods().last(), QStringLiteral("LogOut"));
}

} // namespace
