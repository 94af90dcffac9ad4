// Frameless windows under a real window manager (openbox, started by the test), which runs the
// moves and resizes itself and keeps the button's release: afterwards the buttons still take
// the first click.

#include "support/RealDisplay.h"
#include "support/UiTestSupport.h"
#include "support/WindowMouse.h"

#include "uilib/controls/CButton.h"
#include "uilib/controls/CTitleBar.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/controls/CWindow.h"

#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

namespace {

constexpr int kFramed = CWindow::Movable | CWindow::Resizable | CWindow::TitleBar;

// Whether the window manager on the display runs moves and resizes for its clients.
bool managerMovesWindows(Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data)
            != Success
        || !data)
        return false;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    const bool found = std::find(atoms, atoms + count, moveResize) != atoms + count;
    XFree(data);
    return found;
}

// openbox on the display, started before the application connects so that Qt knows from the
// start what the manager supports.
class Openbox
{
public:
    Openbox()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        Display* display = XOpenDisplay(nullptr);
        if (program.isEmpty() || !display)
            return;
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {QStringLiteral("--sm-disable")});
        m_running = m_process.waitForStarted() && waitForSupport(display);
        XCloseDisplay(display);
    }
    ~Openbox()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool isRunning() const { return m_running; }

private:
    // Waits for the root window's property changes until the manager announces its moves.
    static bool waitForSupport(Display* display)
    {
        QDeadlineTimer deadline(20000);
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        while (!managerMovesWindows(display)) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
            }
            if (deadline.hasExpired() || poll(&connection, 1, int(deadline.remainingTime())) <= 0)
                return false;
        }
        return true;
    }

    QProcess m_process;
    bool m_running = false;
};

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
