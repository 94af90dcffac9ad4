// The slide-list operations of the project page: the project's slide order is the truth, the
// model has one empty row per slide and each row shows a row widget rebound after every change.

#include "pages/ProjectPage.h"

#include "app/DroppedFiles.h"
#include "app/audio/AudioFilesController.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemSimple.h"
#include "model/ProjectItemTransition.h"
#include "model/SlideInterfaces.h"
#include "model/picture/ImageLoader.h"
#include "pages/ProjectPageForAllActions.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlidesHeader.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowWidget.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// Height of a row in pixels. rebuildSlideList sets it as the rows' height, and createVisibleRows
// uses it to estimate how many rows fit in the viewport.
constexpr int kRowHeight = 73;
// Row widgets made past the last row in view, so that a page scrolled or a page not yet laid out
// has its next rows at hand.
constexpr int kRowsAhead = 32;

// The title slide is recognized by its interface, not by its position; other code in this file
// also treats row 0 as its place, since the per-slide loops start at 1 and moving up stops at row
// 1.
bool isTitleSlide(const ProjectItem* item)
{
    return dynamic_cast<const IStarterItem*>(item) != nullptr;
}

// True while the user works in the widget: it holds the focus or has a popup open.
bool isInUse(const QWidget* widget)
{
    // Each of the two widgets is walked up through its parents, so focus or a popup held by any
    // child of the row counts as use.
    for (QWidget* used : {QApplication::focusWidget(), QApplication::activePopupWidget()}) {
        for (; used; used = used->parentWidget()) {
            if (used == widget)
                return true;
        }
    }
    return false;
}

} // namespace

int ProjectPage::rowCount() const
{
    // Before the first rebuild the view has no model, which counts as no rows.
    return m_view->model() ? m_view->model()->rowCount() : 0;
}

SlideRowWidget* ProjectPage::rowWidget(int row) const
{
    if (!m_view->model())
        return nullptr;
    // Null for a row whose widget was released or never made; callers skip such rows.
    return qobject_cast<SlideRowWidget*>(m_view->indexWidget(m_view->model()->index(row, 0)));
}

SlideRowWidget* ProjectPage::createRow(ProjectItem* item, int row)
{
    // The row widget takes the header's column widths at once, so it lines up before any later
    // resize of the header.
    auto* widget = new SlideRowWidget(item, m_project->itemNumberText(item), isTitleSlide(item), m_view);
    widget->setColumnWidths(m_header->columnWidths());
    connect(widget, &SlideRowWidget::previewClicked, this, &ProjectPage::showSlidePreview);
    connect(widget, &SlideRowWidget::deleteClicked, this, &ProjectPage::removeSlides);
    connect(widget, &SlideRowWidget::transitionChanged, this, &ProjectPage::showSlidePreview);
    connect(widget, &SlideRowWidget::motionChanged, this, &ProjectPage::showSlidePreview);
    connect(widget, &SlideRowWidget::durationChanged, this, &ProjectPage::onSlideDurationChanged);
    connect(widget, &SlideRowWidget::applyDurationToAllClicked, this, &ProjectPage::applyDurationToAll);
    connect(widget, &SlideRowWidget::textClicked, this, &ProjectPage::editCaption);
    // The view takes ownership of the widget it is given and deletes it when the widget is
    // replaced or cleared.
    m_view->setIndexWidget(m_view->model()->index(row, 0), widget);
    return widget;
}

