/*
 * Runs the ty_convert program as a child process on media files made with ffmpeg, and checks its
 * exit code, its standard error and what it leaves in its working folder. initTestCase builds the
 * inputs once in a shared temporary folder. init and cleanup give each test a fresh empty folder,
 * which convertIn uses as the child's working directory, so relative output names land there.
 * Successful runs are checked with ffprobe and against ffmpeg's own decode of the source. Failures
 * are checked by parsing the single line of standard error with Reason::recognise.
 */
#include <QtTest>

#include "platform/Reason.h"
#include "support/MediaTools.h"
#include "support/SpecialFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using MediaTools::makeMedia;
using MediaTools::probeAudio;

namespace {

// The length of every generated tone. Expected sample counts are Seconds times the output rate,
// for example 2 × 44100 = 88200.
constexpr int Seconds = 2;
// Bytes skipped at the start of each output before the samples; existingOutputReplaced expects
// exactly this many plus the sample data.
constexpr int HeaderSize = 46;
// Exit codes expected from ty_convert: Failure for a refused or failed conversion, BadArguments
// for a wrong argument count.
constexpr int Failure = 1;
constexpr int BadArguments = 255;

QString program()
{
    // TY_BIN_DIR must expand to a string literal, since it is joined to the name by literal
    // concatenation.
    return QStringLiteral(TY_BIN_DIR "/ty_convert");
}

// ffmpeg input arguments for a lavfi sine of Seconds length at the given rate, mixed to the given
// channel count. Callers append the codec, and makeMedia appends the output.
QStringList tone(int rate, int channels)
{
    return {"-f", "lavfi", "-i",
            QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(Seconds),
            "-ac", QString::number(channels)};
}

int maxDifference(const QByteArray& a, const QByteArray& b)
{
    // Compares sample by sample over the shorter array, dropping an odd last byte, and returns the
    // largest absolute difference. The subtraction is done in int, so -32768 against 32767 gives
    // 65535 without overflow.
    const auto* x = reinterpret_cast<const qint16*>(a.constData());
    const auto* y = reinterpret_cast<const qint16*>(b.constData());
    int most = 0;
    for (int i = 0; i < qMin(a.size(), b.size()) / 2; ++i)
        most = qMax(most, std::abs(x[i] - y[i]));
    return most;
}

} // namespace

class TestConvertProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void convert_data();
    void convert();
    void failures_data();
    void failures();
    void argumentCount_data();
    void argumentCount();
    void help();
    void existingOutputReplaced();
    void failureKeepsExistingOutput();
    void sourceIsOutput_data();
    void sourceIsOutput();
    void namesAreLocalPaths();
    void outputNotAFile_data();
    void outputNotAFile();
    void longestName();

