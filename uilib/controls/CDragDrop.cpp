/*
 * Watches a layout's container and its direct child widgets through event filters so that rows can
 * be dragged with the mouse and outside drags can be dropped between them. A local move starts
 * with a press on a row, which records the point. Past the start distance the row is picked up:
 * the container grabs the mouse, and a drop indicator sized like the row takes the row's place in
 * the layout while the row is hidden. An external drag instead enters, moves and drops on the
 * container. Both cases use locate to find the item under the point and updateIndicator to move
 * the indicator. stop ends either case and puts everything back, after which the move or drop is
 * reported by signal.
 */
#include "uilib/controls/CDragDrop.h"

#include "uilib/controls/CScrollArea.h"
#include "uilib/style/CCustomLayout.h"
#include "uilib/style/GlobLayout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>

#include <optional>

namespace {

// Idle waits for a press, PickedUp carries a row during a local move, and External follows a drag
// that came from outside.
enum State { Idle, PickedUp, External };

// Spacings along the rows of a box or flow layout; a point in a gap belongs to its neighbours.
QSize rowSpacings(QLayout* layout)
{
    // A flow layout spaces both ways; a negative spacing counts as none.
    if (auto* flow = qobject_cast<CCustomLayout*>(layout))
        return QSize(qMax(0, flow->horizontalSpacing()), qMax(0, flow->verticalSpacing()));
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box)
        return QSize();
    // A box spaces only along its direction, so a vertical box yields (0, spacing); any other
    // layout yields no spacing at all.
    const int spacing = qMax(0, box->spacing());
    const bool horizontal = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    return horizontal ? QSize(spacing, 0) : QSize(0, spacing);
}

bool reachesDragDistance(const QPoint& offset)
{
    // Manhattan length, as Qt's own drag start uses: an offset of (3, 4) counts as 7.
    return offset.manhattanLength() >= QApplication::startDragDistance();
}

} // namespace

class CDragDrop::Private : public QObject
{
public:
    // The place under a point of the container.
    struct Location
    {
        // point is the position used for the hit test, pulled in from the margins onto the content
        // area.
        QPoint point;
        // True when the point lies in the content area and in the visible part of the container.
        bool inside = false;
        // Set when the point is on a layout item that holds no widget.
        bool onSpacer = false;
        // Set when the point is on the drop indicator itself.
        bool onIndicator = false;
        QWidget* widget = nullptr;
        // The layout index of the widget hit, or -1 when no row widget was hit.
        int index = -1;
        // The point relative to the top-left of the row widget hit.
        QPoint offset;
    };

    explicit Private(CDragDrop* owner)
        : QObject(owner)
        , owner(owner)
    {
    }

    bool eventFilter(QObject* watchedObject, QEvent* event) override;

    Location locate(const QPoint& point) const;
    bool updateIndicator();
    int targetOnRow(int current) const;
    void placeIndicator(int position);
    void removeIndicator();
    void emitIndicatorGeometry();
    bool pickUp(const QPoint& point);
    void stop();
    void updateAcceptDrops();
    void watch(QObject* object);
    void unwatchAll();

    bool trackChildren(QEvent* event);
    bool containerEvent(QEvent* event);
    bool childEvent(QWidget* child, QEvent* event);
    bool containerMouseMove(QMouseEvent* event);
    bool containerMouseRelease(QMouseEvent* event);
    bool dragEnter(QDragEnterEvent* event);
    bool dragMove(QDragMoveEvent* event);
    bool drop(QDropEvent* event);
    bool cancelKey(QKeyEvent* event);

