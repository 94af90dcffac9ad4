// ty_slideshow on a real X server: its start screen with the moving bar, then its main window,
// which a second start brings to the top and activates.

#include "support/AppTestSupport.h"
#include "support/RealDisplay.h"
#include "support/UiTestSupport.h"

#include <QtTest>

#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QX11Info>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The folder comes from the TY_BIN_DIR macro, fixed when the test is built.
const QString kProgram = QStringLiteral(TY_BIN_DIR "/ty_slideshow");
// Also the name of the settings folder that init creates under XDG_CONFIG_HOME.
const QString kTitle = QStringLiteral("Kestrova Slideshow Maker");
// The main window names itself with its interface title and version.
const QString kMainTitle = QStringLiteral("Kestrova Слайд-Шоу ");
// Used as the limit for the process to start, for the splash and main window to appear, and for
// the second start to exit.
constexpr int kStartMs = 30000;

// A window property of that type as the server holds it.
struct Property
{
    // Reads the property without deleting it. On any result other than Success, data stays null,
    // and the destructor frees only a buffer Xlib returned; copying is deleted so that buffer is
    // freed once.
    Property(Window window, const char* name, Atom type, long length)
    {
        Display* display = QX11Info::display();
        Atom actualType = None;
        unsigned long after = 0;
        // The length counts 32-bit units, so 1 reads a single item and 1024 reads up to 4096
        // bytes.
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type,
                               &actualType, &format, &count, &after, &data)
            != Success)
            data = nullptr;
    }
    ~Property()
    {
        if (data)
            XFree(data);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    unsigned char* data = nullptr;
    int format = 0;
    unsigned long count = 0;
};

// A property of one 32-bit item, or nothing.
std::optional<unsigned long> cardinalProperty(Window window, const char* name, Atom type)
{
    const Property property(window, name, type, 1);
    // Xlib hands back format-32 data as an array of long, which is why the single item is read as
    // an unsigned long below.
    if (!property.data || property.format != 32 || property.count != 1)
        return std::nullopt;
    return *reinterpret_cast<const unsigned long*>(property.data);
}

QString utf8Property(Window window, const char* name)
{
    // A title longer than the 4096 bytes read here comes back cut short.
    const Property property(window, name, XInternAtom(QX11Info::display(), "UTF8_STRING", False), 1024);
    if (!property.data)
        return QString();
    // For an 8-bit UTF8_STRING, count is the number of bytes.
    return QString::fromUtf8(reinterpret_cast<const char*>(property.data), int(property.count));
}

struct TopWindow
{
    Window id = 0;
    QRect geometry;
    bool splash = false;
    QString title;
};

// The viewable top-level windows of the display, bottom to top.
std::vector<Window> viewableWindows()
{
    Display* display = QX11Info::display();
    // Flushes and waits, so the tree reflects every request this client has already sent.
    XSync(display, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    // If the query fails, the empty list is returned.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window counts as viewable only when it and all its ancestors are mapped.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.push_back(children[i]);
    }
    XFree(children);
    return found;
}

// Those of that process.
std::vector<TopWindow> windowsOf(qint64 pid)
{
    Display* display = QX11Info::display();
    const Atom splashType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    std::vector<TopWindow> found;
    for (Window id : viewableWindows()) {
        // Windows with no _NET_WM_PID, or with another process's id, are skipped.
        if (cardinalProperty(id, "_NET_WM_PID", XA_CARDINAL) != std::optional<unsigned long>(pid))
            continue;
        XWindowAttributes attributes;
        // The root's direct children report x and y relative to the root.
        XGetWindowAttributes(display, id, &attributes);
        TopWindow window;
        window.id = id;
        window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        // Only the first atom of the window type is read, so splash is true only when the splash
        // type is listed first.
        window.splash = cardinalProperty(id, "_NET_WM_WINDOW_TYPE", XA_ATOM) == std::optional<unsigned long>(splashType);
        window.title = utf8Property(id, "_NET_WM_NAME");
        found.push_back(window);
    }
    return found;
}

// Returns the first match in the bottom-to-top order, that is, the lowest matching window.
std::optional<TopWindow> find(qint64 pid, const std::function<bool(const TopWindow&)>& test)
{
    for (const TopWindow& window : windowsOf(pid)) {
        if (test(window))
            return window;
    }
    return std::nullopt;
}

Window topWindow()
{
    const std::vector<Window> windows = viewableWindows();
    // Returns 0 when no window is viewable.
    return windows.empty() ? Window(0) : windows.back();
}

Window focusWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(QX11Info::display(), &focus, &revert);
    return focus;
}

// Yellow 0xffea00 to orange 0xffa135 and the blends between them.
bool isBarColour(const QColor& color)
{
    // The named ends both pass: 0xffea00 is red 255, green 234, blue 0, and 0xffa135 is red 255,
    // green 161, blue 53.
    return color.red() > 235 && color.green() > 140 && color.blue() < 80;
}

