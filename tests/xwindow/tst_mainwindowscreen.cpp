// The main window with a project of photos and music on the screen it runs on, under openbox and
// at the scale the program takes from the screen (Xvfb's 100 dpi: 1.04; 120 dpi: 1.25), lowered
// where the window's least size would not fit the screen's available area, never below 1 and
// exactly 1 where only that fits (TY_TEST_PANEL, as "bottom 30", "left 100" or "top 32,bottom 64",
// puts panels of that many pixels along those edges first): it opens wholly within the area, also from a geometry saved on a larger
// screen (on every one of ten starts), when maximised and restored, and when started again after
// it was closed maximised, with the title bar's close button and the compose button in view and
// not cut, and the video settings' and the music's captions whole, no part over another; where the
// area holds it at its preferred size it opens so, the preview at its own size; the X server has it
// within the area too, and shows it as it draws itself, every text whole. With one and with ten
// music files, as it opens and at its least size, also with the caption editor open, the same
// holds, the preview's play bar shows whole on top, and where the area holds the window's
// preferred size the preview opens at its own height.

#include "support/AudioFixture.h"
#include "support/MainWindowFixture.h"
#include "support/Openbox.h"
#include "support/RealDisplay.h"
#include "support/WidgetsWhole.h"

#include "app/SettingsProvider.h"
#include "app/audio/AudioProbe.h"
#include "model/ProjectFile.h"
#include "pages/AudioBox.h"
#include "pages/ProjectPage.h"
#include "pages/ProjectPageVideoSettingsBox.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "pages/VolumeButton.h"
#include "slideshow/SlideshowMain.h"
#include "slideshow/MainWindow.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CListWidget.h"
#include "uilib/controls/CSlider.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"

