/*
 * Keeps a table view of one empty row per slide in step with the project's slide order, and
 * carries out the edits asked for by the selection buttons, the row widgets and the view's drops.
 * Each row shows a SlideRowWidget set as its index widget, but only rows near the viewport have
 * one; refreshRows rebinds those widgets to the slide now on their row after any change of order.
 * Edits go to the ProjectFile first; then the model's row count is matched, the rows are rebound
 * and the old selection is chosen again by slide, so the selection follows slides rather than row
 * numbers. A change of selection checks the row widgets, reports which buttons apply and shows the
 * first selected slide in the preview.
 */
#include "pages/ProjectPageSlideList.h"

#include "app/audio/AudioFilesController.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "model/ProjectItemTransition.h"
#include "model/SlideInterfaces.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowWidget.h"
#include "pages/VideoPlayerWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

namespace {

// Height of every row in pixels, also used to count the rows that fit in view: a 365-pixel
// viewport holds 5.
constexpr int kRowHeight = 73;
// Row widgets made past the last row in view, so that a page scrolled or a page not yet laid out
// has its next rows at hand.
constexpr int kRowsAhead = 32;

// The title slide is told apart by its type, not by its row.
bool isTitleSlide(const ProjectItem* item)
{
    return dynamic_cast<const IStarterItem*>(item) != nullptr;
}

// True while the user works in the widget: it holds the focus or has a popup open.
bool isInUse(const QWidget* widget)
{
    // Walks up from the focus widget and then from the active popup through their parents, so a
    // child of the widget with the focus counts as the widget in use.
    for (QWidget* used : {QApplication::focusWidget(), QApplication::activePopupWidget()}) {
        for (; used; used = used->parentWidget()) {
            if (used == widget)
                return true;
        }
    }
    return false;
}

} // namespace

