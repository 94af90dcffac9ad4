/*
 * Each slot builds a fresh Scene, so a box, its parent window and its manual animation clock live
 * for that slot only. The box reads elapsed time from Scene::now, which a test moves forward by
 * hand before waiting for the elapsed label's next change. initTestCase, which QtTest runs before
 * the slots, loads resources, makes TyStyle current and installs the recording task-bar progress
 * that cleanupTestCase removes. Pausing goes through pause(), which sets the button's checked
 * state with its signal and waits for pauseToggled before the test reads the bar.
 */
#include "support/UiTestSupport.h"

#include "uilib/shell/CSystemTools.h"
#include "pages/ProgressBox.h"
#include "pages/TyStyle.h"
#include "resources/Resources.h"
#include "platform/RecordingTaskbarProgress.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CProgressBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/style/CStyle.h"

#include <QSignalSpy>

#include <memory>

namespace {

// A shown native window holding a box whose elapsed time reads a clock the test drives.
struct Scene
{
    Scene()
    {
        window.resize(600, 200);
        box = new ProgressBox(&window);
        // The clock returns the Scene's now at every call, so adding to now is how a test lets
        // time pass.
        box->setClock([this] { return now; });
        window.show();
        window.winId();
    }

    // Waits up to 2 s for the label's text to change and returns the text either way; if nothing
    // changed, the old text comes back and the caller's compare fails.
    QString elapsedAfterTick() const
    {
        QSignalSpy changed(box->elapsedLabel(), &CWidgetText::textChanged);
        changed.wait(2000);
        return box->elapsedLabel()->text();
    }

    // Declared first, so it is destroyed last, after window has deleted the box.
    ManualAnimationClock animations;
    QWidget window;
    ProgressBox* box;
    qint64 now = 1000;
};

void pause(ProgressBox* box, bool paused)
{
    QSignalSpy toggled(box, &ProgressBox::pauseToggled);
    // setCheckedAndEmit sets the state and emits as a click would; the last pauseToggled must
    // carry the requested state.
    box->pauseButton()->setCheckedAndEmit(paused);
    QVERIFY(toggled.wait(5000));
    QCOMPARE(toggled.last().at(0).toBool(), paused);
}

} // namespace

// The progress box of composing and import: bar texts, pause, times and the task-bar mirror.
class TestProgressBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsHidden();
    void importHasNoPause();
    void pauseDisablesBar();
    void remainingTime_data();
    void remainingTime();
    void elapsedLeavesOutPause();
    void secondStartResets();
    void mirrorFollowsVisibility();
    void cancelClick();
};

// The application's look, which gives the buttons their size.
void TestProgressBox::initTestCase()
{
    initSlideshowResources();
    CStyle* style = CSystemTools::instance()->style();
    style->registerPalette(new TyStyle(style));
    QVERIFY(style->setCurrentStyle(QStringLiteral("TyStyle")));
    // Installed before any box exists, so every bar's mirror is a RecordingTaskbarProgress that
    // mirrorFollowsVisibility can cast to.
    RecordingTaskbarProgress::install();
}

void TestProgressBox::cleanupTestCase()
{
    RecordingTaskbarProgress::uninstall();
}

void TestProgressBox::startsHidden()
{
    Scene scene;
    QVERIFY(scene.box->isHidden());
    QCOMPARE(scene.box->styleKind(), 1054);
    QVERIFY(scene.box->pauseButton()->isCheckable());
    QCOMPARE(scene.box->progressBar()->minimum(), 0);
    QCOMPARE(scene.box->progressBar()->maximum(), 100);
}

void TestProgressBox::importHasNoPause()
{
    Scene scene;
    scene.box->startImport();
    QVERIFY(scene.box->isVisible());
    QCOMPARE(scene.box->progressBar()->text(), QStringLiteral("Импорт аудио: 0%"));
    QVERIFY(scene.box->pauseButton()->isHidden());
    QVERIFY(!scene.box->pauseButton()->isChecked());
    QVERIFY(scene.box->remainingLabel()->isHidden());
    scene.box->setProgress(25, 0);
    QCOMPARE(scene.box->progressBar()->text(), QStringLiteral("Импорт аудио: 25%"));
}

void TestProgressBox::pauseDisablesBar()
{
    Scene scene;
    scene.box->startComposing();
    QVERIFY(!scene.box->pauseButton()->isHidden());
    scene.box->setProgress(40, 5000);
    QCOMPARE(scene.box->progressBar()->text(), QStringLiteral("40%"));
    // While paused, the bar shows a fixed text and is disabled; unpausing brings back 40% without
    // a new setProgress.
    pause(scene.box, true);
    QCOMPARE(scene.box->progressBar()->text(), QStringLiteral("На паузе"));
    QVERIFY(!scene.box->progressBar()->isEnabled());
    pause(scene.box, false);
    QCOMPARE(scene.box->progressBar()->text(), QStringLiteral("40%"));
    QVERIFY(scene.box->progressBar()->isEnabled());
}