#include <QAbstractScrollArea>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const Openbox* openbox = nullptr;
const std::vector<std::unique_ptr<DockPanel>>* panels = nullptr;
// Room for a busy machine to run the layouts a placement sets off.
constexpr int kSettleMs = 30000;
// Once they settled, for the last ones to run (a failed wait goes on three times as long).
constexpr int kSettledMs = 5000;

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The same in the device pixels of the X server.
QRect nativeArea()
{
    return QGuiApplication::primaryScreen()->handle()->availableGeometry();
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The rectangle moved into the area, and shrunk to it where larger.
QRect fittedInto(const QRect& area, QRect rect)
{
    rect.setSize(rect.size().boundedTo(area.size()));
    rect.moveLeft(qBound(area.left(), rect.left(), area.left() + area.width() - rect.width()));
    rect.moveTop(qBound(area.top(), rect.top(), area.top() + area.height() - rect.height()));
    return rect;
}

bool withinPixel(const QRect& a, const QRect& b)
{
    return qAbs(a.left() - b.left()) <= 1 && qAbs(a.top() - b.top()) <= 1 && qAbs(a.right() - b.right()) <= 1
           && qAbs(a.bottom() - b.bottom()) <= 1;
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// On the screen, inside its window and not hidden by a parent's edge.
bool wholeInView(QWidget* widget)
{
    const QRect rect = globalRect(widget);
    return widget->isVisible() && availableArea().contains(rect) && widget->visibleRegion() == QRegion(widget->rect());
}

// The button painted with its whole text.
bool textWhole(CButton* button)
{
    button->grab();
    return !button->isTextElided() && button->width() >= button->sizeHint().width();
}

// A main window shown as the program shows it, over the project given or one of photos and music.
struct ShownProject
{
    explicit ShownProject(std::unique_ptr<ProjectFile> given = nullptr)
        : project(given ? std::move(given) : photoAndMusicProject(dir.path()))
    {
        window.showWindow(CWindow::NoChange);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        showOnProjectPage(&window, project.get());
    }

    QTemporaryDir dir;
    const std::unique_ptr<ProjectFile> project;
    MainWindow window;
};

// The panels "<edge> <pixels>" (top, bottom, left or right), separated by commas, ask for.
std::vector<std::unique_ptr<DockPanel>> panelsAsAsked(const Openbox& manager, const QByteArray& asked)
{
    std::vector<std::unique_ptr<DockPanel>> made;
    for (const QByteArray& panel : asked.split(',')) {
        const QList<QByteArray> words = panel.trimmed().split(' ');
        if (words.size() != 2)
            continue;
        static const QMap<QByteArray, Qt::Edge> edges = {
            {"top", Qt::TopEdge}, {"bottom", Qt::BottomEdge}, {"left", Qt::LeftEdge}, {"right", Qt::RightEdge}};
        const Qt::Edge edge = edges.value(words.at(0), Qt::BottomEdge);
        made.push_back(std::make_unique<DockPanel>(manager, edge, words.at(1).toInt()));
    }
    return made;
}

// Where the widget shows: within the area of the list that holds it, or of its window.
bool wholeInItsView(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto* list = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        if (!list || list->viewport() != parent)
            continue;
        // A row the list shows in part is judged where it is scrolled into view.
        const QRect inView(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        if (!parent->rect().contains(inView))
            return true;
        break;
    }
    return widget->visibleRegion() == QRegion(widget->rect());
}

// The label's text within its box, not elided, on one line unless it wraps.
bool labelWhole(CWidgetText* label)
{
    if (label->isElided())
        return false;
    const QFontMetricsF metrics(label->font());
    return label->wordWrap() || metrics.horizontalAdvance(label->text()) <= label->contentsRect().width();
}

// The window's texts and buttons that do not show whole as drawn: labels elided or wider than
// their boxes, buttons elided, either cut by what holds them. The video settings' and the music
// box's captions, which wrap onto lines of their own, are judged by their lines (checkOnScreen).
QString cutControls(MainWindow* window)
{
    window->grab();
    ProjectPage* page = window->projectPage();
    const QList<QWidget*> wrapping = {page->videoSettingsBox(), page->audioBox()->footer()};
    const auto wraps = [&wrapping](QWidget* widget) {
        return std::any_of(wrapping.begin(), wrapping.end(), [widget](QWidget* box) { return box->isAncestorOf(widget); });
    };
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != window || wraps(widget))
            continue;
        auto* label = qobject_cast<CWidgetText*>(widget);
        auto* button = qobject_cast<CButton*>(widget);
        if (label && !label->text().isEmpty() && (!labelWhole(label) || !wholeInItsView(label)))
            cut.append(QStringLiteral("«%1» in %2x%3").arg(label->text()).arg(label->width()).arg(label->height()));
        if (button && (button->isTextElided() || !wholeInItsView(button)))
            cut.append(QStringLiteral("button «%1» in %2x%3").arg(button->text()).arg(button->width()).arg(button->height()));
    }
    return cut.join(QStringLiteral("; "));
}

// The widget's class, its text where it has one, its place and its parent's class.
QString describeWidget(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* label = qobject_cast<const CWidgetText*>(widget))
        name += QStringLiteral(" «%1»").arg(label->text());
    if (const auto* button = qobject_cast<const CButton*>(widget))
        name += QStringLiteral(" «%1»").arg(button->text());
    const QWidget* parent = widget->parentWidget();
    return name + QLatin1Char(' ') + describe(widget->geometry()) + QStringLiteral(" in ")
           + QString::fromLatin1(parent ? parent->metaObject()->className() : "nothing");
}

// The play bar's controls that do not show whole, the mouse reaching each at its corners and
// its middle, joined; empty when all do.
QString playBarNotWhole(MainWindow* window)
{
    const VideoPlayerWidget::Toolbar* bar = window->projectPage()->previewPanel()->toolbar();
    const QList<QWidget*> controls = {bar->playButton(), bar->stopButton(),    bar->positionLabel(),
                                      bar->slider(),     bar->durationLabel(), bar->volumeButton()};
    QStringList found;
    for (QWidget* control : controls) {
        const QRect inner = control->rect().adjusted(1, 1, -1, -1);
        for (const QPoint& point : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center()}) {
            QWidget* reached = window->childAt(control->mapTo(window, point));
            if (control->isVisible() && reached && (reached == control || control->isAncestorOf(reached)))
                continue;
            found << describeWidget(control) + QStringLiteral(" under ") + (reached ? describeWidget(reached) : QStringLiteral("nothing"));
            break;
        }
    }
    return found.join(QStringLiteral("; "));
}

