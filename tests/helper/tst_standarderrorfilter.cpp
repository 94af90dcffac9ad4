#include <QtTest>

#include "helper/StandardErrorFilter.h"

#include <QTemporaryFile>

#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Standard error goes into a file while it lives.
class StandardErrorFile
{
public:
    StandardErrorFile()
    {
        if (m_file.open()) {
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StandardErrorFile() { restore(); }

    bool isValid() const { return m_saved >= 0; }
    // Standard error is itself again; what went into the file.
    QByteArray restore()
    {
        if (m_saved < 0)
            return QByteArray();
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Each piece in a write of its own, as the encoder's log writes its prefix and its message.
bool writePieces(const QByteArrayList& pieces)
{
    for (const QByteArray& piece : pieces) {
        if (::write(STDERR_FILENO, piece.constData(), size_t(piece.size())) != ssize_t(piece.size()))
            return false;
    }
    return true;
}

} // namespace

class TestStandardErrorFilter : public QObject
{
    Q_OBJECT

private slots:
    void noFilter();
    void linesTakenOutAndCounted_data();
    void linesTakenOutAndCounted();
};

void TestStandardErrorFilter::noFilter()
{
    const std::uint64_t before = StandardErrorFilter::encoderAllocationFailures();
    StandardErrorFile file;
    QVERIFY(file.isValid());
    QVERIFY(writePieces({"x264 [error]: malloc of size 3110400 failed\n"}));
    QCOMPARE(StandardErrorFilter::encoderAllocationFailures(), before);
    QCOMPARE(file.restore(), QByteArray("x264 [error]: malloc of size 3110400 failed\n"));
}

void TestStandardErrorFilter::linesTakenOutAndCounted_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("failures");
    QTest::addColumn<QByteArray>("passed");
    const QByteArray own = "No video made: the video could not be encoded: Invalid argument\n";
    QTest::newRow("failed allocation") << QByteArrayList{"x264 [error]: ", "malloc of size 3110400 failed\n"} << 1
                                       << QByteArray();
    QTest::newRow("other error of the encoder")
        << QByteArrayList{"x264 [error]: ", "invalid size of malloc: -1\n"} << 0 << QByteArray();
    QTest::newRow("PNG library") << QByteArrayList{"libpng error: IDAT: CRC error\n"} << 0 << QByteArray();
    QTest::newRow("own line") << QByteArrayList{own} << 0 << own;
    QTest::newRow("the words inside a line")
        << QByteArrayList{"A: x264 [error]: malloc of size 1 failed\n"} << 0
        << QByteArray("A: x264 [error]: malloc of size 1 failed\n");
    // Past the reader's buffer, a line cut between two reads.
    QByteArrayList many;
    QByteArray manyPassed;
    for (int i = 0; i < 500; ++i) {
        const QByteArray line = own + (i % 100 == 50 ? "x264 [error]: malloc of size 4096 failed\n" : "");
        many << line;
        manyPassed += own;
    }
    QTest::newRow("among many lines") << many << 5 << manyPassed;
    QTest::newRow("last line unended") << QByteArrayList{own, "x264 [error]: malloc of size 2 failed\n", "Unended"}
                                       << 1 << own + "Unended";
}

// The lines of the libraries are taken out, the others pass; the encoder's failed allocations
// are counted as soon as they are written, also from a thread of their own.
void TestStandardErrorFilter::linesTakenOutAndCounted()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, failures);
    QFETCH(QByteArray, passed);
    StandardErrorFile file;
    QVERIFY(file.isValid());
    {
        const StandardErrorFilter filter;
        const std::uint64_t before = StandardErrorFilter::encoderAllocationFailures();
        bool written = false;
        std::thread writer([&] { written = writePieces(pieces); });
        writer.join();
        QVERIFY(written);
        QCOMPARE(StandardErrorFilter::encoderAllocationFailures(), before + std::uint64_t(failures));
    }
    QCOMPARE(file.restore(), passed);
}

QTEST_GUILESS_MAIN(TestStandardErrorFilter)
#include "tst_standarderrorfilter.moc"
