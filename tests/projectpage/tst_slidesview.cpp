/*
 * Drives the shown project page's slide view with synthetic drag, drop, mouse and scroll events.
 * It checks where drops land, what the drop marker shows, how the edge scroll pushes, and how row
 * widgets are made and let go. DragAt sends enter, move, drop and leave events to the view's
 * viewport, and pullRow starts a drag from a row with a press and two moves. Real drag loops and
 * cursor warps are replaced through SlidesView::setDragRunner and setCursorMover, so a test's
 * lambda can play the drop from inside the drag. The page is shown and exposed first, because row
 * rectangles and viewport heights decide every position.
 */
#include "support/PageFixture.h"
#include "support/UiTestSupport.h"

#include "model/ProjectFile.h"
#include "pages/EffectSelectors.h"
#include "pages/ProjectPageSelectionActions.h"
#include "pages/ProjectPageSlidesView.h"
#include "pages/SlideRowWidget.h"
#include "pages/TyStyle.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CScrollBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>

using Rows = QList<int>;

namespace {

// Enter, move and drop at one point of the view's viewport; the drop only when asked.
struct DragAt
{
    // The enter event goes first and its acceptance is recorded; a refused drag still gets the
    // move event, so a test can check that the view ignored it.
    DragAt(ProjectPage::SlidesView* view, const QMimeData* data, const QPoint& pos)
        : view(view)
        , data(data)
    {
        QDragEnterEvent enterEvent(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enterEvent);
        // Tells whether the view took the drag on entry; refusedDrags expects false.
        entered = enterEvent.isAccepted();
        move(pos);
    }
    void move(const QPoint& pos)
    {
        QDragMoveEvent moveEvent(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &moveEvent);
        // Remembers the point so that drop() is delivered where the pointer last was.
        last = pos;
    }
    Qt::DropAction drop()
    {
        QDropEvent dropEvent(last, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &dropEvent);
        // An unaccepted drop reports IgnoreAction whatever the event's action field holds.
        return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
    }
    void leave()
    {
        // A leave carries no position or data, so the view must clear its marker state from the
        // leave alone.
        QDragLeaveEvent leaveEvent;
        QCoreApplication::sendEvent(view->viewport(), &leaveEvent);
    }

    ProjectPage::SlidesView* view;
    const QMimeData* data;
    QPoint last;
    bool entered = false;
};

QRect rowRect(ProjectPage::SlidesView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0));
}

