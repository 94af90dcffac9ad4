/*
 * Lays out the five side-by-side cells that slide-list rows share, and gives a widget a horizontal
 * or vertical box layout when it lacks one. The constructor builds one cell per entry of
 * kCellLooks on the row widget. After that, cells are reached by column index, and their minimum
 * and maximum widths can be read and written as one list so that rows can be lined up with each
 * other.
 */
#include "pages/AbstractRow.h"

#include <QBoxLayout>

namespace {

template <class Box>
Box* ensureBoxLayout(QWidget* widget, const QMargins& margins, int spacing)
{
    // A null widget yields null and no layout is made.
    if (!widget)
        return nullptr;
    // An existing layout is kept with its margins and spacing untouched; the cast yields null when
    // that layout is not a Box.
    if (QLayout* existing = widget->layout())
        return qobject_cast<Box*>(existing);
    auto* box = new Box(widget);
    box->setContentsMargins(margins);
    box->setSpacing(spacing);
    return box;
}

struct CellLook
{
    QMargins margins;
    QSizePolicy::Policy horizontal;
};

// One look per column, in column order: the first cell has no margins, the middle two expand to
// share spare width, and the last may only grow from its hint.
const CellLook kCellLooks[AbstractRow::ColumnCount] = {
    {QMargins(0, 0, 0, 0), QSizePolicy::Fixed},
    {QMargins(16, 0, 12, 0), QSizePolicy::Fixed},
    {QMargins(12, 0, 12, 0), QSizePolicy::Expanding},
    {QMargins(12, 0, 12, 0), QSizePolicy::Expanding},
    {QMargins(12, 0, 0, 0), QSizePolicy::Minimum},
};

} // namespace

QHBoxLayout* ensureHBoxLayout(QWidget* widget, const QMargins& margins, int spacing)
{
    return ensureBoxLayout<QHBoxLayout>(widget, margins, spacing);
}

QVBoxLayout* ensureVBoxLayout(QWidget* widget, const QMargins& margins, int spacing)
{
    return ensureBoxLayout<QVBoxLayout>(widget, margins, spacing);
}

AbstractRow::CellWidget::CellWidget(QWidget* row)
    : CPanel(row, false)
{
}

AbstractRow::AbstractRow(QWidget* row, const QMargins& margins)
    : m_row(row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    for (const CellLook& look : kCellLooks) {
        auto* cell = new CellWidget(row);
        layout->addWidget(cell);
        ensureHBoxLayout(cell, look.margins, 0);
        // Only the horizontal policy differs by column; vertically each cell is at least its hint.
        cell->setSizePolicy(look.horizontal, QSizePolicy::Minimum);
        m_cells.append(cell);
    }
}

AbstractRow::~AbstractRow() = default;

AbstractRow::CellWidget* AbstractRow::cell(int column) const
{
    // A column outside 0 to count-1 yields null.
    return column >= 0 && column < m_cells.size() ? m_cells[column] : nullptr;
}

AbstractRow::ColumnWidths AbstractRow::columnWidths() const
{
    ColumnWidths widths;
    for (const CellWidget* cell : m_cells)
        widths.append({cell->minimumWidth(), cell->maximumWidth()});
    return widths;
}

void AbstractRow::setColumnWidths(const ColumnWidths& widths)
{
    // Pairs past the fifth are ignored, so a list of seven pairs sets the five cells.
    const int count = qMin(widths.size(), m_cells.size());
    for (int column = 0; column < count; ++column) {
        m_cells[column]->setMinimumWidth(widths[column].first);
        m_cells[column]->setMaximumWidth(widths[column].second);
    }
    // Lined up at once, not at the next pass of the event loop.
    m_row->layout()->activate();
}
