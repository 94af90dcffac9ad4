/*
 * A table view of the slide rows that draws only a drop marker and handles the Delete key and
 * drags: Delete removes the selected slides, rows dragged inside the list are moved in the project
 * and image files dropped from outside are added at the drop row. During a drag it tracks
 * m_dropRow for the marker, scrolls when the pointer nears the top or bottom edge and moves the
 * pointer back so it stays put over the list. The drag loop and the pointer move can be replaced
 * through setDragRunner and setCursorMover; while those are unset, QDrag and QCursor::setPos are
 * used.
 */
#include "pages/ProjectPageSlidesView.h"

#include "app/DroppedFiles.h"
#include "model/ProjectFile.h"
#include "model/picture/ImageLoader.h"
#include "pages/ProjectPageSlideList.h"
#include "uilib/controls/CShadowInner.h"
#include "uilib/style/CAnimationWheel.h"
#include "uilib/style/CEventScroll.h"
#include "uilib/style/CPainterScope.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/ColorUtils.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/DrawPrimitives.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {

// Pointer rows of these heights at the top and bottom scroll the list during a drag.
constexpr int kEdgeZone = 20;
// Larger jumps are taken for a pointer that came in from elsewhere, not a push.
constexpr int kMaxPush = 29;

// One function-local static for all views; an empty function means the default QDrag loop is used.
ProjectPage::SlidesView::DragRunner& dragRunner()
{
    static ProjectPage::SlidesView::DragRunner runner;
    return runner;
}

ProjectPage::SlidesView::CursorMover& cursorMover()
{
    static ProjectPage::SlidesView::CursorMover mover;
    return mover;
}

} // namespace

// Replaces the runner for every view, not just one.
void ProjectPage::SlidesView::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

void ProjectPage::SlidesView::setCursorMover(CursorMover mover)
{
    cursorMover() = std::move(mover);
}

ProjectPage::SlidesView::SlidesView(ProjectPage* page)
    : QTableView(page)
    , CDrawable(39)
    , m_page(page)
{
    new CEventScroll(this);
    new CAnimationWheel(this);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The single column fills the view's width.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setFrameStyle(0);
    setShowGrid(false);
    setDragEnabled(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    // The view's own indicator is off; paintEvent draws the marker instead.
    setDropIndicatorShown(false);
    (new CShadowInner(this, this))->setEdgeShadows(9, 42, 9);
    applyStyle();
}

ProjectPage::SlidesView::~SlidesView() = default;

void ProjectPage::SlidesView::applyStyle()
{
    setWidgetBackgroundColor(this, Qt::transparent);
    if (hasStyle())
        currentPalette()->styleScrollArea(this, styleKind());
    viewport()->update();
}

void ProjectPage::SlidesView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A taller view shows rows that have no widget yet.
    m_page->slideList()->createVisibleRows();
}

void ProjectPage::SlidesView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete)) {
        // Null removes every selected slide.
        m_page->slideList()->removeSlides(nullptr);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ProjectPage::SlidesView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes = selectedIndexes();
    // The title slide never moves.
    indexes.removeAll(model()->index(0, 0));
    if (indexes.isEmpty())
        return;
    // A drop keeps the list order whatever order the rows were picked in.
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    // A non-empty list marks the drag as one from inside the list for dragEnterEvent and
    // dropEvent.
    m_draggedRows.clear();
    for (const QModelIndex& index : indexes)
        m_draggedRows.append(index.row());

    // The view may be deleted while the drag runs; the list is then left alone.
    QPointer<SlidesView> self(this);
    if (dragRunner()) {
        dragRunner()(this, data, supportedActions);
    } else {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // exec runs until the drop or cancel, so dropEvent has already used m_draggedRows when it
        // returns.
        drag->exec(supportedActions, Qt::MoveAction);
    }
    if (self)
        m_draggedRows.clear();
}

