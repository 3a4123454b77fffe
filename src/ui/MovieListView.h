#pragma once

#include "catalogue/CatalogueModel.h"

#include <QColor>
#include <QTableView>
#include <array>

// The colours of the main window and its list.
namespace ListColours {
constexpr QRgb Background = qRgb(21, 89, 164);   // window and list, every unselected cell
constexpr QRgb SelectedRow = qRgb(49, 109, 178); // cells of the selected row
constexpr QRgb Grid = qRgb(55, 102, 162);        // grid lines
constexpr QRgb Text = qRgb(136, 170, 214);       // cell texts
} // namespace ListColours

// The catalogue list of the main window: the check box column, file name, size, date, two
// hidden columns of width 0 and the state icon, with no headers (labels above the list stand in
// for them), its own grid, whole-row single selection that stays visible without focus, and no
// editing. Ticking a row goes through the model's check state.
class MovieListView final : public QTableView {
    Q_OBJECT
public:
    static constexpr std::array<int, CatalogueModel::ColumnCount> ColumnWidths = {21, 497, 61, 77,
                                                                                  0,  0,   25};
    static constexpr int RowHeight = 21;

    explicit MovieListView(CatalogueModel &list, QWidget *parent = nullptr);

    // The selected row, or -1.
    int selectedRow() const;

protected:
    // Space ticks or unticks the current row, whichever cell is current.
    void keyPressEvent(QKeyEvent *event) override;
    // Draws the vertical grid lines over the whole list, rows or not.
    void paintEvent(QPaintEvent *event) override;

private:
    CatalogueModel &m_list;
};
