/*
 * Runs the program from start to exit and holds its fixed names, timings and identifiers.
 * runSlideshow sets the platform and scaling, seeds rand and makes the single-instance
 * application. It then either hands off to a running instance or sets names, resources, settings
 * and the crash reporter. After that come the start screen, init, the update checker, the event
 * loop and the WAV cleanup, in that order.
 */
#include "slideshow/SlideshowMain.h"

#include "app/SettingsProvider.h"
#include "app/StartupEnvironment.h"
#include "app/ToolkitTranslations.h"
#include "app/audio/WavConversion.h"
#include "crashreport/reporter/CrashReportGate.h"
#include "resources/Resources.h"
#include "slideshow/Application.h"
#include "slideshow/CloseOnStopSignal.h"

#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace {
const QString kApplicationName = QStringLiteral("Kestrova Slideshow Maker");
const QString kVersion = QStringLiteral("1.1.3");
const QString kDownloadPage = QStringLiteral("https://kestrovasoft.com/slideshow-maker/download.html");
const QString kProductId = QStringLiteral("95");
const QString kWakeUp = QStringLiteral("Wake up!");
constexpr int kWakeUpTimeoutMs = 5000;
constexpr int kStartScreenMs = 2000;
} // namespace

QString slideshowApplicationName()
{
    return kApplicationName;
}

void useScreenScale()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // PassThrough keeps a fractional factor such as 1.25 instead of rounding it to 1 or 2.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

int runSlideshow(int& argc, char** argv, const std::function<void(Application&)>& beforeLoop)
{
    // The platform choice and the scaling attributes must be set before the Application object
    // exists.
    StartupEnvironment::chooseQtPlatform();
    useScreenScale();
    // Seeds rand with the current second, so runs started in different seconds get different
    // sequences.
    std::srand(unsigned(std::time(nullptr)));

    Application app(argc, argv);
    // A second start only wakes the first. It exits 0 when the running instance took the message
    // within 5000 ms, else 1.
    if (app.isRunning())
        return app.sendMessage(kWakeUp, kWakeUpTimeoutMs) ? 0 : 1;

    QCoreApplication::setApplicationName(kApplicationName);
    app.setProductName(kApplicationName);
    QCoreApplication::setOrganizationName(QStringLiteral("KestrovaSoft"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kestrovasoft.com"));
    app.setVersion(kVersion);
    installToolkitTranslations();
    initSlideshowResources();

    app.setSettings(new SettingsProvider(CApplicaiton::configFilePath(QStringLiteral("settings.ini")),
                                         QSettings::IniFormat, &app));
    CrashReportGate::setUp(&app, QDateTime::currentDateTime(), kVersion, true,
                           StartupEnvironment::machineId());
    // After the crash reporter, which keeps the signals it handles.
    const CloseOnStopSignal closeOnStopSignal;
    app.showStartScreen(kStartScreenMs, true);

    // If init fails, the program returns 1 before the update checker and before the event loop.
    if (!app.init())
        return 1;
    app.setupUpdateChecker(StartupEnvironment::machineId(), kProductId, kDownloadPage, kDownloadPage);
    if (beforeLoop)
        beforeLoop(app);
    const int code = QApplication::exec();
    // Runs once the event loop has returned, and the loop's exit code is passed on unchanged.
    cleanupWavTempDir();
    return code;
}