void ProjectPage::createVisibleRows()
{
    if (!m_project || !m_view->model())
        return;
    // Bounded by both counts, so that no row is made for an index the project does not have.
    const int count = std::min(rowCount(), m_project->itemCount());
    // rowAt returns -1 when no row lies at the top of the viewport, as in an empty list, so the
    // start is clamped to 0.
    const int first = std::max(m_view->rowAt(0), 0);
    // For example, with a 365 px viewport and row 10 at the top: 365 / 73 = 5, so last = min(count
    // - 1, 10 + 5 + 32) = 47.
    const int last = std::min(count - 1, first + m_view->viewport()->height() / kRowHeight + kRowsAhead);
    // The range kept is wider than the range made by kRowsAhead on both sides, so rows just made
    // are not released again by the next small scroll; with the example above, widgets in rows -22
    // to 79 stay.
    releaseRowsOutside(first - kRowsAhead, last + kRowsAhead);
    QItemSelectionModel* selection = m_view->selectionModel();
    for (int row = first; row <= last; ++row) {
        if (rowWidget(row))
            continue;
        SlideRowWidget* widget = createRow(m_project->item(row), row);
        // A new widget is checked without emitting, to match a selection made while its row had no
        // widget.
        if (selection && selection->isRowSelected(row, QModelIndex()))
            widget->setChecked(true);
    }
}

void ProjectPage::releaseRowsOutside(int first, int last)
{
    // A widget in use is kept even outside the range, so a focused editor or an open popup is not
    // deleted under the user.
    for (int row = 0; row < rowCount(); ++row) {
        if (row >= first && row <= last)
            continue;
        SlideRowWidget* widget = rowWidget(row);
        // The view deletes the widget it lets go of.
        if (widget && !isInUse(widget))
            m_view->setIndexWidget(m_view->model()->index(row, 0), nullptr);
    }
}

void ProjectPage::scrollToSlide(ProjectItem* item)
{
    // Once the new rows are laid out; the slide may be gone by then.
    QTimer::singleShot(0, this, [this, slide = QPointer<ProjectItem>(item)] {
        // The slide or the project may be gone by the time the timer fires; both are checked
        // before anything is used.
        if (!slide || !m_project)
            return;
        const int row = m_project->indexOf(slide);
        // Bounded by the model's row count as well, because the model can lag the project.
        if (row >= 0 && row < rowCount())
            m_view->scrollTo(m_view->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    });
}

void ProjectPage::addImageFiles(const QStringList& paths, int row)
{
    if (!m_project)
        return;
    // Folders are walked here, sub-folders included, each once.
    QStringList files;
    // Only files with these suffixes are collected from the given paths.
    const QStringList suffixes = supportedImageSuffixes();
    for (const QString& path : paths)
        files += filesFromUrl(QUrl::fromLocalFile(path), suffixes);
    // No file with a supported suffix was found in any of the paths.
    if (files.isEmpty()) {
        showNoImagesInFolder();
        return;
    }
    QList<ProjectItem*> items;
    for (const QString& file : files)
        m_project->collectImageItems(file, m_project->defaultTime_ms, m_project->defaultTransition, items);
    // Files were found, but none gave a slide; the same message is shown as when no file is found.
    if (items.isEmpty()) {
        showNoImagesInFolder();
        return;
    }
    for (ProjectItem* item : items) {
        // Only plain photo slides take a motion; any other kind of slide is left as it is.
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(item))
            photo->setMotion(m_project->defaultMotion);
    }
    insertSlides(items, row);
    scrollToSlide(items.last());
}

void ProjectPage::addColorSlide(int backgroundIndex)
{
    if (!m_project)
        return;
    // A color slide always goes after the last slide.
    ProjectItem* item = ProjectFile::createColorItem(backgroundIndex, m_project->defaultTime_ms,
                                                     m_project->defaultTransition);
    insertSlides({item}, m_project->itemCount());
    scrollToSlide(item);
}

void ProjectPage::insertSlides(const QList<ProjectItem*>& items, int row)
{
    if (!m_project)
        return;
    m_project->insertItems(items, row);
    auto* model = static_cast<QStandardItemModel*>(m_view->model());
    // setRowCount adds or removes rows only at the end, which is why every row is rebound
    // afterwards.
    model->setRowCount(m_project->itemCount());
    // The widgets keep their rows; the rebinding below puts every slide on its row.
    updateActionStates();
    // Rebinding after the action states are updated fills the new rows in view with widgets and
    // refreshes the preview's total duration.
    refreshSlideRows();
}

