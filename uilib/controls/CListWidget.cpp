/*
 * A scroll area that shows each row of a model under a root index as a delegate widget, placed in
 * whichever layout the layout manager marks as current. The model's signals insert, remove, move
 * and re-bind the row widgets, and widgets that leave the layout go to a pool to be reused for
 * later rows. In uniform mode every row is a placeholder item sized from one hidden prototype, and
 * only the rows around the visible part get real widgets as the view scrolls. During heavy changes
 * a snapshot of the viewport stands in for it until the event loop settles. Rows dragged by the
 * drag helper are moved in the model through its mime data, and outside drops go to the model.
 */
#include "uilib/controls/CListWidget.h"

#include "uilib/controls/CDragDrop.h"
#include "uilib/controls/ListKeyNavigation.h"
#include "uilib/style/CLayoutItem.h"
#include "uilib/style/CLayoutManager.h"
#include "uilib/style/CListWidgetDelegate.h"
#include "uilib/style/GlobLayout.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <private/qwidget_p.h>

#include <memory>

// Empty bodies: these calls do nothing here.
void CListWidgetDelegate::setModelIndex(const QModelIndex&) {}
void CListWidgetDelegate::clearModelIndex() {}
void CListWidgetDelegate::setLayoutId(int) {}
void CListWidgetDelegate::relayout() {}

namespace {

// A widget that is not a delegate yields null, so plain layout items and placeholders are skipped.
CListWidgetDelegate* delegateOf(QWidget* widget)
{
    return dynamic_cast<CListWidgetDelegate*>(widget);
}

// An empty position, a missing layout or a non-delegate item all yield null.
CListWidgetDelegate* delegateAt(QLayout* layout, int position)
{
    QLayoutItem* item = layout ? layout->itemAt(position) : nullptr;
    return item ? delegateOf(item->widget()) : nullptr;
}

QWidget* widgetOf(CListWidgetDelegate* delegate)
{
    return dynamic_cast<QWidget*>(delegate);
}

// True while the widget or one of its parents runs its destructor.
bool beingDestroyed(QWidget* widget)
{
    // Reads Qt's private widget data; each parent up the chain is checked.
    for (; widget; widget = widget->parentWidget()) {
        if (QWidgetPrivate::get(widget)->data.in_destructor)
            return true;
    }
    return false;
}

// The size a layout gives a shown row: its size hint within its minimum and maximum sizes, as
// CLayoutItem reports while it holds the row, so rows keep their places as they come and go.
QSize shownRowSize(const QWidget* row)
{
    // Hint and minimum hint first, then the maximum, then the minimum; the minimum wins over the
    // maximum when the two disagree.
    QSize size = row->sizeHint()
                     .expandedTo(row->minimumSizeHint())
                     .boundedTo(row->maximumSize())
                     .expandedTo(row->minimumSize());
    const QSizePolicy policy = row->sizePolicy();
    // An Ignored policy gives the row no size in that direction.
    if (policy.horizontalPolicy() == QSizePolicy::Ignored)
        size.setWidth(0);
    if (policy.verticalPolicy() == QSizePolicy::Ignored)
        size.setHeight(0);
    return size;
}

// Positions of the window after rows start..end moved to stand before `row` (counted before the move).
QSet<int> renumberMoved(const QSet<int>& positions, int start, int end, int row)
{
    // Example: rows 1..2 moved before row 5 give n = 2 and map 1 to 3, 2 to 4, 3 to 1 and 4 to 2,
    // that is 0 3 4 1 2 5; positions outside the moved span stay.
    const int n = end - start + 1;
    QSet<int> moved;
    for (int p : positions) {
        if (start < row) {
            if (p >= start && p <= end)
                p += row - 1 - end;
            else if (p > end && p < row)
                p -= n;
        } else {
            // Example for a move up: rows 3..4 before row 1 map 3 to 1, 4 to 2, 1 to 3 and 2 to 4.
            if (p >= start && p <= end)
                p = p - start + row;
            else if (p >= row && p < start)
                p += n;
        }
        moved.insert(p);
    }
    return moved;
}

} // namespace

