/*
 * Checks how EncodeUtil builds a show's sound track with the real ffmpeg program: joining,
 * cutting, skipping, looping, delaying, fading and muxing with video, plus the conversion of other
 * formats to WAV and the readings of AudioFileInfo. Each test function gets new WorkFolders in
 * init and drops them in cleanup. Tracks are tones made by makeTone. Results are measured with
 * probe, for duration, channels, codec and rate, and with level, for loudness over a span of
 * seconds. Durations are compared within a small margin, because encoded files end near the
 * requested cut rather than exactly on it.
 */
#include <QtTest>

#include "helper/AudioFileInfo.h"
#include "helper/EncodeUtil.h"
#include "platform/ToolPaths.h"
#include "support/SoundFixture.h"

using namespace SoundFixture;

// The sound-track runs against the real ffmpeg program, in folders whose names
// hold a space and an apostrophe.
class TestSoundTrack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneTrackCutToLength();
    void twoTracksJoined();
    void failedTrackLeftOut_data();
    void failedTrackLeftOut();
    void noTrackLeftMakesNoSound();
    void shortTrackLooped_data();
    void shortTrackLooped();
    void negativeOffsetSkipsIntoTheMusic();
    void skipPastTheEnd_data();
    void skipPastTheEnd();
    void positiveOffsetStartsWithSilence();
    void fadeLowersBothEnds();
    void mux_data();
    void mux();
    void muxLoopsVideoWithoutSound();
    void failedRunLeavingEmptyFileFails();
    void transcodeMakesStereo();
    void convertedFormats_data();
    void convertedFormats();
    void probeRealFiles_data();
    void probeRealFiles();

private:
    // Makes a stereo tone of the given seconds, silent until silentUntil, under the cache's
    // WavTempDir; returns the path, or an empty string when makeTone fails.
    QString track(const QString& name, double seconds, double silentUntil = 0);
    EncodeUtil util() const;

    // Replaced before each test function and released after it, so no case sees another's files.
    QScopedPointer<WorkFolders> m_dirs;
};

// Runs once before every test function, so the changed PATH holds for the whole run.
void TestSoundTrack::initTestCase()
{
    // The converter is found beside the programs.
    qputenv("PATH", QByteArray(TY_BIN_DIR) + ":" + qgetenv("PATH"));
}

void TestSoundTrack::init()
{
    // A missing ffmpeg fails each test rather than skipping it, since every case here runs it.
    QVERIFY2(!ffmpeg().isEmpty(), "ffmpeg is needed");
    m_dirs.reset(new WorkFolders);
    QVERIFY(m_dirs->valid);
}

void TestSoundTrack::cleanup()
{
    m_dirs.reset();
}

QString TestSoundTrack::track(const QString& name, double seconds, double silentUntil)
{
    // WavTempDir under the cache is where the join list writes track paths relative to the cache,
    // as twoTracksJoined checks.
    const QString path = m_dirs->cache + "/WavTempDir/" + name;
    // The third argument of makeTone is the channel count: 2 here, 1 for the mono cases below.
    return makeTone(path, seconds, 2, silentUntil) ? path : QString();
}

EncodeUtil TestSoundTrack::util() const
{
    // Each call builds a new EncodeUtil on the cache folder; no state is carried between calls.
    return EncodeUtil(m_dirs->cache);
}

void TestSoundTrack::oneTrackCutToLength()
{
    // A 3 s track, offset 0, length 1250 ms: the result should be the first 1.25 s of the track.
    const QString result = util().buildAudioStream({track("a.wav", 3)}, m_dirs->job, 0, 1250);
    QCOMPARE(result, m_dirs->job + "/video/audio_stream.wav");
    const AudioStream sound = probe(result);
    QCOMPARE(sound.channels, 2);
    QVERIFY2(qAbs(sound.duration - 1.25) < 0.02, qPrintable(QString::number(sound.duration)));
    // One track is cut directly, never joined.
    QVERIFY(!QFileInfo::exists(m_dirs->cache + "/merge-files.txt"));
    // Neither the join list nor an intermediate audio.wav in the job folder may appear for a
    // single track.
    QVERIFY(!QFileInfo::exists(m_dirs->job + "/audio.wav"));
}