// Press on a row and pull the pointer away as a user starting a drag does.
void pullRow(ProjectPage::SlidesView* view, int row)
{
    // Starts at the row's centre so the press lands on that row and not on a neighbour.
    const QPoint start = rowRect(view, row).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, view->viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    // The first move arms the drag, the next one past the start distance runs it.
    for (int step = 1; step <= 2; ++step) {
        // Steps of 20 and then 40 pixels straight down from the start.
        const QPoint away = start + QPoint(0, 20 * step);
        QMouseEvent move(QEvent::MouseMove, away, view->viewport()->mapToGlobal(away), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
    // No release: a real drag's loop takes it.
}

struct ShownPage : PageFixture
{
    // The default "ppcpp" makes six rows, T and slides 1 to 5, which the drop tests index into.
    explicit ShownPage(const QString& slides = QStringLiteral("ppcpp"))
        : PageFixture(slides)
    {
        page()->show();
        // Waits for exposure so rectangles and viewport sizes are real; a failure only warns, and
        // later comparisons then fail on their own.
        if (!QTest::qWaitForWindowExposed(page()))
            qWarning("the page was not exposed");
        view = page()->slidesView();
    }
    // The drag runner is static state of SlidesView; resetting it keeps a lambda that captures
    // this test's locals from running in a later test.
    ~ShownPage() { ProjectPage::SlidesView::setDragRunner({}); }

    ProjectPage::SlidesView* view = nullptr;
};

// Where a drop point sits in a row: one pixel below its top, five pixels above its centre, or five
// pixels below it.
enum class Spot { Top, Upper, Lower };

} // namespace

Q_DECLARE_METATYPE(Spot)

// Dragging rows inside the list, dropping files from outside, the marker and the edge scroll.
class TestSlidesView : public QObject
{
    Q_OBJECT

private slots:
    void dropRow_data();
    void dropRow();
    void belowTheRowsAppends();
    void titleSlideNeverDrags();
    void moveKeepsOrderAndSelection();
    void outsideFolderInsertsAtMarker();
    void refusedDrags_data();
    void refusedDrags();
    void leaveClearsMarker();
    void edgeScroll();
    void rowsMadeAsTheyComeIntoView();
    void rowsFarOutOfViewAreLetGo();
    void programsOwnScrollBar_data();
    void programsOwnScrollBar();
};

void TestSlidesView::dropRow_data()
{
    // Each case gives a target row, a spot in it and the row a drop there would insert before.
    QTest::addColumn<int>("row");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<int>("expected");

    // Any spot on the title row gives 1, because nothing can go before the title.
    QTest::newRow("row 0 top") << 0 << Spot::Top << 1;
    QTest::newRow("row 0 lower half") << 0 << Spot::Lower << 1;
    // The upper half of a row inserts before it and the lower half after it, so row 1 gives 1 and
    // 2, and the upper half of row 3 gives 3.
    QTest::newRow("row 1 upper half") << 1 << Spot::Upper << 1;
    QTest::newRow("row 1 lower half") << 1 << Spot::Lower << 2;
    QTest::newRow("row 3 upper half") << 3 << Spot::Upper << 3;
    // The lower half of the last row, row 5, gives 6, one past the end.
    QTest::newRow("last row lower half") << 5 << Spot::Lower << 6;
}

void TestSlidesView::dropRow()
{
    QFETCH(int, row);
    QFETCH(Spot, spot);
    QFETCH(int, expected);

    ShownPage f;
    const QRect rect = rowRect(f.view, row);
    const int y = spot == Spot::Top ? rect.top() + 1 : spot == Spot::Upper ? rect.center().y() - 5 : rect.center().y() + 5;
    // A single outside image file makes the view accept the drag.
    std::unique_ptr<QMimeData> data(fileUrlsMime({f.writeImage(QStringLiteral("in/x.jpg"))}));
    DragAt drag(f.view, data.get(), QPoint(rect.center().x(), y));
    QVERIFY(drag.entered);
    QCOMPARE(f.view->dropRow(), expected);
    // The marker runs along the top of the row it lands before, or under the last row.
    const QLine marker = f.view->dropMarkerLine();
    // When the expected row is 6 there is no row 6, so the marker sits on the bottom of row 5.
    if (expected < f.project()->itemCount())
        QCOMPARE(marker.y1(), rowRect(f.view, expected).top());
    else
        QCOMPARE(marker.y1(), rowRect(f.view, expected - 1).bottom());
    QCOMPARE(marker.y1(), marker.y2());
}

void TestSlidesView::belowTheRowsAppends()
{
    ShownPage f;
    const QRect last = rowRect(f.view, 5);
    // The test needs empty viewport space under the rows and stops if the six rows fill the view.
    QVERIFY2(last.bottom() + 30 < f.view->viewport()->height(), "room under the rows");
    std::unique_ptr<QMimeData> data(fileUrlsMime({f.writeImage(QStringLiteral("in/x.jpg"))}));
    DragAt drag(f.view, data.get(), QPoint(last.center().x(), last.bottom() + 20));
    // A point 20 pixels under the last row counts as after it, row 6, and the copy drop appends
    // "x".
    QCOMPARE(f.view->dropRow(), 6);
    QCOMPARE(drag.drop(), Qt::CopyAction);
    QCOMPARE(f.order(), (QStringList{"T", "1", "2", "3", "4", "5", "x"}));
    // After the drop, the drop row is reset to -1.
    QCOMPARE(f.view->dropRow(), -1);
}

void TestSlidesView::titleSlideNeverDrags()
{
    ShownPage f;
    int runs = 0;
    QList<int> dragged;
    // The runner takes ownership of the drag's mime data and must delete it; it also records the
    // rows the view was dragging at that moment.
    ProjectPage::SlidesView::setDragRunner([&](ProjectPage::SlidesView* view, QMimeData* data, Qt::DropActions) {
        ++runs;
        dragged = view->draggedRows();
        delete data;
    });
    f.select({0});
    // With only the title selected, pulling it must not start a drag.
    pullRow(f.view, 0);
    QCOMPARE(runs, 0);

    f.select({0, 2});
    // With the title and row 2 selected, the drag runs and carries row 2 only.
    pullRow(f.view, 2);
    QCOMPARE(runs, 1);
    QCOMPARE(dragged, (QList<int>{2}));
    // Once the runner returns, the dragged rows are cleared, and since nothing was dropped the
    // order is unchanged.
    QVERIFY(f.view->draggedRows().isEmpty());
    QCOMPARE(f.order(), (QStringList{"T", "1", "2", "3", "4", "5"}));
}

void TestSlidesView::moveKeepsOrderAndSelection()
{
    ShownPage f;
    int runs = 0;
    ProjectPage::SlidesView::setDragRunner([&](ProjectPage::SlidesView* view, QMimeData* data, Qt::DropActions) {
        ++runs;
        const QRect last = rowRect(view, 5);
        // Inside the runner, the drop lands in the lower half of row 5, after the last row.
        DragAt drag(view, data, QPoint(last.center().x(), last.center().y() + 5));
        QVERIFY(drag.entered);
        QCOMPARE(drag.drop(), Qt::MoveAction);
        delete data;
    });
    // Picked bottom row first: the drop still keeps their list order.
    f.select({3, 1});
    // Selected as 3 then 1 and pulled by row 3, the slides still arrive as 1 then 3 at rows 4 and
    // 5: T 2 4 5 1 3.
    pullRow(f.view, 3);
    QCOMPARE(runs, 1);
    QCOMPARE(f.order(), (QStringList{"T", "2", "4", "5", "1", "3"}));
    QCOMPARE(f.selectedRows(), (Rows{4, 5}));

    // Onto the title slide: they land after it.
    ProjectPage::SlidesView::setDragRunner([&](ProjectPage::SlidesView* view, QMimeData* data, Qt::DropActions) {
        // Ten pixels above the title's centre is its upper half; since nothing goes before the
        // title, "1" and "3" land at rows 1 and 2.
        DragAt drag(view, data, rowRect(view, 0).center() - QPoint(0, 10));
        drag.drop();
        delete data;
    });
    // Pulling row 5 drags both selected rows, 4 and 5, not only the one pulled.
    pullRow(f.view, 5);
    QCOMPARE(f.order(), (QStringList{"T", "1", "3", "2", "4", "5"}));
    QCOMPARE(f.selectedRows(), (Rows{1, 2}));
}

void TestSlidesView::outsideFolderInsertsAtMarker()
{
    ShownPage f;
    // Three images: one directly in the folder and two in subfolders whose names differ in letter
    // case.
    f.writeImage(QStringLiteral("drop/b/q.jpg"));
    f.writeImage(QStringLiteral("drop/A/p.jpg"));
    f.writeImage(QStringLiteral("drop/top.jpg"));
    std::unique_ptr<QMimeData> data(fileUrlsMime({f.folder() + QStringLiteral("/drop")}));
    DragAt drag(f.view, data.get(), rowRect(f.view, 2).center() - QPoint(0, 10));
    QVERIFY(drag.entered);
    // On entry the view already lists the three images it found in the dropped folder.
    QCOMPARE(f.view->droppedFiles().size(), 3);
    QCOMPARE(f.view->dropRow(), 2);
    QCOMPARE(drag.drop(), Qt::CopyAction);
    QCOMPARE(f.project()->itemCount(), 9);
    // They are inserted at row 2 as p, q, top, ahead of slide "2", and the row count rises to 9.
    QCOMPARE(f.order(), (QStringList{"T", "1", "p", "q", "top", "2", "3", "4", "5"}));
    QCOMPARE(f.view->model()->rowCount(), 9);
    QVERIFY(f.view->droppedFiles().isEmpty());
}

void TestSlidesView::refusedDrags_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("text file") << QStringLiteral("notes.txt");
    QTest::newRow("folder without images") << QStringLiteral("plain/readme.md");
}

