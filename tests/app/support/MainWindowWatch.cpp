/*
 * Watches every paint in the application so a test can learn when the main window first paints,
 * when the project page's slide list shows one row for each project item, and when every thumbnail
 * in view has been painted with its picture. The constructor installs the object as an
 * application-wide event filter. eventFilter hands paints of widgets inside the main window to
 * onPaint, which keeps each thumbnail's last paint in m_pictured and emits windowPainted,
 * rowsShown and thumbnailsPainted at most once each, in that order. state() builds a readable line
 * from the same checks. The main window is looked up again on every call, so the watch can be made
 * before the window exists.
 */
#include "support/MainWindowWatch.h"

#include "uilib/shell/CSystemTools.h"
#include "slideshow/MainWindow.h"
#include "uilib/controls/COverlay.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "pages/ProgressBox.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowThumbnailCache.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedWidget>

MainWindowWatch::MainWindowWatch(QObject* parent)
    : QObject(parent)
{
    // Installed on the application, so the events of every object pass through eventFilter, not
    // only those of the main window.
    QCoreApplication::instance()->installEventFilter(this);
}

MainWindowWatch::~MainWindowWatch() = default;

MainWindow* MainWindowWatch::mainWindow()
{
    CSystemTools* tools = CSystemTools::instance();
    // Null while there is no CSystemTools instance or its main window is not a MainWindow; every
    // caller checks for that.
    return tools ? qobject_cast<MainWindow*>(tools->mainWindow()) : nullptr;
}

bool MainWindowWatch::showsJob()
{
    const MainWindow* window = mainWindow();
    // A job counts as shown when either the progress box or the overlay is visible.
    return window && (window->progressBox()->isVisible() || window->overlay()->isVisible());
}

QString MainWindowWatch::state() const
{
    const MainWindow* window = mainWindow();
    if (!window)
        return QStringLiteral("no main window");
    // Page, row and thumbnail counts are reported only after the first paint, because before it
    // they say nothing about what is on screen.
    if (!m_windowPainted)
        return QStringLiteral("the main window is not painted");
    const ProjectPage* page = window->projectPage();
    const ProjectFile* project = page->project();
    const QList<Thumbnail*> thumbnails = thumbnailsInView(page);
    // For example: "page 1 in front, 3 rows for 3 slides, 2 of 3 thumbnails in view painted, a job
    // in progress".
    return QStringLiteral("page %1 in front, %2 rows for %3 slides, %4 of %5 thumbnails in view painted%6")
        .arg(window->pages()->currentIndex())
        .arg(page->slidesView()->model()->rowCount())
        .arg(project ? project->itemCount() : 0)
        .arg(picturedCount(thumbnails))
        .arg(thumbnails.size())
        .arg(showsJob() ? QStringLiteral(", a job in progress") : QString());
}

bool MainWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only observes: it returns false on every path, so each paint still reaches its
    // widget.
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    MainWindow* window = mainWindow();
    // widget->window() is the top-level ancestor, so paints of other top-level windows are
    // ignored.
    if (window && widget->window() == window)
        onPaint(widget, window);
    return false;
}

void MainWindowWatch::onPaint(QWidget* widget, MainWindow* window)
{
    if (!m_windowPainted) {
        m_windowPainted = true;
        emit windowPainted();
    }
    const ProjectPage* page = window->projectPage();
    // A thumbnail paint that shows no ready picture removes the button's earlier record, so an old
    // paint cannot keep counting.
    if (auto* button = qobject_cast<Thumbnail*>(widget)) {
        if (ProjectItem* item = pictureToPaint(button))
            m_pictured.insert(button, Painted{button, item});
        else
            m_pictured.remove(button);
    } else if (widget != page->slidesView()->viewport()) {
        return;
    }
    // rowsShown needs a paint of the viewport itself, so it fires only once the full set of rows
    // has been drawn.
    if (!m_rowsShown && widget == page->slidesView()->viewport() && showsAllRows(window)) {
        m_rowsShown = true;
        emit rowsShown();
    }
    if (!m_rowsShown || m_thumbnailsPainted)
        return;
    const QList<Thumbnail*> thumbnails = thumbnailsInView(page);
    // Null entries for rows without a widget never count, so this waits for them. An empty list
    // gives 0 == 0 and emits at once.
    if (picturedCount(thumbnails) == thumbnails.size()) {
        m_thumbnailsPainted = true;
        emit thumbnailsPainted();
    }
}

ProjectItem* MainWindowWatch::pictureToPaint(Thumbnail* button)
{
    ProjectItem* item = button->item();
    auto* photo = dynamic_cast<ProjectItemSimple*>(item);
    if (!photo)
        return item; // drawn on the spot
    // The lookup the button makes as it paints: a picture ready in the cache is painted.
    const int side = qRound(button->contentsRect().width() * button->devicePixelRatioF());
    const QPixmap picture = SlideRowWidget::ThumbnailCache::instance()->thumbnail(side, photo->fileName(), button);
    // A null pixmap means the picture is not in the cache yet, so this paint showed no picture.
    return picture.isNull() ? nullptr : item;
}

bool MainWindowWatch::showsAllRows(const MainWindow* window)
{
    const ProjectPage* page = window->projectPage();
    const ProjectFile* project = page->project();
    // True only when the project page is in front, the project has at least one item and the model
    // holds exactly one row per item.
    return window->pages()->currentWidget() == page && project && project->itemCount() > 0
        && page->slidesView()->model()->rowCount() == project->itemCount();
}

QList<MainWindowWatch::Thumbnail*> MainWindowWatch::thumbnailsInView(const ProjectPage* page)
{
    const ProjectPage::SlidesView* view = page->slidesView();
    const int first = view->rowAt(0);
    // rowAt(0) is negative when the view has no rows.
    if (first < 0)
        return {};
    int last = view->rowAt(view->viewport()->height() - 1);
    // When the viewport's bottom pixel lies below the last row, rowAt gives -1 and the last row is
    // taken instead.
    if (last < 0)
        last = view->model()->rowCount() - 1;
    QList<Thumbnail*> buttons;
    for (int row = first; row <= last; ++row) {
        auto* widget = qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(row, 0)));
        if (!widget) {
            // A null entry keeps the row in the list, so picturedCount falls short of the list
            // size until the row gets its widget.
            buttons.append(nullptr);
            continue;
        }
        // A row cut by the edge may show none of its thumbnail.
        Thumbnail* button = widget->thumbnail();
        const QRect area(button->mapTo(view->viewport(), QPoint()), button->size());
        if (area.intersects(view->viewport()->rect()))
            buttons.append(button);
    }
    return buttons;
}

int MainWindowWatch::picturedCount(const QList<Thumbnail*>& buttons) const
{
    int count = 0;
    for (Thumbnail* button : buttons) {
        const auto painted = m_pictured.constFind(button);
        // The record must be for this very button and for the item it holds now; a button that has
        // since been given another item does not count.
        if (button && painted != m_pictured.constEnd() && painted->button == button && painted->item == button->item())
            ++count;
    }
    return count;
}