class CListWidget::Private : public QObject
{
public:
    explicit Private(CListWidget* list);

    QLayout* currentLayout() const { return layoutManager->currentLayout(); }
    QModelIndex rowIndex(int row) const { return model->index(row, 0, root); }
    QWidget* makeRow(const QModelIndex& index);
    void insertRow(int position);
    void toPool(QWidget* widget);
    void removeRows(int first, int last);
    void removeAllRows();
    void busyPicture();
    void endBusyPicture();
    void rebuild();
    void connectModel();
    void ensurePrototype();
    CLayoutItem* newUniformItem() const;
    void resizeUniformItems();
    void updateWindow(const QRect& visible);
    void forEachLive(const std::function<void(CListWidgetDelegate*, int)>& function);
    // Gives the live rows from first to last their model index again.
    void rebindRows(int first, int last);
    void giveLayoutId(int id);

    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onRowsMoved(const QModelIndex& parent, int start, int end, const QModelIndex& destination, int row);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onLayoutChanged(const QList<QPersistentModelIndex>& parents);
    void onWidgetMoved(QWidget* widget, int oldIndex, int newIndex);
    void onDropped(const QMimeData* data, Qt::DropAction action, int row);

    CDragDrop* dragDrop;
    bool keyboardNavigation = false;
    // Key navigation reads this list's vertical scroll bar.
    CListWidget* navigationList;
    bool uniformRowSizes = false;
    CListWidget* list;
    QAbstractItemModel* model = nullptr;
    QPersistentModelIndex root;
    CLayoutManager* layoutManager;
    DelegateFactory delegateFactory;
    // Hidden delegates with no index, waiting for reuse; taken from the end.
    QList<CListWidgetDelegate*> pool;
    // Layout positions that hold a real widget in uniform mode.
    QSet<int> visibleRows;
    // A hidden delegate with no index, used in uniform mode only for its size and size policy.
    CListWidgetDelegate* prototype = nullptr;
    // A zero-interval single shot, so the snapshot lasts until the event loop runs again.
    QTimer settleTimer;
    // The viewport's picture, painted while the viewport is hidden; null otherwise.
    QPixmap snapshot;
    // Set while a drag move runs through the model, so the model's own signals for it are ignored.
    bool movingRows = false;
    // The content box holds the layouts, with a spacer kept below them.
    QVBoxLayout* contentBox = nullptr;
};

CListWidget::Private::Private(CListWidget* list)
    : QObject(list)
    , dragDrop(new CDragDrop(this))
    , navigationList(list)
    , list(list)
    , layoutManager(new CLayoutManager(list))
{
    // Zero interval: the busy picture ends on the next pass of the event loop, after the queued
    // changes.
    settleTimer.setInterval(0);
    settleTimer.setSingleShot(true);
    connect(dragDrop, &CDragDrop::widgetMoved, this, &Private::onWidgetMoved);
    connect(dragDrop, &CDragDrop::dropped, this, &Private::onDropped);
    // Keeps the indicator in view as it moves while rows are dragged.
    connect(dragDrop, &CDragDrop::dropIndicatorGeometryChanged, this,
            [this](const QRect& rect) { this->list->ensureRectVisible(rect, true); });
    connect(&settleTimer, &QTimer::timeout, this, &Private::endBusyPicture);
}

// A pooled widget comes back with the index; a new one is made for it by the factory.
QWidget* CListWidget::Private::makeRow(const QModelIndex& index)
{
    if (!delegateFactory)
        return nullptr;
    const int layoutId = layoutManager->currentLayoutId();
    // A pooled row keeps its size, so it is not given a relayout, unlike a new one.
    if (!pool.isEmpty()) {
        CListWidgetDelegate* row = pool.takeLast();
        row->setLayoutId(layoutId);
        row->setModelIndex(index);
        return widgetOf(row);
    }
    // New rows are made as children of the content widget.
    CListWidgetDelegate* row = delegateFactory(list->widget(), index);
    if (!row)
        return nullptr;
    row->setLayoutId(layoutId);
    // A new row gets the current layout id before its first relayout.
    row->relayout();
    return widgetOf(row);
}