void TestSlidesView::refusedDrags()
{
    QFETCH(QString, relativePath);
    ShownPage f;
    const QString path = f.folder() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    // In the folder case, the folder holding readme.md is dropped, not the file.
    const QString dropped = relativePath.contains(QLatin1Char('/')) ? QFileInfo(path).absolutePath() : path;
    std::unique_ptr<QMimeData> data(fileUrlsMime({dropped}));
    DragAt drag(f.view, data.get(), rowRect(f.view, 2).center());
    // Neither drag is accepted on entry, so no drop row is set and the drop adds nothing. Unlike
    // adding a folder through addImageFiles, no "no images" message is raised.
    QVERIFY(!drag.entered);
    QCOMPARE(f.view->dropRow(), -1);
    drag.drop();
    QCOMPARE(f.project()->itemCount(), 6);
    QCOMPARE(f.messages.noImages, 0);
}

void TestSlidesView::leaveClearsMarker()
{
    ShownPage f;
    std::unique_ptr<QMimeData> data(fileUrlsMime({f.writeImage(QStringLiteral("in/x.jpg"))}));
    DragAt drag(f.view, data.get(), rowRect(f.view, 2).center() + QPoint(0, 5));
    // Five pixels below the centre of row 2 is its lower half, so the drop row is 3 before the
    // leave.
    QCOMPARE(f.view->dropRow(), 3);
    drag.leave();
    QCOMPARE(f.view->dropRow(), -1);
    QVERIFY(f.view->droppedFiles().isEmpty());
    QVERIFY(f.view->dropMarkerLine().isNull());
}

