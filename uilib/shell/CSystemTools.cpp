/*
 * Provides the widget library's shared GUI services: message and text-input boxes, file dialogs,
 * opening links and folders, creating and presenting the main window, a daily timer and hover
 * repair. Dialogs, file dialogs and the shell launch pass through replaceable function-local hooks
 * shared by all instances, which fall back to the real Qt calls when empty. The public dialog
 * methods re-invoke themselves on the GUI thread with a blocking queued call when called from
 * another thread. Mouse moves the application reports go to HoverLeaveWorkaround, which keeps
 * WA_UnderMouse and Enter/Leave events in step with the cursor. The main window is made once,
 * shown from the event loop through the start screen, and its first showing sets off the first-run
 * signals.
 */
#include "uilib/shell/CSystemTools.h"

#include "platform/SessionBus.h"
#include "uilib/controls/CButton.h"
#include "uilib/controls/CDialogMessage.h"
#include "uilib/controls/CLinEdit.h"
#include "uilib/controls/CStartScreen.h"
#include "uilib/controls/CWidgetText.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSettingsStorage.h"
#include "uilib/style/CAnimationIcon.h"
#include "uilib/style/CResourceCache.h"
#include "uilib/style/CStyle.h"
#include "uilib/style/Cpalette.h"
#include "uilib/style/WindowRegion.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegExpValidator>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <private/qapplication_p.h>
#include <private/qguiapplication_p.h>

