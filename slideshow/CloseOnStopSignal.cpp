#include "slideshow/CloseOnStopSignal.h"

#include "platform/StopSignalNotifier.h"
#include "slideshow/MainWindow.h"
#include "uilib/shell/CSystemTools.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <csignal>

namespace {

// How often a signal that came during the start looks again for the window.
constexpr int kStartPollMs = 50;

} // namespace

CloseOnStopSignal::CloseOnStopSignal(QObject* parent)
    : QObject(parent)
    , m_notifier(new StopSignalNotifier({SIGTERM, SIGINT, SIGHUP}, this))
{
    connect(m_notifier, &StopSignalNotifier::received, this, &CloseOnStopSignal::onSignal);
}

CloseOnStopSignal::~CloseOnStopSignal() = default;

QList<int> CloseOnStopSignal::watched() const
{
    return m_notifier->watched();
}

MainWindow* CloseOnStopSignal::readyWindow()
{
    CSystemTools* tools = CSystemTools::instance();
    auto* window = tools ? qobject_cast<MainWindow*>(tools->mainWindow()) : nullptr;
    return window && window->project() ? window : nullptr;
}

void CloseOnStopSignal::onSignal()
{
    if (!m_waiting && !m_closed)
        closeProgram();
}

void CloseOnStopSignal::closeProgram()
{
    m_waiting = false;
    QWidget* dialog = QApplication::activePopupWidget();
    if (!dialog)
        dialog = QApplication::activeModalWidget();
    if (dialog) {
        const QPointer<QWidget> guard(dialog);
        dialog->close();
        if (guard && guard->isVisible())
            guard->hide();
        // Once the dialog's loop has ended.
        waitThenClose(0);
        return;
    }
    MainWindow* window = readyWindow();
    if (!window) {
        waitThenClose(kStartPollMs);
        return;
    }
    m_closed = true;
    // A second request (a logout sends more than one) neither repeats the close nor cuts it short.
    m_notifier->dropFromNowOn();
    window->closeBySignal();
    QCoreApplication::quit();
}

void CloseOnStopSignal::waitThenClose(int delayMs)
{
    m_waiting = true;
    QTimer::singleShot(delayMs, this, &CloseOnStopSignal::closeProgram);
}