void TestSlidesView::edgeScroll()
{
    // Thirty colour slides make a list taller than the view.
    ShownPage f(QString(30, QLatin1Char('c')));
    QList<QPoint> warps;
    // Cursor warps are recorded instead of moving the real pointer.
    ProjectPage::SlidesView::setCursorMover([&](const QPoint& pos) { warps.append(pos); });
    QScrollBar* bar = f.view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int range = bar->maximum() - bar->minimum();
    const int h = f.view->viewport()->height();
    // Starting halfway leaves room to scroll both ways.
    bar->setValue(bar->maximum() / 2);
    int value = bar->value();
    const int x = f.view->viewport()->width() / 2;

    std::unique_ptr<QMimeData> data(fileUrlsMime({f.writeImage(QStringLiteral("in/x.jpg"))}));
    // y 15 lies in the top zone; entering there and moving to the same point change nothing.
    DragAt drag(f.view, data.get(), QPoint(x, 15));
    // Entering the zone from below is no push.
    QCOMPARE(bar->value(), value);
    drag.move(QPoint(x, 15));
    QCOMPARE(bar->value(), value);
    QVERIFY(warps.isEmpty());

    drag.move(QPoint(x, 10));
    // Worked: a 5-pixel move deeper into the top zone, from 15 to 10, scrolls by range times 5
    // over the viewport height, at least 1. With a range of 600 and a height of 300 that is 10.
    // The cursor is then warped 5 pixels back down.
    const int step = std::max(1, range * 5 / h);
    QCOMPARE(bar->value(), value - step);
    QCOMPARE(warps.size(), 1);
    QCOMPARE(warps.last(), QCursor::pos() + QPoint(0, 5));
    value = bar->value();
    // A move that stays at the same point does not push again.
    drag.move(QPoint(x, 10));
    QCOMPARE(bar->value(), value);

    drag.move(QPoint(x, h - 15));
    // At the bottom, a 1-pixel move deeper scrolls down by range over height, at least 1, and
    // warps the cursor 1 pixel back up.
    drag.move(QPoint(x, h - 14));
    QCOMPARE(bar->value(), value + std::max(1, range * 1 / h));
    QCOMPARE(warps.last(), QCursor::pos() + QPoint(0, -1));
    value = bar->value();
    // Through the middle and into the top zone at once: too far a jump for a push.
    drag.move(QPoint(x, h / 2));
    drag.move(QPoint(x, 1));
    drag.move(QPoint(x, 1));
    QCOMPARE(bar->value(), value);
    drag.leave();
    // Clears the cursor mover, which ShownPage does not reset.
    ProjectPage::SlidesView::setCursorMover({});
}

