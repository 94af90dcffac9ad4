/*
 * Drives the main window's welcome page with synthetic drag events and a stubbed file dialog, and
 * checks what the page accepts, how its highlight fades and which page the window shows
 * afterwards. The Drag helper sends enter, move, leave and drop events to the page's centre and
 * reports whether the page accepted each one. Tests read pendingFiles() after enter or move, and
 * read highlight() after advancing a manual animation clock. Each test writes its files into a
 * fresh temporary folder made by init(), then builds a WindowFixture whose current page tells
 * whether a drop switched to the project page.
 */
#include "support/MainWindowFixture.h"
#include "support/UiTestSupport.h"

#include "model/ProjectFile.h"
#include "platform/Reason.h"
#include "slideshow/MainWindowWelcomePage.h"
#include "uilib/controls/CButton.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CAnimationProgress.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A drag over the page's middle, from enter to leave or drop.
class Drag
{
public:
    // The mime data built from the paths is owned here and lent to each event, so it outlives
    // every event sent.
    Drag(MainWindow::WelcomePage* page, const QStringList& paths)
        : m_page(page)
        , m_mime(fileUrlsMime(paths))
    {
    }

    bool enter()
    {
        QDragEnterEvent event(center(), Qt::CopyAction, m_mime.get(), Qt::LeftButton, Qt::NoModifier);
        // A newly built event starts out accepted; clearing the flag first makes the returned
        // value reflect only what the page's handler decided.
        event.ignore();
        QCoreApplication::sendEvent(m_page, &event);
        return event.isAccepted();
    }
    bool move()
    {
        QDragMoveEvent event(center(), Qt::CopyAction, m_mime.get(), Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(m_page, &event);
        return event.isAccepted();
    }
    void leave()
    {
        // A leave event carries no position or data; it only ends the drag.
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(m_page, &event);
    }
    bool drop()
    {
        QDropEvent event(center(), Qt::CopyAction, m_mime.get(), Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(m_page, &event);
        return event.isAccepted();
    }

private:
    QPoint center() const { return m_page->rect().center(); }

    MainWindow::WelcomePage* m_page;
    std::unique_ptr<QMimeData> m_mime;
};

// Long enough for any highlight animation of the palette.
constexpr int kPastAnimationMs = 5000;

} // namespace

class TestWelcomePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusedDragsStayUnlit_data();
    void refusedDragsStayUnlit();
    void folderDropAddsPhotosInWalkOrder();
    void leaveTurnsTheLightOff();
    void refusedImagesKeepTheWelcomePage_data();
    void refusedImagesKeepTheWelcomePage();
    void buttonAddsPhotos();

private:
    // init() replaces it before each test, so files written by one test never appear in another
    // test's folder walk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWelcomePage::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestWelcomePage::refusedDragsStayUnlit_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("text file") << QStringList{QStringLiteral("notes.txt")};
    QTest::newRow("unsupported pictures") << QStringList{QStringLiteral("icon.ico"), QStringLiteral("old.tga")};
    QTest::newRow("folder of text") << QStringList{QStringLiteral("texts/a.txt")};
}

void TestWelcomePage::refusedDragsStayUnlit()
{
    QFETCH(QStringList, files);
    QStringList paths;
    for (const QString& file : files) {
        const QString path = m_dir->filePath(file);
        // Where writeImage gives an empty path, as for a text name, the file is created empty
        // instead, so every listed name exists on disk.
        QVERIFY(!writeImage(path).isEmpty() || QFile(path).open(QIODevice::WriteOnly));
        // A name with a folder part drags its top folder instead of the file: "texts/a.txt" drags
        // the texts folder.
        paths.append(file.contains(QLatin1Char('/')) ? m_dir->filePath(file.section(QLatin1Char('/'), 0, 0)) : path);
    }
    ManualAnimationClock clock;
    WindowFixture f;
    MainWindow::WelcomePage* page = f.window()->welcomePage();
    Drag drag(page, paths);
    // Refused at enter and at move alike, so nothing may be collected for a drop.
    QVERIFY(!drag.enter());
    QVERIFY(!drag.move());
    clock.advance(kPastAnimationMs);
    QCOMPARE(page->highlight(), 0.0);
    QVERIFY(page->pendingFiles().isEmpty());
    QVERIFY(!drag.drop());
    // The refused drop leaves the project with a single item and the window on the welcome page.
    QCOMPARE(f.window()->project()->itemCount(), 1);
    QCOMPARE(f.currentPage(), int(MainWindow::WelcomePageIndex));
}