void TestSoundTrack::twoTracksJoined()
{
    // One track below the work folder, one outside it.
    const QString outside = m_dirs->file("music it's/b.wav");
    // mkpath creates the folder whose name holds a space and an apostrophe, so the join list must
    // quote it.
    QVERIFY(QDir().mkpath(QFileInfo(outside).path()));
    QVERIFY(makeTone(outside, 2));
    // 1 s + 2 s with a 10000 ms length: nothing is cut, so 3 s is expected.
    const QString result = util().buildAudioStream({track("a.wav", 1), outside}, m_dirs->job, 0, 10000);
    const AudioStream sound = probe(result);
    QCOMPARE(sound.channels, 2);
    QVERIFY2(qAbs(sound.duration - 3) < 0.02, qPrintable(QString::number(sound.duration)));
    // Each loudness window lies inside one track's span, away from the joint at 1 s.
    QVERIFY(level(result, 0.2, 0.8) > 0.3);
    QVERIFY(level(result, 1.2, 2.8) > 0.3);

    QFile list(m_dirs->cache + "/merge-files.txt");
    QVERIFY(list.open(QIODevice::ReadOnly));
    // Paths under the cache are listed relative to it, other paths in full. The apostrophe is
    // written as '\'' (close the quote, an escaped quote, reopen), which is how the ffmpeg concat
    // list quotes one.
    QCOMPARE(QString::fromUtf8(list.readAll()),
             "file 'WavTempDir/a.wav'\nfile '" + m_dirs->root + "/music it'\\''s/b.wav'\n");
}

void TestSoundTrack::failedTrackLeftOut_data()
{
    // The failed track, given relative to the cache folder, or empty.
    QTest::addColumn<QString>("failed");
    QTest::newRow("empty path") << "";
    QTest::newRow("missing file") << "WavTempDir/missing.wav";
    QTest::newRow("empty file") << "WavTempDir/empty.wav";
}

void TestSoundTrack::failedTrackLeftOut()
{
    QFETCH(QString, failed);
    // Creates the zero-byte file for the "empty file" row; the other rows leave it unused.
    QFile(m_dirs->cache + "/WavTempDir/empty.wav").open(QIODevice::WriteOnly);
    // The empty path stays empty rather than becoming the cache folder itself.
    const QString second = failed.isEmpty() ? failed : m_dirs->cache + "/" + failed;
    const QStringList tracks{track("a.wav", 1), second, track("c.wav", 1)};
    const AudioStream sound = probe(util().buildAudioStream(tracks, m_dirs->job, 0, 10000));
    // Only the two good 1 s tracks remain, so 2 s.
    QVERIFY2(qAbs(sound.duration - 2) < 0.02, qPrintable(QString::number(sound.duration)));

    // The failed track alone after a good one still leaves the good one's music.
    const AudioStream first = probe(util().buildAudioStream({tracks[0], second}, m_dirs->job, 0, 10000));
    QVERIFY2(qAbs(first.duration - 1) < 0.02, qPrintable(QString::number(first.duration)));
}

void TestSoundTrack::noTrackLeftMakesNoSound()
{
    const QString result =
        util().buildAudioStream({QString(), m_dirs->cache + "/missing.wav"}, m_dirs->job, 0, 10000);
    // When no track is left the path is still returned, but no file exists at it.
    QVERIFY(!QFileInfo::exists(result));
}

void TestSoundTrack::shortTrackLooped_data()
{
    QTest::addColumn<double>("trackSeconds");
    QTest::addColumn<int>("showSeconds");
    QTest::addColumn<double>("expected");
    QTest::newRow("1 s over 3 s: 3 times") << 1.0 << 3 << 3.0;
    // 0.6 s × 9 = 5.4 s, cut back to the 5 s show.
    QTest::newRow("0.6 s over 5 s: 9 times, cut to 5 s") << 0.6 << 5 << 5.0;
    QTest::newRow("2 s over 5 s: 3 times, cut to 5 s") << 2.0 << 5 << 5.0;
    QTest::newRow("as long as the show: once") << 3.0 << 3 << 3.0;
}