// A long list makes the widgets of the rows in view and of those that scroll into view, each
// bound to its slide and checked when its slide is selected.
void TestSlidesView::rowsMadeAsTheyComeIntoView()
{
    // 150 colour slides and a photo at the end make 152 rows, with row 151 the photo.
    ShownPage f(QString(QLatin1Char('c')).repeated(150) + QStringLiteral("p"));
    const auto widgetAt = [&f](int row) {
        return qobject_cast<SlideRowWidget*>(f.view->indexWidget(f.view->model()->index(row, 0)));
    };
    const int lastInView = f.view->rowAt(f.view->viewport()->height() - 1);
    QVERIFY(lastInView > 1);
    for (int row = 0; row <= lastInView; ++row)
        QCOMPARE(widgetAt(row)->item(), f.project()->item(row));
    // Row 151 is far below the view, so it has no widget yet.
    QVERIFY(!widgetAt(151));

    // The buttons follow a selection of rows that have no widget yet.
    f.select({151});
    ProjectPage::SelectionActions* actions = f.page()->selectionActions();
    QVERIFY(actions->upButton()->isEnabled());
    // Row 151 is the last row, so down is disabled; it is the photo, so rotate is enabled.
    QVERIFY(!actions->downButton()->isEnabled());
    QVERIFY(actions->rotateButton()->isEnabled());
    // Scrolling to the bottom makes its widget, with the right slide, number text and checked
    // state.
    f.view->scrollToBottom();
    SlideRowWidget* last = widgetAt(151);
    QVERIFY(last);
    QCOMPARE(last->item(), f.project()->item(151));
    QCOMPARE(last->numberLabel()->text(), f.project()->itemNumberText(last->item()));
    QVERIFY(last->isChecked());
    QVERIFY(!widgetAt(150)->isChecked());
    // Every row from the first one in view down to the end is bound to its own slide.
    for (int row = f.view->rowAt(0); row <= 151; ++row)
        QCOMPARE(widgetAt(row)->item(), f.project()->item(row));

    // A slide added at the end is scrolled to, and its row made.
    f.view->scrollToTop();
    // The view is scrolled to the top before the add, so row 152 appears only once the view
    // scrolls to the new slide, which QTRY_VERIFY waits for.
    f.page()->addColorSlide(0);
    QTRY_VERIFY(widgetAt(152));
    QCOMPARE(widgetAt(152)->item(), f.project()->item(152));
}