    CDragDrop* owner;
    QPointer<QLayout> layout;
    QPointer<QWidget> container;
    // Child widgets that carry this filter; trackChildren keeps it in step as children come and
    // go.
    QSet<QObject*> watched;
    Location location;
    bool localMoveEnabled = false;
    bool externalDropEnabled = false;
    int state = Idle;
    // The press point in container coordinates; empty when no left press may start a move.
    std::optional<QPoint> pressPos;
    // True from the start distance on, between dragStarted and dragStopped.
    bool dragging = false;
    QPointer<QWidget> draggedWidget;
    // The layout index the picked-up row had, where it goes back on cancel.
    int startIndex = -1;
    bool dropAllowed = false;
    MimeDataFilter mimeDataFilter;
    QPointer<QWidget> dropIndicator;
    // The indicator's own size limits, given back for external drops.
    QSize indicatorMinimum;
    QSize indicatorMaximum;
};

CDragDrop::CDragDrop(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
}

CDragDrop::~CDragDrop() = default;

void CDragDrop::setLayout(QLayout* layout)
{
    if (layout == d->layout)
        return;
    // Any drag in progress ends before the filters come off the old container, so the old layout
    // gets its row back.
    d->stop();
    d->unwatchAll();
    d->layout = layout;
    d->container = layout ? layout->parentWidget() : nullptr;
    // With no layout or container the indicator loses its parent and nothing is watched.
    if (!d->container) {
        if (d->dropIndicator)
            d->dropIndicator->setParent(nullptr);
        return;
    }
    // The container's filter catches the drag events and, once it grabs the mouse, the mouse
    // moves.
    d->container->installEventFilter(d);
    d->updateAcceptDrops();
    // Only direct children are watched, which are the row widgets of the layout.
    const auto children = d->container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        d->watch(child);
    if (d->dropIndicator)
        d->dropIndicator->setParent(d->container);
}

QLayout* CDragDrop::layout() const
{
    return d->layout;
}

void CDragDrop::setLocalMoveEnabled(bool enabled)
{
    // The signal fires only on a change, while the drop acceptance is refreshed on every call.
    if (enabled != d->localMoveEnabled) {
        d->localMoveEnabled = enabled;
        emit localMoveEnabledChanged(enabled);
    }
    d->updateAcceptDrops();
}

bool CDragDrop::isLocalMoveEnabled() const
{
    return d->localMoveEnabled;
}

void CDragDrop::setExternalDropEnabled(bool enabled)
{
    if (enabled != d->externalDropEnabled) {
        d->externalDropEnabled = enabled;
        emit externalDropEnabledChanged(enabled);
    }
    d->updateAcceptDrops();
}

bool CDragDrop::isExternalDropEnabled() const
{
    return d->externalDropEnabled;
}

void CDragDrop::setMimeDataFilter(const MimeDataFilter& filter)
{
    d->mimeDataFilter = filter;
}

void CDragDrop::setDropIndicator(QWidget* indicator)
{
    if (indicator == d->dropIndicator)
        return;
    // A drag in progress is ended first, while the old indicator can still be taken out of the
    // layout.
    d->stop();
    d->dropIndicator = indicator;
    if (!indicator)
        return;
    // The limits are read now and given back on each external drag, because a local move fixes the
    // indicator to a row's size.
    indicator->hide();
    d->indicatorMinimum = indicator->minimumSize();
    d->indicatorMaximum = indicator->maximumSize();
    if (d->container)
        indicator->setParent(d->container);
}

QWidget* CDragDrop::dropIndicator() const
{
    return d->dropIndicator;
}

bool CDragDrop::isDropAllowed() const
{
    return d->dropAllowed;
}

