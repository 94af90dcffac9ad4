#include "helper/GeneratorThread.h"

#include "helper/Application.h"
#include "helper/ContainerTrial.h"
#include "helper/EncodeUtil.h"
#include "helper/FrameConverter.h"
#include "helper/IProgress.h"
#include "helper/MediaFile.h"
#include "helper/OutputTarget.h"
#include "helper/PrepareAudioThread.h"
#include "helper/ShowLimits.h"
#include "model/FrameRenderer.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "platform/FileTree.h"
#include "platform/OutputFailure.h"
#include "platform/PartialFile.h"
#include "platform/Reason.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr int kVideoMode = 1; // the encoder writes video
// How often a paused job looks at its session again.
constexpr int kPausePollMs = 100;
const QString kCanceled = Reason(Reason::Canceled).text();

// The thread object must not go while its run is still going. Its sound is needed only
// when the run got that far, so whatever it still does is stopped.
void stopAndDelete(PrepareAudioThread* thread)
{
    thread->requestStop();
    thread->wait();
    delete thread;
}

// Copies the file into the target, which exists; notWritten gets the system's text of a write
// to the target that failed.
bool copyInto(const QString& source, const QString& target, QString* notWritten)
{
    QFile from(source);
    QFile to(target);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *notWritten = to.errorString();
        return false;
    }
    constexpr qint64 kChunkBytes = 1 << 20;
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunkBytes);
        if (chunk.isEmpty())
            return false;
        if (const int error = WholeFile::writeAll(to.handle(), chunk)) {
            *notWritten = Reason::systemText(error);
            return false;
        }
    }
    // A network file system may tell of a full disk only when the file closes.
    to.close();
    if (to.error() == QFileDevice::NoError)
        return true;
    *notWritten = to.errorString();
    return false;
}

// What the work gives, or nothing (null, false) with the flag set once memory runs out.
template <typename Work>
auto unlessOutOfMemory(std::atomic_bool& outOfMemory, Work work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return {};
    }
}

// Why a music file gave no WAV copy: what the file system or the converter tells.
QString musicProblem(const QString& path, const EncodeUtil& util)
{
    QString problem = Reason::fileProblem(path);
    if (problem.isEmpty())
        problem = util.converterRefusal();
    return problem.isEmpty() ? Reason(Reason::NotDecoded).text() : problem;
}

} // namespace

GeneratorThread::GeneratorThread(IProgress* progress)
    : m_progress(progress)
    , m_workFolderProblem(makeWorkFolder())
{
}

GeneratorThread::~GeneratorThread() = default;

void GeneratorThread::run(ProjectFile* project, const QString& requestPath)
{
    m_project = project;
    try {
        make(requestPath);
    } catch (const std::bad_alloc&) {
        // Whatever the job started has ended on the way here; the video stream is not kept.
        Application::instance()->encoder().close();
        m_outOfMemory = true;
    }
}

void GeneratorThread::make(const QString& requestPath)
{
    ProjectFile* project = m_project;
    if (!isValid()) {
        m_error = m_workFolderProblem;
        return;
    }
    // Whatever keeps the output from being written is found before any frame is drawn.
    m_error = outputProblem(requestPath);
    if (!m_error.isEmpty())
        return;
    // What runs into the output's folder that are gone left there.
    PartialFile::sweep(QFileInfo(project->file_name).absolutePath());
    m_error = containerProblem();
    if (!m_error.isEmpty())
        return;
    VideoEncoder& encoder = Application::instance()->encoder();
    const QString video = QStringLiteral("%1/%2.%3")
                              .arg(m_workFolder, QStringLiteral("videostream"), project->format);
    encoder.setFileName(video);
    encoder.setWidth(project->resolution.width());
    encoder.setHeight(project->resolution.height());
    encoder.setFps(project->fps);
    encoder.setMode(kVideoMode);
    if (!encoder.open()) {
        encoder.close(); // frees what a half-done open left
        return;
    }

    const auto sound = startSoundTrack();
    if (stopRequested()) {
        encoder.close();
        m_error = kCanceled;
        return;
    }
    // A video that could not be written whole is never presented as the output.
    const bool rendered = renderVideo();
    noticeRefusedPhotos();
    if (!rendered || stopRequested()) {
        if (stopRequested())
            m_error = kCanceled;
        return;
    }
    waitWhilePaused();
    if (!waitForSoundTrack(*sound)) {
        m_error = kCanceled;
        return;
    }
    m_notices << sound->notices();
    if (sound->outOfMemory()) {
        m_outOfMemory = true;
        return;
    }
    writeOutput(video, sound->resultPath());
}

