/*
 * Checks, on a real X display, each way an open popup menu is closed. Each test builds a Scene:
 * two titled windows side by side, the left one holding a menu button with two items. openMenu
 * clicks 20 pixels left of the button's centre, then waits until the popup shows and the button is
 * checked. The test then presses the button again, the other window's body, its title label or an
 * item, and waits until the popup is gone. Scene's destructor calls closeAllPopups, so a failed
 * test leaves no popup open for the next one.
 */
#include "support/UiTestSupport.h"
#include "support/RealDisplay.h"
#include "support/WindowMouse.h"

#include "uilib/controls/CButtonMenuItem.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"
#include "uilib/controls/CWindowMenu.h"

#include <QApplication>
#include <QBoxLayout>
#include <QWindow>

namespace {

// A window with a title bar at the place asked, mapped by the X server.
struct ShownWindow
{
    explicit ShownWindow(const QRect& geometry) : window(CWindow::TitleBar | CWindow::Movable, nullptr)
    {
        window.setTitle(QStringLiteral("Window"));
        window.setGeometry(geometry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    CWindow window;
};

// A window with a menu button, and another window beside it.
struct Scene
{
    // The host spans x 100 to 400 and the other window spans 500 to 800, both at y 100, so a press
    // on the other window lands outside the host.
    Scene() : host(QRect(100, 100, 300, 200)), other(QRect(500, 100, 300, 200))
    {
        auto* layout = new QVBoxLayout(host.window.contentWidget());
        opener = new CButtonMenuItem(11, 0, 8, 1);
        opener->setText(QStringLiteral("Menu"));
        layout->addWidget(opener, 0, Qt::AlignLeft | Qt::AlignTop);
        for (const char* text : {"First", "Second"})
            opener->popup()->addActionItem(QString(), QString::fromLatin1(text), nullptr);
        // Lets the layout place the button before openMenu reads its position on the screen.
        QCoreApplication::processEvents();
    }
    ~Scene() { closeAllPopups(); }
    void openMenu()
    {
        // The closing click in pressOnOpenerClosesMenu is 20 pixels right of centre, so the two
        // clicks land 40 pixels apart on the same button.
        fakeClick(globalCentre(opener) - QPoint(20, 0));
        QTRY_VERIFY(opener->isPopupVisible());
        QVERIFY(opener->isChecked());
    }

    ShownWindow host;
    ShownWindow other;
    CButtonMenuItem* opener = nullptr;
};

} // namespace

class PopupSmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void pressOnOpenerClosesMenu()
    {
        Scene scene;
        scene.openMenu();
        // Away from the opening click, so the two do not pair into a double click.
        fakeClick(globalCentre(scene.opener) + QPoint(20, 0));
        QTRY_VERIFY(!scene.opener->isPopupVisible());
        QVERIFY(!scene.opener->isChecked());
        // And opens it again.
        scene.openMenu();
    }

    void pressOutsideClosesMenu()
    {
        Scene scene;
        QWidget* content = scene.other.window.contentWidget();
        scene.openMenu();
        fakeClick(content->mapToGlobal(content->rect().center()));
        QTRY_VERIFY(!scene.opener->isPopupVisible());
        QVERIFY(!scene.opener->isChecked());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void pressOnCaptionClosesMenu()
    {
        Scene scene;
        scene.openMenu();
        CWidgetText* title = scene.other.window.titleBar()->titleLabel();
        // The button is held down while the popup is watched, so the press alone must close it;
        // the release comes only afterwards.
        fakePointer(globalCentre(title));
        fakeButton(true);
        QTRY_VERIFY(!scene.opener->isPopupVisible());
        fakeButton(false);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void itemClickClosesMenu()
    {
        Scene scene;
        scene.openMenu();
        // Index 1 of the popup's item layout, the second of the two items that Scene adds.
        auto* item = static_cast<QWidget*>(scene.opener->popup()->itemLayout()->itemAt(1)->widget());
        fakeClick(globalCentre(item));
        QTRY_VERIFY(!scene.opener->isPopupVisible());
    }
};

TY_UI_TEST_MAIN(PopupSmokeTest)
#include "tst_popupsmoke.moc"
