/*
 * Tests the product update checker against a local HTTP server, both on its own and through the
 * application. Each case calls startRun, which builds a RecordingApplication whose system tools
 * record notices instead of showing them, starts a LoopbackHttpServer, writes that server's URL
 * into an INI settings file and installs a SettingsProvider on it. The cases read the server's
 * recorded requests and use signal spies on the checker or the application. The settings folder is
 * made once per case in init, so the two runs of one case share saved values. startRun must come
 * before tools() or showActiveMainWindow, since both use the tools the application creates.
 */
#include <QtTest>

#include "app/ProductUpdateChecker.h"
#include "app/SettingsProvider.h"
#include "slideshow/Application.h"
#include "support/AppTestSupport.h"
#include "support/SystoolsTestSupport.h"
#include "uilib/shell/CSystemTools.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <memory>

namespace {

// These stay at namespace scope because a Qt application keeps using argc and argv for its whole
// life, and every run builds its application from them.
int s_argc = 1;
char s_name[] = "tst_updatecheck";
char* s_argv[] = {s_name, nullptr};

// Passed in as the news and download addresses; the tests expect them back unchanged in signals
// and notices.
const QString kNews = QStringLiteral("https://example.org/news.html");
const QString kDownload = QStringLiteral("https://example.org/download.html");

// One recorded call to showUpdateAvailable.
struct Notice
{
    QString version;
    QString news;
    QString download;
};

// Records the notices instead of showing them.
class RecordingTools : public CSystemTools
{
public:
    using CSystemTools::CSystemTools;
    // Starts empty on each run, because every run makes new tools.
    QList<Notice> notices;
    void showUpdateAvailable(const QString& version, const QString& news, const QString& download) override
    {
        notices.append({version, news, download});
    }
};

// Makes the application build RecordingTools, which is what lets the cast in tools() hold.
class RecordingApplication : public Application
{
public:
    using Application::Application;

protected:
    CSystemTools* createSystemTools() override { return new RecordingTools(this); }
};

// Lower-case hex digest, the form the tests expect for the mid and h query values.
QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

// Each case makes its own application ("a run") on a settings file that may outlive it.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queryCarriesIdsAndVersion();
    void versionIsNotSubstitutedAgain();
    void replies_data();
    void replies();
    void slowReplyOnlyFinishes();
    void noticeOncePerVersionOverTwoRuns();
    void enablingSendsOneRequestAndAllowsTheNotice();

private:
    void startRun(bool checkEnabled = true);
    // Valid only after startRun, once the application has created its tools through
    // createSystemTools.
    RecordingTools* tools() const { return static_cast<RecordingTools*>(CSystemTools::instance()); }
    // Shows a main window and makes it the active one, so deferred notices may show.
    void showActiveMainWindow();