CDragDrop::Private::Location CDragDrop::Private::locate(const QPoint& point) const
{
    Location found;
    // An invalidated layout has no geometry until it runs again.
    layout->activate();
    // Margins are removed, and a zero-size area is widened to one pixel so the clamping bounds
    // below never cross.
    QRect area = layout->geometry().marginsRemoved(layout->contentsMargins());
    area.setWidth(qMax(1, area.width()));
    area.setHeight(qMax(1, area.height()));
    found.point = point;
    // A point in the container's margins is moved onto the nearest edge of the content area, so
    // pointing beside the rows still hits the nearest row.
    if (container->rect().contains(point) && !area.contains(point)) {
        found.point.setX(qBound(area.left(), point.x(), area.left() + area.width() - 1));
        found.point.setY(qBound(area.top(), point.y(), area.top() + area.height() - 1));
    }
    // The visibility test uses the raw point, so a point clipped away by a scroll viewport counts
    // as outside.
    if (!area.contains(found.point) || !container->visibleRegion().contains(point))
        return found;
    found.inside = true;
    // Each item is widened by half the spacing on each side, with the odd pixel going right and
    // down. Example: a spacing of 5 widens by 2 before and 3 after, so every gap pixel belongs to
    // exactly one neighbour.
    const QSize spacing = rowSpacings(layout);
    const int h = spacing.width();
    const int v = spacing.height();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // The first item hit wins, and the loop stops there.
        if (!item->geometry().adjusted(-h / 2, -v / 2, h - h / 2, v - v / 2).contains(found.point))
            continue;
        QWidget* widget = item->widget();
        if (!widget) {
            found.onSpacer = true;
        } else if (widget == dropIndicator) {
            found.onIndicator = true;
        } else {
            found.widget = widget;
            found.index = i;
            found.offset = found.point - widget->pos();
        }
        break;
    }
    return found;
}

// Moves the indicator for the current location and reports whether a drop there is allowed,
// emitting dropAllowedChanged only when that answer changes.
bool CDragDrop::Private::updateIndicator()
{
    bool allowed = true;
    // Outside the area the indicator leaves the layout, and a lifted row goes back to its start
    // place.
    if (!location.inside) {
        placeIndicator(-1);
        allowed = false;
    } else if (location.onIndicator) {
        allowed = true;
    } else if (!location.widget || location.index == -1) {
        allowed = !location.onSpacer;
        if (allowed)
            placeIndicator(0);
    } else {
        const int current = layout->indexOf(dropIndicator);
        // While the indicator is in the layout it counts itself, so the last valid place is count
        // - 1.
        const int limit = current == -1 ? layout->count() : layout->count() - 1;
        const int target = qMin(targetOnRow(current), limit);
        placeIndicator(target < 0 ? -1 : target);
        // The indicator's move shifts the rows, so the location is measured again for the next
        // comparison.
        location = locate(location.point);
    }
    if (allowed != dropAllowed) {
        dropAllowed = allowed;
        emit owner->dropAllowedChanged(allowed);
    }
    return allowed;
}

// A row taller than the indicator takes it after itself when pointed at below its middle.
// With the indicator already in the layout, a move across a row shifts it by one place.
int CDragDrop::Private::targetOnRow(int current) const
{
    const int i = location.index;
    const int rowHeight = location.widget->height();
    // A row no taller than the indicator simply gives its place to it, which stops the indicator
    // from jumping back and forth between two such rows.
    if (rowHeight <= dropIndicator->height())
        return i;
    // The indexes here are layout indexes that include the indicator, so taking it out of its old
    // place shifts the later rows back by one.
    const bool lowerHalf = location.offset.y() > rowHeight / 2;
    if (current == -1)
        return lowerHalf ? i + 1 : i;
    // Example: with the indicator at 5 and the lower half of row 3 pointed at, it goes to 4, after
    // that row. With the indicator at 2 and the upper half of row 4 pointed at, it goes to 3:
    // after it leaves 2, row 4 stands at 3 and the indicator goes before it.
    if (lowerHalf && i <= current)
        return i + 1;
    if (!lowerHalf && current <= i)
        return i - 1;
    return i;
}