// Scrolling a long list to and fro keeps a bounded number of row widgets: those far out of view
// are let go of, unless a popup of theirs is open, and made again with their slide and selection.
void TestSlidesView::rowsFarOutOfViewAreLetGo()
{
    // 300 colour slides make 301 rows.
    ShownPage f(QString(QLatin1Char('c')).repeated(300));
    const auto widgetAt = [&f](int row) {
        return qobject_cast<SlideRowWidget*>(f.view->indexWidget(f.view->model()->index(row, 0)));
    };
    // QPointer becomes null once the widget is deleted, which shows that row 2's widget was let
    // go.
    const QPointer<SlideRowWidget> second = widgetAt(2);
    QVERIFY(second);
    TransitionSelector* inUse = widgetAt(1)->transitionSelector();
    // An open popup on row 1 keeps that row's widget alive through the scrolling.
    inUse->showPopup();
    QTRY_VERIFY(inUse->isPopupVisible());
    f.select({3});
    // Rows that fit in the viewport plus one for a partial row: a 600-pixel viewport with 60-pixel
    // rows gives 11, which allows at most 132 widgets.
    const int inView = f.view->viewport()->height() / f.view->rowHeight(0) + 1;
    // Two passes show that the bound still holds after scrolling back and forth a second time.
    for (int pass = 0; pass < 2; ++pass) {
        f.view->scrollToBottom();
        // At the bottom, row 2's widget must eventually go, while row 1 keeps its popup and row
        // 300 gets a widget.
        QTRY_VERIFY(!second);
        QVERIFY(widgetAt(1));
        QVERIFY(widgetAt(300));
        f.view->scrollToTop();
        // Lets pending events run before the widgets are counted.
        QTest::qWait(0);
        // The rows in view, a generous screen ahead and behind, and the one in use.
        QVERIFY2(f.view->viewport()->findChildren<SlideRowWidget*>(QString(), Qt::FindDirectChildrenOnly).size()
                     < 3 * inView + 100,
                 "too many row widgets alive");
    }
    // After the popup closes, rows 2 and 3 are remade with their own slides, and row 3 keeps its
    // selection.
    inUse->closePopup();
    QCOMPARE(widgetAt(2)->item(), f.project()->item(2));
    QCOMPARE(widgetAt(3)->item(), f.project()->item(3));
    QVERIFY(widgetAt(3)->isChecked());
    QVERIFY(!widgetAt(2)->isChecked());
}

void TestSlidesView::programsOwnScrollBar_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("every row fits") << 2 << false;
    QTest::newRow("longer than the view") << 150 << true;
}

// Under the application's look the list has the thin bar of the program's other lists in
// place of the stock one; it shows only when there is something to scroll, and drives the list.
void TestSlidesView::programsOwnScrollBar()
{
    QFETCH(int, colours);
    QFETCH(bool, scrolls);
    // The style is switched for the whole application, so the current palette name is kept to
    // restore it at the end.
    CStyle* styles = CSystemTools::instance()->style();
    const QString previous = styles->currentPalette()->name();
    styles->registerPalette(new TyStyle(styles));
    QVERIFY(styles->setCurrentStyle(QStringLiteral("TyStyle")));
    {
        // The page lives in this scope so it is destroyed before the style is restored.
        ShownPage f(QString(QLatin1Char('c')).repeated(colours));
        QCOMPARE(f.view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(f.view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Exactly one program scroll bar child takes the place of the stock bars, which are turned
        // off.
        const QList<CScrollBar*> bars = f.view->findChildren<CScrollBar*>();
        QCOMPARE(bars.size(), 1);
        CScrollBar* bar = bars.first();
        QCOMPARE(bar->orientation(), Qt::Vertical);
        // QTRY_COMPARE is used because the bar's visibility may only settle after layout once the
        // page is shown.
        QTRY_COMPARE(bar->isVisible(), scrolls);
        if (scrolls) {
            // The bar sits on the view's right edge, and moving it to its maximum scrolls the
            // list's own vertical scroll bar to its maximum.
            QCOMPARE(bar->geometry().right(), f.view->rect().right());
            bar->setValue(bar->maximum());
            QCOMPARE(f.view->verticalScrollBar()->value(), f.view->verticalScrollBar()->maximum());
        }
    }
    styles->setCurrentStyle(previous);
}

TY_PAGE_TEST_MAIN(TestSlidesView)
#include "tst_slidesview.moc"