QString GeneratorThread::errorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    const QString encoderError = Application::instance()->encoder().errorString();
    if (!encoderError.isEmpty() || !m_outOfMemory)
        return encoderError;
    const Resolution& size = m_project->resolution;
    return VideoEncoder::outOfMemory(size.width(), size.height()).text();
}

QString GeneratorThread::makeWorkFolder()
{
    Application* app = Application::instance();
    const QString cache = app->cacheFolder();
    // Without its cache folder the job has nowhere to work: it must not fall back to "/".
    if (cache.isEmpty())
        return workFolderProblem(app->cacheFolderFailure());
    m_tempDir = std::make_unique<QTemporaryDir>(cache + QLatin1Char('/'));
    m_tempDir->setAutoRemove(true);
    app->setWorkFolder(cache);
    if (!m_tempDir->isValid())
        return workFolderProblem(m_tempDir->errorString());
    m_workFolder = m_tempDir->path();
    for (const QString& folder : {QStringLiteral("/images"), QStringLiteral("/video")}) {
        if (const int error = FileTree::make(m_workFolder + folder))
            return workFolderProblem(Reason::systemText(error));
    }
    return QString();
}

QString GeneratorThread::workFolderProblem(const QString& systemText)
{
    return Reason(Reason::WorkFolder, {Application::instance()->cacheRoot(), systemText}).text();
}

QString GeneratorThread::outputProblem(const QString& requestPath) const
{
    QString problem = ShowLimits::problem(*m_project);
    const OutputTarget target(m_project->file_name);
    if (problem.isEmpty())
        problem = target.problem(m_project->format);
    return problem.isEmpty() ? inputProblem(target, requestPath) : problem;
}

QString GeneratorThread::containerProblem()
{
    const QString output = m_project->file_name;
    if (MediaFile::isContainerOf(output, m_project->format)
        || ContainerTrial(m_workFolder, tools()).takes(m_project->format, output, m_project->fps)) {
        return QString();
    }
    if (stopRequested())
        return kCanceled;
    return Reason(Reason::FormatNotInContainer, {m_project->format, output}).text();
}

QString GeneratorThread::inputProblem(const OutputTarget& target, const QString& requestPath) const
{
    // Each input with the reason that names its kind.
    QList<QPair<Reason::Id, QString>> inputs{{Reason::OutputIsRequest, requestPath}};
    for (const ProjectItem* slide : m_project->items()) {
        if (const auto* photo = dynamic_cast<const IFileSourceItem*>(slide))
            inputs.append({Reason::OutputIsPhoto, photo->fileName()});
    }
    for (const AudioTrack& track : m_project->audio_files)
        inputs.append({Reason::OutputIsMusic, track.fileName});
    for (const auto& input : qAsConst(inputs)) {
        if (target.isFile(input.second))
            return Reason(input.first, {m_project->file_name, input.second}).text();
    }
    return QString();
}

