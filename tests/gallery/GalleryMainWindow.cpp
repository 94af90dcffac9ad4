// The main window under TyStyle: the welcome page idle and lit by a drag of photos, the project
// page over a few photos, the history page, the settings page over the overlay, composing, the
// title bar with its update and crash buttons, and the message naming photos not added.

#include "Gallery.h"
#include "GalleryProgramSettings.h"

#include "app/audio/AudioFilesController.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "pages/AudioBox.h"
#include "pages/EffectNames.h"
#include "pages/EffectSelectors.h"
#include "pages/ProgressBox.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/SettingsBox.h"
#include "pages/SlideRowThumbnailCache.h"
#include "pages/SlideRowWidget.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "slideshow/MainWindow.h"
#include "slideshow/MainWindowParts.h"
#include "slideshow/MainWindowWelcomePage.h"
#include "slideshow/Ui.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CComboBase.h"
#include "uilib/controls/CDialog.h"
#include "uilib/controls/CTextEdit.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// The window as it paints itself on the screen. A render into an image, as compositeWindows
// makes, leaves out an opaque shadowed panel once its shadow is cached: the progress box.
QImage screenPicture(QWidget* window)
{
    settleGallery();
    return window->grab().toImage();
}

// The value whose name is widest in the font.
int widestName(const QStringList& names, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int value = 1; value < names.size(); ++value) {
        if (metrics.horizontalAdvance(names.at(value)) > metrics.horizontalAdvance(names.at(widest)))
            widest = value;
    }
    return widest;
}

// A main window over a new project, shown at 1100 x 720.
std::unique_ptr<MainWindow> shownWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->setGeometry(40, 40, 1100, 720);
    window->newProject();
    showExposed(window.get());
    return window;
}

// A landscape of sky and hills, darker with the index.
QString writePhoto(const QTemporaryDir& dir, int index)
{
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(200 + 25 * index, 120, 230));
    painter.setBrush(QColor(40 + 20 * index, 110, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(100 + 30 * index, 200), 160, 80);
    painter.end();
    const QString path = dir.filePath(QStringLiteral("Фото %1.jpg").arg(index + 1));
    image.save(path, "jpg", 90);
    return path;
}

QStringList writePhotos(const QTemporaryDir& dir)
{
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos.append(writePhoto(dir, i));
    return photos;
}