void TestWelcomePage::folderDropAddsPhotosInWalkOrder()
{
    const QString root = m_dir->filePath(QStringLiteral("trip"));
    // Expected walk order compares names without case (a, B, e), takes a folder's photos at the
    // folder's own place, depth first, skips readme.txt and accepts the upper-case .PNG suffix.
    const QStringList expected = {
        writeImage(root + QStringLiteral("/a.png")),
        writeImage(root + QStringLiteral("/B/c.jpg")),
        writeImage(root + QStringLiteral("/B/deep/d.png")),
        writeImage(root + QStringLiteral("/e.PNG")),
    };
    // Every photo was written; an empty path would mark a failed write.
    QVERIFY(!expected.contains(QString()));
    QFile(root + QStringLiteral("/B/readme.txt")).open(QIODevice::WriteOnly);
    // A link back to the dropped folder neither hangs the walk nor repeats a photo.
    QVERIFY(QFile::link(root, root + QStringLiteral("/B/deep/up")));
    ManualAnimationClock clock;
    WindowFixture f;
    MainWindow::WelcomePage* page = f.window()->welcomePage();
    Drag drag(page, {root});
    QVERIFY(drag.enter());
    QVERIFY(drag.move());
    // The files are collected while the drag is still over the page, before any drop.
    QCOMPARE(page->pendingFiles(), expected);
    clock.advance(kPastAnimationMs);
    QCOMPARE(page->highlight(), 1.0);

    // After the drop the photos join the project in that same order, the window switches pages,
    // the pending list empties and the highlight fades back to 0.
    QVERIFY(drag.drop());
    QCOMPARE(photoFiles(*f.window()->project()), expected);
    QCOMPARE(f.currentPage(), int(MainWindow::ProjectPageIndex));
    QVERIFY(page->pendingFiles().isEmpty());
    clock.advance(kPastAnimationMs);
    QCOMPARE(page->highlight(), 0.0);
}

void TestWelcomePage::leaveTurnsTheLightOff()
{
    const QString photo = writeImage(m_dir->filePath(QStringLiteral("one.jpg")));
    ManualAnimationClock clock;
    WindowFixture f;
    MainWindow::WelcomePage* page = f.window()->welcomePage();
    Drag drag(page, {photo});
    QVERIFY(drag.enter());
    clock.advance(kPastAnimationMs);
    QCOMPARE(page->highlight(), 1.0);
    drag.leave();
    clock.advance(kPastAnimationMs);
    QCOMPARE(page->highlight(), 0.0);
    QVERIFY(page->pendingFiles().isEmpty());
    // Once the drag has left, a drop is refused and adds nothing.
    QVERIFY(!drag.drop());
    QCOMPARE(f.window()->project()->itemCount(), 1);
}

void TestWelcomePage::refusedImagesKeepTheWelcomePage_data()
{
    QTest::addColumn<bool>("withProject");
    QTest::addColumn<bool>("notAPicture"); // a text named like a photo
    QTest::addColumn<int>("noImageMessages");
    // The files vanish between the drag's start and the drop: the project page finds none.
    QTest::newRow("gone before the drop") << true << false << 1;
    // Before the first project exists the drop has nowhere to go.
    QTest::newRow("no project yet") << false << false << 0;
    // Named with its reason once the drop is over.
    QTest::newRow("no picture") << true << true << 0;
}

void TestWelcomePage::refusedImagesKeepTheWelcomePage()
{
    QFETCH(bool, withProject);
    QFETCH(bool, notAPicture);
    QFETCH(int, noImageMessages);
    const QString photo = writeImage(m_dir->filePath(QStringLiteral("gone.jpg")));
    if (notAPicture) {
        QFile text(photo);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate) && text.write("a text") == 6);
    }
    ManualAnimationClock clock;
    WindowFixture f(withProject);
    MainWindow::WelcomePage* page = f.window()->welcomePage();
    Drag drag(page, {photo});
    QVERIFY(drag.enter());
    // Only the "gone before the drop" row deletes the photo, after the page has already accepted
    // it at enter.
    if (withProject && !notAPicture)
        QVERIFY(QFile::remove(photo));
    drag.drop();
    QCOMPARE(f.currentPage(), int(MainWindow::WelcomePageIndex));
    // Only the vanished-file row expects one "no images" message.
    QCOMPARE(pageMessages().noImages, noImageMessages);
    const QString notAdded = Reason(Reason::PhotoNotAdded, {photo, Reason(Reason::UnsupportedFormat).text()}).text();
    // The not-added message may come after the drop returns, so QTRY_COMPARE polls until it
    // matches or times out; only the text row expects one, naming the path and the
    // unsupported-format reason.
    QTRY_COMPARE(pageMessages().photosNotAdded, notAPicture ? QList<QStringList>{{notAdded}} : QList<QStringList>());
    if (withProject)
        QCOMPARE(f.window()->project()->itemCount(), 1);
    else
        QVERIFY(!f.window()->project());
    clock.advance(kPastAnimationMs);
    QCOMPARE(page->highlight(), 0.0);
}

void TestWelcomePage::buttonAddsPhotos()
{
    const QStringList photos = {writeImage(m_dir->filePath(QStringLiteral("1.jpg"))),
                                writeImage(m_dir->filePath(QStringLiteral("2.png")))};
    int dialogs = 0;
    // The stub counts dialogs and answers with the two photos without showing anything.
    CSystemTools::setFileDialogFunction([&](const FileDialogRequest&) {
        ++dialogs;
        return photos;
    });
    WindowFixture f;
    CButton* button = f.window()->welcomePage()->addButton();
    QVERIFY(button->isVisible());
    QVERIFY(clickAsUser(button));
    // Reset right after the click, because the stub captures this function's locals by reference.
    CSystemTools::setFileDialogFunction({});
    QCOMPARE(dialogs, 1);
    QCOMPARE(photoFiles(*f.window()->project()), photos);
    QCOMPARE(f.currentPage(), int(MainWindow::ProjectPageIndex));
}

TY_MAINWINDOW_TEST_MAIN(TestWelcomePage)
#include "tst_welcomepage.moc"