std::unique_ptr<PrepareAudioThread, void (*)(PrepareAudioThread*)> GeneratorThread::startSoundTrack()
{
    // Only the music the show plays is converted: the tracks in order, the last one cut,
    // until they cover the show's length.
    const qint64 neededMs = EncodeUtil::musicNeededMs(m_project->loopedDuration(), m_project->audio_offset);
    qint64 convertedMs = 0;
    QList<AudioTrack> tracks;
    for (AudioTrack track : qAsConst(m_project->audio_files)) {
        if (convertedMs >= neededMs)
            break;
        if (!track.wavFileName.isEmpty() && !QFileInfo::exists(track.wavFileName))
            track.wavFileName.clear();
        QString failure;
        if (track.wavFileName.isEmpty())
            track.wavFileName = convertTrackToWav(track.fileName, neededMs - convertedMs, &failure);
        if (!failure.isEmpty())
            m_notices << failure;
        convertedMs += MediaFile::durationMs(track.wavFileName);
        tracks << track;
    }
    // Without a loop, music the offset skips whole gives a video without sound.
    const int offset = m_project->audio_offset;
    if (!m_project->audio_loop && EncodeUtil::skipsAllMusic(convertedMs, offset)) {
        m_notices << Reason(Reason::MusicSkippedWhole,
                            {QString::number(offset), EncodeUtil::lengthText(convertedMs)})
                         .text();
    }
    std::unique_ptr<PrepareAudioThread, void (*)(PrepareAudioThread*)> thread(
        new PrepareAudioThread(m_project, tracks, m_workFolder,
                               EncodeUtil(Application::instance()->workFolder())),
        &stopAndDelete);
    thread->startOrRun();
    return thread;
}

bool GeneratorThread::renderVideo()
{
    const Resolution& size = m_project->resolution;
    const int repeats = FrameRenderer::repeatsToRender(m_project, m_project->fps);
    const qint64 frames = FrameRenderer::frameTotal(m_project, size.width(), size.height(),
                                                    m_project->fps, repeats);
    m_progress->reset();
    m_progress->setCurrentTask(0);
    m_progress->setTotal(frames);

    m_queue.restart();
    // A thread of its own: held for the whole render, it would leave Qt's parallel picture
    // work one pool thread short, and none on a single processor. Without one to spare the
    // frames are encoded as they are drawn.
    std::thread feeder;
    try {
        feeder = std::thread([this] { feedEncoder(); });
    } catch (const std::system_error&) {
    }
    m_encodeInline = !feeder.joinable();
    try {
        FrameRenderer::renderProject(
            m_project, nullptr, size.width(), size.height(), false,
            [this](QImage frame, qint64 timestamp) { return onFrame(std::move(frame), timestamp); },
            m_project->fps, Qt::SmoothTransformation, true, repeats, true);
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
    }
    m_queue.finishProducing();
    if (feeder.joinable()) {
        m_queue.waitForConsumer();
        feeder.join();
    }

    if (!Application::instance()->encoder().close())
        m_encoderFailed = true;
    return !m_encoderFailed && !m_outOfMemory;
}

void GeneratorThread::writeOutput(const QString& video, const QString& sound)
{
    const QString output = m_project->file_name;
    const OutputTarget target(output);
    // Made beside the output and put in its place only once it is whole; claimed meanwhile,
    // so that the sweep of another run leaves it.
    PartialFile claimed;
    if (!claimed.create(output)) {
        m_error = Reason(Reason::NoPartialFile, {output, Reason::systemText(claimed.error())}).text();
        return;
    }
    const QString partial = claimed.path();
    // The repeats the video stream does not hold yet.
    const int loops = std::max(m_project->project_loop, 1)
        / FrameRenderer::repeatsToRender(m_project, m_project->fps);
    const qint64 lengthMs = m_project->loopedDuration();
    const EncodeUtil util = tools();
    QString notWritten; // the system's text of a write to the partial file that failed
    bool made;
    if (QFileInfo::exists(sound))
        made = util.muxVideoAndAudio(partial, video, sound, lengthMs, loops, &notWritten);
    else if (loops < 2 && MediaFile::isContainerOf(output, m_project->format))
        made = copyInto(video, partial, &notWritten);
    else
        made = util.muxVideoAndAudio(partial, video, QString(), lengthMs, loops, &notWritten);

    const bool whole = made && !stopRequested() && MediaFile::hasStreams(partial);
    if (whole && target.replaceWith(partial))
        return;
    QFile::remove(partial);
    if (stopRequested())
        m_error = kCanceled;
    else if (notWritten.isEmpty())
        m_error = Reason(Reason::NotWrittenWhole, {output}).text();
    else
        m_error = Reason(Reason::OutputNotWritten, {output, notWritten}).text();
}