void CDragDrop::Private::placeIndicator(int position)
{
    // A move counts as local only while a lifted row still exists.
    const bool localMove = state == PickedUp && draggedWidget;
    if (position < 0) {
        // The indicator leaves first, so the row comes back exactly at its place.
        removeIndicator();
        // The row returns only if it is not already in the layout, so a second call puts nothing
        // back twice.
        if (localMove && layout->indexOf(draggedWidget) < 0) {
            insertLayoutWidget(layout, startIndex, draggedWidget);
            draggedWidget->show();
        }
        return;
    }
    // Placing the indicator where it already stands emits nothing.
    if (position == layout->indexOf(dropIndicator))
        return;
    layout->removeWidget(dropIndicator);
    // The first placement during a local move takes the row out and hides it, so the indicator
    // takes the row's space.
    if (localMove && !draggedWidget->isHidden()) {
        layout->removeWidget(draggedWidget);
        draggedWidget->hide();
    }
    insertLayoutWidget(layout, position, dropIndicator);
    if (dropIndicator->isHidden()) {
        dropIndicator->show();
        emit owner->dropIndicatorVisibilityChanged(true);
    }
    emitIndicatorGeometry();
}

void CDragDrop::Private::removeIndicator()
{
    layout->removeWidget(dropIndicator);
    if (!dropIndicator->isHidden()) {
        dropIndicator->hide();
        emit owner->dropIndicatorVisibilityChanged(false);
    }
}

void CDragDrop::Private::emitIndicatorGeometry()
{
    QWidget* viewport = container->parentWidget();
    // Inside a scroll area the container is the viewport's widget, so the area is asked to size it
    // again for the indicator before the geometry is read.
    if (viewport && viewport->objectName() == QLatin1String("qt_scrollarea_viewport")) {
        if (auto* area = qobject_cast<CScrollArea*>(viewport->parentWidget()))
            area->relayout();
    }
    // Activation gives the indicator its new geometry now rather than on the next layout pass.
    layout->activate();
    emit owner->dropIndicatorGeometryChanged(
        QRect(dropIndicator->mapTo(container, QPoint(0, 0)), dropIndicator->size()));
}

// Lifts the enabled row under the press point. On a miss the stored press is dropped, so the same
// press can never lift a row.
bool CDragDrop::Private::pickUp(const QPoint& point)
{
    const Location found = locate(point);
    if (!found.widget || found.index < 0 || !found.widget->isEnabled()) {
        pressPos.reset();
        return false;
    }
    state = PickedUp;
    draggedWidget = found.widget;
    // The indicator takes the row's exact size so the rows around it do not shift.
    dropIndicator->setFixedSize(found.widget->size());
    startIndex = found.index;
    // From here on, mouse moves and the release reach the container through its filter, wherever
    // the cursor goes.
    container->grabMouse();
    return true;
}

void CDragDrop::Private::stop()
{
    // Taking the indicator out also puts a lifted row back at its start place.
    if (layout && dropIndicator)
        placeIndicator(-1);
    // In an external drag draggedWidget is never set, so only a local move clears it.
    if (state == PickedUp)
        draggedWidget = nullptr;
    if (container && QWidget::mouseGrabber() == container)
        container->releaseMouse();
    if (container && QWidget::keyboardGrabber() == container)
        container->releaseKeyboard();
    // Every path through stop leaves the state Idle, with no press and no grab; each signal fires
    // only when its flag was set.
    pressPos.reset();
    state = Idle;
    if (dropAllowed) {
        dropAllowed = false;
        emit owner->dropAllowedChanged(false);
    }
    if (dragging) {
        dragging = false;
        emit owner->dragStopped();
    }
}

// The container takes drops while either kind of drag is on.
void CDragDrop::Private::updateAcceptDrops()
{
    if (container)
        container->setAcceptDrops(localMoveEnabled || externalDropEnabled);
}

// A second watch of the same object does nothing, so the filter is installed once.
void CDragDrop::Private::watch(QObject* object)
{
    if (watched.contains(object))
        return;
    watched.insert(object);
    object->installEventFilter(this);
}

void CDragDrop::Private::unwatchAll()
{
    if (container)
        container->removeEventFilter(this);
    for (QObject* object : qAsConst(watched))
        object->removeEventFilter(this);
    watched.clear();
}

