/*
 * Builds the sound track on its own thread in steps, where each step takes the file the previous
 * one made. The tracks' WAV files are first joined and cut to the show's length, then looped to
 * length if the project asks, then delayed and faded. The stop flag is shared with the EncodeUtil
 * copy through its stop check, so requestStop reaches a step while it runs and also skips the
 * steps after it.
 */
#include "helper/PrepareAudioThread.h"

#include "model/ProjectFile.h"

#include <QFileInfo>

#include <new>

PrepareAudioThread::PrepareAudioThread(const ProjectFile* project, const QList<AudioTrack>& tracks,
                                       const QString& workFolder, const EncodeUtil& util,
                                       QObject* parent)
    : QThread(parent), m_tracks(tracks), m_workFolder(workFolder), m_project(project), m_util(util)
{
    // The check reads the atomic flag, so a stop requested from any thread is seen inside the
    // util's work.
    m_util.setStopCheck([this] { return m_stopped.load(); });
}

void PrepareAudioThread::startOrRun()
{
    // When no thread could be made, run executes on the caller's thread and has finished before
    // this returns.
    start(QThread::InheritPriority);
    // A thread that could not be created neither runs nor has finished.
    if (!isRunning() && !isFinished())
        run();
}

void PrepareAudioThread::run()
{
    try {
        build();
    } catch (const std::bad_alloc&) {
        // An allocation failure leaves no result path, so callers see no sound track.
        m_outOfMemory = true;
        m_resultPath.clear();
    }
}

void PrepareAudioThread::build()
{
    const qint64 lengthMs = m_project->loopedDuration();
    const int offset = m_project->audio_offset;
    const int fade = m_project->audio_fade;
    // Each step goes on only with the sound of the one before, and not once stopped.
    const auto goOn = [this](const QString& sound) { return !m_stopped && QFileInfo::exists(sound); };

    QStringList wavFiles;
    for (const AudioTrack& track : qAsConst(m_tracks))
        wavFiles << track.wavFileName;
    QString sound =
        m_util.buildAudioStream(wavFiles, m_workFolder, offset, lengthMs, m_project->audio_loop);
    if (goOn(sound) && m_project->audio_loop) {
        sound = m_util.loopToLength(sound, lengthMs,
                                    m_workFolder + QStringLiteral("/video/audio_stream_looped.wav"));
    }
    // With both fade and offset at 0, the joined or looped file is the result as it stands.
    if (goOn(sound) && (fade > 0 || offset > 0))
        sound = m_util.applyDelayAndFades(sound, lengthMs, fade, offset, m_workFolder);
    // Once stopped, the result is empty even when a step had already written its file.
    m_resultPath = m_stopped ? QString() : sound;
    m_notices = m_util.writeFailures();
}