ProjectPage::SlideList::SlideList(SlidesView* view, SlidesHeader* header, VideoPlayerWidget* preview,
                                  QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_header(header)
    , m_preview(preview)
{
}

// Only stores the pointer; the view keeps its current model until rebuild makes one for this
// project.
void ProjectPage::SlideList::setProject(ProjectFile* project)
{
    m_project = project;
}

// Rows of the view's model, which can differ from the project's count between an edit and the
// model's resize; zero before the first rebuild.
int ProjectPage::SlideList::rowCount() const
{
    return m_view->model() ? m_view->model()->rowCount() : 0;
}

// Null for a row out of view, which has no widget, and before any model exists.
SlideRowWidget* ProjectPage::SlideList::rowWidget(int row) const
{
    if (!m_view->model())
        return nullptr;
    return qobject_cast<SlideRowWidget*>(m_view->indexWidget(m_view->model()->index(row, 0)));
}

// The widget gets the header's current widths so its cells line up with the captions;
// setIndexWidget hands it to the view, which owns it from then on.
SlideRowWidget* ProjectPage::SlideList::createRow(ProjectItem* item, int row)
{
    auto* widget = new SlideRowWidget(item, m_project->itemNumberText(item), isTitleSlide(item), m_view);
    widget->setColumnWidths(m_header->columnWidths());
    connect(widget, &SlideRowWidget::previewClicked, this, &SlideList::showSlidePreview);
    connect(widget, &SlideRowWidget::deleteClicked, this, &SlideList::removeSlides);
    connect(widget, &SlideRowWidget::transitionChanged, this, &SlideList::showSlidePreview);
    connect(widget, &SlideRowWidget::motionChanged, this, &SlideList::showSlidePreview);
    connect(widget, &SlideRowWidget::durationChanged, this, &SlideList::onSlideDurationChanged);
    connect(widget, &SlideRowWidget::applyDurationToAllClicked, this, &SlideList::applyDurationToAll);
    connect(widget, &SlideRowWidget::textClicked, this, &SlideList::captionRequested);
    m_view->setIndexWidget(m_view->model()->index(row, 0), widget);
    return widget;
}

void ProjectPage::SlideList::createVisibleRows()
{
    if (!m_project || !m_view->model())
        return;
    // Bounded by both counts, so a row that only one of the model and the project has gets no
    // widget.
    const int count = std::min(rowCount(), m_project->itemCount());
    // rowAt gives -1 when no row lies at the top edge, as for an empty model.
    const int first = std::max(m_view->rowAt(0), 0);
    // For example, first row 10 and a 365-pixel viewport give 10 + 5 + 32 = row 47, or the last
    // row if fewer exist.
    const int last = std::min(count - 1, first + m_view->viewport()->height() / kRowHeight + kRowsAhead);
    // Widgets are kept a further kRowsAhead rows either side, so with rows 10 to 47 made, rows 0
    // to 79 keep theirs.
    releaseRowsOutside(first - kRowsAhead, last + kRowsAhead);
    QItemSelectionModel* selection = m_view->selectionModel();
    for (int row = first; row <= last; ++row) {
        if (rowWidget(row))
            continue;
        SlideRowWidget* widget = createRow(m_project->item(row), row);
        // A new widget starts unchecked; onSelectionChanged reached only rows that had widgets at
        // the time, so the row's selection is copied here.
        if (selection && selection->isRowSelected(row, QModelIndex()))
            widget->setChecked(true);
    }
}

void ProjectPage::SlideList::releaseRowsOutside(int first, int last)
{
    // Widgets in use are left in place, so a field being edited or a popup being shown is not
    // destroyed under the user.
    for (int row = 0; row < rowCount(); ++row) {
        if (row >= first && row <= last)
            continue;
        SlideRowWidget* widget = rowWidget(row);
        // The view deletes the widget it lets go of.
        if (widget && !isInUse(widget))
            m_view->setIndexWidget(m_view->model()->index(row, 0), nullptr);
    }
}

void ProjectPage::SlideList::scrollToSlide(ProjectItem* item)
{
    // Once the new rows are laid out; the slide may be gone by then.
    QTimer::singleShot(0, this, [this, slide = QPointer<ProjectItem>(item)] {
        if (!slide || !m_project)
            return;
        // The row is looked up when the timer fires, as the slide's row may have changed since the
        // call.
        const int row = m_project->indexOf(slide);
        if (row >= 0 && row < rowCount())
            m_view->scrollTo(m_view->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    });
}

void ProjectPage::SlideList::takeColumnWidths()
{
    // Only rows that have widgets now; rows made later take the widths in createRow.
    const AbstractRow::ColumnWidths widths = m_header->columnWidths();
    for (int row = 0; row < rowCount(); ++row) {
        if (SlideRowWidget* widget = rowWidget(row))
            widget->setColumnWidths(widths);
    }
}

void ProjectPage::SlideList::updateTexts()
{
    for (int row = 0; row < rowCount(); ++row) {
        if (SlideRowWidget* widget = rowWidget(row))
            widget->updateTexts();
    }
}

void ProjectPage::SlideList::insertSlides(const QList<ProjectItem*>& items, int row)
{
    if (!m_project)
        return;
    // The project takes the slides first, as the row count and the rebinding both read from it.
    m_project->insertItems(items, row);
    auto* model = static_cast<QStandardItemModel*>(m_view->model());
    // Rows are added at the end, which is enough as every row of the model is empty.
    model->setRowCount(m_project->itemCount());
    // The widgets keep their rows; the rebinding below puts every slide on its row.
    emit countChanged();
    refreshRows();
}

void ProjectPage::SlideList::rebuild()
{
    // setModel makes a new selection model and does not delete the old one, so both old objects
    // are deleted by hand after the swap.
    QAbstractItemModel* oldModel = m_view->model();
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    const int count = m_project ? m_project->itemCount() : 0;
    // Set before the model, so that the new rows take this height.
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->setModel(new QStandardItemModel(count, 1, m_view));
    delete oldSelection;
    delete oldModel;
    // The new selection model needs the connection again; the old one went with the deleted
    // object.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SlideList::onSelectionChanged);
    createVisibleRows();
    m_view->clearSelection();
    // Called by hand so that the buttons' states and the preview match an empty selection, as
    // clearing an empty selection emits no change.
    onSelectionChanged(QItemSelection(), QItemSelection());
    emit countChanged();
    m_preview->updateDuration();
}

void ProjectPage::SlideList::refreshRows()
{
    if (!m_project)
        return;
    // Runs over the project's count; rowWidget gives null for rows the model lacks or that have no
    // widget.
    for (int row = 0; row < m_project->itemCount(); ++row) {
        if (SlideRowWidget* widget = rowWidget(row)) {
            ProjectItem* item = m_project->item(row);
            widget->setItem(item, m_project->itemNumberText(item));
        }
    }
    // Fills rows that came into view or into being through the change; the total duration may also
    // have changed.
    createVisibleRows();
    m_preview->updateDuration();
}

QList<ProjectItem*> ProjectPage::SlideList::selectedSlides(bool descending, bool withoutTitle) const
{
    QList<ProjectItem*> slides;
    if (!m_project || !m_view->selectionModel())
        return slides;
    // Each selected row once.
    QList<int> rows;
    // selectedRows gives each fully selected row once, which for this single-column model is each
    // selected row.
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        rows.append(index.row());
    // Sorted so the slides come in list order; moveSelected asks for them bottom up when moving
    // down.
    std::sort(rows.begin(), rows.end());
    if (descending)
        std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        ProjectItem* item = m_project->item(row);
        // A row past the project's count gives no item and is skipped.
        if (!item || (withoutTitle && isTitleSlide(item)))
            continue;
        slides.append(item);
    }
    return slides;
}

ProjectItem* ProjectPage::SlideList::firstSelectedSlide() const
{
    // value(0) gives null on an empty list.
    return selectedSlides(false, false).value(0);
}

void ProjectPage::SlideList::selectSlides(const QList<ProjectItem*>& items)
{
    // An empty list leaves the current selection as it is.
    if (items.isEmpty() || !m_project)
        return;
    m_view->clearFocus();
    m_view->selectionModel()->clearSelection();
    QList<int> rows;
    for (ProjectItem* item : items) {
        const int row = m_project->indexOf(item);
        // Slides no longer in the project are dropped.
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = m_view->model()->index(row, 0);
        selection.select(index, index);
    }
    // One select call, so the view sends a single selectionChanged for the whole set.
    m_view->selectionModel()->select(selection, QItemSelectionModel::Select);
}

void ProjectPage::SlideList::removeSlides(ProjectItem* item)
{
    if (!m_project)
        return;
    if (m_preview->isActive())
        m_preview->stop();
    // Off through the whole sequence so the view does not repaint between the single removals and
    // the reselection.
    m_view->setUpdatesEnabled(false);
    // With an item only it goes and the other selected slides stay selected; with null every
    // selected slide goes and none is reselected.
    QList<ProjectItem*> remembered = selectedSlides(false, false);
    QList<ProjectItem*> doomed;
    if (item) {
        doomed.append(item);
        remembered.removeAll(item);
    } else {
        doomed = remembered;
        remembered.clear();
    }
    // Cleared first: a selected row removed would move the selection, and the preview with it, to
    // the next selected slide once per row.
    m_view->selectionModel()->clearSelection();
    for (ProjectItem* slide : doomed) {
        const int row = m_project->indexOf(slide);
        // Skips a slide already gone and always the title slide.
        if (row < 0 || isTitleSlide(slide))
            continue;
        // The preview stops showing a slide that is about to go.
        if (slide == m_previewItem)
            m_preview->reset();
        // The model row goes with its slide at the same index, keeping both counts equal after
        // each pass.
        m_view->model()->removeRow(row);
        m_project->removeItem(slide);
    }
    emit countChanged();
    refreshRows();
    selectSlides(remembered);
    m_view->setUpdatesEnabled(true);
}

void ProjectPage::SlideList::moveSelectedDown()
{
    moveSelected(1);
}

void ProjectPage::SlideList::moveSelectedUp()
{
    moveSelected(-1);
}

// Worked case, moving up with rows 1, 2 and 4 selected: row 1 targets 0, above the first, so it
// stays; row 2 targets 1, the row that stays, so it stays too; row 4 targets 3 and moves. The
// result is [4].
QList<int> ProjectPage::SlideList::movingRows(int step) const
{
    QList<int> moving;
    if (!m_project || !m_view->selectionModel())
        return moving;
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0)) {
        const ProjectItem* item = m_project->item(index.row());
        if (item && !isTitleSlide(item))
            rows.append(index.row());
    }
    // From the edge the rows move to, so that each row knows whether the one it moves to stays.
    std::sort(rows.begin(), rows.end());
    if (step > 0)
        std::reverse(rows.begin(), rows.end());
    // Nothing passes above the title slide's row.
    const int first = 1;
    // Moving down with five slides and rows 3 and 4 selected: row 4 targets 5, past 4, and stays;
    // row 3 then targets 4 and stays. Nothing moves.
    const int last = m_project->itemCount() - 1;
    // Only the row taken just before can stand where a row moves to.
    int staying = -1;
    // Remembering only the last staying row is enough, as the rows come sorted from the edge and a
    // blocked row can only be the one just before.
    for (int row : rows) {
        const int target = row + step;
        if (target < first || target > last || target == staying)
            staying = row;
        else
            moving.append(row);
    }
    return moving;
}

