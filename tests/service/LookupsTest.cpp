#include "catalogue/OneFile.h"
#include "service/MovieLookups.h"
#include "service/SessionFixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class LookupsTest : public SessionFixture {
protected:
    void SetUp() override {
        addMovie("heat", "0123456789ABCDEF",
                 R"({"imdb": "0113277", "title": "Heat \"1995\"", "year": "1995", "rating": "8.3",
                     "votes": "700000", "genres": ["  Crime\t", "Drama"]})");
        addMovie("plain", "00000000000000AA",
                 R"({"imdb": "0000001", "title": "No Cover", "year": "2001", "rating": "5.0",
                     "votes": "10", "genres": [], "cover": ""})");
        startSession();
        ASSERT_TRUE(session->LogIn(QString(), QString()));
        lookups = std::make_unique<MovieLookups>(HCService, *session);
    }

    void addMovie(const char *name, const char *hash, const char *details) {
        const QString folder = QLatin1String(name);
        service.writeLibraryFile(QStringLiteral("movies/") + folder + QStringLiteral("/movie.json"),
                                 QByteArray(R"({"hash": ")") + hash + R"(", "size": 734003200})");
        service.writeLibraryFile(
            QStringLiteral("movies/") + folder + QStringLiteral("/details.json"), details);
    }

    std::unique_ptr<MovieLookups> lookups;
};

TEST_F(LookupsTest, MovieHashGivesTheImdbNumberOrEmptiesIt) {
    TOneFile entry;
    entry.Hash = QStringLiteral("0123456789ABCDEF");
    ASSERT_TRUE(lookups->CheckMovieHash(entry));
    EXPECT_EQ(entry.Imdb, QStringLiteral("0113277"));

    entry.Hash = QStringLiteral("FFFFFFFFFFFFFFFF");
    ASSERT_TRUE(lookups->CheckMovieHash(entry));
    EXPECT_EQ(entry.Imdb, QString());

    const QJsonObject request = service.requests().last().toObject();
    EXPECT_EQ(request.value(QStringLiteral("rpc_method")), QStringLiteral("CheckMovieHash"));
    EXPECT_EQ(request.value(QStringLiteral("rpc_params")).toArray().last(),
              QJsonArray({QStringLiteral("FFFFFFFFFFFFFFFF")}));
}

TEST_F(LookupsTest, DetailsFillTheEntry) {
    TOneFile entry;
    entry.Imdb = QStringLiteral("0113277");
    ASSERT_TRUE(lookups->GetIMDBMovieDetails(entry));
    EXPECT_EQ(entry.Title, QStringLiteral("Heat \"1995\""));
    EXPECT_EQ(entry.Year, QStringLiteral("1995"));
    EXPECT_EQ(entry.ImdbRating, QStringLiteral("8.3"));
    EXPECT_EQ(entry.ImdbVotes, QStringLiteral("700000"));
    EXPECT_EQ(entry.Genres, QStringLiteral("Crime")); // the first genre, trimmed
    EXPECT_TRUE(entry.Cover.startsWith(QStringLiteral("http://"))) << entry.Cover.toStdString();
    EXPECT_TRUE(service.requests()
                    .last()
                    .toObject()
                    .value(QStringLiteral("body"))
                    .toString()
                    .startsWith(QStringLiteral("<methodCall>")));

    // Without a cover in the answer the known one stays; the other fields are replaced.
    entry.Imdb = QStringLiteral("0000001");
    entry.Cover = QStringLiteral("http://kept/cover.jpg");
    ASSERT_TRUE(lookups->GetIMDBMovieDetails(entry));
    EXPECT_EQ(entry.Title, QStringLiteral("No Cover"));
    EXPECT_EQ(entry.Cover, QStringLiteral("http://kept/cover.jpg"));
}

TEST_F(LookupsTest, DialogModeTouchesNoEntry) {
    struct View final : MovieDetailsView {
        QStringList shown;
        void showTitleAndYear(const QString &title, const QString &year) override {
            shown << title << year;
        }
        void showCover(const QString &address) override { shown << address; }
    } view;
    ASSERT_TRUE(lookups->GetIMDBMovieDetails(QStringLiteral("0113277"), view));
    ASSERT_EQ(view.shown.size(), 3);
    EXPECT_EQ(view.shown[0], QStringLiteral("Heat \"1995\""));
    EXPECT_EQ(view.shown[1], QStringLiteral("1995"));

    view.shown.clear();
    ASSERT_TRUE(lookups->GetIMDBMovieDetails(QStringLiteral("0000001"), view));
    EXPECT_EQ(view.shown, QStringList({QStringLiteral("No Cover"), QStringLiteral("2001")}));
}

TEST_F(LookupsTest, AFailedPostChangesNothing) {
    service.control({{QStringLiteral("status"), QJsonObject{{QStringLiteral("code"), 500}}}});
    TOneFile entry;
    entry.Hash = QStringLiteral("0123456789ABCDEF");
    entry.Imdb = QStringLiteral("7");
    entry.Title = QStringLiteral("Kept");
    EXPECT_FALSE(lookups->CheckMovieHash(entry));
    EXPECT_FALSE(lookups->GetIMDBMovieDetails(entry));
    EXPECT_EQ(entry.Imdb, QStringLiteral("7"));
    EXPECT_EQ(entry.Title, QStringLiteral("Kept"));
}

} // namespace
