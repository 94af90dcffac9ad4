/*
 * Runs the program's start-up inside the test process, with no child processes. Each case builds a
 * fresh Application whose settings provider writes into private folders. It then shows the start
 * screen, creates the main window through the Ui system tools and checks when each one becomes
 * visible. The start screen's event pacing is driven by a ManualClock passed to
 * Application::setStartScreenClock, and cleanup clears that clock before the application goes.
 * QSignalSpy counts the first-showing signals, and the single-instance channel is driven from a
 * worker thread to wake the window. The folders are made before the application and removed after
 * it.
 */
#include <QtTest>

#include "app/SettingsProvider.h"
#include "app/SplashProgressBar.h"
#include "platform/SingleInstanceChannel.h"
#include "resources/Resources.h"
#include "slideshow/Application.h"
#include "slideshow/Ui.h"
#include "support/AppTestSupport.h"
#include "uilib/controls/CStartScreen.h"
#include "uilib/controls/CWindow.h"

#include <QScreen>
#include <QSvgRenderer>
#include <QtConcurrent>

#include <memory>

namespace {

// Kept at namespace scope because Qt needs argc and argv to stay valid for as long as the
// application object lives, and every case makes a new one; the array ends with nullptr as argv
// must.
int s_argc = 1;
char s_name[] = "tst_startupwindows";
char* s_argv[] = {s_name, nullptr};

// Set as the application name right after each Application is constructed, so every case and the
// second run in firstShowingIsSignalledOnce use the same name.
const QString kName = QStringLiteral("ty startup windows test");

// Time passes only when the test says so.
struct ManualClock
{
    // Starts at 0, the reading at which the start screen is shown in
    // startScreenEventsAtMostEvery33Ms.
    qint64 now = 0;
    Application::Clock function()
    {
        // The lambda holds a pointer to this ManualClock, which is local to one test function, so
        // the installed function would dangle after it returns; cleanup installs nullptr for that
        // reason.
        return [this] { return now; };
    }
};

} // namespace

// The start screen and the main window as the program's start-up shows them; each case makes
// its own application object and settings file.
class TestStartupWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startScreenOpensOnKnownScreen_data();
    void startScreenOpensOnKnownScreen();
    void startScreenGetsItsArguments();
    void startScreenEventsAtMostEvery33Ms_data();
    void startScreenEventsAtMostEvery33Ms();
    void mainWindowIsMadeOnce();
    void startScreenHandsOverToMainWindow();
    void mainWindowShowsFromTheEventLoop_data();
    void mainWindowShowsFromTheEventLoop();
    void wakeUpBringsMainWindowForward();
    void firstShowingIsSignalledOnce();
    void firstShowingHidesStartScreen();

private:
    // Unchecked cast: it relies on systemTools() returning the program's Ui object.
    Ui* ui() const { return static_cast<Ui*>(m_app->systemTools()); }
    // Sets up the settings and the picture the program uses.
    void makeApplication();

    std::unique_ptr<PrivateFolders> m_folders;
    std::unique_ptr<Application> m_app;
    // Owned by m_app as its QObject parent, so it is deleted with the application; it must not be
    // used between m_app.reset() and the next makeApplication().
    SettingsProvider* m_settings = nullptr;
};

void TestStartupWindows::init()
{
    m_folders.reset(new PrivateFolders);
    QVERIFY(m_folders->isValid());
    makeApplication();
}

void TestStartupWindows::makeApplication()
{
    m_app.reset(new Application(s_argc, s_argv));
    QCoreApplication::setApplicationName(kName);
    m_app->setVersion(QStringLiteral("1.1.3"));
    initSlideshowResources();
    // Parented to the application, so the provider goes when the application is reset.
    m_settings = new SettingsProvider(CApplicaiton::configFilePath(QStringLiteral("settings.ini")),
                                      QSettings::IniFormat, m_app.get());
    m_app->setSettings(m_settings);
}

