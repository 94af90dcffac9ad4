/*
 * Tests transcodeToWav, runConverterProgram and cleanupWavTempDir. Each test gets a new temporary
 * folder holding a run folder whose name has a space and quotes, and a programs folder that
 * transcodeToWav is told to search for its converters. Most tests write shell scripts named
 * ty_convert and ffmpeg there, which log their working folder and arguments beside them, so a test
 * can tell which converter ran and with what. realConverters and the full-disk test use real
 * converters instead, and FullDisk makes the programs started in its lifetime fail to write WAV
 * files. cleanup ends the WAV run before the folders go, so each test's first conversion numbers
 * from file_0 again.
 */
#include <QtConcurrent>
#include <QtTest>

#include "app/audio/AudioProbe.h"
#include "app/audio/WavConversion.h"
#include "platform/Reason.h"
#include "platform/ToolPaths.h"
#include "support/AudioFixture.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// A stand-in converter: notes its working folder and arguments, one to a line, then
// runs the rest of its body.
QString recordingBody(const QString& log, const QString& rest)
{
    // pwd rewrites the log, which then grows by one line per argument: run as ffmpeg -i s w, it
    // reads the folder, then -i, s and w.
    return QStringLiteral("pwd > '%1'\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\n%2").arg(log, rest);
}

// Signal 0 sends nothing and only checks the process; EPERM means it exists under another user, so
// only ESRCH counts as gone.
bool processRuns(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// While it lives, the programs started write nothing to the files that match pattern, as on
// a full disk.
class FullDisk
{
public:
    explicit FullDisk(const QString& pattern)
    {
        // The variables are set in this process, which is already loaded, so only programs started
        // while the object lives load the shim.
        qputenv("LD_PRELOAD", TY_NO_SPACE_SHIM);
        qputenv("TY_NO_SPACE_MATCHING", QFile::encodeName(pattern));
        // The sanitizers' runtime need not come first.
        qputenv("ASAN_OPTIONS", m_sanitizer + ":verify_asan_link_order=0");
    }
    ~FullDisk()
    {
        qunsetenv("LD_PRELOAD");
        qunsetenv("TY_NO_SPACE_MATCHING");
        // Puts back the options read when the object was made, dropping the added flag.
        qputenv("ASAN_OPTIONS", m_sanitizer);
    }
    // Copies are refused so the environment is restored only once.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    // Member initializers run before the constructor body, so this holds the options from before
    // the flag is added.
    const QByteArray m_sanitizer = qgetenv("ASAN_OPTIONS");
};

} // namespace

// Conversion of music files into the run's WAV folder with stand-in and real converters.
class TestWavConversion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void converterByCodec_data();
    void converterByCodec();
    void realConverters_data();
    void realConverters();
    void realConvertersOnAFullDisk_data();
    void realConvertersOnAFullDisk();
    void nextFreeName();
    void firstConversionRemovesOldWavFiles();
    void unopenableSourceComesBack();
    void failedConverter_data();
    void failedConverter();
    void missingConverter();
    void cleanupKeepsTheFolder();
    void endOfRunEndsHungConverter();

private:
    // transcodeToWav writes its files here, under the run folder passed as its temporary folder.
    QString wavFolder() const { return m_temp + "/WavTempDir"; }
    QString tone(const QString& name, double seconds = 0.5);
    // Stand-ins for both converters in the program folder that note their runs, then run
    // rest with %1 standing for their WAV argument.
    bool writeRecordingConverters(const QString& rest = QStringLiteral("echo RIFF > \"%1\""));
    QStringList logOf(const QString& program) const;

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_temp;
    QString m_programs;
};

void TestWavConversion::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // A space and single quotes in the run folder's name make the conversions cope with such
    // paths, also in the scripts' arguments.
    m_temp = m_dir->filePath("run 'temp'");
    m_programs = m_dir->filePath("programs");
    // Both folders must exist before any test writes scripts or converts.
    QVERIFY(QDir().mkpath(m_temp) && QDir().mkpath(m_programs));
}

void TestWavConversion::cleanup()
{
    // Ends the run before its folder is deleted, so the next test starts a new one.
    cleanupWavTempDir();
    m_dir.reset();
}