// Inserts the row for a model position at the same position in the current layout.
void CListWidget::Private::insertRow(int position)
{
    // A layout that takes no items (neither a box nor a flow) leaves them to be deleted.
    const auto insertItem = [this, position](QLayoutItem* item) {
        if (!insertLayoutItem(currentLayout(), position, item))
            delete item;
    };
    // In uniform mode only a placeholder is inserted; updateWindow gives it a widget once it comes
    // near the visible part.
    if (uniformRowSizes) {
        insertItem(newUniformItem());
        return;
    }
    if (QWidget* row = makeRow(rowIndex(position))) {
        // The layout manager puts the widget in the current layout; it is shown once placed.
        layoutManager->insertWidget(position, row);
        row->show();
        return;
    }
    // Keeps the positions of later rows when the factory gives nothing.
    insertItem(new CLayoutItem(0, 0));
}

void CListWidget::Private::toPool(QWidget* widget)
{
    widget->hide();
    // Qt's laid-out flag is cleared so that a pooled widget carries no layout state into its next
    // use.
    widget->setAttribute(Qt::WA_LaidOut, false);
    // A widget that is not a delegate is only hidden, not pooled.
    if (CListWidgetDelegate* row = delegateOf(widget)) {
        pool.append(row);
        row->clearModelIndex();
    }
}

// The last position is clamped to the layout, so a range past its end removes only what exists.
void CListWidget::Private::removeRows(int first, int last)
{
    QLayout* layout = currentLayout();
    if (!layout)
        return;
    last = qMin(last, layout->count() - 1);
    // The layout stays off while items are taken out, so it does not lay out again after each one.
    layout->setEnabled(false);
    QList<QLayoutItem*> taken;
    // Items are taken from the end so the lower indexes stay valid, and are prepended to keep
    // their order.
    for (int i = last; i >= first; --i) {
        if (QLayoutItem* item = layout->takeAt(i))
            taken.prepend(item);
    }
    for (QLayoutItem* item : qAsConst(taken)) {
        if (QWidget* widget = item->widget())
            toPool(widget);
        // Deleting the layout item leaves its widget alive, now in the pool.
        delete item;
    }
    layout->setEnabled(true);
}

void CListWidget::Private::removeAllRows()
{
    if (QLayout* layout = currentLayout())
        removeRows(0, layout->count() - 1);
}

// Shows a still picture of the viewport while rows are rebuilt. It is skipped in uniform mode,
// while a picture is already up, and during destruction, since grabbing a dying widget would paint
// half-torn children.
void CListWidget::Private::busyPicture()
{
    if (uniformRowSizes || settleTimer.isActive() || beingDestroyed(list))
        return;
    QWidget* viewport = list->viewport();
    // The picture is grabbed before the viewport is hidden, so it shows the old rows.
    snapshot = viewport->grab(viewport->rect());
    viewport->hide();
    settleTimer.start();
}

void CListWidget::Private::endBusyPicture()
{
    QWidget* viewport = list->viewport();
    // If the viewport was shown by other means, the picture has already ended.
    if (!viewport->isHidden())
        return;
    settleTimer.stop();
    list->relayout();
    viewport->show();
    snapshot = QPixmap();
    list->update();
    emit list->hardWorkFinished();
}

// A model and a factory must both be set; either one alone builds nothing.
void CListWidget::Private::rebuild()
{
    if (!delegateFactory || !model)
        return;
    busyPicture();
    removeAllRows();
    const int count = model->rowCount(root);
    if (uniformRowSizes)
        ensurePrototype();
    if (currentLayout() && (!uniformRowSizes || prototype)) {
        for (int row = 0; row < count; ++row)
            insertRow(row);
    }
    if (uniformRowSizes) {
        // Every placeholder is new, so no position holds a widget until updateWindow fills them.
        visibleRows.clear();
        updateWindow(list->visibleWidgetRect());
    }
    // Emitted with the model's count even when no layout is current.
    emit list->rowCountChanged(count);
}