void TestSoundTrack::shortTrackLooped()
{
    QFETCH(double, trackSeconds);
    QFETCH(int, showSeconds);
    QFETCH(double, expected);
    const QString looped = m_dirs->job + "/video/audio_stream_looped.wav";
    const QString source = track("a.wav", trackSeconds);
    const QString result = util().loopToLength(source, showSeconds * 1000, looped);
    // When one play already covers the show (3 s over 3 s), the source is returned unchanged and
    // the looped file is not used.
    QCOMPARE(result, expected > trackSeconds ? looped : source);
    const AudioStream sound = probe(result);
    // The copied packets end at or just after the cut.
    QVERIFY2(sound.duration > expected - 0.02 && sound.duration < expected + 0.05,
             qPrintable(QString::number(sound.duration)));
    QCOMPARE(sound.channels, 2);
}

void TestSoundTrack::negativeOffsetSkipsIntoTheMusic()
{
    // One second of silence, then the tone: skipping 1 s starts with the tone.
    const QString source = track("a.wav", 3, 1);
    // Offset -1 skips the 1 s of silence; the 1500 ms length leaves 1.5 s of tone.
    const QString result = util().buildAudioStream({source}, m_dirs->job, -1, 1500);
    // Proves the source really starts silent, so the loud start of the result comes from the skip.
    QVERIFY(level(source, 0.1, 0.9) < 0.01);
    QVERIFY(level(result, 0.1, 0.9) > 0.3);
    const AudioStream sound = probe(result);
    QVERIFY2(qAbs(sound.duration - 1.5) < 0.02, qPrintable(QString::number(sound.duration)));
}

void TestSoundTrack::skipPastTheEnd_data()
{
    QTest::addColumn<QList<double>>("tracks"); // seconds of tone, each after 1 s of silence
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QList<bool>>("loud"); // each second of a 3 s show; none: no sound
    using L = QList<bool>;
    QTest::newRow("skip longer than the music") << QList<double>{1} << -3 << false << L{};
    QTest::newRow("skip as long as the music") << QList<double>{1} << -2 << false << L{};
    QTest::newRow("skip past two tracks") << QList<double>{1, 1} << -4 << false << L{};
    // The skip goes into the repeats: silence, tone, silence, tone, ...
    QTest::newRow("looped, skip as long as the music") << QList<double>{1} << -2 << true << L{false, true, false};
    // A 3 s skip lands 1 s into a repeat, in the tone: tone, silence, tone.
    QTest::newRow("looped, skip of the music and 1 s") << QList<double>{1} << -3 << true << L{true, false, true};
    // 10 s is five whole plays of 2 s, so it starts where a 2 s skip does.
    QTest::newRow("looped, skip of 5 times the music") << QList<double>{1} << -10 << true << L{false, true, false};
    QTest::newRow("looped, skip past two tracks")
        << QList<double>{1, 1} << -5 << true << L{true, false, true};
    // Music left after the skip is cut as ever; the loop comes later.
    QTest::newRow("looped, skip within the music") << QList<double>{1} << -1 << true << L{true};
}

// An offset that skips all the music makes no sound track, or with loop skips into the
// music's repeats.
void TestSoundTrack::skipPastTheEnd()
{
    QFETCH(QList<double>, tracks);
    QFETCH(int, offset);
    QFETCH(bool, loop);
    QFETCH(QList<bool>, loud);
    QStringList files;
    for (int i = 0; i < tracks.size(); ++i)
        files << track(QString("%1.wav").arg(i), 1 + tracks[i], 1);
    const QString result = util().buildAudioStream(files, m_dirs->job, offset, 3000, loop);
    // The path is the same whether or not a file was written; the rows with no sound then check
    // that it is absent.
    QCOMPARE(result, m_dirs->job + "/video/audio_stream.wav");
    if (loud.isEmpty()) {
        QVERIFY(!QFileInfo::exists(result));
        return;
    }
    const AudioStream sound = probe(result);
    // One entry of loud stands for each second, so its count is the expected duration; the "within
    // the music" row gives 1 s, not the 3 s show.
    QVERIFY2(qAbs(sound.duration - loud.size()) < 0.02, qPrintable(QString::number(sound.duration)));
    for (int second = 0; second < loud.size(); ++second) {
        // Windows from 0.1 to 0.9 within each second stay clear of the boundaries between silence
        // and tone.
        const double at = level(result, second + 0.1, second + 0.9);
        QVERIFY2(loud[second] ? at > 0.3 : at < 0.01, qPrintable(QString("%1 s: %2").arg(second).arg(at)));
    }
}