void ProjectPage::SlidesView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag from this list is always accepted, without reading its data as files.
    if (!m_draggedRows.isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    // Only files with supported image suffixes are kept; anything else is not accepted.
    m_droppedFiles = filesFromMimeData(event->mimeData(), supportedImageSuffixes());
    if (m_droppedFiles.isEmpty())
        return;
    // Files from outside are copied in, never taken from their place.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ProjectPage::SlidesView::dragMoveEvent(QDragMoveEvent* event)
{
    // Neither rows nor files: the drag was not accepted and is ignored here.
    if (m_draggedRows.isEmpty() && m_droppedFiles.isEmpty())
        return;
    m_dropRow = dropRowAt(event->pos());
    scrollAtEdge(event->pos());
    if (m_draggedRows.isEmpty())
        event->setDropAction(Qt::CopyAction);
    event->accept();
    viewport()->update();
}

void ProjectPage::SlidesView::dragLeaveEvent(QDragLeaveEvent*)
{
    endDrop();
}

void ProjectPage::SlidesView::dropEvent(QDropEvent* event)
{
    ProjectFile* project = m_page->project();
    if (m_dropRow != -1 && project) {
        if (!m_draggedRows.isEmpty()) {
            // Taken by item before the move, so the same slides are selected again afterwards.
            const QList<ProjectItem*> selected = m_page->slideList()->selectedSlides(false, true);
            project->moveItems(m_draggedRows, m_dropRow);
            m_page->slideList()->refreshRows();
            m_page->slideList()->selectSlides(selected);
            event->setDropAction(Qt::MoveAction);
        }
        if (!m_droppedFiles.isEmpty()) {
            m_page->addImageFiles(m_droppedFiles, m_dropRow);
            event->setDropAction(Qt::CopyAction);
        }
        event->accept();
    }
    // Runs whether or not the drop was taken, clearing the marker and the files.
    endDrop();
}

void ProjectPage::SlidesView::endDrop()
{
    m_droppedFiles.clear();
    m_dropRow = -1;
    viewport()->update();
}

int ProjectPage::SlidesView::dropRowAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return model() ? model()->rowCount() : 0;
    int row = index.row();
    // The lower half of a row puts the drop after it: a row from y 219 to 291 has its centre at
    // 255, so y 260 gives the next row.
    if (visualRect(index).center().y() < pos.y())
        ++row;
    // Nothing lands above the title slide.
    return std::max(row, 1);
}

void ProjectPage::SlidesView::scrollAtEdge(const QPoint& pos)
{
    const int y = pos.y();
    const int height = viewport()->height();
    const bool top = y < kEdgeZone;
    if (!top && y <= height - kEdgeZone)
        return;
    // How far the pointer moved toward the edge since the last event in an edge zone.
    const int push = top ? m_lastDragY - y : y - m_lastDragY;
    m_lastDragY = y;
    if (push < 1 || push > kMaxPush || height <= 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    // The step grows with the push against the scroll range: a range of 1200, a push of 7 and a
    // height of 400 give 21 pixels.
    const int step = std::max(1, (bar->maximum() - bar->minimum()) * push / height);
    bar->setValue(bar->value() + (top ? -step : step));
    // The pointer stays where it was while the list moves under it.
    const QPoint back = QCursor::pos() + QPoint(0, top ? push : -push);
    if (cursorMover())
        cursorMover()(back);
    else
        QCursor::setPos(back);
}

QLine ProjectPage::SlidesView::dropMarkerLine() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (m_dropRow < 0 || rows == 0)
        return QLine();
    // Past the last row, the marker goes under it.
    if (m_dropRow >= rows) {
        const QRect last = visualRect(model()->index(rows - 1, 0));
        return QLine(last.left(), last.bottom(), last.right(), last.bottom());
    }
    const QRect rect = visualRect(model()->index(m_dropRow, 0));
    return QLine(rect.left(), rect.top(), rect.right(), rect.top());
}

void ProjectPage::SlidesView::paintEvent(QPaintEvent*)
{
    // Rows paint themselves; the view draws only the insertion marker.
    const QLine line = dropMarkerLine();
    // No drop in progress, or no rows: nothing is drawn.
    if (line.isNull())
        return;
    CPainterScope scope(viewport());
    drawDropMarker(scope.painter(), QLineF(line), currentPalette()->color(0));
}