// Kept when TY_SCREENSHOT_DIR names a folder, for a person to look at.
void keep(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("TY_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

class SlideshowScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init();
    void cleanup();
    void startScreenThenMainWindow();

private:
    QProcess* start(const QProcessEnvironment& environment);

    std::unique_ptr<PrivateFolders> m_folders;
    // Owns every started program, so cleanup can kill any that is still running.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void SlideshowScreensTest::init()
{
    // A fresh PrivateFolders for each test. The settings file below is written before the program
    // starts, with updateCheckerEnabled set to false.
    m_folders.reset(new PrivateFolders);
    QVERIFY(m_folders->isValid());
    const QString config = m_folders->folder("XDG_CONFIG_HOME") + QLatin1Char('/') + kTitle;
    QVERIFY(QDir().mkpath(config));
    QSettings settings(config + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("updateCheckerEnabled"), false);
}

void SlideshowScreensTest::cleanup()
{
    for (const auto& process : m_processes) {
        // Programs that have already exited are skipped; the rest are killed, with a wait of up to
        // 10 seconds.
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        process->waitForFinished(10000);
    }
    m_processes.clear();
    m_folders.reset();
}

QProcess* SlideshowScreensTest::start(const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // The program's output and errors appear in the test's own output.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(kProgram, QStringList());
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void SlideshowScreensTest::startScreenThenMainWindow()
{
    HangWatchdog watchdog(100000, "start screen and main window");
    // A Wayland session as Qt would see it: the program still takes the X server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without QT_QPA_PLATFORM, the program picks its platform from the session variables set
    // below.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-ty-test"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    QProcess* first = start(environment);
    QVERIFY(first->waitForStarted(kStartMs));
    const qint64 pid = first->processId();

    const auto isSplash = [](const TopWindow& window) { return window.splash; };
    // QTRY evaluates find again on each retry until a splash window of that process appears.
    QTRY_VERIFY_WITH_TIMEOUT(find(pid, isSplash), kStartMs);
    const QRect splash = find(pid, isSplash)->geometry;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The splash's centre must be within 2 pixels (Manhattan distance) of the screen's centre; for
    // example, (961,540) against (960,540) gives 1. On failure, the message shows the splash's x.
    QVERIFY2((splash.center() - screen.center()).manhattanLength() <= 2, qPrintable(QString::number(splash.x())));

    // The bar lies near the bottom, 28 in from the sides (in logical pixels); its bands move.
    int barY = -1;
    const auto findBar = [&] {
        const QImage shot = screenImage(splash);
        // Scans the middle column upward from the bottom row over at most 59 rows; for a height of
        // 400, y runs from 399 down to 341. barY keeps the first hit across retries, so once it is
        // set the loop stops at once.
        for (int y = shot.height() - 1; y > shot.height() - 60 && barY < 0; --y) {
            if (isBarColour(shot.pixelColor(shot.width() / 2, y)))
                barY = y;
        }
        return barY >= 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findBar(), 5000);
    const QImage firstShot = screenImage(splash);
    keep(firstShot, "splash");
    // Picture above it, and the bar's ends inside the splash.
    QVERIFY(!isBarColour(firstShot.pixelColor(firstShot.width() / 2, barY - 16)));
    QVERIFY(!isBarColour(firstShot.pixelColor(10, barY)));
    QVERIFY(isBarColour(firstShot.pixelColor(40, barY)));
    // A single row from x 40 to 40 short of the right edge, inside both ends of the bar.
    const QRect barRow(40, barY, splash.width() - 80, 1);
    const QImage bar = firstShot.copy(barRow);
    // Passes when that row has changed, showing that the bands move, or when the splash has
    // already closed.
    QTRY_VERIFY_WITH_TIMEOUT(!find(pid, isSplash) || screenImage(splash).copy(barRow) != bar, 5000);
    keep(screenImage(splash), "splash-later");

    // Then the main window, the start screen gone.
    const auto isMain = [](const TopWindow& window) { return !window.splash && window.title.startsWith(kMainTitle); };
    QTRY_VERIFY_WITH_TIMEOUT(find(pid, isMain) && !find(pid, isSplash), kStartMs);
    const TopWindow main = *find(pid, isMain);
    // Painted over what the start screen left on the screen.
    const auto hasBarColour = [](const QImage& image) {
        // Samples every second pixel in each direction, a quarter of the window.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                if (isBarColour(image.pixelColor(x, y)))
                    return true;
            }
        }
        return false;
    };
    // Waits until no bar colour is left in the main window's area on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(!hasBarColour(screenImage(main.geometry)), 5000);
    const QImage mainShot = screenImage(main.geometry);
    keep(mainShot, "main-window");
    QVERIFY(!isFlatImage(mainShot));
    QTRY_COMPARE(focusWindow(), main.id);

    // Another window on top, holding the focus; a second start brings the main window back.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("Cover"));
    // Ten pixels larger on every side, so the cover hides the whole main window.
    cover.setGeometry(main.geometry.adjusted(-10, -10, 10, 10));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.activateWindow();
    QTRY_COMPARE(topWindow(), Window(cover.winId()));
    QTRY_COMPARE(focusWindow(), Window(cover.winId()));

    QProcess* second = start(environment);
    // The second start must exit normally with code 0. The main window of the first process then
    // comes back to the top and takes the focus, and the first process keeps running.
    QVERIFY(second->waitForFinished(kStartMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE(topWindow(), main.id);
    QTRY_COMPARE(focusWindow(), main.id);
    QCOMPARE(first->state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SlideshowScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_slideshowscreens.moc"