void TestSoundTrack::positiveOffsetStartsWithSilence()
{
    // With 0 and 1 as the third and fourth arguments, the 2 s tone starts after 1 s of silence and
    // fills the 3000 ms given.
    const QString result = util().applyDelayAndFades(track("a.wav", 2), 3000, 0, 1, m_dirs->job);
    // The output goes into the job's video folder; only the folder is fixed here.
    QVERIFY(result.startsWith(m_dirs->job + "/video/"));
    QVERIFY(level(result, 0.1, 0.9) < 0.01);
    QVERIFY(level(result, 1.1, 2.9) > 0.3);
    QVERIFY2(qAbs(probe(result).duration - 3) < 0.02, qPrintable(QString::number(probe(result).duration)));
}

void TestSoundTrack::fadeLowersBothEnds()
{
    const QString source = track("a.wav", 4);
    // With 1 and 0 as the third and fourth arguments, the tone starts at once and both ends are
    // faded.
    const QString result = util().applyDelayAndFades(source, 4000, 1, 0, m_dirs->job);
    // A new file is made; the source is not returned as it is.
    QVERIFY(result != source);
    const double middle = level(result, 1.5, 2.5);
    QVERIFY(middle > 0.3);
    // The first and last 0.3 s must be below half the loudness of the middle.
    QVERIFY(level(result, 0, 0.3) < middle / 2);
    QVERIFY(level(result, 3.7, 4) < middle / 2);
}

void TestSoundTrack::mux_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("codec");
    // The audio codec is chosen by the output's extension: mp3 in mp4, vorbis in webm, wmav2 in
    // wmv.
    QTest::newRow("mp4") << "mp4" << "mp3";
    QTest::newRow("webm") << "webm" << "vorbis";
    QTest::newRow("wmv") << "wmv" << "wmav2";
}

void TestSoundTrack::mux()
{
    QFETCH(QString, extension);
    QFETCH(QString, codec);
    const QString video = m_dirs->job + "/videostream." + extension;
    QVERIFY(makeVideo(video, 2));
    const QString output = m_dirs->file("out it's." + extension);
    // A 3 s track into a 2 s video with a 2000 ms length; the margin is wider because audio is
    // encoded in frames.
    QVERIFY(util().muxVideoAndAudio(output, video, track("a.wav", 3), 2000, 1));
    const AudioStream sound = probe(output);
    QCOMPARE(sound.codec, codec);
    QVERIFY2(qAbs(sound.duration - 2) < 0.1, qPrintable(QString::number(sound.duration)));
}

void TestSoundTrack::muxLoopsVideoWithoutSound()
{
    const QString video = m_dirs->job + "/videostream.mp4";
    QVERIFY(makeVideo(video, 1));
    const QString output = m_dirs->file("out it's.mp4");
    // With no audio the output has no sound stream, and the 1 s video is repeated to fill the 3000
    // ms.
    QVERIFY(util().muxVideoAndAudio(output, video, QString(), 3000, 3));
    const AudioStream result = probe(output);
    QCOMPARE(result.channels, 0);
    QVERIFY2(qAbs(result.duration - 3) < 0.15, qPrintable(QString::number(result.duration)));
}

void TestSoundTrack::failedRunLeavingEmptyFileFails()
{
    // The experimental encoder is refused after the output file was created.
    const QString output = m_dirs->job + "/out.mkv";
    // A false result while the output file exists shows that a failing run is not taken as success
    // just because its file is there.
    QVERIFY(!util().executeUtility({"-i", track("a.wav", 1), "-c:a", "vorbis", "-y", output}, output));
    QVERIFY(QFileInfo::exists(output));
}