namespace {

// The file-open failure message; %1 takes the path.
const QString kOpenFailed = QStringLiteral("При открытии файла «%1» произошла ошибка");
constexpr int kErrorIcon = 6;

CApplicaiton* application()
{
    return dynamic_cast<CApplicaiton*>(QCoreApplication::instance());
}

// The index of the last button that has a text, 1 when none has.
int lastGivenButton(const QStringList& texts)
{
    // Index 1 is never tested because it is also the fallback. For {"Нет", "Да", ""} the loop
    // skips index 3 and returns 2; for {"ОК", "", ""} it returns 1.
    for (int index = int(texts.size()); index > 1; --index) {
        if (!texts.at(index - 1).isEmpty())
            return index;
    }
    return 1;
}

CSettingsStorage* appSettings()
{
    CApplicaiton* app = application();
    return app ? app->settings() : nullptr;
}

QStringList realFileDialog(const FileDialogRequest& request)
{
    switch (request.kind) {
    case FileDialogRequest::ExistingDirectory: {
        const QString folder =
            QFileDialog::getExistingDirectory(request.parent, request.title, request.startPath, request.options);
        // A cancelled dialog gives an empty string, which becomes an empty list, so callers test
        // isEmpty() rather than an empty first entry.
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    case FileDialogRequest::OpenFile: {
        const QString file = QFileDialog::getOpenFileName(request.parent, request.title, request.startPath,
                                                          request.filter, nullptr, request.options);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    case FileDialogRequest::OpenFiles:
        return QFileDialog::getOpenFileNames(request.parent, request.title, request.startPath, request.filter,
                                             nullptr, request.options);
    case FileDialogRequest::SaveFile: {
        const QString file = QFileDialog::getSaveFileName(request.parent, request.title, request.startPath,
                                                          request.filter, nullptr, request.options);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    }
    // Reached only for a kind outside the enum; the result is then no choice.
    return {};
}

// The folder itself when it exists, else the nearest one above it that does (the home folder
// when none does): a dialog given a missing folder takes its name for a file name.
QString existingFolder(const QString& folder)
{
    // Each step moves to the folder part of the current path. For "/home/u/gone/deeper",
    // "/home/u/gone" is tried next and then "/home/u", which exists. When the folder part equals
    // the path itself, the top was reached without finding a folder.
    QFileInfo info(folder);
    while (!info.isDir()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return QDir::homePath();
        info.setFile(parent);
    }
    return info.absoluteFilePath();
}

// The start path with its folder part made one that exists; a path that exists stays.
QString existingStart(const FileDialogRequest& request)
{
    const QString& start = request.startPath;
    if (start.isEmpty() || QFileInfo::exists(start))
        return start;
    // Open and folder dialogs need only a folder, so a missing file name is dropped along with the
    // missing folders.
    if (request.kind != FileDialogRequest::SaveFile)
        return existingFolder(start);
    const QFileInfo proposed(start);
    // For a save the proposed file name is kept. "/home/u/gone/report.txt" becomes
    // "/home/u/report.txt" when "/home/u/gone" is missing.
    return existingFolder(proposed.path()) + QLatin1Char('/') + proposed.fileName();
}

CSystemTools::FileDialogFunction& fileDialogFunction()
{
    // One hook shared by every CSystemTools; when empty, the real Qt dialogs run.
    static CSystemTools::FileDialogFunction function;
    return function;
}

int launchFileManager(const QString& absolutePath)
{
    // The folder fallback opens without selecting the file; 1 means success and 0 failure, as
    // showInFolder expects from any launcher.
    if (showItemInFileManager(absolutePath))
        return 1;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absolutePath).absolutePath())) ? 1 : 0;
}

CSystemTools::ShellLauncher& shellLauncher()
{
    static CSystemTools::ShellLauncher launcher;
    return launcher;
}

CSystemTools::DialogRunner& dialogRunner()
{
    static CSystemTools::DialogRunner runner;
    return runner;
}

// Filters written with fullwidth parentheses work as ASCII ones.
QString withAsciiParentheses(QString filter)
{
    // Replaces U+FF08 and U+FF09, the fullwidth parentheses, which Qt does not read as the bounds
    // of a pattern list.
    return filter.replace(QChar(0xFF08), QLatin1Char('(')).replace(QChar(0xFF09), QLatin1Char(')'));
}

// The extension without its dot, upper-cased, in the question.
QString defaultAppQuestion(const QString& extension, const QString& programName)
{
    // mid(1) drops the leading dot, so ".pdf" shows as "PDF".
    return QStringLiteral("Программа %1 не используется по умолчанию для открытия файлов \"%2\".  "
                          "Вы хотите выбрать его по умолчанию?")
        .arg(programName, extension.mid(1).toUpper());
}

bool isPasswordInput(CSystemTools::TextInputType type)
{
    return type == CSystemTools::PasswordTextInput || type == CSystemTools::NotEmptyPasswordTextInput;
}

bool needsText(CSystemTools::TextInputType type)
{
    // The read-only type counts here as well, with the two non-empty types.
    return type == CSystemTools::NotEmptyTextInput || type == CSystemTools::NotEmptyPasswordTextInput
        || type == CSystemTools::ReadOnlyTextInput;
}

} // namespace

