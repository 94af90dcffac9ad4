#include "support/MainWindowFixture.h"
#include "support/WidgetsWhole.h"

#include "app/audio/AudioFilesController.h"
#include "model/ProjectFile.h"
#include "pages/AudioBox.h"
#include "pages/ProjectPage.h"
#include "pages/TextPage.h"
#include "pages/VideoPlayerWidget.h"
#include "uilib/controls/CListWidget.h"
#include "uilib/controls/CTextEdit.h"

#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

// The project page of a project with music, from the main window's least size up to its preferred
// one: no part is drawn over another, cut by what holds it or squeezed below its least size, with
// no, one, two or ten music files, the caption editor shut or open (also with a caption of two
// lines), before and after the music's lengths are known; at its preferred size the window shows
// the preview at its own size.
class TestProjectPageHeight : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void partsShowWhole_data();
    void partsShowWhole();
    void preferredShowsPreviewAtItsSize_data();
    void preferredShowsPreviewAtItsSize();

private:
    void setMusic(int tracks, qint64 durationMs);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectFile> m_project;
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace {

constexpr int kSteps = 4;
// A 1280x720 screen beside a panel of 100 pixels, at scale 1.
const QSize kSmallScreen(1280, 620);

// The least size, the preferred one, the least height at the preferred width and the other way
// round, steps between them and a small screen's area where the window fits it.
QList<QSize> sizesUpToPreferred(const MainWindow* window)
{
    const QSize least = window->minimumSize();
    const QSize preferred = window->sizeHint().expandedTo(least);
    QList<QSize> sizes = {QSize(least.width(), preferred.height()), QSize(preferred.width(), least.height())};
    for (int step = 0; step <= kSteps; ++step)
        sizes.append(least + (preferred - least) * step / kSteps);
    if (kSmallScreen.expandedTo(least) == kSmallScreen)
        sizes.append(kSmallScreen);
    return sizes;
}

QString describe(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Laid out at the size, the layouts it sets off run.
void resizeWindow(MainWindow* window, const QSize& size)
{
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

void TestProjectPageHeight::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QStringList photos;
    for (int i = 1; i <= 3; ++i)
        photos.append(writeImage(m_dir->filePath(QStringLiteral("photo %1.png").arg(i))));
    m_project = photoProject(photos);
    m_fixture = std::make_unique<WindowFixture>();
    QCoreApplication::processEvents();
    m_fixture->window()->projectPage()->setProject(m_project.get(), false);
    m_fixture->window()->pages()->setCurrentIndex(MainWindow::ProjectPageIndex);
    QTRY_VERIFY(m_fixture->window()->projectPage()->isVisible());
}

void TestProjectPageHeight::cleanup()
{
    m_fixture.reset();
    m_project.reset();
    m_dir.reset();
}

void TestProjectPageHeight::setMusic(int tracks, qint64 durationMs)
{
    m_fixture->window()->projectPage()->previewPanel()->audioFiles()->setTracks(musicTracks(m_dir->path(), tracks, durationMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TestProjectPageHeight::partsShowWhole_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<bool>("caption");
    // Typed into the caption editor: two lines, more than its box holds at the least size.
    QTest::addColumn<QString>("typed");
    for (int tracks : {0, 1, 2, 10}) {
        for (bool caption : {false, true}) {
            QTest::addRow("%d music file%s, caption editor %s", tracks, tracks == 1 ? "" : "s", caption ? "open" : "shut")
                << tracks << caption << QString();
        }
        QTest::addRow("%d music file%s, caption of two lines", tracks, tracks == 1 ? "" : "s")
            << tracks << true << QStringLiteral("Закат над морем\nвечер");
    }
}

void TestProjectPageHeight::partsShowWhole()
{
    QFETCH(int, tracks);
    QFETCH(bool, caption);
    QFETCH(QString, typed);
    MainWindow* window = m_fixture->window();
    ProjectPage* page = window->projectPage();
    // The lengths are known once the files are probed, after the tracks show.
    setMusic(tracks, -1);
    if (caption) {
        page->editCaption(m_project->items().at(1));
        QTRY_VERIFY(page->captionPage()->isVisible());
        page->captionPage()->findChild<CTextEdit*>()->setPlainText(typed);
    }
    for (const QSize& size : sizesUpToPreferred(window)) {
        resizeWindow(window, size);
        for (qint64 length : {qint64(-1), qint64(3723000)}) {
            setMusic(tracks, length);
            QString faults;
            QTRY_VERIFY2((faults = widgetsNotWhole(window)).isEmpty(),
                         qPrintable(QStringLiteral("%1, length %2: %3").arg(describe(size)).arg(length).arg(faults)));
        }
    }
}

void TestProjectPageHeight::preferredShowsPreviewAtItsSize_data()
{
    QTest::addColumn<int>("tracks");
    QTest::newRow("no music") << 0;
    QTest::newRow("one music file") << 1;
    QTest::newRow("ten music files") << 10;
}

// Where the screen has room the window opens at its preferred size, the preview as large as its
// frames and the music list two rows high; the music that arrives after the window opened, as the
// last project does, takes no room from the preview.
void TestProjectPageHeight::preferredShowsPreviewAtItsSize()
{
    QFETCH(int, tracks);
    MainWindow* window = m_fixture->window();
    ProjectPage* page = window->projectPage();
    resizeWindow(window, window->sizeHint());
    setMusic(tracks, 185000);
    VideoPlayerWidget* preview = page->previewPanel();
    QTRY_COMPARE(preview->height(), preview->sizeHint().height());
    if (tracks == 0)
        return;
    CListWidget* list = page->audioBox()->list();
    const int rows = std::min(tracks, 2);
    auto* row = list->widget()->findChild<AudioBox::RowWidget*>();
    QVERIFY(row);
    QVERIFY2(list->viewport()->height() >= rows * row->height(), qPrintable(QString::number(list->viewport()->height())));
}

TY_MAINWINDOW_TEST_MAIN(TestProjectPageHeight)
#include "tst_projectpageheight.moc"
