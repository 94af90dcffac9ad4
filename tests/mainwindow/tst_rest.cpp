#include "support/MainWindowFixture.h"

#include "model/ProjectFile.h"
#include "support/AppTestSupport.h"

#include <QDeadlineTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kTurns = 10;
constexpr int kTurnMs = 20;
// Room for the page's animations and thumbnails to end on a busy machine; a quiet page ends the wait at once.
constexpr int kSettleMs = 60000;

// Counts the layout requests and repaints of a window and its widgets.
class RequestCounter : public QObject
{
public:
    explicit RequestCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~RequestCounter() override { qApp->removeEventFilter(this); }

    int layouts = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        if (event->type() == QEvent::LayoutRequest)
            ++layouts;
        else if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget* m_window;
};

// The layout requests and repaints over a few turns of the event loop.
QString requestsOverTurns(QWidget* window)
{
    const RequestCounter counter(window);
    for (int turn = 0; turn < kTurns; ++turn)
        QTest::qWait(kTurnMs);
    if (counter.layouts == 0 && counter.paints == 0)
        return QString();
    return QStringLiteral("%1 layout requests, %2 paints in %3 turns").arg(counter.layouts).arg(counter.paints).arg(kTurns);
}

} // namespace

class TestRest : public QObject
{
    Q_OBJECT
private slots:
    void pageComesToRest_data();
    void pageComesToRest();
};

void TestRest::pageComesToRest_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("photos");
    QTest::newRow("welcome") << int(MainWindow::WelcomePageIndex) << 0;
    QTest::newRow("title slide") << int(MainWindow::ProjectPageIndex) << 0;
    QTest::newRow("photos") << int(MainWindow::ProjectPageIndex) << 40;
    QTest::newRow("history") << int(MainWindow::HistoryPageIndex) << 0;
}

void TestRest::pageComesToRest()
{
    QFETCH(int, page);
    QFETCH(int, photos);
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < photos; ++i)
        paths << writeImage(folder.filePath(QStringLiteral("%1.jpg").arg(i)));
    WindowFixture f;
    if (photos) {
        const DialogFiles answer(paths);
        f.window()->addPhotos();
        QCOMPARE(f.window()->project()->itemCount(), photos + 1);
    }
    f.window()->pages()->setCurrentIndex(page);
    QVERIFY(QTest::qWaitForWindowExposed(f.window()));
    // A page that keeps laying itself out or repainting never comes to rest.
    QDeadlineTimer deadline(kSettleMs);
    QString requests = requestsOverTurns(f.window());
    while (!requests.isEmpty() && !deadline.hasExpired())
        requests = requestsOverTurns(f.window());
    QVERIFY2(requests.isEmpty(), qPrintable(requests));
}

TY_MAINWINDOW_TEST_MAIN(TestRest)
#include "tst_rest.moc"