void CListWidget::Private::connectModel()
{
    // A model that goes away leaves the list with no model, which takes its rows out.
    connect(model, &QObject::destroyed, this, [this] { list->setModel(nullptr); });
    connect(model, &QAbstractItemModel::modelReset, this, &Private::rebuild);
    connect(model, &QAbstractItemModel::rowsInserted, this, &Private::onRowsInserted);
    connect(model, &QAbstractItemModel::rowsMoved, this, &Private::onRowsMoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Private::onRowsRemoved);
    connect(model, &QAbstractItemModel::dataChanged, this, &Private::onDataChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &Private::onLayoutChanged);
}

// The prototype is made once per factory, with an invalid index and the list as parent, and stays
// hidden.
void CListWidget::Private::ensurePrototype()
{
    if (prototype || !delegateFactory)
        return;
    prototype = delegateFactory(list, QModelIndex());
    QWidget* widget = widgetOf(prototype);
    if (!widget) {
        prototype = nullptr;
        return;
    }
    prototype->setLayoutId(layoutManager->currentLayoutId());
    prototype->relayout();
    // Hidden because it only gives its size and policy to the placeholders.
    widget->hide();
}

// A placeholder with the prototype's shown size and size policy, so it fills what a real row
// would.
CLayoutItem* CListWidget::Private::newUniformItem() const
{
    const QWidget* widget = widgetOf(prototype);
    const QSize size = shownRowSize(widget);
    const QSizePolicy policy = widget->sizePolicy();
    return new CLayoutItem(size.width(), size.height(), policy.horizontalPolicy(), policy.verticalPolicy());
}

// Gives every placeholder the prototype's current size, then fills the window again against the
// new geometry.
void CListWidget::Private::resizeUniformItems()
{
    QLayout* layout = currentLayout();
    const QWidget* widget = widgetOf(prototype);
    if (!layout || !widget)
        return;
    const QSize size = shownRowSize(widget);
    const QSizePolicy policy = widget->sizePolicy();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* item = dynamic_cast<CLayoutItem*>(layout->itemAt(i)))
            item->changeSize(size.width(), size.height(), policy.horizontalPolicy(), policy.verticalPolicy());
    }
    // Invalidation makes the layout measure the new sizes before positions are read.
    layout->invalidate();
    updateWindow(list->visibleWidgetRect());
}

// Only the rows within one viewport height of the visible part are real widgets.
void CListWidget::Private::updateWindow(const QRect& visible)
{
    QLayout* layout = currentLayout();
    if (!uniformRowSizes || !layout || !model)
        return;
    // Before the list window exists, positions can't be read; an empty layout is only marked for a
    // later pass.
    if (!list->testAttribute(Qt::WA_WState_Created)) {
        if (layout->geometry().isEmpty())
            layout->invalidate();
        return;
    }
    if (layout->geometry().isEmpty())
        layout->activate();
    // The window reaches one visible height above and below. Example: visible rows at y 1000..1399
    // give a window of 600..1799; an empty visible rect gives an empty window.
    const QRect window = visible.isEmpty() ? visible : visible.adjusted(0, -visible.height(), 0, visible.height());
    const QSet<int> shown = positionsInRect(layout, window);
    // Rows leaving the window go back to the pool before new ones are made, so they can be reused
    // at once.
    for (int position : visibleRows - shown) {
        auto* item = dynamic_cast<CLayoutItem*>(layout->itemAt(position));
        if (QWidget* widget = item ? item->widget() : nullptr) {
            item->setWidget(nullptr);
            toPool(widget);
        }
    }
    // Each newly covered placeholder gets a widget at its current geometry, so the widget shows in
    // place before the next layout pass.
    for (int position : shown - visibleRows) {
        auto* item = dynamic_cast<CLayoutItem*>(layout->itemAt(position));
        if (!item || item->widget())
            continue;
        QWidget* widget = makeRow(rowIndex(position));
        if (!widget)
            continue;
        // The geometry is read before setWidget, since setting the widget may change what the item
        // reports.
        const QRect geometry = item->geometry();
        item->setWidget(widget);
        item->setGeometry(geometry);
        widget->show();
    }
    // The set now matches the positions the window covers, including those where no widget could
    // be made.
    visibleRows = shown;
}