void TestStartupWindows::cleanup()
{
    // Cleared before the application is reset, so no later case paces its start screen with a
    // clock that no longer exists.
    Application::setStartScreenClock(nullptr);
    m_app.reset();
    m_folders.reset();
}

void TestStartupWindows::startScreenOpensOnKnownScreen_data()
{
    QTest::addColumn<int>("lastScreen");
    // Every row, valid or not, must put the start screen at the centre of the primary screen.
    QTest::newRow("the screen") << 0;
    QTest::newRow("a removed screen") << 3;
    QTest::newRow("negative") << -1;
}

void TestStartupWindows::startScreenOpensOnKnownScreen()
{
    QFETCH(int, lastScreen);
    m_settings->setValue(QStringLiteral("lastScreen"), lastScreen);
    // The first argument is the start screen's minimum time in milliseconds, as
    // mainWindowShowsFromTheEventLoop shows by passing 0.
    QWidget* splash = m_app->showStartScreen(2000, true);
    QVERIFY(splash);
    QCOMPARE(m_app->startScreen(), splash);
    QVERIFY(m_app->isStartScreenVisible());
    QScreen* primary = QGuiApplication::primaryScreen();
    QCOMPARE(splash->screen(), primary);
    QCOMPARE(splash->geometry().center(), primary->geometry().center());
}

void TestStartupWindows::startScreenGetsItsArguments()
{
    auto* splash = qobject_cast<CStartScreen*>(m_app->showStartScreen(2000, true));
    QVERIFY(splash);
    const QSize pictureSize = QSvgRenderer(QStringLiteral(":/splash.svg")).defaultSize();
    QVERIFY(!pictureSize.isEmpty());
    QCOMPARE(splash->size(), pictureSize);
    const QRect area(QPoint(), pictureSize);
    // The version offset (0, 0) takes the default; the loading text sits left, 50 in and 104 up.
    QCOMPARE(splash->versionRect(), area.adjusted(105, 0, 0, -46));
    QCOMPARE(splash->loadingRect(), area.adjusted(50, 0, 0, -104));
    QCOMPARE(splash->font().family(), QStringLiteral("Segoe UI Semibold"));
    QCOMPARE(splash->font().pixelSize(), 28);
    // Tick 0: no dots, and it stays at least its minimum time.
    QCOMPARE(splash->loadingText(), QStringLiteral("Loading"));
    QVERIFY(!splash->isMinimumTimeOver());

    // A transparent version: nothing drawn where it would be; the white loading text is drawn.
    const QImage plain = splash->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = splash->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Compares the bare pixmap with the grabbed widget, pixel by pixel; bottom() and right() are
    // inclusive in QRect, hence <=.
    const auto differs = [&](const QRect& rect) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (plain.pixel(x, y) != drawn.pixel(x, y))
                    return true;
            }
        }
        return false;
    };
    const QFontMetrics metrics(splash->font());
    const QRect version = splash->versionRect();
    // The text box is taken as one line height up from the rect's bottom and as wide as the
    // string, so it covers text that is bottom-aligned at the rect's left edge.
    QVERIFY(!differs(QRect(version.left(), version.bottom() - metrics.height(), metrics.horizontalAdvance("v1.1.3"),
                           metrics.height())));
    const QRect loading = splash->loadingRect();
    QVERIFY(differs(QRect(loading.left(), loading.bottom() - metrics.height(), metrics.horizontalAdvance("Loading"),
                          metrics.height())));

    // The bar: 8 high, 28 in from the sides and the bottom.
    auto* bar = splash->findChild<SplashProgressBar*>();
    QVERIFY(bar);
    // For a hypothetical 600 by 400 picture this is QRect(28, 364, 544, 8); QTRY gives the layout
    // time to place the bar.
    QTRY_COMPARE(bar->geometry(), QRect(28, area.height() - 28 - 8, area.width() - 56, 8));
}

