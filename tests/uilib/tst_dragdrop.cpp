/*
 * Exercises CDragDrop, which reorders the widgets of a box layout by dragging them with the mouse
 * and accepts external drops into it, marking the target place with an indicator widget in the
 * layout. Each test builds a Scene of named fixed-height rows and records every CDragDrop signal
 * as a line of text. Local drags are driven with synthetic mouse events on the window through
 * WindowMouse, and external drags by sending drag events straight to the container. Results are
 * read through order(), which spells the layout as row names with | for the indicator, through the
 * signal log, isDropAllowed and the mouse grabber.
 */
#include "support/UiTestSupport.h"

#include "uilib/controls/CDragDrop.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

namespace {

// initTestCase makes this the application's start drag distance; the thresholds the tests check
// are all measured against it.
constexpr int DragDistance = 10;

// Rows named A, B, ... of the given heights in a vertical box (spacing 4, a stretch at the end)
// on a container that takes the upper part of a window; a line edit lies below it.
struct Scene
{
    QWidget window;
    // The container sits at the window's origin, so window and container coordinates coincide.
    QWidget* container = new QWidget(&window);
    QVBoxLayout* layout = new QVBoxLayout(container);
    QLineEdit* elsewhere = new QLineEdit(&window);
    // Parentless until handed to CDragDrop, or in the no-indicator case parented to the container
    // outside the layout.
    QFrame* indicator = new QFrame;
    QList<QWidget*> rows;
    // Declared after window, so it is destroyed before the widgets it works on.
    CDragDrop dragDrop;
    QStringList signalLog;
    WindowMouse mouse{&window};

    explicit Scene(const QList<int>& heights, bool withIndicator = true)
    {
        window.resize(300, 500);
        container->setGeometry(0, 0, 300, 400);
        // The line edit lies at y 420-450, below the container's 0-400, and takes focus in the
        // cancel tests; y 460 is inside the window but outside both.
        elsewhere->setGeometry(0, 420, 300, 30);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        for (int height : heights) {
            auto* row = new QFrame(container);
            // Names run A, B, C by position, and order() and the signal log print them.
            row->setObjectName(QString(QChar('A' + rows.size())));
            row->setFixedHeight(height);
            layout->addWidget(row);
            rows << row;
        }
        // The trailing stretch keeps rows packed at the top; an external move over it is not
        // accepted.
        layout->addStretch();
        // Only the indicator's height is fixed here; a local drag resizes it to the lifted row.
        indicator->setFixedHeight(10);
        dragDrop.setLayout(layout);
        dragDrop.setLocalMoveEnabled(true);
        dragDrop.setExternalDropEnabled(true);
        if (withIndicator)
            dragDrop.setDropIndicator(indicator);
        else
            indicator->setParent(container);
        record();
        window.show();
    }

    void record()
    {
        QObject::connect(&dragDrop, &CDragDrop::dragStarted, [this](QWidget* w, QPoint hot) {
            // The hot spot is the press point in the row's own coordinates.
            signalLog << QStringLiteral("started %1 %2,%3").arg(w->objectName()).arg(hot.x()).arg(hot.y());
        });
        QObject::connect(&dragDrop, &CDragDrop::dropAllowedChanged,
                         [this](bool allowed) { signalLog << QStringLiteral("allowed %1").arg(allowed); });
        QObject::connect(&dragDrop, &CDragDrop::dragStopped, [this] { signalLog << QStringLiteral("stopped"); });
        QObject::connect(&dragDrop, &CDragDrop::dropIndicatorVisibilityChanged,
                         [this](bool visible) { signalLog << QStringLiteral("visible %1").arg(visible); });
        QObject::connect(&dragDrop, &CDragDrop::dropIndicatorGeometryChanged,
                         [this](QRect) { signalLog << QStringLiteral("geometry"); });
        QObject::connect(&dragDrop, &CDragDrop::widgetMoved, [this](QWidget* w, int from, int to) {
            signalLog << QStringLiteral("moved %1 %2>%3").arg(w->objectName()).arg(from).arg(to);
        });
        QObject::connect(&dragDrop, &CDragDrop::dropped, [this](const QMimeData* data, Qt::DropAction, int row) {
            signalLog << QStringLiteral("dropped %1 %2").arg(data->text()).arg(row);
        });
    }