// Gives a widget back its hover when a Leave came while the cursor is still over it (a popup
// or a window that opened and closed under the cursor), and keeps the last position seen.
class HoverLeaveWorkaround : public QObject
{
public:
    // A zero-interval single shot runs reenterPending once the event loop has finished the Leave
    // that started it and anything queued with it.
    explicit HoverLeaveWorkaround(QObject* parent)
        : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { reenterPending(); });
    }

    void track(QWindow* window, const QPoint& global, QWidget* candidate)
    {
        // The position is kept even when no widget is under it, so widgetUnderCursor can answer
        // without asking the system.
        m_positionKnown = true;
        m_positionWindow = window;
        m_position = global;
        // Enter applies only to a visible widget not yet marked as under the mouse. Leave applies
        // only when the cursor moved from the watched widget to one outside it. Moving into a
        // child of the watched widget is not a leave.
        const bool enter = candidate && !candidate->testAttribute(Qt::WA_UnderMouse) && candidate->isVisible();
        QWidget* watched = m_watched;
        const bool leave = watched && watched != candidate && watched->testAttribute(Qt::WA_UnderMouse)
            && !watched->isAncestorOf(candidate);
        // Watching moves to the new widget before dispatch, so the event filter sees Leave and
        // Hide on the widget now under the cursor.
        if (watched != candidate)
            watch(candidate);
        if (!enter && !leave)
            return;
        QWidget* entering = enter ? candidate : nullptr;
        QWidget* leaving = leave ? watched : nullptr;
        // The attributes are set before dispatch so handlers that test WA_UnderMouse see the new
        // state.
        if (leaving)
            leaving->setAttribute(Qt::WA_UnderMouse, false);
        if (entering)
            entering->setAttribute(Qt::WA_UnderMouse, true);
        QApplicationPrivate::dispatchEnterLeave(entering, leaving, QGuiApplicationPrivate::lastCursorPosition);
    }

    void forgetPosition() { m_positionKnown = false; }

    QWidget* widgetUnderCursor() const
    {
        // A position seen in a window that is gone or hidden since is stale.
        const bool known = m_positionKnown && m_positionWindow && m_positionWindow->isVisible();
        // Without a usable kept position the current cursor position is asked for.
        return regionAwareWidgetAt(known ? m_position : QCursor::pos());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events are never consumed; the filter only watches.
        if (!m_watched || watched != m_watched)
            return false;
        if (event->type() == QEvent::Leave) {
            // The answer is deferred: at Leave time the cursor may still sit over the widget while
            // a popup or window closes above it.
            m_pending = m_watched;
            m_timer.start();
        } else if (event->type() == QEvent::Hide) {
            // A hidden widget cannot stay hovered, and watching it further would only re-mark it.
            m_watched->setAttribute(Qt::WA_UnderMouse, false);
            watch(nullptr);
        }
        return false;
    }

private:
    void watch(QWidget* widget)
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = widget;
        if (widget)
            widget->installEventFilter(this);
    }

    void reenterPending()
    {
        QWidget* widget = m_pending;
        m_pending = nullptr;
        // The re-enter is skipped if hover moved elsewhere in the meantime, or if the widget
        // already got its Enter from elsewhere.
        if (!widget || widget != m_watched || widget->testAttribute(Qt::WA_UnderMouse))
            return;
        // The cursor must still be inside the widget's own rectangle; a real leave ends here with
        // nothing sent.
        if (!widget->rect().contains(widget->mapFromGlobal(QCursor::pos())))
            return;
        widget->setAttribute(Qt::WA_UnderMouse, true);
        QApplicationPrivate::dispatchEnterLeave(widget, nullptr, QGuiApplicationPrivate::lastCursorPosition);
    }

    bool m_positionKnown = false;
    // Guarded pointers become null when the window or widget is destroyed, so a stale object is
    // never dereferenced.
    QPointer<QWindow> m_positionWindow;
    QPoint m_position{-1, -1};
    QPointer<QWidget> m_watched;
    QPointer<QWidget> m_pending;
    QTimer m_timer;
};

namespace {

// Runs its message once the user is not busy, then goes.
class NotAnnoyingMessageTimer : public QObject
{
public:
    // The timer is a child of tools, so it goes when tools goes, whether or not it ever showed its
    // message.
    NotAnnoyingMessageTimer(CSystemTools* tools, const QString& name, int intervalMs, std::function<void()> show)
        : QObject(tools), m_tools(tools), m_show(std::move(show))
    {
        setObjectName(name);
        m_timer.setSingleShot(true);
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { onTimeout(); });
        m_timer.start();
    }

private:
    bool isUserFree() const
    {
        // The user counts as free only when the main window exists, is active and is not being
        // moved or resized, and no modal dialog or popup is open.
        CWindow* main = m_tools->mainWindow();
        return main && !main->isInSizeMove() && QApplication::activeWindow() == main
            && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
    }

    void onTimeout()
    {
        if (!isUserFree()) {
            // While busy the same interval is waited again, with no limit on the number of tries.
            m_timer.start();
            return;
        }
        // deleteLater only takes effect after this call returns, so the object survives while show
        // runs. Moving the callable out keeps it alive on the stack even if show destroys tools.
        deleteLater();
        const std::function<void()> show = std::move(m_show);
        if (show)
            show();
    }

