/*
 * Resolves arrow, Home and End keys to a row of a layout and selects it. A row is an enabled
 * widget item that is either a checkable CButton or accepts focus, and the current row is the
 * first one that is checked or has focus. The target is searched index by index from the current
 * row in the key's direction, except for Up and Down in a CCustomLayout, which look for the row
 * whose rectangle holds a point one row height away. Selecting checks a checkable button with its
 * signal, or else gives the row tab focus.
 */
#include "uilib/controls/ListKeyNavigation.h"

#include "uilib/controls/CButton.h"
#include "uilib/style/CCustomLayout.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

enum class Kind { Horizontal, Vertical, Flow, Other };

Kind kindOf(QLayout* layout)
{
    // Tested first, so a CCustomLayout counts as a flow even if it is also a box layout.
    if (qobject_cast<CCustomLayout*>(layout))
        return Kind::Flow;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box)
        return Kind::Other;
    const QBoxLayout::Direction direction = box->direction();
    return direction == QBoxLayout::LeftToRight || direction == QBoxLayout::RightToLeft ? Kind::Horizontal
                                                                                          : Kind::Vertical;
}

CButton* checkableButton(QWidget* widget)
{
    auto* button = qobject_cast<CButton*>(widget);
    return button && button->isCheckable() ? button : nullptr;
}

QWidget* focusableRow(QLayout* layout, int position)
{
    QLayoutItem* item = layout->itemAt(position);
    QWidget* widget = item ? item->widget() : nullptr;
    if (!widget || !widget->isEnabled())
        return nullptr;
    // Spacer items, disabled widgets, and widgets that are neither checkable buttons nor focusable
    // give null.
    return checkableButton(widget) || widget->focusPolicy() != Qt::NoFocus ? widget : nullptr;
}

int currentRow(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* row = focusableRow(layout, i);
        if (!row)
            continue;
        CButton* button = checkableButton(row);
        if ((button && button->isChecked()) || row->hasFocus())
            return i;
    }
    // With no checked or focused row the result is -1, so a forward search then starts at index 0.
    return -1;
}

bool focusRow(QWidget* row)
{
    if (!row)
        return false;
    if (CButton* button = checkableButton(row))
        button->setCheckedAndEmit(true);
    else
        row->setFocus(Qt::TabFocusReason);
    // False only for a null row, which makes navigateRows report the key as unhandled, e.g. Down
    // on the last row.
    return true;
}

// The first focusable row from `from` on in steps of `step` (+1 or -1) that holds the point
// (every focusable row when the point is null).
QWidget* findRow(QLayout* layout, int from, int step, const QPoint* point = nullptr)
{
    for (int i = from; i >= 0 && i < layout->count(); i += step) {
        QWidget* row = focusableRow(layout, i);
        if (row && (!point || row->geometry().contains(*point)))
            return row;
    }
    return nullptr;
}

// The row one row height above (step -1) or below (step +1) the centre of the current one.
QWidget* flowNeighbour(QLayout* layout, int current, int step)
{
    if (current < 0)
        return findRow(layout, step > 0 ? 0 : -1, step);
    const QRect geometry = layout->itemAt(current)->widget()->geometry();
    // E.g. a current row at (0, 40) sized 100 by 30 has its centre at (49, 54); Down then searches
    // forward for a row holding (49, 84).
    const QPoint point = geometry.center() + QPoint(0, step * geometry.height());
    return findRow(layout, current + step, step, &point);
}

QWidget* arrowTarget(QLayout* layout, int key)
{
    const Kind kind = kindOf(layout);
    const int current = currentRow(layout);
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : -1;
    if (kind == Kind::Flow && vertical)
        return flowNeighbour(layout, current, step);
    // Up and Down move only in vertical layouts, Left and Right only in horizontal and flow
    // layouts; a key across the layout, or any key in another layout kind, finds nothing.
    const bool along = vertical ? kind == Kind::Vertical : kind == Kind::Horizontal || kind == Kind::Flow;
    return along ? findRow(layout, current + step, step) : nullptr;
}

} // namespace

bool navigateRows(QLayout* layout, QScrollBar* verticalBar, const QKeyEvent* event)
{
    if (!layout || event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return focusRow(arrowTarget(layout, event->key()));
    case Qt::Key_Home:
        if (verticalBar)
            verticalBar->setValue(0);
        return focusRow(findRow(layout, 0, 1));
    case Qt::Key_End:
        if (verticalBar)
            verticalBar->setValue(verticalBar->maximum());
        return focusRow(findRow(layout, layout->count() - 1, -1));
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys are consumed without moving anything.
        return true;
    default:
        return false;
    }
}
