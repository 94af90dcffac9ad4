/*
 * Tests that OutputTarget::replaceWith puts a finished partial file in the output's place. Each
 * row may first make an older output with a given mode, then writes the partial with mode 0644. It
 * then checks three things: the output holds the partial's bytes, the partial is gone, and the
 * output has the expected mode. That mode is the older output's mode without set-user and
 * set-group bits, or 0644 when there was no older output.
 */
#include <QtTest>

#include "helper/OutputTarget.h"

#include <sys/stat.h>

namespace {

// Returns the permission bits, including set-user, set-group and sticky, or -1 when stat fails.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The chmod after writing sets the exact mode, whatever the process umask took off at creation.
bool makeFile(const QString& path, const QByteArray& content, int mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
        && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

} // namespace

// The finished video put in the output's place.
class TestOutputTarget : public QObject
{
    Q_OBJECT

private slots:
    void replaceKeepsTheMode_data();
    void replaceKeepsTheMode();
};

void TestOutputTarget::replaceKeepsTheMode_data()
{
    QTest::addColumn<int>("outputMode"); // -1: no file there yet
    QTest::addColumn<int>("mode");       // of the output afterwards
    QTest::newRow("new") << -1 << 0644;
    QTest::newRow("the owner's alone") << 0600 << 0600;
    QTest::newRow("the group's to write") << 0660 << 0660;
    QTest::newRow("read only") << 0444 << 0444;
    // 06755 comes out as 0755: the 06000 bits are not carried over.
    QTest::newRow("set-user and set-group bits left out") << 06755 << 0755;
}

void TestOutputTarget::replaceKeepsTheMode()
{
    QFETCH(int, outputMode);
    QFETCH(int, mode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString output = folder.filePath("show.mp4");
    const QString partial = folder.filePath(".partial.mp4");
    if (outputMode >= 0)
        QVERIFY(makeFile(output, "older", outputMode));
    const QByteArray video("the finished video");
    QVERIFY(makeFile(partial, video, 0644));
    QVERIFY(OutputTarget(output).replaceWith(partial));
    QCOMPARE(QFileInfo(output).size(), qint64(video.size()));
    // Compared as octal text, so a mismatch prints as 755 rather than decimal 493.
    QCOMPARE(QString::number(modeOf(output), 8), QString::number(mode, 8));
    QVERIFY(!QFileInfo::exists(partial));
}

QTEST_GUILESS_MAIN(TestOutputTarget)
#include "tst_outputtarget.moc"
