// The project page at 1280 x 800 in the program's look with many photo slides: binding a
// project until the first paint, adding a folder of photos and reading their headers alone, the
// thumbnails in view, memory over an empty page (bound, then after each of two scrolls through
// the whole list), frame times of a wheel-step scroll from top to bottom, the list operations,
// and the CPU the page takes at rest and how often the process wakes then (the title slide
// alone, the photos, after the scrolls, with a popup, a message box or the caption editor open,
// during and after the preview), what a blink of the caption editor's caret repaints, with the
// program's thumbnail thread running as it does in the program.
//   bench_projectpage [count]   photos are written once into <temp>/ty_bench_projectpage
#include "BenchPaintCounter.h"
#include "BenchPhotos.h"
#include "BenchTiming.h"

#include "app/ThubnailProvider.h"
#include "model/ProjectFile.h"
#include "model/SlideInterfaces.h"
#include "pages/EffectSelectors.h"
#include "pages/PhotoCheck.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageSlideList.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowThumbnailCache.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/TyStyle.h"
#include "pages/VideoPlayerWidget.h"
#include "resources/Resources.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

// What the page is given to settle before its CPU at rest is measured, and how long that is.
constexpr int kSettleMs = 1000;
constexpr int kRestMs = 5000;

QString photoFolder(int count)
{
    QDir dir(QDir::temp().filePath(QStringLiteral("ty_bench_projectpage")));
    dir.mkpath(QStringLiteral("."));
    QList<int> missing;
    for (int i = 0; i < count; ++i) {
        if (!QFileInfo::exists(dir.filePath(QStringLiteral("photo%1.jpg").arg(i))))
            missing << i;
    }
    QtConcurrent::blockingMap(missing, [&dir](int index) { writeBenchPhoto(dir, index, QSize(1280, 960)); });
    return dir.path();
}

double elapsedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void paintNow(QWidget* widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

bool thumbnailsPending(ProjectPage* page, const ProjectFile& project)
{
    auto* view = page->slidesView();
    const int first = std::max(view->rowAt(0), 1);
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0)
        last = project.itemCount() - 1;
    for (int row = first; row <= last; ++row) {
        auto* photo = dynamic_cast<IFileSourceItem*>(project.item(row));
        if (photo && SlideRowWidget::ThumbnailCache::instance()->isPending(64, photo->fileName()))
            return true;
    }
    return false;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU time of the whole process, all its threads, in ms, and its voluntary context switches.
struct ProcessUsage
{
    ProcessUsage()
    {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
        cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
        wakes = usage.ru_nvcsw;
    }

    double cpuMs;
    long wakes;
};

struct AtRest
{
    const char* state;
    double cpuPercent;
    double wakesPerSecond;
};

// The process's CPU over a stretch of its event loop, once it settled, in % of one core, and how
// often its threads went to sleep then, per second.
AtRest atRest(const char* state)
{
    runEventLoop(kSettleMs);
    const ProcessUsage before;
    runEventLoop(kRestMs);
    const ProcessUsage after;
    return {state, (after.cpuMs - before.cpuMs) * 100.0 / kRestMs, (after.wakes - before.wakes) * 1000.0 / kRestMs};
}

struct CaretRepaint
{
    double ms;
    double widgets;
};

// What one blink of the edit's caret costs: its rectangle repainted at once, many times over; the
// mean time in ms and how many widgets each repaint paints.
CaretRepaint caretRepaint(CTextEdit* edit)
{
    constexpr int kRepaints = 2000;
    const QRect caret = edit->cursorRect().adjusted(-4, 0, 4, 0);
    PaintCounter paints;
    qApp->installEventFilter(&paints);
    const double ms = elapsedMs([&] {
        for (int i = 0; i < kRepaints; ++i)
            edit->viewport()->repaint(caret);
    });
    qApp->removeEventFilter(&paints);
    return {ms / kRepaints, double(paints.count) / kRepaints};
}

// Scrolls from top to bottom by wheel steps, one paint per step; the time of each step in ms.
std::vector<double> scrollThrough(ProjectPage* page)
{
    QScrollBar* bar = page->slidesView()->verticalScrollBar();
    bar->setValue(0);
    paintNow(page);
    const int wheelStep = 3 * 73;
    std::vector<double> frames;
    while (bar->value() < bar->maximum()) {
        frames.push_back(elapsedMs([&] {
            bar->setValue(bar->value() + wheelStep);
            paintNow(page->slidesView()->viewport());
            // Rows let go of, as the program's event loop deletes them between wheel steps.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }));
    }
    return frames;
}

SlideRowWidget* rowWidgetAt(ProjectPage* page, int row)
{
    QAbstractItemView* view = page->slidesView();
    return qobject_cast<SlideRowWidget*>(view->indexWidget(view->model()->index(row, 0)));
}

void select(ProjectPage* page, const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = page->slidesView()->model()->index(row, 0);
        selection.select(index, index);
    }
    page->slidesView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CApplicaiton app(argc, argv);
    initSlideshowResources();
    auto* style = new TyStyle(CSystemTools::instance()->style());
    CSystemTools::instance()->style()->registerPalette(style);
    CSystemTools::instance()->style()->setCurrentStyle(style->name());
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const QString folder = photoFolder(count);
    QStringList photos;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name).mid(0, count))
        photos.append(QDir(folder).filePath(name));

    // The program runs it from its start to its end.
    ThubnailProvider thumbnails(nullptr);
    thumbnails.start();
    QTemporaryDir requests;
    ProjectPage page(nullptr, requests.path(), nullptr);
    page.setGeometry(0, 0, 1280, 800);
    page.updateTexts();
    ProjectFile empty(3000);
    page.setProject(&empty, true);
    page.show();
    paintNow(&page);
    const long emptyKb = residentKb();
    std::vector<AtRest> rest;
    rest.push_back(atRest("title slide alone"));

    // Binding a project of photo slides until its first paint.
    ProjectFile project(3000);
    QList<ProjectItem*> items;
    for (const QString& photo : photos)
        project.collectImageItems(photo, 3000, 2, items);
    project.insertItems(items, -1);
    QElapsedTimer shown;
    shown.start();
    page.setProject(&project, false);
    paintNow(&page);
    const double bindMs = shown.nsecsElapsed() / 1e6;
    QDeadlineTimer deadline(60000);
    while (thumbnailsPending(&page, project) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    paintNow(&page);
    const double thumbnailsMs = shown.nsecsElapsed() / 1e6 - bindMs;
    const long fullKb = residentKb();
    rest.push_back(atRest("photos"));

    // Scrolling top to bottom by wheel steps, twice.
    std::vector<double> frames = scrollThrough(&page);
    const long firstScrollKb = residentKb();
    scrollThrough(&page);
    const long secondScrollKb = residentKb();
    page.slidesView()->verticalScrollBar()->setValue(0);
    paintNow(&page);
    rest.push_back(atRest("after the scrolls"));
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double frame : frames)
        sum += frame;
    const double mean = frames.empty() ? 0 : sum / frames.size();
    const double p95 = frames.empty() ? 0 : frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    const double worst = frames.empty() ? 0 : frames.back();

    // A row's transition popup, then a message box over the page.
    TransitionSelector* transition = rowWidgetAt(&page, 1)->transitionSelector();
    transition->showPopup();
    rest.push_back(atRest("popup open"));
    transition->closePopup();
    CDialogMessage message(&page);
    message.setText(QStringLiteral("Message"));
    message.showModeless();
    rest.push_back(atRest("message box open"));
    message.close();

    // The caption editor with the keyboard: its caret blinks.
    page.editCaption(project.item(1));
    page.activateWindow();
    QApplication::setActiveWindow(&page);
    auto* captionEdit = page.captionPage()->findChild<CTextEdit*>();
    captionEdit->setFocus();
    rest.push_back(atRest("caption editor open"));
    const CaretRepaint caret = caretRepaint(captionEdit);
    page.captionPage()->hide();

    // The whole preview, then the page after it.
    emit page.previewButton()->clicked();
    rest.push_back(atRest("during the preview (playing)"));
    page.previewPanel()->stop();
    rest.push_back(atRest("after the preview"));

    // The list operations on the full list.
    select(&page, {2, 3});
    const double moveMs = elapsedMs([&] { page.slideList()->moveSelectedDown(); });
    const double duplicateMs = elapsedMs([&] {
        page.slideList()->duplicateSelected();
        QCoreApplication::processEvents();
    });
    select(&page, {5, 6});
    const double deleteMs = elapsedMs([&] { page.slideList()->removeSlides(nullptr); });
    QList<int> all;
    for (int row = 1; row < project.itemCount(); ++row)
        all.append(row);
    select(&page, all);
    const double rotateMs = elapsedMs([&] { page.slideList()->rotateSelected(); });

    // The headers of the folder's photos, read as adding them reads them.
    QStringList files;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files))
        files << file.filePath();
    const double headersMs = medianMs(5, [&] { PhotoCheck check(files); });

    // Adding the folder to an empty project.
    ProjectFile adding(3000);
    page.setProject(&adding, true);
    const double addMs = elapsedMs([&] {
        page.addImageFiles({folder}, -1);
        paintNow(&page);
    });

    std::printf("slides                   %d\n", count);
    std::printf("setProject to paint      %.1f ms\n", bindMs);
    std::printf("thumbnails in view       %.1f ms later\n", thumbnailsMs);
    std::printf("memory over empty page   %.1f MB bound, %.1f MB after one scroll through, %.1f MB after two\n",
                (fullKb - emptyKb) / 1024.0, (firstScrollKb - emptyKb) / 1024.0, (secondScrollKb - emptyKb) / 1024.0);
    std::printf("scroll frames            mean %.2f ms, p95 %.2f ms, max %.2f ms (%zu steps)\n", mean, p95,
                worst, frames.size());
    std::printf("move down                %.1f ms\n", moveMs);
    std::printf("duplicate two            %.1f ms\n", duplicateMs);
    std::printf("delete two               %.1f ms\n", deleteMs);
    std::printf("rotate all               %.1f ms\n", rotateMs);
    std::printf("add folder               %.1f ms\n", addMs);
    std::printf("photo headers checked    %.1f ms (median of 5, %d files)\n", headersMs, int(files.size()));
    std::printf("caret repaint            %.3f ms, %.1f widgets painted (caption editor)\n", caret.ms, caret.widgets);
    std::printf("At rest over %d ms: CPU in %% of a core (goal: under 1), wakes per second\n", kRestMs);
    for (const AtRest& state : rest)
        std::printf("  %-28s %5.2f %6.1f\n", state.state, state.cpuPercent, state.wakesPerSecond);
    page.setProject(nullptr, false);
    thumbnails.stop();
    return 0;
}
