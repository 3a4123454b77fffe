/*
 * Tests CatalogueModel both as a table model and as a store of MovieEntry rows. It covers each
 * column's display text, the tick box in column 0, entry references that outlive appends, the two
 * removal calls with the cover files they delete, and the PopupQueue of row numbers that removal
 * clears.
 */
#include "catalogue/CatalogueModel.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A fixed added date lets the date column be checked for its year.
MovieEntry movie(const QString &path, MovieState state, const QString &imdb = {}) {
    MovieEntry entry;
    entry.fileName = path;
    entry.state = state;
    entry.imdb = imdb;
    entry.added = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    return entry;
}

QStringList fileNames(const CatalogueModel &list) {
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names.append(list.entry(row).fileName);
    return names;
}

// The caption column is the path with a leading space, the file-name column only its last part,
// and both hidden columns show "-". The state column is empty for New and shows the number once
// setState makes the row Downloaded.
TEST(CatalogueModel, RowShowsCaptionSubItemsAndUntickedBox) {
    CatalogueModel list;
    const int row = list.append(movie(QStringLiteral("/films/Tarn.mkv"), MovieState::New),
                                QStringLiteral("1.50 GB"), {});
    EXPECT_EQ(row, 0);
    const auto text = [&](int column) {
        return list.data(list.index(row, column), Qt::DisplayRole);
    };
    EXPECT_EQ(text(CatalogueModel::CaptionColumn), QStringLiteral(" /films/Tarn.mkv"));
    EXPECT_EQ(text(CatalogueModel::FileNameColumn), QStringLiteral("Tarn.mkv"));
    EXPECT_EQ(text(CatalogueModel::SizeColumn), QStringLiteral("1.50 GB"));
    EXPECT_TRUE(text(CatalogueModel::DateColumn).toString().contains(QStringLiteral("2026")));
    EXPECT_EQ(text(CatalogueModel::HiddenColumn1), QStringLiteral("-"));
    EXPECT_EQ(text(CatalogueModel::HiddenColumn2), QStringLiteral("-"));
    EXPECT_EQ(text(CatalogueModel::StateColumn), QString());
    EXPECT_EQ(list.data(list.index(row, 0), Qt::CheckStateRole), Qt::Unchecked);

    list.setState(row, MovieState::Downloaded);
    EXPECT_EQ(list.entry(row).state, MovieState::Downloaded);
    EXPECT_EQ(text(CatalogueModel::StateColumn), QStringLiteral("2"));
}

// The reference from entry(0) must stay valid across 100 appends, so rows may not move when
// storage grows.
TEST(CatalogueModel, EntriesStayInPlaceWhileRowsAreAppended) {
    CatalogueModel list;
    list.append(movie(QStringLiteral("/a.avi"), MovieState::New), {}, {});
    MovieEntry &first = list.entry(0);
    for (int i = 0; i < 100; ++i)
        list.append(movie(QStringLiteral("/m%1.avi").arg(i), MovieState::New), {}, {});
    first.title = QStringLiteral("Written through an old reference");
    EXPECT_EQ(list.entry(0).title, QStringLiteral("Written through an old reference"));
}

// setAllChecked ticks only the rows that exist when it is called. /c.avi, added later, stays
// unticked and is the one left after removeSelected, which returns 2.
TEST(CatalogueModel, SelectAllTicksPresentRowsOnly) {
    CatalogueModel list;
    list.append(movie(QStringLiteral("/a.avi"), MovieState::New), {}, {});
    list.append(movie(QStringLiteral("/b.avi"), MovieState::New), {}, {});
    list.setAllChecked(true);
    list.append(movie(QStringLiteral("/c.avi"), MovieState::New), {}, {});
    EXPECT_TRUE(list.isChecked(0));
    EXPECT_TRUE(list.isChecked(1));
    EXPECT_FALSE(list.isChecked(2));

    EXPECT_EQ(list.removeSelected(QStringLiteral("/nonexistent/")), 2);
    EXPECT_EQ(fileNames(list), QStringList{QStringLiteral("/c.avi")});
}