// Child events are always passed on; everything else needs a layout, a container and an indicator.
bool CDragDrop::Private::eventFilter(QObject* watchedObject, QEvent* event)
{
    // Rows are watched from the start, so rows made before the indicator can be moved too.
    if (watchedObject == container && trackChildren(event))
        return false;
    // Without all three parts set, events pass through untouched.
    if (!layout || !container || !dropIndicator)
        return false;
    if (watchedObject == container)
        return containerEvent(event);
    if (watched.contains(watchedObject))
        return childEvent(static_cast<QWidget*>(watchedObject), event);
    return false;
}

bool CDragDrop::Private::childEvent(QWidget* child, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is stored in container coordinates, and only for a plain left press on an
        // enabled row while nothing is in progress.
        if (localMoveEnabled && mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton
            && child->isEnabled() && state == Idle)
            pressPos = mouse->pos() + child->pos();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The move must come from the stored press, with the left button held and past the start
        // distance.
        if (!localMoveEnabled || !(mouse->buttons() & Qt::LeftButton) || state != Idle || !pressPos
            || !reachesDragDistance(mouse->pos() + child->pos() - *pressPos))
            return false;
        // A successful pick-up swallows the move, so the row widget never sees the start of the
        // drag.
        if (!pickUp(*pressPos))
            return false;
        event->accept();
        return true;
    }
    // A release without a drag forgets the press, so a later move can't start one.
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressPos.reset();
        return false;
    // A double click ends any drag so that the row's own handling takes over.
    case QEvent::MouseButtonDblClick:
        stop();
        return false;
    case QEvent::FocusOut:
        // Hiding the lifted row takes its focus away; that ends nothing.
        if (child == draggedWidget && !child->isHidden())
            stop();
        return false;
    case QEvent::KeyPress:
        return cancelKey(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

// Mouse moves and releases reach the container only while it holds the mouse grab.
bool CDragDrop::Private::containerEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        return containerMouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return containerMouseRelease(static_cast<QMouseEvent*>(event));
    // A modal window blocking ours ends the drag, since its release would never arrive.
    case QEvent::MouseButtonDblClick:
    case QEvent::WindowBlocked:
        stop();
        return false;
    case QEvent::DragEnter:
        return dragEnter(static_cast<QDragEnterEvent*>(event));
    case QEvent::DragMove:
        return dragMove(static_cast<QDragMoveEvent*>(event));
    // Only an external drag ends when it leaves; a local move keeps its grab.
    case QEvent::DragLeave:
        if (state == External)
            stop();
        return false;
    case QEvent::Drop:
        return drop(static_cast<QDropEvent*>(event));
    case QEvent::KeyPress:
        return cancelKey(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

// True for the container's child events, which keep the watched set.
bool CDragDrop::Private::trackChildren(QEvent* event)
{
    if (event->type() != QEvent::ChildAdded && event->type() != QEvent::ChildRemoved)
        return false;
    QObject* child = static_cast<QChildEvent*>(event)->child();
    // A removed child loses the filter only if it carried it; the set is the record of which ones
    // do.
    if (event->type() == QEvent::ChildRemoved) {
        if (watched.remove(child))
            child->removeEventFilter(this);
    } else if (child->isWidgetType()) {
        watch(child);
    }
    // True tells the filter to stop here and let the event through unchanged.
    return true;
}

bool CDragDrop::Private::containerMouseMove(QMouseEvent* event)
{
    // Only moves that arrive through the grab are handled.
    if (QWidget::mouseGrabber() != container)
        return false;
    // The event starts out ignored, so a move that isn't handled is passed on.
    event->ignore();
    // After pick-up, each move finds the place under the cursor. The drag itself starts only when
    // the cursor has gone the start distance from the press.
    if (state == PickedUp && draggedWidget) {
        location = locate(event->pos());
        if (dragging) {
            updateIndicator();
        } else if (pressPos && reachesDragDistance(event->pos() - *pressPos)) {
            dragging = true;
            updateIndicator();
            // updateIndicator can end with the row gone, so the row is checked again before
            // dragStarted; its hot point is the press in the row's own coordinates.
            if (draggedWidget)
                emit owner->dragStarted(draggedWidget, draggedWidget->mapFrom(container, *pressPos));
        }
        event->accept();
        return true;
    }
    // Otherwise a stored press may still lift a row here, under the grab.
    if (state != Idle || !pressPos || !pickUp(*pressPos))
        return false;
    event->accept();
    return true;
}

bool CDragDrop::Private::containerMouseRelease(QMouseEvent* event)
{
    event->ignore();
    // Only the left button ends a local move, and only while the container holds the grab.
    if (QWidget::mouseGrabber() != container || event->button() != Qt::LeftButton)
        return false;
    container->releaseMouse();
    pressPos.reset();
    if (state != PickedUp || !draggedWidget)
        return false;
    // The row and its start place are copied before stop clears them.
    QPointer<QWidget> row = draggedWidget;
    const int oldIndex = startIndex;
    // Painting of the container's parent is held back so the row's return to its start and its
    // move to the new place show as one change.
    QPointer<QWidget> frozen = container->parentWidget();
    if (frozen)
        frozen->setUpdatesEnabled(false);
    // The indicator's place is read before stop takes it out; because the row is out of the
    // layout, this is the row's place once it moves in. Example: rows A B C D with B lifted and
    // the indicator after D give 3, and B ends last.
    const int newIndex = layout->indexOf(dropIndicator);
    // stop puts the row back at its start place first.
    stop();
    event->accept();
    // Dropping the row back where it began emits nothing.
    if (row && newIndex != -1 && oldIndex != -1 && newIndex != oldIndex) {
        // Taken out first: Qt's own path for a widget already in a layout would warn.
        layout->removeWidget(row);
        insertLayoutWidget(layout, newIndex, row);
        emit owner->widgetMoved(row, oldIndex, newIndex);
    }
    if (frozen)
        frozen->setUpdatesEnabled(true);
    return true;
}

bool CDragDrop::Private::dragEnter(QDragEnterEvent* event)
{
    // With no filter set, every drag is taken while external drops are on.
    const bool accepted = externalDropEnabled && (!mimeDataFilter || mimeDataFilter(event->mimeData()));
    if (!accepted) {
        event->ignore();
        return false;
    }
    state = External;
    // The indicator gets back the limits it had when it was set, undoing the fixed size a local
    // move left on it.
    dropIndicator->setMinimumSize(indicatorMinimum);
    dropIndicator->setMaximumSize(indicatorMaximum);
    // Outside data is offered as a copy on entry; the action proposed at the drop is the one used.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool CDragDrop::Private::dragMove(QDragMoveEvent* event)
{
    // A drag the enter step refused stays refused at every move.
    if (state != External) {
        event->ignore();
        return false;
    }
    location = locate(event->pos());
    const bool allowed = updateIndicator();
    // The drag is accepted only where the indicator shows a drop is allowed.
    event->setAccepted(allowed);
    return allowed;
}

bool CDragDrop::Private::drop(QDropEvent* event)
{
    // The indicator's place is read before stop removes it, and that place is the row the data
    // goes to.
    const int row = layout->indexOf(dropIndicator);
    // The indicator is gone before dropped is emitted, so receivers see only real rows.
    stop();
    if (row == -1) {
        event->ignore();
        return false;
    }
    event->setDropAction(event->proposedAction());
    event->accept();
    // Example: dropping with the indicator between the second and third rows gives row 2.
    emit owner->dropped(event->mimeData(), event->proposedAction(), row);
    return true;
}

// Only a started drag can be cancelled by key; a press that has not yet moved far enough is left
// alone.
bool CDragDrop::Private::cancelKey(QKeyEvent* event)
{
    if (!dragging || !event->matches(QKeySequence::Cancel))
        return false;
    event->accept();
    stop();
    return true;
}
