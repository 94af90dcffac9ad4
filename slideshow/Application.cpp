/*
 * Runs the product's start-up and owns its app-wide services. init clears leftovers from earlier
 * runs, starts the thumbnail thread and the history model, and creates the main window, pumping
 * events between steps so the start screen keeps painting. Confirmations and messages are passed
 * to the Ui that createSystemTools installs; when the system tools are of another type, they
 * return the result type's default. setupUpdateChecker connects the update checker to the settings
 * and a delayed first request, and onNewVersion schedules the update notice.
 */
#include "slideshow/Application.h"

#include "app/HistoryModel.h"
#include "app/ProductStartScreen.h"
#include "app/ProductUpdateChecker.h"
#include "app/SettingsProvider.h"
#include "app/ThubnailProvider.h"
#include "model/AppPaths.h"
#include "platform/PartialFile.h"
#include "slideshow/MainWindow.h"
#include "slideshow/Ui.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/shell/ScreenScale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

// Events are pumped at most about thirty times a second during start-up.
constexpr int kStartScreenPumpMs = 33;

qint64 steadyClock()
{
    // Started on the first call, so every reading is in milliseconds since then.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// The answer of the Ui in force to the call; the result's default without one.
template <typename Result, typename... Params, typename... Args>
Result askUi(CSystemTools* tools, Result (Ui::*call)(Params...), Args&&... args)
{
    // A null tools pointer or one of another type gives the default: false for confirmations, an
    // empty list for chooseAudioFiles.
    Ui* ui = dynamic_cast<Ui*>(tools);
    return ui ? (ui->*call)(std::forward<Args>(args)...) : Result();
}

// The process-wide start-up timer, started once the start screen is built.
struct StartScreenEventTimer
{
    // The default clock; setStartScreenClock can replace it.
    Application::Clock clock = steadyClock;
    qint64 startedAt = 0;

    void restart() { startedAt = clock(); }
    qint64 elapsed() const { return clock() - startedAt; }
};

StartScreenEventTimer& startScreenEventTimer()
{
    // A function-local static, so every caller shares one timer and its clock.
    static StartScreenEventTimer timer;
    return timer;
}

} // namespace

Application::Application(int& argc, char** argv)
    : CApplicaiton(argc, argv)
{
    fitScreenScale(MainWindow::kLeastSize);
}

Application::~Application()
{
    // The history model is deleted here, before the base class deletes the remaining children.
    delete m_historyModel;
    m_historyModel = nullptr;
    if (m_thumbnailProvider)
        m_thumbnailProvider->stop();
    // m_tempFolder is only set once tempFolder() has been called, so runs that never asked for one
    // remove nothing here.
    if (!m_tempFolder.isEmpty())
        AppPaths::removeDirRecursively(m_tempFolder);
    AppPaths::removeEmptyCacheFolders();
}

bool Application::init()
{
    // Leftovers are swept first, before anything new is written to the cache folders.
    sweepLeftovers();
    warmUpTls();
    processStartScreenEvents();
    m_thumbnailProvider = new ThubnailProvider(this);
    m_thumbnailProvider->start(QThread::InheritPriority);
    // Pumped after each slow step; processStartScreenEvents does nothing unless the start screen
    // is visible and 33 ms have passed.
    processStartScreenEvents();
    m_historyModel = new HistoryModel(this);
    CSystemTools::instance()->createMainWindowOnce();
    return true;
}

QWidget* Application::showStartScreen(int minimumTime, bool handOver)
{
    QWidget* splash = showProductStartScreen(this, minimumTime, handOver);
    // The timer restarts only when a start screen was actually shown.
    if (splash)
        startScreenEventTimer().restart();
    return splash;
}

void Application::processStartScreenEvents()
{
    StartScreenEventTimer& timer = startScreenEventTimer();
    // Returns without pumping while the start screen is hidden or fewer than 33 ms have passed
    // since the last pump.
    if (!isStartScreenVisible() || timer.elapsed() <= kStartScreenPumpMs)
        return;
    // User input and socket notifiers are left queued, so clicks are not handled while init is
    // still running.
    processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    timer.restart();
}

void Application::setStartScreenClock(Clock clock)
{
    // A null clock restores the steady clock; the timer restarts with whichever clock is set.
    startScreenEventTimer().clock = clock ? std::move(clock) : Clock(steadyClock);
    startScreenEventTimer().restart();
}

CSystemTools* Application::createSystemTools()
{
    return new Ui(this);
}

HistoryModel* Application::historyModel() const
{
    return m_historyModel;
}