void TestSoundTrack::transcodeMakesStereo()
{
    const QString source = m_dirs->file("music it's/mono.wav");
    QVERIFY(QDir().mkpath(QFileInfo(source).path()));
    QVERIFY(makeTone(source, 1, 1));
    const QString wav = m_dirs->cache + "/WavTempDir/file_0.wav";
    // The mono source comes out stereo, one format for all tracks.
    QVERIFY(util().convertToWav(source, wav));
    const AudioStream sound = probe(wav);
    QCOMPARE(sound.channels, 2);
    QVERIFY2(qAbs(sound.duration - 1) < 0.02, qPrintable(QString::number(sound.duration)));
    // The target is never overwritten, nor removed.
    QVERIFY(!util().ffmpegTranscode(source, wav));
    // Still stereo, so the first conversion was kept.
    QCOMPARE(probe(wav).channels, 2);
}

void TestSoundTrack::convertedFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::newRow("stereo m4a") << "a it's.m4a" << 2 << 44100;
    QTest::newRow("stereo m4a at 48 kHz") << "a it's.m4a" << 2 << 48000;
    QTest::newRow("mono M4A") << "a it's.M4A" << 1 << 44100;
    QTest::newRow("mono wma") << "a it's.wma" << 1 << 22050;
}

void TestSoundTrack::convertedFormats()
{
    QFETCH(QString, name);
    QFETCH(int, channels);
    QFETCH(int, rate);
    // The m4a and wma sources are handled by the separate converter program, so these rows skip
    // when it is absent.
    if (ToolPaths::convert().isEmpty())
        QSKIP("ty_convert is not built");
    const QString wav = m_dirs->file("tone.wav");
    const QString source = m_dirs->file(name);
    QVERIFY(makeTone(wav, 1, channels));
    // Both .m4a and .M4A rows get aac; only wma gets wmav2.
    const QString codec = name.endsWith("wma") ? "wmav2" : "aac";
    QVERIFY(QProcess::execute(ffmpeg(), {"-v", "error", "-i", wav, "-c:a", codec, "-ar",
                                         QString::number(rate), source}) == 0);

    const QString converted = m_dirs->cache + "/WavTempDir/file_0.wav";
    QVERIFY(util().convertToWav(source, converted));
    const AudioStream sound = SoundFixture::probe(converted);
    // Every copy has one format, so tracks can be joined.
    QCOMPARE(sound.channels, 2);
    QCOMPARE(sound.sampleRate, 44100);
    QVERIFY2(qAbs(sound.duration - 1) < 0.1, qPrintable(QString::number(sound.duration)));
    // A copy decoded on the way is not kept.
    QCOMPARE(QDir(m_dirs->cache + "/WavTempDir").entryList(QDir::Files | QDir::Hidden), QStringList{"file_0.wav"});
}

void TestSoundTrack::probeRealFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("duration");
    QTest::newRow("stereo") << "a.wav" << 2 << qint64(2500);
    QTest::newRow("mono") << "b.wav" << 1 << qint64(600);
    // The name holds characters a shell would expand or quote, so reading it must not pass it
    // through a shell.
    QTest::newRow("shell characters") << "$(x) \"q\" it's `y`.wav" << 2 << qint64(2000);
    // No file is made; the expected readings are 0 ms and not stereo.
    QTest::newRow("missing") << "" << 0 << qint64(0);
}

void TestSoundTrack::probeRealFiles()
{
    QFETCH(QString, name);
    QFETCH(int, channels);
    QFETCH(qint64, duration);
    const QString path = m_dirs->file(name.isEmpty() ? "missing.wav" : name);
    // Only rows with channels create a file.
    if (channels > 0)
        QVERIFY(makeTone(path, duration / 1000.0, channels));
    const AudioFileInfo info(path);
    QCOMPARE(info.durationMs(), duration);
    // Only two channels count as stereo; mono and missing files both read false.
    QCOMPARE(info.isStereo(), channels == 2);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSoundTrack)
#include "tst_soundtrack.moc"
