#pragma once

#include "pages/ProjectPage.h"

#include <QItemSelection>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class ProjectFile;
class ProjectItem;
class SlideRowWidget;
class VideoPlayerWidget;

// The operations of the slide list: the project's slide order is the truth, the view's model has
// one empty row per slide and each row shows a row widget rebound after every change. The
// selected slides are moved, copied, rotated and deleted here, all slides shuffled, sorted and
// given one time, transition or motion; the first selected slide is shown in the preview.
// Each operation does nothing while no project is bound.
class ProjectPage::SlideList : public QObject
{
    Q_OBJECT

public:
    SlideList(SlidesView* view, SlidesHeader* header, VideoPlayerWidget* preview, QObject* parent);

    void setProject(ProjectFile* project);

    // A new model of one row per slide, with nothing selected.
    void rebuild();
    // Binds every row widget to the slide on its row again.
    void refreshRows();
    // Row widgets are made for the rows in view and a screen ahead, as they come into view, and
    // let go of once they are that far out of view, unless the user works in them.
    void createVisibleRows();
    int rowCount() const;
    SlideRowWidget* rowWidget(int row) const;
    // The rows take the header's column widths.
    void takeColumnWidths();
    // The rows take their texts again.
    void updateTexts();

    void insertSlides(const QList<ProjectItem*>& items, int row);
    // Once the new rows are laid out.
    void scrollToSlide(ProjectItem* item);
    QList<ProjectItem*> selectedSlides(bool descending, bool withoutTitle) const;
    void selectSlides(const QList<ProjectItem*>& items);
    // Null removes the selected slides.
    void removeSlides(ProjectItem* item);
    void moveSelectedUp();
    void moveSelectedDown();
    void duplicateSelected();
    void rotateSelected();
    void shuffle();
    void sortByName(bool checked);
    void sortByDate(bool checked);
    // Every slide but the title slide goes.
    void clear();
    void applyDurationToAll(int msec);
    void applyTransitionToAll(int transition);
    void applyMotionToAll(int motion);
    void showSlidePreview(ProjectItem* item);
    // Draws the first selected slide again, after a change of the video settings.
    void refreshSelectedPreview();

signals:
    // The number of slides may have changed.
    void countChanged();
    // Which of the selection's operations apply.
    void selectionStatesChanged(bool up, bool down, bool duplicate, bool rotate);
    void captionRequested(ProjectItem* item);

private:
    SlideRowWidget* createRow(ProjectItem* item, int row);
    void releaseRowsOutside(int first, int last);
    // The selected slide in the topmost row; null without one.
    ProjectItem* firstSelectedSlide() const;
    // The selected rows that move one place by step (-1 up, 1 down): a row at the edge, or next to
    // a selected row that stays, stays too. Ordered from that edge.
    QList<int> movingRows(int step) const;
    void moveSelected(int step);
    // Rebinds the rows after a move and selects and shows the moved slides.
    void showMovedSlides(const QList<ProjectItem*>& slides);
    // Reorders the whole list; the selection, and the preview with it, follows its slides.
    void reorder(const std::function<void(ProjectFile&)>& change);
    void onSlideDurationChanged();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    QPointer<ProjectFile> m_project;
    QPointer<ProjectItem> m_previewItem;
    SlidesView* m_view;
    SlidesHeader* m_header;
    VideoPlayerWidget* m_preview;
};