// Calls the function for each delegate in the current layout with its position; placeholders
// without widgets are skipped.
void CListWidget::Private::forEachLive(const std::function<void(CListWidgetDelegate*, int)>& function)
{
    QLayout* layout = currentLayout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (CListWidgetDelegate* row = delegateAt(layout, i))
            function(row, i);
    }
}

// Live rows, pooled rows and the prototype all get the id, so a reused row already fits the
// layout.
void CListWidget::Private::giveLayoutId(int id)
{
    forEachLive([id](CListWidgetDelegate* row, int) { row->setLayoutId(id); });
    for (CListWidgetDelegate* row : qAsConst(pool))
        row->setLayoutId(id);
    if (uniformRowSizes && prototype)
        prototype->setLayoutId(id);
}

// Inserts placeholders or widgets for the new rows at their model positions.
void CListWidget::Private::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    // Rows of other parents, rows added by the list's own drag move, and rows with no factory are
    // left out.
    if (parent != root || movingRows || !delegateFactory)
        return;
    busyPicture();
    if (uniformRowSizes)
        ensurePrototype();
    if (currentLayout() && (!uniformRowSizes || prototype)) {
        for (int row = first; row <= last; ++row)
            insertRow(row);
    }
    if (uniformRowSizes) {
        // Positions at or after first move down by the count. Example: rows 3..4 inserted move
        // position 5 to 7.
        const int n = last - first + 1;
        QSet<int> shifted;
        for (int p : qAsConst(visibleRows))
            shifted.insert(p >= first ? p + n : p);
        visibleRows = shifted;
        updateWindow(list->visibleWidgetRect());
    }
    emit list->rowCountChanged(model->rowCount(root));
}

// Removal runs even without a factory, since existing items still have to leave.
void CListWidget::Private::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent != root || movingRows)
        return;
    busyPicture();
    removeRows(first, last);
    if (uniformRowSizes) {
        const int n = last - first + 1;
        QSet<int> shifted;
        // Positions in the removed range are dropped; their widgets are already in the pool.
        // Example: rows 2..3 removed move position 6 to 4.
        for (int p : qAsConst(visibleRows)) {
            if (p < first)
                shifted.insert(p);
            else if (p > last)
                shifted.insert(p - n);
        }
        visibleRows = shifted;
        updateWindow(list->visibleWidgetRect());
    }
    emit list->rowCountChanged(model->rowCount(root));
}

// Moves within the root only; a move to or from another parent is ignored.
void CListWidget::Private::onRowsMoved(const QModelIndex& parent, int start, int end,
                                       const QModelIndex& destination, int row)
{
    if (parent != root || destination != root || movingRows)
        return;
    // The items move together with their widgets, so their indexes are not bound again here.
    layoutManager->moveItems(start, end, row);
    if (uniformRowSizes) {
        visibleRows = renumberMoved(visibleRows, start, end, row);
        updateWindow(list->visibleWidgetRect());
    }
}

