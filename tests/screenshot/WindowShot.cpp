/*
 * Waits inside the running program for the main window watch to report painted thumbnails. It then
 * polls every 20 ms until no start-up job is shown and grabs the window into a PNG. A single-shot
 * timer armed in the constructor ends the wait with status 3; a failed save gives 1 and a written
 * file 0. Every end goes through finish, which writes the shared status only once, closes the main
 * window and exits the event loop.
 */
#include "WindowShot.h"

#include "support/MainWindowWatch.h"

#include "slideshow/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kIdlePollMs = 20;

} // namespace

WindowShot::WindowShot(const QString& pngFile, int timeoutMs, int* status, QObject* parent)
    : QObject(parent)
    , m_watch(new MainWindowWatch(this))
    , m_idlePoll(new QTimer(this))
    , m_pngFile(QFileInfo(pngFile).absoluteFilePath())
    , m_status(status)
{
    // The grab paints the window again, so it waits until the paint that told is over.
    connect(m_watch, &MainWindowWatch::thumbnailsPainted, this, &WindowShot::writeWhenIdle, Qt::QueuedConnection);
    m_idlePoll->setInterval(kIdlePollMs);
    connect(m_idlePoll, &QTimer::timeout, this, &WindowShot::writeWhenIdle);
    QTimer::singleShot(timeoutMs, this, &WindowShot::timeOut);
}

void WindowShot::writeWhenIdle()
{
    if (MainWindowWatch::showsJob()) {
        m_idlePoll->start();
        return;
    }
    m_idlePoll->stop();
    write();
}

void WindowShot::write()
{
    MainWindow* window = MainWindowWatch::mainWindow();
    // The output's folder may not exist yet, so it is made before the save.
    QDir().mkpath(QFileInfo(m_pngFile).absolutePath());
    if (!window->grab().save(m_pngFile, "PNG")) {
        std::fprintf(stderr, "ty_screenshot: %s cannot be written\n", qPrintable(m_pngFile));
        finish(1);
        return;
    }
    std::printf("%s\n", qPrintable(m_pngFile));
    std::fflush(stdout);
    finish(0);
}

void WindowShot::timeOut()
{
    std::fprintf(stderr, "ty_screenshot: the project page did not show its rows with their thumbnails in time (%s)\n",
                 qPrintable(m_watch->state()));
    finish(3);
}

void WindowShot::finish(int code)
{
    // main passes a status of -1, so only the first end writes it; a time-out after a written shot
    // changes nothing.
    if (*m_status >= 0)
        return;
    *m_status = code;
    if (MainWindow* window = MainWindowWatch::mainWindow())
        window->close();
    QCoreApplication::exit(code);
}
