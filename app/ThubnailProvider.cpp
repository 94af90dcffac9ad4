/*
 * A worker thread makes thumbnails from queued requests, using two mutexes. The queue mutex guards
 * the request list and is the one the wait condition sleeps on. The cache mutex guards only
 * finished images, so thumbnail() on the GUI thread never waits behind the queue. Each pass of
 * run() takes a request, loads and scales the picture outside both locks, stores it, emits
 * complete and pauses. Stopping sets the interruption flag under the queue mutex and wakes the
 * wait, which ends both takeRequest and pause.
 */
#include "app/ThubnailProvider.h"

#include "model/picture/ImageLoader.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QPainter>

namespace {
constexpr int kBusyPauseMs = 10;
const QColor kBackground(101, 101, 101);
} // namespace

ThubnailProvider::ThubnailProvider(QObject* parent)
    : QThread(parent)
{
}

ThubnailProvider::~ThubnailProvider() = default;

void ThubnailProvider::appendRequest(const QString& id, const QString& path, bool skip)
{
    QMutexLocker lock(&m_queueMutex);
    m_requests.append({id, path, skip});
    m_wake.wakeAll();
}

QImage ThubnailProvider::thumbnail(const QString& id) const
{
    QMutexLocker lock(&m_cacheMutex);
    return m_cache.value(id);
}

void ThubnailProvider::requestStop()
{
    QMutexLocker lock(&m_queueMutex);
    // The flag is set while holding the queue mutex, so a worker that has just checked it but not
    // yet started waiting cannot miss this wake.
    requestInterruption();
    m_wake.wakeAll();
}

void ThubnailProvider::stop()
{
    requestStop();
    wait();
}

QImage ThubnailProvider::makeThumbnail(const QImage& picture)
{
    // Example: a 124 x 62 picture scales to 62 x 31 and is drawn at (0, 15), leaving grey bands
    // above and below.
    QImage thumbnail(kSide, kSide, QImage::Format_ARGB32);
    thumbnail.fill(kBackground);
    // A picture that failed to load gives a plain grey square, which is still cached and
    // announced.
    if (picture.isNull())
        return thumbnail;
    const QImage scaled = picture.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&thumbnail);
    painter.drawImage((kSide - scaled.width()) / 2, (kSide - scaled.height()) / 2, scaled);
    return thumbnail;
}

void ThubnailProvider::run()
{
    Request request;
    while (takeRequest(request)) {
        if (!request.skip) {
            // Loading and scaling run with no lock held, so appendRequest and thumbnail() are not
            // blocked while a picture decodes.
            const QImage image = makeThumbnail(ImageLoader::loadImage(request.path, 0));
            {
                QMutexLocker lock(&m_cacheMutex);
                m_cache.insert(request.id, image);
            }
            emit complete(request.id);
        }
        pause();
    }
}

bool ThubnailProvider::takeRequest(Request& request)
{
    QMutexLocker lock(&m_queueMutex);
    // The loop absorbs spurious wakeups; only a queued request or a stop lets it pass.
    while (m_requests.isEmpty() && !isInterruptionRequested())
        m_wake.wait(&m_queueMutex);
    // A stop wins over queued work: requests still in the list are dropped.
    if (isInterruptionRequested())
        return false;
    request = m_requests.takeFirst();
    return true;
}

void ThubnailProvider::pause()
{
    QMutexLocker lock(&m_queueMutex);
    // A new request wakes the wait too; the pause still lasts its time.
    const QDeadlineTimer deadline(kBusyPauseMs);
    // wait returns false once the deadline passes, which ends the loop; because the same deadline
    // is reused, each wait after a wake gets only the time left.
    while (!isInterruptionRequested() && m_wake.wait(&m_queueMutex, deadline)) {
    }
}