// A tone ffmpeg made, as MP3 and WAV, and that many copies of them named "song <n>".
struct MusicFiles
{
    bool make(int count)
    {
        const QString tone = dir.filePath(QStringLiteral("tone"));
        for (const char* format : {".mp3", ".wav"}) {
            if (!AudioFixture::makeTone(tone + QLatin1String(format), 3.0))
                return false;
        }
        durationMs = AudioProbe(tone + QStringLiteral(".wav")).durationMs();
        for (int i = 1; i <= count; ++i) {
            const QString song = dir.filePath(QStringLiteral("song %1").arg(i));
            for (const char* format : {".mp3", ".wav"}) {
                if (!QFile::copy(tone + QLatin1String(format), song + QLatin1String(format)))
                    return false;
            }
        }
        return durationMs > 0 && !writeImage(dir.filePath(QStringLiteral("photo.png"))).isEmpty();
    }

    // A project of a title slide, a photo and that many of the songs.
    std::unique_ptr<ProjectFile> project(int songs) const
    {
        std::unique_ptr<ProjectFile> made = photoProject({dir.filePath(QStringLiteral("photo.png"))});
        for (int i = 1; i <= songs; ++i) {
            AudioTrack track;
            track.fileName = dir.filePath(QStringLiteral("song %1.mp3").arg(i));
            track.wavFileName = dir.filePath(QStringLiteral("song %1.wav").arg(i));
            track.duration_ms = durationMs;
            made->audio_files.append(track);
        }
        return made;
    }

    QTemporaryDir dir;
    qint64 durationMs = 0;
};

} // namespace

class MainWindowScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void opensOnScreen_data();
    void opensOnScreen();
    void savedOnLargerScreen();
    void savedOnFullHdScreen();
    void closedMaximised();
    void wholeWithMusic_data();
    void wholeWithMusic();

private:
    void checkOnScreen(MainWindow* window);

    MusicFiles m_music;
};

void MainWindowScreenTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(openbox && openbox->isRunning());
    for (const std::unique_ptr<DockPanel>& panel : *panels)
        QVERIFY(panel->isInPlace());
    QScreen* screen = QGuiApplication::primaryScreen();
    qInfo("Screen area %s at device pixel ratio %.4f", qPrintable(describe(nativeArea())), screen->devicePixelRatio());
    // The screen's own scale, or the largest at which the window's least size fits the area, but
    // never below 1.
    const double own = screen->handle()->logicalDpi().first / screen->handle()->logicalBaseDpi().first;
    const QSize least = MainWindow::kLeastSize;
    const double fitting = std::min(double(nativeArea().width()) / least.width(), double(nativeArea().height()) / least.height());
    QVERIFY2(qAbs(screen->devicePixelRatio() - std::max(1.0, std::min(own, fitting))) < 1e-6,
             qPrintable(QStringLiteral("own %1, fitting %2").arg(own).arg(fitting)));
    const QSize minimum = ShownProject().window.minimumSize();
    QVERIFY2(minimum.width() <= least.width() && minimum.height() <= least.height(),
             qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
    QVERIFY(m_music.make(10));
}

void MainWindowScreenTest::cleanup()
{
    testSettings()->remove(QStringLiteral("MainWindow_Geometry"));
}

void MainWindowScreenTest::opensOnScreen_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("opened") << false;
    QTest::newRow("maximised") << true;
}

