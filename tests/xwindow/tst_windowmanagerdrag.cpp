// Frameless windows under a real window manager (openbox, started by the test), which runs the
// moves and resizes itself and keeps the button's release: afterwards the buttons still take
// the first click.

#include "support/Openbox.h"
#include "support/RealDisplay.h"
#include "support/UiTestSupport.h"
#include "support/WindowMouse.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QSignalSpy>

namespace {

constexpr int kFramed = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar;

const Openbox* openbox = nullptr;

// A framed window with one button in it, mapped by the window manager.
struct ManagedWindow
{
    ManagedWindow() : window(kFramed, nullptr)
    {
        window.setTitle(QStringLiteral("Managed"));
        auto* layout = new QVBoxLayout(window.contentWidget());
        button = new CButton(11, window.contentWidget());
        button->setText(QStringLiteral("Button"));
        layout->addWidget(button, 0, Qt::AlignCenter);
        window.setGeometry(200, 150, 400, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    CWindow window;
    CButton* button = nullptr;
};

} // namespace

class WindowManagerDragTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonTakesClickAfterDrag_data();
    void buttonTakesClickAfterDrag();
};

void WindowManagerDragTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (!openbox->isRunning())
        QSKIP("openbox is missing");
}

void WindowManagerDragTest::buttonTakesClickAfterDrag_data()
{
    QTest::addColumn<bool>("resize");
    QTest::newRow("move by the caption") << false;
    QTest::newRow("resize by the corner") << true;
}

void WindowManagerDragTest::buttonTakesClickAfterDrag()
{
    QFETCH(bool, resize);
    ManagedWindow managed;
    CWindow& window = managed.window;
    const QRect before = serverGeometry(window.windowHandle());
    QSignalSpy finished(&window, resize ? &CWindow::resizeByUserFinished : &CWindow::moveByUserFinished);
    CWidgetText* title = window.titleBar()->titleLabel();
    const QPoint grab =
        resize ? window.mapToGlobal(QPoint(window.width() - 2, window.height() - 2)) : globalCentre(title);
    fakePointer(grab);
    fakeButton(true);
    // The manager takes the pointer once the window's request reaches it; the pointer goes on
    // until the window follows.
    QPoint at = grab;
    const auto dragOn = [&] {
        at += QPoint(3, 2);
        sendFakeMotion(at);
        return serverGeometry(window.windowHandle()) != before;
    };
    QTRY_VERIFY(dragOn());
    // Qt never sees this release.
    sendFakeButton(false);
    QTRY_COMPARE(finished.count(), 1);
    QTRY_COMPARE(window.geometry(), serverGeometry(window.windowHandle()));

    QSignalSpy clicked(managed.button, &CButton::clicked);
    fakePointer(globalCentre(managed.button));
    QTRY_VERIFY(managed.button->isHovered());
    fakeButton(true);
    fakeButton(false);
    QTRY_COMPARE(clicked.count(), 1);
}

int main(int argc, char** argv)
{
    const Openbox manager;
    openbox = &manager;
    return runUiTest<WindowManagerDragTest>(argc, argv);
}
#include "tst_windowmanagerdrag.moc"
