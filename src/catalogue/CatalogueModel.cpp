/*
 * Presents the catalogue as a checkable table over a vector of owned rows, each holding the movie
 * entry, its checked flag, the state it was last counted under and cached size and state texts.
 * Three counters (checked, searching, downloaded) follow the rows through count and recount, which
 * take a row out under its old counted state and add it back under its current one. Appends made
 * inside appendInOneGo rely on that call's model reset instead of signalling each insertion.
 * Removals run from the last row back, delete each removed movie's cover cache file and then clear
 * m_popupQueue.
 */
#include "catalogue/CatalogueModel.h"

#include "catalogue/DateTimeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

int CatalogueModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CatalogueModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CatalogueModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // checkIndex has already confirmed the row exists, so indexing m_rows is in range.
    const Row &row = *m_rows[static_cast<size_t>(index.row())];
    if (role == Qt::CheckStateRole && index.column() == CaptionColumn)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case CaptionColumn:
        // The caption is the full stored path with a leading space; the file name column shows
        // only its last part.
        return QString(QLatin1Char(' ') + row.entry.fileName);
    case FileNameColumn:
        return QFileInfo(row.entry.fileName).fileName();
    case SizeColumn:
        return row.sizeText;
    case DateColumn:
        // Only the date part of the added time is shown, formatted by m_dates.
        return m_dates.date(row.entry.added.date());
    case HiddenColumn1:
    case HiddenColumn2:
        return QStringLiteral("-");
    case StateColumn:
        return row.stateText;
    default:
        return {};
    }
}

bool CatalogueModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != CaptionColumn ||
        role != Qt::CheckStateRole)
        return false;
    // Any state other than Checked, PartiallyChecked included, unchecks the row.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags CatalogueModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == CaptionColumn)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

MovieEntry &CatalogueModel::entry(int row) {
    return m_rows[static_cast<size_t>(row)]->entry;
}

const MovieEntry &CatalogueModel::entry(int row) const {
    return m_rows[static_cast<size_t>(row)]->entry;
}

int CatalogueModel::append(MovieEntry entry, const QString &sizeText, const QString &stateText) {
    const int row = rowCount();
    // Inside appendInOneGo the surrounding reset already tells views about the new rows, so
    // per-row insert signals are skipped.
    if (!m_inOneGo)
        beginInsertRows({}, row, row);
    // The state is read before entry is moved into the Row, and it becomes the row's counted
    // state.
    const MovieState state = entry.state;
    m_rows.push_back(
        std::make_unique<Row>(Row{std::move(entry), false, state, sizeText, stateText}));
    // A new row starts unchecked, so this adds only to the searching or downloaded counter.
    count(*m_rows.back(), +1);
    if (!m_inOneGo)
        endInsertRows();
    return row;
}

void CatalogueModel::appendInOneGo(const std::function<void()> &fill) {
    beginResetModel();
    m_inOneGo = true;
    // The reset ends whatever fill throws: views must not stay in the middle of one.
    const auto end = qScopeGuard([this] {
        m_inOneGo = false;
        endResetModel();
    });
    fill();
}

void CatalogueModel::setState(int row, MovieState state) {
    Row &target = *m_rows[static_cast<size_t>(row)];
    target.entry.state = state;
    // The state text is the enum's underlying number, not a name.
    target.stateText = QString::number(qToUnderlying(state));
    recount(target);
    emitRowChanged(row);
}

// Call after changing a row through entry(row), so the counters follow its new state.
void CatalogueModel::entryChanged(int row) {
    recount(*m_rows[static_cast<size_t>(row)]);
    emitRowChanged(row);
}

// Uses the state stored in counted, not entry.state, so a later subtraction undoes exactly what
// was added. States after Searching count as downloaded; other states add to neither counter.
void CatalogueModel::count(const Row &row, int sign) {
    if (row.checked)
        m_checkedCount += sign;
    if (row.counted == MovieState::Searching)
        m_searchingCount += sign;
    else if (row.counted > MovieState::Searching)
        m_downloadedCount += sign;
}

// Order matters: with counted Searching and the entry now past it, the first call lowers searching
// by one, then the second raises downloaded by one.
void CatalogueModel::recount(Row &row) {
    count(row, -1);
    row.counted = row.entry.state;
    count(row, +1);
}

QString CatalogueModel::sizeText(int row) const {
    return m_rows[static_cast<size_t>(row)]->sizeText;
}

QString CatalogueModel::stateText(int row) const {
    return m_rows[static_cast<size_t>(row)]->stateText;
}

bool CatalogueModel::isChecked(int row) const {
    return m_rows[static_cast<size_t>(row)]->checked;
}

void CatalogueModel::setChecked(int row, bool checked) {
    Row &target = *m_rows[static_cast<size_t>(row)];
    // The counter moves only on a real flip, so checking an already checked row twice adds
    // nothing.
    if (target.checked != checked)
        m_checkedCount += checked ? 1 : -1;
    target.checked = checked;
    const QModelIndex caption = index(row, CaptionColumn);
    emit dataChanged(caption, caption, {Qt::CheckStateRole});
}

void CatalogueModel::setAllChecked(bool checked) {
    for (auto &row : m_rows)
        row->checked = checked;
    // The counter is set outright rather than adjusted, since every row now has the same flag.
    m_checkedCount = checked ? rowCount() : 0;
    // On an empty list index(-1, ...) would be invalid, so no signal is sent.
    if (!m_rows.empty())
        emit dataChanged(index(0, CaptionColumn), index(rowCount() - 1, CaptionColumn),
                         {Qt::CheckStateRole});
}

int CatalogueModel::rowOfFileName(const QString &path) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->entry.fileName == path)
            return static_cast<int>(i);
    // Returns the first matching row, or -1 when no row has that path.
    return -1;
}

int CatalogueModel::removeDownloaded(const QString &coverFolder) {
    // Missing movies go too: their files are gone, so nothing will ever be downloaded for them.
    return removeRowsWhere(
        [](const Row &row) {
            return row.entry.state > MovieState::Searching ||
                   row.entry.state == MovieState::Missing;
        },
        coverFolder);
}

int CatalogueModel::removeSelected(const QString &coverFolder) {
    return removeRowsWhere([](const Row &row) { return row.checked; }, coverFolder);
}

int CatalogueModel::removeRowsWhere(const std::function<bool(const Row &)> &taken,
                                    const QString &coverFolder) {
    int removed = 0;
    // Going from the last row back means an erase never shifts rows still to be visited.
    for (int row = rowCount() - 1; row >= 0; --row) {
        const Row &candidate = *m_rows[static_cast<size_t>(row)];
        if (!taken(candidate))
            continue;
        // The cover cache is only a cache: a failed deletion does not keep the row.
        if (const QString cover = coverCachePath(coverFolder, candidate.entry); !cover.isEmpty())
            QFile::remove(cover);
        // The counters are lowered before the erase, because candidate refers to the Row that the
        // erase destroys.
        count(candidate, -1);
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        ++removed;
    }
    // Cleared after every call, even when no row was removed.
    m_popupQueue.clear();
    return removed;
}

void CatalogueModel::emitRowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

QString coverCachePath(const QString &coverFolder, const MovieEntry &entry) {
    // Whatever slipped past the doors, a name is built from digits only, and only inside a real
    // folder: an entry without a number has no cover file, not one named ".jpg".
    if (!isImdbNumber(entry.imdb) || !QDir::isAbsolutePath(coverFolder))
        return {};
    // No separator is added, so coverFolder must already end with one.
    return coverFolder + entry.imdb + QStringLiteral(".jpg");
}