TEST(CatalogueModel, RemoveDownloadedTakesDoneAndMissingAndKeepsOrder) {
    TestFolder folder;
    // The cover folder is passed with a trailing slash.
    const QString covers = folder.path(QString()) + QLatin1Char('/');
    CatalogueModel list;
    const struct {
        MovieState state;
        const char *imdb;
    } rows[] = {{MovieState::New, "1"},           {MovieState::Downloaded, "2"},
                {MovieState::Missing, "3"},       {MovieState::Searching, "4"},
                {static_cast<MovieState>(7), ""}, {MovieState::New, "6"}};
    // Each row's cover file is named after its imdb text plus .jpg, so the state-7 row's cover is
    // ".jpg".
    for (const auto &r : rows) {
        const QString imdb = QLatin1String(r.imdb);
        list.append(movie(QStringLiteral("/m%1.avi").arg(imdb), r.state, imdb), {}, {});
        folder.writeFile(imdb + QStringLiteral(".jpg"), "cover");
    }
    // A queued row number would point at another movie once rows go, so removal must empty the
    // queue.
    list.popupQueue().append(1);

    // Downloaded, Missing and the unnamed state 7 are taken; New and Searching stay, in their
    // first order.
    EXPECT_EQ(list.removeDownloaded(covers), 3);

    EXPECT_EQ(fileNames(list), QStringList({QStringLiteral("/m1.avi"), QStringLiteral("/m4.avi"),
                                            QStringLiteral("/m6.avi")}));
    // The taken rows' covers are gone; the entry without a number has none, so ".jpg" stays.
    const QStringList kept = {QStringLiteral("1.jpg"), QStringLiteral("4.jpg"),
                              QStringLiteral(".jpg"), QStringLiteral("6.jpg")};
    for (const char *cover : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", ".jpg", "6.jpg"}) {
        const QString name = QLatin1String(cover);
        EXPECT_EQ(QFile::exists(folder.path(name)), kept.contains(name)) << cover;
    }
    EXPECT_TRUE(list.popupQueue().isEmpty());
}

TEST(CatalogueModel, RemovalOnAnEmptyListStillEmptiesThePopupQueue) {
    CatalogueModel list;
    list.popupQueue().append(0);
    list.popupQueue().append(3);
    // toString puts a comma after every number, the last one included.
    EXPECT_EQ(list.popupQueue().toString(), QStringLiteral("0,3,"));
    // removeSelected finds nothing to remove and returns 0, yet it still clears the queue.
    EXPECT_EQ(list.removeSelected(QStringLiteral("/tmp/")), 0);
    EXPECT_TRUE(list.popupQueue().isEmpty());
}

// The popup takes the queue's numbers from the front, one at a time, until none is left.
TEST(CatalogueModel, PopupQueueFront) {
    PopupQueue queue;
    for (int row : {3, 7, 12})
        queue.append(row);
    EXPECT_EQ(queue.takeFront(), 3);
    EXPECT_EQ(queue.toString(), QStringLiteral("7,12,"));
    EXPECT_EQ(queue.takeFront(), 7);
    EXPECT_EQ(queue.takeFront(), 12);
    EXPECT_TRUE(queue.isEmpty());
    // An empty queue gives -1 instead of a row.
    EXPECT_EQ(queue.takeFront(), -1);
}

// Only column 0 is checkable: setData with CheckStateRole on column 1 returns false.
TEST(CatalogueModel, CheckBoxFollowsTheView) {
    CatalogueModel list;
    list.append(movie(QStringLiteral("/a.avi"), MovieState::New), {}, {});
    EXPECT_TRUE(list.flags(list.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(list.setData(list.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.isChecked(0));
    EXPECT_FALSE(list.setData(list.index(0, 1), Qt::Checked, Qt::CheckStateRole));
}

} // namespace
