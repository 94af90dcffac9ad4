// Dialogs, message boxes and popups under a real window manager: each is transient for the window
// it belongs to, so a click on that window's title bar leaves the box above it, and the click,
// also on the window's body, gives the keyboard focus back to the box, which Escape and Enter
// reach.

#include "support/Openbox.h"
#include "support/RealDisplay.h"
#include "support/UiTestSupport.h"
#include "support/WindowMouse.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CButtonMenuItem.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CPanel.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"
#include "uilib/controls/CWindowMenu.h"

#include <QBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>

namespace {

// Same flags as the program's framed windows: movable, resizable and with a title bar.
constexpr int kFramed = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar;

// Set in main before any test runs; initTestCase skips the tests when the manager is not running.
const Openbox* openbox = nullptr;

// A framed window with a menu button, mapped by the window manager.
struct MainScene
{
    MainScene() : window(kFramed, nullptr)
    {
        window.setTitle(QStringLiteral("Main"));
        auto* layout = new QVBoxLayout(window.contentWidget());
        opener = new CButtonMenuItem(11, 0, 8, 1);
        opener->setText(QStringLiteral("Menu"));
        layout->addWidget(opener, 0, Qt::AlignLeft | Qt::AlignTop);
        opener->popup()->addActionItem(QString(), QStringLiteral("First"), nullptr);
        window.setGeometry(60, 40, 900, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Closes any popup a test left open, so the next test starts without one.
    ~MainScene() { closeAllPopups(); }

    CWindow window;
    CButtonMenuItem* opener = nullptr;
};

// A message box of the window, as the program's boxes are.
std::unique_ptr<CDialogMessage> messageBox(QWidget* parent)
{
    // The caller owns the box; the single button is added with the value 1, which the Enter row of
    // clickOnBlockedWindowGivesFocusBack expects from exec.
    auto box = std::make_unique<CDialogMessage>(parent);
    box->setTitle(QStringLiteral("Box"));
    box->setText(QStringLiteral("Создать новый проект?"));
    auto* yes = new CButton(21);
    yes->setText(QStringLiteral("Да"));
    box->addButton(1, yes, true);
    return box;
}

// Waits until the window is on the screen, then runs the check from inside the dialog's loop;
// a failed check closes the dialog with -1.
void whenShown(CDialog* dialog, const std::function<void()>& check)
{
    // With the dialog as context, the call is dropped if the dialog is destroyed first. A zero
    // delay makes it run once the dialog's exec loop is spinning.
    QTimer::singleShot(0, dialog, [dialog, check] {
        // The QTRY and QVERIFY macros return from the function they sit in when they fail, so they
        // are wrapped in this lambda to let the failure check below still run.
        const auto run = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(dialog->windowHandle() && dialog->windowHandle()->isExposed(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), 10000);
            check();
        };
        run();
        // Ending the dialog with -1 stops exec from waiting forever, and the comparison of its
        // result then fails.
        if (QTest::currentTestFailed())
            dialog->done(-1);
    });
}

// After the X server's pending input has reached the window manager and it has handled it.
bool managerHandledInput()
{
    // Flushes the fake input to the server first, so the manager's sync can cover it.
    XSync(QX11Info::display(), False);
    return openbox->sync();
}

// The window that has the X server's keyboard focus.
WId inputFocus()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(QX11Info::display(), &focus, &revert);
    return focus;
}

bool stackedAbove(QWidget* upper, QWidget* lower)
{
    // Both windows must appear in the manager's stacking list; a higher index counts as above.
    const QVector<unsigned long> stacking = managerStacking();
    const int upperIndex = stacking.indexOf(upper->winId());
    const int lowerIndex = stacking.indexOf(lower->winId());
    return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
}

} // namespace

class TransientWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void transientForItsWindow_data();
    void transientForItsWindow();
    void boxStaysAboveAfterClickOnItsWindow();
    void clickOnBlockedWindowGivesFocusBack_data();
    void clickOnBlockedWindowGivesFocusBack();
};

void TransientWindowsTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (!openbox->isRunning())
        QSKIP("openbox is missing");
}

void TransientWindowsTest::transientForItsWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("message box") << QStringLiteral("message");
    QTest::newRow("dialog") << QStringLiteral("dialog");
    QTest::newRow("box over a dialog") << QStringLiteral("nested");
    QTest::newRow("popup menu") << QStringLiteral("menu");
}