void ProjectPage::rebuildSlideList()
{
    // The old model and selection model are deleted only after the view has switched to the new
    // model. The view's setModel does not delete the selection model it replaces.
    QAbstractItemModel* oldModel = m_view->model();
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    const int count = m_project ? m_project->itemCount() : 0;
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->setModel(new QStandardItemModel(count, 1, m_view));
    delete oldSelection;
    delete oldModel;
    // Connected again each time, since every rebuild brings a new selection model.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectPage::onSelectionChanged);
    createVisibleRows();
    m_view->clearSelection();
    // Called directly with empty sets, because clearing an empty selection emits nothing. This
    // still resets the selection buttons and the preview.
    onSelectionChanged(QItemSelection(), QItemSelection());
    updateActionStates();
    m_preview->updateDuration();
}

void ProjectPage::refreshSlideRows()
{
    if (!m_project)
        return;
    // Each existing widget is bound to the slide now at its row, with that slide's number text, so
    // no widget keeps a slide that moved or was removed.
    for (int row = 0; row < m_project->itemCount(); ++row) {
        if (SlideRowWidget* widget = rowWidget(row)) {
            ProjectItem* item = m_project->item(row);
            widget->setItem(item, m_project->itemNumberText(item));
        }
    }
    createVisibleRows();
    m_preview->updateDuration();
}

QList<ProjectItem*> ProjectPage::selectedSlides(bool descending, bool withoutTitle) const
{
    QList<ProjectItem*> slides;
    if (!m_project || !m_view->selectionModel())
        return slides;
    // Each selected row once.
    QList<int> rows;
    // There is one column, so each selected row appears once here.
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (descending)
        std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        ProjectItem* item = m_project->item(row);
        // Rows with no slide in the project are skipped, as is the title slide when withoutTitle
        // is set.
        if (!item || (withoutTitle && isTitleSlide(item)))
            continue;
        slides.append(item);
    }
    return slides;
}

ProjectItem* ProjectPage::firstSelectedSlide() const
{
    // Null when nothing is selected.
    return selectedSlides(false, false).value(0);
}

void ProjectPage::selectSlides(const QList<ProjectItem*>& items)
{
    if (items.isEmpty() || !m_project)
        return;
    m_view->clearFocus();
    m_view->selectionModel()->clearSelection();
    QList<int> rows;
    for (ProjectItem* item : items) {
        const int row = m_project->indexOf(item);
        // Slides no longer in the project are skipped.
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = m_view->model()->index(row, 0);
        selection.select(index, index);
    }
    // The whole selection is applied in one call, so selectionChanged fires once rather than once
    // per row.
    m_view->selectionModel()->select(selection, QItemSelectionModel::Select);
}

void ProjectPage::removeSlides(ProjectItem* item)
{
    if (!m_project)
        return;
    // Playback is stopped before slides are removed, since the preview plays slides by their
    // index.
    if (m_preview->isActive())
        m_preview->stop();
    m_view->setUpdatesEnabled(false);
    // The selection is remembered as slides rather than rows, because rows shift as slides are
    // removed.
    QList<ProjectItem*> remembered = selectedSlides(false, false);
    QList<ProjectItem*> doomed;
    // With a slide given, only that slide goes and the rest of the selection stays. With null,
    // every selected slide goes and nothing is reselected.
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
        // The title slide is never removed, and a slide already gone from the project is skipped.
        if (row < 0 || isTitleSlide(slide))
            continue;
        // The preview is reset only when it shows the slide being removed.
        if (slide == m_previewItem)
            m_preview->reset();
        // The model row and the slide are removed one after the other, so both counts drop
        // together for each slide.
        m_view->model()->removeRow(row);
        m_project->removeItem(slide);
    }
    updateActionStates();
    refreshSlideRows();
    selectSlides(remembered);
    m_view->setUpdatesEnabled(true);
}

