// The preview panel playing the whole preview of a 1080p photo project in real time, offscreen:
// time to the first painted frame, stalls, paint time per frame and peak memory, at device pixel
// ratios 1 and 2. Each ratio runs in a process of its own, so that its peak memory is its own.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "model/MotionType.h"
#include "model/ProjectFile.h"
#include "model/ProjectItemSimple.h"
#include "model/transition/TransitionType.h"
#include "pages/TyStyle.h"
#include "pages/VideoPlayer.h"
#include "pages/VideoPlayerWidget.h"
#include "resources/Resources.h"
#include "uilib/shell/CApplicaiton.h"
#include "uilib/shell/CSystemTools.h"
#include "uilib/style/CStyle.h"

#include "BenchPhotos.h"
#include "BenchTiming.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPhotos = 20;
constexpr int kSlideMs = 3000;
constexpr int kTransitionMs = 1000;
// Stalls in the show's first second are not counted against it.
constexpr qint64 kGraceMs = 1000;
const QSize kPanelSize(640, 440);

// Builds a 1920 x 1080 project of kPhotos slides, one for each index 0 to kPhotos - 1, naming
// photo<i>.jpg in the folder, each lasting kSlideMs and set to a random transition and a random
// motion; insertItems receives them all together at position -1.
void fillProject(ProjectFile& project, const QDir& photos)
{
    project.resolution = Resolution(1920, 1080);
    project.transition_time_ms = kTransitionMs;
    QList<ProjectItem*> slides;
    for (int i = 0; i < kPhotos; ++i) {
        auto* slide = new ProjectItemSimple(photos.filePath(QStringLiteral("photo%1.jpg").arg(i)), kSlideMs,
                                            TransitionRandom);
        slide->setMotion(MotionRandom);
        slides << slide;
    }
    project.insertItems(slides, -1);
}

// Times every paint of the player and tells which of them painted a frame of the playback.
class PaintMeter : public QObject
{
public:
    explicit PaintMeter(VideoPlayer* player)
        : m_player(player)
    {
        player->installEventFilter(this);
    }

    // Durations in ms of the paints done while the player plays and is not generating, and the ms
    // from sinceStart to the first such paint, which stays -1 until one happens.
    std::vector<double> frameMs;
    qint64 firstFrameAt = -1;
    QElapsedTimer sinceStart;

protected:
    // Each paint event of the player goes through here. The filter delivers the event itself so
    // that it can time the whole paint, then returns true so that Qt does not deliver it a second
    // time. Any other event passes on with false.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_player || event->type() != QEvent::Paint)
            return false;
        QElapsedTimer timer;
        timer.start();
        // QObject::event is public, and the call goes through the virtual override, so the
        // player's own paint handling runs.
        static_cast<QObject*>(m_player)->event(event);
        const double ms = timer.nsecsElapsed() / 1e6;
        // Paints while generating, or outside playback, are timed but not recorded, so a stall's
        // paints do not count as frames.
        if (m_player->isPlaying() && !m_player->isGenerating()) {
            frameMs.push_back(ms);
            if (firstFrameAt < 0)
                firstFrameAt = sinceStart.elapsed();
        }
        return true;
    }

private:
    VideoPlayer* m_player;
};

// One generating interval, both values in ms, with start measured from sinceStart.
struct Stall
{
    qint64 start;
    qint64 length;
};