    CSystemTools* m_tools;
    std::function<void()> m_show;
    QTimer m_timer;
};

} // namespace

CSystemTools::CSystemTools(QObject* parent)
    : QObject(parent), m_style(new CStyle(this)), m_hover(new HoverLeaveWorkaround(this))
{
    // The day timer starts at construction, so currentDayChanged fires even before any window
    // exists.
    armDayChange();
}

CSystemTools::~CSystemTools()
{
    // The main window is owned here, and data() leaves nothing to delete when it is already gone.
    delete m_mainWindow.data();
}

// Null when no CApplicaiton exists.
CSystemTools* CSystemTools::instance()
{
    CApplicaiton* app = application();
    return app ? app->systemTools() : nullptr;
}

CStyle* CSystemTools::style() const
{
    return m_style;
}

CResourceCache* CSystemTools::resourceCache()
{
    // Made on first use as a child of this object; the limit is handed to CResourceCache as is.
    if (!m_resourceCache) {
        m_resourceCache = new CResourceCache(this);
        m_resourceCache->setCacheLimit(50);
    }
    return m_resourceCache;
}

QWidget* CSystemTools::widgetUnderCursor() const
{
    return m_hover->widgetUnderCursor();
}

void CSystemTools::setupStyle()
{
    CAnimationIcon::registerStandardIcons();
}

CWindow* CSystemTools::mainWindow() const
{
    return m_mainWindow;
}

void CSystemTools::setMainWindow(CWindow* window)
{
    m_mainWindow = window;
}

void CSystemTools::createMainWindowOnce()
{
    // A second call does nothing while a main window exists; once it is destroyed, the next call
    // makes a new one.
    if (m_mainWindow)
        return;
    CWindow* window = createMainWindow();
    m_mainWindow = window;
    CApplicaiton* app = application();
    if (window) {
        if (app) {
            // A second start of the program asks this one to come forward.
            connect(app, &CSingleApplication::messageReceived, window,
                    [window] {
                        window->showWindow(CWindow::NoChange);
                        // Asked for even when the window counts as active: the focus may have
                        // left it without the toolkit having noticed yet.
                        window->activateWindow();
                    });
        }
        // The connection is kept so onMainWindowFirstShown can cut it and run just once. It is
        // queued so that handler runs after the showing finishes.
        m_firstShown = connect(window, &CWidgetBase::showed, this, &CSystemTools::onMainWindowFirstShown,
                               Qt::QueuedConnection);
        // From the event loop however long the window took to make: the start screen's time
        // may be over already, and the caller is not done starting.
        QMetaObject::invokeMethod(this, &CSystemTools::presentMainWindow, Qt::QueuedConnection);
    }
    // Emitted even when createMainWindow gave null, so listeners must handle a null window.
    emit mainWindowCreated(window);
}

void CSystemTools::presentMainWindow()
{
    CWindow* window = m_mainWindow;
    if (!window)
        return;
    CApplicaiton* app = application();
    auto* startScreen = app ? qobject_cast<CStartScreen*>(app->startScreen()) : nullptr;
    // A start screen still open hands over to the window itself; otherwise the window is shown
    // directly.
    if (startScreen)
        startScreen->finishWith(window);
    else
        window->showWindow(CWindow::NoChange);
}

CWindow* CSystemTools::createMainWindow()
{
    // The base class makes no main window; subclasses override this.
    return nullptr;
}

void CSystemTools::onMainWindowFirstShown()
{
    // A second showing may have been queued before the first one disconnected.
    if (!disconnect(m_firstShown))
        return;
    CApplicaiton* app = application();
    if (app && app->isStartScreenVisible())
        app->startScreen()->hide();
    CSettingsStorage* settings = app ? app->settings() : nullptr;
    // "showFirstStartWizard" is cleared before the signal so a listener that reads it sees false;
    // it fires once for the whole settings file.
    if (settings && settings->showFirstStartWizard()) {
        settings->setShowFirstStartWizard(false);
        emit mainWindowShowedFirstTimeEver();
    }
    emit mainWindowShowedFirstTimeInCurrentSession();
}