void MainWindowScreenTest::opensOnScreen()
{
    QFETCH(bool, maximised);
    HangWatchdog watchdog(60000, "main window on the screen");
    ShownProject shown;
    if (maximised) {
        shown.window.showMaximized();
        QTRY_COMPARE(shown.window.geometry(), availableArea());
    }
    checkOnScreen(&shown.window);
    // Where the area holds the window at its preferred size, it opens so, the preview at its own
    // size; elsewhere as large as the area, the preview giving way only as far as that requires.
    const int preferred = shown.window.sizeHint().height();
    VideoPlayerWidget* preview = shown.window.projectPage()->previewPanel();
    if (!maximised && preferred <= availableArea().height())
        QTRY_VERIFY_WITH_TIMEOUT(preview->height() >= preview->sizeHint().height(), kSettleMs);
    else if (!maximised)
        QCOMPARE(shown.window.height(), availableArea().height());
    QString cut;
    QTRY_VERIFY2_WITH_TIMEOUT((cut = cutControls(&shown.window)).isEmpty(), qPrintable(cut), kSettleMs);
    // Drawn again whole, the X server shows the window as the window draws itself.
    shown.window.update();
    double share = 0.0;
    QTRY_VERIFY2_WITH_TIMEOUT((share = shareOnScreen(&shown.window)) > 0.99, qPrintable(QString::number(share)), kSettleMs);
}

void MainWindowScreenTest::savedOnLargerScreen()
{
    HangWatchdog watchdog(60000, "main window from a larger screen");
    {
        QWidget larger;
        larger.setGeometry(QRect(QPoint(240, 120), QSize(2400, 1300)));
        testSettings()->setValue(QStringLiteral("MainWindow_Geometry"), larger.saveGeometry());
    }
    ShownProject shown;
    checkOnScreen(&shown.window);
}

void MainWindowScreenTest::savedOnFullHdScreen()
{
    // As a user closed it on a 1920 x 1080 screen: it comes back there, moved and shrunk into a
    // smaller screen.
    const QRect closed(139, 178, 1641, 725);
    const QByteArray saved = geometrySavedOn(1920, closed);
    for (int start = 0; start < 10; ++start) {
        HangWatchdog watchdog(60000, "main window from a full HD screen");
        testSettings()->setValue(QStringLiteral("MainWindow_Geometry"), saved);
        ShownProject shown;
        checkOnScreen(&shown.window);
        const QRect opened = shown.window.geometry();
        QCOMPARE(opened, fittedInto(availableArea(), closed));
        shown.window.showMaximized();
        QTRY_COMPARE(shown.window.geometry(), availableArea());
        checkOnScreen(&shown.window);
        // Restored where it opened.
        shown.window.showNormal();
        QTRY_COMPARE(shown.window.geometry(), opened);
        checkOnScreen(&shown.window);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(QStringLiteral("start %1").arg(start + 1)));
    }
}

void MainWindowScreenTest::closedMaximised()
{
    // Closed maximised, started again and restored: where it opened before.
    HangWatchdog watchdog(60000, "main window closed maximised");
    QRect opened;
    {
        ShownProject shown;
        opened = shown.window.geometry();
        shown.window.showMaximized();
        QTRY_COMPARE(shown.window.geometry(), availableArea());
        shown.window.close();
    }
    ShownProject shown;
    QTRY_COMPARE(shown.window.geometry(), availableArea());
    QVERIFY(shown.window.isMaximized());
    checkOnScreen(&shown.window);
    shown.window.showNormal();
    QTRY_COMPARE(shown.window.geometry(), opened);
    checkOnScreen(&shown.window);
}

void MainWindowScreenTest::wholeWithMusic_data()
{
    QTest::addColumn<int>("songs");
    QTest::addColumn<bool>("least");
    QTest::addColumn<bool>("caption");
    QTest::newRow("1 song") << 1 << false << false;
    QTest::newRow("10 songs") << 10 << false << false;
    QTest::newRow("1 song, least size") << 1 << true << false;
    QTest::newRow("10 songs, least size") << 10 << true << false;
    QTest::newRow("1 song, least size, caption editor") << 1 << true << true;
}