void TestStartupWindows::startScreenEventsAtMostEvery33Ms_data()
{
    QTest::addColumn<QList<int>>("calls");  // clock readings of the calls, after the start screen at 0
    QTest::addColumn<QList<int>>("handled"); // the calls that handled the posted event
    // A posted event is handled only once more than 33 ms have passed since the last handling,
    // starting from 0. So 34 handles; 50 and 67 are 16 and 33 after 34 and do not; 68 is 34 after
    // 34 and does.
    QTest::newRow("within 33 ms") << QList<int>{10, 20, 33} << QList<int>{};
    QTest::newRow("after 33 ms, then within") << QList<int>{34, 50, 67} << QList<int>{0};
    QTest::newRow("twice apart") << QList<int>{34, 68} << QList<int>{0, 1};
}

void TestStartupWindows::startScreenEventsAtMostEvery33Ms()
{
    QFETCH(QList<int>, calls);
    QFETCH(QList<int>, handled);
    ManualClock clock;
    Application::setStartScreenClock(clock.function());
    QVERIFY(m_app->showStartScreen(2000, true));
    QList<int> seen;
    for (int i = 0; i < calls.size(); ++i) {
        int runs = 0;
        // Posted before the call and counted per iteration, so runs shows whether this single
        // processStartScreenEvents call delivered the event.
        QMetaObject::invokeMethod(m_app.get(), [&runs] { ++runs; }, Qt::QueuedConnection);
        clock.now = calls.at(i);
        m_app->processStartScreenEvents();
        if (runs)
            seen << i;
        // Whatever was left waits no longer.
        QCoreApplication::processEvents();
    }
    QCOMPARE(seen, handled);
}

void TestStartupWindows::mainWindowIsMadeOnce()
{
    QSignalSpy created(ui(), &CSystemTools::mainWindowCreated);
    ui()->createMainWindowOnce();
    CWindow* window = ui()->mainWindow();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Kestrova Слайд-Шоу ")));
    QCOMPARE(created.count(), 1);
    // The signal carries the new window, so listeners get the same object that mainWindow()
    // returns.
    QCOMPARE(created.at(0).at(0).value<CWindow*>(), window);
    ui()->createMainWindowOnce();
    QCOMPARE(ui()->mainWindow(), window);
    QCOMPARE(created.count(), 1);

    // The service deletes it.
    QPointer<CWindow> kept = window;
    m_app.reset();
    // The QPointer turns null once the window is deleted, which proves that resetting the
    // application destroyed it.
    QVERIFY(!kept);
}

void TestStartupWindows::startScreenHandsOverToMainWindow()
{
    // The program's own minimum time, long enough for the window to be made under load.
    QPointer<QWidget> splash = m_app->showStartScreen(2000, true);
    ui()->createMainWindowOnce();
    CWindow* window = ui()->mainWindow();
    // Not before the start screen's minimum time.
    QVERIFY(splash);
    QVERIFY(!window->isVisible());
    // The timeout is far above the 2000 ms minimum, so a loaded machine still passes.
    QTRY_VERIFY_WITH_TIMEOUT(!splash, 15000);
    QVERIFY(window->isVisible());
    QVERIFY(!m_app->isStartScreenVisible());
    QVERIFY(!m_app->startScreen());
}

void TestStartupWindows::mainWindowShowsFromTheEventLoop_data()
{
    QTest::addColumn<bool>("startScreen");
    QTest::newRow("without a start screen") << false;
    QTest::newRow("start screen's time over while the window is made") << true;
}

void TestStartupWindows::mainWindowShowsFromTheEventLoop()
{
    QFETCH(bool, startScreen);
    QPointer<CStartScreen> splash;
    if (startScreen) {
        // A minimum time of 0 is over at once, so in this row only the event loop stands between
        // creation and showing.
        splash = qobject_cast<CStartScreen*>(m_app->showStartScreen(0, true));
        QVERIFY(splash);
        QTRY_VERIFY(splash->isMinimumTimeOver());
    }
    QSignalSpy shown(ui(), &CSystemTools::mainWindowShowedFirstTimeInCurrentSession);
    ui()->createMainWindowOnce();
    CWindow* window = ui()->mainWindow();
    // Not inside the call: the program is not done starting until its event loop runs.
    QVERIFY(!window->isVisible());
    // Right after creation the start screen is still up exactly when one was shown.
    QCOMPARE(m_app->isStartScreenVisible(), startScreen);
    QTRY_COMPARE(shown.count(), 1);
    QVERIFY(window->isVisible());
    QVERIFY(!m_app->isStartScreenVisible());
}