CWindow::ShadowType CSystemTools::defaultShadowType() const
{
    return CWindow::DWM_API;
}

void CSystemTools::showUpdateAvailable(const QString&, const QString&, const QString&)
{
}

void CSystemTools::openLink(const QString& url)
{
    openUrl(url);
}

bool CSystemTools::askSetAsDefaultApp(const QString& extension, const QString& programName, bool* checkEveryStart)
{
    // True only for the second button ("Да"), which is also the default by lastGivenButton. The
    // checkbox state is written back to checkEveryStart.
    return messageBox(defaultAppQuestion(extension, programName), QString(), 8, QStringLiteral("Нет"),
                      QStringLiteral("Да"), QString(), checkEveryStart, QStringLiteral("Проверять при каждом запуске."))
        == 2;
}

bool CSystemTools::askSetAsDefaultAppWithInfo(const QString& extension, const QString& programName,
                                              const QString& infoUrl, bool* checkEveryStart)
{
    const int answer =
        messageBox(defaultAppQuestion(extension, programName), QString(), 7, QStringLiteral("Узнать больше"),
                   QStringLiteral("Да"), QString(), checkEveryStart, QStringLiteral("Проверять при каждом запуске."));
    // The first button opens the info link and answers "no" in the same step.
    if (answer == 1)
        openUrl(infoUrl);
    return answer == 2;
}