    PrivateFolders m_folders;
    // Made anew in init and kept across startRun calls, so a settings file written in one run is
    // read by the next.
    std::unique_ptr<QTemporaryDir> m_settingsFolder;
    std::unique_ptr<RecordingApplication> m_app;
    std::unique_ptr<CWindow> m_mainWindow;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

// A fresh temporary folder per case keeps settings from leaking between cases.
void TestUpdateCheck::init()
{
    m_settingsFolder.reset(new QTemporaryDir);
    m_server.reset();
}

void TestUpdateCheck::cleanup()
{
    // The window goes first, before the application whose tools were given it as their main
    // window.
    m_mainWindow.reset();
    m_server.reset();
    m_app.reset();
}

void TestUpdateCheck::startRun(bool checkEnabled)
{
    // Tears down any earlier run in the same order as cleanup, so a second run starts with no
    // application alive.
    m_mainWindow.reset();
    m_server.reset();
    m_app.reset();
    m_app.reset(new RecordingApplication(s_argc, s_argv));
    QCoreApplication::setApplicationName(QStringLiteral("ty update test"));
    // Replies are compared with this version: 1.1.4 and 1.2 count as newer, 1.1.3 and 1.1 do not.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.3"));
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
    const QString file = m_settingsFolder->filePath(QStringLiteral("settings.ini"));
    {
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue(QStringLiteral("updateServiceUrl"), m_server->url(QStringLiteral("/check.php")));
    }
    // Parented to the application, so it goes with the run while the file stays for the next run.
    auto* settings = new SettingsProvider(file, QSettings::IniFormat, m_app.get());
    settings->setUpdateCheckerEnabled(checkEnabled);
    m_app->setSettings(settings);
}

void TestUpdateCheck::showActiveMainWindow()
{
    m_mainWindow.reset(new CWindow(16, nullptr));
    m_mainWindow->resize(300, 200);
    tools()->setMainWindow(m_mainWindow.get());
    m_mainWindow->show();
    m_mainWindow->activateWindow();
    // Activation arrives asynchronously, so the check retries until the window is really active.
    QTRY_VERIFY(m_mainWindow->isActiveWindow());
}

// The query must have exactly five items: mso=1, pid, mid as the hash of the machine id plus a
// fixed suffix, h as the hash of pid, mid and the same suffix, and ver taken from the application
// version.
void TestUpdateCheck::queryCarriesIdsAndVersion()
{
    startRun();
    m_server->setBody("1.0");
    ProductUpdateChecker checker(QStringLiteral("machine-7"), QStringLiteral("95"), kNews, kDownload, nullptr);
    // The default address is read before it is pointed at the local server.
    QCOMPARE(checker.serviceUrl(), QStringLiteral("https://kestrovasoft.com/check.php"));
    checker.setServiceUrl(m_server->url(QStringLiteral("/check.php")));
    QSignalSpy finished(&checker, &ProductUpdateChecker::finished);
    // The argument bounds the wait; a silent server with 300 still ends in finished.
    checker.request(10000);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_server->requests().size(), 1);
    const QUrl request = m_server->requests().first();
    QCOMPARE(request.path(), QStringLiteral("/check.php"));
    const QUrlQuery query(request);
    const QString mid = md5("machine-7Kestrova");
    QCOMPARE(query.queryItemValue(QStringLiteral("mso")), QStringLiteral("1"));
    QCOMPARE(query.queryItemValue(QStringLiteral("pid")), QStringLiteral("95"));
    QCOMPARE(query.queryItemValue(QStringLiteral("mid")), mid);
    QCOMPARE(query.queryItemValue(QStringLiteral("h")), md5("95" + mid.toLatin1() + "Kestrova"));
    QCOMPARE(query.queryItemValue(QStringLiteral("ver")), QStringLiteral("1.1.3"));
    QCOMPARE(query.queryItems().size(), 5);
}

// A version holding "%3" must appear literally; a second QString::arg pass over the built text
// would replace it.
void TestUpdateCheck::versionIsNotSubstitutedAgain()
{
    startRun();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0%3"));
    ProductUpdateChecker checker(QStringLiteral("m"), QStringLiteral("95"), kNews, kDownload, nullptr);
    const QString text = checker.queryText();
    QVERIFY2(text.endsWith(QStringLiteral("&ver=2.0%3")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("?mso=1&pid=95&mid=")), qPrintable(text));
}

// A version is offered only when the reply begins with one newer than 1.1.3. Leading whitespace
// and anything after the first space are ignored, a body with 4000 trailing bytes is still read,
// while bodies with 5000 bytes or 8 MB offer nothing and raise no error.
void TestUpdateCheck::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("offered"); // the version offered, none when empty

    QTest::newRow("1.2") << QByteArray("1.2") << "1.2";
    QTest::newRow("1.1.4") << QByteArray("1.1.4") << "1.1.4";
    QTest::newRow("1.1.3") << QByteArray("1.1.3") << QString();
    QTest::newRow("1.1") << QByteArray("1.1") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("no version") << QByteArray("none") << QString();
    QTest::newRow("line end after the version") << QByteArray(" 1.2\r\n") << "1.2";
    QTest::newRow("markup after the version") << QByteArray("9.9 <a href='https://evil.example'>x</a>") << "9.9";
    QTest::newRow("a few kB") << QByteArray("9.9 ").append(4000, 'x') << "9.9";
    QTest::newRow("longer than a version text") << QByteArray("9.9 ").append(5000, 'x') << QString();
    QTest::newRow("8 MB") << QByteArray("9.9 ").append(8 << 20, 'x') << QString();
}