QString TestWavConversion::tone(const QString& name, double seconds)
{
    const QString path = m_dir->filePath(name);
    // Gives an empty path when the tone cannot be made, which each caller checks.
    return AudioFixture::makeTone(path, seconds) ? path : QString();
}

bool TestWavConversion::writeRecordingConverters(const QString& rest)
{
    // ty_convert takes source and WAV, so the WAV is $2; ffmpeg takes -i, source and WAV, so it is
    // $3. The default writes a few bytes into the WAV so a file exists; the result is true only if
    // both scripts were written.
    return AudioFixture::writeProgram(m_programs + "/ty_convert",
                                      recordingBody(m_dir->filePath("ty_convert.log"), rest.arg("$2")))
        && AudioFixture::writeProgram(m_programs + "/ffmpeg",
                                      recordingBody(m_dir->filePath("ffmpeg.log"), rest.arg("$3")));
}

QStringList TestWavConversion::logOf(const QString& program) const
{
    QFile log(m_dir->filePath(program + ".log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // No log means the program never ran; the split drops the empty piece after the last newline.
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TestWavConversion::converterByCodec_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("program");

    // mp3 and m4a go to ty_convert; the others, wav included, go to ffmpeg.
    QTest::newRow("mp3") << "mp3" << "ty_convert";
    QTest::newRow("m4a") << "m4a" << "ty_convert";
    QTest::newRow("ogg") << "ogg" << "ffmpeg";
    QTest::newRow("flac") << "flac" << "ffmpeg";
    QTest::newRow("wav") << "wav" << "ffmpeg";
}

void TestWavConversion::converterByCodec()
{
    QFETCH(QString, suffix);
    QFETCH(QString, program);
    const QString source = tone("song 'one'." + suffix);
    QVERIFY(!source.isEmpty() && writeRecordingConverters());

    const QString wav = transcodeToWav(source, m_temp, m_programs);

    // The first conversion of a run is named file_0.wav.
    QCOMPARE(wav, wavFolder() + "/file_0.wav");
    QVERIFY(QFileInfo::exists(wav));
    const QStringList expected = program == "ffmpeg" ? QStringList {"-i", source, wav} : QStringList {source, wav};
    // The log starts with the working folder, which must be the programs folder, then the
    // arguments in order.
    QCOMPARE(logOf(program), QStringList {m_programs} + expected);
    // The other converter must not have run.
    QVERIFY(logOf(program == "ffmpeg" ? "ty_convert" : "ffmpeg").isEmpty());
}

void TestWavConversion::realConverters_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("programs"); // where the converters are looked for

    // An empty entry gives the programs folder with no scripts in it, so ffmpeg has to be found
    // elsewhere; ty_convert comes from the build's own folder.
    QTest::newRow("ogg by ffmpeg") << "ogg" << "";
    QTest::newRow("mp3 by ty_convert") << "mp3" << TY_BIN_DIR;
}

void TestWavConversion::realConverters()
{
    QFETCH(QString, suffix);
    QFETCH(QString, programs);
    const QString source = tone("song 'one'." + suffix, 1.5);
    QVERIFY(!source.isEmpty());

    const QString wav = transcodeToWav(source, m_temp, programs.isEmpty() ? m_programs : programs);

    QCOMPARE(wav, wavFolder() + "/file_0.wav");
    const AudioProbe probe(wav);
    QVERIFY(probe.isValid());
    QVERIFY(!probe.isMediaFoundationCodec());
    // The WAV must last 1.5 seconds, within 100 ms.
    QVERIFY2(qAbs(probe.durationMs() - 1500) <= 100, qPrintable(QString::number(probe.durationMs())));
}

void TestWavConversion::realConvertersOnAFullDisk_data()
{
    realConverters_data();
}

// A WAV file that the disk cannot take is named with the system's text, not the music as one
// that cannot be decoded, also where ffmpeg ends with 0.
void TestWavConversion::realConvertersOnAFullDisk()
{
    QFETCH(QString, suffix);
    QFETCH(QString, programs);
    const QString source = tone("song 'one'." + suffix, 1.5);
    QVERIFY(!source.isEmpty());
    // canonicalFilePath gives an empty string for a path that does not exist, so the folder is
    // made first.
    QVERIFY(QDir().mkpath(wavFolder()));
    QString failure;
    QString wav;
    {
        // The block restores the environment before the checks.
        const FullDisk full(QFileInfo(wavFolder()).canonicalFilePath() + "/*");
        wav = transcodeToWav(source, m_temp, programs.isEmpty() ? m_programs : programs, &failure);
    }
    QVERIFY2(wav.isEmpty(), qPrintable(wav));
    const std::optional<Reason> reason = Reason::recognise(failure);
    // The failure text must be recognised as WavNotWritten, naming a file in the WAV folder, and
    // carry the system's text for a full disk.
    QVERIFY2(reason && reason->id() == Reason::WavNotWritten, qPrintable(failure));
    QVERIFY2(reason->arguments().first().startsWith(wavFolder() + "/"), qPrintable(failure));
    QVERIFY2(failure.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(failure));
    // No partial WAV file is left in the folder.
    QVERIFY(QDir(wavFolder()).isEmpty());
}

void TestWavConversion::nextFreeName()
{
    const QString source = tone("song.ogg");
    QVERIFY(!source.isEmpty() && writeRecordingConverters());

    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_0.wav");
    QFile taken(wavFolder() + "/file_1.wav");
    // file_1.wav is taken by hand, so the next conversion skips to file_2.wav rather than write
    // over it.
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_2.wav");
}

void TestWavConversion::firstConversionRemovesOldWavFiles()
{
    const QString source = tone("song.ogg");
    QVERIFY(!source.isEmpty() && writeRecordingConverters());
    QVERIFY(QDir().mkpath(wavFolder()));
    // Each QFile closes as it leaves the loop, leaving three empty files.
    for (const char* name : {"file_0.wav", "old.wav", "notes.txt"}) {
        QFile file(wavFolder() + '/' + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_0.wav");
    // The run's first conversion removes the old .wav files, even one named file_0.wav, but keeps
    // files of other kinds.
    QCOMPARE(QDir(wavFolder()).entryList(QDir::Files, QDir::Name), QStringList({"file_0.wav", "notes.txt"}));

    // Later conversions of the run keep what is there.
    QFile later(wavFolder() + "/later.wav");
    QVERIFY(later.open(QIODevice::WriteOnly));
    later.close();
    // Only the first conversion clears; later.wav stays and numbering goes on at file_1.
    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_1.wav");
    QVERIFY(later.exists());
}

void TestWavConversion::unopenableSourceComesBack()
{
    QVERIFY(writeRecordingConverters());
    const QString missing = m_dir->filePath("missing.mp3");
    QFile text(m_dir->filePath("text.mp3"));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no music\n") > 0);
    text.close();

    QString failure;
    // A source that cannot be read comes back as the result itself, not as an empty string, with
    // the reason in failure.
    QCOMPARE(transcodeToWav(missing, m_temp, m_programs, &failure), missing);
    QCOMPARE(failure, Reason(Reason::FileMissing).text());
    QCOMPARE(transcodeToWav(text.fileName(), m_temp, m_programs, &failure), text.fileName());
    // Then FFmpeg's own words.
    QVERIFY2(failure.startsWith(Reason(Reason::NotSound, {QString()}).text()),
             qPrintable(failure));
    QCOMPARE(transcodeToWav(m_dir->path(), m_temp, m_programs, &failure), m_dir->path());
    QCOMPARE(failure, Reason(Reason::NotRegularFile).text());
    // None of these three sources reached a converter.
    QVERIFY(logOf("ty_convert").isEmpty() && logOf("ffmpeg").isEmpty());
}

void TestWavConversion::failedConverter_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("rest"); // after noting the run; %1 the WAV argument
    QTest::addColumn<QString>("failure");

    QTest::newRow("ty_convert exits 3")
        << "mp3" << "echo RIFF > \"%1\"; echo 'Decoding failed: bad frame' >&2; echo >&2; exit 3"
        << Reason(Reason::ToolFailed, {"ty_convert", "Decoding failed: bad frame"}).text();
    // A converter killed by a signal gives NotDecoded, even though it wrote a WAV first.
    QTest::newRow("ty_convert crashes") << "mp3" << "echo RIFF > \"%1\"; kill -SEGV $$"
                                        << Reason(Reason::NotDecoded).text();
    QTest::newRow("ffmpeg exits 1")
        << "flac" << "echo RIFF > \"%1\"; printf 'size=1kB\\rout.wav: No space left on device\\rConversion failed!' >&2; exit 1"
        << Reason(Reason::ToolFailed, {"ffmpeg", "Conversion failed!"}).text();
    QTest::newRow("ffmpeg crashes") << "flac" << "echo RIFF > \"%1\"; kill -ABRT $$"
                                    << Reason(Reason::NotDecoded).text();
}

void TestWavConversion::failedConverter()
{
    QFETCH(QString, suffix);
    QFETCH(QString, rest);
    QFETCH(QString, failure);
    const QString source = tone("song." + suffix);
    QVERIFY(!source.isEmpty() && writeRecordingConverters(rest));

    QString said;
    // A converter that fails gives an empty result, unlike an unreadable source, which comes back
    // as it was.
    QCOMPARE(transcodeToWav(source, m_temp, m_programs, &said), QString());
    QCOMPARE(said, failure);
    QVERIFY(!logOf(suffix == "mp3" ? "ty_convert" : "ffmpeg").isEmpty());
    // The broken file is not left to take a name.
    QVERIFY(QDir(wavFolder()).entryList(QDir::Files).isEmpty());
}

void TestWavConversion::missingConverter()
{
    // The test needs ty_convert to be found nowhere, so a copy on the PATH skips it.
    if (!ToolPaths::find("ty_convert", m_programs).isEmpty())
        QSKIP("a ty_convert program is on the PATH");
    const QString source = tone("song.mp3");
    QVERIFY(!source.isEmpty());

    QString failure;
    QCOMPARE(transcodeToWav(source, m_temp, m_programs, &failure), QString());
    QCOMPARE(failure, Reason(Reason::ToolMissing, {"ty_convert"}).text());
    // runConverterProgram fails as well without a converter.
    QVERIFY(!runConverterProgram(source, m_dir->filePath("out.wav"), m_programs));
}

void TestWavConversion::cleanupKeepsTheFolder()
{
    const QString source = tone("song.ogg");
    QVERIFY(!source.isEmpty() && writeRecordingConverters());
    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_0.wav");
    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_1.wav");
    QFile notes(wavFolder() + "/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    // Removes the run's WAV files but keeps the folder and files of other kinds.
    cleanupWavTempDir();

    QVERIFY(QFileInfo(wavFolder()).isDir());
    QCOMPARE(QDir(wavFolder()).entryList(QDir::Files), QStringList {"notes.txt"});
    // The next conversion starts a run of its own.
    QCOMPARE(transcodeToWav(source, m_temp, m_programs), wavFolder() + "/file_0.wav");
}

void TestWavConversion::endOfRunEndsHungConverter()
{
    const QString source = tone("song.mp3");
    QVERIFY(!source.isEmpty());
    const QString pidFile = m_dir->filePath("hung.pid");
    QVERIFY(AudioFixture::writeProgram(m_programs + "/ty_convert",
                                       QStringLiteral("echo $$ > '%1'\nexec sleep 300").arg(pidFile)));

    // transcodeToWav blocks while the converter runs, so it is run on a pool thread.
    QFuture<QString> conversion = QtConcurrent::run([=] { return transcodeToWav(source, m_temp, m_programs); });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 30000);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    QVERIFY(pid > 0 && processRuns(pid));

    // Ending the run from this thread must end the converter that is still running.
    cleanupWavTempDir();

    QTRY_VERIFY_WITH_TIMEOUT(conversion.isFinished(), 30000);
    // The interrupted conversion gives an empty result and leaves no WAV file.
    QCOMPARE(conversion.result(), QString());
    QVERIFY(!processRuns(pid));
    QVERIFY(QDir(wavFolder()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestWavConversion)
#include "tst_wavconversion.moc"