bool CSystemTools::isGuiThread() const
{
    // Without a CApplicaiton the answer compares the current thread with the application object's
    // thread, and is false when no application exists.
    if (CApplicaiton* app = application())
        return app->isGuiThread();
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void CSystemTools::setFileDialogFunction(FileDialogFunction function)
{
    fileDialogFunction() = std::move(function);
}

QStringList CSystemTools::showFileDialog(const FileDialogRequest& request)
{
    FileDialogRequest shown = request;
    // The hook receives the fixed start path too, so it sees what the real dialog would.
    shown.startPath = existingStart(request);
    const FileDialogFunction& function = fileDialogFunction();
    return function ? function(shown) : realFileDialog(shown);
}

QStringList CSystemTools::runFileDialog(FileDialogRequest::Kind kind, const QString& title, const QString& filter,
                                        const QString& candidateName, const QString& initialFolderPath)
{
    CSettingsStorage* settings = appSettings();
    QString folder = initialFolderPath;
    // An empty initial folder falls back to the last folder a dialog remembered.
    if (folder.isEmpty() && settings)
        folder = settings->lastOpenFilePath();
    FileDialogRequest request;
    request.kind = kind;
    request.parent = QApplication::activeWindow();
    request.title = title;
    request.startPath = folder;
    if (kind == FileDialogRequest::SaveFile && !candidateName.isEmpty())
        request.startPath = folder + QDir::separator() + candidateName;
    request.filter = withAsciiParentheses(filter);
    if (kind == FileDialogRequest::ExistingDirectory)
        request.options = QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks;
    const QStringList chosen = showFileDialog(request);
    // Only when the caller gave no folder is the folder of the first choice stored, so a call with
    // an explicit folder leaves the remembered one unchanged.
    if (!chosen.isEmpty() && !chosen.first().isEmpty() && initialFolderPath.isEmpty() && settings)
        settings->setLastOpenFilePath(QFileInfo(chosen.first()).absolutePath());
    return chosen;
}

QString CSystemTools::getExistingDirectory(const QString& title, const QString& initialFolderPath)
{
    if (!isGuiThread()) {
        QString result;
        // The calling thread blocks until the GUI thread has run this same method by name and
        // filled result.
        QMetaObject::invokeMethod(this, "getExistingDirectory", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(QString, result), Q_ARG(QString, title),
                                  Q_ARG(QString, initialFolderPath));
        return result;
    }
    // value(0) gives an empty string for a cancelled dialog.
    return runFileDialog(FileDialogRequest::ExistingDirectory, title, QString(), QString(), initialFolderPath).value(0);
}

QString CSystemTools::getSaveFileName(const QString& title, const QString& filter, const QString& candidateName,
                                      const QString& initialFolderPath)
{
    if (!isGuiThread()) {
        QString result;
        QMetaObject::invokeMethod(this, "getSaveFileName", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(QString, result), Q_ARG(QString, title), Q_ARG(QString, filter),
                                  Q_ARG(QString, candidateName), Q_ARG(QString, initialFolderPath));
        return result;
    }
    return runFileDialog(FileDialogRequest::SaveFile, title, filter, candidateName, initialFolderPath).value(0);
}

QString CSystemTools::getOpenFileName(const QString& title, const QString& filter, const QString& initialFolderPath)
{
    if (!isGuiThread()) {
        QString result;
        QMetaObject::invokeMethod(this, "getOpenFileName", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(QString, result), Q_ARG(QString, title), Q_ARG(QString, filter),
                                  Q_ARG(QString, initialFolderPath));
        return result;
    }
    return runFileDialog(FileDialogRequest::OpenFile, title, filter, QString(), initialFolderPath).value(0);
}

QStringList CSystemTools::getOpenFileNames(const QString& title, const QString& filter,
                                           const QString& initialFolderPath)
{
    if (!isGuiThread()) {
        QStringList result;
        QMetaObject::invokeMethod(this, "getOpenFileNames", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(QStringList, result), Q_ARG(QString, title), Q_ARG(QString, filter),
                                  Q_ARG(QString, initialFolderPath));
        return result;
    }
    return runFileDialog(FileDialogRequest::OpenFiles, title, filter, QString(), initialFolderPath);
}

QWidget* CSystemTools::messageParent(QWidget* parent) const
{
    // An explicit parent always wins through its top-level window.
    if (parent && parent->window())
        return parent->window();
    QWidget* active = QApplication::activeWindow();
    // Bit 1 of the policy lets the active window be the parent, except the start screen.
    if ((m_parentPolicy & 1) && active && !qobject_cast<CStartScreen*>(active))
        return active;
    if (!m_mainWindow)
        return nullptr;
    // Bit 4 parents to the main window even when hidden; bit 2 only when it is visible. With
    // neither, the box has no parent.
    if (m_parentPolicy & 4)
        return m_mainWindow;
    if ((m_parentPolicy & 2) && m_mainWindow->isVisible())
        return m_mainWindow;
    return nullptr;
}

CDialogMessage* CSystemTools::makeMessageDialog(const QString& message, const QString& title, int icnType,
                                                const QString& b1text, const QString& b2text,
                                                const QString& b3text, QWidget* parent, int defaultIndex)
{
    auto* dialog = new CDialogMessage(messageParent(parent));
    // An empty title shows the application name.
    dialog->setTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    dialog->setText(message);
    dialog->setIcon(currentPalette()->titleBarIcon(icnType));
    QStringList texts{b1text, b2text, b3text};
    // A box given no button text still gets one "ОК" button.
    if (b1text.isEmpty() && b2text.isEmpty() && b3text.isEmpty())
        texts[0] = QStringLiteral("ОК");
    // An out-of-range default, or one naming an empty button, falls back to the last button with
    // text.
    if (defaultIndex < 1 || defaultIndex > 3 || texts.at(defaultIndex - 1).isEmpty())
        defaultIndex = lastGivenButton(texts);
    for (int index = 1; index <= 3; ++index) {
        if (texts.at(index - 1).isEmpty())
            continue;
        auto* button = new CButton(index == defaultIndex ? 21 : 20);
        button->setText(texts.at(index - 1));
        // Each button is added under its index 1 to 3, so skipped empty buttons leave gaps rather
        // than shifting later ones down.
        dialog->addButton(index, button, index == defaultIndex);
    }
    // Links in the message go through openLink, which subclasses may override.
    connect(dialog->textLabel(), &QLabel::linkActivated, this, [this](const QString& url) { openLink(url); });
    return dialog;
}

int CSystemTools::messageBox(const QString& message, const QString& title, int icnType, const QString& b1text,
                             const QString& b2text, const QString& b3text, bool* remember,
                             const QString& rememberText, QWidget* parent, int defaultIndex)
{
    if (!isGuiThread()) {
        int result = 0;
        // The bool* crosses threads only as an address; the caller's thread waits while the GUI
        // thread writes through it.
        QMetaObject::invokeMethod(this, "messageBox", Qt::BlockingQueuedConnection, Q_RETURN_ARG(int, result),
                                  Q_ARG(QString, message), Q_ARG(QString, title), Q_ARG(int, icnType),
                                  Q_ARG(QString, b1text), Q_ARG(QString, b2text), Q_ARG(QString, b3text),
                                  Q_ARG(bool*, remember), Q_ARG(QString, rememberText), Q_ARG(QWidget*, parent),
                                  Q_ARG(int, defaultIndex));
        return result;
    }
    // Guarded pointers let the results and the deletion skip a dialog or checkbox destroyed while
    // runDialog ran.
    QPointer<CDialogMessage> dialog
        = makeMessageDialog(message, title, icnType, b1text, b2text, b3text, parent, defaultIndex);
    QPointer<CButton> rememberBox;
    if (remember) {
        rememberBox = new CButton(15);
        rememberBox->setCheckable(true);
        rememberBox->setChecked(*remember);
        rememberBox->setText(rememberText);
        dialog->addExtraWidget(rememberBox);
    }
    const int result = runDialog(dialog);
    // The caller's flag changes only when the checkbox still exists after the dialog.
    if (remember && rememberBox)
        *remember = rememberBox->isChecked();
    delete dialog.data();
    return result;
}

int CSystemTools::textInputBox(const QString& message, const QString& title, QString& resultText,
                               TextInputType textInputType, int icnType, const QString& b1text,
                               const QString& b2text, const QString& b3text, const QString& regexp,
                               QWidget* parent)
{
    if (!isGuiThread()) {
        int result = 0;
        // resultText travels as a reference, so the GUI thread writes the caller's string while
        // the caller waits.
        QMetaObject::invokeMethod(this, "textInputBox", Qt::BlockingQueuedConnection, Q_RETURN_ARG(int, result),
                                  Q_ARG(QString, message), Q_ARG(QString, title), Q_ARG(QString&, resultText),
                                  Q_ARG(TextInputType, textInputType), Q_ARG(int, icnType), Q_ARG(QString, b1text),
                                  Q_ARG(QString, b2text), Q_ARG(QString, b3text), Q_ARG(QString, regexp),
                                  Q_ARG(QWidget*, parent));
        return result;
    }
    QPointer<CDialogMessage> dialog = makeMessageDialog(message, title, icnType, b1text, b2text, b3text, parent);
    QPointer<CLinEdit> edit = new CLinEdit(isPasswordInput(textInputType) ? 32 : 29);
    // 32767 is QLineEdit's own default maximum length.
    edit->setMaxLength(32767);
    edit->setText(resultText);
    edit->setReadOnly(textInputType == ReadOnlyTextInput);
    // The pattern is case-sensitive, and the validator is a child of the edit, so it goes with it.
    if (!regexp.isEmpty())
        edit->setValidator(new QRegExpValidator(QRegExp(regexp, Qt::CaseSensitive, QRegExp::RegExp), edit));
    // The second argument is false for the non-empty types and the read-only type, true for the
    // rest.
    dialog->addExtraWidget(edit, !needsText(textInputType));
    const int result = runDialog(dialog);
    // The text is copied back whatever button was pressed, so a cancel returns the text as edited.
    if (edit)
        resultText = edit->text();
    delete dialog.data();
    return result;
}

void CSystemTools::setShellLauncher(ShellLauncher launcher)
{
    shellLauncher() = std::move(launcher);
}

void CSystemTools::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

int CSystemTools::runDialog(CDialog* dialog)
{
    const DialogRunner& runner = dialogRunner();
    // Without a hook the dialog runs modally, centred on its parent.
    return runner ? runner(dialog) : dialog->exec(CWindow::CenteredOnParent);
}

void CSystemTools::showOpenError(const QString& path)
{
    messageBox(kOpenFailed.arg(path), QString(), kErrorIcon);
}

bool CSystemTools::showInFolder(const QString& path)
{
    const QFileInfo info(path);
    // An empty or missing path fails silently, with no error box and no signal.
    if (path.isEmpty() || !info.exists())
        return false;
    // A folder is opened itself rather than shown inside its parent.
    if (info.isDir())
        return openUrl(path);
    const QString nativePath = QDir::toNativeSeparators(info.absoluteFilePath());
    const ShellLauncher& launcher = shellLauncher();
    const int result = launcher ? launcher(nativePath) : launchFileManager(nativePath);
    // Any positive launcher result counts as success; zero or a negative value goes out with
    // shellExecuteFailed.
    if (result > 0) {
        emit linkOpened(path);
        return true;
    }
    emit shellExecuteFailed(path, result);
    // The file manager was last asked to open the file's folder.
    showOpenError(info.absolutePath());
    return false;
}

bool CSystemTools::openUrl(const QString& target)
{
    const QFileInfo info(target);
    // An existing local path becomes a file URL, so names with spaces or "#" are not read as URL
    // syntax; anything else is parsed tolerantly as a URL.
    const QUrl url = !target.isEmpty() && info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                                        : QUrl(target, QUrl::TolerantMode);
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        showOpenError(target);
    // linkOpened is emitted even after a failure, once the error box has closed.
    emit linkOpened(target);
    return opened;
}

QString CSystemTools::linkHtml(const QString& url, const QString& text, int flags, const QColor& color)
{
    const QColor shown = color.isValid() ? color : currentPalette()->color(18);
    // Bit 1 removes the underline, bit 2 wraps the link in bold and bit 4 in italics. Flags 6 give
    // "<i><b><a …>text</a></b></i>".
    const QString decoration = (flags & 1) ? QStringLiteral("text-decoration: none;") : QString();
    QString html = QStringLiteral("<a href='%1' style='color: %2; %3'>%4</a>")
                       .arg(url, shown.name(), decoration, text);
    if (flags & 2)
        html = QStringLiteral("<b>%1</b>").arg(html);
    if (flags & 4)
        html = QStringLiteral("<i>%1</i>").arg(html);
    return html;
}

void CSystemTools::startNotAnnoyingMessageTimer(const QString& name, int intervalMs, std::function<void()> show)
{
    // The timer is a child of this object and deletes itself once its message has run, so the
    // pointer is not kept.
    new NotAnnoyingMessageTimer(this, name, intervalMs, std::move(show));
}

void CSystemTools::onMouseMove(QObject* receiver, QMouseEvent* event)
{
    auto* window = qobject_cast<QWindow*>(receiver);
    if (!window || !event)
        return;
    const QPoint global = window->mapToGlobal(event->pos());
    // A move over a window frame has no widget candidate, so the watched widget receives its
    // leave.
    QWidget* candidate = event->type() == QEvent::NonClientAreaMouseMove ? nullptr : regionAwareWidgetAt(global);
    m_hover->track(window, global, candidate);
}

void CSystemTools::onCursorLeftWindow()
{
    m_hover->forgetPosition();
}

qint64 CSystemTools::msecsToNextDayChange(const QDateTime& now)
{
    QDateTime next = now;
    // The change is aimed one minute past midnight. From 23:59:30 that is 00:01:00 the next day,
    // 90 000 ms away.
    next.setDate(now.date().addDays(1));
    next.setTime(QTime(0, 1));
    return now.msecsTo(next);
}

void CSystemTools::armDayChange()
{
    const qint64 delay = msecsToNextDayChange(QDateTime::currentDateTime());
    // Negative delays are clamped to 0. Each firing re-arms for the next day, so the chain lasts
    // as long as this object.
    QTimer::singleShot(int(qMax<qint64>(delay, 0)), this, [this] {
        emit currentDayChanged();
        armDayChange();
    });
}
