/*
 * Tests MovieLookups against the local service. Each test seeds the service library with two
 * movies, each a movie.json holding hash and size plus a details.json. SetUp seeds the library,
 * starts the session, logs in anonymously and only then builds the lookups over HCService and the
 * session. The tests cover hash-to-number lookup, filling an entry from details, the dialog mode
 * that reports through a view, a failed post leaving the entry as it was, and the decodeTitle
 * helper.
 */
#include "catalogue/MovieEntry.h"
#include "service/MovieLookups.h"
#include "service/SessionFixture.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class LookupsTest : public SessionFixture {
protected:
    void SetUp() override {
        // "tarn" has quotes in its title, genres padded with whitespace and no cover key. "plain"
        // has no genres and an empty cover.
        addMovie("tarn", "0123456789ABCDEF",
                 R"({"imdb": "0529316", "title": "Tarn \"2031\"", "year": "2031", "rating": "6.9",
                     "votes": "700000", "genres": ["  Crime\t", "Drama"]})");
        addMovie("plain", "00000000000000AA",
                 R"({"imdb": "0000001", "title": "No Cover", "year": "2001", "rating": "5.0",
                     "votes": "10", "genres": [], "cover": ""})");
        startSession();
        // Lookups are built after the log-in, on the logged-in session.
        ASSERT_TRUE(session->logIn(QString(), QString()));
        lookups = std::make_unique<MovieLookups>(HCService, *session);
    }

    // Writes movies/<name>/movie.json with the given hash and a fixed size, and details.json with
    // the given text.
    void addMovie(const char *name, const char *hash, const char *details) {
        const QString folder = QLatin1String(name);
        service.writeLibraryFile(QStringLiteral("movies/") + folder + QStringLiteral("/movie.json"),
                                 QByteArray(R"({"hash": ")") + hash + R"(", "size": 734003200})");
        service.writeLibraryFile(
            QStringLiteral("movies/") + folder + QStringLiteral("/details.json"), details);
    }

    std::unique_ptr<MovieLookups> lookups;
};

// A known hash fills imdb. An unknown hash still returns true but empties imdb.
TEST_F(LookupsTest, MovieHashGivesTheImdbNumberOrEmptiesIt) {
    MovieEntry entry;
    entry.hash = QStringLiteral("0123456789ABCDEF");
    ASSERT_TRUE(lookups->checkMovieHash(entry));
    EXPECT_EQ(entry.imdb, QStringLiteral("0529316"));

    entry.hash = QStringLiteral("FFFFFFFFFFFFFFFF");
    ASSERT_TRUE(lookups->checkMovieHash(entry));
    EXPECT_EQ(entry.imdb, QString());

    // Only the last request is checked: the unknown hash goes out as a one-element array, the last
    // parameter.
    const QJsonObject request = service.requests().last().toObject();
    EXPECT_EQ(request.value(QStringLiteral("rpc_method")), QStringLiteral("CheckMovieHash"));
    EXPECT_EQ(request.value(QStringLiteral("rpc_params")).toArray().last(),
              QJsonArray({QStringLiteral("FFFFFFFFFFFFFFFF")}));
}

TEST_F(LookupsTest, DetailsFillTheEntry) {
    MovieEntry entry;
    entry.imdb = QStringLiteral("0529316");
    ASSERT_TRUE(lookups->getImdbMovieDetails(entry));
    EXPECT_EQ(entry.title, QStringLiteral("Tarn \"2031\""));
    EXPECT_EQ(entry.year, QStringLiteral("2031"));
    EXPECT_EQ(entry.imdbRating, QStringLiteral("6.9"));
    EXPECT_EQ(entry.imdbVotes, QStringLiteral("700000"));
    EXPECT_EQ(entry.genres, QStringLiteral("Crime")); // the first genre, trimmed
    EXPECT_TRUE(entry.cover.startsWith(QStringLiteral("http://"))) << entry.cover.toStdString();
    // The details request is sent without the XML declaration the other requests carry.
    EXPECT_TRUE(service.requests()
                    .last()
                    .toObject()
                    .value(QStringLiteral("body"))
                    .toString()
                    .startsWith(QStringLiteral("<methodCall>")));

    // Without a cover in the answer the known one stays; the other fields are replaced.
    entry.imdb = QStringLiteral("0000001");
    // plain answers with an empty cover, so this known cover must survive while the title is
    // replaced.
    entry.cover = QStringLiteral("http://kept/cover.jpg");
    ASSERT_TRUE(lookups->getImdbMovieDetails(entry));
    EXPECT_EQ(entry.title, QStringLiteral("No Cover"));
    EXPECT_EQ(entry.cover, QStringLiteral("http://kept/cover.jpg"));
}

TEST_F(LookupsTest, DialogModeTouchesNoEntry) {
    // Records each call in order: title and year first, then the cover address.
    struct View final : MovieDetailsView {
        QStringList shown;
        void showTitleAndYear(const QString &title, const QString &year) override {
            shown << title << year;
        }
        void showCover(const QString &address) override { shown << address; }
    } view;
    ASSERT_TRUE(lookups->getImdbMovieDetails(QStringLiteral("0529316"), view));
    // Three entries for tarn: title, year and its cover.
    ASSERT_EQ(view.shown.size(), 3);
    EXPECT_EQ(view.shown[0], QStringLiteral("Tarn \"2031\""));
    EXPECT_EQ(view.shown[1], QStringLiteral("2031"));

    view.shown.clear();
    ASSERT_TRUE(lookups->getImdbMovieDetails(QStringLiteral("0000001"), view));
    // plain's empty cover means showCover is not called at all.
    EXPECT_EQ(view.shown, QStringList({QStringLiteral("No Cover"), QStringLiteral("2001")}));
}

TEST_F(LookupsTest, AFailedPostChangesNothing) {
    // Every request gets 500 from now on.
    service.control({{QStringLiteral("status"), QJsonObject{{QStringLiteral("code"), 500}}}});
    MovieEntry entry;
    entry.hash = QStringLiteral("0123456789ABCDEF");
    entry.imdb = QStringLiteral("7");
    entry.title = QStringLiteral("Kept");
    EXPECT_FALSE(lookups->checkMovieHash(entry));
    EXPECT_FALSE(lookups->getImdbMovieDetails(entry));
    // Both calls fail, and the fields set before them are left untouched.
    EXPECT_EQ(entry.imdb, QStringLiteral("7"));
    EXPECT_EQ(entry.title, QStringLiteral("Kept"));
}

TEST(TitleDecoding, OnlyTheThreeKnownReferences) {
    // Only the three numeric references shown here are replaced; &#39; and &amp; are left as
    // written.
    EXPECT_EQ(decodeTitle(QStringLiteral("Tom &#34;Rocket&#34; Smith")),
              QStringLiteral("Tom \"Rocket\" Smith"));
    // Two references give two characters, not one combined character.
    EXPECT_EQ(decodeTitle(QStringLiteral("A&#194;&#160;B")), QStringLiteral("AÂ\u00A0B"));
    EXPECT_EQ(decodeTitle(QStringLiteral("It&#39;s &amp; more")),
              QStringLiteral("It&#39;s &amp; more"));
}

} // namespace