void ProjectPage::moveSelectedDown()
{
    const QList<ProjectItem*> slides = selectedSlides(true, true);
    if (slides.isEmpty())
        return;
    for (ProjectItem* slide : slides) {
        // The last slide cannot move further down, so it stays.
        if (m_project->indexOf(slide) < m_project->itemCount() - 1)
            m_project->moveItemDown(slide);
    }
    showMovedSlides(slides);
}

void ProjectPage::moveSelectedUp()
{
    const QList<ProjectItem*> slides = selectedSlides(false, true);
    if (slides.isEmpty())
        return;
    // Nothing passes above the title slide.
    for (ProjectItem* slide : slides) {
        // Row 1 is just below the title slide, so only slides at row 2 or lower move up.
        if (m_project->indexOf(slide) >= 2)
            m_project->moveItemUp(slide);
    }
    showMovedSlides(slides);
}

void ProjectPage::showMovedSlides(const QList<ProjectItem*>& slides)
{
    refreshSlideRows();
    selectSlides(slides);
    // Scrolls to the first slide of the list: the highest after a move up and, in descending
    // order, the lowest after a move down.
    m_view->scrollTo(m_view->model()->index(m_project->indexOf(slides.first()), 0));
}

void ProjectPage::duplicateSelected()
{
    const QList<ProjectItem*> slides = selectedSlides(false, true);
    if (slides.isEmpty())
        return;
    // The clones go right after the lowest selected row; the title row counts here. For example,
    // with rows 2 and 5 selected, both clones go at row 6, in their original order.
    int target = 0;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        target = std::max(target, index.row() + 1);
    QList<ProjectItem*> clones;
    for (ProjectItem* slide : slides)
        clones.append(slide->clone());
    insertSlides(clones, target);
    // The selection moves from the originals to their clones.
    selectSlides(clones);
    scrollToSlide(clones.last());
}

void ProjectPage::rotateSelected()
{
    const QList<ProjectItem*> slides = selectedSlides(false, true);
    if (slides.isEmpty())
        return;
    for (ProjectItem* slide : slides) {
        // Only plain photo slides rotate; other selected slides are skipped.
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(slide))
            photo->rotate();
    }
    refreshSlideRows();
    ProjectItem* first = slides.first();
    m_preview->showSlide(m_project->indexOf(first), m_project->itemNumberText(first), false, true);
}

void ProjectPage::shuffleSlides()
{
    if (!m_project)
        return;
    m_project->shuffleItems();
    // The project reorders its slides, and the rows are then rebound to the new order.
    refreshSlideRows();
}

void ProjectPage::sortSlidesByName(bool checked)
{
    if (!m_project)
        return;
    m_project->sortByName(checked);
    refreshSlideRows();
}

void ProjectPage::sortSlidesByDate(bool checked)
{
    if (!m_project)
        return;
    m_project->sortByDate(checked);
    refreshSlideRows();
}

void ProjectPage::clearSlideList()
{
    if (!m_project || !confirmClearProject())
        return;
    m_view->setUpdatesEnabled(false);
    // The current index is cleared before the slides go, so the view keeps no index into rows that
    // no longer exist.
    m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    m_project->clearSlides();
    rebuildSlideList();
    m_view->setUpdatesEnabled(true);
    m_preview->reset();
}

void ProjectPage::applyDurationToAll(int msec)
{
    if (!m_project)
        return;
    // The default is stored as well, so slides added later take the same duration. Unlike
    // transition and motion, the duration is set on every slide, the title slide included.
    m_project->defaultTime_ms = msec;
    for (ProjectItem* item : m_project->items())
        item->setTime_ms(msec);
    refreshSlideRows();
}

void ProjectPage::applyTransitionToAll(int transition)
{
    if (!m_project)
        return;
    m_project->defaultTransition = transition;
    // Starts at 1, so the title slide keeps its own transition; only slides that carry a
    // transition are changed.
    for (int index = 1; index < m_project->itemCount(); ++index) {
        if (auto* slide = dynamic_cast<ProjectItemTransition*>(m_project->item(index)))
            slide->transition = transition;
    }
    refreshSlideRows();
}