private:
    int convertIn(const QStringList& arguments, QByteArray* errors = nullptr,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const;
    QString input(const QString& name) const { return m_inputs.filePath(name); }
    QStringList entries(const QString& folder) const;

    // Inputs made once in initTestCase and shared by all tests. Tests only read them, or copy them
    // into their own folder.
    QTemporaryDir m_inputs;
    // The per-test folder, recreated by init and deleted by cleanup, so each entries check sees
    // only what one test's run left.
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestConvertProgram::initTestCase()
{
    // Stops the whole case early if the program is absent, instead of letting each test fail on
    // its run.
    QVERIFY(QFileInfo(program()).isExecutable());
    QVERIFY(m_inputs.isValid());
    struct Fixture
    {
        const char* name;
        QStringList arguments;
    };
    const QVector<Fixture> fixtures = {
        {"tone.mp3", tone(44100, 2) + QStringList {"-c:a", "libmp3lame"}},
        {"tone.m4a", tone(44100, 2) + QStringList {"-c:a", "aac"}},
        {"tone.wma", tone(44100, 2) + QStringList {"-c:a", "wmav2"}},
        {"tone.ogg", tone(44100, 2) + QStringList {"-c:a", "libvorbis"}},
        {"tone.flac", tone(44100, 2) + QStringList {"-c:a", "flac"}},
        {"mono32k.mp3", tone(32000, 1) + QStringList {"-c:a", "libmp3lame"}},
        {"mono44k.m4a", tone(44100, 1) + QStringList {"-c:a", "aac"}},
        {"surround.m4a", tone(48000, 6) + QStringList {"-c:a", "aac"}},
        {"hires.flac", tone(96000, 2) + QStringList {"-c:a", "flac"}},
        {"u8.wav", tone(22050, 2) + QStringList {"-c:a", "pcm_u8"}},
        {"movie.mp4",
         QStringList {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2"} + tone(44100, 2)
             + QStringList {"-map", "0:v", "-map", "1:a", "-c:v", "mpeg4", "-c:a", "aac"}},
        {"silent.mp4",
         {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2", "-c:v", "mpeg4"}},
    };
    // Each fixture's name is the failure message, so a failed encode says which file it was.
    for (const Fixture& fixture : fixtures)
        QVERIFY2(makeMedia(fixture.arguments, input(fixture.name)), fixture.name);

    // The QFile objects flush and close when this function returns, before any test reads them.
    // The fixed seed gives the same 20000 bytes on every run.
    QFile junk(input("junk.mp3"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    QRandomGenerator random(42);
    for (int i = 0; i < 20000; ++i)
        junk.putChar(static_cast<char>(random.bounded(256)));
    QFile empty(input("empty.m4a"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    QVERIFY(QDir(m_inputs.path()).mkdir("folder.mp3"));
}

// Every test starts in an empty folder of its own.
void TestConvertProgram::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void TestConvertProgram::cleanup()
{
    m_work.reset();
}

int TestConvertProgram::convertIn(const QStringList& arguments, QByteArray* errors,
                                  const QProcessEnvironment& environment) const
{
    // Only standard error is captured. The child runs in the work folder, so relative names in the
    // arguments resolve there.
    return MediaTools::run(program(), arguments, m_work->path(), nullptr, errors, environment);
}

QStringList TestConvertProgram::entries(const QString& folder) const
{
    // Hidden is included so dot-named leftovers are counted too. The list comes sorted by name,
    // ignoring case, which the expected lists in the tests rely on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void TestConvertProgram::convert_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frame"); // decoder frame, in output samples
    // The first 16-bit type with at most two channels at the source rate, else at 48 kHz.
    QTest::newRow("mp3") << "tone.mp3" << 2 << 44100 << 1152;
    QTest::newRow("m4a AAC") << "tone.m4a" << 2 << 44100 << 1024;
    QTest::newRow("wma") << "tone.wma" << 2 << 44100 << 2048;
    QTest::newRow("ogg") << "tone.ogg" << 2 << 44100 << 2048;
    QTest::newRow("flac") << "tone.flac" << 2 << 44100 << 4608;
    // 32 kHz is raised to 48 kHz by the rule above, so the tolerance is 1152 × 48000 / 32000 =
    // 1728.
    QTest::newRow("mono 32 kHz") << "mono32k.mp3" << 1 << 48000 << 1728;
    QTest::newRow("mono 44.1 kHz") << "mono44k.m4a" << 1 << 44100 << 1024;
    // Six channels are mixed down to two; 48 kHz is kept.
    QTest::newRow("5.1 AAC") << "surround.m4a" << 2 << 48000 << 1024;
    // 2304 is 4608 halved, matching the drop from 96 to 48 kHz.
    QTest::newRow("96 kHz") << "hires.flac" << 2 << 48000 << 2304;
    // A tolerance of 0: the count must be exactly 2 × 22050 = 44100.
    QTest::newRow("8-bit 22 kHz") << "u8.wav" << 2 << 22050 << 0;
    QTest::newRow("video with audio") << "movie.mp4" << 2 << 44100 << 1024;
}

void TestConvertProgram::convert()
{
    QFETCH(QString, source);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, frame);

    const QString output = m_work->filePath(source + ".wav");
    // The output is an absolute path, and afterwards the work folder must hold exactly that one
    // file.
    QCOMPARE(convertIn({input(source), output}), 0);
    QCOMPARE(entries(m_work->path()), QStringList {source + ".wav"});

    const MediaTools::AudioInfo info = probeAudio(output);
    QCOMPARE(info.codec, QString("pcm_s16le"));
    QCOMPARE(info.bitsPerSample, 16);
    QCOMPARE(info.channels, channels);
    QCOMPARE(info.sampleRate, rate);
    // For the mp3 row, 88200 samples are expected, and any count from 87048 to 89352 passes.
    QVERIFY2(qAbs(info.samples - qint64(Seconds) * rate) <= frame, qPrintable(QString::number(info.samples)));

    // Everything ffmpeg decodes is there, tail included, in the same order.
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the bytes after the header are compared, against ffmpeg decoding the source to the same
    // channels and rate.
    const QByteArray data = file.readAll().mid(HeaderSize);
    const QByteArray reference = MediaTools::decodePcm(input(source), channels, rate);
    QVERIFY(!reference.isEmpty());
    QCOMPARE(data.size(), reference.size());
    // Ties the probed count to the data size at two bytes per sample per channel, for example
    // 88200 × 2 × 2 = 352800 bytes.
    QCOMPARE(info.samples * channels * 2, qint64(data.size()));
    QVERIFY(maxDifference(data, reference) <= 2);
}

void TestConvertProgram::failures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("frame"); // the reason's frame, naming the file it is about
    QTest::addColumn<int>("why");   // and what is wrong with that file
    // The two outer frames: one is about the input and one is about the output. failures uses the
    // frame to decide which argument the reason must name.
    const int in = Reason::WavRefused;
    const int out = Reason::WavNotWritten;
    QTest::newRow("missing input") << input("missing.mp3") << "out.wav" << in << int(Reason::FileMissing);
    QTest::newRow("folder as input") << input("folder.mp3") << "out.wav" << in << int(Reason::NotRegularFile);
    QTest::newRow("no audio stream") << input("silent.mp4") << "out.wav" << in << int(Reason::NotSound);
    QTest::newRow("undecodable data") << input("junk.mp3") << "out.wav" << in << int(Reason::NotSound);
    QTest::newRow("empty input") << input("empty.m4a") << "out.wav" << in << int(Reason::NotSound);
    // A network address or protocol string must fail as a file that does not exist, not as a
    // network or protocol error.
    QTest::newRow("network address") << "http://127.0.0.1:9/tone.mp3" << "out.wav" << in << int(Reason::FileMissing);
    QTest::newRow("other protocol") << "concat:" + input("tone.mp3") + "|" + input("tone.mp3") << "out.wav" << in
                                    << int(Reason::FileMissing);
    QTest::newRow("output folder missing") << input("tone.mp3") << "missing/out.wav" << out << int(Reason::CannotOpen);
    // failures creates the folder out before the run, for this row only.
    QTest::newRow("output is a folder") << input("tone.mp3") << "out" << out << int(Reason::NotRegularFile);
    // Only this row runs with the thread shim, which makes pthread_create fail with EAGAIN inside
    // ty_convert.
    QTest::newRow("no thread to be had") << input("tone.mp3") << "out.wav" << in << int(Reason::NoThread);
}

void TestConvertProgram::failures()
{
    QFETCH(QString, source);
    QFETCH(QString, output);
    QFETCH(int, frame);
    QFETCH(int, why);

    QDir work(m_work->path());
    // The row is recognised by its output name, so no other row may use out.
    const bool outputIsFolder = output == "out";
    if (outputIsFolder)
        QVERIFY(work.mkdir(output));
    // Threads are had unless the row is of none.
    const QProcessEnvironment environment = why == Reason::NoThread
        ? MediaTools::withShim(TY_NO_THREADS_SHIM, "TY_NO_THREADS_IN", "ty_convert")
        : QProcessEnvironment::systemEnvironment();
    QByteArray errors;
    QCOMPARE(convertIn({source, output}, &errors, environment), Failure);
    // One line of the reason catalogue, naming the file.
    QCOMPARE(errors.count('\n'), 1);
    // trimmed drops the final newline. The reason's first argument is the file it is about, and
    // its last argument is the text of an inner reason, which is recognised in turn.
    const std::optional<Reason> reason = Reason::recognise(QString::fromUtf8(errors.trimmed()));
    QVERIFY2(reason, errors.constData());
    QCOMPARE(int(reason->id()), frame);
    // The file is named as it was given on the command line, so relative names are compared
    // unresolved.
    QCOMPARE(reason->arguments().first(), frame == Reason::WavRefused ? source : output);
    const std::optional<Reason> cause = Reason::recognise(reason->arguments().last());
    QVERIFY2(cause && cause->id() == why, errors.constData());
    // The inner reason carries the system's text for EAGAIN, decoded from the local encoding as
    // strerror returns it.
    if (why == Reason::NoThread)
        QCOMPARE(cause->arguments(), QStringList{QString::fromLocal8Bit(std::strerror(EAGAIN))});
    // Nothing left behind, not even a temporary file.
    QCOMPARE(entries(work.path()), outputIsFolder ? QStringList {"out"} : QStringList {});
    // The folder standing at the output's place must also be left empty.
    if (outputIsFolder)
        QVERIFY(entries(work.filePath(output)).isEmpty());
}

void TestConvertProgram::argumentCount_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("missing"); // the first line on standard error
    // Each row gives the text that must follow the prefix "No WAV file made: " on the first line.
    QTest::newRow("none") << QStringList {} << QByteArray("the input file and the output WAV file are missing.");
    QTest::newRow("one") << QStringList {input("tone.mp3")} << QByteArray("the output WAV file is missing.");
    QTest::newRow("three") << QStringList {input("tone.mp3"), "out.wav", "extra.wav"}
                           << QByteArray("there are more arguments than an input file and an output WAV file.");
}

// Standard error says what is missing, then gives the usage; nothing is written.
void TestConvertProgram::argumentCount()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, missing);
    QByteArray errors;
    // BadArguments differs from Failure, so a usage error can be told apart from a failed
    // conversion.
    QCOMPARE(convertIn(arguments, &errors), BadArguments);
    const QByteArrayList lines = errors.trimmed().split('\n');
    QCOMPARE(lines.first(), "No WAV file made: " + missing);
    // value(1) gives an empty array when there is no second line, so the check fails instead of
    // indexing past the list.
    QVERIFY2(lines.value(1).startsWith("Usage: ty_convert <input file> <output WAV file>"), errors.constData());
    QVERIFY(entries(m_work->path()).isEmpty());
}

// The usage asked for goes to standard output.
void TestConvertProgram::help()
{
    QByteArray output;
    QByteArray errors;
    // run is called directly here so that standard output is captured too.
    QCOMPARE(MediaTools::run(program(), {"--help"}, m_work->path(), &output, &errors), 0);
    QVERIFY2(output.startsWith("Usage: ty_convert <input file> <output WAV file>\n"), output.constData());
    QVERIFY(errors.isEmpty());
    QVERIFY(entries(m_work->path()).isEmpty());
}

void TestConvertProgram::existingOutputReplaced()
{
    const QString output = m_work->filePath("out.wav");
    QFile old(output);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    QCOMPARE(convertIn({input("tone.flac"), output}), 0);
    QCOMPARE(probeAudio(output).samples, qint64(Seconds) * 44100);
    // The size must be exactly 46 + 2 × 44100 × 4 = 352846 bytes, so nothing of the old content
    // remains.
    QCOMPARE(QFileInfo(output).size(), qint64(HeaderSize + Seconds * 44100 * 4));
    // Only out.wav remains, so no temporary file was left beside it.
    QCOMPARE(entries(m_work->path()), QStringList {"out.wav"});
}

// A failed run never destroys what is there, even when it names its own input.
void TestConvertProgram::failureKeepsExistingOutput()
{
    const QString output = m_work->filePath("out.wav");
    QVERIFY(QFile::copy(input("junk.mp3"), output));
    // The same path as input and output holds undecodable bytes; the run must fail and leave them
    // as they were copied.
    QCOMPARE(convertIn({output, output}), Failure);
    QFile kept(output);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QFile junk(input("junk.mp3"));
    QVERIFY(junk.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), junk.readAll());
    QCOMPARE(entries(m_work->path()), QStringList {"out.wav"});
}

void TestConvertProgram::sourceIsOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("same name") << "song.mp3";
    // Each row names the same file in a different way, so comparing the strings cannot spot it.
    // The hard link is one file under another path.
    QTest::newRow("another spelling") << "./sub/../song.mp3";
    QTest::newRow("a link to it") << "link.mp3";
    QTest::newRow("a hard link") << "hard.mp3";
}

// Naming the source as the output is refused; the source stays as it was.
void TestConvertProgram::sourceIsOutput()
{
    QFETCH(QString, output);
    QDir work(m_work->path());
    const QString song = work.filePath("song.mp3");
    QVERIFY(QFile::copy(input("tone.mp3"), song));
    QVERIFY(work.mkdir("sub"));
    QVERIFY(QFile::link(song, work.filePath("link.mp3")));
    // The POSIX link call makes the hard link and returns 0 on success.
    QCOMPARE(::link(QFile::encodeName(song).constData(),
                    QFile::encodeName(work.filePath("hard.mp3")).constData()), 0);
    // song.mp3 is relative and resolves in the work folder, where convertIn starts the program.
    QCOMPARE(convertIn({"song.mp3", output}), Failure);
    QFile kept(song);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QFile original(input("tone.mp3"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), original.readAll());
    // The sorted list shows that nothing new appeared in the work folder.
    QCOMPARE(entries(work.path()), (QStringList {"hard.mp3", "link.mp3", "song.mp3", "sub"}));
}

// A name that looks like an address is a file name here.
void TestConvertProgram::namesAreLocalPaths()
{
    QVERIFY(QFile::copy(input("tone.mp3"), m_work->filePath("http:tone.mp3")));
    // Both names must be taken as files in the work folder; the output is probed there afterwards.
    QCOMPARE(convertIn({"http:tone.mp3", "pipe:1"}), 0);
    QCOMPARE(probeAudio(m_work->filePath("pipe:1")).channels, 2);
}

void TestConvertProgram::outputNotAFile_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the output's place; "/...": that file
    QTest::addColumn<mode_t>("type");
    QTest::newRow("pipe") << "pipe" << mode_t(S_IFIFO);
    QTest::newRow("socket") << "socket" << mode_t(S_IFSOCK);
    QTest::newRow("link to a pipe") << "link to a pipe" << mode_t(S_IFIFO);
    QTest::newRow("link to /dev/null") << "link to /dev/null" << mode_t(S_IFCHR);
    QTest::newRow("/dev/null") << "/dev/null" << mode_t(S_IFCHR);
}