void TestProgressBox::remainingTime_data()
{
    QTest::addColumn<qint64>("remainingMs");
    QTest::addColumn<QString>("text");
    // Zero and negative times hide the label; one millisecond already shows it, as 0:00:00.
    QTest::newRow("none") << qint64(0) << QString();
    QTest::newRow("negative") << qint64(-5) << QString();
    QTest::newRow("one ms") << qint64(1) << QStringLiteral("Осталось: 0:00:00");
    // 3725000 ms is 3725 s, that is 1 h 2 min 5 s.
    QTest::newRow("hour") << qint64(3725000) << QStringLiteral("Осталось: 1:02:05");
    // 3600000 × 1000 ms is 1000 hours, which is past the signed 32-bit range, and the hours are
    // not wrapped.
    QTest::newRow("past 32 bits") << qint64(3600000) * 1000 << QStringLiteral("Осталось: 1000:00:00");
}

void TestProgressBox::remainingTime()
{
    QFETCH(qint64, remainingMs);
    QFETCH(QString, text);
    Scene scene;
    scene.box->startComposing();
    scene.box->setProgress(40, remainingMs);
    QCOMPARE(scene.box->progressBar()->value(), 40);
    QCOMPARE(scene.box->remainingLabel()->isVisible(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(scene.box->remainingLabel()->text(), text);
}

void TestProgressBox::elapsedLeavesOutPause()
{
    Scene scene;
    scene.box->startComposing();
    scene.now += 5000;
    QCOMPARE(scene.elapsedAfterTick(), QStringLiteral("Прошло: 0:00:05"));
    pause(scene.box, true);
    // The minute spent paused is left out, so the label still reads 0:00:05.
    scene.now += 60000;
    QCOMPARE(scene.elapsedAfterTick(), QStringLiteral("Прошло: 0:00:05"));
    pause(scene.box, false);
    scene.now += 3000;
    // 5 s before the pause plus 3 s after it gives 0:00:08.
    QCOMPARE(scene.elapsedAfterTick(), QStringLiteral("Прошло: 0:00:08"));
    scene.box->stop();
    scene.now += 10000;
    // Stopped, the time stands.
    QSignalSpy changed(scene.box->elapsedLabel(), &CWidgetText::textChanged);
    QVERIFY(!changed.wait(700));
}

void TestProgressBox::secondStartResets()
{
    Scene scene;
    scene.box->startComposing();
    scene.box->setProgress(70, 1000);
    scene.now += 42000;
    QCOMPARE(scene.elapsedAfterTick(), QStringLiteral("Прошло: 0:00:42"));
    pause(scene.box, true);
    // Restarting while paused clears the pause, the value and the remaining time, and elapsed time
    // counts again from the current clock.
    scene.box->startImport();
    QCOMPARE(scene.box->progressBar()->value(), 0);
    QVERIFY(scene.box->progressBar()->isEnabled());
    QVERIFY(scene.box->remainingLabel()->isHidden());
    // The label keeps its text until the first tick.
    QCOMPARE(scene.box->elapsedLabel()->text(), QStringLiteral("Прошло: 0:00:42"));
    scene.now += 1000;
    // Only the 1 s since the second start counts: 0:00:01, not 0:00:43.
    QCOMPARE(scene.elapsedAfterTick(), QStringLiteral("Прошло: 0:00:01"));
}

void TestProgressBox::mirrorFollowsVisibility()
{
    Scene scene;
    CProgressBar* bar = scene.box->progressBar();
    QVERIFY(!bar->isTaskbarProgressVisible());
    scene.box->startComposing();
    QVERIFY(bar->isTaskbarProgressVisible());
    // QPointer goes null when the mirror object is deleted, which the check after stop relies on.
    QPointer<RecordingTaskbarProgress> entry = qobject_cast<RecordingTaskbarProgress*>(bar->taskbarProgress());
    QVERIFY(entry);
    scene.box->setProgress(30, 0);
    QCOMPARE(entry->value(), 30);
    scene.box->stop();
    // Advancing the manual clock by 2 s runs any pending hide animation to its end without real
    // waiting.
    scene.animations.advance(2000);
    QVERIFY(scene.box->isHidden());
    QVERIFY(!bar->isTaskbarProgressVisible());
    QVERIFY(!entry);
    scene.box->startImport();
    QVERIFY(bar->isTaskbarProgressVisible());
    // Hiding the window also hides the mirror, even though the box was not stopped.
    scene.window.hide();
    QVERIFY(!bar->isTaskbarProgressVisible());
}

void TestProgressBox::cancelClick()
{
    Scene scene;
    scene.box->startComposing();
    scene.animations.advance(1000);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QSignalSpy cancelled(scene.box, &ProgressBox::cancelClicked);
    WindowPointer(scene.window).click(scene.box->cancelButton());
    // The click may already have delivered the signal, so the spy is read before waiting; exactly
    // one emission is required.
    QVERIFY(cancelled.size() > 0 || cancelled.wait(5000));
    QCOMPARE(cancelled.size(), 1);
}

TY_UI_TEST_MAIN(TestProgressBox)

#include "tst_progressbox.moc"
