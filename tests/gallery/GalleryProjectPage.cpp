// The project page under TyStyle over a small project of photos and colour slides: two rows
// selected, the last two selected, the caption page open over the list (empty and full, and a
// third and two thirds of the way in), the insertion marker of a drag, and the two selected
// slides still selected after a sort; then lists of several lengths with their scroll bar.

#include "Gallery.h"

#include "app/HistoryModel.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemColor.h"
#include "model/ProjectItemSimple.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowThumbnailCache.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDragMoveEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

QString writePhoto(const QTemporaryDir& dir, const QString& name, const QColor& top, const QColor& bottom)
{
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 200);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(40, 90, 50));
    painter.drawEllipse(QPoint(90, 200), 140, 70);
    painter.end();
    const QString path = dir.filePath(name);
    image.save(path, "jpg", 90);
    return path;
}

// A page over a project of four photos and two colour slides, and as many more colour slides as
// asked, shown at 1280 x 800.
struct PageShot
{
    explicit PageShot(int moreColours = 0)
        : history(new HistoryModel)
    {
        project = std::make_unique<ProjectFile>(3000);
        project->file_name = dir.filePath(QStringLiteral("Отпуск на море.webm"));
        project->format = QStringLiteral("webm");
        QList<ProjectItem*> items;
        const QStringList names{"Закат.jpg", "Пляж.jpg", "Горы.jpg", "Город.jpg"};
        for (int i = 0; i < names.size(); ++i) {
            const QColor top = QColor::fromHsv(200 + 30 * i, 150, 220);
            photos.append(writePhoto(dir, names.at(i), top, QColor(240, 200, 120)));
            items.append(new ProjectItemSimple(photos.last(), 3000, 2));
            if (i == 1)
                items.append(ProjectFile::createColorItem(4, 2000, 3));
        }
        items.append(ProjectFile::createColorItem(9, 5000, 0));
        for (int i = 0; i < moreColours; ++i)
            items.append(ProjectFile::createColorItem(i % 12, 3000, 0));
        project->insertItems(items, -1);
        page = std::make_unique<ProjectPage>(history.get(), dir.path(), nullptr);
        page->updateTexts();
        page->setGeometry(60, 60, 1280, 800);
        page->setProject(project.get(), true);
        showExposed(page.get());
        waitForThumbnails();
    }

    void waitForThumbnails()
    {
        renderWidget(page.get(), 1.0);
        QDeadlineTimer deadline(10000);
        for (const QString& photo : photos) {
            while (SlideRowWidget::ThumbnailCache::instance()->isPending(64, photo) && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        settleGallery();
    }

    QImage shot() { return renderWidget(page.get(), 1.0, currentPalette()->color(2)); }

    void select(const QList<int>& rows)
    {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = page->slidesView()->model()->index(row, 0);
            selection.select(index, index);
        }
        page->slidesView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        settleGallery();
    }

    QTemporaryDir dir;
    QStringList photos;
    std::unique_ptr<HistoryModel> history;
    std::unique_ptr<ProjectFile> project;
    std::unique_ptr<ProjectPage> page;
};

} // namespace

TY_GALLERY_ENTRY("page-project")
{
    useAppStyle(true);
    ManualAnimationClock animations;
    PageShot shot;
    shot.select({2, 4});
    animations.advance(2000);
    page.add(shot.shot(), QStringLiteral("two-selected"), true);
    // At the bottom edge: down is off, up is on.
    const int last = shot.project->itemCount() - 1;
    shot.select({last - 1, last});
    animations.advance(2000);
    page.add(shot.shot(), QStringLiteral("last-two-selected"), true);

    shot.page->editCaption(shot.project->item(1));
    animations.advance(2000);
    settleGallery();
    page.add(shot.shot(), QStringLiteral("caption-page"), true);
    // 300 characters typed: the caption keeps 255.
    const SlideText caption = shot.project->item(1)->text();
    typeText(shot.page->captionPage()->findChild<CTextEdit*>(),
             QStringLiteral("Закат над морем, вечер. ").repeated(13).left(300));
    animations.advance(2000);
    settleGallery();
    page.add(shot.shot(), QStringLiteral("caption-page-full"), true);
    // A third and two thirds of the way of its show or hide: it slides and fades with its shadow.
    CAnimationProgress* visibility = shot.page->captionPage()->visibilityAnimator();
    for (int percent : {33, 67}) {
        visibility->setProgress(percent / 100.0);
        page.add(shot.shot(), QStringLiteral("caption-page-at-%1").arg(percent), true);
    }
    visibility->setProgress(1.0);
    shot.page->captionPage()->hide();
    shot.project->item(1)->setText(caption);

    // A photo dragged in from outside hovers over the lower half of row 2.
    auto* view = shot.page->slidesView();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(shot.photos.first())});
    const QRect row = view->visualRect(view->model()->index(2, 0));
    const QPoint at(row.center().x(), row.center().y() + 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    animations.advance(2000);
    page.add(shot.shot(), QStringLiteral("drop-marker"), true);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view->viewport(), &leave);

    // Sorted by name, last first: the selection and the preview follow the two slides.
    shot.select({2, 4});
    shot.page->slideList()->sortByName(false);
    animations.advance(2000);
    settleGallery();
    page.add(shot.shot(), QStringLiteral("two-selected-sorted"), true);
}

// The list's own thin scroll bar: none while every row fits, then over a list a little longer
// than the view and over a long list, each scrolled half-way.
TY_GALLERY_ENTRY("page-project-lengths")
{
    useAppStyle(true);
    ManualAnimationClock animations;
    for (int more : {0, 6, 60}) {
        PageShot shot(more);
        QScrollBar* bar = shot.page->slidesView()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        animations.advance(2000);
        settleGallery();
        page.add(shot.shot(), QStringLiteral("%1-slides").arg(shot.project->itemCount()), true);
    }
}