void ProjectPage::applyMotionToAll(int motion)
{
    if (!m_project)
        return;
    m_project->defaultMotion = motion;
    // Starts at 1 and changes only plain photo slides; other slides keep their motion.
    for (int index = 1; index < m_project->itemCount(); ++index) {
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(m_project->item(index)))
            photo->setMotion(motion);
    }
    refreshSlideRows();
}

void ProjectPage::showSlidePreview(ProjectItem* item)
{
    // A slide not in the project opens no preview.
    if (!m_project || m_project->indexOf(item) < 0)
        return;
    const int index = m_project->indexOf(item);
    // Music playing in the preview is stopped before the slide's preview starts.
    m_preview->audioFiles()->stop();
    m_preview->playPreview(index, m_project->itemNumberText(item), false);
    m_previewItem = item;
    // Selecting the row also moves the selection, and with it the action buttons, to the previewed
    // slide.
    m_view->selectRow(index);
}

void ProjectPage::onSlideDurationChanged(ProjectItem*)
{
    // A changed duration stops any playback and updates the total length the preview shows.
    m_preview->stop();
    m_preview->updateDuration();
}

void ProjectPage::refreshSelectedPreview()
{
    ProjectItem* first = firstSelectedSlide();
    if (!first)
        return;
    refreshSlideRows();
    // The rows are rebound first, so the list and the preview both show the slide as it now is.
    m_preview->showSlide(m_project->indexOf(first), m_project->itemNumberText(first), false, true);
}

void ProjectPage::updateActionStates()
{
    const int count = m_project ? m_project->itemCount() : 0;
    // These need at least two slides besides the title slide to have anything to reorder.
    m_selectionActions->shuffleButton()->setEnabled(count > 2);
    m_selectionActions->sortByNameButton()->setEnabled(count > 2);
    m_selectionActions->sortByDateButton()->setEnabled(count > 2);
    m_forAll->updateClearButton(count);
    updateComposeButton();
}

void ProjectPage::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    for (const QModelIndex& index : selected.indexes()) {
        // Rows that have no widget are skipped; createVisibleRows checks them when their widgets
        // are made.
        if (SlideRowWidget* widget = rowWidget(index.row()))
            widget->setCheckedAndEmit(true);
    }
    for (const QModelIndex& index : deselected.indexes()) {
        if (SlideRowWidget* widget = rowWidget(index.row()))
            widget->setCheckedAndEmit(false);
    }

    bool up = false;
    bool down = false;
    bool rotate = false;
    bool duplicate = false;
    const int count = m_project ? m_project->itemCount() : 0;
    const QModelIndexList rows = m_view->selectionModel() ? m_view->selectionModel()->selectedRows(0)
                                                          : QModelIndexList();
    for (const QModelIndex& index : rows) {
        ProjectItem* item = m_project ? m_project->item(index.row()) : nullptr;
        if (!item || isTitleSlide(item))
            continue;
        duplicate = true;
        // Up is enabled when any selected slide is below row 1, and down when any is above the
        // last row. For example, with 5 slides and rows 1 and 4 selected, row 4 enables up and row
        // 1 enables down.
        up = up || index.row() != 1;
        down = down || index.row() != count - 1;
        // Rotate is offered only when a plain photo slide is among the selection.
        rotate = rotate || dynamic_cast<ProjectItemSimple*>(item) != nullptr;
    }
    m_selectionActions->upButton()->setEnabled(up);
    m_selectionActions->downButton()->setEnabled(down);
    m_selectionActions->duplicateButton()->setEnabled(duplicate);
    m_selectionActions->rotateButton()->setEnabled(rotate);

    // The first selected slide, as its row shows it checked.
    if (ProjectItem* first = firstSelectedSlide()) {
        m_preview->showSlide(m_project->indexOf(first), m_project->itemNumberText(first), false, false);
        return;
    }
    // With nothing selected, the preview is cleared.
    m_preview->reset();
}