void GeneratorThread::noticeRefusedPhotos()
{
    for (int i = 0; i < m_project->itemCount(); ++i) {
        const auto* photo = dynamic_cast<const ProjectItemSimple*>(m_project->item(i));
        if (photo && !photo->pictureProblem().isEmpty()) {
            m_notices << Reason(Reason::PhotoShownBlack, {photo->fileName(), photo->pictureProblem()}).text();
        }
    }
}

bool GeneratorThread::onFrame(QImage frame, qint64 timestamp)
{
    Q_UNUSED(timestamp)
    // Each control value is read once per frame; a cancel meanwhile is seen at the next one.
    if (stopRequested())
        return false;
    // The renderer gives a null frame where it could not have the frame's memory.
    if (frame.isNull())
        m_outOfMemory = true;
    else if (!m_encodeInline)
        m_queue.push(frame);
    else if (!m_encoderFailed && !Application::instance()->encoder().encodeFrame(frame))
        m_encoderFailed = true;
    m_progress->step();
    return waitWhilePaused() && !m_encoderFailed && !m_outOfMemory;
}

bool GeneratorThread::waitWhilePaused()
{
    while (m_progress->isPaused()) {
        if (stopRequested())
            return false;
        // Events first, so that what the paused thread is sent still arrives.
        QCoreApplication::processEvents();
        QThread::msleep(kPausePollMs);
    }
    return true;
}

void GeneratorThread::feedEncoder()
{
    VideoEncoder& encoder = Application::instance()->encoder();
    // Each frame is converted while the one before is encoded.
    FrameConverter converter([this, &encoder](const QImage& frame) {
        return m_encoderFailed ? VideoEncoder::Picture()
                               : unlessOutOfMemory(m_outOfMemory, [&] { return encoder.convertFrame(frame); });
    });
    const auto encode = [this, &encoder](const VideoEncoder::Picture& picture) {
        // After a failed write the frames are only taken out, so the renderer never waits.
        if (!m_encoderFailed && !encoder.encodePicture(picture))
            m_encoderFailed = true;
    };
    m_queue.drain(
        [&](const QImage& frame) {
            // The frame before is taken first: the converter holds one at a time.
            const bool before = converter.isBusy();
            const VideoEncoder::Picture previous = converter.take();
            converter.put(frame);
            if (before)
                encode(previous);
        },
        [&] {
            if (converter.isBusy())
                encode(converter.take());
        });
}

QString GeneratorThread::convertTrackToWav(const QString& source, qint64 mostMs, QString* failure)
{
    Application* app = Application::instance();
    const QString folder = app->cacheFolder() + QStringLiteral("/WavTempDir");
    const int folderError = FileTree::make(folder);
    QString path;
    for (int i = 0;; ++i) {
        path = QStringLiteral("%1/file_%2.wav").arg(folder).arg(i);
        if (!QFileInfo::exists(path))
            break;
    }
    path = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (folderError != 0) {
        if (failure)
            *failure = OutputFailure::wavLine(path, Reason::systemText(folderError));
        return QString();
    }
    const EncodeUtil util = tools();
    if (util.convertToWav(source, path, mostMs))
        return path;
    // A copy the cache could not take (a full disk) is no fault of the music's.
    const QStringList notWritten = util.writeFailures();
    if (failure) {
        *failure = notWritten.isEmpty() ? Reason(Reason::MusicLeftOut, {source, musicProblem(source, util)}).text()
                                        : notWritten.last();
    }
    return QString();
}

bool GeneratorThread::stopRequested()
{
    if (!m_stopped && m_progress->isCanceled())
        m_stopped = true;
    return m_stopped;
}

bool GeneratorThread::waitForSoundTrack(PrepareAudioThread& sound)
{
    while (!sound.wait(FrameQueue::WaitMs)) {
        if (stopRequested())
            sound.requestStop();
    }
    return !stopRequested();
}

EncodeUtil GeneratorThread::tools()
{
    EncodeUtil util(Application::instance()->workFolder());
    util.setStopCheck([this] { return stopRequested(); });
    return util;
}