void ProjectPage::SlideList::moveSelected(int step)
{
    // Taken before the moves, so the same slides can be selected again by item; the title slide is
    // left out.
    const QList<ProjectItem*> slides = selectedSlides(step > 0, true);
    if (slides.isEmpty())
        return;
    // A block at the edge stays; the others move one place.
    for (int row : movingRows(step)) {
        ProjectItem* slide = m_project->item(row);
        if (step > 0)
            m_project->moveItemDown(slide);
        else
            m_project->moveItemUp(slide);
    }
    showMovedSlides(slides);
}

void ProjectPage::SlideList::showMovedSlides(const QList<ProjectItem*>& slides)
{
    refreshRows();
    selectSlides(slides);
    // For a move down the slides come bottom up, so the view scrolls to the lowest moved slide,
    // the one leading the move.
    m_view->scrollTo(m_view->model()->index(m_project->indexOf(slides.first()), 0));
}

void ProjectPage::SlideList::duplicateSelected()
{
    const QList<ProjectItem*> slides = selectedSlides(false, true);
    if (slides.isEmpty())
        return;
    // One past the lowest selected row, title row included: with rows 2 and 5 selected the copies
    // go in from row 6, in list order.
    int target = 0;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        target = std::max(target, index.row() + 1);
    QList<ProjectItem*> clones;
    for (ProjectItem* slide : slides)
        clones.append(slide->clone());
    insertSlides(clones, target);
    selectSlides(clones);
    // The new rows are laid out only later, so the scroll waits for them.
    scrollToSlide(clones.last());
}