// For every row, finished fires exactly once and error never does; an offer carries the version,
// the news address and the download address, in that order.
void TestUpdateCheck::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, offered);
    startRun();
    m_server->setBody(body);
    ProductUpdateChecker checker(QStringLiteral("m"), QStringLiteral("95"), kNews, kDownload, nullptr);
    checker.setServiceUrl(m_server->url(QStringLiteral("/check.php")));
    QSignalSpy finished(&checker, &ProductUpdateChecker::finished);
    QSignalSpy offers(&checker, &ProductUpdateChecker::newVersionAvalible);
    QSignalSpy errors(&checker, &ProductUpdateChecker::error);
    checker.request(10000);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(offers.count(), offered.isEmpty() ? 0 : 1);
    if (!offered.isEmpty())
        QCOMPARE(offers.first(), (QList<QVariant>{offered, kNews, kDownload}));
    QCOMPARE(errors.count(), 0);
}

// The server never answers, so the 300 ms limit ends the check: finished fires, the request did
// arrive, and nothing is offered.
void TestUpdateCheck::slowReplyOnlyFinishes()
{
    startRun();
    m_server->setSilent(true);
    ProductUpdateChecker checker(QStringLiteral("m"), QStringLiteral("95"), kNews, kDownload, nullptr);
    checker.setServiceUrl(m_server->url(QStringLiteral("/check.php")));
    QSignalSpy finished(&checker, &ProductUpdateChecker::finished);
    QSignalSpy offered(&checker, &ProductUpdateChecker::newVersionAvalible);
    checker.request(300);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(offered.count(), 0);
}

// Both runs share one settings file. The first run shows the notice and stores the version; the
// second still sends its request and emits updateAvailable, but shows nothing because that version
// is stored.
void TestUpdateCheck::noticeOncePerVersionOverTwoRuns()
{
    for (int run = 0; run < 2; ++run) {
        startRun();
        m_server->setBody("1.2\n<html>news</html>");
        showActiveMainWindow();
        QSignalSpy available(m_app.get(), &Application::updateAvailable);
        m_app->setupUpdateChecker(QStringLiteral("m"), QStringLiteral("95"), kNews, kDownload, 0, 10000, 5);
        QCOMPARE(m_app->webAddress(), kDownload);
        QTRY_COMPARE_WITH_TIMEOUT(available.count(), 1, 10000);
        if (run == 0) {
            QTRY_COMPARE(tools()->notices.size(), 1);
            QCOMPARE(tools()->notices.first().version, QStringLiteral("1.2"));
            QCOMPARE(tools()->notices.first().news, kNews);
            QCOMPARE(tools()->notices.first().download, kDownload);
            // The version alone is kept, not the rest of the reply.
            QCOMPARE(m_app->settings()->updateCheckerShowedVersion(), QStringLiteral("1.2"));
        } else {
            // Nothing is even waiting to show.
            QVERIFY(!tools()->findChild<QObject*>(QStringLiteral("Update message")));
            QCOMPARE(tools()->notices.size(), 0);
        }
        // Each run has its own server, so one request per run.
        QCOMPARE(m_server->requests().size(), 1);
    }
}

// Starts disabled with 1.2 already stored as shown, then checks that switching on sends exactly
// one request and that the notice for 1.2 still appears.
void TestUpdateCheck::enablingSendsOneRequestAndAllowsTheNotice()
{
    startRun(false);
    m_server->setBody("1.2");
    m_app->settings()->setUpdateCheckerShowedVersion(QStringLiteral("1.2"));
    showActiveMainWindow();
    QSignalSpy available(m_app.get(), &Application::updateAvailable);
    m_app->setupUpdateChecker(QStringLiteral("m"), QStringLiteral("95"), kNews, kDownload, 0, 10000, 5);
    QSignalSpy finished(m_app->updateChecker(), &ProductUpdateChecker::finished);
    // The first pass runs the scheduled check, which asks for nothing while disabled.
    QCoreApplication::processEvents();
    QCOMPARE(available.count(), 0);

    m_app->settings()->setUpdateCheckerEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(available.count(), 1);
    QTRY_COMPARE(tools()->notices.size(), 1);
    // Switching it on again asks once more.
    m_app->settings()->setUpdateCheckerEnabled(false);
    // Turning it off and on again leads to a second request and a second finished.
    m_app->settings()->setUpdateCheckerEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QCOMPARE(m_server->requests().size(), 2);
}

// No application is made here; each case builds its own in startRun.
int main(int argc, char** argv)
{
    TestUpdateCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updatecheck.moc"