    // The rows in layout order, "|" for the indicator.
    QString order() const
    {
        QString names;
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* w = layout->itemAt(i)->widget())
                names += w == indicator ? QStringLiteral("|") : w->objectName();
        }
        return names;
    }

    // A point of the row (y from its top) in window coordinates.
    QPoint at(QWidget* row, int y) const { return row->mapTo(&window, QPoint(row->width() / 2, y)); }

    void press(const QPoint& p) { mouse.press(&window, p); }
    void move(const QPoint& p) { mouse.move(&window, p); }
    void release(const QPoint& p) { mouse.release(&window, p); }

    // Presses on the row's middle, picks it up and starts the drag; returns the press point.
    QPoint startDrag(QWidget* row)
    {
        // Presses at the middle; the first move, exactly one drag distance away, picks the row up,
        // and the second, one pixel further, starts the drag.
        const QPoint start = at(row, row->height() / 2);
        press(start);
        move(start + QPoint(DragDistance, 0));
        move(start + QPoint(DragDistance + 1, 0));
        return start;
    }

    // Delivers drag events synchronously to the container and reports whether the event was
    // accepted; containerPos must be in container coordinates, and a leave ignores both position
    // and data.
    void sendDrag(QEvent::Type type, const QPoint& containerPos, QMimeData* data, bool* accepted = nullptr)
    {
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(container, &leave);
            return;
        }
        std::unique_ptr<QDropEvent> event;
        if (type == QEvent::DragEnter)
            event.reset(new QDragEnterEvent(containerPos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {}));
        else if (type == QEvent::DragMove)
            event.reset(new QDragMoveEvent(containerPos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {}));
        else
            event.reset(new QDropEvent(containerPos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {}));
        QApplication::sendEvent(container, event.get());
        if (accepted)
            *accepted = event->isAccepted();
    }

    QPoint inContainer(QWidget* row, int y) const { return row->mapTo(container, QPoint(row->width() / 2, y)); }
};

} // namespace

class TestDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStartDragDistance(DragDistance); }

    void nothingWithoutIndicator()
    {
        Scene scene({40, 40, 40}, false);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // Without an indicator neither the pick-up nor the drag happens, so there is no mouse
        // grab.
        const QPoint start = scene.startDrag(scene.rows[0]);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        scene.move(scene.at(scene.rows[2], 30));
        scene.release(scene.at(scene.rows[2], 30));
        bool accepted = true;
        QMimeData data;
        // start is in window coordinates, but with the container at the origin it is also a
        // container point; the enter is refused.
        scene.sendDrag(QEvent::DragEnter, start, &data, &accepted);
        QVERIFY(!accepted);
        QCOMPARE(scene.order(), QStringLiteral("ABC"));
        QCOMPARE(scene.signalLog, QStringList());
    }

    void clickWithoutMovementEmitsNothing()
    {
        Scene scene({40, 40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        const QPoint p = scene.at(scene.rows[1], 20);
        scene.press(p);
        // One pixel short of the drag distance, so nothing is picked up.
        scene.move(p + QPoint(DragDistance - 1, 0));
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        scene.release(p + QPoint(DragDistance - 1, 0));
        QCOMPARE(scene.order(), QStringLiteral("ABC"));
        QCOMPARE(scene.signalLog, QStringList());
    }

    // The row is picked up one drag distance from the press and dragged from a second move that
    // is also that far from the press.
    void pickUpAndDragDistances()
    {
        Scene scene({40, 40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QWidget* row = scene.rows[1];
        const QPoint start = scene.at(row, 15);
        scene.press(start);
        // A vertical move of exactly the drag distance picks the row up: the container grabs the
        // mouse and the indicator takes the row's size, but nothing is emitted yet.
        scene.move(start + QPoint(0, DragDistance));
        QCOMPARE(QWidget::mouseGrabber(), scene.container);
        QCOMPARE(scene.indicator->size(), row->size());
        // Distances are measured from the press, not from the last position, so 5 pixels right of
        // it stays short of the drag and the row stays shown.
        scene.move(start + QPoint(DragDistance / 2, 0));
        QCOMPARE(scene.signalLog, QStringList());
        QVERIFY(!row->isHidden());
        // 10 pixels from the press starts the drag: the row is hidden with the indicator in its
        // place, and the signals come as visible, geometry, allowed, then started with the hot
        // spot (150, 15), the row being 300 wide.
        scene.move(start + QPoint(DragDistance, 0));
        QCOMPARE(scene.order(), QStringLiteral("A|C"));
        QVERIFY(row->isHidden());
        QVERIFY(scene.indicator->isVisible());
        QVERIFY(scene.dragDrop.isDropAllowed());
        QCOMPARE(scene.signalLog, (QStringList{QStringLiteral("visible 1"), QStringLiteral("geometry"),
                                               QStringLiteral("allowed 1"),
                                               QStringLiteral("started B %1,15").arg(row->width() / 2)}));
        // Ends the drag so the container lets go of the mouse before teardown.
        scene.release(start + QPoint(DragDistance, 0));
    }

    // A row taller than the indicator takes it before itself in its upper half and after
    // itself in its lower half, with or without the indicator in the layout; a short row
    // hands its place over.
    void halfHeightRule_data()
    {
        QTest::addColumn<bool>("external");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("order");
        // Rows start at A 0-40, B 44-84, C 88-188 and D 192-232; externally every row is taller
        // than the 10 pixel indicator, locally only C is taller than the indicator sized to the
        // lifted A.
        QTest::newRow("external, tall upper half") << true << "C" << 40 << "AB|CD";
        QTest::newRow("external, tall lower half") << true << "C" << 60 << "ABC|D";
        // 50 of C's 100 pixels is the exact middle and counts as the upper half.
        QTest::newRow("external, tall middle") << true << "C" << 50 << "AB|CD";
        QTest::newRow("external, lower half of the last row") << true << "D" << 39 << "ABCD|";
        QTest::newRow("local, tall upper half") << false << "C" << 40 << "B|CD";
        QTest::newRow("local, tall lower half") << false << "C" << 60 << "BC|D";
        // D is as tall as the indicator, so even a point 5 pixels into it hands D's place over and
        // the indicator goes after it.
        QTest::newRow("local, short row below") << false << "D" << 5 << "BCD|";
        // y -2 lies in the 4 pixel spacing just above B, which is treated as B and hands its place
        // over too.
        QTest::newRow("local, gap above a short row") << false << "B" << -2 << "B|CD";
    }

    void halfHeightRule()
    {
        QFETCH(bool, external);
        QFETCH(QString, target);
        QFETCH(int, y);
        QFETCH(QString, order);
        Scene scene({40, 40, 100, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QMimeData data;
        if (external) {
            scene.sendDrag(QEvent::DragEnter, QPoint(5, 5), &data);
        } else {
            scene.startDrag(scene.rows[0]);
            QCOMPARE(scene.order(), QStringLiteral("|BCD"));
        }
        // Maps the target letter back to its index, 'C' - 'A' = 2.
        QWidget* row = scene.rows[target.at(0).unicode() - 'A'];
        if (external)
            scene.sendDrag(QEvent::DragMove, scene.inContainer(row, y), &data);
        else
            scene.move(scene.at(row, y));
        QCOMPARE(scene.order(), order);
        if (!external)
            scene.release(scene.at(row, y));
    }

    // Moving the pointer again over the indicator keeps it where it is.
    void pointerOnIndicatorKeepsPlace()
    {
        Scene scene({40, 40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.startDrag(scene.rows[0]);
        // C matches the indicator's 40 pixels, so 5 pixels into it still moves the indicator past
        // C.
        scene.move(scene.at(scene.rows[2], 5));
        QCOMPARE(scene.order(), QStringLiteral("BC|"));
        // The pointer is over the indicator itself, which leaves it in place.
        scene.move(scene.at(scene.indicator, 20));
        QCOMPARE(scene.order(), QStringLiteral("BC|"));
        scene.release(scene.at(scene.indicator, 20));
    }

    void releaseOnOwnPlace()
    {
        Scene scene({40, 40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        const QPoint start = scene.startDrag(scene.rows[1]);
        // Released one pixel past the start, still over the indicator that holds B's place: the
        // row comes back unmoved, stopped is the last signal and the grab is released.
        scene.release(start + QPoint(DragDistance + 1, 0));
        QCOMPARE(scene.order(), QStringLiteral("ABC"));
        QVERIFY(!scene.rows[1]->isHidden());
        QVERIFY(scene.indicator->isHidden());
        QVERIFY(!scene.signalLog.join(' ').contains(QStringLiteral("moved")));
        QCOMPARE(scene.signalLog.last(), QStringLiteral("stopped"));
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }

    // The row stays at its new place and the signals come in this order.
    void releaseElsewhere()
    {
        Scene scene({40, 40, 40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.startDrag(scene.rows[0]);
        scene.move(scene.at(scene.rows[2], 20));
        scene.signalLog.clear();
        // With A lifted and the pointer in C, which is as tall as the indicator, the indicator
        // sits after C.
        QCOMPARE(scene.order(), QStringLiteral("BC|D"));
        scene.release(scene.at(scene.indicator, 20));
        QCOMPARE(scene.order(), QStringLiteral("BCAD"));
        QVERIFY(scene.rows[0]->isVisible());
        QVERIFY(scene.indicator->isHidden());
        QVERIFY(!scene.dragDrop.isDropAllowed());
        // Hiding and disallowing come first, then stopped, and moved last with A's old index 0 and
        // new index 2.
        QCOMPARE(scene.signalLog, (QStringList{QStringLiteral("visible 0"), QStringLiteral("allowed 0"),
                                               QStringLiteral("stopped"), QStringLiteral("moved A 0>2")}));
    }

    // Leaving the container puts the row back at its place until the pointer returns.
    void leavingTheContainerPutsTheRowBack()
    {
        Scene scene({40, 40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.startDrag(scene.rows[2]);
        scene.move(scene.at(scene.rows[0], 5));
        QCOMPARE(scene.order(), QStringLiteral("|AB"));
        // Below the line edit and outside the container: the row returns to its place and drop is
        // no longer allowed.
        scene.move(QPoint(150, 460));
        QCOMPARE(scene.order(), QStringLiteral("ABC"));
        QVERIFY(scene.rows[2]->isVisible());
        QVERIFY(!scene.dragDrop.isDropAllowed());
        // Releasing outside the container ends the drag with no move.
        scene.release(QPoint(150, 460));
        QCOMPARE(scene.order(), QStringLiteral("ABC"));
        QVERIFY(!scene.signalLog.join(' ').contains(QStringLiteral("moved")));
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << "double click";
        QTest::newRow("focus out") << "focus out";
        QTest::newRow("window blocked") << "window blocked";
        QTest::newRow("escape") << "escape";
    }

    void cancel()
    {
        QFETCH(QString, how);
        Scene scene({40, 40, 40});
        // Rows take focus so the focus-out case has a focused row to lose focus from.
        for (QWidget* row : qAsConst(scene.rows))
            row->setFocusPolicy(Qt::StrongFocus);
        QApplication::setActiveWindow(&scene.window);
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        QWidget* row = scene.rows[0];
        row->setFocus();
        scene.startDrag(row);
        scene.move(scene.at(scene.rows[2], 20));
        QCOMPARE(scene.order(), QStringLiteral("BC|"));
        scene.signalLog.clear();
        if (how == QLatin1String("double click")) {
            // A double click inside the container cancels the drag.
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(scene.container, &click);
        } else if (how == QLatin1String("focus out")) {
            // The pointer is first taken outside so the row is shown again and can take focus;
            // moving focus to the line edit then cancels.
            scene.move(QPoint(150, 460));
            QVERIFY(row->isVisible());
            row->setFocus();
            QVERIFY(row->hasFocus());
            scene.elsewhere->setFocus();
        } else if (how == QLatin1String("window blocked")) {
            // WindowBlocked, which Qt sends when a modal window blocks this one, cancels too.
            QEvent blocked(QEvent::WindowBlocked);
            QApplication::sendEvent(scene.container, &blocked);
        } else {
            QTest::keyClick(scene.container, Qt::Key_Escape);
        }
        // Each way of cancelling emits stopped exactly once and restores the order, the row, the
        // hidden indicator and the released grab.
        QCOMPARE(scene.signalLog.count(QStringLiteral("stopped")), 1);
        QCOMPARE(scene.order(), QStringLiteral("ABC"));
        QVERIFY(row->isVisible());
        QVERIFY(scene.indicator->isHidden());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        // A release after the cancel moves nothing.
        scene.release(scene.at(scene.rows[2], 20));
        QVERIFY(!scene.signalLog.join(' ').contains(QStringLiteral("moved")));
    }

    // Lifting a focused row takes its focus; the drag goes on.
    void focusedRowCanBeMoved()
    {
        Scene scene({40, 40, 40});
        scene.rows[0]->setFocusPolicy(Qt::StrongFocus);
        QApplication::setActiveWindow(&scene.window);
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        scene.rows[0]->setFocus();
        QVERIFY(scene.rows[0]->hasFocus());
        // The focused row is lifted like any other and ends at index 2.
        scene.startDrag(scene.rows[0]);
        scene.move(scene.at(scene.rows[2], 20));
        scene.release(scene.at(scene.indicator, 20));
        QCOMPARE(scene.order(), QStringLiteral("BCA"));
        QCOMPARE(scene.signalLog.last(), QStringLiteral("moved A 0>2"));
    }

    void externalRefusedByFilter()
    {
        Scene scene({40, 40});
        // Only data with text/plain passes; the URL-only data below is refused with no indicator
        // and no signal.
        scene.dragDrop.setMimeDataFilter(
            [](const QMimeData* data) { return data->hasFormat(QStringLiteral("text/plain")); });
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/a.mp3"))});
        bool accepted = true;
        scene.sendDrag(QEvent::DragEnter, scene.inContainer(scene.rows[0], 5), &data, &accepted);
        QVERIFY(!accepted);
        QVERIFY(scene.indicator->isHidden());
        QCOMPARE(scene.order(), QStringLiteral("AB"));
        QCOMPARE(scene.signalLog, QStringList());
    }

    // The indicator keeps the limits it had when set, also after a local move sized it.
    void externalEnterKeepsIndicatorSize()
    {
        Scene scene({40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        const QSize minimum = scene.indicator->minimumSize();
        const QSize maximum = scene.indicator->maximumSize();
        scene.startDrag(scene.rows[0]);
        scene.release(scene.at(scene.indicator, 5));
        // After the local move the indicator's maximum size was set to the row's 300 by 40.
        QCOMPARE(scene.indicator->maximumSize(), scene.rows[0]->size());
        QMimeData data;
        data.setText(QStringLiteral("x"));
        bool accepted = false;
        scene.sendDrag(QEvent::DragEnter, scene.inContainer(scene.rows[0], 5), &data, &accepted);
        QVERIFY(accepted);
        // An external enter puts back the limits the indicator had when set, so after the move its
        // height is the fixed 10 again.
        QCOMPARE(scene.indicator->minimumSize(), minimum);
        QCOMPARE(scene.indicator->maximumSize(), maximum);
        scene.sendDrag(QEvent::DragMove, scene.inContainer(scene.rows[1], 5), &data);
        QCOMPARE(scene.indicator->height(), 10);
    }

    // A move is accepted where the data may land, not over the trailing stretch; a leave
    // stops and a drop reports the indicator's place.
    void externalMoveLeaveAndDrop()
    {
        Scene scene({40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QMimeData data;
        data.setText(QStringLiteral("x"));
        bool accepted = false;
        scene.sendDrag(QEvent::DragEnter, QPoint(5, 5), &data);
        // 5 pixels into B is its upper half, so the indicator goes before B and the move is
        // accepted.
        scene.sendDrag(QEvent::DragMove, scene.inContainer(scene.rows[1], 5), &data, &accepted);
        QVERIFY(accepted);
        QCOMPARE(scene.order(), QStringLiteral("A|B"));
        // y 300 is over the trailing stretch: refused and drop disallowed, but the indicator keeps
        // its last place.
        scene.sendDrag(QEvent::DragMove, QPoint(5, 300), &data, &accepted);
        QVERIFY(!accepted);
        QVERIFY(!scene.dragDrop.isDropAllowed());
        QCOMPARE(scene.order(), QStringLiteral("A|B"));
        // A leave removes and hides the indicator.
        scene.sendDrag(QEvent::DragLeave, QPoint(), &data);
        QCOMPARE(scene.order(), QStringLiteral("AB"));
        QVERIFY(scene.indicator->isHidden());

        scene.signalLog.clear();
        QCoreApplication::processEvents();
        scene.sendDrag(QEvent::DragEnter, QPoint(5, 5), &data);
        // 35 pixels into the 40 pixel B is its lower half, so the indicator goes after B at index
        // 2.
        scene.sendDrag(QEvent::DragMove, scene.inContainer(scene.rows[1], 35), &data);
        QCOMPARE(scene.order(), QStringLiteral("AB|"));
        // The drop reports the indicator's index 2 and removes the indicator; an external drag
        // emits no started, stopped or moved, only dropped after the indicator and allowed
        // signals.
        scene.sendDrag(QEvent::Drop, scene.inContainer(scene.indicator, 5), &data, &accepted);
        QVERIFY(accepted);
        QCOMPARE(scene.order(), QStringLiteral("AB"));
        QCOMPARE(scene.signalLog, (QStringList{QStringLiteral("visible 1"), QStringLiteral("geometry"),
                                               QStringLiteral("allowed 1"), QStringLiteral("visible 0"),
                                               QStringLiteral("allowed 0"), QStringLiteral("dropped x 2")}));
    }

    void indicatorGeometryInContainer()
    {
        Scene scene({40, 40});
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QSignalSpy spy(&scene.dragDrop, &CDragDrop::dropIndicatorGeometryChanged);
        QMimeData data;
        scene.sendDrag(QEvent::DragEnter, QPoint(5, 5), &data);
        scene.sendDrag(QEvent::DragMove, scene.inContainer(scene.rows[1], 5), &data);
        // One geometry signal for the single placement: B starts at 40 + 4 = 44, and the indicator
        // takes that y, the container's 300 width and its own 10 pixel height, both in the signal
        // and on the widget.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toRect(), QRect(0, 44, 300, 10));
        QCOMPARE(scene.indicator->geometry(), QRect(0, 44, 300, 10));
    }

    // Rows added to the container later are watched too.
    void laterRowsCanBeMoved()
    {
        Scene scene({40});
        auto* row = new QFrame(scene.container);
        row->setObjectName(QStringLiteral("N"));
        row->setFixedHeight(40);
        // Inserted at index 1 after setLayout, yet still draggable; the move reports 1 > 0.
        scene.layout->insertWidget(1, row);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        scene.startDrag(row);
        // A is as tall as the indicator sized to N, so the indicator takes A's place and N lands
        // first.
        scene.move(scene.at(scene.rows[0], 5));
        scene.release(scene.at(scene.indicator, 5));
        QCOMPARE(scene.order(), QStringLiteral("NA"));
        QCOMPARE(scene.signalLog.last(), QStringLiteral("moved N 1>0"));
    }
};

TY_UI_TEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