// A device, pipe or socket at the output's place is refused before any work: it stays
// what it was, nothing is written beside it, and one line says why.
void TestConvertProgram::outputNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(mode_t, type);
    // A kind that starts with a slash names an existing system file, which is used as the output
    // directly. Every other kind is made in the work folder.
    const bool ofTheSystem = kind.startsWith('/');
    const QString output = ofTheSystem ? kind : m_work->filePath("out.wav");
    if (!ofTheSystem)
        QVERIFY(SpecialFiles::make(kind, output));
    const QStringList before = entries(m_work->path());
    QByteArray errors;
    QCOMPARE(convertIn({input("tone.flac"), output}, &errors), Failure);
    QCOMPARE(errors.count('\n'), 1);
    QVERIFY2(errors.contains("not a regular file"), errors.constData());
    struct stat info {};
    // stat follows links, so for the link rows the type checked is the target's: a pipe or a
    // character device.
    QCOMPARE(stat(QFile::encodeName(output).constData(), &info), 0);
    QCOMPARE(info.st_mode & S_IFMT, type);
    // before already holds the node that was made and, for the link to a pipe, the .pipe file
    // beside it.
    QCOMPARE(entries(m_work->path()), before);
}

// The temporary file's name does not grow with the output's: a name as long as the folder
// takes is written.
void TestConvertProgram::longestName()
{
    // 1 + 125 x 2 + 4 bytes: 255, the longest name most file systems take.
    const QString name = "a" + QString(125, QChar(0x0436)) + ".wav";
    // encodeName uses the local encoding, so 255 holds only where that encoding is UTF-8;
    // elsewhere this check fails rather than testing a shorter name.
    QCOMPARE(QFile::encodeName(name).size(), 255);
    // The relative name makes the file in the work folder. Any temporary name made by adding to
    // this one would pass 255 bytes.
    QCOMPARE(convertIn({input("tone.flac"), name}), 0);
    QCOMPARE(probeAudio(m_work->filePath(name)).samples, qint64(Seconds) * 44100);
    QCOMPARE(entries(m_work->path()), QStringList {name});
}

QTEST_GUILESS_MAIN(TestConvertProgram)
#include "tst_convertprogram.moc"