void TestStartupWindows::wakeUpBringsMainWindowForward()
{
    // The application must not see another instance, so the channel made below reaches this
    // application.
    QVERIFY(!m_app->isRunning());
    ui()->createMainWindowOnce();
    CWindow* window = ui()->mainWindow();
    QTRY_VERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // The window is minimised and another window is activated, so the wake-up has both states to
    // undo.
    window->showMinimized();
    QTRY_VERIFY(other.isActiveWindow());

    SingleInstanceChannel second(QStringLiteral("ty_slideshow"));
    QVERIFY(second.isRunning());
    HangWatchdog watchdog(20000, "wake-up message");
    // The send runs on another thread because it blocks until answered, while the answer needs the
    // main thread's events, which QTRY processes meanwhile.
    QFuture<bool> sent = QtConcurrent::run([&second] { return second.sendMessage(QStringLiteral("Wake up!"), 5000); });
    QTRY_VERIFY_WITH_TIMEOUT(sent.isFinished(), 10000);
    QVERIFY(sent.result());
    QTRY_VERIFY(window->isActiveWindow());
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMinimized());
}

void TestStartupWindows::firstShowingIsSignalledOnce()
{
    QSignalSpy ever(ui(), &CSystemTools::mainWindowShowedFirstTimeEver);
    QSignalSpy session(ui(), &CSystemTools::mainWindowShowedFirstTimeInCurrentSession);
    // A fresh settings file still asks for the wizard; after the first showing the key turns
    // false.
    QVERIFY(m_settings->showFirstStartWizard());
    ui()->createMainWindowOnce();
    CWindow* window = ui()->mainWindow();
    // Queued after the showing.
    QCOMPARE(session.count(), 0);
    QTRY_COMPARE(session.count(), 1);
    QCOMPARE(ever.count(), 1);
    QVERIFY(!m_settings->showFirstStartWizard());
    window->hide();
    window->show();
    // A later hide and show emits neither signal again.
    QCoreApplication::processEvents();
    QCOMPARE(session.count(), 1);
    QCOMPARE(ever.count(), 1);

    // The next run shows no wizard.
    m_app.reset();
    // The new application reads the same settings file, where the wizard flag is now false, so
    // only the session signal comes.
    makeApplication();
    QSignalSpy everAgain(ui(), &CSystemTools::mainWindowShowedFirstTimeEver);
    QSignalSpy sessionAgain(ui(), &CSystemTools::mainWindowShowedFirstTimeInCurrentSession);
    ui()->createMainWindowOnce();
    QTRY_COMPARE(sessionAgain.count(), 1);
    QCOMPARE(everAgain.count(), 0);
}

void TestStartupWindows::firstShowingHidesStartScreen()
{
    // A 60000 ms minimum keeps the start screen within its time when the window is shown by hand.
    QPointer<QWidget> splash = m_app->showStartScreen(60000, true);
    ui()->createMainWindowOnce();
    QVERIFY(m_app->isStartScreenVisible());
    // Shown some other way before the start screen's time is over.
    ui()->mainWindow()->show();
    QTRY_VERIFY(!m_app->isStartScreenVisible());
    QVERIFY(splash);
    // No widget outlives the application.
    m_app.reset();
    QVERIFY(!splash);
}

int main(int argc, char** argv)
{
    // No application object is made here, because each case makes its own in init; the static
    // s_argc and s_argv are used for that instead of these.
    TestStartupWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupwindows.moc"
