/*
 * Checks how OutputFailure reads the error text that ffmpeg and the WAV converter write, so that
 * only a failure to write the output WAV is reported and, for the converter, why a source gave no
 * WAV. Data rows supply raw error bytes. Expected converter texts are built with Reason and
 * wavLine, so they follow whatever those produce. An empty expected string means the text reports
 * no output failure.
 */
#include <QtTest>

#include "platform/OutputFailure.h"
#include "platform/Reason.h"

// What the programs that write WAV files say of an output they could not write.
class TestOutputFailure : public QObject
{
    Q_OBJECT

private slots:
    void ofFfmpeg_data();
    void ofFfmpeg();
    void ofConverter_data();
    void ofConverter();
    void sourceOfConverter_data();
    void sourceOfConverter();
    void wavLine();
};

void TestOutputFailure::ofFfmpeg_data()
{
    // The statistics line ends in a carriage return, not a newline, so the error that follows
    // shares its line.
    const QByteArray stats("size=       4kB time=00:00:00.02 bitrate=1438.1kbits/s speed=N/A    \r");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QString>("failure");
    QTest::newRow("trailer after the statistics")
        << stats + "Error writing trailer of /c/file 0.wav: No space left on device\n"
                   "Error closing file /c/file 0.wav: No space left on device\n"
        << "No space left on device";
    QTest::newRow("closing only") << QByteArray("Error closing file /c/file 0.wav: Disk quota exceeded\n")
                                  << "Disk quota exceeded";
    QTest::newRow("not opened") << QByteArray("/c/file 0.wav: No such file or directory\n")
                                << "No such file or directory";
    QTest::newRow("a packet not written")
        << QByteArray("av_interleaved_write_frame(): No space left on device\nError muxing a packet\n")
        << "No space left on device";
    QTest::newRow("header not written")
        << QByteArray("Could not write header for output file #0 (incorrect codec parameters ?): No space left on device\n")
        << "No space left on device";
    // Only messages about the exact output path count: a failing input, a name that extends the
    // output's and a longer path ending like it all give an empty result.
    QTest::newRow("the music cannot be read") << QByteArray("/m/a.mp3: Invalid data found when processing input\n")
                                              << "";
    QTest::newRow("the music's name holds the output's")
        << QByteArray("/c/file 0.wav.mp3: Invalid data found when processing input\n") << "";
    QTest::newRow("a music file whose path ends as the output's")
        << QByteArray("/home/c/file 0.wav: Invalid data found when processing input\n") << "";
    // Naming the output in the quoted header is not a failure.
    QTest::newRow("the output named in quotes")
        << QByteArray("Output #0, wav, to '/c/file 0.wav':\n") + stats << "";
    QTest::newRow("nothing said") << QByteArray() << "";
}

// Only what ffmpeg says of its output is a failure to write it.
void TestOutputFailure::ofFfmpeg()
{
    QFETCH(QByteArray, errors);
    QFETCH(QString, failure);
    // The output path is given separately, and the errors are matched against it.
    QCOMPARE(OutputFailure::ofFfmpeg(errors, "/c/file 0.wav"), failure);
}

void TestOutputFailure::ofConverter_data()
{
    // Expected texts come from the same helpers the converter's lines are made with; the
    // not-opened case nests a CannotOpen reason inside WavNotWritten.
    const QString notWritten = OutputFailure::wavLine("/c/file 0.wav", "No space left on device");
    const QString notOpened =
        Reason(Reason::WavNotWritten, {"/c/file 0.wav", Reason(Reason::CannotOpen, {"Permission denied"}).text()}).text();
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QString>("failure");
    // The newline after the line is not part of the result.
    QTest::newRow("its output") << notWritten.toUtf8() + '\n' << notWritten;
    QTest::newRow("its output, not opened") << notOpened.toUtf8() << notOpened;
    // A WavRefused line is about the source, not the output, so it gives an empty result.
    QTest::newRow("its source") << Reason(Reason::WavRefused, {"/m/a.m4a", Reason(Reason::NotSound, {"x"}).text()})
                                       .text()
                                       .toUtf8()
                                << "";
    QTest::newRow("nothing said") << QByteArray() << "";
}

// Only the converter's line about its output is a failure to write it.
void TestOutputFailure::ofConverter()
{
    QFETCH(QByteArray, errors);
    QFETCH(QString, failure);
    QCOMPARE(OutputFailure::ofConverter(errors), failure);
}

void TestOutputFailure::sourceOfConverter_data()
{
    const QString noThread = Reason(Reason::NoThread, {"Resource temporarily unavailable"}).text();
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QString>("why");
    // The expected reason is the NoThread text passed through Reason::asArgument, not the raw
    // text.
    QTest::newRow("no thread") << Reason(Reason::WavRefused, {"/m/a.m4a", noThread}).text().toUtf8() + '\n'
                               << Reason::asArgument(noThread);
    QTest::newRow("its output") << OutputFailure::wavLine("/c/file 0.wav", "No space left on device").toUtf8() << "";
    QTest::newRow("nothing said") << QByteArray() << "";
}

// Only the converter's line about its source says why the source gave no WAV.
void TestOutputFailure::sourceOfConverter()
{
    QFETCH(QByteArray, errors);
    QFETCH(QString, why);
    QCOMPARE(OutputFailure::sourceOfConverter(errors), why);
}

// The system's text is said once, after the file's name.
void TestOutputFailure::wavLine()
{
    // The system's reason follows the path, after a colon.
    QCOMPARE(OutputFailure::wavLine("/c/file 0.wav", "No space left on device"),
             "The WAV file /c/file 0.wav cannot be written: No space left on device");
}

QTEST_GUILESS_MAIN(TestOutputFailure)
#include "tst_outputfailure.moc"