void MainWindowScreenTest::wholeWithMusic()
{
    QFETCH(int, songs);
    QFETCH(bool, least);
    QFETCH(bool, caption);
    HangWatchdog watchdog(60000, "main window with music");
    ShownProject shown(m_music.project(songs));
    MainWindow* window = &shown.window;
    ProjectPage* page = window->projectPage();
    QCOMPARE(page->audioBox()->list()->model()->rowCount(), songs);
    if (least) {
        window->resize(window->minimumSize());
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), window->minimumSize(), kSettleMs);
    }
    if (caption) {
        page->editCaption(shown.project->item(1));
        QTRY_VERIFY(page->captionPage()->isVisible());
    }
    checkOnScreen(window);
    if (!least && QRect(QPoint(), availableArea().size()).contains(QRect(QPoint(), window->sizeHint()))) {
        // Where the area holds the window at its preferred size, the preview opens at its own height.
        const QWidget* preview = page->previewPanel();
        const bool ownHeight = QTest::qWaitFor([preview] { return preview->height() >= 320; }, kSettledMs);
        QVERIFY2(ownHeight, qPrintable(describe(preview->geometry()) + QStringLiteral(" in ") + describe(window->geometry())));
    }
    QString faults;
    QTRY_VERIFY2_WITH_TIMEOUT((faults = playBarNotWhole(window)).isEmpty(), qPrintable(faults), kSettledMs);
    // The caption editor hides the slide list's texts.
    const auto textsCut = [&] { return caption ? textsNotWhole(page->captionPage()) : cutControls(window); };
    QTRY_VERIFY2_WITH_TIMEOUT((faults = textsCut()).isEmpty(), qPrintable(faults), kSettledMs);
}

void MainWindowScreenTest::checkOnScreen(MainWindow* window)
{
    const QRect area = availableArea();
    QVERIFY2(window->minimumWidth() <= area.width() && window->minimumHeight() <= area.height(),
             qPrintable(QStringLiteral("minimum %1x%2").arg(window->minimumWidth()).arg(window->minimumHeight())));
    // The manager has placed the window where the toolkit asked.
    QWindow* native = window->windowHandle();
    // Within the device pixel by which a fractional scale rounds the area it fills maximised.
    QTRY_VERIFY2_WITH_TIMEOUT(withinPixel(serverGeometry(native), native->handle()->geometry()),
                              qPrintable(describe(serverGeometry(native)) + QStringLiteral(" for ") + describe(native->handle()->geometry())),
                              kSettleMs);
    // Wholly inside the area, in the interface's pixels and in the server's.
    QVERIFY2(area.contains(window->geometry()), qPrintable(describe(window->geometry())));
    QVERIFY2(nativeArea().contains(serverGeometry(native)), qPrintable(describe(serverGeometry(native))));
    // Once the layouts the placement set off have run, however long a busy machine takes.
    CButton* close = window->titleBar()->closeButton();
    QTRY_VERIFY_WITH_TIMEOUT(wholeInView(close), kSettleMs);
    CButton* compose = window->projectPage()->composeButton();
    QCOMPARE(compose->text(), QStringLiteral("СОЗДАТЬ"));
    QTRY_VERIFY_WITH_TIMEOUT(wholeInView(compose), kSettleMs);
    QTRY_VERIFY_WITH_TIMEOUT(textWhole(compose), kSettleMs);
    QTRY_VERIFY_WITH_TIMEOUT(textWhole(window->projectPage()->previewButton()), kSettleMs);
    ProjectPage* page = window->projectPage();
    for (QWidget* part : {static_cast<QWidget*>(page->videoSettingsBox()), static_cast<QWidget*>(page->audioBox()->footer())}) {
        QString cut;
        QTRY_VERIFY2_WITH_TIMEOUT((cut = textsNotWhole(part)).isEmpty(), qPrintable(cut), kSettleMs);
    }
    // No part over another, none cut by what holds it.
    QString faults;
    QTRY_VERIFY2_WITH_TIMEOUT((faults = widgetsNotWhole(window)).isEmpty(), qPrintable(faults), kSettleMs);
}

int main(int argc, char** argv)
{
    useScreenScale();
    const Openbox manager;
    openbox = &manager;
    const std::vector<std::unique_ptr<DockPanel>> docks = panelsAsAsked(manager, qgetenv("TY_TEST_PANEL"));
    panels = &docks;
    return runMainWindowTestMain(argc, argv, [] { return std::unique_ptr<QObject>(new MainWindowScreenTest); });
}

#include "tst_mainwindowscreen.moc"