void ProjectPage::SlideList::rotateSelected()
{
    const QList<ProjectItem*> slides = selectedSlides(false, true);
    if (slides.isEmpty())
        return;
    for (ProjectItem* slide : slides) {
        // Only ProjectItemSimple slides turn; others in the selection are passed over.
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(slide))
            photo->rotate();
    }
    refreshRows();
    ProjectItem* first = slides.first();
    // The first selected slide is drawn again with its new turn.
    m_preview->showSlide(m_project->indexOf(first), m_project->itemNumberText(first), false, true);
}

void ProjectPage::SlideList::shuffle()
{
    reorder([](ProjectFile& project) { project.shuffleItems(); });
}

void ProjectPage::SlideList::sortByName(bool checked)
{
    reorder([checked](ProjectFile& project) { project.sortByName(checked); });
}

void ProjectPage::SlideList::sortByDate(bool checked)
{
    reorder([checked](ProjectFile& project) { project.sortByDate(checked); });
}

void ProjectPage::SlideList::reorder(const std::function<void(ProjectFile&)>& change)
{
    if (!m_project)
        return;
    // Taken by item before the change, so after it the same slides are selected again on their new
    // rows.
    const QList<ProjectItem*> selected = selectedSlides(false, false);
    change(*m_project);
    refreshRows();
    selectSlides(selected);
}