// Runs in the child process for one ratio. Returns 1 if the preview never stops before the
// timeout, and 0 after printing the report.
int playOnce(const QString& photoFolder)
{
    initSlideshowResources();
    auto* style = new TyStyle(CSystemTools::instance()->style());
    CSystemTools::instance()->style()->registerPalette(style);
    CSystemTools::instance()->style()->setCurrentStyle(style->name());

    ProjectFile project(kSlideMs);
    fillProject(project, QDir(photoFolder));
    VideoPlayerWidget panel;
    panel.resize(kPanelSize);
    panel.show();
    QCoreApplication::processEvents();
    panel.setProject(&project);
    VideoPlayer* player = panel.player();
    PaintMeter meter(player);

    std::vector<Stall> stalls;
    qint64 stallStart = -1;
    // A stall opens on generatingStarted and closes on generatingFinished. Intervals that end
    // before the first painted frame are dropped, so the generation that precedes the first frame
    // is not counted as a stall.
    QObject::connect(player, &VideoPlayer::generatingStarted, [&] { stallStart = meter.sinceStart.elapsed(); });
    QObject::connect(player, &VideoPlayer::generatingFinished, [&] {
        if (stallStart >= 0 && meter.firstFrameAt >= 0)
            stalls.push_back({stallStart, meter.sinceStart.elapsed() - stallStart});
        stallStart = -1;
    });
    QEventLoop loop;
    QObject::connect(player, &VideoPlayer::stopped, &loop, &QEventLoop::quit);
    const qint64 showMs = project.totalDuration();
    // The timeout is three times the show plus 60 s, so a 50,000 ms show gets 210,000 ms. exit(1)
    // makes exec return 1, which playOnce returns and main folds into its result.
    QTimer::singleShot(int(showMs * 3 + 60000), &loop, [&loop] {
        std::fprintf(stderr, "bench_previewplayer: the preview did not end in time\n");
        loop.exit(1);
    });
    // The clock starts just before playPreview, so firstFrameAt and the stall starts are counted
    // from that call.
    meter.sinceStart.start();
    panel.playPreview(-1, QString(), false);
    if (loop.exec() != 0)
        return 1;
    const double wallMs = meter.sinceStart.elapsed();

    // Stalls that begin in the show's first second after its first frame are not counted.
    const qint64 countedFrom = meter.firstFrameAt + kGraceMs;
    qint64 stallMs = 0;
    int stallCount = 0;
    qint64 longest = 0;
    for (const Stall& stall : stalls) {
        if (stall.start < countedFrom)
            continue;
        ++stallCount;
        stallMs += stall.length;
        longest = std::max(longest, stall.length);
    }
    const std::vector<double>& paints = meter.frameMs;
    double sum = 0;
    for (double ms : paints)
        sum += ms;
    const double mean = paints.empty() ? 0 : sum / paints.size();
    std::vector<double> sorted = paints;
    std::sort(sorted.begin(), sorted.end());
    const double max = sorted.empty() ? 0 : sorted.back();
    // The index size * 99 / 100 is always below size when the vector is not empty. With 150 paints
    // it is 148, the second-largest value.
    const double p99 = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
    // This is the denominator of the stall percentage: the show without its grace second, kept at
    // least 1 so that a show of kGraceMs or less cannot divide by zero.
    const qint64 counted = std::max<qint64>(1, showMs - kGraceMs);
    std::printf("device pixel ratio %.0f, panel %dx%d, show of %lld ms played in %.0f ms\n",
                player->devicePixelRatioF(), kPanelSize.width(), kPanelSize.height(),
                static_cast<long long>(showMs), wallMs);
    std::printf("  first painted frame      %8lld ms after playPreview\n", static_cast<long long>(meter.firstFrameAt));
    std::printf("  stalls after 1 s         %8d, %lld ms in all (%.1f %% of the show), longest %lld ms\n",
                stallCount, static_cast<long long>(stallMs), 100.0 * stallMs / counted,
                static_cast<long long>(longest));
    std::printf("  paint per frame          %8.2f ms mean, %.2f ms at the 99th percentile, %.2f ms max (%zu paints)\n",
                mean, p99, max, paints.size());
    std::printf("  peak memory              %8ld MB (resident %ld MB at the end)\n", peakResidentKb() / 1024,
                residentKb() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A run of one ratio: bench_previewplayer --play <photo folder>.
    if (argc == 3 && qstrcmp(argv[1], "--play") == 0) {
        CApplicaiton app(argc, argv);
        return playOnce(QString::fromLocal8Bit(argv[2]));
    }
    // This sets only a default for this process. The child runs get offscreen set explicitly in
    // their own environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir photos;
    for (int i = 0; i < kPhotos; ++i)
        writeBenchPhoto(photos, i);
    int result = 0;
    for (const char* ratio : {"1", "2"}) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratio));
        run.setProcessEnvironment(environment);
        // The child's printed report and errors go straight to this process's output.
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--play"), photos.path()});
        run.waitForFinished(-1);
        // Exit codes are OR-ed, so the result is 0 only if every run returned 0.
        result |= run.exitCode();
    }
    return result;
}
