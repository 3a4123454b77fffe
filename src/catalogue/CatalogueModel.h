#pragma once

#include "catalogue/DateTimeText.h"
#include "catalogue/MovieEntry.h"
#include "catalogue/PopupQueue.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

// The catalogue: one row per movie, in the order the catalogue file stores them. The rows own
// their entries; row index and entry index are the same thing everywhere in the program.
//
// Columns: the caption (a blank and the full path) with the row's check box, then the six
// sub-items: file name, size text, date added, two hidden "-" columns, and the state text.
class CatalogueModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        CaptionColumn,
        FileNameColumn,
        SizeColumn,
        DateColumn,
        HiddenColumn1,
        HiddenColumn2,
        StateColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The entry of a row, read and written in place. The caller guarantees a valid row. The
    // entry stays at its address while rows are appended.
    MovieEntry &entry(int row);
    const MovieEntry &entry(int row) const;

    // Appends a row that owns entry; its check box starts unticked. Returns the new row's index.
    int append(MovieEntry entry, const QString &sizeText, const QString &stateText);
    // Runs fill, which appends rows, as one reset of the model: views and listeners hear of a
    // catalogue of thousands of movies once, not once a row.
    void appendInOneGo(const std::function<void()> &fill);

    // Sets the entry's state and keeps the row's state text equal to it.
    void setState(int row, MovieState state);
    // Tells the views that fields of the row's entry were changed through entry; a state written
    // there reaches the counts below with this call.
    void entryChanged(int row);

    // Counts kept as rows change, so that the window's refresh and the tray hint cost the same
    // with ten movies or ten thousand.
    int checkedCount() const { return m_checkedCount; }
    // Rows in state Searching: the hint's movies in line.
    int searchingCount() const { return m_searchingCount; }
    // Rows past Searching (Downloaded, or a later state kept from the file): not pending.
    int downloadedCount() const { return m_downloadedCount; }
    // Rows still searched (isPending).
    int pendingCount() const { return rowCount() - m_downloadedCount; }

    QString sizeText(int row) const;
    QString stateText(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    // The select-all box: sets every present row's check box; rows appended later start unticked.
    void setAllChecked(bool checked);

    // The row whose FileName equals path exactly (case-sensitive), or -1.
    int rowOfFileName(const QString &path) const;

    // The two removal commands. Both walk the rows from last to first, delete the cached cover
    // of each row they take from coverFolder, release the entry, and finally empty the popup
    // queue (its row numbers no longer hold). Return the number of rows removed.
    int removeDownloaded(const QString &coverFolder);
    int removeSelected(const QString &coverFolder);

    PopupQueue &popupQueue() { return m_popupQueue; }

private:
    struct Row {
        MovieEntry entry;
        bool checked = false;
        // The state the counts hold for this row; entry.state may have been written since.
        MovieState counted = MovieState::New;
        QString sizeText;
        QString stateText;
    };
    int removeRowsWhere(const std::function<bool(const Row &)> &taken, const QString &coverFolder);
    void emitRowChanged(int row);
    // Adds (+1) or takes away (-1) the row's part in the counts, as of its counted state.
    void count(const Row &row, int sign);
    // Brings the counts up to the row's present state.
    void recount(Row &row);

    std::vector<std::unique_ptr<Row>> m_rows;
    bool m_inOneGo = false;
    int m_checkedCount = 0;
    int m_searchingCount = 0;
    int m_downloadedCount = 0;
    PopupQueue m_popupQueue;
    DateTimeText m_dates;
};

// The cover picture cache file of an entry: Imdb + ".jpg" in the temporary folder (an absolute
// path with its trailing "/"). Empty when the entry has no IMDb number: it has no cache file.
QString coverCachePath(const QString &coverFolder, const MovieEntry &entry);