// No roles means every role changed.
void CListWidget::Private::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                         const QVector<int>& roles)
{
    // A change that names roles matters only if the display role is among them.
    if (movingRows || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
        return;
    // Only changes under the root that cover column 0 bind rows again.
    if (topLeft.parent() != root || topLeft.column() > 0 || bottomRight.column() < 0)
        return;
    rebindRows(topLeft.row(), bottomRight.row());
}

// Positions with no delegate, such as placeholders, are skipped.
void CListWidget::Private::rebindRows(int first, int last)
{
    QLayout* layout = currentLayout();
    for (int row = first; row <= last; ++row) {
        if (CListWidgetDelegate* delegate = delegateAt(layout, row))
            delegate->setModelIndex(rowIndex(row));
    }
}

// An empty parent list means the whole model changed its layout.
void CListWidget::Private::onLayoutChanged(const QList<QPersistentModelIndex>& parents)
{
    // Every live row is bound again by its position; the widgets themselves stay where they stand.
    if (movingRows || (!parents.isEmpty() && !parents.contains(root)))
        return;
    forEachLive([this](CListWidgetDelegate* row, int position) { row->setModelIndex(rowIndex(position)); });
}

// The row already stands at newIndex; a move the model refuses takes it back to oldIndex.
void CListWidget::Private::onWidgetMoved(QWidget* widget, int oldIndex, int newIndex)
{
    // The row is moved in the model by dropping its own mime data at the new position.
    bool moved = false;
    if (model) {
        QPointer<QAbstractItemModel> guard = model;
        // The flag hides the model's own insert, remove and change signals for this move, since
        // the widget already stands at its new place.
        movingRows = true;
        const QModelIndex index = rowIndex(oldIndex);
        if (index.isValid()) {
            // The model may return no data; then the move counts as refused.
            const std::unique_ptr<QMimeData> data(model->mimeData({index}));
            moved = data && model->dropMimeData(data.get(), Qt::MoveAction, newIndex, 0, root);
        }
        movingRows = false;
        // A model destroyed during the drop has already reset the list, so nothing more is done.
        if (!guard)
            return;
    }
    if (moved) {
        // Data the model changed while it moved (numbers, say) was held back until now.
        rebindRows(qMin(oldIndex, newIndex), qMax(oldIndex, newIndex));
        return;
    }
    QLayout* layout = currentLayout();
    // The row goes back only if it still stands where the drag left it.
    if (!widget || !layout || layout->indexOf(widget) != newIndex)
        return;
    layout->removeWidget(widget);
    insertLayoutWidget(layout, oldIndex, widget);
}

// The drop row is the indicator's position, passed on to the model with the root as parent.
void CListWidget::Private::onDropped(const QMimeData* data, Qt::DropAction action, int row)
{
    if (model)
        model->dropMimeData(data, action, row, 0, root);
}

// The content widget holds a vertical box; layouts from setCurrentLayoutId go before its spacer.
CListWidget::CListWidget(int styleKind, QWidget* parent)
    : CScrollArea(styleKind, parent)
    , d(new Private(this))
{
    auto* content = new QWidget;
    d->contentBox = new QVBoxLayout(content);
    d->contentBox->setSizeConstraint(QLayout::SetMinimumSize);
    d->contentBox->setContentsMargins(0, 0, 0, 0);
    d->contentBox->setSpacing(0);
    // The expanding spacer takes the spare height, so rows stay at the top of a short list.
    d->contentBox->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    setWidget(content);
    // The area's own look shows through between the rows.
    content->setAutoFillBackground(false);
    // Each scroll or resize fills the uniform window again; outside uniform mode the call returns
    // at once.
    connect(this, &CScrollArea::visibleWidgetRectChanged, d, &Private::updateWindow);
}

CListWidget::~CListWidget()
{
    // Rows stay as they are while the children go.
    if (d->model)
        disconnect(d->model, nullptr, d, nullptr);
    // A stopped timer keeps endBusyPicture from running on a list being destroyed.
    d->settleTimer.stop();
}

// A model set again with the same root changes nothing.
void CListWidget::setModel(QAbstractItemModel* model, const QModelIndex& root)
{
    if (model == d->model && root == d->root)
        return;
    QLayout* layout = d->currentLayout();
    // The old rows leave behind a snapshot, before the old model is disconnected.
    if (layout && layout->count() > 0) {
        d->busyPicture();
        d->removeAllRows();
    }
    if (d->model) {
        disconnect(d->model, nullptr, d, nullptr);
        d->model = nullptr;
    }
    // With no model the rows stay empty; in uniform mode no position holds a widget any more.
    if (!model) {
        if (d->uniformRowSizes)
            d->visibleRows.clear();
        return;
    }
    d->model = model;
    d->root = root;
    d->connectModel();
    // rebuild builds nothing until a factory is set as well.
    d->rebuild();
}

QAbstractItemModel* CListWidget::model() const
{
    return d->model;
}

// Unlike the first factory, a later one rebuilds the rows; either builds them when a model is set.
void CListWidget::setDelegateFactory(const DelegateFactory& factory)
{
    // rebuild also runs for the first factory, but builds nothing while no model is set.
    d->delegateFactory = factory;
    if (d->uniformRowSizes) {
        // The old prototype comes from the old factory, so it is deleted and a new one made.
        delete widgetOf(d->prototype);
        d->prototype = nullptr;
        d->ensurePrototype();
    }
    d->rebuild();
}

void CListWidget::addLayout(int id, QLayout* layout)
{
    d->layoutManager->addLayout(id, layout);
}

// Switches the current layout and moves everything that depends on it over to the new one.
void CListWidget::setCurrentLayoutId(int id)
{
    d->busyPicture();
    d->layoutManager->setCurrentLayoutId(id);
    QLayout* layout = d->currentLayout();
    // A layout goes into the content box only once, at the top, above the spacer.
    if (layout && d->contentBox->indexOf(layout) < 0)
        d->contentBox->insertLayout(0, layout, 0);
    // Drag and drop follows the current layout, which also ends any drag in the old one.
    d->dragDrop->setLayout(layout);
    d->giveLayoutId(d->layoutManager->currentLayoutId());
    // Placeholders take the prototype's size under the new layout id.
    if (d->uniformRowSizes && d->prototype)
        d->resizeUniformItems();
}

int CListWidget::currentLayoutId() const
{
    return d->layoutManager->currentLayoutId();
}

// Uniform mode can't be turned on while the drag helper has a drop indicator; a real change
// rebuilds every row.
void CListWidget::setUniformRowSizes(bool on)
{
    // Turning the mode off is always allowed.
    if ((on && d->dragDrop->dropIndicator()) || on == d->uniformRowSizes)
        return;
    d->uniformRowSizes = on;
    d->rebuild();
}

bool CListWidget::uniformRowSizes() const
{
    return d->uniformRowSizes;
}

void CListWidget::setKeyboardNavigationEnabled(bool on)
{
    d->keyboardNavigation = on;
}

bool CListWidget::isKeyboardNavigationEnabled() const
{
    return d->keyboardNavigation;
}

// Live rows, pooled rows and, in uniform mode, the prototype all lay out again, and the
// placeholders follow the prototype's new size.
void CListWidget::relayoutRows()
{
    d->busyPicture();
    d->forEachLive([](CListWidgetDelegate* row, int) { row->relayout(); });
    for (CListWidgetDelegate* row : qAsConst(d->pool))
        row->relayout();
    if (d->uniformRowSizes && d->prototype && d->currentLayout()) {
        d->prototype->relayout();
        d->resizeUniformItems();
    }
}

void CListWidget::forEachDelegate(const std::function<void(CListWidgetDelegate*, int)>& function)
{
    if (function)
        d->forEachLive(function);
}

CDragDrop* CListWidget::dragDrop() const
{
    return d->dragDrop;
}

// Every paint event on the area itself stops here; while the viewport is hidden, the snapshot
// stands in for it.
bool CListWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // With no snapshot nothing is drawn, and the visible viewport covers the area.
        if (!d->snapshot.isNull()) {
            QPainter painter(this);
            painter.drawPixmap(0, 0, d->snapshot);
        }
        return true;
    }
    // Keys go to row navigation only when it is on, and they are taken only if navigateRows
    // handles them.
    if (event->type() == QEvent::KeyPress && d->keyboardNavigation
        && navigateRows(d->currentLayout(), d->navigationList->verticalScrollBar(),
                        static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return CScrollArea::event(event);
}
