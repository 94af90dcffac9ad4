#pragma once

#include "helper/EncodeUtil.h"
#include "helper/FrameQueue.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

class IProgress;
class OutputTarget;
class ProjectFile;
class PrepareAudioThread;

// The render job: turns one project into its output video. The frames are drawn on the
// calling thread, converted and encoded on threads of their own (on the calling thread where
// none can be had), the sound track is
// built on a thread of its own, and ffmpeg joins both into the output file at the end. Pause and cancel come
// through the progress object. Works in a temporary folder of its own inside the
// application's cache folder, removed with the job.
class GeneratorThread : public QObject
{
public:
    // progress: not owned; must outlive the job.
    explicit GeneratorThread(IProgress* progress);
    ~GeneratorThread() override;

    // False when the cache folder or the job's folder could not be created: run then
    // does nothing but say why.
    bool isValid() const { return m_workFolderProblem.isEmpty(); }
    QString workFolder() const { return m_workFolder; }

    // Returns once the output is written, the job failed or it was canceled; every thread
    // and program it started has ended by then. The file at the project's output path is
    // replaced only at the very end, when everything before went well. requestPath: the
    // file the project was read from, which the output must not be either.
    void run(ProjectFile* project, const QString& requestPath = QString());

    // The frame sink of the renderer: queues the frame (waiting while the queue is full),
    // reports the step and holds while paused. False once canceled, the encoder failed or
    // memory ran short (a null frame: the renderer could not have its memory).
    bool onFrame(QImage frame, qint64 timestamp);
    // Holds while the session is paused; false once it is canceled.
    bool waitWhilePaused();
    // The encoder's side of the queue, until the renderer is finished and the queue empty.
    void feedEncoder();
    // A new WAV copy of a music file, no longer than mostMs, in the cache folder; empty
    // when it cannot be made, and then failure (when given) says why in a line: the music
    // left out, or the copy that could not be written.
    QString convertTrackToWav(const QString& source, qint64 mostMs = EncodeUtil::kWholeTrack,
                              QString* failure = nullptr);

    // Why no video was made, in one line; empty after a video was written.
    QString errorString() const;
    // One line for each photo shown black and each music file left out, and why.
    QStringList notices() const { return m_notices; }

    // Set once a frame could not be encoded or the video file not finished.
    bool encoderFailed() const { return m_encoderFailed; }

private:
    // Makes the job's folder; why it cannot, in a line, else empty.
    QString makeWorkFolder();
    // The line of a work folder the system did not make, with its text.
    static QString workFolderProblem(const QString& systemText);
    // The whole job, run() without its last resort for memory.
    void make(const QString& requestPath);
    // Renders every frame through the queue; false when the video stream is unusable.
    bool renderVideo();
    std::unique_ptr<PrepareAudioThread, void (*)(PrepareAudioThread*)> startSoundTrack();
    // Why no video can be made (a show beyond ShowLimits, an output that cannot be
    // written), checked before any work; empty when it can.
    QString outputProblem(const QString& requestPath) const;
    // Why the output cannot be written: it is one of the show's own files (a photo, a
    // music file or the request), which it would replace.
    QString inputProblem(const OutputTarget& target, const QString& requestPath) const;
    // Why the video stream's container cannot be joined into the output's, found by a trial
    // when they differ; empty when it can.
    QString containerProblem();
    // Puts the finished video in the output's place, the older file staying when it fails.
    void writeOutput(const QString& video, const QString& sound);
    // True once the session is canceled (or the process told to stop); asked on the
    // calling thread only.
    bool stopRequested();
    // Until the sound track is done, stopping it on a cancel; false when canceled.
    bool waitForSoundTrack(PrepareAudioThread& sound);
    // The programs of this job, run in the application's work folder and ended on a cancel.
    EncodeUtil tools();
    // A notice for each photo the renderer could not show.
    void noticeRefusedPhotos();

    IProgress* m_progress;
    QString m_workFolder;
    ProjectFile* m_project = nullptr;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    // Set after the members makeWorkFolder sets.
    const QString m_workFolderProblem;
    FrameQueue m_queue;
    std::atomic_bool m_encoderFailed{false};
    // Set once an allocation failed on the way of the frames or the sound.
    std::atomic_bool m_outOfMemory{false};
    // No thread could be had for the encoder: each frame is encoded as it comes.
    bool m_encodeInline = false;
    bool m_stopped = false;
    QString m_error;
    QStringList m_notices;
};