void ProjectPage::SlideList::clear()
{
    if (!m_project)
        return;
    m_view->setUpdatesEnabled(false);
    // The current index is cleared while the old rows still exist, before the project drops its
    // slides.
    m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    m_project->clearSlides();
    // A fresh model of the remaining slides replaces the old one.
    rebuild();
    m_view->setUpdatesEnabled(true);
    m_preview->reset();
}

void ProjectPage::SlideList::applyDurationToAll(int msec)
{
    if (!m_project)
        return;
    // The default is stored for slides added later; every existing slide, title slide included,
    // takes the time.
    m_project->defaultTime_ms = msec;
    for (ProjectItem* item : m_project->items())
        item->setTime_ms(msec);
    refreshRows();
}

void ProjectPage::SlideList::applyTransitionToAll(int transition)
{
    if (!m_project)
        return;
    m_project->defaultTransition = transition;
    // Starts at row 1, so the first row keeps its transition; only ProjectItemTransition slides
    // take the new one.
    for (int index = 1; index < m_project->itemCount(); ++index) {
        if (auto* slide = dynamic_cast<ProjectItemTransition*>(m_project->item(index)))
            slide->transition = transition;
    }
    refreshRows();
}

void ProjectPage::SlideList::applyMotionToAll(int motion)
{
    if (!m_project)
        return;
    m_project->defaultMotion = motion;
    // Starts at row 1 as well, and only ProjectItemSimple slides take the motion.
    for (int index = 1; index < m_project->itemCount(); ++index) {
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(m_project->item(index)))
            photo->setMotion(motion);
    }
    refreshRows();
}

void ProjectPage::SlideList::showSlidePreview(ProjectItem* item)
{
    if (!m_project || m_project->indexOf(item) < 0)
        return;
    const int index = m_project->indexOf(item);
    // Sound still playing is stopped before the preview plays the slide.
    m_preview->audioFiles()->stop();
    m_preview->playPreview(index, m_project->itemNumberText(item), false);
    // Remembered so removeSlides can reset the preview when this slide goes.
    m_previewItem = item;
    m_view->selectRow(index);
}

void ProjectPage::SlideList::onSlideDurationChanged()
{
    // Playback stops since its timings no longer match; the preview takes the new total.
    m_preview->stop();
    m_preview->updateDuration();
}

void ProjectPage::SlideList::refreshSelectedPreview()
{
    ProjectItem* first = firstSelectedSlide();
    if (!first)
        return;
    // Rows are rebound first so they show the slides' changed state.
    refreshRows();
    m_preview->showSlide(m_project->indexOf(first), m_project->itemNumberText(first), false, true);
}

void ProjectPage::SlideList::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // setCheckedAndEmit reaches only rows with widgets; rows made later take their state in
    // createVisibleRows.
    for (const QModelIndex& index : selected.indexes()) {
        if (SlideRowWidget* widget = rowWidget(index.row()))
            widget->setCheckedAndEmit(true);
    }
    for (const QModelIndex& index : deselected.indexes()) {
        if (SlideRowWidget* widget = rowWidget(index.row()))
            widget->setCheckedAndEmit(false);
    }

    // Duplicate applies once any non-title slide is selected, rotate once one of those is a
    // ProjectItemSimple.
    bool rotate = false;
    bool duplicate = false;
    const QModelIndexList rows = m_view->selectionModel() ? m_view->selectionModel()->selectedRows(0)
                                                          : QModelIndexList();
    for (const QModelIndex& index : rows) {
        ProjectItem* item = m_project ? m_project->item(index.row()) : nullptr;
        if (!item || isTitleSlide(item))
            continue;
        duplicate = true;
        rotate = rotate || dynamic_cast<ProjectItemSimple*>(item) != nullptr;
    }
    // Up and down apply only while at least one selected row can move that way.
    emit selectionStatesChanged(!movingRows(-1).isEmpty(), !movingRows(1).isEmpty(), duplicate, rotate);

    // The first selected slide, as its row shows it checked.
    if (ProjectItem* first = firstSelectedSlide()) {
        m_preview->showSlide(m_project->indexOf(first), m_project->itemNumberText(first), false, false);
        return;
    }
    m_preview->reset();
}