// The project page shown, the photos' thumbnails loaded.
void showProjectPage(MainWindow* window, const QStringList& photos)
{
    window->pages()->setCurrentIndex(MainWindow::ProjectPageIndex);
    compositeWindows({window});
    QDeadlineTimer deadline(10000);
    for (const QString& photo : photos) {
        while (SlideRowWidget::ThumbnailCache::instance()->isPending(64, photo) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The project page over four photos.
void addPhotos(MainWindow* window, const QTemporaryDir& dir)
{
    const QStringList photos = writePhotos(dir);
    window->projectPage()->addImageFiles(photos, 1);
    showProjectPage(window, photos);
}

// A project of four photos and three music tracks.
std::unique_ptr<ProjectFile> photoAndMusicProject(const QTemporaryDir& dir)
{
    auto project = std::make_unique<ProjectFile>(3000);
    QList<ProjectItem*> items;
    for (const QString& photo : writePhotos(dir))
        items.append(new ProjectItemSimple(photo, 3000, 2));
    project->insertItems(items, -1);
    project->audio_files = galleryTracks(dir, QStringLiteral("Finale"));
    return project;
}

} // namespace

TY_GALLERY_ENTRY("mainwindow-welcome")
{
    useAppStyle(true);
    ManualAnimationClock clock;
    std::unique_ptr<MainWindow> window = shownWindow();
    page.add(compositeWindows({window.get()}), QStringLiteral("idle"));

    QTemporaryDir dir;
    QImage photo(32, 24, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    photo.save(path);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    MainWindow::WelcomePage* welcome = window->welcomePage();
    QDragEnterEvent enter(welcome->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(welcome, &enter);
    clock.advance(2000);
    page.add(compositeWindows({window.get()}), QStringLiteral("drag"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(welcome, &leave);
    clock.advance(2000);
}

TY_GALLERY_ENTRY("mainwindow-pages")
{
    useAppStyle(true);
    GalleryProgramSettings settings;
    ManualAnimationClock clock;
    std::unique_ptr<MainWindow> window = shownWindow();
    QTemporaryDir dir;
    addPhotos(window.get(), dir);
    page.add(screenPicture(window.get()), QStringLiteral("project"));
    window->showHistory();
    page.add(screenPicture(window.get()), QStringLiteral("history"));
    window->goBack();
    window->showSettings();
    clock.advance(2000);
    clock.advance(2000);
    page.add(screenPicture(window.get()), QStringLiteral("settings"));
    window->settingsBox()->hide();
    ProgressBox* box = window->progressBox();
    box->setClock([] { return qint64(0); });
    QSignalSpy ticked(box->elapsedLabel(), &CWidgetText::textChanged);
    box->startComposing();
    box->setProgress(42, 95000);
    clock.advance(2000);
    clock.advance(2000);
    // The elapsed time shows from the first tick on.
    ticked.wait(2000);
    page.add(screenPicture(window.get()), QStringLiteral("composing"));
    box->stop();
    clock.advance(2000);
}

// The project page of photos and music on a laptop's screens and a large one, the window as
// large as the screen, at device pixel ratios 1 and 1.5 and as the program scales on a 1280x720
// screen of 100 dpi, on one of 1366x768 at 120 dpi and beside panels (a 1280x720 screen beside one
// of 48 and one of 100 pixels, a 1366x768 one between a top bar of 32 and a dock of 64), the
// settings open over it once each of their combos was opened, and on those screens the title
// slide's caption page.
TY_GALLERY_ENTRY("mainwindow-screens")
{
    useAppStyle(true);
    GalleryProgramSettings settings;
    ManualAnimationClock clock;
    QTemporaryDir dir;
    const std::unique_ptr<ProjectFile> project = photoAndMusicProject(dir);
    auto window = std::make_unique<MainWindow>();
    window->projectPage()->setProject(project.get(), false);
    QStringList photos;
    for (ProjectItem* item : project->items()) {
        if (auto* photo = dynamic_cast<ProjectItemSimple*>(item))
            photos.append(photo->fileName());
    }
    // A screen's area holds its size over the scale the program takes: its dots per inch over 96
    // (Xvfb has 100), lowered where the window's least size would not fit, never below 1.
    struct Screen
    {
        QSize size;
        double scale;
        QList<double> ratios;
        QString dpi;
    };
    const auto scaleOn = [](const QSize& area, double dpi) {
        const QSize least = MainWindow::kLeastSize;
        const double fitting = std::min(double(area.width()) / least.width(), double(area.height()) / least.height());
        return std::max(1.0, std::min(dpi / 96.0, fitting));
    };
    const double xvfbScale = 100.0 / 96.0;
    const double laptopScale = scaleOn(QSize(1366, 768), 120.0);
    const double panel48Scale = scaleOn(QSize(1280, 672), 100.0);
    const double panel100Scale = scaleOn(QSize(1280, 620), 100.0);
    const double barsScale = scaleOn(QSize(1366, 672), 100.0);
    const QList<Screen> screens = {{QSize(1280, 720), 1.0, {1.0, 1.5}, QString()},
                                   {QSize(1280, 720), xvfbScale, {xvfbScale}, QStringLiteral("-100dpi")},
                                   {QSize(1280, 672), panel48Scale, {panel48Scale}, QStringLiteral("-100dpi-panel48")},
                                   {QSize(1280, 620), panel100Scale, {panel100Scale}, QStringLiteral("-100dpi-panel100")},
                                   {QSize(1366, 768), 1.0, {1.0, 1.5}, QString()},
                                   {QSize(1366, 768), laptopScale, {laptopScale}, QStringLiteral("-120dpi")},
                                   {QSize(1366, 672), barsScale, {barsScale}, QStringLiteral("-100dpi-bars")},
                                   {QSize(1920, 1080), 1.0, {1.0, 1.5}, QString()}};
    for (const Screen& screen : screens) {
        window->setGeometry(0, 0, int(screen.size.width() / screen.scale), int(screen.size.height() / screen.scale));
        showExposed(window.get());
        showProjectPage(window.get(), photos);
        clock.advance(2000);
        settleGallery();
        const QString state = QStringLiteral("%1x%2").arg(screen.size.width()).arg(screen.size.height()) + screen.dpi;
        for (double ratio : screen.ratios)
            page.add(renderWidget(window.get(), ratio), state, true, ratio);
        window->showSettings();
        clock.advance(2000);
        clock.advance(2000);
        // Each combo opened once: a combo then takes the width of its items.
        for (CComboBase* combo : window->settingsBox()->findChildren<CComboBase*>()) {
            combo->showPopup();
            clock.advance(2000);
            combo->closePopup();
            clock.advance(2000);
        }
        page.add(screenPicture(window.get()), state + QStringLiteral("-settings"), true);
        // With the widest transition and motion as defaults.
        SettingsProvider* defaults = SettingsProvider::instance();
        const TransitionType transition = defaults->defaultTransition();
        const MotionType motion = defaults->defaultMotion();
        const QFont font = window->settingsBox()->findChild<TransitionSelector*>()->textFont();
        defaults->setDefaultTransition(TransitionType(widestName(transitionNames(), font)));
        defaults->setDefaultMotion(MotionType(widestName(motionNames(), font)));
        clock.advance(2000);
        page.add(screenPicture(window.get()), state + QStringLiteral("-settings-widest-defaults"), true);
        defaults->setDefaultTransition(transition);
        defaults->setDefaultMotion(motion);
        window->settingsBox()->hide();
        clock.advance(2000);
        if (screen.scale == 1.0)
            continue;
        // The title slide's caption, the tallest form of the caption page.
        window->projectPage()->editCaption(project->items().first());
        clock.advance(2000);
        clock.advance(2000);
        page.add(renderWidget(window.get(), screen.ratios.first()), state + QStringLiteral("-caption"), true,
                 screen.ratios.first());
        window->projectPage()->captionPage()->hideAnimated();
        clock.advance(2000);
    }
}

TY_GALLERY_ENTRY("mainwindow-titlebar")
{
    useAppStyle(true);
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("crashme.txt"))).open(QIODevice::WriteOnly);
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    std::unique_ptr<MainWindow> window = shownWindow();
    QDir::setCurrent(before);
    window->titlebar()->updateButton()->show();
    settleGallery();
    const QImage whole = compositeWindows({window.get()});
    page.add(whole.copy(0, 0, whole.width(), window->titleBar()->height() + 8), QStringLiteral("update-and-crash"));
}

// Four photos and two files that are no pictures added to a new project in a window as large as
// a 1280 x 720 screen: the message that names the two over the project page, in both palettes.
TY_GALLERY_ENTRY("mainwindow-photos-not-added")
{
    GalleryProgramSettings settings;
    QTemporaryDir dir;
    const QStringList photos = writePhotos(dir);
    const QString text = dir.filePath(QStringLiteral("заметки.jpg"));
    const QString cut = dir.filePath(QStringLiteral("IMG_0413.jpg"));
    QFile source(photos.first());
    QFile textFile(text);
    QFile cutFile(cut);
    if (!source.open(QIODevice::ReadOnly) || !textFile.open(QIODevice::WriteOnly)
        || !cutFile.open(QIODevice::WriteOnly)) {
        return;
    }
    textFile.write("Купить плёнку");
    cutFile.write(source.read(40));
    textFile.close();
    cutFile.close();
    QStringList notAdded;
    ProjectPage::Messages messages;
    messages.showPhotosNotAdded = [&notAdded](const QStringList& lines) { notAdded = lines; };
    ProjectPage::setMessages(messages);
    Ui ui(nullptr);
    for (bool dark : {false, true}) {
        useAppStyle(dark);
        auto window = std::make_unique<MainWindow>();
        window->setGeometry(0, 0, 1280, 720);
        window->newProject();
        showExposed(window.get());
        window->projectPage()->addImageFiles(photos + QStringList{text, cut}, 1);
        showProjectPage(window.get(), photos);
        ui.setMainWindow(window.get());
        CSystemTools::setDialogRunner([&](CDialog* dialog) {
            dialog->showModeless(CWindow::CenteredOnParent);
            settleGallery();
            page.add(compositeWindows({window.get(), dialog}), QStringLiteral("1280x720"), dark);
            dialog->close();
            return 0;
        });
        ui.showPhotosNotAddedMessage(notAdded);
        CSystemTools::setDialogRunner({});
        ui.setMainWindow(nullptr);
    }
    ProjectPage::setMessages({});
}

// The music box and the video settings where the window is narrow, their captions on two lines
// where needed: the window as large as a 1366x768 screen of 100 dpi, a 1280x720 one of 120 or
// 144 dpi (1600x900, 1920x1080) and one of 100 dpi hold of the program's pixels, and at its least
// size.
TY_GALLERY_ENTRY("mainwindow-narrow-settings")
{
    QTemporaryDir dir;
    const std::unique_ptr<ProjectFile> project = photoAndMusicProject(dir);
    GalleryProgramSettings settings;
    useAppStyle(true);
    auto window = std::make_unique<MainWindow>();
    ManualAnimationClock clock;
    window->projectPage()->setProject(project.get(), false);
    const QList<QPair<QSize, QString>> screens = {{QSize(1311, 737), QStringLiteral("1366x768-100dpi")},
                                                  {QSize(1280, 720), QStringLiteral("1280x720-120dpi")},
                                                  {QSize(1228, 691), QStringLiteral("1280x720-100dpi")},
                                                  {QSize(), QStringLiteral("least")}};
    for (const auto& screen : screens) {
        window->setGeometry(QRect(QPoint(0, 0), screen.first.isEmpty() ? window->minimumSize() : screen.first));
        showExposed(window.get());
        showProjectPage(window.get(), {});
        clock.advance(2000);
        settleGallery();
        ProjectPage* projectPage = window->projectPage();
        const QRect boxes = projectPage->audioBox()->geometry().united(projectPage->videoSettingsBox()->geometry());
        const QRect area(projectPage->mapTo(window.get(), boxes.topLeft()), boxes.size());
        page.add(renderWidget(window.get(), 1.0).copy(area.adjusted(-8, -8, 8, 8)), screen.second, true);
    }
}

// The project page at the window's least size with one and with ten music files, the caption
// editor shut and open, and at the size the window opens at on a large screen, where it shows the
// preview at its own size over two rows of music.
TY_GALLERY_ENTRY("mainwindow-least-music")
{
    QTemporaryDir dir;
    const std::unique_ptr<ProjectFile> project = photoAndMusicProject(dir);
    GalleryProgramSettings settings;
    useAppStyle(true);
    ManualAnimationClock clock;
    auto window = std::make_unique<MainWindow>();
    ProjectPage* projectPage = window->projectPage();
    projectPage->setProject(project.get(), false);
    QList<AudioTrack> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(galleryTrack(dir, QStringLiteral("Песня %1").arg(i + 1), 185000 + 1000 * i));
    const QList<QPair<QList<AudioTrack>, QString>> music = {{galleryTracks(dir, QStringLiteral("Finale")).mid(0, 1), QStringLiteral("1-file")},
                                                            {ten, QStringLiteral("10-files")}};
    for (const auto& tracks : music) {
        projectPage->previewPanel()->audioFiles()->setTracks(tracks.first);
        window->setGeometry(QRect(QPoint(0, 0), window->minimumSize()));
        showExposed(window.get());
        showProjectPage(window.get(), {});
        clock.advance(2000);
        settleGallery();
        page.add(renderWidget(window.get(), 1.0), QStringLiteral("least-") + tracks.second, true);
        projectPage->editCaption(project->items().at(1));
        clock.advance(2000);
        clock.advance(2000);
        page.add(renderWidget(window.get(), 1.0), QStringLiteral("least-") + tracks.second + QStringLiteral("-caption"), true);
        // Two lines in a box of one: it scrolls with the library's bar.
        auto* editor = projectPage->captionPage()->findChild<CTextEdit*>();
        editor->setPlainText(QStringLiteral("Закат над морем\nвечер"));
        clock.advance(2000);
        settleGallery();
        page.add(renderWidget(window.get(), 1.0), QStringLiteral("least-") + tracks.second + QStringLiteral("-caption-two-lines"), true);
        editor->clear();
        projectPage->captionPage()->hideAnimated();
        clock.advance(2000);
    }
    window->setGeometry(QRect(QPoint(0, 0), window->sizeHint()));
    clock.advance(2000);
    settleGallery();
    page.add(renderWidget(window.get(), 1.0), QStringLiteral("opened-on-1920x1080-10-files"), true);
}
