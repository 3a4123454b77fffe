/*
 * Shows the catalogue model as a flat table with fixed column widths, a fixed row height and no
 * headers, frame or horizontal scroll bar. A private delegate paints every cell itself: a check
 * box without caption in the caption column, a state icon in the state column, and clipped
 * single-line text elsewhere. The delegate also draws one horizontal grid line per row, and
 * paintEvent adds the vertical lines after the base class has painted. Whole rows are selected one
 * at a time, and a plain Space key toggles the current row's check mark in the model.
 */
#include "ui/MovieListView.h"

#include "ui/Artwork.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// The state icon of a movie; none for a state the program does not know.
QPixmap stateIcon(MovieState state) {
    // Only the default branch leaves name null, and it returns before the picture is looked up.
    const char *name = nullptr;
    switch (state) {
    case MovieState::Missing:
        name = "ImageSBrak";
        break;
    case MovieState::New:
        name = "ImageSNew";
        break;
    case MovieState::Searching:
        name = "ImageSSearch";
        break;
    case MovieState::Downloaded:
        name = "ImageSOK2";
        break;
    default:
        return {};
    }
    return Artwork::picture(QLatin1String(name), QSize(16, 16));
}

// Draws the cells: the check box column the ordinary way but without its caption, the other
// columns on the row's background with their text (file name left-aligned, the rest centred)
// or the state icon, and a grid line under every row. Texts start 4 pixels below the cell's
// top, never wrap and are clipped to their cell.
class MovieListDelegate final : public QStyledItemDelegate {
public:
    MovieListDelegate(const CatalogueModel &model, QObject *parent)
        : QStyledItemDelegate(parent)
        , list(model) {
        // The list font at 9 points, in pixels at 96 dots per inch.
        cellFont.setFamily(QStringLiteral("Tahoma"));
        // 9 points at 96 dots per inch is 9 × 96 / 72 = 12 pixels.
        cellFont.setPixelSize(12);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QRect cell = option.rect;
        // A column of zero width draws nothing, not even its grid line; the header's minimum
        // section size of 0 allows such a column.
        if (cell.width() <= 0)
            return;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Save and restore keep this cell's clip, font and pen from reaching the next cell.
        painter->save();
        painter->fillRect(cell,
                          QColor(selected ? ListColours::SelectedRow : ListColours::Background));
        const int column = index.column();
        if (column == CatalogueModel::CaptionColumn) {
            QStyleOptionViewItem box = option;
            // Clearing the focus flag keeps the base class from drawing a focus frame around the
            // check box.
            box.state &= ~QStyle::State_HasFocus;
            // A white box with a dark tick, like the select-all box above the list.
            box.palette.setColor(QPalette::Base, Qt::white);
            box.palette.setColor(QPalette::Text, Qt::black);
            QStyledItemDelegate::paint(painter, box, index);
        } else {
            painter->setClipRect(cell);
            QRect area = cell.adjusted(0, 4, 0, 0);
            if (column == CatalogueModel::StateColumn) {
                // The icon comes from the model's entry for the row rather than from the index's
                // display data.
                const QPixmap icon = stateIcon(list.entry(index.row()).state);
                if (!icon.isNull())
                    painter->drawPixmap(area.left() + 5, area.top(), icon);
            } else {
                Qt::Alignment alignment = Qt::AlignHCenter;
                if (column == CatalogueModel::FileNameColumn) {
                    // For a cell starting at x = 0, the file name starts at x = 7 and 4 pixels
                    // below the top.
                    area.setLeft(area.left() + 7);
                    alignment = Qt::AlignLeft;
                }
                painter->setFont(cellFont);
                painter->setPen(QColor(ListColours::Text));
                painter->drawText(area,
                                  static_cast<int>(alignment | Qt::AlignTop) | Qt::TextSingleLine,
                                  index.data().toString());
            }
            painter->setClipping(false);
        }
        painter->setPen(QColor(ListColours::Grid));
        // cell.bottom() is the cell's last pixel row, so each row's line stays inside its own
        // cell.
        painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The check box column's caption (a blank and the full path) is never shown.
        if (index.column() == CatalogueModel::CaptionColumn) {
            // Without text and HasDisplay, the base paint draws only the check indicator and the
            // background.
            option->text.clear();
            option->features &= ~QStyleOptionViewItem::HasDisplay;
        }
    }

private:
    const CatalogueModel &list;
    QFont cellFont;
};

} // namespace

MovieListView::MovieListView(CatalogueModel &list, QWidget *parent)
    : QTableView(parent)
    , m_list(list) {
    setModel(&list);
    // The delegate is parented to the view and is deleted with it; the model is not owned by the
    // view.
    setItemDelegate(new MovieListDelegate(list, this));

    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // selectedRow depends on at most one row being selected, and on the whole row being selected.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(16);
    setFont(listFont);

    QPalette colours = palette();
    // Only the Active and Inactive groups are set, so Disabled keeps the style's colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, QColor(ListColours::Background));
        colours.setColor(group, QPalette::Window, QColor(ListColours::Background));
        colours.setColor(group, QPalette::Text, QColor(ListColours::Text));
        // The selection stays visible when the list does not have the focus.
        colours.setColor(group, QPalette::Highlight, QColor(ListColours::SelectedRow));
        colours.setColor(group, QPalette::HighlightedText, QColor(ListColours::Text));
    }
    setPalette(colours);
    // Flat scroll bar in the list's colours.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: #1559A4; width: 15px; margin: 0; "
                       "border-left: 1px solid #3766A2; }"
                       "QScrollBar::handle:vertical { background: #316DB2; min-height: 20px; "
                       "margin: 1px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical "
                       "{ height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
                       "{ background: none; }"));

    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    // Fixed resize mode keeps these widths, which paintEvent's vertical lines also use.
    for (int column = 0; column < CatalogueModel::ColumnCount; ++column)
        setColumnWidth(column, ColumnWidths[static_cast<size_t>(column)]);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

int MovieListView::selectedRow() const {
    // selectedRows lists only rows whose columns are all selected; full-row selection makes that
    // the selected row.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MovieListView::keyPressEvent(QKeyEvent *event) {
    const int row = currentIndex().row();
    // Space with any modifier, or with no current row, goes to the table's usual handling.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier || row < 0) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Accepting the event stops it from reaching the parent widget.
    m_list.setChecked(row, !m_list.isChecked(row));
    event->accept();
}

void MovieListView::paintEvent(QPaintEvent *event) {
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(QColor(ListColours::Grid));
    const int bottom = viewport()->height() - 1;
    // Lines start from column 0's viewport position, so each falls on a column's right edge;
    // widths 20 and 300 starting at x = 0 give lines at x = 20 and x = 320.
    int x = columnViewportPosition(0);
    for (const int width : ColumnWidths) {
        x += width;
        painter.drawLine(x, 0, x, bottom);
    }
}