void TransientWindowsTest::transientForItsWindow()
{
    QFETCH(QString, kind);
    MainScene scene;
    // A popup menu needs no dialog: the popup's window must be transient for the main window.
    if (kind == QLatin1String("menu")) {
        fakeClick(globalCentre(scene.opener));
        QTRY_VERIFY(scene.opener->isPopupVisible());
        QCOMPARE(transientFor(scene.opener->popup()->windowHandle()), scene.window.winId());
        return;
    }
    NestedLoopWatchdog watchdog(40000);
    CDialog dialog(&scene.window, CWindow::Default, false);
    dialog.setTitle(QStringLiteral("Dialog"));
    dialog.contentPanel()->setMinimumSize(300, 160);
    // message puts the box over the main window, dialog shows the dialog itself over it, and
    // nested puts the box over the dialog.
    std::unique_ptr<CDialogMessage> box = messageBox(kind == QLatin1String("nested") ? &dialog : &scene.window);
    CDialog* shown = kind == QLatin1String("dialog") ? &dialog : box.get();
    QWidget* owner = kind == QLatin1String("nested") ? static_cast<QWidget*>(&dialog) : &scene.window;
    // The dialog must be shown before the box can be made transient for it.
    if (kind == QLatin1String("nested"))
        dialog.showModeless(CWindow::CenteredOnParent);
    whenShown(shown, [shown, owner] {
        QCOMPARE(transientFor(shown->windowHandle()), owner->winId());
        shown->done(1);
    });
    // The check calls done(1) on success, so 1 here means the owner matched and no failure ended
    // the dialog.
    QCOMPARE(shown->exec(CWindow::CenteredOnParent), 1);
    QVERIFY(!watchdog.fired());
}

void TransientWindowsTest::boxStaysAboveAfterClickOnItsWindow()
{
    MainScene scene;
    std::unique_ptr<CDialogMessage> box = messageBox(&scene.window);
    NestedLoopWatchdog watchdog(40000);
    whenShown(box.get(), [&scene, &box] {
        CWidgetText* title = scene.window.titleBar()->titleLabel();
        fakePointer(globalCentre(title));
        sendFakeButton(true);
        sendFakeButton(false);
        // The stacking is read only after the manager has handled the click on the title bar.
        QVERIFY(managerHandledInput());
        QVERIFY(stackedAbove(box.get(), &scene.window));
        QTRY_VERIFY_WITH_TIMEOUT(box->isActiveWindow(), 10000);
        // Escape must close the box with 0, which is what exec is compared against.
        fakeKey(XK_Escape);
    });
    QCOMPARE(box->exec(CWindow::CenteredOnParent), 0);
    QVERIFY(!watchdog.fired());
}

void TransientWindowsTest::clickOnBlockedWindowGivesFocusBack_data()
{
    QTest::addColumn<bool>("messageBoxShown");
    QTest::addColumn<bool>("onTitleBar");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // Each row sets which window is shown, where the main window is clicked, the key that is
    // pressed, and the result exec must return.
    QTest::newRow("message box, title bar, Escape") << true << true << int(XK_Escape) << 0;
    QTest::newRow("message box, body, Enter") << true << false << int(XK_Return) << 1;
    QTest::newRow("dialog, body, Escape") << false << false << int(XK_Escape) << 0;
}

void TransientWindowsTest::clickOnBlockedWindowGivesFocusBack()
{
    QFETCH(bool, messageBoxShown);
    QFETCH(bool, onTitleBar);
    QFETCH(int, key);
    QFETCH(int, result);
    MainScene scene;
    CDialog dialog(&scene.window, CWindow::Default, false);
    dialog.setTitle(QStringLiteral("Dialog"));
    dialog.contentPanel()->setMinimumSize(300, 160);
    std::unique_ptr<CDialogMessage> box = messageBox(&scene.window);
    CDialog* shown = messageBoxShown ? box.get() : &dialog;
    NestedLoopWatchdog watchdog(40000);
    whenShown(shown, [&] {
        // A point at the middle of the window, 40 pixels above its bottom edge and well away from
        // the menu button at the top left; for 900 by 560 that is (450, 520) in window
        // coordinates.
        const QPoint body = scene.window.mapToGlobal(QPoint(scene.window.width() / 2, scene.window.height() - 40));
        fakeClick(onTitleBar ? globalCentre(scene.window.titleBar()->titleLabel()) : body);
        QVERIFY(managerHandledInput());
        // The keyboard focus must come back to the shown window before the key is sent; otherwise
        // the key would go elsewhere.
        QTRY_COMPARE_WITH_TIMEOUT(inputFocus(), shown->winId(), 10000);
        fakeKey(static_cast<unsigned long>(key));
    });
    QCOMPARE(shown->exec(CWindow::CenteredOnParent), result);
    QVERIFY(!watchdog.fired());
}

int main(int argc, char** argv)
{
    // The manager lives for the whole run; the tests reach it through the openbox pointer.
    const Openbox manager;
    openbox = &manager;
    return runUiTest<TransientWindowsTest>(argc, argv);
}
#include "tst_transientwindows.moc"