QString Application::tempFolder()
{
    if (m_tempFolder.isEmpty()) {
        // A new UUID per run gives each process its own folder under the user cache.
        const QString path = AppPaths::userCacheDir() + QLatin1Char('/') + QUuid::createUuid().toString();
        m_tempFolder = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    // The path goes to m_tempFolderClaim whenever the folder does not exist, on the first call and
    // again if it was removed later.
    if (!QDir(m_tempFolder).exists())
        m_tempFolderClaim.claim(m_tempFolder);
    return m_tempFolder;
}

bool Application::confirmClearHistory()
{
    return askUi(systemTools(), &Ui::confirmClearHistory);
}

bool Application::confirmClearProject()
{
    return askUi(systemTools(), &Ui::confirmClearProject);
}

bool Application::confirmOverwriteAllSlidesText()
{
    return askUi(systemTools(), &Ui::confirmOverwriteAllSlidesText);
}

bool Application::confirmReplaceFile(const QString& path)
{
    return askUi(systemTools(), &Ui::confirmReplaceFile, path);
}

bool Application::confirmOtherVideoFolder(const QString& missing, const QString& other)
{
    return askUi(systemTools(), &Ui::confirmOtherVideoFolder, missing, other);
}

QStringList Application::chooseAudioFiles()
{
    return askUi(systemTools(), &Ui::chooseAudioFiles);
}

void Application::showAudioNotAddedMessage(const QStringList& notAdded)
{
    askUi(systemTools(), &Ui::showAudioNotAddedMessage, notAdded);
}

void Application::showNoImagesInFolderMessage()
{
    askUi(systemTools(), &Ui::showNoImagesInFolderMessage);
}

void Application::showPhotosNotAddedMessage(const QStringList& notAdded)
{
    askUi(systemTools(), &Ui::showPhotosNotAddedMessage, notAdded);
}

void Application::showMissingFilesMessage(const QStringList& files)
{
    askUi(systemTools(), &Ui::showMissingFilesMessage, files);
}

void Application::showSlideshowCreationError(const QString& text)
{
    askUi(systemTools(), &Ui::showSlideshowCreationError, text);
}

void Application::sweepLeftovers()
{
    // Clears folders left by earlier runs in both cache locations.
    RunFolder::sweep(AppPaths::userCacheDir());
    RunFolder::sweep(AppPaths::tempCacheDir());
    // The unfinished videos of helpers that were killed, in the folder videos go to.
    if (auto* provider = qobject_cast<SettingsProvider*>(settings()))
        PartialFile::sweep(provider->folder());
}

QString Application::webAddress() const
{
    return m_webAddress;
}

ProductUpdateChecker* Application::updateChecker() const
{
    return m_updateChecker;
}

void Application::setupUpdateChecker(const QString& machineId, const QString& productId,
                                     const QString& newFeaturesUrl, const QString& downloadUrl, int delayMs,
                                     int timeoutMs, int noticeIntervalMs)
{
    // The download address is also what webAddress() returns.
    m_webAddress = downloadUrl;
    m_updateChecker = new ProductUpdateChecker(machineId, productId, newFeaturesUrl, downloadUrl, this);
    if (auto* provider = qobject_cast<SettingsProvider*>(settings()))
        m_updateChecker->setServiceUrl(provider->updateServiceUrl());
    // A direct connection, so onNewVersion runs in the thread that emits the signal.
    connect(m_updateChecker, &ProductUpdateChecker::newVersionAvalible, this,
            [this, noticeIntervalMs](const QString& version, const QString& news, const QString& download) {
                onNewVersion(version, news, download, noticeIntervalMs);
            },
            Qt::DirectConnection);
    if (CSettingsStorage* storage = settings()) {
        connect(storage, &CSettingsStorage::updateCheckerEnabledChanged, this,
                [this, timeoutMs](bool enabled) {
                    // Only switching the checker on acts. It clears the request flag and the
                    // version already shown, so the next check runs and can show its notice again.
                    if (!enabled)
                        return;
                    m_updateRequested = false;
                    if (CSettingsStorage* storage = settings())
                        storage->setUpdateCheckerShowedVersion(QString());
                    requestUpdateOnce(timeoutMs);
                },
                Qt::DirectConnection);
    }
    // The first check waits delayMs; requestUpdateOnce skips it if a request has already been
    // made.
    QTimer::singleShot(delayMs, this, [this, timeoutMs] { requestUpdateOnce(timeoutMs); });
}

void Application::requestUpdateOnce(int timeoutMs)
{
    CSettingsStorage* storage = settings();
    // At most one request is made until m_updateRequested is cleared by enabling the checker
    // again.
    if (!m_updateChecker || !storage || !storage->updateCheckerEnabled() || m_updateRequested)
        return;
    m_updateRequested = true;
    m_updateChecker->request(timeoutMs);
}

void Application::onNewVersion(const QString& newVersion, const QString& newFeaturesUrl,
                               const QString& downloadUrl, int noticeIntervalMs)
{
    // A QPointer, so the deferred callback can tell whether the storage still exists.
    const QPointer<CSettingsStorage> storage = settings();
    const QString shown = storage ? storage->updateCheckerShowedVersion() : QString();
    // Emitted for every new-version report, even one already shown.
    emit updateAvailable();
    CSystemTools* tools = CSystemTools::instance();
    if (shown == newVersion || !tools)
        return;
    // The shown version is recorded only when the timed message fires, not when it is scheduled.
    tools->startNotAnnoyingMessageTimer(
        QStringLiteral("Update message"), noticeIntervalMs, [storage, newVersion, newFeaturesUrl, downloadUrl] {
            if (storage)
                storage->setUpdateCheckerShowedVersion(newVersion);
            if (CSystemTools* tools = CSystemTools::instance())
                tools->showUpdateAvailable(newVersion, newFeaturesUrl, downloadUrl);
        });
}
